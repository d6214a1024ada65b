// The editing group's commands beyond deleting, typing and the clipboard: paste variants, find
// options, moving paragraphs, insert and overtype, bookmarks, occurrence highlighting, fields and
// hyperlinks at the caret, notes, the index, protected fragments and the commands that only open a
// dialog or a control-board operation.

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
        if (TClipboardManager* manager = GetClipboardManager())
            manager->SetChangeListener(std::move(listener));
    }
};

/// "Collage spécial": an ordinary paste in the format the user chose.
void PasteInChosenFormat(model::TDoc& doc)
{
    TShellClipboardChanges changes;
    int32_t format = 0;
    if (!dialogs::ShowPasteSpecialDialog(format, &changes))
        return;
    editing::TPasteData data;
    data.Command = Id(TCommandId::EditPaste);
    data.Format = format;
    if (editing::actions::Paste(doc, data))
        PlaySoundEvent(TSoundId::PasteItem);
}

/// Commands whose whole work is a dialog on the document, or an operation of a control-board page or
/// of the find window.
bool OpenDialogOrPanel(model::TDoc& doc, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::PasteSpecial:
        PasteInChosenFormat(doc);
        return true;
    case TCommandId::InsertDateTime:
        InsertDateTimeFromDialog(doc);
        return true;
    case TCommandId::InsertSpecialCharacter: {
        // A selected symbol field opens the window on its font and character.
        const model::TDocRange& selection = doc.Select().Ranges().GetRange(0);
        model::TField* symbol = doc.Select().Ranges().GetCount() == 1
                                    ? editing::FieldWithCodeAt(doc, selection.Start, model::FieldCode::Symbol)
                                    : nullptr;
        if (symbol && model::SameRange(editing::GetFieldRange(doc, *symbol), selection)) {
            std::u16string font;
            const int32_t code = model::ParseSymbolInstruction(symbol->Text, font);
            dialogs::ShowSymbolDialogOn(font, uint32_t(code), &ShellHotKeyHolders());
        } else
            dialogs::ShowSymbolDialog(&ShellHotKeyHolders());
        return true;
    }
    case TCommandId::InsertHorizontalRule:
        dialogs::ShowInsertHorizontalRuleDialog(doc);
        return true;
    case TCommandId::InsertDropCap:
        dialogs::ShowInsertDropCapDialog(doc);
        return true;
    case TCommandId::InsertFile:
        InsertFileCommand(doc);
        return true;
    case TCommandId::InsertField:
        dialogs::ShowInsertFieldDialog(doc);
        return true;
    case TCommandId::ShowBookmarks:
        dialogs::ShowBookmarkList(doc, {dialogs::CentredPopupX, 0});
        return true;
    case TCommandId::InsertHyperlink:
        dialogs::ShowInsertHyperlinkDialog(doc);
        return true;
    case TCommandId::EditHyperlink:
        dialogs::ShowEditHyperlinkDialog(doc);
        return true;
    case TCommandId::InsertContents:
        dialogs::ShowInsertContentsDialog(doc);
        return true;
    case TCommandId::EditContents:
        dialogs::ShowEditContentsDialog(doc);
        return true;
    case TCommandId::FieldEdit:
        dialogs::ShowEditFieldDialog(doc,
                                     FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::Field));
        return true;
    case TCommandId::InsertNote:
        dialogs::ShowInsertNoteDialog(doc);
        return true;
    case TCommandId::NoteOptions:
        dialogs::ShowNoteOptionsDialog(doc);
        return true;
    case TCommandId::InsertAddresses:
        dialogs::ShowInsertAddressesDialog(doc);
        return true;
    case TCommandId::AddressBooks:
        dialogs::ShowAddressBooksDialog(doc);
        return true;
    case TCommandId::InsertCollectionOptions:
        dialogs::ShowInsertCollectionOptionsDialog(doc);
        // Files changed in the folder meanwhile are read at the inserts page's next showing.
        panels::InsertsChanged();
        return true;
    case TCommandId::AddSelectionToInserts:
        dialogs::ShowAddSelectionToInsertsDialog(doc);
        return true;
    case TCommandId::IndexDialog:
        dialogs::ShowIndexDialog(doc);
        return true;
    case TCommandId::NewIndexEntry:
        dialogs::ShowNewIndexEntryDialog(doc);
        return true;
    case TCommandId::NewIndexEntryFromList:
        dialogs::ShowNewIndexEntryDialog(doc);
        return true;
    case TCommandId::AutoIndex:
        AutoIndexFromConcordance(doc);
        return true;
    case TCommandId::EditIndex:
        dialogs::ShowEditIndexDialog(doc);
        return true;
    case TCommandId::SaveSelection: {
        // While the dialog runs, the rest of the program knows that the selection is being saved.
        TCommandManager& manager = GetCommandManager();
        manager.SetStateBits(ShellState::SavingSelection, true);
        files::SaveSelectionCommand(doc);
        manager.SetStateBits(ShellState::SavingSelection, false);
        return true;
    }
    case TCommandId::ReplaceNext:
        panels::ReplaceNext();
        return true;
    case TCommandId::RepeatFind:
        panels::RepeatFind();
        return true;
    case TCommandId::ReplaceAllNext:
        panels::ReplaceAllNext();
        return true;
    case TCommandId::FindNoAction:
        panels::FindNoAction();
        return true;
    case TCommandId::ClearFindHistory:
        panels::ClearFindHistory();
        return true;
    case TCommandId::FindWholeWord:
        panels::FindWholeWord();
        return true;
    case TCommandId::FindMatchCase:
        panels::FindMatchCase();
        return true;
    case TCommandId::FindWildcards:
        panels::FindWildcards();
        return true;
    case TCommandId::StartStandardFind:
        panels::StartStandardFind();
        return true;
    case TCommandId::SaveFind:
        panels::SaveFind();
        return true;
    case TCommandId::EditSavedFinds:
        panels::EditSavedFinds();
        return true;
    case TCommandId::EditSavedSelections:
        panels::EditSavedSelections();
        return true;
    case TCommandId::ShowBookmark:
        panels::ShowBookmark();
        return true;
    case TCommandId::RenameBookmark:
        panels::RenameBookmark();
        return true;
    case TCommandId::DeleteBookmark:
        panels::DeleteBookmark();
        return true;
    case TCommandId::LinkSelectionToBookmark:
        panels::LinkSelectionToBookmark();
        return true;
    case TCommandId::TableLibrary:
        panels::TableLibrary();
        return true;
    case TCommandId::EditIndexEntry:
        panels::EditIndexEntry();
        return true;
    case TCommandId::DeleteIndexEntry:
        panels::DeleteIndexEntry();
        return true;
    case TCommandId::GoToIndexEntry:
        panels::GoToIndexEntry();
        return true;
    case TCommandId::RemoveProtectedFragment:
        panels::RemoveProtectedFragment();
        return true;
    case TCommandId::DeleteProtectedFragments:
        panels::DeleteProtectedFragments();
        return true;
    case TCommandId::CopyProtectedFragments:
        panels::CopyProtectedFragments();
        return true;
    case TCommandId::SelectProtectedFragments:
        panels::SelectProtectedFragments();
        return true;
    default:
        return false;
    }
}

