/*
 * Runs the dialogs for a table of contents, its entries and an index, and the commands that build
 * or rebuild these in a document. Each form edits its own copy of the settings: ControlChange
 * takes the value of the control that changed, then UpdateControls writes the settings back to the
 * controls, and the contents and index forms redraw their preview bitmap. The Show functions hand
 * the copy to the caller only after OK. The commands then place the caret and call the build
 * action. RunTocOptions and RememberedIndex keep settings between calls for as long as the program
 * runs.
 */
#include "dialogs/format/TocIndexForms.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/TocIndexPreview.h"
#include "editing/Actions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/fields/TocIndex.h"
#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "model/TStyle.h"
#include "model/TabStops.h"
#include "platform/system/AppFolders.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/base/Utf.h"
#include "host/gdi/SystemMetrics.h"
#include "host/locale/Collation.h"
#include "host/locale/Language.h"
#include "model/Languages.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TSection.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListBox.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "platform/system/MessageBoxes.h"
#include "platform/ui/InterfaceLook.h"

#include <algorithm>
#include <filesystem>

namespace dialogs {

using namespace platform;

namespace {

std::u16string DecimalText(int64_t n)
{
    return host::Utf8ToUtf16(std::to_string(n));
}

void Inform(std::u16string_view text)
{
    ShowInformation(host::Utf16ToUtf8(text));
}

/// The settings of the next new index, for the program's run.
std::u16string& RememberedIndex()
{
    // Empty until a first new index has been accepted; the index dialog then starts from what an
    // empty instruction parses to.
    static std::u16string instruction;
    return instruction;
}

std::vector<model::TField*> IndexFields(model::TDoc& doc)
{
    // Positions are refreshed before the list is read, because ShowIndexDialog goes on to select
    // the range of the first field returned here.
    editing::RefreshFieldPositions(doc);
    std::vector<model::TField*> out;
    for (model::TField* field : editing::FieldList(doc))
        if (field->Kind == model::ObjectKind::Field && field->Code == model::FieldCode::Index)
            out.push_back(field);
    return out;
}

/// The folder the document templates are kept in.
std::u16string DocumentTemplatesFolder()
{
    return GetAppFolder(TAppFolder::User) + u"Modèles de document/";
}

/// The name a template is offered by: relative to the templates folder, without extension.
std::u16string TemplateDisplayName(std::u16string_view name)
{
    // A dot counts as the start of an extension only after the last slash: "Rapports/annuel.rtf"
    // gives "Rapports/annuel", while "Lettres.v2/modele" is kept whole.
    const size_t dot = name.rfind(u'.');
    const size_t slash = name.rfind(u'/');
    return std::u16string(dot != std::u16string_view::npos &&
                                  (slash == std::u16string_view::npos || dot > slash)
                              ? name.substr(0, dot)
                              : name);
}

/// The caret's paragraph lies in a table: an index there has no columns.
bool CaretInTable(model::TDoc& doc)
{
    const model::TDocPosition at = doc.Select().SelectionStartOrCaret();
    return doc.TableRowOf(at.Paragraph) != nullptr;
}

} // namespace

std::vector<std::u16string> TocTemplateNames(model::TDoc& doc)
{
    namespace fs = std::filesystem;
    // Names are returned relative to the templates folder and with their extension, the form in
    // which OpenTemplate takes them. A missing folder gives an empty list. Each candidate file is
    // opened in turn, so the cost grows with the number of templates.
    std::vector<std::u16string> names;
    std::error_code error;
    const fs::path root(host::Utf16ToUtf8(DocumentTemplatesFolder()));
    if (!fs::is_directory(root, error))
        return names;
    editing::TDocumentTemplates& templates = editing::Services().Templates();
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // Entries directly in the root have depth 0. A folder met at depth 2 is not entered, so
        // templates are found at most two folders below the root.
        if (it.depth() >= 2)
            it.disable_recursion_pending();
        // An error on one entry just skips it: the loop's increment sets the error code anew
        // before the condition tests it. An error from the increment itself ends the walk with the
        // names found so far.
        if (!it->is_regular_file(error))
            continue;
        std::string extension = it->path().extension().string();
        // Lowers ASCII letters only, independent of the locale, so ".RTF" and ".Docx" match the
        // list below.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        static const char* const Extensions[] = {".rtf", ".doc", ".docx", ".cod", ".wri", ".txt"};
        if (std::none_of(std::begin(Extensions), std::end(Extensions),
                         [&extension](const char* known) { return extension == known; }))
            continue;
        // The generic form separates folders with '/', which is the character TemplateDisplayName
        // searches for.
        const std::u16string relative =
            host::Utf8ToUtf16(fs::relative(it->path(), root, error).generic_string());
        if (error || relative.empty())
            continue;
        // Offered only when it has a first table-of-contents style to give.
        if (model::TDoc* opened = templates.OpenTemplate(doc, relative)) {
            // The answer is taken before the template is released, since opened must not be used
            // after that. Every template opened in this loop is released in the same pass.
            const bool hasToc = opened->Styles().IndexOfBuiltIn(19) >= 0;
            templates.ReleaseTemplate(opened);
            if (hasToc)
                names.push_back(relative);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        return host::CompareLocaleText(a, b, host::TCaseRule::Ignore) < 0;
    });
    return names;
}

