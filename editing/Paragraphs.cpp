// Paragraph operations: joining runs of paragraphs, splitting them at their
// laid-out line ends, sorting and moving them, and the one-step recorders of
// paragraph moves, end replacements and the shape selection.

#include "editing/Paragraphs.h"

#include "editing/Actions.h"
#include "editing/EditActions.h"
#include "editing/EditingServices.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/tables/Tables.h"
#include "editing/Undo.h"
#include "editing/LayoutView.h"
#include "editing/sections/Notes.h"
#include "host/base/Utf.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TCompoundFragment.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"

#include <algorithm>
#include <memory>

namespace editing {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;

// Joins, splits, sorts and moves whole paragraphs, by recording sub-operations or through the
// insertion and deletion functions. The entry points in actions open an edit action, turn the
// given span or the selection into first and last paragraph numbers, and call the worker of the
// same name in editing. Workers that change the text leave the resulting selection and caret in
// the document's current post-actions. Since paragraph numbers shift with each change, the workers
// depend on their order of steps and measure what they need beforehand.
void RecordParagraphMove(TDoc& doc, int32_t first, int32_t last, int32_t destination)
{
    // A bad block is dropped silently; the destination is not checked here and is the caller's
    // duty.
    if (first < 0 || last < first || last >= doc.ParagraphCount())
        return;
    // The operation takes a count, not a last number: paragraphs 3 to 5 give 3. The destination is
    // numbered as before the move.
    RecordSubOperation(std::make_unique<TMoveParsOperation>(doc, first, last - first + 1, destination));
    // Has to follow the move, when the paragraphs already stand in their new order.
    ReorderNoteParagraphs(doc);
}

void RecordEndReplacement(TDoc& doc, int32_t paragraph, int32_t offset, int32_t kind)
{
    // The offset must fall on an existing character, the paragraph's end mark included; anything
    // else records nothing.
    if (paragraph < 0 || paragraph >= doc.ParagraphCount() || offset < 0 ||
        offset >= doc.ParagraphLength(paragraph))
        return;
    RecordSubOperation(std::make_unique<TFastReplaceTextOperation2>(doc, paragraph, offset, kind));
}

void RecordShapeSelection(TDoc& doc)
{
    // The selected shapes are read at the moment of the call, so its place among other selection
    // changes matters.
    AddSubOperation(doc, std::make_unique<TSelShapesOperation>(doc, doc.Select().SelectedShapes()));
}

/// Every character but the end is a space.
static bool ParagraphsIsBlank(const TDoc& doc, int32_t paragraph)
{
    const model::TPar& par = *doc.Paragraph(paragraph);
    // The bound leaves out the end mark, so a paragraph of length 1 or less counts as blank.
    for (int32_t offset = 0; offset + 1 < par.Length(); ++offset)
        if (!model::SpaceChars().Contains(par.GetCharAt(offset)))
            return false;
    return true;
}

// Removes the boundary between neighbours that both hold text; a blank paragraph stays apart on
// both sides. With A, B, a blank and C, only A and B are joined and three paragraphs remain.
void JoinParagraphs(TDoc& doc, int32_t first, int32_t last)
{
    last = std::min(last, doc.ParagraphCount() - 1);
    if (first < 0 || last <= first)
        return;
    TMainWindowServices& window = Services().MainWindow();
    const int32_t boundaries = last - first;
    // The flag also decides about EndProgress below, so a progress display opened by a caller is
    // neither replaced nor closed here.
    const bool progress = boundaries > 50 && !window.IsProgressActive();
    if (progress) {
        std::u16string text = u"Veuillez patienter pendant ";
        text += host::Utf8ToUtf16(OperationName(model::TOperationKind::JoinParagraphs));
        text += u" ...";
        // The scale has a tenth added and starts at that tenth: 60 boundaries give a range of 66
        // starting at 6, and the 60 loop steps then end at 66.
        window.BeginProgress(text, boundaries + boundaries / 10);
        window.SetProgress(boundaries / 10);
    }
    // Counts the boundaries with a blank paragraph on either side, which the loop below leaves in
    // place. This must be done before the first deletion changes the numbering.
    int32_t kept = 0;
    for (int32_t p = last; p > first; --p)
        if (ParagraphsIsBlank(doc, p - 1) || ParagraphsIsBlank(doc, p))
            ++kept;
    // When each boundary touches a blank paragraph there is nothing to delete, and the selection
    // is not cleared.
    if (kept < boundaries) {
        doc.Select().ClearSelection(1 | 8);
        int32_t step = boundaries / 10;
        for (int32_t i = first; i < last;) {
            // After a join, i stays where it is, so the grown paragraph is tried against its next
            // neighbour. Each pass either lowers last or raises i, which makes the number of
            // passes equal to the boundaries.
            if (!ParagraphsIsBlank(doc, i) && !ParagraphsIsBlank(doc, i + 1)) {
                TDocPosition end;
                TDocPosition next;
                // The range runs from the end mark of one paragraph to the start of the next, so
                // it holds just that mark: for a length of 12, offset 11.
                model::MakePosition(i, doc.ParagraphLength(i) - 1, end);
                model::MakePosition(i + 1, 0, next);
                // Comparing the counts tells whether the deletion really joined the two; without
                // this, a refused join would be tried forever.
                const int32_t before = doc.ParagraphCount();
                DeleteRange(doc, nullptr, end, DeleteFlag::SmartSpacing, next);
                if (doc.ParagraphCount() < before)
                    --last;
                else
                    ++i; // a cell end never goes: the cells stay apart
            } else
                ++i;
            if (progress)
                window.SetProgress(++step);
        }
    }
    model::TPostActions& post = doc.CurrentPostActions();
    // With first 4 and kept 2, the selection runs from the start of paragraph 4 to the end of
    // paragraph 6, clamped to the document.
    const int32_t end = std::min(first + kept, doc.ParagraphCount() - 1);
    post.Selection->SetSingleRange(first, 0, end, doc.ParagraphLength(end));
    model::MakePosition(first, 0, doc.Select().Caret);
    post.Caret = doc.Select().Caret;
    if (progress)
        window.EndProgress(true);
}

// Puts a paragraph end before each laid-out line but the first. Paragraphs are handled from the
// last up and lines from the last back, so an insertion does not shift the numbers and offsets
// still to be used.
void SplitAtLineEnds(TDoc& doc, int32_t first, int32_t last)
{
    last = std::min(last, doc.ParagraphCount() - 1);
    if (first < 0 || last < first)
        return;
    if (first == last && doc.Paragraph(first)->GetLineCount() == 0)
        return;
    // Copied before the selection is cleared, to be given back if no line end is found.
    const TDocRange remembered = doc.Select().Ranges().GetRange(0);
    doc.Select().ClearSelection(1 | 8);
    const uint32_t flags = (Services().Options().EditingBits() & EditingBit::SmartSpacing)
                               ? uint32_t(InsertFlag::SmartSpacing)
                               : 0u;
    TDocPosition end;
    model::MakePosition(last, 0, end);
    // Line starts exist only once layout has run, so it is brought up to the last paragraph before
    // they are read.
    EnsureLayoutAtPosition(doc, end);
    int32_t added = 0;
    for (int32_t p = last; p >= first; --p) {
        const model::TPar& par = *doc.Paragraph(p);
        // The starts are gathered before inserting, because an insertion may change the lines.
        // Lines starting at 0, 42 and 80 give 42 and 80, and the paragraph becomes three.
        std::vector<int32_t> starts;
        for (int32_t line = 1; line < par.GetLineCount(); ++line)
            if (par.GetLine(line)->First > 0)
                starts.push_back(par.GetLine(line)->First);
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
            TDocPosition at;
            model::MakePosition(p, *it, at);
            // InsertPlainText writes in the typing format, so that format is first taken from the
            // place of the split.
            doc.Select().UpdateTypingFormat(at, true);
            InsertPlainText(doc, u"\r", at, flags);
            ++added;
        }
    }
    model::TPostActions& post = doc.CurrentPostActions();
    if (added == 0) {
        post.Selection->SetSingleRange(remembered.Start.Paragraph, remembered.Start.Offset,
                                       remembered.End.Paragraph, remembered.End.Offset);
        post.Caret = doc.Select().Caret;
        return;
    }
    // Each insertion adds one paragraph: last 5 with 3 insertions gives 8. The caret goes before
    // that paragraph's end mark.
    const int32_t newLast = last + added;
    model::MakePosition(newLast, std::max(0, doc.ParagraphLength(newLast) - 1), doc.Select().Caret);
    post.Caret = doc.Select().Caret;
    post.Selection->SetSingleRange(first, 0, newLast, doc.ParagraphLength(newLast));
}

