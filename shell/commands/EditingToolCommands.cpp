// The editing group's commands beyond deleting, typing and the clipboard: paste variants, the
// insertion dialogs, find options and the find window's operations, moving paragraphs, insert and
// overtype, going to a place, bookmarks, browsing, dates and occurrence highlighting. The commands on
// fields, links, notes and the index are in FieldToolCommands.cpp.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/CommandTables.h"
#include "shell/commands/FileInsertionCommands.h"

#include "editing/Actions.h"
#include "editing/Calculator.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/LayoutView.h"
#include "editing/sections/Notes.h"
#include "editing/paste/Paste.h"
#include "files/SaveSelection.h"
#include "files/SaveSelectionCommand.h"
#include "model/TDoc.h"
#include "host/base/Utf.h"
#include "model/FieldInstructions.h"
#include "model/ModelHelpers.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TStyle.h"
#include "platform/settings/OptionRecords.h"
#include "platform/system/MessageBoxes.h"
#include "shell/clipboard/ClipboardManager.h"
#include "layout/Caret.h"
#include "shell/mainwindow/FloatingToolbar.h"
#include "shell/mainwindow/ShellOptionsPeer.h"
#include "shell/documents/TDocDispatcher.h"
#include "shell/UiRefresh.h"
#include "dialogs/format/FieldForm.h"
#include "dialogs/format/IndexEntryForm.h"
#include "dialogs/format/InsertDialogs.h"
#include "dialogs/format/PasteFormatChoice.h"
#include "dialogs/format/StringEdit.h"
#include "dialogs/format/TocIndexForms.h"
#include "dialogs/format/SymbolsForm.h"
#include "dialogs/tools/AddressBookDialogs.h"
#include "dialogs/tools/GoToDialog.h"
#include "dialogs/tools/StringListPopup.h"
#include "panels/BoardPages.h"
#include "panels/FindWindow.h"
#include "panels/search/WordOccurrences.h"
#include "shell/sound/SoundManager.h"

#include <algorithm>

