// Questions about the cells a selection holds in a table: its kind, the cells
// of a column band, the block a merge can take, and the heights rows were laid
// out with.

#include "editing/tables/Tables.h"

#include "editing/EditingServices.h"
#include "editing/Services.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "editing/LayoutView.h"
#include "model/BorderSets.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"

#include <algorithm>
#include <set>
#include <utility>

namespace editing {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TTableRow;
using model::TTableRowRecord;

// Answers questions about a table selection by comparing horizontal cell edges and paragraph
// ranges. A shared tolerance treats edges up to 3 apart as level, and this constant marks a
// position right of real edges, used for row end markers. TableSelectionKind splits the selection
// by rows, tests for whole rows, then rebuilds the block through CellsInColumnBand and compares
// the two. MergeableCells turns the selection into spans of cells per row and extends them down
// existing vertical merges. The height functions read cell boxes, so the table is laid out to its
// end before they look.
static constexpr int32_t TableQueriesNoEdge = 0x3FFFFFFF;

/// a - b when they differ by more than 3 twips, else 0; without overflow for
/// edges not placed yet.
static int64_t TableQueriesDiff(int32_t a, int32_t b)
{
    // Widening comes before the subtraction: the no-edge value minus an unplaced edge of
    // 0x80000000 is 3221225471, which does not fit in 32 bits.
    const int64_t d = int64_t(a) - b;
    // A gap of 3 gives 0 and a gap of 4 gives 4. Callers read the sign: > 0 means clearly to the
    // right, >= 0 means to the right or level.
    return (d > 3 || d < -3) ? d : 0;
}

/// Lays the document out at least to the end of the table holding the paragraph.
static void TableQueriesLayOutTable(TDoc& doc, int32_t paragraph)
{
    TDocRange table;
    doc.TableRange(paragraph, table);
    EnsureLayoutAtPosition(doc, table.End);
    const model::TPar* last = doc.Paragraph(table.End.Paragraph);
    // A last paragraph without lines, or whose last line has no box, shows that the end of the
    // table is still not laid out, so the whole document is paginated. The last line is tested
    // because earlier ones may have boxes already.
    if (last->GetLineCount() == 0 || !last->GetLine(last->GetLineCount() - 1)->Box)
        model::Services().View().PaginateToEnd(doc);
}

/// The paragraphs of a list of ranges that start at a paragraph's start and
/// end at a paragraph's end; false when one cuts a paragraph.
static bool TableQueriesWholeParagraphs(TDoc& doc, const model::TCompoundFragment& fragment,
                                        std::set<int32_t>& out)
{
    for (int32_t i = 0; i < fragment.GetCount(); ++i) {
        const TDocRange& range = fragment.GetRange(i);
        if (model::IsRangeEmpty(range))
            continue;
        // A cut range stops the walk at once and leaves the paragraphs of earlier ranges in out,
        // so the set means nothing after false.
        if (range.Start.Offset != 0 || range.End.Offset < doc.ParagraphLength(range.End.Paragraph))
            return false;
        for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p)
            out.insert(p);
    }
    return true;
}

