/*
 * Puts the style dialogs on screen: the editor of one style, the style list and the style name
 * chooser, with the functions that run them on a document. Each form hands control events to a
 * rule object and then calls Refresh, which fills the controls again from that object. Refresh
 * holds m_refreshing true meanwhile, so that handlers testing it ignore changes that come from the
 * form itself. The document functions work on a TFormatStyleListInfo and pass it to ModifyStyles
 * only after acceptance. Hot keys won from other holders are gathered along the way and taken away
 * last.
 */
#include "dialogs/format/StylesForm.h"

#include "dialogs/format/StyleImport.h"
#include "platform/ui/ModalRun.h"

#include "dialogs/format/BordersForm.h"
#include "dialogs/format/FontFormatForm.h"
#include "dialogs/format/FormatDialogHost.h"
#include "dialogs/format/ParFormatForm.h"
#include "dialogs/format/StyleListFormat.h"
#include "dialogs/format/TabStopsForm.h"
#include "editing/Actions.h"
#include "editing/Formatting.h"
#include "host/base/Utf.h"
#include "model/TDoc.h"
#include "model/TStyle.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/THotKey.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/THyperBox.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TListBoxEx.h"
#include "platform/controls/TTreeViewEx.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"

#include <memory>

namespace dialogs {

using namespace platform;

namespace {

/// Bit of the general option flags: the style list dialog shows a flat list, not the tree.
constexpr uint32_t StyleListViewFlag = 0x8000;

// Keeps no state, so one shared instance can serve every form that asks for it.
class TMessageBoxStyleAsker final : public TStyleAsker {
public:
    void Tell(std::u16string_view text) override
    {
        ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Information, MessageButtons::Ok);
    }
    bool Confirm(std::u16string_view text) override
    {
        return ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Confirmation,
                              MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes;
    }
    int YesNoCancel(std::u16string_view text) override
    {
        const ModalResult answer =
            ShowMessageBox(host::Utf16ToUtf8(text), TMessageKind::Confirmation,
                           MessageButtons::Yes | MessageButtons::No | MessageButtons::Cancel);
        // Whatever is neither Yes nor No counts as 2, Annuler, so an unexpected result never
        // passes for a decision.
        return answer == ModalResult::Yes ? 0 : answer == ModalResult::No ? 1 : 2;
    }
};

// A sender that is null or not a dialog button gives false, so the click handlers treat it as an
// acceptance and run their checks.
bool IsCancel(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    return button && button->ButtonKind() == TDlgButtonKind::Cancel;
}

} // namespace

// The forms keep only a reference to their asker; the static object outlives them all.
TStyleAsker& MessageBoxStyleAsker()
{
    static TMessageBoxStyleAsker asker;
    return asker;
}

// Returns a reference to one program-wide slot, so that a caller can install or clear the editor.
// The slot starts empty.
std::function<bool(model::TStyle& style)>& StyleListFormatEditor()
{
    static std::function<bool(model::TStyle&)> editor;
    return editor;
}

