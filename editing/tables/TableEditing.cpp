// Table commands on cells: the selected cells, the cell-block analysis,
// merging and splitting cells, splitting a table, and moving between cells.

#include "editing/tables/Tables.h"

#include "editing/EditingServices.h"
#include "editing/EditingState.h"
#include "editing/Paragraphs.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "layout/Caret.h"
#include "host/base/Numeric.h"
#include "host/base/TMemory.h"
#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace editing {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TTableCell;
using model::TTableRow;
using model::TTableRowRecord;

// Shares out total items over parts, the first total % parts shares taking one extra: 7 over 3
// gives 3, 2, 2. A share is at least 1, so with more parts than items the sizes add up to more
// than total. A caller must therefore stop when the items run out, as TableEditingCutCell does.
int32_t PartSize(int32_t index, int32_t total, int32_t parts)
{
    if (parts <= 0)
        return std::max(1, total);
    const int32_t size = total / parts + (index < total % parts ? 1 : 0);
    return std::max(1, size);
}

// Answers the first paragraph of each touched cell, in the order the selection's pieces visit
// them. Without a selection it is the caret's cell, or nothing when the caret is outside a table
// or on a row end marker. Covered cells are included here; SplitCells filters them out itself.
std::vector<int32_t> SelectedCellStarts(TDoc& doc)
{
    std::vector<int32_t> starts;
    if (!doc.Select().HasSelection()) {
        if (doc.IsInTable(doc.Select().Caret.Paragraph) &&
            !doc.IsRowEndMarker(doc.Select().Caret.Paragraph)) {
            TDocRange cell;
            doc.CellRange(doc.Select().Caret.Paragraph, cell);
            starts.push_back(cell.Start.Paragraph);
        }
        return starts;
    }
    // Splitting by rows first means the inner loop can walk whole cells and stop at the row's end
    // marker.
    model::TFragmentPtr pieces = doc.SplitFragmentByRows(doc.Select().Ranges());
    for (int32_t i = 0; i < pieces->GetCount(); ++i) {
        const TDocRange& piece = pieces->GetRange(i);
        for (int32_t p = piece.Start.Paragraph; p <= piece.End.Paragraph && doc.IsInTable(p);) {
            // A piece that ends at offset 0 of a paragraph holds none of its characters, so the
            // cell starting there does not count as selected. A piece that both starts and ends in
            // that paragraph still counts.
            if (p == piece.End.Paragraph && piece.End.Offset == 0 && p > piece.Start.Paragraph)
                break;
            if (doc.IsRowEndMarker(p))
                break;
            TDocRange cell;
            doc.CellRange(p, cell);
            // Several pieces may fall in the same cell, and a start listed twice would make
            // SplitCells split that cell twice.
            if (std::find(starts.begin(), starts.end(), cell.Start.Paragraph) == starts.end())
                starts.push_back(cell.Start.Paragraph);
            p = cell.End.Paragraph + 1;
        }
    }
    return starts;
}

/// The index of the row holding a paragraph among a table's rows; rows.size() when none.
static size_t TableEditingRowIndex(const std::vector<TRowSpan>& rows, int32_t paragraph)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (paragraph >= rows[i].First && paragraph <= rows[i].Marker)
            return i;
    return rows.size();
}

/// The first paragraph of cell `cell` of row `row` of the table at `tableStart`; -1 when none.
static int32_t TableEditingCellStart(TDoc& doc, int32_t tableStart, size_t row, int32_t cell)
{
    // The spans are read from the document on every call, so the answer holds right after an edit.
    // Paragraph numbers taken before the edit may not.
    const std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
    if (row >= rows.size())
        return -1;
    const std::vector<TDocRange> cells = RowCellRanges(doc, rows[row]);
    return cell >= 0 && size_t(cell) < cells.size() ? cells[size_t(cell)].Start.Paragraph : -1;
}