// Walks the table's rows and picks the cells that overlap the band from left to right, one range
// per cell in row order. With firstRow equal to AnyRow the row indexes are not tested; otherwise
// rows firstRow to lastRow count, both included.
model::TFragmentPtr CellsInColumnBand(TDoc& doc, const TDocRange& rows, int32_t firstRow, int32_t left,
                                      int32_t right, int32_t lastRow)
{
    model::TFragmentPtr cells = model::AcquireFragment();
    cells->SetCount(0);
    if (!doc.IsInTable(rows.Start.Paragraph))
        return cells;
    TableQueriesLayOutTable(doc, rows.Start.Paragraph);
    const std::vector<TRowSpan> spans = TableRowSpans(doc, rows.Start.Paragraph);
    for (size_t index = 0; index < spans.size(); ++index) {
        const TRowSpan& row = spans[index];
        // A row must lie wholly inside the given paragraphs; one that is partly outside is
        // skipped.
        if (row.First < rows.Start.Paragraph || row.Marker > rows.End.Paragraph)
            continue;
        if (firstRow != AnyRow && (int32_t(index) < firstRow || int32_t(index) > lastRow))
            continue;
        std::vector<TDocRange> ranges = RowCellRanges(doc, row);
        // The row end marker joins the list as a last pseudo-cell. It keeps the no-edge value on
        // both sides, so an ordinary band does not pick it.
        TDocRange marker;
        model::MakeRange(row.Marker, 0, row.Marker, 1, marker);
        ranges.push_back(marker);
        for (size_t c = 0; c < ranges.size(); ++c) {
            int32_t cellLeft = TableQueriesNoEdge;
            int32_t cellRight = TableQueriesNoEdge;
            if (c + 1 < ranges.size()) {
                cellLeft = CellLeft(row.Row->Record, int32_t(c));
                cellRight = row.Row->Record.Cells[c].Right;
            }
            // The band is half open on this side. For a band of 1000 to 2000, a cell starting at
            // 1998 is level with the right edge and stays out, and in the same way a cell ending
            // at 1002 fails the rightInside test. Neighbours that merely touch the band are
            // therefore not picked.
            const bool leftInside =
                TableQueriesDiff(cellLeft, left) >= 0 && TableQueriesDiff(cellLeft, right) < 0;
            const bool rightInside =
                TableQueriesDiff(cellRight, left) > 0 && TableQueriesDiff(cellRight, right) <= 0;
            // Catches a cell wider than the band, such as 0 to 5000 over 1000 to 2000, which has
            // neither edge inside.
            const bool spans_ = TableQueriesDiff(cellLeft, left) <= 0 &&
                                TableQueriesDiff(cellRight, right) >= 0 && cellLeft != TableQueriesNoEdge;
            // A band whose left is the no-edge value asks for the row end markers themselves.
            const bool bothEnds = left == TableQueriesNoEdge && cellLeft == TableQueriesNoEdge;
            if ((leftInside && cellLeft != TableQueriesNoEdge) ||
                (rightInside && cellRight != TableQueriesNoEdge) || spans_ || bothEnds)
                cells->InsertRangeAt(cells->GetCount(), ranges[c]);
        }
    }
    if (cells->GetCount() == 0)
        cells->Reset();
    return cells;
}

/// Grows a piece that ends at a cell's end over hidden cells before and after it in its row.
static bool TableQueriesWidenOverHidden(TDoc& doc, TDocRange& piece)
{
    TDocRange endCell;
    doc.CellRange(piece.End.Paragraph, endCell);
    // A piece that stops inside a cell is left as it is, since growing it would select text beyond
    // a partial cell.
    if (!model::SamePosition(endCell.End, piece.End))
        return false;
    bool grew = false;
    TDocRange row;
    doc.RowRange(piece.Start.Paragraph, row);
    for (;;) {
        // The row's first paragraph bounds the walk, so the look at the paragraph before does not
        // step into the row above.
        if (piece.Start.Paragraph <= row.Start.Paragraph)
            break;
        TDocRange before;
        doc.CellRange(piece.Start.Paragraph - 1, before);
        if (!doc.IsHiddenCellParagraph(before.Start.Paragraph))
            break;
        piece.Start = before.Start;
        grew = true;
    }
    for (;;) {
        const int32_t next = piece.End.Paragraph + 1;
        // The walk ends before the row end marker, which stays outside the piece.
        if (next >= row.End.Paragraph || doc.IsRowEndMarker(next) || !doc.IsHiddenCellParagraph(next))
            break;
        TDocRange after;
        doc.CellRange(next, after);
        piece.End = after.End;
        grew = true;
    }
    return grew;
}