/// The paragraph ends its cell or its row.
static bool ParagraphsEndsCell(const TDoc& doc, int32_t paragraph)
{
    const char16_t end = doc.Paragraph(paragraph)->GetEndChar();
    return end == model::PlainChar::CellEnd || end == model::PlainChar::RowEnd;
}

// Cuts the span into stretches sorted separately, so that text never crosses a cell border or
// moves between a table and the text around it. Returns true if at least one stretch reports that
// it was sorted.
bool SortParagraphs(TDoc& doc, int32_t first, int32_t last, bool descending)
{
    last = std::min(last, doc.ParagraphCount() - 1);
    if (first < 0 || last < first)
        return false;
    bool sorted = false;
    for (int32_t index = first; index <= last;) {
        // A stretch starting on a cell or row end has a single paragraph, so there is nothing to
        // sort.
        if (ParagraphsEndsCell(doc, index)) {
            ++index;
            continue;
        }
        int32_t runEnd = index;
        if (doc.IsInTable(index)) {
            // Stops on the paragraph that ends the cell, which belongs to the stretch: a cell of
            // paragraphs 3 to 5 is sorted as 3 to 5.
            while (runEnd < last && !ParagraphsEndsCell(doc, runEnd))
                ++runEnd;
        } else {
            while (runEnd < last && !doc.IsInTable(runEnd + 1))
                ++runEnd;
        }
        if (runEnd > index) {
            auto op = std::make_unique<TSortParsOperation>(doc, index, runEnd, descending);
            // Ownership passes to the recorder, so this pointer is kept to ask for the result
            // right after recording.
            TSortParsOperation* sort = op.get();
            RecordSubOperation(std::move(op));
            sorted = sorted || sort->Sorted();
        }
        index = runEnd + 1;
    }
    ReorderNoteParagraphs(doc);
    model::TPostActions& post = doc.CurrentPostActions();
    // The caret keeps its paragraph number, but other text may now stand there, so its old offset
    // is given up for 0.
    model::MakePosition(doc.Select().Caret.Paragraph, 0, post.Caret);
    doc.Select().Caret = post.Caret;
    post.Selection->SetSingleRange(first, 0, last, doc.ParagraphLength(last));
    return sorted;
}

