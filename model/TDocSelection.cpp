// The selection of a document: setting it, its shape against tables, its
// queries, and the formats around the caret.

#include "model/TDocSelection.h"

#include "model/TDoc.h"

#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TPar.h"

#include <algorithm>

namespace model {

// Holds a document's selection as a list of ranges beside a separate caret, and keeps the formats
// that the next typed text takes. Changes run through SetSelection, which clamps the ends, settles
// the anchor, replaces or extends the ranges, fits them to tables and then calls SelectionChanged.
// That call refreshes the current paragraph and character formats, from the ranges if there are
// some and otherwise from the caret. IsSelectionInTable and UpdateTypingFormat read these formats,
// so they rely on SelectionChanged having run after the last change.
TDocSelection::TDocSelection(TDoc& doc) : m_doc(doc), m_ranges(AcquireFragment()) {}

TDocSelection::~TDocSelection() = default;

// ---- shape against tables

void TDocSelection::AdjustSelectionToTables()
{
    TCompoundFragment& selection = *m_ranges;
    if (IsFragmentEmpty(&selection))
        return;
    // A range that is exactly one table stays a single range; further down it would be broken up
    // into its cells.
    if (selection.GetCount() == 1 && m_doc.IsInTable(selection.GetRange(0).Start.Paragraph)) {
        TDocRange table;
        m_doc.TableRange(selection.GetRange(0).Start.Paragraph, table);
        if (SameRange(table, selection.GetRange(0)))
            return;
    }
    // The loop runs from the back because a cell block removes its range and appends its cells at
    // the end. The indices still to come stay valid and the new cells are not visited again.
    for (int32_t i = selection.GetCount() - 1; i >= 0; --i) {
        TDocRange range = selection.GetRange(i);
        m_doc.OrderRangeEnds(range, true);
        const bool startIn = m_doc.IsInTable(range.Start.Paragraph);
        const bool endIn = m_doc.IsInTable(range.End.Paragraph);
        if (endIn) {
            TDocRange cell;
            m_doc.CellRange(range.End.Paragraph, cell);
            // A range that ends at the cell's end but begins after its start is widened to the
            // whole cell.
            if (SamePosition(range.End, cell.End) && ComparePositions(range.Start, cell.Start) > 0 &&
                range.Start.Paragraph >= cell.Start.Paragraph)
                range.Start = cell.Start;
        }
        if (range.Start.Paragraph == range.End.Paragraph || (!startIn && !endIn)) {
            selection.GetRange(i) = range;
            continue;
        }
        TDocRange tableStart;
        TDocRange tableEnd;
        if (startIn && endIn) {
            m_doc.TableRange(range.Start.Paragraph, tableStart);
            m_doc.TableRange(range.End.Paragraph, tableEnd);
        }
        if (startIn && endIn && SameRange(tableStart, tableEnd) &&
            !m_doc.InSameCell(range.Start.Paragraph, range.End.Paragraph) &&
            !m_doc.GetStateFlag(TStateFlag::NoCellBlockSelection)) {
            // The rectangular block of cells between the two ends.
            int32_t l1 = 0, r1 = 0, l2 = 0, r2 = 0;
            // The block is found by horizontal extent and not by cell index, since rows may be
            // divided differently. Ends in cells spanning 1000 to 2000 and 2000 to 3000 give a
            // block from 1000 to 3000.
            m_doc.CellXRange(range.Start.Paragraph, l1, r1);
            m_doc.CellXRange(range.End.Paragraph, l2, r2);
            const int32_t left = std::min(l1, l2);
            const int32_t right = std::max(r1, r2);
            TDocRange rowStart;
            TDocRange rowEnd;
            m_doc.RowRange(range.Start.Paragraph, rowStart);
            m_doc.RowRange(range.End.Paragraph, rowEnd);
            std::vector<TDocRange> cells;
            // Visits each row from the one with the start to the one with the end, stepping to the
            // paragraph after the current row. This relies on the range's ends having been put in
            // order above.
            for (int32_t row = rowStart.Start.Paragraph; row <= rowEnd.Start.Paragraph;) {
                TDocRange current;
                m_doc.RowRange(row, current);
                for (int32_t index = 0;; ++index) {
                    TDocRange cell;
                    if (!m_doc.CellRangeAt(current.Start.Paragraph, index, cell) ||
                        m_doc.IsRowEndMarker(cell.Start.Paragraph))
                        break;
                    int32_t l = 0, r = 0;
                    m_doc.CellXRange(cell.Start.Paragraph, l, r);
                    // A cell must lie completely inside the block. With a block from 1000 to 3000,
                    // a merged cell over that full width is taken, while one from 0 to 1500 is
                    // left out.
                    if (l >= left && r <= right)
                        cells.push_back(cell);
                }
                row = current.End.Paragraph + 1;
            }
            selection.RemoveRangeAt(i);
            for (const TDocRange& cell : cells)
                selection.InsertRangeAt(selection.GetCount(), cell);
            continue;
        }
        // When a range runs from plain text into a table or out of it, the end inside the table
        // moves to the outer edge of its row, so that rows are taken whole.
        if (startIn) {
            TDocRange row;
            m_doc.RowRange(range.Start.Paragraph, row);
            range.Start = row.Start;
        }
        if (endIn) {
            TDocRange row;
            m_doc.RowRange(range.End.Paragraph, row);
            range.End = row.End;
        }
        selection.GetRange(i) = range;
    }
    if (selection.GetCount() == 0)
        selection.Reset();
    // Cells were appended behind ranges that follow them in the text, so the list may be out of
    // order until this call.
    m_doc.NormaliseFragment(selection);
}

// ---- setting the selection

void TDocSelection::SetSelection(int32_t startParagraph, int32_t startOffset, int32_t endParagraph,
                                 int32_t endOffset, uint32_t flags)
{
    // Flag 1 suppresses the interface update, 2 forces replacement and skips the repaint, 4 adds
    // the range to the saved multiple selection, and 8 skips both SelectionChanged and the
    // repaint. The old ranges are copied only when a repaint may need them.
    TFragmentPtr old;
    if (!(flags & (2 | 8)))
        old = CloneFragment(*m_ranges);
    const bool hadSelection = HasSelection();
    TDocRange range;
    MakeRange(startParagraph, startOffset, endParagraph, endOffset, range);
    const int32_t last = m_doc.ParagraphCount() - 1;
    for (TDocPosition* end : {&range.Start, &range.End}) {
        // The paragraph is clamped first because the limit for the offset depends on it. Callers
        // can thus pass 0x7FFFFFFF as the offset to mean the end of the paragraph.
        end->Paragraph = std::clamp(end->Paragraph, 0, last);
        end->Offset = std::clamp(end->Offset, 0, m_doc.ParagraphLength(end->Paragraph));
    }
    {
        TDocRange ordered = range;
        if (ComparePositions(ordered.End, ordered.Start) < 0)
            std::swap(ordered.Start, ordered.End);
        // The anchor stays where it is while the new range still contains it, so extending from
        // offset 5 first to 9 and then back to 2 keeps 5. Otherwise it takes the start as the
        // caller gave it, which is why this comes before the ends are ordered.
        if (!hadSelection || !PositionInRangeInclusive(SelectionAnchor, ordered))
            SelectionAnchor = range.Start;
    }
    m_doc.OrderRangeEnds(range, true);
    m_ranges->SetBlock(false);
    // Flag 2 wins over flag 4. A plain replacement also empties the saved base, so a later
    // addition does not bring old ranges back.
    if ((flags & 2) || !(flags & 4)) {
        m_ranges->SetSingleRange(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph,
                                 range.End.Offset);
        if (MultiSelectionBase)
            MultiSelectionBase->Reset();
        m_ranges->GetRange(0).Start.Line = 0x7FFFFFFF;
    } else {
        // Each call starts again from the saved base, so while a range is being dragged its
        // earlier states do not pile up.
        if (MultiSelectionBase)
            m_ranges->Assign(*MultiSelectionBase);
        else
            m_ranges->Reset();
        // An empty fragment can still contain an empty range; dropping it leaves the new range on
        // its own.
        if (IsFragmentEmpty(m_ranges.get()))
            m_ranges->SetCount(0);
        m_ranges->InsertRangeAt(0, range);
    }
    AdjustSelectionToTables();
    // A range without extent counts as no selection, so its positions are cleared and not left
    // behind as if they meant something.
    if (IsFragmentEmpty(m_ranges.get()))
        ClearRange(m_ranges->GetRange(0));
    if (!(flags & 8))
        SelectionChanged();
    // A change from no selection to no selection needs no repaint, nor does a call for which the
    // old ranges were not copied.
    if (!m_doc.GetStateFlag(TStateFlag::NoSelectionRepaint) && old &&
        !(IsFragmentEmpty(old.get()) && !HasSelection()))
        Services().View().RepaintView(m_doc);
    if (!m_doc.GetStateFlag(TStateFlag::KeepExtendState))
        VerticalMoveX = 0x7FFFFFFF;
    if (!(flags & 1))
        Services().Shell().RequestUIUpdate();
}

// Without a selection this returns at once, with no repaint or interface update. Otherwise the
// anchor ends up at paragraph 0, offset 0, while the caret stays where it is.
void TDocSelection::ClearSelection(uint32_t flags)
{
    if (HasSelection())
        SetSelection(0, 0, 0, 0, flags);
}

// Covers the current story and not the whole document. The oversized end offset is cut to the
// length of the last paragraph by SetSelection.
void TDocSelection::SelectAll()
{
    TDocRange story;
    m_doc.CurrentStoryRange(story);
    SetSelection(story.Start.Paragraph, 0, story.End.Paragraph, 0x7FFFFFFF, 0);
}

// Must follow each change of the ranges or the caret that should show in the current formats. It
// also forgets the remembered horizontal position for vertical moves and, unless a state flag
// keeps them, the selected shapes.
void TDocSelection::SelectionChanged()
{
    if (!m_doc.GetStateFlag(TStateFlag::KeepSelectedShapes))
        m_selectedShapes.clear();
    if (!SelectionWithHiddenParts)
        SelectionWithHiddenParts = AcquireFragment();
    SelectionWithHiddenParts->Assign(*m_ranges);
    if (HasSelection()) {
        m_doc.CommonParagraphFormat(m_ranges.get(), nullptr, CurrentParFormat);
        m_doc.CommonCharacterFormat(m_ranges.get(), nullptr, CurrentCharFormat);
    } else {
        // The clamp protects the paragraph lookup without moving the caret itself.
        const int32_t p = std::clamp(Caret.Paragraph, 0, m_doc.ParagraphCount() - 1);
        CurrentParFormat = m_doc.Paragraph(p)->Format();
        // With the flag set, a character format already placed in CurrentCharFormat survives this
        // call; the paragraph format is refreshed either way.
        if (!m_doc.GetStateFlag(TStateFlag::KeepCurrentFormat))
            m_doc.CharFormatAtPosition(Caret, CurrentCharFormat);
    }
    VerticalMoveX = 0x7FFFFFFF;
}

// Moves an anchor that lies inside a range to the nearer end of that range, so the selection can
// be extended from an edge. An anchor outside all ranges goes to the start of the first one.
void TDocSelection::FixSelectionAnchor()
{
    if (!HasSelection())
        return;
    for (int32_t i = m_ranges->GetCount() - 1; i >= 0; --i) {
        const TDocRange& range = m_ranges->GetRange(i);
        if (!PositionInRangeInclusive(SelectionAnchor, range))
            continue;
        if (SamePosition(SelectionAnchor, range.Start) || SamePosition(SelectionAnchor, range.End))
            return;
        int32_t toStart;
        int32_t toEnd;
        if (range.Start.Paragraph == range.End.Paragraph) {
            toStart = SelectionAnchor.Offset - range.Start.Offset;
            toEnd = range.End.Offset - SelectionAnchor.Offset;
        } else {
            // Across paragraphs only whole paragraphs are counted and offsets are ignored. For a
            // range from paragraph 2 to 8 and an anchor in 6, the distances are 4 and 2, so the
            // end is chosen; a tie goes to the start.
            toStart = SelectionAnchor.Paragraph - range.Start.Paragraph;
            toEnd = range.End.Paragraph - SelectionAnchor.Paragraph;
        }
        SelectionAnchor = toEnd < toStart ? range.End : range.Start;
        return;
    }
    SelectionAnchor = m_ranges->GetRange(0).Start;
}

// Saves the present ranges as the base to which SetSelection with flag 4 adds. It has to be called
// before the first such addition, or the earlier ranges are lost.
void TDocSelection::KeepSelectionForMultiSelect()
{
    MultiSelectionBase = CloneFragment(*m_ranges);
    // Cells of a table each make a range of their own.
    for (int32_t i = MultiSelectionBase->GetCount() - 1; i >= 0; --i) {
        const TDocRange range = MultiSelectionBase->GetRange(i);
        if (!m_doc.IsInTable(range.Start.Paragraph) ||
            m_doc.InSameCell(range.Start.Paragraph, range.End.Paragraph))
            continue;
        TFragmentPtr one = AcquireFragmentOfRange(range);
        m_doc.SplitFragmentByCells(*one);
        MultiSelectionBase->RemoveRangeAt(i);
        // Inserting from the last cell to the first at the same index leaves them in their
        // original order: c, then b, then a gives a, b, c.
        for (int32_t k = one->GetCount() - 1; k >= 0; --k)
            MultiSelectionBase->InsertRangeAt(i, one->GetRange(k));
    }
    m_doc.NormaliseFragment(*MultiSelectionBase);
}

// Steps forward over row-end markers and hidden cell paragraphs to the next paragraph that can
// hold the caret, and stops at the document's last paragraph at the latest. The formats are
// refreshed at each step.
void TDocSelection::CaretOffRowEnd()
{
    while (Caret.Paragraph + 1 < m_doc.ParagraphCount() &&
           (m_doc.IsRowEndMarker(Caret.Paragraph) || m_doc.IsHiddenCellParagraph(Caret.Paragraph))) {
        MakePosition(Caret.Paragraph + 1, 0, Caret);
        SelectionChanged();
    }
}

// ---- queries

bool TDocSelection::HasSelection() const
{
    return !IsFragmentEmpty(m_ranges.get());
}

bool TDocSelection::HasSingleSelection() const
{
    return m_ranges->GetCount() == 1 && HasSelection();
}

// With several ranges there is no single start, so the caret is returned then too.
TDocPosition TDocSelection::SelectionStartOrCaret() const
{
    return HasSingleSelection() ? m_ranges->GetRange(0).Start : Caret;
}

bool TDocSelection::IsInSelection(const TDocPosition& position) const
{
    return PositionInFragment(position, *m_ranges);
}

// Counts the ranges after normalising a copy, so the selection itself is not altered by the
// question.
bool TDocSelection::IsSelectionContiguous()
{
    TFragmentPtr copy = CloneFragment(*m_ranges);
    m_doc.NormaliseFragment(*copy);
    return copy->GetCount() == 1;
}

int32_t TDocSelection::CurrentParagraphIndex() const
{
    return HasSelection() ? m_ranges->GetRange(0).Start.Paragraph : Caret.Paragraph;
}

// Returns 255 when the ranges begin in different stories. Only the start of each range is
// examined.
int32_t TDocSelection::SelectionStory() const
{
    if (!HasSelection())
        return int32_t(m_doc.StoryOfParagraph(Caret.Paragraph));
    const TStory story = m_doc.StoryOfParagraph(m_ranges->GetRange(0).Start.Paragraph);
    for (int32_t i = 1; i < m_ranges->GetCount(); ++i)
        if (m_doc.StoryOfParagraph(m_ranges->GetRange(i).Start.Paragraph) != story)
            return 255;
    return int32_t(story);
}

// True only if a single range covers the paragraph from offset 0 to its end; two ranges that cover
// half each do not count. A range from paragraph 4, offset 3, to paragraph 6 selects paragraph 5
// but not 4.
bool TDocSelection::IsParagraphSelected(int32_t paragraph) const
{
    for (int32_t i = 0; i < m_ranges->GetCount(); ++i) {
        const TDocRange& range = m_ranges->GetRange(i);
        const bool startsBefore = range.Start.Paragraph < paragraph ||
                                  (range.Start.Paragraph == paragraph && range.Start.Offset == 0);
        const bool endsAfter =
            range.End.Paragraph > paragraph ||
            (range.End.Paragraph == paragraph && range.End.Offset >= m_doc.ParagraphLength(paragraph));
        // In a paragraph of length 0 an empty range passes both tests above, so it is ruled out
        // here.
        if (startsBefore && endsAfter && !IsRangeEmpty(range))
            return true;
    }
    return false;
}

bool TDocSelection::IsSelectionInTable()
{
    // The current paragraph format gives a quick answer, and for a bare caret it is the whole
    // answer. A selection must also begin and end in the same table.
    if (CurrentParFormat.InTable <= 0)
        return false;
    if (!HasSelection())
        return true;
    const int32_t first = m_ranges->GetRange(0).Start.Paragraph;
    const int32_t last = m_ranges->LastRange().End.Paragraph;
    if (!m_doc.IsInTable(first) || !m_doc.IsInTable(last))
        return false;
    TDocRange a;
    TDocRange b;
    m_doc.TableRange(first, a);
    m_doc.TableRange(last, b);
    return SameRange(a, b);
}

bool TDocSelection::SelectionCrossesNoteEnd()
{
    for (int32_t i = 0; i < m_ranges->GetCount(); ++i)
        if (m_doc.RangeCrossesNoteEnd(m_ranges->GetRange(i)))
            return true;
    return false;
}

// Sets the formats before and after the caret, the typing format and the highlight in one of three
// ways: from the edges of a selection, from a position other than the caret, or from the current
// format at the caret.
void TDocSelection::UpdateTypingFormat(const TDocPosition& position, bool atPositionOnly)
{
    const bool atCaret = SamePosition(position, Caret);
    if (HasSelection() && !atPositionOnly && atCaret) {
        const TDocRange& first = m_ranges->GetRange(0);
        TDocPosition inside = first.Start;
        // One step past the start lies inside the selection, so the format comes from the selected
        // text and not from what precedes it.
        ++inside.Offset;
        m_doc.CharFormatAtPosition(inside, TypingFormat);
        // At the start of a paragraph there is no text before the selection in that paragraph, so
        // the default format is used.
        if (first.Start.Offset != 0)
            FormatBeforeCaret = TypingFormat;
        else
            DefaultCharFormat(FormatBeforeCaret);
        TDocPosition end = first.End;
        // An end at the close of a paragraph looks at the start of the next one, as long as the
        // main story has one: the end of paragraph 4 becomes paragraph 5, offset 0.
        if (end.Offset >= m_doc.ParagraphLength(end.Paragraph) &&
            end.Paragraph < m_doc.LastParagraphOfStory(TStory::Main))
            MakePosition(end.Paragraph + 1, 0, end);
        m_doc.CharFormatAtPosition(end, FormatAfterCaret);
        TypingHighlight = CurrentCharFormat[CharAttr::Highlight] == Unset
                              ? AutoColor
                              : CurrentCharFormat[CharAttr::Highlight];
        return;
    }
    const int32_t length = m_doc.ParagraphLength(position.Paragraph);
    if (atPositionOnly || !atCaret) {
        {
            // The flag applies to this one reading; TypingFormat is read after the scope has
            // closed and may therefore differ at the same position.
            TStateFlagScope plain(m_doc, TStateFlag::NoFieldEdgeRule);
            m_doc.CharFormatAtPosition(position, FormatBeforeCaret);
        }
        FormatAfterCaret = FormatBeforeCaret;
        m_doc.CharFormatAtPosition(position, TypingFormat);
        // At the end of the paragraph no character follows, so the highlight keeps its former
        // value.
        if (position.Offset < length) {
            TCharFormat next;
            m_doc.Paragraph(position.Paragraph)->CharFormatAt(position.Offset, next);
            TypingHighlight = next[CharAttr::Highlight];
        }
        return;
    }
    // Reached only for the caret without a selection. The current format may have been chosen but
    // not yet applied to text, so it is preferred to the format found at the position.
    TypingFormat = CurrentCharFormat;
    TPar& par = *m_doc.Paragraph(position.Paragraph);
    TCharFormat caretFormat;
    m_doc.CharFormatAtPosition(position, caretFormat);
    // While a format is pending, CurrentCharFormat does not describe the text before the caret, so
    // the format read from the document is used.
    FormatBeforeCaret = m_doc.GetStateFlag(TStateFlag::FormatPending) ? caretFormat : CurrentCharFormat;
    FormatAfterCaret = caretFormat;
    if (TypingHighlight != AutoColor && TypingHighlight != Unset) {
        // An active highlight goes on only if the character after the caret has it. In a paragraph
        // of length 6, offsets 0 to 4 read that character, while 5 and 6 switch to AutoColor.
        if (position.Offset < length - 1) {
            TCharFormat next;
            par.CharFormatAt(position.Offset, next);
            TypingHighlight = next[CharAttr::Highlight];
        } else
            TypingHighlight = AutoColor;
    }
}

// Only the start of the first range, or the caret if nothing is selected, decides which table is
// read; further ranges have no influence.
void TDocSelection::SelectionTableRows(std::vector<TTableRow*>& rows, TDocRange& out)
{
    const int32_t paragraph =
        IsFragmentEmpty(m_ranges.get()) ? Caret.Paragraph : m_ranges->GetRange(0).Start.Paragraph;
    m_doc.TableRows(paragraph, rows, out);
}

} // namespace model
