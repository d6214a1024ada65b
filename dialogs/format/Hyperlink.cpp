/*
 * Creates, edits and removes hyperlinks through one dialog that serves both commands. Opening it
 * looks for a link at the caret: a link found is selected and its parts fill the boxes, otherwise
 * an address near the caret may be proposed. The target box holds file and bookmark as one text
 * joined by "#", which the buttons write and acceptance splits again. Acceptance asks its
 * questions before it changes the document, then either rewrites the existing field or inserts a
 * new one. The selection is shared state throughout: the dialog may move it on opening, and
 * cancelling clears one that was not there before.
 */
#include "dialogs/format/Hyperlink.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/tools/BookmarkForm.h"
#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/fields/FieldRegistry.h"
#include "host/base/Utf.h"
#include "model/DocServices.h"
#include "model/DocumentList.h"
#include "model/FieldInstructions.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/settings/OptionFlags.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/Links.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

// Shown in the disabled text box as a notice; m_textFixed keeps it from being typed into the
// document.
constexpr char16_t FixedText[] = u"(Portion du document actuellement sélectionnée)";

bool IsHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool RelativePaths()
{
    return (GeneralOptions().FlagsDOn & FlagsDOn::RelativeHyperlinkPaths) != 0;
}

std::u16string FolderOf(std::u16string_view path)
{
    // "/a/b.txt" gives "/a"; a path without a slash, or with just the leading one, gives an empty
    // text.
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash));
}

/// The folder of the last document whose bookmark was chosen, for the program's run.
std::u16string& LastBookmarkFolder()
{
    static std::u16string folder;
    return folder;
}

/// The selected text of a single range in one paragraph; `fixed` when it holds what typing cannot
/// give back (objects, paragraph ends).
std::u16string SelectionText(model::TDoc& doc, bool& fixed)
{
    fixed = false;
    // No selection or several ranges give an empty text with `fixed` false, so the result alone
    // does not tell these cases from an empty range.
    if (!doc.Select().HasSelection() || doc.Select().Ranges().GetCount() != 1)
        return {};
    const model::TDocRange range = doc.Select().Ranges().GetRange(0);
    if (range.Start.Paragraph != range.End.Paragraph) {
        fixed = true;
        return {};
    }
    const model::TPar& paragraph = *doc.Paragraph(range.Start.Paragraph);
    // The last position is the paragraph's end mark, which is left out of the text; both offsets
    // are then clamped to what remains.
    const int32_t length = paragraph.Length() - 1;
    const int32_t start = std::clamp(range.Start.Offset, 0, length);
    const int32_t end = std::clamp(range.End.Offset, start, length);
    const model::TParText text(paragraph);
    std::u16string out;
    for (int32_t i = start; i < end; ++i) {
        // Control characters other than the tab stand for content that cannot be typed again, so
        // one of them is enough to lock the text.
        if (text[i] < 0x20 && text[i] != u'\t')
            fixed = true;
        out += text[i];
    }
    return out;
}

/// Typing over a link's whole text keeps the link around the new text.
class TStateFlagScopeForLink {
public:
    // The flag holds for as long as this object lives, so it must stay in scope until the typing
    // is done.
    explicit TStateFlagScopeForLink(model::TDoc& doc) : m_scope(doc, model::TStateFlag::KeepCoveringHyperlink)
    {
    }

private:
    model::TStateFlagScope m_scope;
};

} // namespace

// Returns the stored function by reference, so a caller can replace the file dialog with another
// way of asking. An empty function is allowed: the buttons test for it.
std::function<bool(std::u16string& path)>& HyperlinkFileAsker()
{
    static std::function<bool(std::u16string&)> asker = [](std::u16string& path) {
        TOpenDialog dialog(nullptr);
        dialog.Title = "Associer au fichier";
        dialog.Filter = "Tous fichiers (*.*)|*";
        if (!dialog.Execute())
            return false;
        path = dialog.FileName;
        return true;
    };
    return asker;
}

std::u16string HyperlinkBoxText(const THyperlinkTarget& link)
{
    return link.Location.empty() ? link.Target : link.Target + u"#" + link.Location;
}

THyperlinkTarget SplitHyperlinkText(std::u16string_view text)
{
    // The last "#" separates the parts: "a#b#c" gives the target "a#b" and the bookmark "c", and
    // "#intro" gives an empty target, meaning the same document.
    const size_t hash = text.rfind(u'#');
    if (hash == std::u16string_view::npos)
        return {std::u16string(text), {}};
    return {std::u16string(text.substr(0, hash)), std::u16string(text.substr(hash + 1))};
}