// The host is captured by reference and must outlive the returned functions; the tab width is
// copied. Font, Paragraph, Tabs and Borders run their dialog on local values and write to the
// style only on OK, so Cancel leaves it as it was.
TStyleFormatEditors DefaultFormatEditors(TFormatDialogHost& host, int32_t defaultTabWidth)
{
    TStyleFormatEditors editors;
    editors.Font = [&host](model::TStyle& style) {
        model::TCharFormat format = style.CharFormat;
        if (!ShowFontFormatDialog(format, FontDialogFlag::MayStayUnset, 14000, host))
            return false;
        // On OK the style's language is left unset, whatever the format held before.
        format[model::CharAttr::Language] = model::Unset;
        style.CharFormat = format;
        return true;
    };
    editors.Paragraph = [&host](model::TStyle& style) {
        model::TParFormat format = style.ParFormat;
        // The paragraph format's own Style attribute is taken out of the copy before the dialog
        // sees it, and put back from the original after OK.
        model::UnsetParAttr(format, model::ParAttr::Style);
        // Heading styles also pass OutlineFixed to the dialog.
        const uint32_t flags =
            ParDialogFlag::MayStayUnset | (style.IsHeading() ? ParDialogFlag::OutlineFixed : 0);
        if (!ShowParagraphFormatDialog(format, flags, 15000, host))
            return false;
        // Without this the assignment below would overwrite the style's Style attribute with the
        // unset one of the copy.
        format.Style = style.ParFormat.Style;
        style.ParFormat = format;
        return true;
    };
    editors.Tabs = [defaultTabWidth](model::TStyle& style) {
        TTabsDialogRecord record;
        record.DefaultTabWidth = defaultTabWidth;
        const int32_t table = model::GetParAttr(style.ParFormat, model::ParAttr::TabTable);
        // The dialog record uses 0 for "no table", the style uses Unset. A style without tabs
        // opens as 0, and if it is still 0 on OK the attribute is unset again instead of being
        // stored as 0.
        record.TabTable = table == model::Unset ? 0 : table;
        if (!ShowTabsDialog(record, -1, true))
            return false;
        if (record.TabTable == 0)
            model::UnsetParAttr(style.ParFormat, model::ParAttr::TabTable);
        else
            model::SetParAttr(style.ParFormat, model::ParAttr::TabTable, record.TabTable);
        return true;
    };
    editors.Borders = [](model::TStyle& style) {
        int32_t borderSet = model::GetParAttr(style.ParFormat, model::ParAttr::BorderSet);
        int32_t background = model::GetParAttr(style.ParFormat, model::ParAttr::Background);
        if (!ShowBordersDialog(borderSet, background, true))
            return false;
        // Both values are written back together, so one the user did not touch returns as it was
        // read, Unset included.
        model::SetParAttr(style.ParFormat, model::ParAttr::BorderSet, borderSet);
        model::SetParAttr(style.ParFormat, model::ParAttr::Background, background);
        return true;
    };
    // The slot is read at each click, so an editor installed after these functions were built is
    // still found.
    editors.List = [](model::TStyle& style) {
        // Outside a document's style list (no editor installed) there is no list to edit.
        return StyleListFormatEditor() && StyleListFormatEditor()(style);
    };
    return editors;
}

// ---- the style editor

TEditStyleForm::TEditStyleForm(TComponent* owner, model::TStyle& style, const model::TStyleList& styles,
                               int32_t index, bool isNew, TStyleFormatEditors editors, TStyleAsker& asker,
                               TStyleHotKeyHolders* holders)
    : TStdDlgForm(owner), m_editor(style, styles, index, isNew), m_editors(std::move(editors)),
      m_asker(asker), m_holders(holders)
{
    // Registration comes before loading, and the lookups by name come after both. A control that
    // is not found is skipped.
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(13000);
    SetWideCaption(isNew ? u"Nouveau style" : u"Caractéristiques du style");
    if (auto* name = Find<TEdit>("NameEdit")) {
        // The box takes 256 characters, one more than the limit of 255, so a name that is too long
        // can be recognised as such instead of being cut silently to a valid length.
        name->SetMaxLength(MaxStyleNameLength + 1);
        name->SetWideCaption(style.Name);
        name->SetEnabled(m_editor.NameEnabled());
    }
    if (auto* box = Find<THotKey>("HotKeyBox")) {
        // A style takes a single shortcut, no two-key chord.
        box->AllowTwoStroke = false;
        box->SetHotKey(style.HotKey);
    }
    // The handlers are attached after the first values are set, so filling the name box does not
    // count as typing. Refresh then fills the combos and the description.
    WireEvents();
    Refresh();
}