model::TTOC_Options& RunTocOptions()
{
    // The initialiser runs once, at the first call; later changes to the stored instruction are
    // not read again. An empty stored instruction falls back to the default one. Callers get a
    // reference, so what they assign stays until the program ends, and StoreRunTocOptions is
    // needed to put it into the general options.
    static model::TTOC_Options options = [] {
        model::TTOC_Options read;
        const std::u16string& stored = GeneralOptions().Toc;
        model::ParseTocInstruction(stored.empty() ? TOptionsHolder::DefaultTocInstruction() : stored, read);
        read.TemplateName = GeneralOptions().TocTempl;
        return read;
    }();
    return options;
}

void StoreRunTocOptions()
{
    // A copy is stripped of its bookmark, so the stored default is not tied to one document while
    // the run's options keep theirs. The template name is stored beside the instruction, as
    // RunTocOptions reads it.
    model::TTOC_Options stored = RunTocOptions();
    stored.Bookmark.clear();
    GeneralOptions().Toc = model::BuildTocInstruction(stored);
    GeneralOptions().TocTempl = stored.TemplateName;
}

// ---- table of contents

TTOCForm::TTOCForm(TComponent* owner, const model::TTOC_Options& options, model::TDoc* doc)
    : TStdDlgForm(owner), m_options(options), m_doc(doc), m_picture(std::make_unique<graphics::TBitmap>())
{
    // The layout has to be loaded before controls are looked up by name. Each lookup below is
    // tested for null, so a layout without some control still gives a form; the outcome of the
    // load is left in LayoutStatus for the owner.
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(8200);
    if (m_options.TitleText.empty())
        m_options.TitleText = DefaultTocTitle;
    // Without a document the list stays empty, so the test below also clears any stored template
    // name.
    if (m_doc)
        m_templates = TocTemplateNames(*m_doc);
    // A stored template no longer offered is forgotten.
    if (std::find(m_templates.begin(), m_templates.end(), m_options.TemplateName) == m_templates.end())
        m_options.TemplateName.clear();
    // One handler serves all controls; ControlChange tells them apart by the sender.
    auto changed = [this](TComponent* sender) {
        ControlChange(sender);
    };
    if (auto* combo = Find<TComboBox>("LeaderCmbBx")) {
        for (const std::u16string& item : TocLeaderItems())
            combo->Items().AddW(item);
        combo->OnChange = changed;
    }
    if (auto* combo = Find<TComboBox>("FormatCmbBx")) {
        // "Ce document" takes index 0, so template i stands at i + 1. ControlChange subtracts this
        // 1 and UpdateControls adds it back; a further fixed item would have to change both.
        combo->Items().AddW(u"Ce document");
        for (const std::u16string& name : m_templates)
            combo->Items().AddW(TemplateDisplayName(name));
        combo->OnChange = changed;
    }
    for (const char* name : {"ShowTitleChkBx", "PageNumChkBx", "RightAlignChkBx"})
        if (auto* box = Find<TCheckBox>(name))
            box->OnClick = changed;
    if (auto* edit = Find<TEdit>("TitleEdt"))
        edit->OnChange = changed;
    if (auto* button = Find<TButton>("EntriesBtn"))
        button->OnClick = changed;
    auto* preview = Find<TPaintBox>("Preview");
    // The bitmap is twice as high as the box, and painting copies its upper half at the same
    // scale. The fixed sizes serve a layout without a preview box.
    m_picture->SetSize(preview ? preview->Width() : 250, preview ? 2 * preview->Height() : 500);
    if (preview)
        preview->OnPaint = [this, preview](TComponent*) {
            // Painting only copies the finished bitmap; the layout work is done in RenderPreview,
            // when a setting changes.
            preview->Canvas().CopyRect({0, 0, preview->Width(), preview->Height()}, m_picture->Canvas(),
                                       {0, 0, preview->Width(), preview->Height()});
        };
    UpdateControls();
}

TTOCForm::~TTOCForm() = default;