namespace shell {

namespace {

/// The paste special dialog follows the clipboard through the clipboard manager's listener.
class TShellClipboardChanges final : public dialogs::TClipboardChangeSource {
public:
    void SetClipboardListener(std::function<void()> listener) override
    {
        // The listener is moved into the manager, so this object keeps nothing itself. Without a
        // manager it is dropped, and the dialog simply gets no notice of clipboard changes.
        if (TClipboardManager* manager = GetClipboardManager())
            manager->SetChangeListener(std::move(listener));
    }
};

/// "Collage spécial": an ordinary paste in the format the user chose.
void PasteInChosenFormat(model::TDoc& doc)
{
    // The dialog receives a pointer to this local, so it has to be declared here, where it lives
    // until the dialog has returned.
    TShellClipboardChanges changes;
    int32_t format = 0;
    if (!dialogs::ShowPasteSpecialDialog(format, &changes))
        return;
    editing::TPasteData data;
    // The ordinary paste command's number doubles as the paste mode; it is the Format set next
    // that sets this paste apart from RunEditPaste.
    data.Command = Id(TCommandId::EditPaste);
    data.Format = format;
    // The sound is played only when the paste reports success.
    if (editing::actions::Paste(doc, data))
        PlaySoundEvent(TSoundId::PasteItem);
}

void ToggleEditBit(uint32_t bit)
{
    // The exclusive or flips the bit, so running the same command twice restores the option. The
    // options belong to the program, not to one document.
    platform::EditOptions().Flags ^= bit;
    RequestUIUpdate();
}

void SetGeneralBit(uint32_t bit, bool on)
{
    uint32_t& flags = platform::GeneralOptions().Flags;
    // Unlike ToggleEditBit, this puts the bit in a given state, so repeating the command changes
    // nothing. The other bits are kept.
    flags = on ? flags | bit : flags & ~bit;
    RequestUIUpdate();
}

/// A section break of a kind (continuous, next page, even page, odd page) at the caret, a table split
/// first.
static void InsertSectionBreak(TCommandManager& manager, model::TDoc& doc, int32_t kind)
{
    // The split has to come first, because the break is typed at the caret and must not land
    // inside a cell.
    if (doc.IsInTable(doc.Select().SelectionStartOrCaret().Paragraph))
        manager.Execute(TCommandId::SplitTable);
    // The break is typed as three units: 0x000C, a zero, and the kind, so kind 2 gives 000C 0000
    // 0002. The length is passed explicitly because a view built from the pointer alone would stop
    // at the zero.
    const char16_t run[] = {0x000C, 0x0000, char16_t(kind)};
    editing::actions::TypeText(doc, std::u16string_view(run, 3));
    PlaySoundEvent(TSoundId::BreakKey);
}

/// HighlightMatches: the occurrence highlighting on, or off with a word of where to turn it on again.
void ToggleOccurrenceHighlighting()
{
    uint32_t& flags = platform::EditOptions().Flags;
    // The option is stored as a negative: a set bit means the highlighting is off. This branch
    // therefore turns it on, and only turning it off shows the message.
    if (flags & platform::EditFlags::NoOccurrenceHighlight) {
        flags &= ~platform::EditFlags::NoOccurrenceHighlight;
    } else {
        flags |= platform::EditFlags::NoOccurrenceHighlight;
        platform::ShowInformation(
            "L'option \"Surligner tout texte identique à la sélection\" est désactivée.\r\rVous pouvez la "
            "réactiver sur l'onglet \"Édition\" de la boîte de dialogue \"Outils | Options...\".");
    }
    RequestUIUpdate();
}

/// The check of a new bookmark's name: not empty, valid as it is, and when it names a bookmark
/// already there, the user agrees to delete that one first.
bool ValidateBookmarkName(model::TDoc& doc, const std::u16string& name)
{
    if (name.empty()) {
        platform::ShowInformation("Cette valeur ne peut pas être vide");
        return false;
    }
    // MakeValidBookmarkName works on a copy and returns true when the name was not valid as typed.
    // The corrected text is not used; the name is refused and the user has to change it.
    std::u16string corrected = name;
    if (model::MakeValidBookmarkName(corrected)) {
        platform::ShowInformation(
            "Le nom d'un signet ne peut pas commencer par un chiffre, et il ne peut contenir "
            "que des lettres, des chiffres, et des tirets de soulignement.");
        return false;
    }
    if (!editing::BookmarkExists(doc, name))
        return true;
    const std::string quoted = host::Utf16ToUtf8(name);
    const std::string question = "Le signet \"" + quoted +
                                 "\" existe déjà.\rVoulez-vous supprimer au préalable le "
                                 "signet existant \"" +
                                 quoted + "\" ?";
    // An answer other than Yes refuses the name. Yes only accepts it; the old bookmark is deleted
    // later, by NewBookmark.
    return platform::ShowMessageBox(question, platform::TMessageKind::Confirmation,
                                    platform::MessageButtons::Yes | platform::MessageButtons::No) ==
           platform::ModalResult::Yes;
}

/// NewBookmark and NewBookmarkFromList: a bookmark over the selection, named in a one-line dialog.
void NewBookmark(model::TDoc& doc)
{
    // Only the first range of the selection counts, or an empty range at the caret. It serves just
    // to propose a name; InsertBookmark gets the document and not this range.
    const model::TDocRange range = doc.Select().HasSelection()
                                       ? doc.Select().Ranges().GetRange(0)
                                       : model::TDocRange{doc.Select().Caret, doc.Select().Caret};
    // The proposal is cut to the same 40 characters that the dialog is given as its limit.
    std::u16string name = editing::ProposeBookmarkName(doc, range).substr(0, 40);
    // The lambda holds the document by reference, which is enough because it is used only while
    // the dialog runs.
    const auto valid = [&doc](const std::u16string& text) {
        return ValidateBookmarkName(doc, text);
    };
    if (!dialogs::EditString(name, u"Nouveau signet", 40, valid))
        return;
    // If the bookmark still exists here, the user has agreed to replace it. Deleting it only after
    // the dialog closes means that agreeing and then cancelling leaves the old bookmark in place.
    if (editing::BookmarkExists(doc, name))
        editing::actions::DeleteBookmark(doc, name);
    editing::actions::InsertBookmark(doc, name);
    UpdateUINow();
}

/// Moves the caret to the start of a paragraph and shows it.
void GoToParagraph(model::TDoc& doc, int32_t paragraph)
{
    // The paragraph has to be a valid index, as nothing here checks it; BrowseObject calls this
    // only with a target of 0 or more. The anchor follows the caret, so that no text stays
    // selected.
    doc.Select().ClearSelection(0);
    doc.Select().Caret = model::TDocPosition{paragraph, 0};
    doc.Select().SelectionAnchor = doc.Select().Caret;
    doc.Select().UpdateTypingFormat(doc.Select().Caret, false);
    editing::PlaceCaret(doc);
    RequestUIUpdate();
}

/// The nearest main-text paragraph before (after) `from` that `matches`; -1 for none.
template <typename Match>
int32_t NearestParagraph(model::TDoc& doc, int32_t from, bool forward, Match matches)
{
    model::TDocRange main;
    doc.DocumentRange(main);
    // The search starts beside `from`, so the paragraph itself never matches. With headings at 2,
    // 4 and 7 and `from` at 4, forward gives 7 and backward gives 2. Leaving the main text ends
    // the search, so from its last paragraph forward the result is -1 at once.
    for (int32_t p = from + (forward ? 1 : -1); p >= main.Start.Paragraph && p <= main.End.Paragraph;
         p += forward ? 1 : -1)
        if (matches(p))
            return p;
    return -1;
}

/// The previous or next object of the kind chosen to browse by.
static void BrowseObject(TCommandManager& manager, model::TDoc& doc, bool forward)
{
    manager.SetStateBits(ShellState::BrowseByObject, true);
    // The destructor clears the bit, because the switch below returns in several places and each
    // of them must leave the browsing state off.
    struct TClearBit {
        TCommandManager& Manager;
        ~TClearBit() { Manager.SetStateBits(ShellState::BrowseByObject, false); }
    } clear{manager};
    const int32_t at = doc.Select().SelectionStartOrCaret().Paragraph;
    int32_t target = -1;
    // The kind is the one BrowseByCommand stored. A value without a case of its own leaves the
    // caret where it is.
    switch (platform::GeneralOptions().NavObjType) {
    case 0:
        // The last search, run once more by the find window.
        panels::RepeatLastSearch(forward ? panels::TSearchDirection::Forward
                                         : panels::TSearchDirection::Backward);
        return;
    case 2:
        target = NearestParagraph(doc, at, forward, [&doc](int32_t p) {
            // A heading is recognised by its paragraph style. A style that cannot be found gives
            // null, and the paragraph is passed over.
            const model::TStyle* style = doc.Styles().Find(doc.Paragraph(p)->Format().Style);
            return style && style->IsHeading();
        });
        break;
    case 3: {
        const model::TSection* section = doc.Sections().SectionOfParagraph(at);
        if (!section)
            return;
        // A match is the first paragraph of a section other than the caret's. With sections
        // starting at 0, 10 and 25 and the caret in 12, forward gives 25; backward passes over 10,
        // the start of its own section, and gives 0.
        target = NearestParagraph(doc, at, forward, [&doc, section](int32_t p) {
            const model::TSection* other = doc.Sections().SectionOfParagraph(p);
            return other && other != section && other->FirstParagraph == p;
        });
        if (target < 0)
            target = at; // the first or last section: the start of the caret's own paragraph
        else if (!forward)
            target = doc.Sections().SectionOfParagraph(target)->FirstParagraph;
        break;
    }
    case 4:
        return;
    case 7:
        // The bookmark functions are given the document and move within it themselves, so there is
        // no target paragraph to go to afterwards.
        forward ? editing::GoToNextBookmark(doc) : editing::GoToPreviousBookmark(doc);
        return;
    case 10: {
        // With a table in paragraphs 5 to 8 and the caret in 6, `from` becomes 4 going backward
        // and 9 going forward. Without this, going backward would stop at paragraph 5, the start
        // of the table the caret is already in.
        int32_t from = at;
        // Out of the caret's own table first.
        while (doc.IsInTable(from) && from >= 0 && from < doc.ParagraphCount() - 1)
            from += forward ? 1 : -1;
        // A table starts at a table paragraph whose predecessor is outside a table. Testing for
        // paragraph 0 first keeps p - 1 from becoming negative.
        target = NearestParagraph(doc, from, forward, [&doc](int32_t p) {
            return doc.IsInTable(p) && (p == 0 || !doc.IsInTable(p - 1));
        });
        break;
    }
    default:
        return;
    }
    // A target of -1 means nothing was found in that direction, and the caret stays.
    if (target >= 0)
        GoToParagraph(doc, target);
}

} // namespace

/// A table paste: its command's id is the mode editing runs the paste in (new rows, new columns,
/// over the cells, into a cell).
static void PasteIntoTable(int32_t mode)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    editing::TPasteData data;
    // As in PasteInMode, the mode is the command's own number, held equal by the static_assert in
    // EditingCommands.cpp. This path differs by playing a sound after a successful paste.
    data.Command = mode;
    if (editing::actions::Paste(*doc, data))
        PlaySoundEvent(TSoundId::PasteItem);
}