// The handlers hold this form and raw control pointers, so they are valid only while the form
// lives. Each one changes m_editor first and refreshes afterwards, because the choices and the
// description are computed from it.
void TEditStyleForm::WireEvents()
{
    if (auto* name = Find<TEdit>("NameEdit"))
        name->OnChange = [this, name](TComponent*) {
            if (m_refreshing)
                return;
            // Refresh does not write to the name box, so the caret stays put while the user types;
            // the next-style combo is rebuilt to follow the new name.
            m_editor.SetName(name->GetWideCaption());
            Refresh();
        };
    if (auto* combo = Find<TComboBox>("BasedOnCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            if (m_refreshing)
                return;
            const int32_t item = combo->ItemIndex();
            // The combo position is translated through the vector filled with it. Position 0 holds
            // -1, so choosing "Aucun(e)" passes -1 on; a combo without a selection also reports a
            // negative item, which is ignored here.
            if (item >= 0 && size_t(item) < m_basedOnIndexes.size())
                m_editor.SetBasedOn(m_basedOnIndexes[size_t(item)]);
            Refresh();
        };
    if (auto* combo = Find<TComboBox>("NextCombo"))
        combo->OnChange = [this, combo](TComponent*) {
            if (m_refreshing)
                return;
            const int32_t item = combo->ItemIndex();
            if (item >= 0 && size_t(item) < m_nextIndexes.size())
                m_editor.SetNext(m_nextIndexes[size_t(item)]);
            Refresh();
        };
    // The key is read when the focus leaves the box. Refresh never writes to this box, so no
    // m_refreshing test is needed.
    if (auto* box = Find<THotKey>("HotKeyBox"))
        box->OnExit = [this, box](TComponent*) {
            m_editor.SetHotKey(box->HotKey());
            Refresh();
        };
    // Takes the address of a member of m_editors, not of a temporary: the click handler
    // dereferences it later, so it must live as long as the form.
    auto button = [this](const char* name, const std::function<bool(model::TStyle&)>* editor) {
        if (auto* b = Find<TButton>(name))
            b->OnClick = [this, editor](TComponent*) {
                RunFormatEditor(*editor);
            };
    };
    button("FontBtn", &m_editors.Font);
    button("ParagraphBtn", &m_editors.Paragraph);
    button("TabsBtn", &m_editors.Tabs);
    button("ListBtn", &m_editors.List);
    button("BordersBtn", &m_editors.Borders);
}

// An empty function does nothing. The refresh is needed only after OK, when the style's formats,
// and so its description, may have changed.
void TEditStyleForm::RunFormatEditor(const std::function<bool(model::TStyle&)>& editor)
{
    if (editor && editor(m_editor.Style()))
        Refresh();
}

// Rebuilds each combo and its index vector in step, so that position i in the combo always stands
// for element i of the vector. The change handlers rely on this.
void TEditStyleForm::Refresh()
{
    m_refreshing = true;
    if (auto* combo = Find<TComboBox>("BasedOnCombo")) {
        combo->Items().Clear();
        m_basedOnIndexes.clear();
        int32_t selected = -1;
        for (const auto& [name, index] : m_editor.BasedOnChoices()) {
            // The vector's size before the push is the position this entry is about to get: a
            // match found with two entries already stored gives 2. Without a match, selected stays
            // -1 and the combo shows no choice.
            if (index == m_editor.Style().BasedOn)
                selected = int32_t(m_basedOnIndexes.size());
            combo->Items().AddW(name);
            m_basedOnIndexes.push_back(index);
        }
        combo->SetItemIndex(selected);
        combo->SetEnabled(m_editor.BasedOnEnabled());
    }
    if (auto* combo = Find<TComboBox>("NextCombo")) {
        combo->Items().Clear();
        m_nextIndexes.clear();
        int32_t selected = -1;
        for (const auto& [name, index] : m_editor.NextChoices()) {
            if (index == m_editor.Style().Next)
                selected = int32_t(m_nextIndexes.size());
            combo->Items().AddW(name);
            m_nextIndexes.push_back(index);
        }
        combo->SetItemIndex(selected);
    }
    if (auto* description = Find<TControl>("DescriptionText"))
        description->SetWideCaption(m_editor.Description());
    m_refreshing = false;
}

// Runs the editor's checks; on a refusal it moves the focus to the control the editor names,
// refreshes, and answers false so that the dialog stays open.
bool TEditStyleForm::Accept()
{
    // Reads the key once more, since OK can be given from the keyboard while the box still has the
    // focus and OnExit has not run.
    if (auto* box = Find<THotKey>("HotKeyBox"))
        m_editor.SetHotKey(box->HotKey());
    if (m_editor.Accept(m_asker, m_holders))
        return true;
    if (m_editor.Focus() == TStyleEditorFocus::Name) {
        if (auto* name = Find<TEdit>("NameEdit"); name && name->CanTakeFocus())
            name->SetFocus();
    } else if (m_editor.Focus() == TStyleEditorFocus::HotKey) {
        if (auto* box = Find<THotKey>("HotKeyBox")) {
            // The editor has gone back to its opening key. If the box kept the refused one, the
            // next OK would read it and ask again.
            box->SetHotKey(m_editor.HotKey());
            if (box->CanTakeFocus())
                box->SetFocus();
        }
    }
    Refresh();
    return false;
}

void TEditStyleForm::DlgButtonClick(TComponent* sender)
{
    if (IsCancel(sender))
        return;
    // None keeps the dialog open after a refusal.
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

// The style is changed in place while the user types, even if the answer is Cancel in the end, so
// callers pass a copy they can drop. Taken keys are appended and not replaced, which lets several
// edits in a row gather theirs in one vector; Cancel adds none.
bool ShowEditStyleDialog(model::TStyle& style, const model::TStyleList& styles, int32_t index, bool isNew,
                         TFormatDialogHost& host, TStyleHotKeyHolders* holders,
                         std::vector<uint32_t>& takenKeys, int32_t defaultTabWidth)
{
    auto form = std::make_unique<TEditStyleForm>(nullptr, style, styles, index, isNew,
                                                 DefaultFormatEditors(host, defaultTabWidth),
                                                 MessageBoxStyleAsker(), holders);
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted) {
        // This refers into the form, so the keys are copied out before the form is destroyed.
        const std::vector<uint32_t>& taken = form->Editor().TakenKeys();
        takenKeys.insert(takenKeys.end(), taken.begin(), taken.end());
    }
    return accepted;
}

// ---- the style list dialog

TEditStyleListForm::TEditStyleListForm(TComponent* owner, editing::TFormatStyleListInfo& info,
                                       TStyleEditorRunner editStyle, TStyleAsker& asker)
    : TStdDlgForm(owner), m_editor(info), m_editStyle(std::move(editStyle)), m_asker(asker)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    // The set must be chosen before RebuildButtons creates the buttons from it.
    Buttons().ButtonSet = dlgbuttons::Ok | dlgbuttons::Apply | dlgbuttons::Cancel;
    Buttons().RebuildButtons();
    SetHelpContext(12000);
    m_tree = Find<TTreeViewEx>("StyleTree");
    // The tree may be absent from the layout; the other methods test m_tree before using it.
    if (m_tree) {
        m_tree->TopLineVar = &m_topLine;
        m_tree->MaxHeight = m_tree->Height();
    }
    // No Refresh here: the caller first sets the selection and the view, then calls it.
    WireEvents();
}