// Decides whether the selection forms a rectangle of cells that can be merged. It gathers the left
// and right edges of the selected cells row by row, then requires rows without a gap between them,
// cells that touch within a row, and the same outer edges in every row. Ok is set only at the very
// end, so each early return means no merge.
TCellBlock AnalyseCellBlock(TDoc& doc)
{
    TCellBlock block;
    if (!doc.Select().HasSelection() || !doc.Select().IsSelectionInTable())
        return block;
    model::TFragmentPtr pieces = doc.SplitFragmentByRows(doc.Select().Ranges());
    if (model::IsFragmentEmpty(pieces.get())) {
        block.Reason = 8;
        return block;
    }
    TDocRange firstCell;
    doc.CellRange(pieces->GetRange(0).Start.Paragraph, firstCell);
    // A selection that stays inside one cell is no block: it returns with Ok unset and without a
    // new Reason.
    bool oneCell = true;
    for (int32_t i = 0; i < pieces->GetCount() && oneCell; ++i) {
        const TDocRange& piece = pieces->GetRange(i);
        oneCell =
            model::PositionInRange(piece.Start, firstCell) && piece.End.Paragraph <= firstCell.End.Paragraph;
    }
    if (oneCell)
        return block;
    // Set ahead of the checks, so every refusal below carries this reason. It also stays in place
    // on success, so callers have to go by Ok first.
    block.Reason = 46;
    const std::vector<TRowSpan> rows = TableRowSpans(doc, pieces->GetRange(0).Start.Paragraph);
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> intervals;
    int32_t nextFree = -1;
    // Adds one cell's edges to its row and refuses a row that would leave a gap. After row 2,
    // nextFree is 3, so row 3 is accepted and row 4 is not. An equal pair already listed is
    // dropped, since a cell can be reached both directly and through a merge above it.
    auto record = [&](int32_t row, int32_t left, int32_t right) {
        if (nextFree >= 0 && row > nextFree)
            return false;
        auto& list = intervals[row];
        if (std::find(list.begin(), list.end(), std::make_pair(left, right)) == list.end())
            list.emplace_back(left, right);
        nextFree = std::max(nextFree, row + 1);
        return true;
    };
    for (int32_t i = 0; i < pieces->GetCount(); ++i) {
        const TDocRange& piece = pieces->GetRange(i);
        const size_t rowIndex = TableEditingRowIndex(rows, piece.Start.Paragraph);
        if (rowIndex >= rows.size())
            return block;
        const TTableRowRecord& rowRecord = rows[rowIndex].Row->Record;
        for (int32_t p = piece.Start.Paragraph; p <= piece.End.Paragraph && !doc.IsRowEndMarker(p);) {
            TDocRange cell;
            doc.CellRange(p, cell);
            const int32_t index = doc.CellIndexOfParagraph(p);
            p = cell.End.Paragraph + 1;
            // Cells past the row's record have no edges to compare. Covered cells add nothing by
            // themselves; their rows come in through the merge start, if that is selected.
            if (index >= CellCountOf(rowRecord) || IsCoveredCell(rowRecord.Cells[size_t(index)]))
                continue;
            const int32_t left = CellLeft(rowRecord, index);
            const int32_t right = rowRecord.Cells[size_t(index)].Right;
            if (!record(int32_t(rowIndex), left, right))
                return block;
            // A merge start brings in the rows it covers, even when the selection does not reach
            // them. The walk down ends at the first row whose cell with the same right edge is
            // missing or not covered.
            if (rowRecord.Cells[size_t(index)].MergeStart)
                for (size_t below = rowIndex + 1; below < rows.size(); ++below) {
                    const int32_t at = CellWithRightEdge(rows[below].Row->Record, right);
                    if (at < 0 || !IsCoveredCell(rows[below].Row->Record.Cells[size_t(at)]))
                        break;
                    if (!record(int32_t(below), left, right))
                        return block;
                }
        }
    }
    if (intervals.empty())
        return block;
    int32_t left = 0;
    int32_t right = 0;
    bool first = true;
    // The map runs in row order, so the topmost row sets the edges that the other rows must match.
    // Within a row, (0, 1000) and (1000, 2500) touch and pass, while (0, 1000) and (1500, 2500)
    // leave a hole and fail.
    for (auto& [row, list] : intervals) {
        std::sort(list.begin(), list.end());
        for (size_t i = 1; i < list.size(); ++i)
            if (!model::NearlyEqual(list[i].first, list[i - 1].second))
                return block;
        if (first) {
            left = list.front().first;
            right = list.back().second;
            first = false;
        } else if (!model::NearlyEqual(left, list.front().first) ||
                   !model::NearlyEqual(right, list.back().second))
            return block;
    }
    block.Ok = true;
    block.Left = left;
    block.Right = right;
    block.FirstRow = intervals.begin()->first;
    block.LastRow = intervals.rbegin()->first;
    return block;
}

/// The cells of a row that a block merges: the first whose right edge lies
/// beyond the block's left, the last on its right edge (else the row's last).
static bool TableEditingBlockCells(const TTableRowRecord& record, const TCellBlock& block, int32_t& first,
                                   int32_t& last)
{
    const int32_t count = CellCountOf(record);
    // With right edges 1000, 2500 and 4000 and a block from 1000 to 4000, first is 1 and last is
    // 2. The cell ending at 1000 only touches the block's left edge, within tolerance, and stays
    // out.
    last = CellWithRightEdge(record, block.Right);
    if (last < 0)
        last = count - 1;
    first = 0;
    while (first < count && model::DiffBeyondTolerance(record.Cells[size_t(first)].Right, block.Left) <= 0)
        ++first;
    // False when every cell ends at or before the block's left edge, or when the cell on its right
    // edge comes before the first one found.
    return first < count && last >= first;
}