void RunPasteAsNewRows(TCommandManager&)
{
    PasteIntoTable(editing::PasteMode::NewRows);
}

void RunPasteAsNewColumns(TCommandManager&)
{
    PasteIntoTable(editing::PasteMode::NewColumns);
}

void RunPasteCells(TCommandManager&)
{
    PasteIntoTable(editing::PasteMode::Cells);
}

void RunPasteAsCellContents(TCommandManager&)
{
    PasteIntoTable(editing::PasteMode::CellContents);
}

void SectionBreakInsertionCommand(TCommandManager& manager, int32_t kind)
{
    // The kind is passed on unchanged and becomes the last unit of the typed break.
    if (model::TDoc* doc = GetTargetDoc())
        InsertSectionBreak(manager, *doc, kind);
}

void RunBrowsePrevious(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        BrowseObject(manager, *doc, false);
}

void RunBrowseNext(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        BrowseObject(manager, *doc, true);
}

void RunBrowseObject(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ShowBrowseObjectToolbar(*doc);
}

void BrowseByCommand(TCommandManager&, int32_t kind)
{
    // The kind of object to browse by: the last search, pictures, headings, sections, ...
    if (GetTargetDoc())
        platform::GeneralOptions().NavObjType = uint8_t(kind);
}

void RunInsertDate(TCommandManager&)
{
    // The date, the time and the numbered formats share InsertDateTime; the slot alone tells them
    // apart.
    if (model::TDoc* doc = GetTargetDoc())
        InsertDateTime(*doc, DefaultDateSlot);
}