void TEditStyleListForm::WireEvents()
{
    if (m_tree) {
        m_tree->OnChange = [this](TComponent*, host::TPoint) {
            if (m_refreshing)
                return;
            // Tree ids are style indexes plus one, because id 0 means no node: id 5 is style 4,
            // and id 0 becomes -1, no selection.
            m_editor.Select(m_tree->SelectedId - 1);
            Refresh();
        };
        m_tree->OnExpand = [this](TComponent*) {
            if (m_refreshing)
                return;
            // Must come before Refresh, which builds new nodes from the recorded set; otherwise
            // the branch the user just opened or closed would jump back.
            RecordCollapsed();
            m_editor.Select(m_tree->SelectedId - 1);
            Refresh();
        };
        // A double click on a style does the same as selecting it and pressing Apply.
        m_tree->OnDblClick = [this](TComponent*) {
            if (m_refreshing || m_tree->SelectedId <= 0)
                return;
            m_editor.Select(m_tree->SelectedId - 1);
            m_applied = true;
            m_editor.Finish(true);
            SetModalResult(ModalResult::Ok);
        };
    }
    // Dragging a style of the tree onto another re-bases it there.
    if (THyperBox* box = m_tree ? m_tree->TextBox() : nullptr) {
        // A drag starts only with a single left press in tree view. The second press of a double
        // click stores -1, so it cannot re-base a style by accident.
        box->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState shift, int32_t, int32_t y) {
            m_dragged = button == TMouseButton::Left && !(shift & shift::Double) && !m_editor.ListView
                            ? StyleAtY(y)
                            : -1;
        };
        // Releasing any button ends the drag, but only the left one drops. A plain click ends on
        // the style it started on, and DropStyle refuses that.
        box->OnMouseUp = [this](TComponent*, TMouseButton button, TShiftState, int32_t, int32_t y) {
            const int32_t dragged = m_dragged;
            m_dragged = -1;
            if (button == TMouseButton::Left && dragged >= 0)
                DropStyle(dragged, StyleAtY(y));
        };
    }
    auto radio = [this](const char* name, bool listView) {
        if (auto* r = Find<TRadioButton>(name))
            r->OnClick = [this, r, listView](TComponent*) {
                // Only the radio button that has become checked sets the view.
                if (m_refreshing || !r->Checked())
                    return;
                m_editor.ListView = listView;
                Refresh();
            };
    };
    radio("TreeRadio", false);
    radio("ListRadio", true);
    // The action is captured by value, since the parameter is gone when the click comes. Refresh
    // follows even a cancelled action, which is harmless because it only shows the current state.
    auto button = [this](const char* name, std::function<void()> act) {
        if (auto* b = Find<TButton>(name))
            b->OnClick = [this, act](TComponent*) {
                act();
                Refresh();
            };
    };
    button("NewBtn", [this] { m_editor.NewStyle(m_editStyle); });
    button("ModifyBtn", [this] { m_editor.ModifyStyle(m_editStyle); });
    button("DeleteBtn", [this] { m_editor.DeleteStyle(m_asker); });
    button("ImportBtn", [this] {
        int32_t style = -1;
        // An import can succeed and still name no style; the selection then stays where it was.
        if (ImportStylesIntoList(m_editor.Info(), DocumentPath, style, m_asker) && style >= 0)
            m_editor.Select(style);
    });
}