void TTOCForm::UpdateControls()
{
    // While this is set, ControlChange ignores events raised by the assignments below, which would
    // otherwise be taken for the user's changes and lead back here.
    m_updating = true;
    if (auto* box = Find<TCheckBox>("ShowTitleChkBx"))
        box->SetChecked(m_options.TitleFlag);
    if (auto* edit = Find<TEdit>("TitleEdt")) {
        // The text is written only when it differs, so a change that came from typing does not
        // rewrite the edit under the user.
        if (edit->GetWideCaption() != m_options.TitleText)
            edit->SetWideCaption(m_options.TitleText);
        edit->SetEnabled(m_options.TitleFlag);
    }
    if (auto* box = Find<TCheckBox>("PageNumChkBx"))
        box->SetChecked(m_options.PageNumbers);
    if (auto* box = Find<TCheckBox>("RightAlignChkBx")) {
        box->SetChecked(m_options.RightAlignedPageNumbers);
        box->SetEnabled(m_options.PageNumbers);
    }
    if (auto* combo = Find<TComboBox>("LeaderCmbBx")) {
        combo->SetItemIndex(std::clamp<int32_t>(m_options.Leader, 0, 3));
        // A leader fills the space before right-aligned numbers, so the box needs both settings.
        // The value of a disabled control is kept, and it returns when the control is enabled
        // again.
        combo->SetEnabled(m_options.PageNumbers && m_options.RightAlignedPageNumbers);
    }
    if (auto* combo = Find<TComboBox>("FormatCmbBx")) {
        const auto found = std::find(m_templates.begin(), m_templates.end(), m_options.TemplateName);
        // A template at position 0 of the list selects item 1; an empty or unknown name selects
        // "Ce document".
        combo->SetItemIndex(found == m_templates.end() ? 0 : int32_t(found - m_templates.begin()) + 1);
    }
    m_updating = false;
    (void)RenderPreview();
}

void TTOCForm::ControlChange(TComponent* sender)
{
    if (m_updating)
        return;
    // Senders are compared with the controls looked up by name. The lookup in a branch needs no
    // null test of its own, since the sender has just matched that control.
    if (sender == Find<TCheckBox>("ShowTitleChkBx")) {
        m_options.TitleFlag = Find<TCheckBox>("ShowTitleChkBx")->Checked();
        if (m_options.TitleText.empty())
            m_options.TitleText = DefaultTocTitle;
    } else if (sender == Find<TEdit>("TitleEdt"))
        m_options.TitleText = Find<TEdit>("TitleEdt")->GetWideCaption();
    else if (sender == Find<TButton>("EntriesBtn")) {
        // The entries dialog writes into this form's options on its own OK. They reach the caller
        // only if this form is accepted as well, so Cancel here drops the entries too.
        if (m_doc)
            ShowTocEntriesDialog(m_options, *m_doc);
    } else if (sender == Find<TCheckBox>("PageNumChkBx"))
        m_options.PageNumbers = Find<TCheckBox>("PageNumChkBx")->Checked();
    else if (sender == Find<TCheckBox>("RightAlignChkBx"))
        m_options.RightAlignedPageNumbers = Find<TCheckBox>("RightAlignChkBx")->Checked();
    else if (sender == Find<TComboBox>("LeaderCmbBx"))
        m_options.Leader = uint8_t(std::clamp(Find<TComboBox>("LeaderCmbBx")->ItemIndex(), 0, 3));
    else if (sender == Find<TComboBox>("FormatCmbBx"))
        ChooseTemplate(Find<TComboBox>("FormatCmbBx")->ItemIndex() - 1);
    // Runs for every sender, because one setting can enable or disable other controls, and the
    // preview has to follow each change.
    UpdateControls();
}

void TTOCForm::ChooseTemplate(int32_t index)
{
    // The index counts templates, not combo items: -1 is "Ce document" and -2 an empty selection.
    // Both clear the name and leave alignment and leader as they are.
    m_options.TemplateName =
        index >= 0 && index < int32_t(m_templates.size()) ? m_templates[size_t(index)] : u"";
    if (m_options.TemplateName.empty() || !m_doc)
        return;
    // The template's TOC styles decide the alignment of the numbers and their leader.
    editing::TDocumentTemplates& templates = editing::Services().Templates();
    model::TDoc* opened = templates.OpenTemplate(*m_doc, m_options.TemplateName);
    // A template that cannot be opened stays chosen; only its look is not taken over.
    if (!opened)
        return;
    bool everyHasTabs = false;
    int32_t leader = -1;
    const bool anyTabs = TocStylesLook(opened->Styles(), everyHasTabs, leader);
    templates.ReleaseTemplate(opened);
    // Numbers are right-aligned only when each contents style found has tab stops. If TOC 1 and
    // TOC 2 both start with leader 1, Leader becomes 1; if they have 1 and 2, TocStylesLook gives
    // -1 and the former leader stays.
    m_options.RightAlignedPageNumbers = anyTabs && everyHasTabs;
    if (anyTabs && leader >= 0)
        m_options.Leader = uint8_t(std::clamp(leader, 0, 3));
}

host::TStatus TTOCForm::RenderPreview()
{
    const uint32_t background = host::GetSysColor(host::syscolor::Window);
    // Without a document there is nothing to lay out, so the bitmap is just filled with the window
    // colour.
    if (!m_doc) {
        m_picture->Canvas().FillRectColor(graphics::TColor(background),
                                          {0, 0, m_picture->Width(), m_picture->Height()});
        return host::TStatus::Ok();
    }
    // The box is invalidated whatever the status, so it shows what the bitmap now holds.
    // UpdateControls drops the status; a direct caller can test it.
    const host::TStatus status = PaintTocPreview(*m_doc, m_options, *m_picture, background);
    if (auto* preview = Find<TPaintBox>("Preview"))
        preview->Invalidate();
    return status;
}