void RunInsertTime(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        InsertDateTime(*doc, DefaultTimeSlot);
}

void InsertDateTimeFormatCommand(TCommandManager&, int32_t slot)
{
    if (model::TDoc* doc = GetTargetDoc())
        InsertDateTime(*doc, slot);
}

// The dialogs on the document and the operations of the find window.

void RunPasteSpecial(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        PasteInChosenFormat(*doc);
}

void RunInsertDateTime(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        InsertDateTimeFromDialog(*doc);
}

void RunInsertSpecialCharacter(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // A selected symbol field opens the window on its font and character.
    const model::TDocRange& selection = doc->Select().Ranges().GetRange(0);
    // The lookup is made only for a single range; with several, the plain symbol dialog opens.
    model::TField* symbol = doc->Select().Ranges().GetCount() == 1
                                ? editing::FieldWithCodeAt(*doc, selection.Start, model::FieldCode::Symbol)
                                : nullptr;
    // The field has to cover the selection exactly. A symbol selected together with neighbouring
    // text does not count, and the dialog then opens without a preset character.
    if (symbol && model::SameRange(editing::GetFieldRange(*doc, *symbol), selection)) {
        std::u16string font;
        // The parser returns the character's code and puts the font's name in `font`; both are
        // needed to open the dialog on that symbol.
        const int32_t code = model::ParseSymbolInstruction(symbol->Text, font);
        dialogs::ShowSymbolDialogOn(font, uint32_t(code), &ShellHotKeyHolders());
    } else
        dialogs::ShowSymbolDialog(&ShellHotKeyHolders());
}

void RunInsertHorizontalRule(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowInsertHorizontalRuleDialog(*doc);
}

void RunInsertDropCap(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowInsertDropCapDialog(*doc);
}

void RunInsertFile(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        InsertFileCommand(*doc);
}