int32_t TEditStyleListForm::StyleAtY(int32_t y) const
{
    THyperBox* box = m_tree ? m_tree->TextBox() : nullptr;
    if (!box || y < box->TopMargin())
        return -1;
    // The lower bound of 1 avoids a division by zero when the line height is 0.
    const int32_t line = box->TopLine() + (y - box->TopMargin()) / std::max(1, box->GetLineHeight());
    for (int32_t style = 0; style < m_editor.Styles().Count(); ++style)
        if (m_tree->LineOfNode(style + 1) == line)
            return style;
    return -1;
}

// The indexes are checked before Rebase is called, as either can be -1 from StyleAtY. After a
// successful drop the moved style is the selected one.
bool TEditStyleListForm::DropStyle(int32_t dragged, int32_t onto)
{
    if (dragged < 0 || onto < 0 || dragged == onto || !m_editor.Rebase(dragged, onto))
        return false;
    m_editor.Select(dragged);
    Refresh();
    return true;
}

// Replaces the collapsed set with what the tree shows now, visiting the nodes at every depth.
void TEditStyleListForm::RecordCollapsed()
{
    if (!m_tree)
        return;
    m_editor.Collapsed.clear();
    std::function<void(const TTreeNodeEx&)> walk = [&](const TTreeNodeEx& node) {
        for (int32_t i = 0; i < node.Count(); ++i) {
            const TTreeNodeEx& child = *node.Child(i);
            const int32_t style = child.Id - 1;
            // Styles are remembered by name, not by index, so the set still fits after a deletion
            // or insertion has shifted the indexes.
            if (child.Collapsed && style >= 0 && style < m_editor.Styles().Count())
                m_editor.Collapsed.insert(m_editor.Styles().At(style).Name);
            walk(child);
        }
    };
    walk(m_tree->Root());
}

