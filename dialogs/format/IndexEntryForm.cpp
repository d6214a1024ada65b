/*
 * Edits an index entry as an XE field instruction: it is parsed into a TXEChoice, shown in the
 * form's controls, read back, checked and rebuilt as text. ShowIndexEntryDialog runs that round
 * trip and replaces the caller's string when the result is Ok or All. The mark buttons meet in
 * MarkBtnClick, which closes the form once CheckXEChoice passes or the user confirms its question.
 * ShowNewIndexEntryDialog starts from the selection or the word at the caret, then inserts one
 * field or marks the occurrences, depending on that result.
 */
#include "dialogs/format/IndexEntryForm.h"

#include "dialogs/format/FontFormatForm.h"
#include "platform/ui/ModalRun.h"
#include "dialogs/format/TocIndexChoice.h"
#include "editing/Actions.h"
#include "editing/fields/FieldRegistry.h"
#include "host/base/Utf.h"
#include "host/locale/Collation.h"
#include "model/FieldInstructions.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/system/MessageBoxes.h"

#include <algorithm>
#include <memory>

namespace dialogs {

using namespace platform;

namespace {

std::u16string QuotedArgument(std::u16string_view text)
{
    return u"\"" + model::EscapeFieldText(text) + u"\"";
}

/// The identifiers of a document's index entries, each once.
std::vector<std::u16string> EntryIdentifiers(model::TDoc& doc)
{
    std::vector<std::u16string> identifiers;
    for (const model::TField* entry : editing::GetIndexEntryFields(doc)) {
        model::TXEOptions options;
        model::ParseXeInstruction(entry->Text, options);
        // The comparison is exact, so identifiers that differ in case stay separate; an entry
        // without an identifier adds nothing.
        if (!options.EntryType.empty() &&
            std::find(identifiers.begin(), identifiers.end(), options.EntryType) == identifiers.end())
            identifiers.push_back(options.EntryType);
    }
    return identifiers;
}

} // namespace

// A cross-reference wins when the instruction holds both it and a page range. Without one, the
// choice keeps its default "Voir ", which the form then offers as a starting text.
TXEChoice TXEChoice::FromInstruction(std::u16string_view instruction)
{
    model::TXEOptions options;
    model::ParseXeInstruction(instruction, options);
    TXEChoice choice;
    choice.Entry = options.EntryText;
    choice.Identifier = options.EntryType;
    if (!options.CrossReference.empty()) {
        choice.Reference = TXEReference::CrossReference;
        choice.CrossReference = options.CrossReference;
    } else if (!options.PageRangeBookmark.empty()) {
        choice.Reference = TXEReference::PageRange;
        choice.Bookmark = options.PageRangeBookmark;
    }
    choice.Bold = options.Bold;
    choice.Italic = options.Italic;
    return choice;
}

// Appends the switches in a fixed order: entry Vin with identifier " a " and Bold gives XE "Vin"
// \f "a" \b. Only the text of the chosen reference kind is written, so a bookmark left in its box
// is dropped when the current page is selected.
std::u16string TXEChoice::BuildInstruction() const
{
    std::u16string out = u"XE " + QuotedArgument(Entry);
    if (const std::u16string identifier = TrimmedText(Identifier); !identifier.empty())
        out += u" \\f " + QuotedArgument(identifier);
    if (Reference == TXEReference::CrossReference)
        out += u" \\t " + QuotedArgument(CrossReference);
    else if (Reference == TXEReference::PageRange)
        out += u" \\r " + QuotedArgument(TrimmedText(Bookmark));
    if (Bold)
        out += u" \\b";
    if (Italic)
        out += u" \\i";
    return out;
}

// Returns the first refusal found. The one that can be overridden comes last, so answering Yes to
// it cannot skip another check.
TXERefusal CheckXEChoice(const TXEChoice& choice, bool markAll, const std::vector<std::u16string>& bookmarks)
{
    if (markAll && choice.Reference != TXEReference::CurrentPage)
        return {u"Cette commande n'est disponible que lorsque le type de référence est \"Page courante\".",
                "Ref1Btn"};
    if (TrimmedText(choice.Entry).empty())
        return {u"Entrée absente.", "XEEdt"};
    // Spaces are removed before the colons are examined, so a sub-entry made only of spaces counts
    // as empty: "a: :b" packs to "a::b" and is refused, while "a : b" packs to "a:b" and passes.
    std::u16string packed;
    for (char16_t c : choice.Entry)
        if (c != u' ')
            packed += c;
    // The blank test above leaves at least one character here, which front() and back() need.
    if (packed.find(u"::") != std::u16string::npos || packed.front() == u':' || packed.back() == u':')
        return {u"Le texte de l'entrée est invalide.", "XEEdt"};
    if (choice.Reference == TXEReference::CrossReference && choice.CrossReference.empty())
        return {u"Référence croisée absente.", "CrossRefEdt"};
    if (choice.Reference == TXEReference::PageRange) {
        const std::u16string bookmark = TrimmedText(choice.Bookmark);
        if (bookmark.empty())
            return {u"Nom de signet absent.", "BookmarkCmbBx"};
        // Case is ignored, so "intro" finds a bookmark named "Intro". An unknown name is the only
        // refusal that sets Question.
        if (std::none_of(bookmarks.begin(), bookmarks.end(), [&](const std::u16string& name) {
                return host::SameTextIgnoringCase(name, bookmark);
            }))
            return {
                u"Il n'y a pas de signet nommé \"" + bookmark +
                    u"\" dans le document actif. Voulez-vous vraiment que l'entrée d'index fasse référence à "
                    u"ce nom de signet ?",
                "BookmarkCmbBx", true};
    }
    return {};
}

TXEForm::TXEForm(TComponent* owner, const TXEChoice& choice, TXEMode mode,
                 std::vector<std::u16string> identifiers, std::vector<std::u16string> bookmarks)
    : TStdDlgForm(owner), m_bookmarks(std::move(bookmarks))
{
    // The layout is loaded first because the code below looks its controls up by name. Each lookup
    // is tested for null, so a control that is not found is skipped.
    RegisterFormatLayouts();
    LayoutStatus = LoadStoredLayout();
    Buttons().RebuildButtons();
    // Mark gives 37650 and Modify 37651, so reordering TXEMode would change the help topics.
    SetHelpContext(37650 + uint32_t(mode));
    const bool marking = mode == TXEMode::Mark;
    SetWideCaption(marking ? u"Marquage des entrées d'index" : u"Modifier l'entrée d'index");
    if (TDlgButton* ok = Buttons().ButtonCtl(TDlgButtonKind::Ok))
        ok->SetWideCaption(marking ? u"Marquer" : u"OK");
    if (auto* markAll = Find<TButton>("MarkAllBtn")) {
        markAll->SetVisible(marking);
        markAll->OnClick = [this](TComponent* sender) {
            MarkBtnClick(sender);
        };
    }
    if (auto* edit = Find<TEdit>("XEEdt"))
        edit->SetWideCaption(choice.Entry);
    if (auto* combo = Find<TComboBox>("IDCmbBx")) {
        for (const std::u16string& identifier : identifiers)
            combo->Items().AddW(identifier);
        combo->SetWideCaption(choice.Identifier);
    }
    if (auto* combo = Find<TComboBox>("BookmarkCmbBx")) {
        // Reads the member because the parameter has been moved from; MarkBtnClick checks against
        // the same list.
        for (const std::u16string& name : m_bookmarks)
            combo->Items().AddW(name);
        combo->SetWideCaption(choice.Bookmark);
        // Entering the bookmark box chooses the page range.
        combo->OnEnter = [this](TComponent*) {
            if (auto* radio = Find<TRadioButton>("Ref3Btn"))
                radio->SetChecked(true);
        };
    }
    if (auto* edit = Find<TEdit>("CrossRefEdt")) {
        edit->SetWideCaption(choice.CrossReference);
        edit->OnEnter = [this](TComponent*) {
            if (auto* radio = Find<TRadioButton>("Ref2Btn"))
                radio->SetChecked(true);
        };
    }
    // The order must match TXEReference, whose value is the index: PageRange is 2 and checks
    // Ref3Btn.
    const char* radios[] = {"Ref1Btn", "Ref2Btn", "Ref3Btn"};
    for (int i = 0; i < 3; ++i)
        if (auto* radio = Find<TRadioButton>(radios[i]))
            radio->SetChecked(int(choice.Reference) == i);
    // Entering a reference choice moves on to its box.
    if (auto* radio = Find<TRadioButton>("Ref2Btn"))
        radio->OnEnter = [this](TComponent*) {
            // The box's own OnEnter checks this radio button again, so both ways in end with the
            // same choice.
            if (auto* edit = Find<TEdit>("CrossRefEdt"); edit && edit->CanTakeFocus())
                edit->SetFocus();
        };
    if (auto* radio = Find<TRadioButton>("Ref3Btn"))
        radio->OnEnter = [this](TComponent*) {
            if (auto* combo = Find<TComboBox>("BookmarkCmbBx"); combo && combo->CanTakeFocus())
                combo->SetFocus();
        };
    if (auto* box = Find<TCheckBox>("BChkBx"))
        box->SetChecked(choice.Bold);
    if (auto* box = Find<TCheckBox>("IChkBx"))
        box->SetChecked(choice.Italic);
}

// Collects the texts untrimmed; CheckXEChoice and BuildInstruction trim where they need to.
// Reference stays CurrentPage unless Ref2Btn or Ref3Btn is checked, so Ref1Btn is not read.
TXEChoice TXEForm::Choice() const
{
    TXEChoice choice;
    if (auto* edit = Find<TEdit>("XEEdt"))
        choice.Entry = edit->GetWideCaption();
    if (auto* combo = Find<TComboBox>("IDCmbBx"))
        choice.Identifier = combo->GetWideCaption();
    if (auto* edit = Find<TEdit>("CrossRefEdt"))
        choice.CrossReference = edit->GetWideCaption();
    if (auto* combo = Find<TComboBox>("BookmarkCmbBx"))
        choice.Bookmark = combo->GetWideCaption();
    if (auto* radio = Find<TRadioButton>("Ref2Btn"); radio && radio->Checked())
        choice.Reference = TXEReference::CrossReference;
    if (auto* radio = Find<TRadioButton>("Ref3Btn"); radio && radio->Checked())
        choice.Reference = TXEReference::PageRange;
    if (auto* box = Find<TCheckBox>("BChkBx"))
        choice.Bold = box->Checked();
    if (auto* box = Find<TCheckBox>("IChkBx"))
        choice.Italic = box->Checked();
    return choice;
}

// Sets the modal result, or leaves the form open with the focus on the control the refusal names.
// The sender tells the buttons apart: MarkAllBtn gives All, the OK button gives Ok.
void TXEForm::MarkBtnClick(TComponent* sender)
{
    const bool markAll = sender == Find<TButton>("MarkAllBtn");
    const TXERefusal refusal = CheckXEChoice(Choice(), markAll, m_bookmarks);
    if (!refusal.Message.empty()) {
        const std::string text = host::Utf16ToUtf8(refusal.Message);
        // The message box opens only for a question; a plain refusal gets the information box and
        // cannot be overridden.
        const bool goOn =
            refusal.Question && ShowMessageBox(text, TMessageKind::Confirmation,
                                               MessageButtons::Yes | MessageButtons::No) == ModalResult::Yes;
        if (!refusal.Question)
            ShowInformation(text);
        if (!goOn) {
            if (auto* control = dynamic_cast<TWinControl*>(FindComponent(refusal.Control));
                control && control->CanTakeFocus())
                control->SetFocus();
            return;
        }
    }
    SetModalResult(markAll ? ModalResult::All : ModalResult::Ok);
}

void TXEForm::DlgButtonClick(TComponent* sender)
{
    auto* button = dynamic_cast<TDlgButton*>(sender);
    // Cancel leaves before the checks, so an incomplete entry raises no message on the way out.
    if (button && button->ButtonKind() == TDlgButtonKind::Cancel)
        return;
    MarkBtnClick(sender);
}

// A null document gives empty lists, so a page range over any named bookmark then raises the
// unknown bookmark question. On Cancel the instruction keeps its old text. The form must outlive
// RunModal, because Choice() reads its controls afterwards.
ModalResult ShowIndexEntryDialog(model::TDoc* doc, std::u16string& instruction, TXEMode mode)
{
    auto form =
        std::make_unique<TXEForm>(nullptr, TXEChoice::FromInstruction(instruction), mode,
                                  doc ? EntryIdentifiers(*doc) : std::vector<std::u16string>(),
                                  doc ? editing::GetBookmarkList(*doc) : std::vector<std::u16string>());
    const ModalResult result = platform::RunModal(*form);
    if (result == ModalResult::Ok || result == ModalResult::All)
        instruction = form->Choice().BuildInstruction();
    return result;
}

bool ShowNewIndexEntryDialog(model::TDoc& doc)
{
    std::u16string text;
    const model::TCompoundFragment& selection = doc.Select().Ranges();
    // Only a single range within one paragraph is offered; several ranges, or one that crosses
    // paragraphs, fall back to the word at the caret. With no word there, the entry starts blank.
    if (doc.Select().HasSelection() && selection.GetCount() == 1 &&
        selection.GetRange(0).Start.Paragraph == selection.GetRange(0).End.Paragraph)
        text = doc.GetRangeText(selection.GetRange(0), 0);
    else {
        const model::TDocSpan word = doc.GetWordAt(doc.Select().Caret);
        model::TDocRange range;
        range.Start = word.Position;
        range.End = {word.Position.Paragraph, word.Position.Offset + word.Length};
        if (word.Length > 0)
            text = doc.GetRangeText(range, 0);
    }
    text = TrimmedText(text);
    std::u16string instruction = u"XE " + QuotedArgument(text);
    const ModalResult result = ShowIndexEntryDialog(&doc, instruction, TXEMode::Mark);
    if (result == ModalResult::Ok) {
        editing::actions::InsertIndexEntry(doc, instruction);
        return true;
    }
    if (result != ModalResult::All)
        return false;
    // The number of new entries is the difference between the field counts around the marking: 4
    // before and 7 after reports 3.
    const size_t before = editing::GetIndexEntryFields(doc).size();
    // The text looked for is the entry as typed, before escaping.
    const std::u16string entry = TXEChoice::FromInstruction(instruction).Entry;
    editing::actions::MarkIndexEntries(doc, {entry}, {instruction});
    const size_t after = editing::GetIndexEntryFields(doc).size();
    // The counts are unsigned, so the comparison prevents a wrap to a huge number should the count
    // shrink.
    ShowInformationFmtInt("Nouvelles entrées ajoutées : %d", int64_t(after > before ? after - before : 0));
    return true;
}

} // namespace dialogs