// Tries the kinds from largest to smallest: whole rows or table, then a block of cells, then the
// one-cell row. A bare caret counts as a row or table selection when its row has a single cell.
TTableSelection TableSelectionKind(TDoc& doc)
{
    if (!doc.Select().IsSelectionInTable())
        return TTableSelection::None;
    std::vector<TTableRow*> rows;
    TDocRange table;
    if (!doc.Select().HasSelection()) {
        const TTableRow* row = doc.TableRowOf(doc.Select().Caret.Paragraph);
        if (!row || CellCountOf(row->Record) != 1)
            return TTableSelection::None;
        doc.TableRows(doc.Select().Caret.Paragraph, rows, table);
        return rows.size() > 1 ? TTableSelection::WholeRows : TTableSelection::WholeTable;
    }
    model::TFragmentPtr pieces = doc.SplitFragmentByRows(doc.Select().Ranges());
    // Fills both the row list and the table range; the row count is needed by the next test and
    // the range by the block test further down.
    doc.TableRows(doc.Select().Ranges().GetRange(0).Start.Paragraph, rows, table);
    // When the split leaves nothing, the number of selected ranges decides: as many ranges as rows
    // means the table, a different number means rows.
    if (model::IsFragmentEmpty(pieces.get()))
        return doc.Select().Ranges().GetCount() == int32_t(rows.size()) ? TTableSelection::WholeTable
                                                                        : TTableSelection::WholeRows;
    bool grew = false;
    // The call stands before || so that later pieces are still widened once one has grown.
    for (int32_t i = 0; i < pieces->GetCount(); ++i)
        if (doc.IsInTable(pieces->GetRange(i).Start.Paragraph))
            grew = TableQueriesWidenOverHidden(doc, pieces->GetRange(i)) || grew;
    if (grew)
        pieces = doc.SplitFragmentByRows(*pieces);

    bool wholeRows = true;
    std::set<int32_t> touched;
    for (int32_t i = 0; i < pieces->GetCount() && wholeRows; ++i) {
        const TDocRange& piece = pieces->GetRange(i);
        if (!doc.IsInTable(piece.Start.Paragraph))
            return TTableSelection::None;
        TDocRange row;
        doc.RowRange(piece.Start.Paragraph, row);
        // The paragraph before the row end marker closes the last cell. In a row of paragraphs 10
        // to 13 with its marker at 13, a piece from the start of 10 to the end of 12 is a whole
        // row, without the marker being selected.
        const int32_t beforeMarker = row.End.Paragraph - 1;
        wholeRows = model::SamePosition(piece.Start, row.Start) && piece.End.Paragraph == beforeMarker &&
                    piece.End.Offset == doc.ParagraphLength(beforeMarker);
        // Rows are counted by their first paragraph, so two pieces in one row count once against
        // the table's row count.
        touched.insert(row.Start.Paragraph);
    }
    if (wholeRows)
        return touched.size() == rows.size() ? TTableSelection::WholeTable : TTableSelection::WholeRows;

    // Block test: the bands of the pieces are collected and must give exactly the selected
    // paragraphs. If row one has cells 0-1000 and 1000-2000 and the selection is its first cell
    // plus a 0-2000 cell below, the wider band also brings the 1000-2000 cell, the sets differ and
    // it is no block.
    std::set<int32_t> selected;
    if (TableQueriesWholeParagraphs(doc, *pieces, selected)) {
        // The band runs over the rows from the first piece's to the last piece's.
        const std::vector<TRowSpan> spans = TableRowSpans(doc, table.Start.Paragraph);
        auto rowOf = [&spans](int32_t paragraph) {
            for (size_t i = 0; i < spans.size(); ++i)
                if (paragraph >= spans[i].First && paragraph <= spans[i].Marker)
                    return int32_t(i);
            // An unknown paragraph gives the row count. As firstRow that lies past the last index,
            // so the band comes out empty and cannot equal the selection.
            return int32_t(spans.size());
        };
        const int32_t firstRow = rowOf(pieces->GetRange(0).Start.Paragraph);
        const int32_t lastRow = rowOf(pieces->LastRange().End.Paragraph);
        std::set<int32_t> band;
        // Pieces of the same horizontal extent give the same band: each extent is walked once (a
        // whole selected table would otherwise walk every row once per row).
        std::set<std::pair<int32_t, int32_t>> extents;
        bool cut = false;
        for (int32_t i = 0; i < pieces->GetCount() && !cut; ++i) {
            const TDocRange& piece = pieces->GetRange(i);
            int32_t left = 0;
            int32_t right = 0;
            int32_t ignored = 0;
            // The left edge comes from the piece's first cell and the right edge from its last, so
            // a piece over several cells gives one extent.
            doc.CellXRange(piece.Start.Paragraph, left, ignored);
            doc.CellXRange(piece.End.Paragraph, ignored, right);
            if (!extents.insert({left, right}).second)
                continue;
            model::TFragmentPtr cells = CellsInColumnBand(doc, table, firstRow, left, right, lastRow);
            cut = !TableQueriesWholeParagraphs(doc, *cells, band);
        }
        if (!cut && band == selected)
            return TTableSelection::CellBlock;
    }
    // A single range inside the one cell of a one-cell row stands for that row, even where the
    // whole-row test failed.
    if (doc.IsCellSelection(doc.Select().Ranges()) && doc.Select().Ranges().GetCount() == 1) {
        const TDocRange& range = doc.Select().Ranges().GetRange(0);
        const TTableRow* row = doc.TableRowOf(range.Start.Paragraph);
        if (row && CellCountOf(row->Record) == 1 &&
            doc.InSameCell(range.Start.Paragraph, range.End.Paragraph))
            return TTableSelection::WholeRows;
    }
    return TTableSelection::None;
}