// Merges the selected block in stages: measure heights, join the cells across each row, copy the
// bottom border entry up, move the lower rows' content into the top cell, then normalise and
// select the result. The stages build on each other: the vertical move needs one cell per row, and
// firstCells carries its index from the row pass to the later ones.
void MergeCells(TDoc& doc)
{
    model::TStateFlagScope joining(doc, model::TStateFlag::TableRepairDeletion);
    const TCellBlock block = AnalyseCellBlock(doc);
    if (!block.Ok)
        return;
    // The table's first paragraph serves as the lasting handle: row spans and paragraph numbers
    // further down go stale with the edits, and are looked up again from here.
    const int32_t tableStart =
        TableRowSpans(doc, doc.Select().Ranges().GetRange(0).Start.Paragraph).front().First;
    const bool severalRows = block.LastRow > block.FirstRow;
    // Indexed by row minus FirstRow. A row in which no cell of the block was found keeps -1, which
    // the later stages take as nothing to do.
    std::vector<int32_t> firstCells(size_t(block.LastRow - block.FirstRow + 1), -1);
    // A row whose cells outside the block are all covered would lose its
    // height with the merge: it keeps the laid-out height of the block's first
    // uncovered cell, measured before anything changes.
    std::vector<int32_t> keptHeights(firstCells.size(), 0);
    if (severalRows) {
        const std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
        for (int32_t r = block.FirstRow; r <= block.LastRow && size_t(r) < rows.size(); ++r) {
            const TTableRowRecord& record = rows[size_t(r)].Row->Record;
            int32_t first = 0;
            int32_t last = 0;
            // A row that already has a height in its record needs no measuring.
            if (record.Height != 0 || !TableEditingBlockCells(record, block, first, last))
                continue;
            bool outsideCovered = true;
            for (int32_t c = 0; c < CellCountOf(record) && outsideCovered; ++c)
                outsideCovered = (c >= first && c <= last) || IsCoveredCell(record.Cells[size_t(c)]);
            // Only an uncovered cell is measured. When the block's cells in this row are all
            // covered, no height is kept.
            int32_t uncovered = first;
            while (uncovered <= last && IsCoveredCell(record.Cells[size_t(uncovered)]))
                ++uncovered;
            if (outsideCovered && uncovered <= last)
                keptHeights[size_t(r - block.FirstRow)] =
                    CellLayoutHeight(doc, tableStart, rows[size_t(r)].Row, uncovered);
        }
    }
    // Going from the last row up, the paragraphs deleted in one row do not shift those of the rows
    // still to come.
    for (int32_t r = block.LastRow; r >= block.FirstRow; --r) {
        const std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
        if (size_t(r) >= rows.size())
            return;
        TTableRowRecord record = rows[size_t(r)].Row->Record;
        const int32_t count = CellCountOf(record);
        int32_t first = 0;
        int32_t last = 0;
        if (!TableEditingBlockCells(record, block, first, last))
            continue;
        if (keptHeights[size_t(r - block.FirstRow)] > 0)
            record.Height = keptHeights[size_t(r - block.FirstRow)];
        firstCells[size_t(r - block.FirstRow)] = first;
        if (last > first) {
            const std::vector<TDocRange> cells = RowCellRanges(doc, rows[size_t(r)]);
            if (size_t(last) >= cells.size())
                continue;
            // Looks from the right for the last cell with content, because that cell's end closes
            // the joined cell. It stays -1 when all are empty, and then the first cell is the one
            // kept.
            int32_t lastFull = -1;
            for (int32_t c = last; c >= first && lastFull < 0; --c)
                if (!IsEmptyCellRange(cells[size_t(c)]))
                    lastFull = c;
            // Empty cells go; the others join, the last full one keeping its cell end.
            for (int32_t c = last; c >= first; --c) {
                const TDocRange& cell = cells[size_t(c)];
                const bool keep = lastFull < 0 ? c == first : !IsEmptyCellRange(cell);
                if (!keep)
                    DeleteParagraphs(doc, cell.Start.Paragraph, cell.End.Paragraph);
                else if (c != lastFull && lastFull >= 0)
                    RecordEndReplacement(doc, cell.End.Paragraph, doc.ParagraphLength(cell.End.Paragraph) - 1,
                                         2);
            }
            // The joined cell reaches to the last cell's right edge. This must come before the
            // shift below, which may overwrite the last cell's entry.
            record.Cells[size_t(first)].Right = record.Cells[size_t(last)].Right;
            if (r == block.FirstRow)
                record.Cells[size_t(first)].Borders[2] = record.Cells[size_t(last)].Borders[2];
            // Closes the hole in the record. With 5 cells, first 1 and last 3, removed is 2, entry
            // 4 moves to entry 2 and the count becomes 3, matching the cell ends left in the text.
            const int32_t removed = last - first;
            for (int32_t c = first + 1; c + removed < count; ++c)
                record.Cells[size_t(c)] = record.Cells[size_t(c + removed)];
            record.CellCount = count - removed;
        }
        // The top row's cell is marked as the merge start and those below as covered. A block of a
        // single row gets both marks as well, before NormaliseTables runs.
        record.Cells[size_t(first)].Merged = 1;
        record.Cells[size_t(first)].MergeStart = r == block.FirstRow ? 1 : 0;
        // Joining cells has changed the paragraphs since the spans were read, so the row is looked
        // up again before its record is replaced.
        const std::vector<TRowSpan> now = TableRowSpans(doc, tableStart);
        SetRowRecord(doc, *now[size_t(r)].Row, tableStart, record);
    }
    std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
    if (severalRows) {
        // The merged cell ends at the block's last row, so border entry 3 of the bottom cell is
        // copied to the block's cell in each row above it.
        const int32_t bottomCell = firstCells.back();
        const TTableRowRecord& bottom = rows[size_t(block.LastRow)].Row->Record;
        if (bottomCell >= 0)
            for (int32_t r = block.FirstRow; r < block.LastRow; ++r) {
                const int32_t c = firstCells[size_t(r - block.FirstRow)];
                if (c < 0)
                    continue;
                TTableRowRecord record = rows[size_t(r)].Row->Record;
                record.Cells[size_t(c)].Borders[3] = bottom.Cells[size_t(bottomCell)].Borders[3];
                SetRowRecord(doc, *rows[size_t(r)].Row, tableStart, record);
            }
        // The covered cells' content joins the top cell.
        for (int32_t r = block.FirstRow + 1; r <= block.LastRow; ++r) {
            const int32_t topStart =
                TableEditingCellStart(doc, tableStart, size_t(block.FirstRow), firstCells.front());
            const int32_t lowerStart =
                TableEditingCellStart(doc, tableStart, size_t(r), firstCells[size_t(r - block.FirstRow)]);
            if (topStart < 0 || lowerStart < 0)
                continue;
            TDocRange lower;
            TDocRange top;
            doc.CellRange(lowerStart, lower);
            doc.CellRange(topStart, top);
            if (IsEmptyCellRange(lower))
                continue;
            // The last argument tells whether the top cell is still empty; it is worked out anew
            // each time, since an earlier pass may have filled it.
            MoveCellContent(doc, lowerStart, topStart, IsEmptyCellRange(top));
        }
    }
    // Normalising may alter rows and paragraphs, so the top cell is searched for again before it
    // is selected. If it can't be found, the selection and caret are left alone.
    NormaliseTables(doc, tableStart);
    const int32_t topStart =
        TableEditingCellStart(doc, tableStart, size_t(block.FirstRow), firstCells.front());
    model::TPostActions& post = doc.CurrentPostActions();
    if (topStart >= 0 && doc.IsInTable(topStart)) {
        TDocRange merged;
        doc.CellRange(topStart, merged);
        post.Selection->SetSingleRange(merged.Start.Paragraph, 0, merged.End.Paragraph, merged.End.Offset);
        doc.Select().Caret = merged.Start;
        post.Caret = merged.Start;
    }
}

