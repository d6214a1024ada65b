// Editing-group commands that copy or walk what is already there: duplicating the selection,
// inverting it, moving between notes and their reference marks, and collapsing headings.

#include "shell/commands/CommandsInternal.h"

#include "editing/Actions.h"
#include "editing/fields/FieldRegistry.h"
#include "editing/Insertion.h"
#include "editing/LayoutView.h"
#include "editing/Typing.h"
#include "editing/Undo.h"
#include "layout/CollapsedHeadings.h"
#include "model/TDoc.h"
#include "model/TField.h"
#include "model/TPar.h"
#include "model/TParFormat.h"
#include "platform/settings/OptionRecords.h"
#include "platform/settings/TOptionsHolder.h"
#include "shell/UiRefresh.h"

#include <algorithm>

namespace shell {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;

namespace {

/// "Autocorrect" "Flags": correct while typing.
constexpr int32_t AutocorrectWhileTyping = 0x1;

// Equal positions give false, which makes this a strict ordering. std::sort and std::min below
// take it as their comparison and rely on that.
bool Before(const TDocPosition& a, const TDocPosition& b)
{
    return model::ComparePositions(a, b) < 0;
}

/// The last operation made since `lastId`, or nullptr when the action recorded none.
editing::TOperation* OperationSince(TDoc& doc, int32_t lastId)
{
    // The caller reads LastOperationId before its action and passes it here afterwards. An
    // unchanged id means nothing was recorded; without this test an older, unrelated operation
    // would be returned and then chained.
    if (editing::LastOperationId(doc) == lastId)
        return nullptr;
    return editing::OperationAt(doc, doc.UndoIndex);
}

/// The ranges of the selection; none when nothing is selected.
std::vector<TDocRange> SelectedRanges(TDoc& doc)
{
    // The ranges are copied by value, so the list stays usable after a caller clears or replaces
    // the selection, as DuplicateSelection and InvertSelection do.
    std::vector<TDocRange> ranges;
    if (doc.Select().HasSelection())
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
            ranges.push_back(doc.Select().Ranges().GetRange(i));
    return ranges;
}

void Chain(editing::TOperation* operation)
{
    // Null is accepted so that the result of OperationSince can be passed on directly, even when
    // the action recorded nothing.
    if (operation)
        operation->Flags |= editing::OperationFlag::Chained;
}

void MoveCaretTo(TDoc& doc, const TDocPosition& at)
{
    doc.Select().ClearSelection(0);
    doc.Select().Caret = at;
    // The anchor is put on the caret so that the two enclose no text. PlaceCaret comes only after
    // the position and the typing format are set, since it takes them from the document.
    doc.Select().SelectionAnchor = at;
    doc.Select().UpdateTypingFormat(at, false);
    editing::PlaceCaret(doc);
    RequestUIUpdate();
}

/// DuplicateSelection: a copy of the selection right after it. A whole last paragraph (or one before a table)
/// is copied after a paragraph mark added for the time of the copy; the steps undo as one.
void DuplicateSelection(TDoc& doc)
{
    if (!doc.Select().HasSelection())
        return;
    doc.NormaliseFragment(doc.Select().Ranges());
    const std::vector<TDocRange> ranges = SelectedRanges(doc);
    // With several ranges this is only the first. It is used for a single-range copy and for the
    // clean-up at the end, which addMark also limits to one range.
    const TDocRange range = ranges.front();
    const int32_t endParagraph = ranges.back().End.Paragraph;
    const int32_t endLength = doc.ParagraphLength(endParagraph);
    // A selection that takes in its last paragraph mark is copied to the start of the following
    // paragraph. At the end of a story there is no such paragraph, and before a table it would be
    // a cell, so an empty one has to be made first. The length counts the mark: in paragraph 7 of
    // length 12, an end offset of 12 includes it.
    const bool addMark = ranges.size() == 1 && range.End.Offset >= endLength &&
                         (endParagraph == doc.LastParagraphOfStory(doc.StoryOfParagraph(endParagraph)) ||
                          (!doc.IsInTable(endParagraph) && endParagraph + 1 < doc.ParagraphCount() &&
                           doc.IsInTable(endParagraph + 1)));
    editing::TOperation* markOperation = nullptr;
    if (addMark) {
        doc.Select().ClearSelection(0);
        // The caret goes just before the existing mark, at offset 11 for a length of 12. The typed
        // mark then ends paragraph 7 with its text unchanged, and the old mark becomes the empty
        // paragraph 8.
        doc.Select().Caret = TDocPosition{endParagraph, endLength - 1};
        doc.Select().SelectionAnchor = doc.Select().Caret;
        doc.Select().UpdateTypingFormat(doc.Select().Caret, true);
        // This is a reference to the live option, not a copy. The bit is off only while the mark
        // is typed, since a correction set off by it could change the text about to be copied; the
        // saved value then restores the flags.
        int32_t& autocorrect = platform::GetOptionsHolder().Autocorrect.Flags;
        const int32_t saved = autocorrect;
        autocorrect &= ~AutocorrectWhileTyping;
        const int32_t before = editing::LastOperationId(doc);
        editing::actions::TypeText(doc, u"\r");
        autocorrect = saved;
        markOperation = OperationSince(doc, before);
        // Without a recorded mark there is no empty paragraph to copy into, so the command stops
        // here.
        if (!markOperation)
            return;
    }
    // An end past the paragraph mark moves to the start of the next paragraph: {7, 12} with length
    // 12 becomes {8, 0}. An end inside a paragraph, such as {3, 5} with length 20, stays, and the
    // copy goes in right there.
    TDocPosition destination = ranges.back().End;
    if (destination.Offset >= doc.ParagraphLength(destination.Paragraph) &&
        destination.Paragraph + 1 < doc.ParagraphCount())
        destination = TDocPosition{doc.VisibleCellParagraph(destination.Paragraph + 1), 0};
    const int32_t beforeCopy = editing::LastOperationId(doc);
    if (ranges.size() == 1) {
        editing::actions::MoveOrCopy(doc, range, destination, editing::MoveFlag::SelectCopy);
    } else {
        // The ranges are appended in order to one fragment, so that a single call copies them all
        // to the one destination.
        model::TCompoundFragment fragment;
        for (const TDocRange& r : ranges)
            fragment.InsertRangeAt(fragment.GetCount(), r);
        editing::actions::MoveOrCopy(doc, fragment, destination, editing::MoveFlag::SelectCopy);
    }
    editing::TOperation* copyOperation = OperationSince(doc, beforeCopy);
    // Without an added mark the work is done, and the selection stays as MoveOrCopy left it.
    if (!addMark)
        return;
    if (copyOperation) {
        // The flag ties the copy to the typing of the mark before it, and the deletion below is
        // tied on in the same way. Without it, undoing would stop halfway and leave the extra
        // paragraph behind.
        Chain(copyOperation);
        // The copy ends with a paragraph mark of its own: the one added before it goes again.
        const int32_t copied = range.End.Paragraph - range.Start.Paragraph + 1;
        // For a selection from paragraph 5 to 7, `copied` is 3 and the destination is {8, 0}. The
        // copy fills 8 to 10, so `last` is 10 and the empty paragraph has moved to 11. Deleting
        // from the mark of 10 to {11, 0} joins the two and leaves one mark.
        const int32_t last = destination.Paragraph + copied - 1;
        const int32_t beforeDelete = editing::LastOperationId(doc);
        editing::actions::DeleteRange(doc, TDocRange{{last, doc.ParagraphLength(last) - 1}, {last + 1, 0}},
                                      editing::DeleteFlag::DeleteKey);
        Chain(OperationSince(doc, beforeDelete));
    }
    // The steps above changed the text only behind the original's last character, so the stored
    // range still fits it and can be selected again.
    doc.Select().SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                              range.End.Offset, 0);
    doc.Select().Caret = range.Start;
    RequestUIUpdate();
}

/// InvertSelection: the parts of the current story that were not selected.
void InvertSelection(TDoc& doc)
{
    // The ranges and the caret have to be read before SelectAll, which replaces the selection.
    std::vector<TDocRange> selected = SelectedRanges(doc);
    const TDocPosition caret = doc.Select().Caret;
    doc.Select().SelectAll();
    if (doc.Select().Ranges().GetCount() == 0)
        return;
    // SelectAll serves only to learn the bounds of the current story; its selection is replaced
    // below in either outcome.
    const TDocRange story = doc.Select().Ranges().GetRange(0);
    // The sweep below needs ascending starts, and the ranges of a selection need not come in text
    // order.
    std::sort(selected.begin(), selected.end(),
              [](const TDocRange& a, const TDocRange& b) { return Before(a.Start, b.Start); });
    std::vector<TDocRange> rest;
    // `from` is the end of what has been covered so far. In a story from 0 to 100 with 10-20,
    // 15-40 and 60-70 selected, the gaps found are 0-10 and 40-60, and the test after the loop
    // adds 70-100.
    TDocPosition from = story.Start;
    for (const TDocRange& r : selected) {
        if (Before(from, r.Start))
            rest.push_back(TDocRange{from, std::min(r.Start, story.End, Before)});
        // The position only moves forward. A range lying inside an earlier one would otherwise
        // pull it back, and selected text would be counted as a gap.
        if (Before(from, r.End))
            from = r.End;
    }
    // When nothing was selected, the loop does not run and this adds the whole story.
    if (Before(from, story.End))
        rest.push_back(TDocRange{from, story.End});
    // The whole story was selected, so nothing is left to select. Moving the caret back also
    // clears the selection SelectAll made.
    if (rest.empty()) {
        MoveCaretTo(doc, caret);
        return;
    }
    SelectRanges(doc, rest);
}

/// A note (in its note story) and its reference mark (in the text).
struct TNotePair {
    // Both pointers are borrowed from the document's fields, so a pair must not be kept once
    // fields may have been removed.
    model::TField* Note;
    model::TField* Mark;
};

/// The notes of one kind in the order of their marks.
std::vector<TNotePair> NotesOfKind(TDoc& doc, uint8_t kind)
{
    std::vector<TNotePair> notes;
    // The search starts from the marks and reaches each note through Partner, so a mark without a
    // note is passed over. The kind is read from the note, not from the mark.
    for (const auto& field : doc.Fields().All())
        if (field && field->Kind == model::ObjectKind::NoteReference && field->Partner &&
            field->Partner->NoteKind == kind)
            notes.push_back({field->Partner, field.get()});
    std::sort(notes.begin(), notes.end(),
              [](const TNotePair& a, const TNotePair& b) { return Before(a.Mark->Start, b.Mark->Start); });
    return notes;
}

/// GoToFootnote to NextEndnote: the current note of a kind, or its neighbour before or after (`step` -1, 0,
/// 1); inside that note story the caret goes to the note (to its mark for GoToFootnote and GoToEndnote),
/// elsewhere to the mark (to the note for GoToFootnote and GoToEndnote).
void GoToNeighbourNote(TDoc& doc, uint8_t kind, int step, bool toggles)
{
    const std::vector<TNotePair> notes = NotesOfKind(doc, kind);
    if (notes.empty())
        return;
    const TDocPosition caret = doc.Select().SelectionStartOrCaret();
    const model::TStory story =
        kind == model::NoteType::Footnote ? model::TStory::Footnotes : model::TStory::Endnotes;
    const bool inStory = doc.StoryOfParagraph(caret.Paragraph) == story;
    const int32_t count = int32_t(notes.size());
    int32_t current = 0;
    if (inStory) {
        // The last match wins, so `current` ends as the last note starting at or before the caret.
        // With notes at 0, 40 and 90 and the caret at 50, it is 1; with the caret before them all
        // it stays 0.
        for (int32_t i = 0; i < count; ++i)
            if (!Before(caret, notes[size_t(i)].Note->Start))
                current = i;
    } else {
        // The loop runs backwards and overwrites, which leaves the first mark after the caret, or
        // the last mark when none follows. With marks at 10, 30 and 50 and the caret at 30, `next`
        // is 2, `previous` is 0, and the exact match below sets `current` to 1.
        int32_t next = count - 1;
        for (int32_t i = count - 1; i >= 0; --i)
            if (Before(caret, notes[size_t(i)].Mark->Start))
                next = i;
        int32_t previous = 0;
        for (int32_t i = 0; i < count; ++i)
            if (Before(notes[size_t(i)].Mark->Start, caret))
                previous = i;
        current = next;
        for (int32_t i = 0; i < count; ++i)
            if (model::ComparePositions(notes[size_t(i)].Mark->Start, caret) == 0)
                current = i;
        if (step < 0)
            current = previous;
        else if (step > 0)
            current = next;
        // `previous` and `next` already include the step. Adding it again would skip a note: with
        // the caret at 20 among marks 10, 30 and 50, going forward would land on 50 instead of 30.
        step = 0;
    }
    // At either end the caret goes to the first or last note again; there is no wrapping round.
    current = std::clamp(current + step, 0, count - 1);
    const TNotePair& pair = notes[size_t(current)];
    // With `toggles` the caret changes sides, from text to note or back. Without it the caret
    // stays on its side, going from mark to mark or from note to note.
    const bool toNote = toggles ? !inStory : inStory;
    MoveCaretTo(doc, toNote ? pair.Note->Start : pair.Mark->Start);
}

/// ShowFootnote and ShowEndnote: from the first footnote (endnote) of the selection to its mark, or back.
void SwitchNoteAndMark(TDoc& doc, uint8_t kind)
{
    const TDocPosition caret = doc.Select().SelectionStartOrCaret();
    const model::TStory story =
        kind == model::NoteType::Footnote ? model::TStory::Footnotes : model::TStory::Endnotes;
    if (doc.StoryOfParagraph(caret.Paragraph) == story) {
        model::TField* note =
            editing::FieldAtPosition(doc, caret, nullptr, nullptr, 255, model::ObjectKind::Note);
        if (note && note->Partner)
            MoveCaretTo(doc, note->Partner->Start);
        // A caret in the note story never falls through to the search for marks, even when no note
        // was found there.
        return;
    }
    std::vector<model::TField*> marks;
    if (doc.Select().HasSelection())
        editing::CollectFieldsInFragment(doc, doc.Select().Ranges(), marks, 255,
                                         model::ObjectKind::NoteReference);
    else if (model::TField* mark = editing::FieldAtPosition(doc, caret, nullptr, nullptr, 255,
                                                            model::ObjectKind::NoteReference))
        marks.push_back(mark);
    // The first mark in text order should win, and the collected fields are not assumed to come in
    // that order.
    std::sort(marks.begin(), marks.end(),
              [](const model::TField* a, const model::TField* b) { return Before(a->Start, b->Start); });
    // Marks of the other kind are skipped: if an endnote's mark precedes a footnote's in the
    // selection, ShowFootnote still reaches the footnote. When none fits, the caret does not move.
    for (model::TField* mark : marks)
        if (mark->Partner && mark->Partner->NoteKind == kind) {
            MoveCaretTo(doc, mark->Partner->Start);
            return;
        }
}

/// Collapse to ExpandAll: collapse or expand the headings the selection touches (Collapse, Expand) or every
/// heading of the document (CollapseAll, ExpandAll).
void CollapseHeadings(TDoc& doc, bool collapse, bool all)
{
    std::vector<int32_t> headings;
    model::TDocRange main;
    // Only the main text is considered; paragraphs of other stories fall outside these bounds.
    doc.DocumentRange(main);
    if (all) {
        // The list takes in each paragraph of the main text, body text included, from last to
        // first. Picking out the headings is left to SetHeadingsCollapsed.
        for (int32_t p = main.End.Paragraph; p >= main.Start.Paragraph; --p)
            headings.push_back(p);
    } else {
        std::vector<TDocRange> ranges = SelectedRanges(doc);
        // Without a selection an empty range at the caret stands in, so the loop below tests the
        // caret's own paragraph.
        if (ranges.empty())
            ranges.push_back(TDocRange{doc.Select().Caret, doc.Select().Caret});
        doc.CollapsedRanges();
        for (const TDocRange& r : ranges)
            for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph; ++p) {
                // Outline levels 0 to 8 count as headings here; 9 and above is body text. The
                // bounds are tested first, so the format is read only for main-text paragraphs.
                if (p < main.Start.Paragraph || p > main.End.Paragraph ||
                    doc.Paragraph(p)->Format().OutlineLevel >= 9)
                    continue;
                int32_t first = -1, last = -1;
                doc.CollapsedRangeOf(p, first, last);
                if (first <= 0)
                    headings.push_back(p);
            }
    }
    // The display is refreshed only when at least one heading changed.
    if (layout::SetHeadingsCollapsed(doc, headings, collapse) > 0)
        RequestUIUpdate();
}

} // namespace