void TEditStyleListForm::Refresh()
{
    m_refreshing = true;
    const model::TStyleList& styles = m_editor.Styles();
    if (m_tree) {
        m_tree->Root().Clear();
        std::vector<TTreeNodeEx*> parents{&m_tree->Root()};
        // The whole tree is built; the view hides what stands under a collapsed style.
        for (const TStyleLine& line : StyleLines(styles, m_editor.ListView, {})) {
            // parents[d] is the node under which a line of depth d goes. For depths 0, 1, 1 the
            // list is cut to the root, then to root and A, then again to root and A, so both later
            // lines become children of A. This needs each line to be at most one level deeper than
            // the one before; a bigger jump would leave null parents.
            parents.resize(size_t(line.Depth) + 1);
            TTreeNodeEx* node = parents.back()->AddChild();
            node->Id = line.Style + 1;
            node->Text = host::Utf16ToUtf8(styles.At(line.Style).DisplayName);
            node->Collapsed = line.HasChildren && m_editor.Collapsed.count(styles.At(line.Style).Name) > 0;
            parents.push_back(node);
        }
        // Without a selection this is -1 + 1 = 0, the id of no node.
        m_tree->SelectedId = m_editor.Selected() + 1;
        m_tree->RefreshContent();
        if (m_editor.HasSelection())
            m_tree->ScrollIntoView(m_tree->SelectedId);
    }
    if (auto* radio = Find<TRadioButton>("TreeRadio"))
        radio->SetChecked(!m_editor.ListView);
    if (auto* radio = Find<TRadioButton>("ListRadio"))
        radio->SetChecked(m_editor.ListView);
    if (auto* description = Find<TControl>("DescriptionText"))
        description->SetWideCaption(m_editor.Description());
    // These actions work on the selected style, so they are disabled while there is none; the same
    // goes for Apply below.
    for (const char* name : {"ModifyBtn", "DeleteBtn"})
        if (auto* b = Find<TButton>(name))
            b->SetEnabled(m_editor.HasSelection());
    if (TDlgButton* apply = Buttons().ButtonCtl(TDlgButtonKind::Apply))
        apply->SetEnabled(m_editor.HasSelection());
    m_refreshing = false;
}

void TEditStyleListForm::DlgButtonClick(TComponent* sender)
{
    if (IsCancel(sender))
        return;
    auto* button = dynamic_cast<TDlgButton*>(sender);
    m_applied = button && button->ButtonKind() == TDlgButtonKind::Apply;
    // Apply needs a style to put on the selection, while OK can close without one. Finish must not
    // run in the refused case, as the dialog stays open.
    if (m_applied && !m_editor.HasSelection()) {
        SetModalResult(ModalResult::None);
        return;
    }
    m_editor.Finish(m_applied);
    SetModalResult(ModalResult::Ok);
}

namespace {

/// Runs one change of the sheet on a working copy; when it succeeds the copy becomes the document's
/// as one step, then the keys it took leave their holders.
bool ChangeSheet(model::TDoc& doc, TStyleHotKeyHolders* holders,
                 const std::function<bool(TStyleSheetEditor& sheet)>& change)
{
    // The order matters: the sheet keeps a reference to info, so info is declared first and
    // destroyed last.
    editing::TFormatStyleListInfo info(doc);
    TAddedListsGuard added(doc);
    TStyleSheetEditor sheet(info);
    if (!change(sheet))
        return false;
    // Reached only when the change succeeded. A false answer returns earlier, without Keep and
    // without touching the document's styles.
    added.Keep();
    editing::actions::ModifyStyles(doc, info);
    if (holders)
        for (uint32_t key : sheet.KeysToTake())
            holders->TakeAway(key);
    return true;
}

// The returned function refers to the document, the info and the host, so it must not outlive
// them. The tab width is read once, here.
TStyleEditorRunner EditorOnDocument(model::TDoc& doc, editing::TFormatStyleListInfo& info,
                                    TFormatDialogHost& host, TStyleHotKeyHolders* holders)
{
    const int32_t tabWidth = doc.DefaultTabWidth();
    return [&doc, &info, &host, holders, tabWidth](model::TStyle& style, const model::TStyleList& styles,
                                                   int32_t index, bool isNew, std::vector<uint32_t>& taken) {
        // The scope object lives for as long as the dialog is open, and the dialog's answer goes
        // through its Finish before it is returned.
        TStyleListEditorScope lists(doc, info);
        return lists.Finish(ShowEditStyleDialog(style, styles, index, isNew, host, holders, taken, tabWidth));
    };
}

} // namespace