/// Empty cells in the formats of a cell's start, appended to a run.
static void TableEditingAppendEmptyCells(TDoc& doc, host::TMemory& run, int32_t cellFirst, int32_t count)
{
    model::TCharFormat characters{};
    doc.CharFormatInParagraph(cellFirst, 0, characters);
    for (int32_t i = 0; i < count; ++i)
        AppendEmptyCell(run, characters, doc.Paragraph(cellFirst)->Format());
}

/// Cuts a cell into `parts` cells in place: the paragraphs are shared out by
/// PartSize, each share ending with a cell end; shares that get no paragraph
/// become empty cells after it.
static void TableEditingCutCell(TDoc& doc, int32_t cellFirst, int32_t parts)
{
    TDocRange cell;
    doc.CellRange(cellFirst, cell);
    const int32_t total = cell.End.Paragraph - cell.Start.Paragraph + 1;
    int32_t at = cell.Start.Paragraph;
    int32_t filled = 0;
    // Five paragraphs in 3 parts give shares of 2, 2 and 1. Two paragraphs in 4 parts give two
    // shares of 1, and the loop ends there with filled at 2.
    for (int32_t m = 0; m < parts && at <= cell.End.Paragraph; ++m) {
        const int32_t size = PartSize(m, total, parts);
        const int32_t end = std::min(cell.End.Paragraph, at + size - 1);
        // The last share already closes with the cell's own end, so only the shares before it need
        // a new one.
        if (end < cell.End.Paragraph)
            RecordEndReplacement(doc, end, doc.ParagraphLength(end) - 1, model::PlainChar::CellEnd);
        at = end + 1;
        ++filled;
    }
    // The parts left over become empty cells right behind the old cell end, ahead of the next cell
    // or the row marker.
    if (filled < parts) {
        host::TMemory run;
        TableEditingAppendEmptyCells(doc, run, cell.Start.Paragraph, parts - filled);
        InsertParagraphsBefore(doc, cell.End.Paragraph + 1, run, parts - filled);
    }
    // The text now holds more cell ends than the row's record has cells. The caller has to bring
    // them back in line, by a wider record for columns or by moving the shares out for rows.
    doc.ClearTableCaches();
}

/// Splits cell `index` of a record into `columns` cells of equal whole-twip widths.
static void TableEditingSplitRecord(TTableRowRecord& record, int32_t index, int32_t columns)
{
    const int32_t count = CellCountOf(record);
    const int32_t added = columns - 1;
    // Moves the cells behind the split one to the right, starting with the last so that none is
    // overwritten before it is copied. The record must have room for the added cells; SplitCells
    // has ColumnSplitFits check this beforehand.
    for (int32_t c = count - 1; c > index; --c)
        record.Cells[size_t(c + added)] = record.Cells[size_t(c)];
    const int32_t right = record.Cells[size_t(index)].Right;
    // The edges are counted back from the right edge, which stays exact, so the first cell takes
    // the rounding remainder. A cell from 0 to 1000 cut in 3 has step 333 and right edges 334, 667
    // and 1000.
    const int32_t step = (right - CellLeft(record, index)) / columns;
    for (int32_t k = 0; k < columns; ++k) {
        record.Cells[size_t(index + k)] = record.Cells[size_t(index)];
        record.Cells[size_t(index + k)].Right = right - (columns - 1 - k) * step;
    }
    record.CellCount = count + added;
}