void ToggleEditBit(uint32_t bit)
{
    platform::EditOptions().Flags ^= bit;
    RequestUIUpdate();
}

void SetGeneralBit(uint32_t bit, bool on)
{
    uint32_t& flags = platform::GeneralOptions().Flags;
    flags = on ? flags | bit : flags & ~bit;
    RequestUIUpdate();
}

/// The document's fields of one code, in the order they were made.
std::vector<model::TField*> FieldsOfCode(model::TDoc& doc, uint8_t code)
{
    std::vector<model::TField*> fields;
    for (const auto& field : doc.Fields().All())
        if (field && field->Kind == model::ObjectKind::Field && field->Code == code)
            fields.push_back(field.get());
    return fields;
}

/// Makes the selection one range per field (their whole ranges, in document order).
void SelectFieldList(model::TDoc& doc, const std::vector<model::TField*>& fields)
{
    if (fields.empty())
        return;
    std::vector<model::TDocRange> ranges;
    for (model::TField* field : fields)
        ranges.push_back(editing::GetFieldRange(doc, *field));
    std::sort(ranges.begin(), ranges.end(), [](const model::TDocRange& a, const model::TDocRange& b) {
        return a.Start.Paragraph != b.Start.Paragraph ? a.Start.Paragraph < b.Start.Paragraph
                                                      : a.Start.Offset < b.Start.Offset;
    });
    SelectRanges(doc, ranges);
}

