// The editing group's commands on the document's marked stretches: fields and their dialogs,
// hyperlinks and the history of links followed, tables of contents, notes, the index and its
// entries, and protected fragments.

#include "shell/commands/CommandsInternal.h"
#include "shell/commands/FileInsertionCommands.h"

#include "dialogs/format/FieldForm.h"
#include "dialogs/format/IndexEntryForm.h"
#include "dialogs/format/InsertDialogs.h"
#include "dialogs/format/TocIndexForms.h"
#include "editing/Actions.h"
#include "editing/EditingState.h"
#include "editing/fields/FieldEvaluation.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/sections/Notes.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "panels/BoardPages.h"
#include "shell/UiRefresh.h"

#include <algorithm>

namespace shell {

// Gathers the fields a command is to act on: those in the selected ranges, or at most one at the
// caret when nothing is selected. Most handlers below build such a list, here or with FieldsOfCode
// for the whole document, and pass it to SelectFieldList, CopyFieldList, DeleteFieldList or an
// editing action. The pointers are borrowed from the document, so a list is good only until its
// fields are deleted. An empty list means there is nothing to do.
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

// Starts from the reference marks in the text and reaches each note through its mark's Partner. A
// kind below zero accepts both sorts; notes chooses whether the notes themselves or their marks
// are returned.
std::vector<model::TField*> NotesOfSelection(model::TDoc& doc, int kind, bool notes)
{
    std::vector<model::TField*> found;
    for (model::TField* mark :
         FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::NoteReference)) {
        // The kind is read from the note when the mark has one, and from the mark itself when it
        // has no partner.
        const model::TField* note = mark->Partner ? mark->Partner : mark;
        if (kind >= 0 && note->NoteKind != kind)
            continue;
        // A mark without a partner has no note to give. It is dropped when notes are asked for,
        // but still returned when marks are, so it can be selected or deleted.
        model::TField* chosen = notes ? mark->Partner : mark;
        if (chosen)
            found.push_back(chosen);
    }
    return found;
}

/// The fields of any code touched by the selection, or at the caret.
static std::vector<model::TField*> SelectedFields(model::TDoc& doc)
{
    return FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::Field);
}

/// The hyperlinks touched by the selection, or at the caret.
static std::vector<model::TField*> SelectedHyperlinks(model::TDoc& doc)
{
    return FieldsOfSelection(doc, model::FieldCode::Hyperlink, model::ObjectKind::Field);
}

/// The document's fields of one code, in the order they were made.
static std::vector<model::TField*> FieldsOfCode(model::TDoc& doc, uint8_t code)
{
    std::vector<model::TField*> fields;
    // Goes through the fields of the whole document whatever is selected. Entries can be null and
    // are skipped before their kind is read.
    for (const auto& field : doc.Fields().All())
        if (field && field->Kind == model::ObjectKind::Field && field->Code == code)
            fields.push_back(field.get());
    return fields;
}

/// Makes the selection one range per field (their whole ranges, in document order).
static void SelectFieldList(model::TDoc& doc, const std::vector<model::TField*>& fields)
{
    // An empty list leaves the present selection alone. Callers that go on to act on the selection
    // must check for an empty list themselves, or they would act on whatever the user had
    // selected.
    if (fields.empty())
        return;
    std::vector<model::TDocRange> ranges;
    for (model::TField* field : fields)
        ranges.push_back(editing::GetFieldRange(doc, *field));
    // The lists from FieldsOfCode come in the order of making, which need not be the order in the
    // text, so the ranges are sorted. Offsets decide only within one paragraph: paragraph 3,
    // offset 9 comes before paragraph 7, offset 2.
    std::sort(ranges.begin(), ranges.end(), [](const model::TDocRange& a, const model::TDocRange& b) {
        return a.Start.Paragraph != b.Start.Paragraph ? a.Start.Paragraph < b.Start.Paragraph
                                                      : a.Start.Offset < b.Start.Offset;
    });
    SelectRanges(doc, ranges);
}