// Shows the list on a working copy and does not apply it: the caller gets the changed sheet and
// the keys to take. A result with a null Info means the dialog was cancelled.
TStyleListResult ShowStyleListDialog(model::TDoc& doc, TFormatDialogHost& host, TStyleHotKeyHolders* holders)
{
    // Held on the heap because the result takes ownership of it, while the form and the edit
    // function refer to the same object at a fixed address.
    auto info = std::make_unique<editing::TFormatStyleListInfo>(doc);
    TAddedListsGuard added(doc);
    const TStyleEditorRunner edit = EditorOnDocument(doc, *info, host, holders);
    auto form = std::make_unique<TEditStyleListForm>(nullptr, *info, edit, MessageBoxStyleAsker());
    form->DocumentPath = doc.FileName;
    const int32_t current = model::GetParAttr(doc.Select().CurrentParFormat, model::ParAttr::Style);
    // Where the current paragraph format has no single style set, the first style of the sheet is
    // selected.
    form->Editor().Select(current == model::Unset ? 0 : current);
    form->Editor().ListView = (GeneralOptions().Flags & StyleListViewFlag) != 0;
    // The first fill of the controls, now that the selection and the view are known.
    form->Refresh();
    const bool accepted = platform::RunModalAccepted(*form);
    // The view chosen is kept for the next time, whatever the answer.
    if (form->Editor().ListView)
        GeneralOptions().Flags |= StyleListViewFlag;
    else
        GeneralOptions().Flags &= ~StyleListViewFlag;
    TStyleListResult result;
    if (!accepted)
        return result;
    added.Keep();
    result.KeysToTake = form->Editor().KeysToTake();
    // The form refers to the info, so it is destroyed before the info passes to the caller. The
    // keys were copied out just above.
    form.reset();
    result.Info = std::move(info);
    return result;
}

bool ShowDocumentStylesDialog(model::TDoc& doc, TFormatDialogHost& host, TStyleHotKeyHolders* holders)
{
    TStyleListResult result = ShowStyleListDialog(doc, host, holders);
    if (!result.Info)
        return false;
    editing::actions::ModifyStyles(doc, *result.Info);
    // The keys leave their former holders only now that the styles that take them are the document's.
    if (holders)
        for (uint32_t key : result.KeysToTake)
            holders->TakeAway(key);
    return true;
}

// The style pointer may be null. It receives the new style's index only on success, and keeps its
// value on Cancel.
bool NewStyleInDocument(model::TDoc& doc, TFormatDialogHost& host, TStyleHotKeyHolders* holders,
                        int32_t* style)
{
    return ChangeSheet(doc, holders, [&](TStyleSheetEditor& sheet) {
        if (!sheet.NewStyle(EditorOnDocument(doc, sheet.Info(), host, holders)))
            return false;
        if (style)
            *style = sheet.Selected();
        return true;
    });
}

// If Select leaves nothing selected, no editor opens and the answer is false.
bool EditStyleInDocument(model::TDoc& doc, int32_t style, TFormatDialogHost& host,
                         TStyleHotKeyHolders* holders)
{
    return ChangeSheet(doc, holders, [&](TStyleSheetEditor& sheet) {
        sheet.Select(style);
        return sheet.HasSelection() && sheet.ModifyStyle(EditorOnDocument(doc, sheet.Info(), host, holders));
    });
}