/// A copy of a row after it: every cell empty, covered except the one at
/// `keepRight`, in the formats of the row's start.
static void TableEditingAddCoveredRow(TDoc& doc, const TRowSpan& above, int32_t keepRight)
{
    auto row = std::make_unique<TTableRow>(&doc);
    row->Record = above.Row->Record;
    TTableRowRecord aboveRecord = above.Row->Record;
    for (int32_t c = 0; c < CellCountOf(row->Record); ++c) {
        TTableCell& cell = row->Record.Cells[size_t(c)];
        const bool kept = model::NearlyEqual(cell.Right, keepRight);
        cell.MergeStart = 0;
        cell.Merged = kept ? 0 : 1;
        TTableCell& upper = aboveRecord.Cells[size_t(c)];
        // The new row's other cells are covered, so the cells above them must start a merge. Those
        // already covered belong to a merge from higher up and stay so. Only the cell at keepRight
        // gains a separate cell below it.
        if (!kept && !IsCoveredCell(upper)) {
            upper.MergeStart = 1;
            upper.Merged = 1;
        }
    }
    host::TMemory run;
    TableEditingAppendEmptyCells(doc, run, above.First, CellCountOf(row->Record));
    model::TParFormat markerFormat = doc.Paragraph(above.Marker)->Format();
    AppendRowMarker(run, *row, markerFormat);
    std::vector<std::unique_ptr<TTableRow>> rows;
    // One paragraph for each empty cell and one for the row marker. It is counted before the row
    // is moved into the list that hands it over.
    const int32_t paragraphs = CellCountOf(row->Record) + 1;
    rows.push_back(std::move(row));
    SetRowRecord(doc, *above.Row, above.First, aboveRecord);
    InsertParagraphsBefore(doc, above.Marker + 1, run, paragraphs, &rows);
}

/// Every row a column split widens is checked before anything changes: the split cell's row,
/// the rows of the cells its merge covers, and the rows that receive parts (copies of those, or
/// rows of the merge). False, with the message, when one would pass the cell limit.
static bool ColumnSplitFits(TDoc& doc, const std::vector<int32_t>& starts, int32_t tableStart,
                            int32_t columns)
{
    // Keyed by row, so several selected cells in one row add up: a row of 10 cells with 2 of them
    // split in 3 is checked as 10 + 4 = 14.
    std::map<TTableRow*, int32_t> widened;
    for (int32_t start : starts) {
        TTableRow* row = doc.TableRowOf(start);
        if (!row)
            continue;
        widened[row] += columns - 1;
        const std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
        const size_t index = TableEditingRowIndex(rows, start);
        // The rows under a merge are cut at the same edges as its start, so they grow by the same
        // number of cells.
        const size_t covered = doc.MergedCellsBelow(start).size();
        for (size_t i = 1; i <= covered && index + i < rows.size(); ++i)
            widened[rows[index + i].Row] += columns - 1;
    }
    for (const auto& [row, extra] : widened)
        if (CellCountOf(row->Record) + extra > model::MaxTableCells) {
            Services().Messages().ShowInformation(ColumnLimitMessage);
            return false;
        }
    return true;
}

/// The rows below the cell that receive a share of it: with fewer merged rows than shares, rows
/// are added under the merge first, spread evenly.
static std::vector<size_t> SplitReceivers(TDoc& doc, int32_t tableStart, int32_t start, size_t rowIndex,
                                          int32_t right, int32_t rowCount)
{
    const int32_t merged = int32_t(doc.MergedCellsBelow(start).size());
    if (merged < rowCount - 1) {
        // The missing rows are spread over the merge's rows, the upper ones taking the remainder.
        // For 5 shares and one covered row, 3 rows are missing: 1 goes below the covered row and 2
        // below the cell's own row. Working from the bottom up keeps rowIndex + i pointing at the
        // intended row.
        const int32_t extra = rowCount - 1 - merged;
        for (int32_t i = merged; i >= 0; --i) {
            const int32_t add = extra / (merged + 1) + (i < extra % (merged + 1) ? 1 : 0);
            for (int32_t k = 0; k < add; ++k) {
                const std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
                TableEditingAddCoveredRow(doc, rows[rowIndex + size_t(i)], right);
            }
        }
    }
    // After rows were added, below equals rowCount - 1 and every row takes a share. The choice
    // further down matters only when the merge covers more rows than there are shares.
    const int32_t below = std::max(rowCount - 1, merged);
    const double q = double(rowCount) / double(merged + 1);
    int32_t k = 1;
    std::vector<size_t> receivers;
    for (int32_t i = 0; i < below; ++i) {
        const int64_t w = host::Round(q * (i + 1));
        const int64_t a = host::Round(q * (i + 2));
        // A row takes share k when its scaled position rounds to k and the next row is not at
        // least as close. With 3 shares over 5 rows q is 0.6: positions 0.6, 1.2, 1.8 and 2.4 make
        // the third and fourth rows receivers, so the shares span 2, 1 and 2 rows.
        const bool skip =
            rowCount - 1 < merged &&
            (k > rowCount - 1 || w != k ||
             (w >= a && std::abs(double(w) - q * (i + 1)) >= std::abs(double(a) - q * (i + 2))));
        if (skip)
            continue;
        receivers.push_back(rowIndex + size_t(i) + 1);
        ++k;
    }
    return receivers;
}