/// Copies the fields to the clipboard and leaves the selection as it was.
static void CopyFieldList(TCommandManager& manager, model::TDoc& doc,
                          const std::vector<model::TField*>& fields)
{
    // Without this test SelectFieldList would change nothing and the copy below would put the
    // user's own selection on the clipboard.
    if (fields.empty())
        return;
    // The caret and the range are copied by value before SelectFieldList replaces the selection
    // they come from.
    const model::TDocPosition caret = doc.Select().Caret;
    const bool hadSelection = doc.Select().HasSelection();
    const model::TDocRange before = hadSelection ? doc.Select().Ranges().GetRange(0) : model::TDocRange{};
    SelectFieldList(doc, fields);
    // The copy command works on the selection, which is why the fields are selected for a moment
    // and the old state is put back afterwards.
    manager.Execute(TCommandId::EditCopy);
    if (hadSelection)
        doc.Select().SetSelection(before.Start.Paragraph, before.Start.Offset, before.End.Paragraph,
                                  before.End.Offset, 0);
    else
        doc.Select().ClearSelection(0);
    // Set last, after the selection has been restored or cleared, so that the caret ends where it
    // was whatever those calls do to it.
    doc.Select().Caret = caret;
    RequestUIUpdate();
}

/// Deletes the fields with their text.
static void DeleteFieldList(TCommandManager& manager, model::TDoc& doc,
                            const std::vector<model::TField*>& fields)
{
    // The same guard as for copying, with more at stake: with an empty list the selection stays as
    // it is, and the command below would delete the user's selected text.
    if (fields.empty())
        return;
    SelectFieldList(doc, fields);
    DeleteSelectionCommand(manager, doc, false);
}

/// InsertFootnote and InsertEndnote: a note numbered by itself in the story (1 footnotes, 2
/// endnotes); inside a note the caret goes to its reference mark.
static void InsertAutoNote(model::TDoc& doc, int32_t story)
{
    // The start of the selection, or the caret when there is none, decides whether the command
    // inserts a note or jumps out of one.
    const model::TStory where = doc.StoryOfParagraph(doc.Select().SelectionStartOrCaret().Paragraph);
    if (where == model::TStory::Footnotes || where == model::TStory::Endnotes) {
        if (model::TField* note = editing::FieldAtPosition(doc, doc.Select().Caret, nullptr, nullptr, 255,
                                                           model::ObjectKind::Note))
            if (note->Partner) {
                doc.Select().ClearSelection(0);
                doc.Select().Caret = note->Partner->Start;
            }
        // Reached with or without a jump: inside a note nothing is inserted, even when no partner
        // is found.
        return;
    }
    editing::TInsertNote_Options options;
    options.Story = story;
    editing::actions::InsertNote(doc, options);
}

/// The notes of the selection of a kind (-1 all, else a model::NoteType) deleted with their marks.
static void DeleteSelectedNotes(TCommandManager& manager, model::TDoc& doc, int kind)
{
    // Asks for the marks, not the notes, so marks that have no partner are deleted too.
    const std::vector<model::TField*> marks = NotesOfSelection(doc, kind, false);
    // With no matching note the selection must not reach DeleteSelectionCommand, because
    // SelectFieldList would have left the user's text selected.
    if (!marks.empty()) {
        SelectFieldList(doc, marks);
        DeleteSelectionCommand(manager, doc, false);
    }
}

/// Footnotes among the selection's notes become endnotes and endnotes footnotes.
static void ConvertSelectedNotes(model::TDoc& doc)
{
    // No kind is filtered here, so a selection holding both sorts hands all its reference marks to
    // the action in one call.
    editing::actions::ConvertNotes(
        doc, FieldsOfSelection(doc, model::FieldCode::Any, model::ObjectKind::NoteReference));
}

// The field dialogs.

void RunInsertField(TCommandManager&)
{
    // The target document is looked up when the command runs and can be null. The handlers here
    // then do nothing, so they do not depend on the enabled test having been made before.
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowInsertFieldDialog(*doc);
}

void RunFieldEdit(TCommandManager&)
{
    // The list may be empty when no field is selected or at the caret; it is passed on as it is,
    // and the dialog receives it either way.
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowEditFieldDialog(*doc, SelectedFields(*doc));
}

void RunInsertHyperlink(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowInsertHyperlinkDialog(*doc);
}

void RunEditHyperlink(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowEditHyperlinkDialog(*doc);
}

void RunInsertContents(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowInsertContentsDialog(*doc);
}

void RunEditContents(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowEditContentsDialog(*doc);
}

void RunInsertNote(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowInsertNoteDialog(*doc);
}