/// Copies the fields to the clipboard and leaves the selection as it was.
void CopyFieldList(TCommandManager& manager, model::TDoc& doc, const std::vector<model::TField*>& fields)
{
    if (fields.empty())
        return;
    const model::TDocPosition caret = doc.Select().Caret;
    const bool hadSelection = doc.Select().HasSelection();
    const model::TDocRange before = hadSelection ? doc.Select().Ranges().GetRange(0) : model::TDocRange{};
    SelectFieldList(doc, fields);
    manager.Execute(TCommandId::EditCopy);
    if (hadSelection)
        doc.Select().SetSelection(before.Start.Paragraph, before.Start.Offset, before.End.Paragraph,
                                  before.End.Offset, 0);
    else
        doc.Select().ClearSelection(0);
    doc.Select().Caret = caret;
    RequestUIUpdate();
}

/// Deletes the fields with their text.
void DeleteFieldList(TCommandManager& manager, model::TDoc& doc, const std::vector<model::TField*>& fields)
{
    if (fields.empty())
        return;
    SelectFieldList(doc, fields);
    DeleteSelectionCommand(manager, doc, false);
}

/// A section break of a kind (continuous, next page, even page, odd page) at the caret, a table split
/// first.
static void InsertSectionBreak(TCommandManager& manager, model::TDoc& doc, int32_t kind)
{
    if (doc.IsInTable(doc.Select().SelectionStartOrCaret().Paragraph))
        manager.Execute(TCommandId::SplitTable);
    const char16_t run[] = {0x000C, 0x0000, char16_t(kind)};
    editing::actions::TypeText(doc, std::u16string_view(run, 3));
    PlaySoundEvent(TSoundId::BreakKey);
}

/// InsertFootnote and InsertEndnote: a note numbered by itself; inside a note the caret goes to its reference
/// mark.
void InsertAutoNote(model::TDoc& doc, int32_t story)
{
    const model::TStory where = doc.StoryOfParagraph(doc.Select().SelectionStartOrCaret().Paragraph);
    if (where == model::TStory::Footnotes || where == model::TStory::Endnotes) {
        if (model::TField* note = editing::FieldAtPosition(doc, doc.Select().Caret, nullptr, nullptr, 255,
                                                           model::ObjectKind::Note))
            if (note->Partner) {
                doc.Select().ClearSelection(0);
                doc.Select().Caret = note->Partner->Start;
            }
        return;
    }
    editing::TInsertNote_Options options;
    options.Story = story;
    editing::actions::InsertNote(doc, options);
}

/// HighlightMatches: the occurrence highlighting on, or off with a word of where to turn it on again.
void ToggleOccurrenceHighlighting()
{
    uint32_t& flags = platform::EditOptions().Flags;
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
    return platform::ShowMessageBox(question, platform::TMessageKind::Confirmation,
                                    platform::MessageButtons::Yes | platform::MessageButtons::No) ==
           platform::ModalResult::Yes;
}

/// NewBookmark and NewBookmarkFromList: a bookmark over the selection, named in a one-line dialog.
void NewBookmark(model::TDoc& doc)
{
    const model::TDocRange range = doc.Select().HasSelection()
                                       ? doc.Select().Ranges().GetRange(0)
                                       : model::TDocRange{doc.Select().Caret, doc.Select().Caret};
    std::u16string name = editing::ProposeBookmarkName(doc, range).substr(0, 40);
    const auto valid = [&doc](const std::u16string& text) {
        return ValidateBookmarkName(doc, text);
    };
    if (!dialogs::EditString(name, u"Nouveau signet", 40, valid))
        return;
    if (editing::BookmarkExists(doc, name))
        editing::actions::DeleteBookmark(doc, name);
    editing::actions::InsertBookmark(doc, name);
    UpdateUINow();
}