/// The cell is cut into its shares in place, then each share below the first goes into the
/// cell of its row. Answers the rows that hold a share, the cell's own first.
static std::vector<size_t> SplitCellIntoRows(TDoc& doc, int32_t tableStart, int32_t start, size_t rowIndex,
                                             int32_t right, int32_t rowCount)
{
    std::vector<size_t> targets{rowIndex};
    const std::vector<size_t> receivers = SplitReceivers(doc, tableStart, start, rowIndex, right, rowCount);
    TableEditingCutCell(doc, start, int32_t(receivers.size()) + 1);
    // Goes from the last share to the first: moving and deleting a share leaves the paragraphs of
    // the earlier ones where they are, so they can still be counted from start.
    for (size_t j = receivers.size(); j-- > 0;) {
        const std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
        if (receivers[j] >= rows.size())
            continue;
        TTableRowRecord record = rows[receivers[j]].Row->Record;
        const int32_t at = CellWithRightEdge(record, right);
        if (at < 0)
            continue;
        // The receiving cell starts a merge of its own, which takes over any covered cells beneath
        // it.
        record.Cells[size_t(at)].MergeStart = 1;
        record.Cells[size_t(at)].Merged = 1;
        SetRowRecord(doc, *rows[receivers[j]].Row, tableStart, record);
        const int32_t target = TableEditingCellStart(doc, tableStart, receivers[j], at);
        // The shares follow one another from the cell's first paragraph.
        TDocRange shareCell;
        doc.CellRange(start, shareCell);
        // Steps over j + 1 cells, because share 0 stays in the original cell: for j = 1 this lands
        // on the third share.
        for (size_t skip = 0; skip <= j; ++skip)
            doc.CellRange(shareCell.End.Paragraph + 1, shareCell);
        const int32_t share = shareCell.Start.Paragraph;
        MoveCellContent(doc, shareCell.Start.Paragraph, target, true);
        // The emptied share left behind goes with its cell end.
        TDocRange leftover;
        // The target lies in a lower row, so filling it did not move the emptied share, and its
        // old paragraph number still finds it. Deleting it brings the row back to as many cells as
        // its record has.
        doc.CellRange(share, leftover);
        DeleteParagraphs(doc, leftover.Start.Paragraph, leftover.End.Paragraph);
        targets.push_back(receivers[j]);
    }
    return targets;
}

/// The cells ending at `right` in the target rows, and in the rows their merges cover, are cut
/// into `columns` cells, from the last row up.
static void SplitCellsIntoColumns(TDoc& doc, int32_t tableStart, const std::vector<size_t>& targets,
                                  int32_t right, int32_t columns)
{
    std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
    std::vector<size_t> split = targets;
    // Covered cells are matched to their merge by right edge, so the rows under a target need the
    // same new edges. A row that is already listed is not added again, as it would be cut twice.
    for (size_t target : targets) {
        const int32_t at = CellWithRightEdge(rows[target].Row->Record, right);
        const int32_t cellStart = TableEditingCellStart(doc, tableStart, target, at);
        if (cellStart < 0)
            continue;
        for (size_t i = 1; i <= doc.MergedCellsBelow(cellStart).size(); ++i)
            if (std::find(split.begin(), split.end(), target + i) == split.end())
                split.push_back(target + i);
    }
    std::sort(split.begin(), split.end());
    for (auto row = split.rbegin(); row != split.rend(); ++row) {
        rows = TableRowSpans(doc, tableStart);
        if (*row >= rows.size())
            continue;
        // The record is copied before the cut and written back after it, to a row looked up
        // afresh, because inserting cells makes the earlier spans out of date.
        TTableRowRecord record = rows[*row].Row->Record;
        const int32_t at = CellWithRightEdge(record, right);
        const int32_t cellStart = TableEditingCellStart(doc, tableStart, *row, at);
        if (at < 0 || cellStart < 0)
            continue;
        TableEditingCutCell(doc, cellStart, columns);
        TableEditingSplitRecord(record, at, columns);
        rows = TableRowSpans(doc, tableStart);
        SetRowRecord(doc, *rows[*row].Row, tableStart, record);
    }
}