void RunNoteOptions(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowNoteOptionsDialog(*doc);
}

void RunIndexDialog(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowIndexDialog(*doc);
}

void RunNewIndexEntry(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowNewIndexEntryDialog(*doc);
}

void RunNewIndexEntryFromList(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowNewIndexEntryDialog(*doc);
}

void RunAutoIndex(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        AutoIndexFromConcordance(*doc);
}

void RunEditIndex(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        dialogs::ShowEditIndexDialog(*doc);
}

// Fields at the selection or the caret.

void RunInsertPageNumber(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::InsertFieldOfCode(*doc, model::FieldCode::Page);
}

void RunInsertPageCount(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::InsertFieldOfCode(*doc, model::FieldCode::NumPages);
}

void RunFieldSelect(TCommandManager&)
{
    // When no field is touched the list is empty and the selection stays as it was.
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, SelectedFields(*doc));
}

void RunFieldCopy(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        CopyFieldList(manager, *doc, SelectedFields(*doc));
}

void RunFieldToText(TCommandManager&)
{
    // Hands the fields straight to the editing action and does not go through the selection,
    // unlike RunFieldDelete, which selects their whole ranges and deletes the text with them.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::DeleteListedFields(*doc, SelectedFields(*doc));
}

void RunFieldDelete(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        DeleteFieldList(manager, *doc, SelectedFields(*doc));
}

void RunUpdateFields(TCommandManager&)
{
    // The selection's fields, or without a selection the whole document's.
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    model::TDocRange range;
    doc->DocumentRange(range);
    // Exactly one of the two scopes is given and the other is null: the selected ranges when there
    // is a selection, else the range of the whole document filled in above.
    editing::UpdateAllFields(*doc, doc->Select().HasSelection() ? &doc->Select().Ranges() : nullptr,
                             doc->Select().HasSelection() ? nullptr : &range);
}

// Hyperlinks.

void RunOpenHyperlink(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        for (model::TField* link : SelectedHyperlinks(*doc))
            editing::FollowHyperlink(*doc, *link);
}

void RunLinkHistoryBack(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::HyperlinkHistoryBack(*doc);
}

void RunLinkHistoryForward(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::HyperlinkHistoryForward(*doc);
}

void RunCloseLinkHistory(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    // A reference, so the changes below reach the document's own editing state and not a copy.
    editing::TFieldLists& state = editing::State(*doc).FieldLists;
    state.HyperlinkHistory.clear();
    // Reset together with the list: an index kept from before would point into a history that is
    // now empty. -1 stands for no current entry.
    state.HistoryIndex = -1;
    RequestUIUpdate();
}

void RunSelectHyperlink(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, SelectedHyperlinks(*doc));
}

void RunCopyHyperlink(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        CopyFieldList(manager, *doc, SelectedHyperlinks(*doc));
}

void RunDisableHyperlink(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::DeactivateHyperlinks(*doc);
}

void RunHyperlinkToUrl(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::HyperlinksToUrlText(*doc);
}

void RunDeleteHyperlink(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        DeleteFieldList(manager, *doc, SelectedHyperlinks(*doc));
}

// Tables of contents.

void RunSelectContents(TCommandManager&)
{
    // Takes every table of contents in the document, wherever the caret is. Two tables give a
    // selection of two ranges.
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, FieldsOfCode(*doc, model::FieldCode::Toc));
}

void RunCopyContents(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        CopyFieldList(manager, *doc, FieldsOfCode(*doc, model::FieldCode::Toc));
}

void RunDisableContents(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::DeleteTocFields(*doc);
}

void RunDeleteContents(TCommandManager& manager)
{
    // Not limited to the table at the caret: all tables of contents in the document are deleted
    // with their text.
    if (model::TDoc* doc = GetTargetDoc())
        DeleteFieldList(manager, *doc, FieldsOfCode(*doc, model::FieldCode::Toc));
}

// Notes.

void RunInsertFootnote(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        InsertAutoNote(*doc, 1);
}

void RunInsertEndnote(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        InsertAutoNote(*doc, 2);
}

void RunConvertToFootnote(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ConvertSelectedNotes(*doc);
}

void RunConvertToEndnote(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ConvertSelectedNotes(*doc);
}

void RunSwapNotes(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        ConvertSelectedNotes(*doc);
}