/// Moves the caret to the start of a paragraph and shows it.
void GoToParagraph(model::TDoc& doc, int32_t paragraph)
{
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
    struct TClearBit {
        TCommandManager& Manager;
        ~TClearBit() { Manager.SetStateBits(ShellState::BrowseByObject, false); }
    } clear{manager};
    const int32_t at = doc.Select().SelectionStartOrCaret().Paragraph;
    int32_t target = -1;
    switch (platform::GeneralOptions().NavObjType) {
    case 0:
        // The last search, run once more by the find window.
        panels::RepeatLastSearch(forward ? panels::TSearchDirection::Forward
                                         : panels::TSearchDirection::Backward);
        return;
    case 2:
        target = NearestParagraph(doc, at, forward, [&doc](int32_t p) {
            const model::TStyle* style = doc.Styles().Find(doc.Paragraph(p)->Format().Style);
            return style && style->IsHeading();
        });
        break;
    case 3: {
        const model::TSection* section = doc.Sections().SectionOfParagraph(at);
        if (!section)
            return;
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
        forward ? editing::GoToNextBookmark(doc) : editing::GoToPreviousBookmark(doc);
        return;
    case 10: {
        int32_t from = at;
        // Out of the caret's own table first.
        while (doc.IsInTable(from) && from >= 0 && from < doc.ParagraphCount() - 1)
            from += forward ? 1 : -1;
        target = NearestParagraph(doc, from, forward, [&doc](int32_t p) {
            return doc.IsInTable(p) && (p == 0 || !doc.IsInTable(p - 1));
        });
        break;
    }
    default:
        return;
    }
    if (target >= 0)
        GoToParagraph(doc, target);
}

} // namespace

std::vector<model::TField*> FieldsOfSelection(model::TDoc& doc, uint8_t code,
                                              std::optional<model::ObjectKind> kind)
{
    std::vector<model::TField*> fields;
    if (doc.Select().HasSelection()) {
        editing::CollectFieldsInFragment(doc, doc.Select().Ranges(), fields, code, kind);
        return fields;
    }
    if (model::TField* field =
            editing::FieldAtPosition(doc, doc.Select().Caret, nullptr, nullptr, code, kind))
        fields.push_back(field);
    return fields;
}

std::vector<model::TField*> NotesOfSelection(model::TDoc& doc, int kind, bool notes)
{
    std::vector<model::TField*> found;
    for (model::TField* mark :
         FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::NoteReference)) {
        const model::TField* note = mark->Partner ? mark->Partner : mark;
        if (kind >= 0 && note->NoteKind != kind)
            continue;
        model::TField* chosen = notes ? mark->Partner : mark;
        if (chosen)
            found.push_back(chosen);
    }
    return found;
}

void EditingDialogOrPanelCommand(TCommandManager&, TCommandId id)
{
    if (model::TDoc* doc = GetTargetDoc())
        (void)OpenDialogOrPanel(*doc, Id(id));
}

/// A table paste: its command's id is the mode editing runs the paste in (new rows, new columns,
/// over the cells, into a cell).
static void PasteIntoTable(int32_t mode)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    editing::TPasteData data;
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