// Refuses by returning the fragment unfilled. Otherwise it holds one range per cell, row by row,
// including cells covered by selected merge starts even if they were not selected themselves.
model::TFragmentPtr MergeableCells(TDoc& doc, const TDocRange& table)
{
    model::TFragmentPtr result = model::AcquireFragment();
    if (!doc.Select().HasSelection() || !doc.IsInTable(table.Start.Paragraph))
        return result;
    model::TFragmentPtr pieces = doc.SplitFragmentByRows(doc.Select().Ranges());
    struct TRowCells {
        size_t Row;
        int32_t First;
        int32_t Last;
    };
    const std::vector<TRowSpan> rows = TableRowSpans(doc, table.Start.Paragraph);
    auto rowOf = [&rows](int32_t paragraph) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (paragraph >= rows[i].First && paragraph <= rows[i].Marker)
                return i;
        return rows.size();
    };
    std::vector<TRowCells> picked;
    for (int32_t i = 0; i < pieces->GetCount(); ++i) {
        const TDocRange& piece = pieces->GetRange(i);
        if (model::IsRangeEmpty(piece))
            continue;
        TDocRange first;
        TDocRange last;
        doc.CellRange(piece.Start.Paragraph, first);
        doc.CellRange(piece.End.Paragraph, last);
        const size_t row = rowOf(piece.Start.Paragraph);
        // Pieces must run from a cell's start to a cell's end within this table. A partial cell, a
        // row end marker or a row of another table refuses the whole merge.
        if (row >= rows.size() || !model::SamePosition(first.Start, piece.Start) ||
            !model::SamePosition(last.End, piece.End) || doc.IsRowEndMarker(piece.End.Paragraph))
            return result;
        TRowCells cells{row, doc.CellIndexOfParagraph(piece.Start.Paragraph),
                        doc.CellIndexOfParagraph(piece.End.Paragraph)};
        // Without this test the record's cells would later be indexed past its count.
        if (cells.Last >= CellCountOf(rows[row].Row->Record))
            return result; // a cell past its row's record
        // Pieces of one row separated only by hidden cells are one piece.
        if (!picked.empty() && picked.back().Row == row) {
            bool onlyHidden = true;
            const std::vector<TDocRange> rowCells = RowCellRanges(doc, rows[row]);
            for (int32_t c = picked.back().Last + 1; c < cells.First && onlyHidden; ++c)
                onlyHidden = size_t(c) < rowCells.size() &&
                             doc.IsHiddenCellParagraph(rowCells[size_t(c)].Start.Paragraph);
            if (!onlyHidden)
                return result;
            picked.back().Last = cells.Last;
            continue;
        }
        picked.push_back(cells);
    }
    if (picked.empty())
        return result;
    // A selected merge start brings the cells it covers.
    bool vertical = false;
    // The copy takes the additions, because appending to picked while it is being iterated would
    // invalidate the loop.
    std::vector<TRowCells> extended = picked;
    for (const TRowCells& cells : picked) {
        const TTableRowRecord& record = rows[cells.Row].Row->Record;
        for (int32_t c = cells.First; c <= cells.Last; ++c) {
            if (!record.Cells[size_t(c)].MergeStart)
                continue;
            vertical = true;
            const int32_t right = record.Cells[size_t(c)].Right;
            // Follows the merge down by right edge, since cell indexes can differ between rows.
            // The first row without a matching covered cell ends it.
            for (size_t below = cells.Row + 1; below < rows.size(); ++below) {
                const TTableRowRecord& next = rows[below].Row->Record;
                int32_t at = -1;
                for (int32_t k = 0; k < CellCountOf(next); ++k)
                    if (model::NearlyEqual(next.Cells[size_t(k)].Right, right))
                        at = k;
                if (at < 0 || !next.Cells[size_t(at)].Merged || next.Cells[size_t(at)].MergeStart)
                    break;
                auto it = std::find_if(extended.begin(), extended.end(),
                                       [below](const TRowCells& e) { return e.Row == below; });
                if (it == extended.end())
                    extended.push_back({below, at, at});
                else {
                    it->First = std::min(it->First, at);
                    it->Last = std::max(it->Last, at);
                }
            }
        }
    }
    // Rows found below merge starts were appended at the end; both the gap test and the use of
    // front() as the top row need row order.
    std::sort(extended.begin(), extended.end(),
              [](const TRowCells& a, const TRowCells& b) { return a.Row < b.Row; });
    bool severalColumns = false;
    for (const TRowCells& cells : extended)
        severalColumns = severalColumns || cells.Last > cells.First;
    // A single cell passes without these checks. Otherwise the rows must follow one another
    // without a gap, and the top row may not hold a covered cell, whose merge starts higher up.
    if (severalColumns || extended.size() > 1) {
        for (size_t i = 1; i < extended.size(); ++i)
            if (extended[i].Row != extended[i - 1].Row + 1)
                return result;
        const TRowCells& top = extended.front();
        const TTableRowRecord& topRecord = rows[top.Row].Row->Record;
        for (int32_t c = top.First; c <= top.Last; ++c)
            if (topRecord.Cells[size_t(c)].Merged && !topRecord.Cells[size_t(c)].MergeStart)
                return result;
        // When an existing merge meets several columns, the rows must share the top row's edges,
        // or the block would not be a rectangle.
        if (vertical && severalColumns)
            for (const TRowCells& cells : extended)
                if (!SameCellEdges(topRecord, rows[cells.Row].Row->Record, top.First, top.Last, cells.First,
                                   cells.Last))
                    return result;
    }
    result->SetCount(0);
    for (const TRowCells& cells : extended) {
        const std::vector<TDocRange> rowCells = RowCellRanges(doc, rows[cells.Row]);
        for (int32_t c = cells.First; c <= cells.Last && size_t(c) < rowCells.size(); ++c)
            result->InsertRangeAt(result->GetCount(), rowCells[size_t(c)]);
    }
    if (result->GetCount() == 0)
        result->Reset();
    return result;
}