void TTOCForm::DlgButtonClick(TComponent* sender)
{
    // There is nothing to validate in this form, so any sender except Cancel accepts at once.
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    SetModalResult(ModalResult::Ok);
}

bool ShowTocDialog(model::TTOC_Options& options, model::TDoc* doc)
{
    // The form works on its own copy, so after Cancel the caller's options are exactly as before.
    // ShowInsertContentsDialog relies on this when it passes the run's options themselves.
    auto form = std::make_unique<TTOCForm>(nullptr, options, doc);
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted)
        options = form->Options();
    return accepted;
}

// ---- entries

TTOCEntryForm::TTOCEntryForm(TComponent* owner, TTocEntriesChoice choice,
                             std::vector<std::u16string> bookmarks)
    : TStdDlgForm(owner), m_choice(std::move(choice)), m_bookmarks(std::move(bookmarks))
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(8210);
    auto changed = [this](TComponent* sender) {
        ControlChange(sender);
    };
    if (auto* combo = Find<TComboBox>("CollectLevCmbBx")) {
        // Without a blank item the level is the index plus 1: index 0 is level 1 and index 8 is
        // level 9.
        for (int32_t level = 1; level <= 9; ++level)
            combo->Items().AddW(DecimalText(level));
        combo->OnChange = changed;
    }
    if (auto* combo = Find<TComboBox>("LevelCmbBx")) {
        // The blank first item stands for no level, so here the index is the level itself, 0 to 9,
        // unlike in the box above.
        combo->Items().AddW(u"");
        for (int32_t level = 1; level <= 9; ++level)
            combo->Items().AddW(DecimalText(level));
        combo->OnChange = changed;
    }
    if (auto* combo = Find<TComboBox>("BookmarkCmbBx")) {
        for (const std::u16string& name : m_bookmarks)
            combo->Items().AddW(name);
        // The caption is set before the handler is attached, so filling the box does not count as
        // a change. A bookmark missing from the list is still shown, and is refused at Accept.
        combo->SetWideCaption(m_choice.Bookmark);
        combo->OnChange = changed;
    }
    for (const char* name : {"OutlStyleRadBtn", "CustomRadBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = changed;
    if (auto* box = Find<TCheckBox>("DirChkBx"))
        box->OnClick = changed;
    if (auto* list = Find<TListBox>("StyleLstBx")) {
        list->OnClick = changed;
        // A row is selected before UpdateControls runs, which reads the list's selection to fill
        // the level box.
        if (!m_choice.Rows.empty())
            list->SetItemIndex(0);
    }
    UpdateControls();
}

void TTOCEntryForm::UpdateControls()
{
    m_updating = true;
    if (auto* radio = Find<TRadioButton>("OutlStyleRadBtn"))
        radio->SetChecked(!m_choice.Custom);
    if (auto* radio = Find<TRadioButton>("CustomRadBtn"))
        radio->SetChecked(m_choice.Custom);
    if (auto* combo = Find<TComboBox>("CollectLevCmbBx")) {
        combo->SetItemIndex(std::clamp(m_choice.Levels, 1, 9) - 1);
        combo->SetEnabled(!m_choice.Custom);
    }
    if (auto* box = Find<TCheckBox>("DirChkBx")) {
        box->SetChecked(m_choice.Direct);
        box->SetEnabled(!m_choice.Custom);
    }
    int32_t selected = -1;
    if (auto* list = Find<TListBox>("StyleLstBx")) {
        // The selection is read before the items are cleared and set again afterwards, because the
        // list is rebuilt whole each time to show the new levels.
        selected = list->ItemIndex();
        list->Items().Clear();
        // The level given to each style follows its name.
        for (const TTocStyleRow& row : m_choice.Rows)
            list->Items().AddW(row.Level > 0 ? row.DisplayName + u"\t" + DecimalText(row.Level)
                                             : row.DisplayName);
        list->SetItemIndex(selected);
        list->SetEnabled(m_choice.Custom);
    }
    if (auto* combo = Find<TComboBox>("LevelCmbBx")) {
        // A style without a level selects the blank item 0; with no valid row selected the box
        // shows nothing, index -1.
        combo->SetItemIndex(selected >= 0 && selected < int32_t(m_choice.Rows.size())
                                ? m_choice.Rows[size_t(selected)].Level
                                : -1);
        combo->SetEnabled(m_choice.Custom && selected >= 0);
    }
    m_updating = false;
}

void TTOCEntryForm::ControlChange(TComponent* sender)
{
    // A click in the style list matches no branch below. It falls through to UpdateControls, which
    // shows the level of the newly selected row.
    if (m_updating)
        return;
    if (sender == Find<TRadioButton>("OutlStyleRadBtn"))
        m_choice.Custom = false;
    else if (sender == Find<TRadioButton>("CustomRadBtn"))
        m_choice.Custom = true;
    else if (sender == Find<TComboBox>("CollectLevCmbBx"))
        m_choice.Levels = Find<TComboBox>("CollectLevCmbBx")->ItemIndex() + 1;
    else if (sender == Find<TCheckBox>("DirChkBx"))
        m_choice.Direct = Find<TCheckBox>("DirChkBx")->Checked();
    else if (sender == Find<TComboBox>("LevelCmbBx")) {
        // The level goes to the row selected in the list; without one the change is dropped. An
        // item index of -1 is raised to 0, which means no level.
        const int32_t row = Find<TListBox>("StyleLstBx") ? Find<TListBox>("StyleLstBx")->ItemIndex() : -1;
        if (row >= 0 && row < int32_t(m_choice.Rows.size()))
            m_choice.Rows[size_t(row)].Level = std::max(0, Find<TComboBox>("LevelCmbBx")->ItemIndex());
    } else if (sender == Find<TComboBox>("BookmarkCmbBx"))
        m_choice.Bookmark = Find<TComboBox>("BookmarkCmbBx")->GetWideCaption();
    UpdateControls();
}

bool TTOCEntryForm::Accept()
{
    // The bookmark is read from the box once more, so the check applies to the text shown at this
    // moment.
    if (auto* combo = Find<TComboBox>("BookmarkCmbBx"))
        m_choice.Bookmark = combo->GetWideCaption();
    int32_t focusRow = -1;
    const std::u16string refusal = m_choice.Refusal(m_bookmarks, focusRow);
    if (refusal.empty())
        return true;
    Inform(refusal);
    // The refused row is selected first, then UpdateControls brings its level into the level box,
    // and only then does that box take the focus. In another order the box could show the level of
    // the row selected before.
    if (focusRow >= 0) {
        if (auto* list = Find<TListBox>("StyleLstBx"))
            list->SetItemIndex(focusRow);
        UpdateControls();
        if (auto* combo = Find<TComboBox>("LevelCmbBx"); combo && combo->CanTakeFocus())
            combo->SetFocus();
    } else if (auto* combo = Find<TComboBox>("BookmarkCmbBx"); combo && combo->CanTakeFocus())
        combo->SetFocus();
    return false;
}

void TTOCEntryForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    // A refused choice leaves the modal result unset, so the dialog stays open with the focus on
    // what has to be corrected.
    if (Accept())
        SetModalResult(ModalResult::Ok);
}