void RunInsertPicture(TCommandManager& manager)
{
    // The picture dialog is a command of its own, run through the manager with an empty argument.
    if (GetTargetDoc())
        manager.ExecuteParam(TCommandId::InsertPictureDialog, TCommandArg{});
}

void RunInsertAddresses(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowInsertAddressesDialog(*doc);
}

void RunAddressBooks(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowAddressBooksDialog(*doc);
}

void RunInsertCollectionOptions(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc()) {
        dialogs::ShowInsertCollectionOptionsDialog(*doc);
        // Files changed in the folder meanwhile are read at the inserts page's next showing.
        panels::InsertsChanged();
    }
}

void RunAddSelectionToInserts(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowAddSelectionToInsertsDialog(*doc);
}

void RunTableLibrary(TCommandManager&)
{
    if (GetTargetDoc())
        panels::TableLibrary();
}

void RunSaveSelection(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // While the dialog runs, the rest of the program knows that the selection is being saved.
    TCommandManager& manager = GetCommandManager();
    manager.SetStateBits(ShellState::SavingSelection, true);
    // No result is looked at, so the state bit is cleared in the same way whether the selection
    // was saved or the user cancelled.
    files::SaveSelectionCommand(*doc);
    manager.SetStateBits(ShellState::SavingSelection, false);
}

void RunSavePictureAs(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // The selected shapes are copied to a list of their own, so saving does not depend on the
    // selection staying as it is. The pointers are borrowed, and the list is empty when no shape
    // is selected.
    std::vector<model::TShape*> pictures(doc->Select().SelectedShapes().begin(),
                                         doc->Select().SelectedShapes().end());
    files::SavePictures(*doc, pictures);
}

void RunReplace(TCommandManager&)
{
    if (GetTargetDoc())
        panels::ShowFind(panels::TFindPage::Replace);
}

void RunReplaceNext(TCommandManager&)
{
    // The document is only tested for, not passed on: the find window's operations here take no
    // argument. The test keeps the command from acting when there is no target.
    if (GetTargetDoc())
        panels::ReplaceNext();
}

void RunRepeatFind(TCommandManager&)
{
    if (GetTargetDoc())
        panels::RepeatFind();
}

void RunReplaceAllNext(TCommandManager&)
{
    if (GetTargetDoc())
        panels::ReplaceAllNext();
}

void RunFindNoAction(TCommandManager&)
{
    if (GetTargetDoc())
        panels::FindNoAction();
}

void RunClearFindHistory(TCommandManager&)
{
    if (GetTargetDoc())
        panels::ClearFindHistory();
}

void RunFindWholeWord(TCommandManager&)
{
    if (GetTargetDoc())
        panels::FindWholeWord();
}

void RunFindMatchCase(TCommandManager&)
{
    if (GetTargetDoc())
        panels::FindMatchCase();
}

void RunFindWildcards(TCommandManager&)
{
    if (GetTargetDoc())
        panels::FindWildcards();
}

void RunFindPriority(TCommandManager&)
{
    // This changes a program option directly and does not call the find window.
    if (GetTargetDoc())
        ToggleEditBit(platform::EditFlags::FindPanelFirst);
}

void RunStartStandardFind(TCommandManager&)
{
    if (GetTargetDoc())
        panels::StartStandardFind();
}

void RunSaveFind(TCommandManager&)
{
    if (GetTargetDoc())
        panels::SaveFind();
}

void RunEditSavedFinds(TCommandManager&)
{
    if (GetTargetDoc())
        panels::EditSavedFinds();
}

void RunEditSavedSelections(TCommandManager&)
{
    if (GetTargetDoc())
        panels::EditSavedSelections();
}

// The painter's formats, typing over, moving paragraphs and the calculator.

void RunCopyAllFormat(TCommandManager& manager)
{
    if (GetTargetDoc()) {
        // Both formats are taken by running their own commands, the paragraph's first and then the
        // font's. RunPasteAllFormat applies them in the same order.
        manager.Execute(TCommandId::CopyParagraphFormat);
        manager.Execute(TCommandId::CopyFontFormat);
    }
}

void RunPasteAllFormat(TCommandManager& manager)
{
    if (GetTargetDoc()) {
        manager.Execute(TCommandId::PasteParagraphFormat);
        manager.Execute(TCommandId::PasteFontFormat);
    }
}