void RunDuplicateSelection(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        DuplicateSelection(*doc);
}

void RunInvertSelection(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        InvertSelection(*doc);
}

void RunGoToFootnote(TCommandManager&)
{
    // Step 0 with toggling on: from the text to the note, and from the note back to its mark.
    if (TDoc* doc = GetTargetDoc())
        GoToNeighbourNote(*doc, model::NoteType::Footnote, 0, true);
}

void RunGoToEndnote(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        GoToNeighbourNote(*doc, model::NoteType::Endnote, 0, true);
}

void RunPreviousFootnote(TCommandManager&)
{
    // Here the step is -1 with toggling off, so the caret stays in the story it is in.
    if (TDoc* doc = GetTargetDoc())
        GoToNeighbourNote(*doc, model::NoteType::Footnote, -1, false);
}

void RunNextFootnote(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        GoToNeighbourNote(*doc, model::NoteType::Footnote, 1, false);
}

void RunPreviousEndnote(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        GoToNeighbourNote(*doc, model::NoteType::Endnote, -1, false);
}

void RunNextEndnote(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        GoToNeighbourNote(*doc, model::NoteType::Endnote, 1, false);
}

void RunShowFootnote(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        SwitchNoteAndMark(*doc, model::NoteType::Footnote);
}

void RunShowEndnote(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        SwitchNoteAndMark(*doc, model::NoteType::Endnote);
}

void RunCollapse(TCommandManager&)
{
    // The first flag chooses collapse or expand; the second, when true, takes in the whole main
    // text and ignores the selection.
    if (TDoc* doc = GetTargetDoc())
        CollapseHeadings(*doc, true, false);
}

void RunExpand(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        CollapseHeadings(*doc, false, false);
}

void RunCollapseAll(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        CollapseHeadings(*doc, true, true);
}

void RunExpandAll(TCommandManager&)
{
    if (TDoc* doc = GetTargetDoc())
        CollapseHeadings(*doc, false, true);
}

} // namespace shell