bool ShowTocEntriesDialog(model::TTOC_Options& options, model::TDoc& doc)
{
    auto form = std::make_unique<TTOCEntryForm>(nullptr, TTocEntriesChoice(options, doc.Styles()),
                                                editing::GetBookmarkList(doc));
    // DlgButtonClick has already called Accept before it sets Ok, so the ShowModal path does not
    // repeat it. With a modal run seam in place Accept is called here, so that the final box text
    // is still read and checked.
    const bool accepted = platform::ModalRunSeam() ? platform::RunModalAccepted(*form) && form->Accept()
                                                   : form->ShowModal() == ModalResult::Ok;
    if (accepted)
        form->Choice().Apply(options);
    return accepted;
}

// ---- index

TIndexForm::TIndexForm(TComponent* owner, TIndexChoice choice, model::TDoc* doc)
    : TStdDlgForm(owner), m_choice(std::move(choice)), m_doc(doc),
      m_picture(std::make_unique<graphics::TBitmap>())
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(37655);
    auto changed = [this](TComponent* sender) {
        ControlChange(sender);
    };
    if (auto* combo = Find<TComboBox>("LeaderCmbBx")) {
        for (const std::u16string& item : IndexLeaderItems())
            combo->Items().AddW(item);
        combo->OnChange = changed;
    }
    // The pairs of name and id are kept in the order of the combo's items, so an item index leads
    // straight to its language in ControlChange.
    model::GetLangManager().FillLanguageList(m_languages, false, m_choice.Language);
    if (auto* combo = Find<TComboBox>("LangCmbBx")) {
        for (const auto& [name, id] : m_languages)
            combo->Items().AddW(name);
        combo->OnChange = changed;
    }
    std::vector<std::u16string> identifiers;
    if (m_doc) {
        m_bookmarks = editing::GetBookmarkList(*m_doc);
        // Collects the entry types used by the document's index entries, each once and in order of
        // first appearance. The comparison is exact, so two spellings that differ in case are both
        // offered.
        for (const model::TField* entry : editing::GetIndexEntryFields(*m_doc)) {
            model::TXEOptions options;
            model::ParseXeInstruction(entry->Text, options);
            if (!options.EntryType.empty() &&
                std::find(identifiers.begin(), identifiers.end(), options.EntryType) == identifiers.end())
                identifiers.push_back(options.EntryType);
        }
    }
    if (auto* combo = Find<TComboBox>("IDCmbBx")) {
        for (const std::u16string& identifier : identifiers)
            combo->Items().AddW(identifier);
        combo->SetWideCaption(m_choice.Identifier);
        combo->OnChange = changed;
    }
    if (auto* combo = Find<TComboBox>("BookmarkCmbBx")) {
        for (const std::u16string& name : m_bookmarks)
            combo->Items().AddW(name);
        combo->SetWideCaption(m_choice.Bookmark);
        combo->OnChange = changed;
    }
    // Column count 0 is shown as "Auto", the word ParseIndexColumns turns back into 0. The handler
    // is attached after the caption is set, so this first text does not count as a change.
    if (auto* edit = Find<TEdit>("ColUpDnEdt")) {
        edit->SetWideCaption(m_choice.Columns == 0 ? u"Auto" : DecimalText(m_choice.Columns));
        edit->SetEnabled(m_choice.ColumnsAllowed);
        edit->OnChange = changed;
    }
    for (const char* name : {"RunInBtn", "IndentedBtn"})
        if (auto* radio = Find<TRadioButton>(name))
            radio->OnClick = changed;
    for (const char* name : {"AlignNumChkBx", "HChkBx"})
        if (auto* box = Find<TCheckBox>(name))
            box->OnClick = changed;
    auto* preview = Find<TPaintBox>("Preview");
    // Here the bitmap has the size of the preview box itself, or a fixed size when the layout has
    // none.
    m_picture->SetSize(preview ? preview->Width() : 262, preview ? preview->Height() : 314);
    if (preview)
        preview->OnPaint = [this, preview](TComponent*) {
            preview->Canvas().CopyRect({0, 0, preview->Width(), preview->Height()}, m_picture->Canvas(),
                                       {0, 0, preview->Width(), preview->Height()});
        };
    UpdateControls();
}