// Splits every selected visible cell into rowCount by columns cells, rows first and then columns
// within each row that holds a share. Answers false, with nothing changed, for counts out of
// range, no cell to split, or a row that would pass the cell limit.
bool SplitCells(TDoc& doc, int32_t rowCount, int32_t columns)
{
    if (rowCount < 1 || columns < 1 || rowCount > 16384 || columns > model::MaxTableCells)
        return false;
    std::vector<int32_t> starts = SelectedCellStarts(doc);
    // Covered cells are not split by themselves; their rows are handled through the merge they
    // belong to.
    std::erase_if(starts, [&doc](int32_t p) { return doc.IsHiddenCellParagraph(p); });
    if (starts.empty())
        return false;
    const int32_t tableStart = TableRowSpans(doc, starts.front()).front().First;
    if (columns > 1 && !ColumnSplitFits(doc, starts, tableStart, columns))
        return false;
    model::TStateFlagScope joining(doc, model::TStateFlag::TableRepairDeletion);
    std::vector<std::pair<size_t, int32_t>> splitCells; // row index and cell index of each split cell
    // The starts are paragraph numbers taken before any change. Splitting the last cell first
    // keeps the numbers of the cells before it valid.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const int32_t start = *it;
        const std::vector<TRowSpan> rows = TableRowSpans(doc, tableStart);
        const size_t rowIndex = TableEditingRowIndex(rows, start);
        if (rowIndex >= rows.size())
            continue;
        const int32_t cellIndex = doc.CellIndexOfParagraph(start);
        if (cellIndex >= CellCountOf(rows[rowIndex].Row->Record))
            continue; // a cell past its row's record
        // The right edge identifies the column from here on: it stays the same while rows are
        // added and shares moved, unlike paragraph numbers.
        const int32_t right = rows[rowIndex].Row->Record.Cells[size_t(cellIndex)].Right;
        const std::vector<size_t> targets =
            rowCount > 1 ? SplitCellIntoRows(doc, tableStart, start, rowIndex, right, rowCount)
                         : std::vector<size_t>{rowIndex};
        if (columns > 1)
            SplitCellsIntoColumns(doc, tableStart, targets, right, columns);
        splitCells.emplace_back(rowIndex, cellIndex);
    }
    const bool deleted = NormaliseTables(doc, tableStart);
    model::TPostActions& post = doc.CurrentPostActions();
    post.Selection->Reset();
    if (!splitCells.empty()) {
        // The loop ran backwards, so the last entry is the first selected cell. Its row and cell
        // indexes were not shifted by the other splits, which came after it in the table.
        const auto& [row, cell] = splitCells.back();
        const int32_t first = TableEditingCellStart(doc, tableStart, row, cell);
        if (first >= 0) {
            TDocRange range;
            doc.CellRange(first, range);
            // The selection runs over the new columns of the first share's row. When normalising
            // deleted something, the cell indexes may no longer fit, so only the caret is placed.
            if (!deleted) {
                const int32_t last = TableEditingCellStart(doc, tableStart, row, cell + columns - 1);
                TDocRange end = range;
                if (last >= 0)
                    doc.CellRange(last, end);
                post.Selection->SetSingleRange(range.Start.Paragraph, 0, end.End.Paragraph, end.End.Offset);
            }
            doc.Select().Caret = range.Start;
            post.Caret = range.Start;
        }
    }
    return true;
}

// Inserts a paragraph outside the table ahead of the row holding the given paragraph and answers
// the range of that paragraph. In the table's first row this puts a paragraph before the whole
// table. An empty range comes back when the paragraph lies in no row.
TDocRange SplitTableAt(TDoc& doc, int32_t paragraph)
{
    TDocRange inserted{};
    const std::vector<TRowSpan> rows = TableRowSpans(doc, paragraph);
    const size_t index = TableEditingRowIndex(rows, paragraph);
    if (index >= rows.size())
        return inserted;
    const int32_t tableStart = rows.front().First;
    TTableRowRecord record = rows[index].Row->Record;
    for (int32_t c = 0; c < CellCountOf(record); ++c) {
        TTableCell& cell = record.Cells[size_t(c)];
        if (!IsCoveredCell(cell))
            continue;
        // A covered cell in the split row is about to lose its merge start to the upper table. It
        // takes over the formats of the nearest merge start above with the same right edge, keeps
        // its own edge, and starts a merge itself. Without a match it keeps its own formats.
        for (size_t above = index; above-- > 0;) {
            const TTableRowRecord& upper = rows[above].Row->Record;
            const int32_t at = CellWithRightEdge(upper, cell.Right);
            if (at >= 0 && upper.Cells[size_t(at)].MergeStart) {
                const int32_t right = cell.Right;
                cell = upper.Cells[size_t(at)];
                cell.Right = right;
                break;
            }
        }
        cell.MergeStart = 1;
        cell.Merged = 1;
    }
    SetRowRecord(doc, *rows[index].Row, tableStart, record);
    NormaliseTables(doc, tableStart);
    const std::vector<TRowSpan> now = TableRowSpans(doc, tableStart);
    // Normalising may have removed rows, so the index is checked again against the fresh spans.
    if (index >= now.size())
        return inserted;
    const int32_t rowFirst = now[index].First;
    // The new paragraph looks like the start of the row below it, but with InTable cleared, which
    // is what separates the two tables.
    model::TParFormat format = doc.Paragraph(rowFirst)->Format();
    format.InTable = 0;
    model::TCharFormat characters{};
    doc.CharFormatInParagraph(rowFirst, 0, characters);
    host::TMemory run;
    model::AppendCharFormatCodes(run, characters, nullptr);
    model::AppendRunCode(run, model::CodeType::Special, model::SpecialChar::ParagraphEnd);
    model::AppendParagraphEnd(run, format);
    InsertParagraphsBefore(doc, rowFirst, run, 1);
    model::MakeRange(rowFirst, 0, rowFirst, 1, inserted);
    return inserted;
}

void SplitTable(TDoc& doc)
{
    const TDocRange inserted = SplitTableAt(doc, doc.Select().Caret.Paragraph);
    // A successful split answers a range ending at offset 1, so an empty one at offset 0 means no
    // paragraph was inserted and caret and selection stay.
    if (model::IsRangeEmpty(inserted) && inserted.End.Offset == 0)
        return;
    doc.Select().Caret = inserted.Start;
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
}