void RunDeleteNotes(TCommandManager& manager)
{
    // -1 turns off the filter by kind, so footnotes and endnotes in the selection go together.
    if (model::TDoc* doc = GetTargetDoc())
        DeleteSelectedNotes(manager, *doc, -1);
}

void RunDeleteFootnote(TCommandManager& manager)
{
    // In a mixed selection only the footnotes are removed; the endnotes fail the test of kind in
    // NotesOfSelection and stay.
    if (model::TDoc* doc = GetTargetDoc())
        DeleteSelectedNotes(manager, *doc, model::NoteType::Footnote);
}

void RunDeleteEndnote(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        DeleteSelectedNotes(manager, *doc, model::NoteType::Endnote);
}

void RunSelectFootnoteReference(TCommandManager&)
{
    // False asks for the marks in the text. RunSelectFootnote below passes true and selects the
    // notes those same marks lead to.
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, NotesOfSelection(*doc, model::NoteType::Footnote, false));
}

void RunSelectEndnoteReference(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, NotesOfSelection(*doc, model::NoteType::Endnote, false));
}

void RunSelectFootnote(TCommandManager&)
{
    // Still starts from the reference marks touched by the selection or caret, then moves to their
    // partners, so a mark without a note adds nothing.
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, NotesOfSelection(*doc, model::NoteType::Footnote, true));
}

void RunSelectEndnote(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, NotesOfSelection(*doc, model::NoteType::Endnote, true));
}

// The index.

void RunUpdateIndex(TCommandManager&)
{
    model::TDoc* doc = GetTargetDoc();
    if (!doc)
        return;
    const std::vector<model::TField*> indexes = FieldsOfCode(*doc, model::FieldCode::Index);
    // The index is rebuilt from the Text of the first index field. First means the earliest made,
    // not the nearest to the start of the document, and without an index field nothing is built.
    if (!indexes.empty())
        editing::actions::BuildIndex(*doc, indexes.front()->Text);
}

void RunSelectIndex(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        SelectFieldList(*doc, FieldsOfCode(*doc, model::FieldCode::Index));
}

void RunCopyIndex(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        CopyFieldList(manager, *doc, FieldsOfCode(*doc, model::FieldCode::Index));
}

void RunDisableIndex(TCommandManager&)
{
    // Works on the field objects of every index in the document and leaves the selection to the
    // action, while RunDeleteIndex selects their ranges and deletes them.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::DeleteListedFields(*doc, FieldsOfCode(*doc, model::FieldCode::Index));
}

void RunDeleteIndex(TCommandManager& manager)
{
    if (model::TDoc* doc = GetTargetDoc())
        DeleteFieldList(manager, *doc, FieldsOfCode(*doc, model::FieldCode::Index));
}

// The index entries and the protected fragments of the control board's pages.

void RunEditIndexEntry(TCommandManager&)
{
    // The page's function takes no document, so the lookup serves only as a guard: without a
    // target document the page is not asked to do anything. The other commands below that call the
    // panels are built the same way.
    if (GetTargetDoc())
        panels::EditIndexEntry();
}

void RunDeleteIndexEntry(TCommandManager&)
{
    if (GetTargetDoc())
        panels::DeleteIndexEntry();
}

void RunGoToIndexEntry(TCommandManager&)
{
    if (GetTargetDoc())
        panels::GoToIndexEntry();
}

void RunProtectSelections(TCommandManager&)
{
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::ProtectSelection(*doc);
}

void RunAddProtectedFragment(TCommandManager&)
{
    // The same action as RunProtectSelections, so a change to ProtectSelection affects both
    // commands.
    if (model::TDoc* doc = GetTargetDoc())
        editing::actions::ProtectSelection(*doc);
}

void RunRemoveProtectedFragment(TCommandManager&)
{
    if (GetTargetDoc())
        panels::RemoveProtectedFragment();
}

void RunDeleteProtectedFragments(TCommandManager&)
{
    if (GetTargetDoc())
        panels::DeleteProtectedFragments();
}

void RunCopyProtectedFragments(TCommandManager&)
{
    if (GetTargetDoc())
        panels::CopyProtectedFragments();
}

void RunSelectProtectedFragments(TCommandManager&)
{
    if (GetTargetDoc())
        panels::SelectProtectedFragments();
}

} // namespace shell