TIndexForm::~TIndexForm() = default;

void TIndexForm::UpdateControls()
{
    // Guards ControlChange as in the contents form. The columns, identifier and bookmark boxes are
    // not written below: they hold free text, which stays as typed.
    m_updating = true;
    if (auto* radio = Find<TRadioButton>("RunInBtn"))
        radio->SetChecked(m_choice.RunIn);
    if (auto* radio = Find<TRadioButton>("IndentedBtn"))
        radio->SetChecked(!m_choice.RunIn);
    if (auto* box = Find<TCheckBox>("AlignNumChkBx")) {
        box->SetChecked(m_choice.RightAligned);
        box->SetEnabled(m_choice.CanAlignNumbers());
    }
    if (auto* combo = Find<TComboBox>("LeaderCmbBx")) {
        combo->SetItemIndex(std::clamp(m_choice.Leader, 0, 3));
        combo->SetEnabled(m_choice.CanChooseLeader());
    }
    if (auto* box = Find<TCheckBox>("HChkBx"))
        box->SetChecked(m_choice.Headings);
    // A language missing from the list leaves the selection alone; the choice still keeps its id
    // and writes it into the instruction.
    if (auto* combo = Find<TComboBox>("LangCmbBx"))
        for (size_t i = 0; i < m_languages.size(); ++i)
            if (m_languages[i].second == m_choice.Language)
                combo->SetItemIndex(int32_t(i));
    m_updating = false;
    // While the columns text cannot be read the last good preview stays, since Columns no longer
    // matches what the box shows.
    if (m_columnsValid)
        (void)RenderPreview();
}

void TIndexForm::ControlChange(TComponent* sender)
{
    if (m_updating)
        return;
    // The two radio buttons write the same flag, the second one inverted, so either event leaves
    // RunIn right.
    if (sender == Find<TRadioButton>("RunInBtn"))
        m_choice.RunIn = Find<TRadioButton>("RunInBtn")->Checked();
    else if (sender == Find<TRadioButton>("IndentedBtn"))
        m_choice.RunIn = !Find<TRadioButton>("IndentedBtn")->Checked();
    else if (sender == Find<TCheckBox>("AlignNumChkBx"))
        m_choice.RightAligned = Find<TCheckBox>("AlignNumChkBx")->Checked();
    else if (sender == Find<TComboBox>("LeaderCmbBx"))
        m_choice.Leader = std::clamp(Find<TComboBox>("LeaderCmbBx")->ItemIndex(), 0, 3);
    else if (sender == Find<TCheckBox>("HChkBx"))
        m_choice.Headings = Find<TCheckBox>("HChkBx")->Checked();
    else if (sender == Find<TComboBox>("LangCmbBx")) {
        const int32_t index = Find<TComboBox>("LangCmbBx")->ItemIndex();
        if (index >= 0 && index < int32_t(m_languages.size()))
            m_choice.Language = m_languages[size_t(index)].second;
    } else if (sender == Find<TComboBox>("IDCmbBx"))
        m_choice.Identifier = Find<TComboBox>("IDCmbBx")->GetWideCaption();
    else if (sender == Find<TComboBox>("BookmarkCmbBx"))
        m_choice.Bookmark = Find<TComboBox>("BookmarkCmbBx")->GetWideCaption();
    else if (sender == Find<TEdit>("ColUpDnEdt")) {
        // A text such as "7" or an empty box keeps the former Columns and only marks it invalid,
        // without a message while the user types; Accept gives the warning. Typing "2" next sets
        // Columns to 2 and lets the preview run again.
        int32_t columns = 0;
        m_columnsValid = ParseIndexColumns(Find<TEdit>("ColUpDnEdt")->GetWideCaption(), columns);
        if (m_columnsValid)
            m_choice.Columns = columns;
    }
    UpdateControls();
}