/// Selects a cell's content with the caret at its start, or only places the
/// caret in a cell of one empty paragraph.
static void TableEditingGoToCell(TDoc& doc, int32_t cellFirst)
{
    TDocRange cell;
    doc.CellRange(cellFirst, cell);
    model::TPostActions& post = doc.CurrentPostActions();
    post.Selection->Reset();
    if (!IsEmptyCellRange(cell)) {
        TDocPosition end = cell.End;
        // Leaves the cell end out of the selection: a cell ending at offset 6 is selected up to 5.
        end.Offset = std::max(0, end.Offset - 1);
        post.Selection->SetSingleRange(cell.Start.Paragraph, 0, end.Paragraph, end.Offset);
    }
    doc.Select().Caret = cell.Start;
    post.Caret = cell.Start;
    layout::ScrollCaretIntoView(doc, 0);
}

/// Appends a copy of a row after the table's last row, merges undone, cells empty.
static int32_t TableEditingAppendRow(TDoc& doc, const TRowSpan& row, int32_t formatCell)
{
    auto copy = std::make_unique<TTableRow>(&doc);
    copy->Record = row.Row->Record;
    for (int32_t c = 0; c < CellCountOf(copy->Record); ++c) {
        copy->Record.Cells[size_t(c)].MergeStart = 0;
        copy->Record.Cells[size_t(c)].Merged = 0;
    }
    host::TMemory run;
    TableEditingAppendEmptyCells(doc, run, formatCell, CellCountOf(copy->Record));
    AppendRowMarker(run, *copy, doc.Paragraph(row.Marker)->Format());
    const int32_t paragraphs = CellCountOf(copy->Record) + 1;
    std::vector<std::unique_ptr<TTableRow>> rows;
    rows.push_back(std::move(copy));
    InsertParagraphsBefore(doc, row.Marker + 1, run, paragraphs, &rows);
    // The new row starts right after the old marker, so this is its first cell. Paragraphs before
    // it, among them the cell that gave the formats, keep their numbers.
    return row.Marker + 1;
}

// Moves to the next cell, passing row markers, and adds a row at the table's end. On reaching a
// covered cell it goes to the visible cell of that merge and remembers the covered one, so that
// the next call can carry on from the lower row.
void TableTab(TDoc& doc, int32_t paragraph)
{
    if (!doc.IsInTable(paragraph))
        return;
    const std::vector<TRowSpan> rows = TableRowSpans(doc, paragraph);
    if (TableEditingRowIndex(rows, paragraph) >= rows.size())
        return;
    TDocRange cell;
    doc.CellRange(paragraph, cell);
    // Entered from a covered cell below, the merge start goes on from there.
    TEditingState& state = State(doc);
    int32_t from = cell.Start.Paragraph;
    // Without this, each Tab from a merge start would go on from the upper row and come back to
    // the same covered cell, never getting past it. The remembered cell counts only while the
    // caret is still in the merge start it led to.
    if (state.TabCoveredCell >= 0 && state.TabMergeStart == from && doc.IsInTable(state.TabCoveredCell))
        from = state.TabCoveredCell;
    // Used once: it is cleared here and set again only if this move ends on another covered cell.
    state.TabCoveredCell = -1;
    TDocRange current;
    doc.CellRange(from, current);
    int32_t next = current.End.Paragraph + 1;
    for (;;) {
        // Only the last row's marker or what lies beyond it gets here, so no cell is left to go
        // to. The new row takes its text formats from the cell the caret was in.
        if (next >= rows.back().Marker) {
            const int32_t start = TableEditingAppendRow(doc, rows.back(), cell.Start.Paragraph);
            TableEditingGoToCell(doc, start);
            return;
        }
        if (doc.IsRowEndMarker(next)) {
            ++next;
            continue;
        }
        if (doc.IsHiddenCellParagraph(next)) {
            const int32_t visible = doc.VisibleCellParagraph(next);
            TDocRange covered;
            doc.CellRange(next, covered);
            state.TabCoveredCell = covered.Start.Paragraph;
            state.TabMergeStart = visible;
            next = visible;
        }
        break;
    }
    TableEditingGoToCell(doc, next);
}

// Moves to the previous visible cell. Unlike TableTab it steps over covered cells instead of going
// to their merge start, and in the table's first cell it does nothing.
void TableShiftTab(TDoc& doc, int32_t paragraph)
{
    if (!doc.IsInTable(paragraph))
        return;
    TDocRange table;
    doc.TableRange(paragraph, table);
    TDocRange cell;
    doc.CellRange(paragraph, cell);
    // The paragraph just before a cell is the last one of the previous cell or a row marker, so
    // CellRange is needed to find where that cell begins.
    int32_t previous = cell.Start.Paragraph - 1;
    while (previous >= table.Start.Paragraph) {
        if (doc.IsRowEndMarker(previous)) {
            --previous;
            continue;
        }
        TDocRange before;
        doc.CellRange(previous, before);
        if (!doc.IsHiddenCellParagraph(before.Start.Paragraph)) {
            TableEditingGoToCell(doc, before.Start.Paragraph);
            return;
        }
        previous = before.Start.Paragraph - 1;
    }
}

} // namespace editing