// Works on a clone, so the document's own selection is unchanged. Without a selection the result
// is the caret's table row, or its paragraph outside tables.
model::TFragmentPtr SelectionToRows(TDoc& doc)
{
    model::TFragmentPtr rows = model::CloneFragment(doc.Select().Ranges());
    if (!doc.Select().HasSelection()) {
        const int32_t p = doc.Select().Caret.Paragraph;
        TDocRange range;
        if (doc.IsInTable(p))
            doc.RowRange(p, range);
        else
            doc.ParagraphRange(p, range);
        rows->SetSingleRange(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                             range.End.Offset);
        return rows;
    }
    for (int32_t i = 0; i < rows->GetCount(); ++i) {
        TDocRange& range = rows->GetRange(i);
        if (!doc.IsInTable(range.Start.Paragraph) || !doc.IsInTable(range.End.Paragraph))
            continue;
        TDocRange startRow;
        TDocRange endRow;
        doc.RowRange(range.Start.Paragraph, startRow);
        doc.RowRange(range.End.Paragraph, endRow);
        // Only a range that starts and ends in the same row grows to the whole row; one spanning
        // several rows stays as it is.
        if (model::SameRange(startRow, endRow))
            range = startRow;
    }
    return rows;
}

// Moves the selected block one step up for a negative direction and down for a positive one; the
// size of the number has no effect. Notes, headers and footers, and selections of several ranges
// are refused with a message, while a block already at its limit is left alone silently.
void MoveParagraphs(TDoc& doc, int32_t direction)
{
    if (direction == 0)
        return;
    model::TFragmentPtr block = SelectionToRows(doc);
    block->Normalise();
    const TDocRange range = block->GetRange(0);
    const model::TStory story = doc.StoryOfParagraph(range.Start.Paragraph);
    TUserMessages& messages = Services().Messages();
    if (story == model::TStory::Footnotes || story == model::TStory::Endnotes) {
        messages.ShowInformation(
            u"Désolé, mais cette action n'est pas possible dans des notes de bas de page ou de fin.");
        return;
    }
    if (story == model::TStory::HeadersFooters) {
        messages.ShowInformation(u"Cette opération n'est pas possible dans les en-têtes ou pieds de page.");
        return;
    }
    if (block->GetCount() > 1) {
        if (doc.IsInTable(range.Start.Paragraph))
            messages.ShowInformation(NotInTablesMessage);
        else
            messages.ShowInformation(
                u"Un certain nombre de fragments non contigus sont actuellement sélectionnés dans "
                u"ce document. La commande utilisée ne peut pas s'appliquer à une sélection "
                u"multiple.\r\rVeuillez sélectionner un fragment unique et recommencer.");
        return;
    }
    const int32_t first = range.Start.Paragraph;
    int32_t last = range.End.Paragraph;
    // A range ending at offset 0 takes nothing from that paragraph: from 3 to the start of 5,
    // paragraphs 3 and 4 move.
    if (range.End.Offset == 0 && last > first)
        --last;
    int32_t hiddenFirst = -1;
    int32_t hiddenLast = -1;
    // Collapsed paragraphs starting right after the block travel with it, so they are not left
    // behind under other text.
    doc.CollapsedRangeOf(last + 1, hiddenFirst, hiddenLast);
    if (hiddenFirst == last + 1)
        last = hiddenLast;
    const int32_t count = last - first + 1;
    TDocRange storyRange;
    doc.CurrentStoryRange(storyRange);
    const int32_t storyFirst = storyRange.Start.Paragraph;
    const int32_t storyLast = storyRange.End.Paragraph;
    auto endsSection = [&doc](int32_t p) {
        return p >= 0 && doc.Paragraph(p)->GetEndedSection() != nullptr;
    };
    int32_t destination = 0;
    if (direction < 0) {
        // Besides the start of the story, this stops a block holding the story's last paragraph
        // from passing a table or a section end, which would then become last itself.
        if (first <= storyFirst || (last >= storyLast && doc.IsInTable(first - 1)) ||
            (endsSection(first - 1) && last >= storyLast))
            return;
        // Hidden paragraphs are skipped as one step, and a row is entered at its first paragraph
        // so that it is not cut.
        destination = doc.VisibleParagraphAtOrBefore(first - 1);
        if (doc.IsInTable(destination)) {
            TDocRange row;
            doc.RowRange(destination, row);
            destination = row.Start.Paragraph;
        }
    } else {
        // A table row or a section end needs one more paragraph below it, so that it does not end
        // the story. With a story ending at 9, block 7 to 8 may move down as plain text but not as
        // a row.
        if (storyLast < first + count + (doc.IsInTable(last) ? 1 : 0) ||
            (endsSection(last) && storyLast < first + count + 1))
            return;
        // The destination is the paragraph to insert before, in the old numbering: block 3 to 4
        // passes paragraph 5 and gets 6.
        destination = first + count + 1;
        int32_t collapsedFirst = -1;
        int32_t collapsedLast = -1;
        doc.CollapsedRangeOf(destination, collapsedFirst, collapsedLast);
        // When a collapsed stretch begins at the destination, the block goes beyond it: for 6 to 8
        // the destination becomes 9.
        if (collapsedFirst >= 0 && collapsedFirst == destination)
            destination = collapsedLast + 1;
        // A row is never cut: the block passes the whole row, its mark included.
        if (doc.IsInTable(destination - 1)) {
            TDocRange row;
            doc.RowRange(destination - 1, row);
            destination = row.End.Paragraph + 1;
        }
    }
    const bool keepSelection = doc.Select().HasSelection() || doc.IsInTable(first);
    const int32_t caretOffset = doc.Select().Caret.Offset;
    // Taken before the move, while the caret still lies in the old numbering.
    const int32_t caretShift = doc.Select().Caret.Paragraph - first;
    RecordParagraphMove(doc, first, last, destination);
    // Going down, the old numbering still counts the block itself, so its size is subtracted:
    // block 3 to 4 with destination 6 lands on 4 to 5.
    const int32_t newFirst = destination < first ? destination : destination - count;
    const int32_t newLast = newFirst + count - 1;
    model::TPostActions& post = doc.CurrentPostActions();
    if (keepSelection) {
        post.Selection->SetSingleRange(newFirst, 0, newLast, doc.ParagraphLength(newLast));
        if (direction < 0)
            model::MakePosition(newFirst, 0, doc.Select().Caret);
        else
            model::MakePosition(newLast, doc.ParagraphLength(newLast), doc.Select().Caret);
    } else {
        post.Selection->Reset();
        model::MakePosition(
            newFirst + std::clamp(caretShift, 0, count - 1),
            std::min(caretOffset, doc.ParagraphLength(newFirst + std::clamp(caretShift, 0, count - 1))),
            doc.Select().Caret);
    }
    post.Caret = doc.Select().Caret;
    // The move can change the tables where the block landed and beside it, so these places are
    // checked last. The destination may lie one past the end of the document and is clamped.
    for (int32_t p : {std::min(destination, doc.ParagraphCount() - 1), newLast, newFirst})
        if (doc.IsInTable(p))
            NormaliseTables(doc, p);
}