host::TStatus TIndexForm::RenderPreview()
{
    const uint32_t background = host::GetSysColor(host::syscolor::Window);
    // "Auto" is previewed with the column count of the section at the caret, at least 1. The
    // choice itself is not changed, so the index still gets "Auto".
    int32_t caretColumns = 1;
    if (m_doc)
        if (const model::TSection* section =
                m_doc->Sections().SectionOfParagraph(m_doc->Select().CurrentParagraphIndex()))
            caretColumns = std::max<int32_t>(1, section->Format.ColumnCount);
    if (!m_doc) {
        m_picture->Canvas().FillRectColor(graphics::TColor(background),
                                          {0, 0, m_picture->Width(), m_picture->Height()});
        return host::TStatus::Ok();
    }
    // The preview instruction carries no identifier or bookmark, so changing either does not
    // narrow the entries by way of this text.
    const host::TResult<int32_t> painted =
        PaintIndexPreview(*m_doc, m_choice.BuildInstruction(TIndexInstructionUse::Preview, caretColumns),
                          *m_picture, background);
    if (auto* preview = Find<TPaintBox>("Preview"))
        preview->Invalidate();
    // Callers get only the status; the number returned by the painting is not used.
    if (!painted.IsOk())
        return painted.Error();
    return host::TStatus::Ok();
}

bool TIndexForm::Accept()
{
    // Columns are checked before the bookmark, so one message appears at a time. Where columns are
    // not allowed the box is disabled and its text is not read.
    if (auto* edit = Find<TEdit>("ColUpDnEdt"); edit && m_choice.ColumnsAllowed) {
        int32_t columns = 0;
        if (!ParseIndexColumns(edit->GetWideCaption(), columns)) {
            ShowWarning("Le nombre doit être compris entre 0 et 4.");
            if (edit->CanTakeFocus())
                edit->SetFocus();
            return false;
        }
        m_choice.Columns = columns;
    }
    // Identifier and bookmark are taken from their boxes again before the check. Any identifier is
    // accepted; only the bookmark has to exist.
    if (auto* combo = Find<TComboBox>("IDCmbBx"))
        m_choice.Identifier = combo->GetWideCaption();
    if (auto* combo = Find<TComboBox>("BookmarkCmbBx"))
        m_choice.Bookmark = combo->GetWideCaption();
    const std::u16string refusal = m_choice.Refusal(m_bookmarks);
    if (refusal.empty())
        return true;
    Inform(refusal);
    if (auto* combo = Find<TComboBox>("BookmarkCmbBx"); combo && combo->CanTakeFocus())
        combo->SetFocus();
    return false;
}

void TIndexForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    if (Accept())
        SetModalResult(ModalResult::Ok);
}

bool ShowIndexDialog(std::u16string& instruction, bool columnsAllowed, model::TDoc* doc)
{
    // The language is chosen in three steps: the user's default, replaced by the one at the
    // document's start if that is set, and in TIndexChoice replaced again by a language the
    // instruction names.
    model::TLanguageId language = model::LanguageIdOf(host::UserDefaultLanguageId());
    if (doc)
        if (const model::TLanguageId defaultLanguage = doc->LanguageAt(0, 0);
            defaultLanguage != model::TLanguageId{})
            language = defaultLanguage;
    auto form =
        std::make_unique<TIndexForm>(nullptr, TIndexChoice(instruction, columnsAllowed, language), doc);
    // Accept is called here only on the seam path, as in ShowTocEntriesDialog.
    const bool accepted = platform::ModalRunSeam() ? platform::RunModalAccepted(*form) && form->Accept()
                                                   : form->ShowModal() == ModalResult::Ok;
    // The text is built anew from the choice, so it holds just the switches BuildInstruction
    // writes. After Cancel the caller's instruction is unchanged.
    if (accepted)
        instruction = form->Choice().BuildInstruction(TIndexInstructionUse::Index);
    return accepted;
}

// ---- the commands

bool ShowInsertContentsDialog(model::TDoc& doc)
{
    // This is a reference to the run's options: once accepted, the choice is the starting point of
    // the next insertion, and StoreRunTocOptions also puts it into the general options.
    model::TTOC_Options& options = RunTocOptions();
    if (!ShowTocDialog(options, &doc))
        return false;
    StoreRunTocOptions();
    editing::actions::BuildTableOfContents(doc, options);
    return true;
}