bool ExecuteEditingToolCommand(TCommandManager& manager, model::TDoc& doc, int32_t id)
{
    switch (TCommandId(id)) {
    case TCommandId::CopyAllFormat:
        manager.Execute(TCommandId::CopyParagraphFormat);
        manager.Execute(TCommandId::CopyFontFormat);
        return true;
    case TCommandId::PasteAllFormat:
        manager.Execute(TCommandId::PasteParagraphFormat);
        manager.Execute(TCommandId::PasteFontFormat);
        return true;
    case TCommandId::InsertPageNumber:
    case TCommandId::InsertPageCount:
        editing::actions::InsertFieldOfCode(
            doc, id == TCommandId::InsertPageNumber ? model::FieldCode::Page : model::FieldCode::NumPages);
        return true;
    case TCommandId::InsertPicture:
        manager.ExecuteParam(TCommandId::InsertPictureDialog, TCommandArg{});
        return true;
    case TCommandId::Replace:
        panels::ShowFind(panels::TFindPage::Replace);
        return true;
    case TCommandId::FindPriority:
        ToggleEditBit(platform::EditFlags::FindPanelFirst);
        return true;
    case TCommandId::SavePictureAs: {
        std::vector<model::TShape*> pictures(doc.Select().SelectedShapes().begin(),
                                             doc.Select().SelectedShapes().end());
        files::SavePictures(doc, pictures);
        return true;
    }
    case TCommandId::InsertOverwrite:
        manager.SetOvertype(!manager.Overtype());
        layout::CaretOvertypeMode() = manager.Overtype();
        RefreshCarets();
        UpdateUINow();
        PlaySoundEvent(TSoundId::ToggleOvertype);
        return true;
    case TCommandId::MoveParagraphUp:
    case TCommandId::MoveParagraphDown:
        editing::actions::MoveParagraphs(doc, id == TCommandId::MoveParagraphUp ? -1 : 1);
        return true;
    case TCommandId::CalculateToClipboard:
        editing::CalculateExpression(doc);
        return true;
    case TCommandId::GoToDialog:
        dialogs::ShowGoTo(-1);
        return true;
    case TCommandId::PreviousBookmark:
        editing::GoToPreviousBookmark(doc);
        return true;
    case TCommandId::NextBookmark:
        editing::GoToNextBookmark(doc);
        return true;
    case TCommandId::NewBookmark:
    case TCommandId::NewBookmarkFromList:
        NewBookmark(doc);
        return true;
    case TCommandId::SortBookmarksByName:
    case TCommandId::SortBookmarksByPosition:
        SetGeneralBit(platform::GeneralFlags::SortBookmarksByName, id == TCommandId::SortBookmarksByName);
        return true;
    case TCommandId::SortIndexMarksByName:
    case TCommandId::SortIndexMarksByPosition:
        SetGeneralBit(platform::GeneralFlags::SortIndexMarksByName, id == TCommandId::SortIndexMarksByName);
        return true;
    case TCommandId::OpenHyperlink:
        for (model::TField* link :
             FieldsOfSelection(doc, model::FieldCode::Hyperlink, model::ObjectKind::Field))
            editing::FollowHyperlink(doc, *link);
        return true;
    case TCommandId::LinkHistoryBack:
        editing::HyperlinkHistoryBack(doc);
        return true;
    case TCommandId::LinkHistoryForward:
        editing::HyperlinkHistoryForward(doc);
        return true;
    case TCommandId::CloseLinkHistory: {
        editing::TFieldLists& state = editing::State(doc).FieldLists;
        state.HyperlinkHistory.clear();
        state.HistoryIndex = -1;
        RequestUIUpdate();
        return true;
    }
    case TCommandId::SelectHyperlink:
        SelectFieldList(doc, FieldsOfSelection(doc, model::FieldCode::Hyperlink, model::ObjectKind::Field));
        return true;
    case TCommandId::CopyHyperlink:
        CopyFieldList(manager, doc,
                      FieldsOfSelection(doc, model::FieldCode::Hyperlink, model::ObjectKind::Field));
        return true;
    case TCommandId::DisableHyperlink:
        editing::actions::DeactivateHyperlinks(doc);
        return true;
    case TCommandId::HyperlinkToUrl:
        editing::actions::HyperlinksToUrlText(doc);
        return true;
    case TCommandId::DeleteHyperlink:
        DeleteFieldList(manager, doc,
                        FieldsOfSelection(doc, model::FieldCode::Hyperlink, model::ObjectKind::Field));
        return true;
    case TCommandId::FieldSelect:
        SelectFieldList(doc, FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::Field));
        return true;
    case TCommandId::FieldCopy:
        CopyFieldList(manager, doc, FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::Field));
        return true;
    case TCommandId::FieldToText:
        editing::actions::DeleteListedFields(
            doc, FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::Field));
        return true;
    case TCommandId::FieldDelete:
        DeleteFieldList(manager, doc,
                        FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::Field));
        return true;
    case TCommandId::UpdateFields: {
        model::TDocRange range;
        doc.DocumentRange(range);
        editing::UpdateAllFields(doc, doc.Select().HasSelection() ? &doc.Select().Ranges() : nullptr,
                                 doc.Select().HasSelection() ? nullptr : &range);
        return true;
    }
    case TCommandId::InsertFootnote:
    case TCommandId::InsertEndnote:
        InsertAutoNote(doc, id == TCommandId::InsertFootnote ? 1 : 2);
        return true;
    case TCommandId::ConvertToFootnote:
    case TCommandId::ConvertToEndnote:
    case TCommandId::SwapNotes:
        editing::actions::ConvertNotes(
            doc, FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::NoteReference));
        return true;
    case TCommandId::SelectContents:
        SelectFieldList(doc, FieldsOfCode(doc, model::FieldCode::Toc));
        return true;
    case TCommandId::CopyContents:
        CopyFieldList(manager, doc, FieldsOfCode(doc, model::FieldCode::Toc));
        return true;
    case TCommandId::DisableContents:
        editing::actions::DeleteTocFields(doc);
        return true;
    case TCommandId::DeleteContents:
        DeleteFieldList(manager, doc, FieldsOfCode(doc, model::FieldCode::Toc));
        return true;
    case TCommandId::DeleteNotes:
    case TCommandId::DeleteFootnote:
    case TCommandId::DeleteEndnote: {
        const std::vector<model::TField*> marks = NotesOfSelection(
            doc, id == TCommandId::DeleteNotes ? -1 : id - TCommandId::DeleteFootnote, false);
        if (!marks.empty()) {
            SelectFieldList(doc, marks);
            DeleteSelectionCommand(manager, doc, false);
        }
        return true;
    }
    case TCommandId::SelectFootnoteReference:
    case TCommandId::SelectEndnoteReference:
    case TCommandId::SelectFootnote:
    case TCommandId::SelectEndnote:
        SelectFieldList(doc, NotesOfSelection(doc, (id - TCommandId::SelectFootnoteReference) % 5,
                                              id >= TCommandId::SelectFootnote));
        return true;
    case TCommandId::UpdateIndex: {
        const std::vector<model::TField*> indexes = FieldsOfCode(doc, model::FieldCode::Index);
        if (!indexes.empty())
            editing::actions::BuildIndex(doc, indexes.front()->Text);
        return true;
    }
    case TCommandId::SelectIndex:
        SelectFieldList(doc, FieldsOfCode(doc, model::FieldCode::Index));
        return true;
    case TCommandId::CopyIndex:
        CopyFieldList(manager, doc, FieldsOfCode(doc, model::FieldCode::Index));
        return true;
    case TCommandId::DisableIndex:
        editing::actions::DeleteListedFields(doc, FieldsOfCode(doc, model::FieldCode::Index));
        return true;
    case TCommandId::DeleteIndex:
        DeleteFieldList(manager, doc, FieldsOfCode(doc, model::FieldCode::Index));
        return true;
    case TCommandId::ProtectSelections:
    case TCommandId::AddProtectedFragment:
        editing::actions::ProtectSelection(doc);
        return true;
    case TCommandId::HighlightMatches:
        ToggleOccurrenceHighlighting();
        panels::ClearAllWordOccurrences();
        return true;
    case TCommandId::HighlightMatchCase:
        ToggleEditBit(platform::EditFlags::OccurrencesMatchCase);
        panels::ClearAllWordOccurrences();
        return true;
    case TCommandId::EnterSelectsMatches:
        ToggleEditBit(platform::EditFlags::EnterSelectsOccurrences);
        return true;
    case TCommandId::HoverPreviews:
        ToggleEditBit(platform::EditFlags::NoHoverPreviews);
        return true;
    default:
        return false;
    }
}

} // namespace shell