// ---- the actions

/// The paragraphs an action works on: the span given, or the selection's.
static void ParagraphsOfSpan(TDoc& doc, const TParagraphSpan& span, int32_t& first, int32_t& last)
{
    // A negative First asks for the selection. A Last below First is raised to it, so First 4 with
    // Last -1 means paragraph 4 alone.
    if (span.First >= 0) {
        first = span.First;
        last = std::max(span.First, span.Last);
        return;
    }
    const TDocPosition start = doc.Select().SelectionStartOrCaret();
    first = start.Paragraph;
    last = first;
    if (doc.Select().HasSelection()) {
        // The end comes from the last range, so a selection in several pieces also covers the
        // paragraphs between them.
        const TDocRange& end = doc.Select().Ranges().LastRange();
        last = end.End.Offset == 0 && end.End.Paragraph > first ? end.End.Paragraph - 1 : end.End.Paragraph;
    }
}

/// The paragraphs a sort left equal to the one before them, offered for selection.
static void OfferSortDuplicates(TDoc& doc, int32_t first, int32_t last)
{
    last = std::min(last, doc.ParagraphCount() - 1);
    std::vector<int32_t> duplicates;
    // Comparing neighbours is enough where sorting has brought equal texts together. Of three
    // equal paragraphs the second and third are listed, so the first stays unselected.
    for (int32_t p = first + 1; p <= last; ++p) {
        const model::TPar& a = *doc.Paragraph(p - 1);
        const model::TPar& b = *doc.Paragraph(p);
        // Different lengths rule out equality without building the two texts.
        if (a.Length() != b.Length())
            continue;
        const std::u16string ta = doc.GetRangeText(TDocRange{{p - 1, 0, 0, 0}, {p - 1, a.Length(), 0, 0}}, 0);
        const std::u16string tb = doc.GetRangeText(TDocRange{{p, 0, 0, 0}, {p, b.Length(), 0, 0}}, 0);
        if (ta == tb)
            duplicates.push_back(p);
    }
    // The question is asked only when there are duplicates; any answer but yes leaves the
    // selection alone.
    if (duplicates.empty() ||
        Services().Messages().Confirm(
            36, u"La sélection actuelle contient plusieurs paragraphes au contenu identique. "
                u"Voulez-vous que Corvalen sélectionne les éléments en double ?") != model::ModalResult::Yes)
        return;
    // The action is already closed, so the selection is changed directly and the notification,
    // interface update and repaint below are done by hand.
    model::MakePosition(duplicates.front(), 0, doc.Select().Caret);
    model::TCompoundFragment& selection = doc.Select().Ranges();
    selection.SetCount(0);
    for (int32_t p : duplicates) {
        TDocRange range;
        doc.ParagraphRange(p, range);
        selection.InsertRangeAt(selection.GetCount(), range);
    }
    doc.NormaliseFragment(selection);
    doc.Select().SelectionChanged();
    model::Services().Shell().RequestUIUpdate();
    // An empty range makes PaintView repaint the whole view, as the duplicates may be scattered.
    PaintView(doc, TDocRange{});
}