bool ShowEditContentsDialog(model::TDoc& doc)
{
    // The command applies only with a contents field at the caret or at the start of the
    // selection; elsewhere it returns false without showing anything.
    model::TField* toc =
        editing::FieldWithCodeAt(doc, doc.Select().SelectionStartOrCaret(), model::FieldCode::Toc);
    if (!toc)
        return false;
    model::TTOC_Options& run = RunTocOptions();
    // Kept so that editing one table does not change the defaults for new ones. At the end the
    // run's options are set back to this copy, with only the template name carried over.
    const model::TTOC_Options kept = run;
    model::TTOC_Options options;
    model::ParseTocInstruction(toc->Text, options);
    // The look is read from the table as it stands, after the instruction has been parsed, so what
    // it finds lays itself over the parsed options.
    editing::InspectTocLook(doc, editing::GetFieldRange(doc, *toc), options);
    options.TemplateName = kept.TemplateName;
    const bool accepted = ShowTocDialog(options, &doc);
    if (accepted) {
        // The table is rebuilt in place from the position just before the caret.
        const model::TDocRange range = editing::GetFieldRange(doc, *toc);
        // The range is taken after the dialog has closed and before the selection is cleared. The
        // caret goes to the end of the field, while the index commands use the start.
        doc.Select().ClearSelection(1);
        doc.Select().Caret = range.End;
        editing::actions::BuildTableOfContents(doc, options);
    }
    // After Cancel the former template name is put back, so nothing of the abandoned dialog
    // remains in the run's options.
    const std::u16string chosenTemplate = accepted ? options.TemplateName : kept.TemplateName;
    run = kept;
    run.TemplateName = chosenTemplate;
    return accepted;
}

bool ShowIndexDialog(model::TDoc& doc)
{
    // Caret and selection are noted before the question below, which selects the existing index to
    // show the user which one is meant.
    const model::TDocPosition caret = doc.Select().Caret;
    const bool hadSelection = doc.Select().HasSelection();
    const model::TDocRange selection = hadSelection ? doc.Select().Ranges().GetRange(0) : model::TDocRange{};
    auto restore = [&] {
        if (hadSelection)
            doc.Select().SetSelection(selection.Start.Paragraph, selection.Start.Offset,
                                      selection.End.Paragraph, selection.End.Offset, 1);
        else
            doc.Select().ClearSelection(1);
        doc.Select().Caret = caret;
    };
    model::TField* index =
        editing::FieldWithCodeAt(doc, doc.Select().SelectionStartOrCaret(), model::FieldCode::Index);
    if (!index) {
        // Reached only when no index lies at the caret. Of several indexes the first in the list
        // is offered for editing.
        const std::vector<model::TField*> existing = IndexFields(doc);
        if (!existing.empty()) {
            const model::TDocRange range = editing::GetFieldRange(doc, *existing.front());
            doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                      range.End.Offset, 1);
            const ModalResult answer =
                ShowMessageBox("Ce document contient déjà un index.\r\rCliquez \"Oui\" pour modifier l'index "
                               "sélectionné.\r\rCliquez \"Non\" pour créer un nouvel index.",
                               TMessageKind::Confirmation,
                               MessageButtons::Yes | MessageButtons::No | MessageButtons::Cancel);
            // Yes leaves the index selected and edits it. Any other answer first restores the
            // user's selection; No then goes on with index still null, which means a new index at
            // the caret.
            if (answer == ModalResult::Yes)
                index = existing.front();
            else
                restore();
            if (answer != ModalResult::Yes && answer != ModalResult::No)
                return false;
        }
    }
    std::u16string instruction = index ? index->Text : RememberedIndex();
    // Tested after the question: following Yes the selection starts at the existing index, so the
    // place of that index decides whether columns are allowed, not the caret's former place.
    const bool columnsAllowed = !CaretInTable(doc);
    if (!ShowIndexDialog(instruction, columnsAllowed, &doc))
        return false;
    if (index) {
        // An existing index is rebuilt at its own start. Clearing the selection first leaves the
        // build action with just the caret to go by.
        const model::TDocRange range = editing::GetFieldRange(doc, *index);
        doc.Select().ClearSelection(1);
        doc.Select().Caret = range.Start;
    } else {
        // The accepted text is parsed again and rewritten without identifier and bookmark, which
        // belong to this one index. BuildIndex below still gets the full instruction.
        TIndexChoice remembered(instruction, columnsAllowed,
                                model::LanguageIdOf(host::UserDefaultLanguageId()));
        RememberedIndex() = remembered.BuildInstruction(TIndexInstructionUse::Remembered);
    }
    editing::actions::BuildIndex(doc, instruction);
    return true;
}

bool ShowEditIndexDialog(model::TDoc& doc)
{
    model::TField* index =
        editing::FieldWithCodeAt(doc, doc.Select().SelectionStartOrCaret(), model::FieldCode::Index);
    if (!index)
        return false;
    // Works on a copy of the field's text, so Cancel leaves the field untouched. Unlike the insert
    // command, this one asks no question and does not change RememberedIndex.
    std::u16string instruction = index->Text;
    if (!ShowIndexDialog(instruction, !CaretInTable(doc), &doc))
        return false;
    // As in the insert command, the range is read after the dialog and the caret is set to its
    // start before building.
    const model::TDocRange range = editing::GetFieldRange(doc, *index);
    doc.Select().ClearSelection(1);
    doc.Select().Caret = range.Start;
    editing::actions::BuildIndex(doc, instruction);
    return true;
}

} // namespace dialogs