bool HashMayBeInFileName(std::u16string_view text, bool internetAddress)
{
    const size_t hash = text.rfind(u'#');
    // A "#" in first place names a bookmark of this document, and in an internet address it is
    // ordinary syntax, so neither raises the question.
    if (internetAddress || hash == std::u16string_view::npos || hash == 0)
        return false;
    const size_t dot = text.rfind(u'.');
    // The dot must follow the "#": "C#notes.txt" looks like a file name, while "doc.rtf#part" is a
    // file and its bookmark.
    if (dot == std::u16string_view::npos || dot < hash)
        return false;
    const size_t extension = text.size() - dot - 1;
    // One to three characters after the dot pass for a file extension; "a#b.html" has four and is
    // not questioned.
    return extension >= 1 && extension <= 3;
}

std::u16string EncodedSequence(std::u16string_view text)
{
    // Scans from the end, so the last sequence is returned: "a%20b%2Fc" gives "%2F". Texts shorter
    // than three characters never enter the loop.
    for (size_t i = text.size(); i >= 3; --i) {
        const size_t at = i - 3;
        if (text[at] == u'%' && IsHex(text[at + 1]) && IsHex(text[at + 2]))
            return std::u16string(text.substr(at, 3));
    }
    return {};
}

std::u16string RelativeLinkPath(std::u16string_view path, std::u16string_view folder)
{
    // Both paths must be absolute. A document without a file name has an empty folder, so its
    // links keep the full path.
    if (folder.empty() || path.empty() || path.front() != u'/' || folder.front() != u'/')
        return std::u16string(path);
    std::u16string base(folder);
    // The closing slash stops "/a/b" from matching "/a/bc/f.txt", which lies in another folder.
    if (base.back() != u'/')
        base += u'/';
    // "/a/b/c.txt" seen from "/a/b" becomes "c.txt".
    if (path.substr(0, base.size()) == base)
        return std::u16string(path.substr(base.size()));
    // One level up at most: a sibling folder reads "../".
    const std::u16string parent = FolderOf(std::u16string_view(base).substr(0, base.size() - 1));
    // "/a/x/c.txt" seen from "/a/b" becomes "../x/c.txt". A folder directly under the root has an
    // empty parent here, and the path then stays absolute.
    if (!parent.empty() && path.substr(0, parent.size() + 1) == parent + u"/")
        return u"../" + std::u16string(path.substr(parent.size() + 1));
    return std::u16string(path);
}

// ---- the form

THyperlinkForm::THyperlinkForm(TComponent* owner, model::TDoc& doc, bool modify)
    : TStdDlgForm(owner), m_doc(doc)
{
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    SetHelpContext(8150);
    // Must be read before a link or an address is selected below, because Cancelled uses it to
    // tell the user's selection from the dialog's own.
    m_hadSelection = doc.Select().HasSelection();
    if (auto* relative = Find<TCheckBox>("RelPathChkBx")) {
        relative->SetChecked(RelativePaths());
        // The click changes the general option at once, so Cancel does not undo it, and the file
        // buttons read the new value straight away.
        relative->OnClick = [relative](TComponent*) {
            uint32_t& flags = GeneralOptions().FlagsDOn;
            flags = relative->Checked() ? flags | FlagsDOn::RelativeHyperlinkPaths
                                        : flags & ~FlagsDOn::RelativeHyperlinkPaths;
        };
    }
    const bool oneRange = !doc.Select().HasSelection() || doc.Select().Ranges().GetCount() == 1;
    // Editing looks for a link even with several ranges selected; inserting does so only with one
    // range or none. An insert on an existing link thus turns into an edit.
    if (modify || oneRange) {
        model::TDocRange range;
        m_field = editing::HyperlinkAtCaret(doc, &range);
        if (m_field)
            doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                      range.End.Offset, 0);
    }
    std::u16string target;
    if (m_field) {
        SetWideCaption(u"Modifier l'hyperlien");
        THyperlinkTarget link;
        std::u16string tooltip;
        model::ParseHyperlinkInstruction(m_field->Text, link.Target, link.Location, &tooltip);
        target = HyperlinkBoxText(link);
        if (auto* tip = Find<TEdit>("TipEdt"))
            tip->SetWideCaption(tooltip);
        SetTargetText(target);
        if (auto* remove = Find<TControl>("RmvBtn"))
            remove->Show();
    } else {
        SetWideCaption(u"Insérer un hyperlien");
        if (auto* remove = Find<TControl>("RmvBtn"))
            remove->Hide();
        if (oneRange)
            ProposeAddressAtCaret();
    }
    // Comes after the link or address has been selected, since the text box is filled from the
    // selection as it stands now.
    if (oneRange) {
        bool fixed = false;
        const std::u16string selected = SelectionText(doc, fixed);
        auto* text = Find<TEdit>("TextEdt");
        if (fixed && text) {
            m_textFixed = true;
            text->SetWideCaption(FixedText);
            text->SetEnabled(false);
        } else if (text && doc.Select().HasSelection())
            text->SetWideCaption(m_field && selected == target ? std::u16string() : selected);
    }
    if (auto* bookmarks = Find<TControl>("BookmarkBtn"))
        bookmarks->SetEnabled(!doc.Fields().BookmarkNames().empty());
    // Connects a button to a method through a member pointer; a button missing from the layout is
    // skipped.
    const auto click = [this](const char* name, void (THyperlinkForm::*act)()) {
        if (auto* button = Find<TButton>(name))
            button->OnClick = [this, act](TComponent*) {
                (this->*act)();
            };
    };
    click("ChooseFileBtn", &THyperlinkForm::FileButtonClick);
    click("BookmarkBtn", &THyperlinkForm::BookmarkButtonClick);
    click("Bookmark2Btn", &THyperlinkForm::OtherDocumentButtonClick);
    click("RmvBtn", &THyperlinkForm::RemoveClick);
    FocusTarget();
}