void actions::JoinParagraphs(TDoc& doc, const TParagraphSpan& paragraphs)
{
    TEditActionScope action(doc, TEditAction::JoinParagraphs);
    int32_t first = 0;
    int32_t last = 0;
    ParagraphsOfSpan(doc, paragraphs, first, last);
    // The qualifier is needed: the bare name would be looked up in actions first and find this
    // function.
    editing::JoinParagraphs(doc, first, last);
}

void actions::SplitAtLineEnds(TDoc& doc, const TParagraphSpan& paragraphs)
{
    TEditActionScope action(doc, TEditAction::SplitAtLineEnds);
    int32_t first = 0;
    int32_t last = 0;
    ParagraphsOfSpan(doc, paragraphs, first, last);
    editing::SplitAtLineEnds(doc, first, last);
}

bool actions::SortParagraphs(TDoc& doc, const TParagraphSpan& paragraphs, bool descending)
{
    TEditActionScope action(doc, TEditAction::SortParagraphs);
    int32_t first = 0;
    int32_t last = 0;
    ParagraphsOfSpan(doc, paragraphs, first, last);
    const bool sorted = action.Result(editing::SortParagraphs(doc, first, last, descending) ? 1 : 0) != 0;
    // Closed before the question about duplicates, so that the dialog and the new selection stay
    // outside the sort action.
    action.Close();
    if (sorted)
        OfferSortDuplicates(doc, first, last);
    return sorted;
}

void actions::MoveParagraphs(TDoc& doc, int32_t direction)
{
    TEditActionScope action(doc, TEditAction::MoveParagraphs);
    editing::MoveParagraphs(doc, direction);
}

} // namespace editing