void RunInsertOverwrite(TCommandManager& manager)
{
    if (!GetTargetDoc())
        return;
    // The manager holds the mode. The caret's setting is copied from it after the change, so the
    // two agree, and the carets are refreshed only then, to be drawn in the new mode.
    manager.SetOvertype(!manager.Overtype());
    layout::CaretOvertypeMode() = manager.Overtype();
    RefreshCarets();
    UpdateUINow();
    PlaySoundEvent(TSoundId::ToggleOvertype);
}

void RunMoveParagraphUp(TCommandManager&)
{
    // The sign gives the direction: -1 moves up, and RunMoveParagraphDown passes 1.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::MoveParagraphs(*doc, -1);
}

void RunMoveParagraphDown(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::MoveParagraphs(*doc, 1);
}

void RunCalculateToClipboard(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::CalculateExpression(*doc);
}

// Going to a place and bookmarks.

void RunGoToDialog(TCommandManager&)
{
    if (GetTargetDoc())
        dialogs::ShowGoTo(-1);
}

void RunPreviousBookmark(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::GoToPreviousBookmark(*doc);
}

void RunNextBookmark(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::GoToNextBookmark(*doc);
}

void RunNewBookmark(TCommandManager&)
{
    // This runs the same steps as RunNewBookmarkFromList, so a change to NewBookmark affects both
    // commands.
    if (model::TDoc* doc = GetTargetDoc())
        NewBookmark(*doc);
}

void RunNewBookmarkFromList(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        NewBookmark(*doc);
}

void RunShowBookmarks(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowBookmarkList(*doc, {dialogs::CentredPopupX, 0});
}

void RunShowBookmark(TCommandManager&)
{
    if (GetTargetDoc())
        panels::ShowBookmark();
}

void RunRenameBookmark(TCommandManager&)
{
    if (GetTargetDoc())
        panels::RenameBookmark();
}

void RunDeleteBookmark(TCommandManager&)
{
    if (GetTargetDoc())
        panels::DeleteBookmark();
}

void RunLinkSelectionToBookmark(TCommandManager&)
{
    if (GetTargetDoc())
        panels::LinkSelectionToBookmark();
}

void RunSortBookmarksByName(TCommandManager&)
{
    // One bit holds both orders: set for by name, cleared for by position. Choosing the order
    // already in force changes nothing.
    if (GetTargetDoc())
        SetGeneralBit(platform::GeneralFlags::SortBookmarksByName, true);
}

void RunSortBookmarksByPosition(TCommandManager&)
{
    if (GetTargetDoc())
        SetGeneralBit(platform::GeneralFlags::SortBookmarksByName, false);
}

void RunSortIndexMarksByName(TCommandManager&)
{
    // Index marks have a bit of their own, so their order is independent of that of the bookmarks.
    if (GetTargetDoc())
        SetGeneralBit(platform::GeneralFlags::SortIndexMarksByName, true);
}

void RunSortIndexMarksByPosition(TCommandManager&)
{
    if (GetTargetDoc())
        SetGeneralBit(platform::GeneralFlags::SortIndexMarksByName, false);
}

// The highlighting of the words like the selection.

void RunHighlightMatches(TCommandManager&)
{
    if (GetTargetDoc()) {
        // The option changes first, then the occurrences already found are dropped, since they
        // were collected under the old setting.
        ToggleOccurrenceHighlighting();
        panels::ClearAllWordOccurrences();
    }
}

void RunHighlightMatchCase(TCommandManager&)
{
    if (GetTargetDoc()) {
        // Occurrences found under the other case rule may no longer fit, so they are cleared here
        // as well.
        ToggleEditBit(platform::EditFlags::OccurrencesMatchCase);
        panels::ClearAllWordOccurrences();
    }
}

void RunEnterSelectsMatches(TCommandManager&)
{
    if (GetTargetDoc())
        ToggleEditBit(platform::EditFlags::EnterSelectsOccurrences);
}

void RunHoverPreviews(TCommandManager&)
{
    // The flag is stored as a negative, so a set bit means no previews; flipping it serves both to
    // turn them on and to turn them off.
    if (GetTargetDoc())
        ToggleEditBit(platform::EditFlags::NoHoverPreviews);
}

} // namespace shell