void THyperlinkForm::ProposeAddressAtCaret()
{
    if (m_doc.Select().HasSelection()) {
        // A selection ending past its paragraph's end mark leaves the mark out.
        model::TDocRange range = m_doc.Select().Ranges().GetRange(0);
        const int32_t length = m_doc.ParagraphLength(range.End.Paragraph);
        // With a length of 10 including the mark, a selection from 2 to 10 becomes 2 to 9. The
        // last condition leaves alone a selection of the mark by itself, which would otherwise
        // become empty.
        if (range.End.Offset >= length && length > 0 &&
            (range.End.Paragraph > range.Start.Paragraph || range.Start.Offset < length - 1)) {
            range.End.Offset = length - 1;
            m_doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                        range.End.Offset, 0);
        }
    }
    const model::TDocPosition at = m_doc.Select().SelectionStartOrCaret();
    const model::TDocSpan address = m_doc.GetAddressAt(at);
    // An address reported in another paragraph is ignored, because the selection below uses the
    // caret's paragraph.
    if (address.Length <= 0 || address.Position.Paragraph != at.Paragraph)
        return;
    const model::TParText text(*m_doc.Paragraph(address.Position.Paragraph));
    const std::u16string found(text.Data() + address.Position.Offset, size_t(address.Length));
    if (!m_doc.Select().HasSelection()) {
        // Selecting the address makes the later insertion turn that text into the link instead of
        // typing it a second time.
        m_doc.Select().SetSelection(at.Paragraph, address.Position.Offset, at.Paragraph,
                                    address.Position.Offset + address.Length, 0);
        SetTargetText(found);
    } else if (m_doc.Select().Ranges().GetRange(0).Start.Offset == address.Position.Offset) {
        bool fixed = false;
        SetTargetText(SelectionText(m_doc, fixed));
    }
}

std::u16string THyperlinkForm::TargetText() const
{
    auto* edit = Find<TEdit>("URLEdt");
    return edit ? edit->GetWideCaption() : std::u16string();
}

void THyperlinkForm::SetTargetText(std::u16string_view text)
{
    if (auto* edit = Find<TEdit>("URLEdt"))
        edit->SetWideCaption(text);
}

void THyperlinkForm::FocusTarget()
{
    // Does nothing before the form is visible, so the call at the end of the constructor has no
    // effect on a form not yet shown.
    if (auto* edit = Find<TEdit>("URLEdt"); edit && Visible())
        SetActiveControl(edit);
}

void THyperlinkForm::FileButtonClick()
{
    std::u16string path;
    if (!HyperlinkFileAsker() || !HyperlinkFileAsker()(path) || path.empty())
        return;
    // The path is made relative to this document's folder, and only when the option asks for it.
    SetTargetText(RelativePaths() ? RelativeLinkPath(path, FolderOf(m_doc.FileName)) : path);
}