/// Collects the cell boxes of a subtree.
static void TableQueriesCollectCells(layout::TBox* box, std::vector<layout::TCellBox*>& out)
{
    if (!box)
        return;
    // The walk goes on into a cell's children, so a cell box nested inside another is collected
    // too, after the outer one.
    if (box->Kind == layout::TBoxKind::Cell)
        out.push_back(static_cast<layout::TCellBox*>(box));
    for (layout::TBox* child : box->Children())
        TableQueriesCollectCells(child, out);
}

/// The height of what a cell box holds: its child boxes, else its own lines.
static int32_t TableQueriesContentHeight(const layout::TCellBox& cell)
{
    int32_t height = 0;
    for (const layout::TBox* child : cell.Children())
        height += child->Bounds.Bottom - child->Bounds.Top;
    // Lines are also used when child boxes exist but their heights add up to 0.
    if (height == 0)
        for (const model::TLine* line : cell.Lines)
            if (line)
                height += line->Height;
    return height;
}

// Returns one entry per given row, in the same order, summing over the pages a row appears on. A
// row of 300 on one page and 200 on the next gives a BoxHeight of 500 and 2 Pages.
std::vector<TRowLayoutHeight> RowLayoutHeights(TDoc& doc, int32_t tableParagraph,
                                               const std::vector<TTableRow*>& rows)
{
    std::vector<TRowLayoutHeight> heights(rows.size());
    if (!doc.IsInTable(tableParagraph) || rows.empty())
        return heights;
    TableQueriesLayOutTable(doc, tableParagraph);
    const layout::TDocLayout* state = layout::FindDocLayout(doc);
    if (!state)
        return heights;
    TDocRange table;
    doc.TableRange(tableParagraph, table);
    const model::TPar* first = doc.Paragraph(table.Start.Paragraph);
    int32_t page = -1;
    // The first line that has a box tells the table's first page; without one the heights stay as
    // constructed.
    for (const auto& line : first->Lines())
        if (line && line->Box) {
            const layout::TBox* box = layout::TBox::From(line->Box);
            page = box->Page ? box->Page->PageIndex : -1;
            break;
        }
    if (page < 0)
        return heights;
    for (; page < state->PageCount(); ++page) {
        std::vector<layout::TCellBox*> cells;
        TableQueriesCollectCells(state->Page(page), cells);
        // A page holds cells of other tables too; those outside this table's paragraphs go. The
        // first page left with no cells ends the scan.
        std::erase_if(cells, [&table](const layout::TCellBox* cell) {
            return cell->RowRange.Start.Paragraph < table.Start.Paragraph ||
                   cell->RowRange.End.Paragraph > table.End.Paragraph;
        });
        if (cells.empty())
            break;
        std::set<const layout::TBox*> tableBoxes;
        for (const layout::TCellBox* cell : cells)
            tableBoxes.insert(cell->Parent);
        // The -1 tells a row absent from this page from one with height 0, which still counts as a
        // page.
        std::vector<int32_t> boxHeight(rows.size(), -1);
        std::vector<int32_t> contentHeight(rows.size(), 0);
        bool firstExamined = true;
        for (const layout::TCellBox* cell : cells) {
            const auto it = std::find(rows.begin(), rows.end(), cell->Row);
            if (it == rows.end() || !cell->IsRealCell())
                continue;
            // A merge start counts only as the first cell examined on the page, and only if the
            // table's cells there share one parent. The flag is cleared even when the cell is then
            // left out.
            const bool mergeStart = cell->CellDef && cell->CellDef->MergeStart;
            const bool counts = !mergeStart || (firstExamined && tableBoxes.size() == 1);
            firstExamined = false;
            if (!counts)
                continue;
            const size_t index = size_t(it - rows.begin());
            boxHeight[index] = std::max(boxHeight[index], cell->Bounds.Bottom - cell->Bounds.Top);
            contentHeight[index] = std::max(contentHeight[index], TableQueriesContentHeight(*cell));
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (boxHeight[i] < 0)
                continue;
            heights[i].BoxHeight += boxHeight[i];
            heights[i].ContentHeight += contentHeight[i];
            ++heights[i].Pages;
        }
    }
    return heights;
}

// Returns the height of the first matching box in page order, so unlike RowLayoutHeights it adds
// nothing from later pages. The result is 0 when no box matches.
int32_t CellLayoutHeight(TDoc& doc, int32_t tableParagraph, const model::TTableRow* row, int32_t cellIndex)
{
    if (!row || !doc.IsInTable(tableParagraph))
        return 0;
    TableQueriesLayOutTable(doc, tableParagraph);
    const layout::TDocLayout* state = layout::FindDocLayout(doc);
    if (!state)
        return 0;
    for (int32_t page = 0; page < state->PageCount(); ++page) {
        std::vector<layout::TCellBox*> cells;
        TableQueriesCollectCells(state->Page(page), cells);
        for (const layout::TCellBox* cell : cells)
            if (cell->Row == row && cell->CellIndex == cellIndex && cell->IsRealCell())
                return cell->Bounds.Bottom - cell->Bounds.Top;
    }
    return 0;
}

} // namespace editing
