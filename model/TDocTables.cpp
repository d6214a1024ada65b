// Cells, rows and tables found by walking paragraph ends, with their caches.

#include "model/TDoc.h"

#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/TCompoundFragment.h"
#include "model/TPar.h"
#include "model/TTableRow.h"
#include "model/TableCaches.h"

#include <algorithm>

namespace model {

// Both edges have this value when CellXRange finds no row or no cell for a paragraph.
constexpr int32_t NoEdge = 0x3FFFFFFF;

// The caches are made on first use, so a document that is never asked about tables has none.
TDoc::TTableCaches& TDoc::TableCaches()
{
    if (!m_tableCaches)
        m_tableCaches = std::make_unique<TTableCaches>();
    return *m_tableCaches;
}

// Cached entries hold paragraph numbers and row pointers, and a lookup compares nothing but the
// numbers. After paragraphs have moved or rows have changed, the entries mislead until they are
// cleared here.
void TDoc::ClearTableCaches()
{
    if (m_tableCaches)
        m_tableCaches->Clear();
}

int32_t TDoc::CachedLongCellCount() const
{
    return m_tableCaches ? int32_t(m_tableCaches->LongCells.size()) : 0;
}

bool TDoc::IsInTable(int32_t paragraph) const
{
    return paragraph >= 0 && paragraph < ParagraphCount() && Paragraph(paragraph)->Format().InTable > 0;
}

/// The paragraph ends a cell or a row.
static bool EndsCell(const TPar& par)
{
    const char16_t end = par.GetEndChar();
    return end == PlainChar::CellEnd || end == PlainChar::RowEnd;
}

// Both ends of a span are inclusive. The search starts with the newest span.
const TDoc::TTableCaches::TSpan* TDoc::TTableCaches::FindSpan(const std::vector<TSpan>& spans,
                                                              int32_t paragraph)
{
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        if (paragraph >= it->First && paragraph <= it->Last)
            return &*it;
    return nullptr;
}

/// The run of in-table paragraphs around `paragraph`, within its story, that `endsPart` cuts: a
/// paragraph for which it answers true ends the run.
template <typename TEndsPart>
static void TablePartAround(const TDoc& doc, int32_t paragraph, TEndsPart endsPart, int32_t& first,
                            int32_t& last)
{
    // The two directions differ: a paragraph that ends a part belongs to that part, so going back
    // stops after it and going forward stops on it. When 11 and 13 end cells, the run around 12 is
    // 12 to 13. Whether `paragraph` itself is in a table is not checked here.
    const TStory story = doc.StoryOfParagraph(paragraph);
    const int32_t storyFirst = doc.FirstParagraphOfStory(story);
    const int32_t storyLast = doc.LastParagraphOfStory(story);
    first = paragraph;
    while (first > storyFirst && doc.IsInTable(first - 1) && !endsPart(first - 1))
        --first;
    last = paragraph;
    while (last < storyLast && !endsPart(last) && doc.IsInTable(last + 1))
        ++last;
}

/// The cell ends between the last row end before `paragraph` and the paragraph: its cell's index.
static int32_t CountCellEndsBefore(const TDoc& doc, int32_t paragraph)
{
    // Paragraphs that end no cell add nothing: when 5 and 7 end cells and 6 does not, paragraph 8
    // has index 2. A row-end marker gets the number of cell ends in its row, which is how callers
    // find that it lies past the last cell.
    const int32_t storyFirst = doc.FirstParagraphOfStory(doc.StoryOfParagraph(paragraph));
    int32_t index = 0;
    for (int32_t i = paragraph - 1; i >= storyFirst && doc.IsInTable(i); --i) {
        const char16_t end = doc.Paragraph(i)->GetEndChar();
        if (end == PlainChar::RowEnd)
            break;
        if (end == PlainChar::CellEnd)
            ++index;
    }
    return index;
}

bool TDoc::IsRowEndMarker(int32_t paragraph) const
{
    if (!IsInTable(paragraph))
        return false;
    const TPar* par = Paragraph(paragraph);
    // The row end must be alone in its paragraph to count as a marker.
    return par->Length() == 1 && par->GetEndChar() == PlainChar::RowEnd;
}

// Reads the codes at the tail of the marker's content backwards. Object codes are stepped over
// until the row-end code turns up, whose value is the handle of the row; plain text or another
// kind of code ends the search with null.
TTableRow* TDoc::RowOfMarker(int32_t paragraph) const
{
    const host::TMemory& content = Paragraph(paragraph)->Content();
    const uint8_t* d = content.Data();
    size_t end = content.Size();
    while (end >= CodeBytes && ReadWord(d + end - CharBytes) == 1) {
        const uint8_t* code = d + end - CodeBytes;
        if (CodeTypeAt(code) == CodeType::RowEnd) {
            TTableRow* row = TTableRow::FromHandle(TRowHandle(uint32_t(CodeValueAt(code))));
            // A handle that leads to a row of another document counts as no row.
            return row && row->Owner() == this ? row : nullptr;
        }
        if (!IsObjectCode(CodeTypeAt(code)))
            return nullptr;
        end -= CodeBytes;
    }
    return nullptr;
}

void TDoc::CellRange(int32_t paragraph, TDocRange& out)
{
    TTableCaches& caches = TableCaches();
    if (const TTableCaches::TSpan* cell = TTableCaches::FindSpan(caches.LongCells, paragraph)) {
        MakeRange(cell->First, 0, cell->Last, ParagraphLength(cell->Last), out);
        return;
    }
    int32_t first = 0, last = 0;
    TablePartAround(
        *this, paragraph, [this](int32_t p) { return EndsCell(*Paragraph(p)); }, first, last);
    // Only long cells are cached; short ones are quicker to walk again than to keep. The cell
    // index is stored along with the span, as it is the same for every paragraph of the cell, and
    // CellIndexOfParagraph then need not walk back through the whole cell.
    if (last - first > LongTablePartParagraphs) {
        caches.LongCells.push_back({first, last});
        caches.CellIndexes.push_back({first, last, CountCellEndsBefore(*this, first)});
    }
    MakeRange(first, 0, last, ParagraphLength(last), out);
}

// The range includes the row-end marker as its last paragraph. When the run of table paragraphs
// stops without a marker, the range ends on the last of them, so a caller that needs the row
// object has to test the end first, as TableRowOf does.
void TDoc::RowRange(int32_t paragraph, TDocRange& out)
{
    TTableCaches& caches = TableCaches();
    if (const TTableCaches::TSpan* row = TTableCaches::FindSpan(caches.LongRows, paragraph)) {
        MakeRange(row->First, 0, row->Last, ParagraphLength(row->Last), out);
        return;
    }
    int32_t first = 0, last = 0;
    TablePartAround(
        *this, paragraph, [this](int32_t p) { return IsRowEndMarker(p); }, first, last);
    if (last - first > LongTablePartParagraphs)
        caches.LongRows.push_back({first, last});
    MakeRange(first, 0, last, ParagraphLength(last), out);
}

int32_t TDoc::CellIndexOfParagraph(int32_t paragraph)
{
    const TTableCaches& caches = TableCaches();
    for (auto it = caches.CellIndexes.rbegin(); it != caches.CellIndexes.rend(); ++it)
        if (paragraph >= it->First && paragraph <= it->Last)
            return it->Index;
    return CountCellEndsBefore(*this, paragraph);
}

void TDoc::TableRange(int32_t paragraph, TDocRange& out)
{
    out = CachedTable(paragraph).Range;
}

// Finds the table in the cache or adds it. The reference points into the cache, which
// ClearTableCaches empties, so TableRange and TableRows copy what they need at once.
TDoc::TCachedTable& TDoc::CachedTable(int32_t paragraph)
{
    TTableCaches& caches = TableCaches();
    for (auto it = caches.Tables.rbegin(); it != caches.Tables.rend(); ++it)
        if (paragraph >= it->Range.Start.Paragraph && paragraph <= it->Range.End.Paragraph)
            return *it;
    int32_t first = 0, last = 0;
    // Nothing cuts this run, so a table is every in-table paragraph in a row within the story. Two
    // tables with no paragraph between them count as one.
    TablePartAround(
        *this, paragraph, [](int32_t) { return false; }, first, last);
    TCachedTable& table = caches.Tables.emplace_back();
    MakeRange(first, 0, last, ParagraphLength(last), table.Range);
    // Rows are collected from top to bottom. A marker whose row cannot be resolved is left out, so
    // the list may be shorter than the number of markers.
    for (int32_t i = first; i <= last; ++i)
        if (IsRowEndMarker(i))
            if (TTableRow* row = RowOfMarker(i))
                table.Rows.push_back(row);
    return table;
}

void TDoc::TableRows(int32_t paragraph, std::vector<TTableRow*>& rows, TDocRange& out)
{
    const TCachedTable& table = CachedTable(paragraph);
    rows = table.Rows;
    out = table.Range;
}

TTableRow* TDoc::TableRowOf(int32_t paragraph)
{
    TDocRange row;
    RowRange(paragraph, row);
    return IsRowEndMarker(row.End.Paragraph) ? RowOfMarker(row.End.Paragraph) : nullptr;
}

// Steps from cell to cell, starting at the first paragraph of the row. The row-end marker counts
// as one more cell: in a row of two cells, index 2 gives the marker and index 3 returns false. On
// false, `out` holds the last range visited.
bool TDoc::CellRangeAt(int32_t rowFirstParagraph, int32_t cellIndex, TDocRange& out)
{
    int32_t paragraph = rowFirstParagraph;
    for (int32_t i = 0;; ++i) {
        CellRange(paragraph, out);
        if (i == cellIndex)
            return true;
        if (IsRowEndMarker(out.End.Paragraph) || !IsInTable(out.End.Paragraph + 1))
            return false;
        paragraph = out.End.Paragraph + 1;
    }
}

void TDoc::CellXRange(int32_t paragraph, int32_t& left, int32_t& right)
{
    left = right = NoEdge;
    const TTableRow* row = TableRowOf(paragraph);
    if (!row)
        return;
    const TTableRowRecord& record = row->Record;
    // The count is clamped so that a record with an odd value cannot lead past the fixed array of
    // cells.
    const int32_t count = std::clamp(record.CellCount, 0, MaxTableCells);
    const int32_t index = CellIndexOfParagraph(paragraph);
    if (index >= count)
        return;
    // A cell stores only its right edge; its left edge is that of the cell before, or of the row
    // for the first cell. With Left 100 and right edges 1100 and 2600, cell 1 spans 1100 to 2600.
    left = index == 0 ? record.Left : record.Cells[size_t(index - 1)].Right;
    right = record.Cells[size_t(index)].Right;
}

bool TDoc::InSameCell(int32_t first, int32_t second)
{
    if (!IsInTable(first) || !IsInTable(second))
        return false;
    TDocRange a;
    TDocRange b;
    CellRange(first, a);
    CellRange(second, b);
    // Cells do not overlap, so equal starts mean the same cell.
    return a.Start.Paragraph == b.Start.Paragraph;
}

/// The end of the paragraph before a row-end marker stands for a range ending on the marker.
static void EndBeforeMarker(TDoc& doc, TDocRange& range)
{
    if (!doc.IsRowEndMarker(range.End.Paragraph))
        return;
    // A range that covers just the marker has no earlier paragraph of its own to end in, so it
    // becomes empty at the marker's start.
    if (range.Start.Paragraph == range.End.Paragraph && range.Start.Offset == 0) {
        range.End.Offset = 0;
        return;
    }
    const int32_t before = range.End.Paragraph - 1;
    MakePosition(before, doc.ParagraphLength(before), range.End);
}

// Cuts every range at row boundaries, working on a normalised copy so that the argument stays as
// it was. Ranges and their pieces are taken from back to front. With text in 2 to 4, rows 5 to 9
// and 10 to 14 and text in 15 to 20, a range over 2 to 20 gives 15 to 20, 10 to 13, 5 to 8 and 2
// to 4; the markers 9 and 14 drop out.
TFragmentPtr TDoc::SplitFragmentByRows(const TCompoundFragment& fragment)
{
    TFragmentPtr source = CloneFragment(fragment);
    source->Normalise();
    std::vector<TDocRange> pieces;
    for (int32_t i = source->GetCount() - 1; i >= 0; --i) {
        TDocRange range = source->GetRange(i);
        // A range inside one paragraph that stops short of its end cannot cross a row, so it is
        // kept as it is.
        if (range.Start.Paragraph == range.End.Paragraph &&
            range.End.Offset < ParagraphLength(range.End.Paragraph)) {
            pieces.push_back(range);
            continue;
        }
        for (;;) {
            const int32_t endParagraph = range.End.Paragraph;
            if (!IsInTable(endParagraph)) {
                // The part after a table the range starts in stands on its own.
                int32_t tableEnd = endParagraph;
                // Looks back for the last table paragraph in the range. If there is none down to
                // the start, the rest is plain text and forms the final piece.
                while (tableEnd > range.Start.Paragraph && !IsInTable(tableEnd))
                    --tableEnd;
                if (tableEnd == range.Start.Paragraph && !IsInTable(tableEnd))
                    break;
                TDocRange piece = range;
                MakePosition(tableEnd + 1, 0, piece.Start);
                pieces.push_back(piece);
                MakePosition(tableEnd, ParagraphLength(tableEnd), range.End);
                continue;
            }
            TDocRange row;
            RowRange(endParagraph, row);
            // The range starts inside this row, so what remains is the last piece and keeps its
            // own start.
            if (ComparePositions(range.Start, row.Start) >= 0)
                break;
            TDocRange piece = range;
            piece.Start = row.Start;
            EndBeforeMarker(*this, piece);
            pieces.push_back(piece);
            // The remaining range now ends just before the row, so each pass shortens it and the
            // loop comes to an end.
            const int32_t before = row.Start.Paragraph - 1;
            MakePosition(before, ParagraphLength(before), range.End);
        }
        EndBeforeMarker(*this, range);
        pieces.push_back(range);
    }
    TFragmentPtr result = AcquireFragment();
    result->SetCount(0);
    // The pieces were gathered from last to first; reading them backwards restores document order.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        result->InsertRangeAt(result->GetCount(), *it);
    if (result->GetCount() == 0)
        result->Reset();
    result->Normalise();
    return result;
}

// Widens each range that starts in a table to the whole cells it touches and replaces the
// fragment's ranges in place. With cells 5 to 6 and 7, a range from the middle of 5 to the middle
// of 7 becomes two ranges, 5 to 6 and 7. A range that starts outside a table is kept unchanged.
void TDoc::SplitFragmentByCells(TCompoundFragment& fragment)
{
    std::vector<TDocRange> ranges;
    for (int32_t i = 0; i < fragment.GetCount(); ++i)
        ranges.push_back(fragment.GetRange(i));
    std::vector<TDocRange> result;
    for (int32_t i = int32_t(ranges.size()) - 1; i >= 0; --i) {
        TDocRange& range = ranges[size_t(i)];
        // Two neighbouring ranges that start in one cell would yield that cell twice. The later
        // one is merged into the earlier, whose end moves only if the later one reaches further.
        if (i > 0 && InSameCell(range.Start.Paragraph, ranges[size_t(i - 1)].Start.Paragraph)) {
            TDocRange& previous = ranges[size_t(i - 1)];
            if (ComparePositions(range.End, previous.End) > 0)
                previous.End = range.End;
            continue;
        }
        if (!IsInTable(range.Start.Paragraph)) {
            result.push_back(range);
            continue;
        }
        std::vector<TDocRange> cells;
        int32_t paragraph = range.Start.Paragraph;
        for (;;) {
            TDocRange cell;
            CellRange(paragraph, cell);
            cells.push_back(cell);
            paragraph = cell.End.Paragraph + 1;
            // An end at offset 0 takes nothing of its paragraph, so the cell that starts there is
            // not added.
            if (paragraph > range.End.Paragraph || !IsInTable(paragraph) ||
                (paragraph == range.End.Paragraph && range.End.Offset == 0))
                break;
        }
        for (auto it = cells.rbegin(); it != cells.rend(); ++it)
            result.push_back(*it);
    }
    fragment.SetCount(0);
    for (auto it = result.rbegin(); it != result.rend(); ++it)
        fragment.InsertRangeAt(fragment.GetCount(), *it);
    if (fragment.GetCount() == 0)
        fragment.Reset();
}

/// The cell of a row whose right edge nearly equals `right`; -1 when none.
static int32_t CellWithRightEdge(const TTableRowRecord& record, int32_t right)
{
    const int32_t count = std::clamp(record.CellCount, 0, MaxTableCells);
    // Rows may have different numbers of cells, so cells of a vertical merge are matched by
    // position, not by index. The comparison allows a small difference, and the first match wins.
    for (int32_t i = 0; i < count; ++i)
        if (NearlyEqual(record.Cells[size_t(i)].Right, right))
            return i;
    return -1;
}

bool TDoc::IsHiddenCellParagraph(int32_t paragraph)
{
    if (!IsInTable(paragraph) || IsRowEndMarker(paragraph))
        return false;
    const TTableRow* row = TableRowOf(paragraph);
    if (!row)
        return false;
    const int32_t index = CellIndexOfParagraph(paragraph);
    if (index >= std::clamp(row->Record.CellCount, 0, MaxTableCells))
        return false;
    const TTableCell& cell = row->Record.Cells[size_t(index)];
    // The top cell of a vertical merge has MergeStart; those below it have only Merged and are
    // covered by it.
    return cell.Merged && !cell.MergeStart;
}

// For a paragraph in a covered cell, climbs row by row to the cell that starts the merge and
// returns its first paragraph. Other paragraphs come back unchanged.
int32_t TDoc::VisibleCellParagraph(int32_t paragraph)
{
    if (!IsHiddenCellParagraph(paragraph))
        return paragraph;
    const TTableRow* row = TableRowOf(paragraph);
    const int32_t right = row->Record.Cells[size_t(CellIndexOfParagraph(paragraph))].Right;
    TDocRange table;
    TableRange(paragraph, table);
    TDocRange current;
    RowRange(paragraph, current);
    while (current.Start.Paragraph > table.Start.Paragraph) {
        RowRange(current.Start.Paragraph - 1, current);
        const TTableRow* above = TableRowOf(current.Start.Paragraph);
        if (!above)
            break;
        const int32_t index = CellWithRightEdge(above->Record, right);
        if (index < 0)
            break;
        const TTableCell& cell = above->Record.Cells[size_t(index)];
        if (cell.MergeStart) {
            TDocRange range;
            CellRangeAt(current.Start.Paragraph, index, range);
            return range.Start.Paragraph;
        }
        if (!cell.Merged)
            break;
    }
    // The chain of merged cells broke before a start was found, so the start of the table stands
    // in for it.
    return table.Start.Paragraph;
}

// Gives the cell index in each row below that continues the merge, nearest row first: entry 0
// belongs to the next row, entry 1 to the one after. It is empty unless the paragraph lies in a
// cell that starts a merge.
std::vector<int32_t> TDoc::MergedCellsBelow(int32_t paragraph)
{
    std::vector<int32_t> cells;
    const TTableRow* row = TableRowOf(paragraph);
    if (!row)
        return cells;
    const int32_t index = CellIndexOfParagraph(paragraph);
    if (index >= std::clamp(row->Record.CellCount, 0, MaxTableCells) ||
        !row->Record.Cells[size_t(index)].MergeStart)
        return cells;
    const int32_t right = row->Record.Cells[size_t(index)].Right;
    TDocRange table;
    TableRange(paragraph, table);
    TDocRange current;
    RowRange(paragraph, current);
    while (current.End.Paragraph < table.End.Paragraph) {
        RowRange(current.End.Paragraph + 1, current);
        const TTableRow* below = TableRowOf(current.Start.Paragraph);
        if (!below)
            break;
        const int32_t cell = CellWithRightEdge(below->Record, right);
        // The merge ends at the first row with no matching cell, an unmerged one, or one that
        // starts a merge of its own.
        if (cell < 0 || !below->Record.Cells[size_t(cell)].Merged ||
            below->Record.Cells[size_t(cell)].MergeStart)
            break;
        cells.push_back(cell);
    }
    return cells;
}

} // namespace model