void THyperlinkForm::BookmarkButtonClick()
{
    const THyperlinkTarget current = SplitHyperlinkText(TargetText());
    // The present bookmark is handed to the chooser only if it belongs to this document: "#intro"
    // gives "intro", while "doc.rtf#intro" gives an empty name.
    std::u16string name = current.Target.empty() ? current.Location : std::u16string();
    if (ShowBookmarkChooser(m_doc, name))
        SetTargetText(u"#" + name);
}

void THyperlinkForm::OtherDocumentButtonClick()
{
    std::u16string path;
    if (!HyperlinkFileAsker() || !HyperlinkFileAsker()(path) || path.empty())
        return;
    LastBookmarkFolder() = FolderOf(path);
    // A document already open is used as it is, which spares a second load and shows its current
    // bookmarks.
    model::TDoc* other = model::Services().Shell().FindOpenDocument(path);
    // Owns the document loaded without a window and destroys it on each way out. It must outlive
    // the chooser, which works on that document; for one already open it stays null and destroys
    // nothing.
    std::unique_ptr<model::TDoc, void (*)(model::TDoc*)> hidden(nullptr, model::DestroyDocument);
    if (!other) {
        hidden.reset(model::CreateDocWithoutWindow());
        model::TDocOpeningOptions options;
        options.FileName = path;
        // A document that does not load changes nothing: the loader says why.
        if (!hidden || !model::Services().Files().LoadDocument(*hidden, options))
            return;
        other = hidden.get();
    }
    if (other->Fields().BookmarkNames().empty()) {
        ShowInformation("Désolé, mais ce document ne contient aucun signet.");
        return;
    }
    std::u16string name;
    if (ShowBookmarkChooser(*other, name))
        SetTargetText((RelativePaths() ? RelativeLinkPath(path, FolderOf(m_doc.FileName)) : path) + u"#" +
                      name);
}

void THyperlinkForm::RemoveClick()
{
    editing::actions::RemoveHyperlink(m_doc);
    // The link is already gone, so the dialog closes as cancelled, and neither Accept nor
    // Cancelled is called from here.
    SetModalResult(ModalResult::Cancel);
}

void THyperlinkForm::Cancelled()
{
    // A selection the dialog made itself (the link's range) goes again.
    if (!m_hadSelection && m_doc.Select().HasSelection()) {
        // The end is read before the selection is cleared, as the ranges would be gone afterwards;
        // the caret then lands behind the link or address.
        const model::TDocPosition end = m_doc.Select().Ranges().LastRange().End;
        m_doc.Select().ClearSelection(0);
        m_doc.Select().Caret = end;
    }
}