// No holders are passed, so no key is taken away from a command or symbol here. The style argument
// changes only when the import names a style.
bool ImportStylesInDocument(model::TDoc& doc, int32_t& style, TStyleAsker& asker)
{
    return ChangeSheet(doc, nullptr, [&](TStyleSheetEditor& sheet) {
        int32_t imported = -1;
        if (!ImportStylesIntoList(sheet.Info(), doc.FileName, imported, asker))
            return false;
        if (imported >= 0)
            style = imported;
        return true;
    });
}

// The style argument goes in as the style to delete and comes out as the one selected afterwards.
// It is unchanged when nothing was deleted. No style editor runs, so there are no taken keys and
// no holders are needed.
bool DeleteStyleInDocument(model::TDoc& doc, int32_t& style, TStyleAsker& asker)
{
    return ChangeSheet(doc, nullptr, [&](TStyleSheetEditor& sheet) {
        sheet.Select(style);
        if (!sheet.DeleteStyle(asker))
            return false;
        style = sheet.Selected();
        return true;
    });
}

// ---- the style name dialog

TStyleNameForm::TStyleNameForm(TComponent* owner, const model::TStyleList& styles, std::u16string_view name,
                               TStyleAsker& asker)
    : TStdDlgForm(owner), m_chooser(styles, name), m_asker(asker)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    // The list is filled once, in the order of Names, so a list position can be given to Choose
    // directly. Refresh only moves the selection.
    if (auto* list = Find<TListBox>("StyleList")) {
        for (const std::u16string& item : m_chooser.Names())
            list->Items().AddW(item);
        list->OnClick = [this, list](TComponent*) {
            if (m_refreshing)
                return;
            m_chooser.Choose(list->ItemIndex());
            Refresh();
        };
        // A double click chooses the item and accepts at once; the dialog stays open if Accept
        // refuses.
        list->OnDblClick = [this, list](TComponent*) {
            m_chooser.Choose(list->ItemIndex());
            Refresh();
            if (Accept())
                SetModalResult(ModalResult::Ok);
        };
    }
    if (auto* memo = Find<TMemo>("DescriptionText"))
        memo->SetReadOnly(true);
    if (auto* edit = Find<TEdit>("StyleEdit")) {
        edit->SetWideCaption(m_chooser.Text());
        edit->OnChange = [this, edit](TComponent*) {
            if (m_refreshing)
                return;
            m_chooser.SetText(edit->GetWideCaption());
            Refresh();
        };
    }
    Refresh();
}

void TStyleNameForm::Refresh()
{
    m_refreshing = true;
    // The text is written only when it differs, so typing does not reset the caret in the box.
    if (auto* edit = Find<TEdit>("StyleEdit"); edit && edit->GetWideCaption() != m_chooser.Text())
        edit->SetWideCaption(m_chooser.Text());
    if (auto* list = Find<TListBox>("StyleList"))
        list->SetItemIndex(m_chooser.Selected());
    if (auto* description = Find<TControl>("DescriptionText"))
        description->SetWideCaption(m_chooser.Description());
    m_refreshing = false;
}

// After a refusal the focus returns to the text box, so the name can be corrected.
bool TStyleNameForm::Accept()
{
    if (m_chooser.Accept(m_asker))
        return true;
    if (auto* edit = Find<TEdit>("StyleEdit"); edit && edit->CanTakeFocus())
        edit->SetFocus();
    return false;
}

void TStyleNameForm::DlgButtonClick(TComponent* sender)
{
    if (IsCancel(sender))
        return;
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

// The name is both the starting text and the result, and changes only on OK. It comes back as it
// stands in the box: since letter case is ignored in the match, "normal" can be returned for a
// style shown as "Normal".
bool ShowStyleNameDialog(std::u16string& name, const model::TStyleList& styles)
{
    auto form = std::make_unique<TStyleNameForm>(nullptr, styles, name, MessageBoxStyleAsker());
    const bool accepted = platform::RunModalAccepted(*form);
    if (accepted)
        name = form->Chooser().Text();
    return accepted;
}

} // namespace dialogs