bool THyperlinkForm::Accept()
{
    std::u16string text = TargetText();
    if (text.empty()) {
        ShowInformation("Cette valeur ne peut pas être vide");
        FocusTarget();
        return false;
    }
    if (text.front() == u'#') {
        const std::u16string name = text.substr(1);
        const auto& names = m_doc.Fields().BookmarkNames();
        // A target starting with "#" can be checked against this document's bookmarks; a bookmark
        // in another file is not looked up.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            const platform::ModalResult answer =
                ShowMessageBoxFmtW("Le signet \"%s\" n'existe pas.\r\rCliquez sur \"Oui\" si vous voulez "
                                   "malgré tout créer un hyperlien "
                                   "en direction de ce signet inexistant.\r\rCliquez sur \"Non\" pour "
                                   "choisir un signet cible parmi "
                                   "les signets existants.",
                                   name, TMessageKind::Confirmation,
                                   MessageButtons::Yes | MessageButtons::No | MessageButtons::Cancel);
            // "Non" opens the bookmark chooser and still returns false, so the dialog stays open
            // with the new target for another OK.
            if (answer == platform::ModalResult::No) {
                FocusTarget();
                BookmarkButtonClick();
                return false;
            }
            if (answer != platform::ModalResult::Yes) {
                FocusTarget();
                return false;
            }
        }
    }
    auto* shown = Find<TEdit>("TextEdt");
    // An empty text takes the target, without its "#" for a bookmark: "#intro" shows "intro". The
    // box is filled before the questions below, so it keeps this text if one of them is declined.
    if (!m_textFixed && shown && shown->GetWideCaption().empty())
        shown->SetWideCaption(text.front() == u'#' ? text.substr(1) : text);
    const bool internet = IsInternetAddress(text);
    if (HashMayBeInFileName(text, internet)) {
        // Splits the text the same way as the link itself is split, so the question names the file
        // and bookmark that would really result.
        const THyperlinkTarget parts = SplitHyperlinkText(text);
        const std::string question =
            "Cet hyperlien semble avoir pour cible un fichier dont le nom comprend le caractère \"#\". Les "
            "hyperliens utilisent ce caractère pour baliser les signets. En conséquence, tout élément "
            "textuel se "
            "trouvant à la suite du caractère \"#\" sera traité par Corvalen comme le nom d'un signet du "
            "document "
            "cible.\r\rVotre intention est-elle de créer un hyperlien ayant pour cible un signet nommé \"" +
            host::Utf16ToUtf8(parts.Location) + "\" qui se trouverait dans un document appelé \"" +
            host::Utf16ToUtf8(parts.Target) + "\" ?";
        if (ShowMessageBox(question, TMessageKind::Confirmation, MessageButtons::Yes | MessageButtons::No) !=
            ModalResult::Yes) {
            FocusTarget();
            return false;
        }
    }
    const THyperlinkTarget link = SplitHyperlinkText(text);
    // Percent sequences are normal in internet addresses, so only other targets are questioned,
    // and the bookmark part is not examined.
    if (!internet)
        if (const std::u16string sequence = EncodedSequence(link.Target); !sequence.empty())
            if (ShowMessageBoxFmtW(
                    "Cet hyperlien semble avoir pour cible un fichier dont le nom comprend des "
                    "caractères encodés au format hexadécimal (\"%s\"). Les hyperliens ayant pour "
                    "cible de tels fichiers peuvent ne pas fonctionner correctement.\r\rVoulez-vous "
                    "vraiment créer cet hyperlien ?",
                    sequence, TMessageKind::Confirmation,
                    MessageButtons::Yes | MessageButtons::No) != ModalResult::Yes) {
                FocusTarget();
                return false;
            }
    // From here on nothing is asked any more, and the document changes.
    auto* tip = Find<TEdit>("TipEdt");
    const std::u16string tooltip = tip ? tip->GetWideCaption() : std::u16string();
    const std::u16string instruction = model::BuildHyperlinkInstruction(link.Target, link.Location, &tooltip);
    const std::u16string display = shown ? shown->GetWideCaption() : std::u16string();
    if (m_field) {
        model::TField* field = m_field;
        // Set before the field is edited, so that the edit is recorded as a hyperlink change.
        editing::SetKindOverride(m_doc, model::TOperationKind::HyperlinkFormat);
        editing::actions::EditFieldText(m_doc, *field, instruction);
        bool fixed = false;
        model::TDocRange range;
        // The link is searched again because the edit may have moved its range, and the text is
        // replaced only if the same field is found.
        if (!m_textFixed && editing::HyperlinkAtCaret(m_doc, &range) == field) {
            m_doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                        range.End.Offset, 0);
            // SelectionText runs first and sets `fixed`, which the right side then reads; swapping
            // the two sides would test a stale value. Equal texts are not typed again.
            if (display != SelectionText(m_doc, fixed) && !fixed) {
                // The new text typed over the old one, in the same step.
                const editing::TChainedAction chained(m_doc, model::TOperationKind::HyperlinkFormat);
                // Without this flag, typing over the link's whole text would not keep the link
                // around it.
                TStateFlagScopeForLink keep(m_doc);
                editing::actions::TypeText(m_doc, display);
            }
        }
        return true;
    }
    // At the caret the text shown is typed; a selection becomes the link with its own text.
    const bool typed = !m_textFixed && !m_doc.Select().HasSelection() && !display.empty();
    // A null text tells the insertion to use the selection, so the text box counts only when the
    // caret stands alone.
    editing::actions::InsertHyperlink(m_doc, instruction, typed ? &display : nullptr);
    return true;
}

void THyperlinkForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel) {
        // Cancel skips the checks in Accept and only puts the selection back.
        Cancelled();
        return;
    }
    // A refused check gives None, so the dialog stays open with what was entered.
    SetModalResult(Accept() ? ModalResult::Ok : ModalResult::None);
}

namespace {

bool RunHyperlinkDialog(model::TDoc& doc, bool modify)
{
    // `modify` widens only the search for an existing link; the form decides between editing and
    // inserting by what it finds.
    auto form = std::make_unique<THyperlinkForm>(nullptr, doc, modify);
    return platform::RunModalAccepted(*form);
}

} // namespace

bool ShowInsertHyperlinkDialog(model::TDoc& doc)
{
    return RunHyperlinkDialog(doc, false);
}

bool ShowEditHyperlinkDialog(model::TDoc& doc)
{
    return RunHyperlinkDialog(doc, true);
}

} // namespace dialogs
