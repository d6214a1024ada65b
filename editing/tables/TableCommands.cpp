// Table commands on rows and columns: deleting and inserting cells, rows and
// columns, the insertion markers, equal heights and widths, and converting
// between tables and text.

#include "editing/tables/Tables.h"

#include "editing/Actions.h"
#include "editing/EditingServices.h"
#include "editing/InsDel.h"
#include "editing/Insertion.h"
#include "editing/Paragraphs.h"
#include "editing/sections/Sections.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "editing/sections/Notes.h"
#include "host/base/Numeric.h"
#include "host/base/TMemory.h"
#include "model/BorderSets.h"
#include "model/CharSets.h"
#include "model/ContentStream.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TabStops.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <algorithm>
#include <set>

namespace editing {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TTableCell;
using model::TTableRow;
using model::TTableRowRecord;

/// The index of the row holding a paragraph; rows.size() when none.
static size_t TableCommandsRowIndex(const std::vector<TRowSpan>& rows, int32_t paragraph)
{
    // A row's marker paragraph counts as part of the row. With rows at paragraphs 10 to 13 and 14
    // to 17, paragraph 13 gives 0, 14 gives 1 and 18 gives 2, which is rows.size(). Callers
    // compare the answer with rows.size() before they index.
    for (size_t i = 0; i < rows.size(); ++i)
        if (paragraph >= rows[i].First && paragraph <= rows[i].Marker)
            return i;
    return rows.size();
}

/// The indices of the rows the selection touches, or the caret's row, ascending.
static std::vector<size_t> TableCommandsSelectedRows(TDoc& doc, const std::vector<TRowSpan>& rows)
{
    // The set keeps the indices ascending and single even when several ranges touch the same row.
    // DeleteCells walks them backwards and InsertRows looks for consecutive runs, so both depend
    // on that order.
    std::set<size_t> touched;
    if (doc.Select().HasSelection()) {
        for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i) {
            const TDocRange& range = doc.Select().Ranges().GetRange(i);
            const size_t first = TableCommandsRowIndex(rows, range.Start.Paragraph);
            int32_t endParagraph = range.End.Paragraph;
            // A range that ends at offset 0 of a later paragraph holds nothing of that paragraph.
            // With rows at 10 to 13 and 14 to 17, a range from 10 to the start of 14 steps back to
            // 13 and touches just the first row.
            if (range.End.Offset == 0 && endParagraph > range.Start.Paragraph)
                --endParagraph;
            const size_t last = TableCommandsRowIndex(rows, endParagraph);
            // A range that ends past the table gets last equal to rows.size(), so the second test
            // stops at the table's final row. A range that starts outside the table gets that
            // value for first and adds nothing.
            for (size_t r = first; r <= last && r < rows.size(); ++r)
                touched.insert(r);
        }
    } else {
        // With the caret outside the table the answer stays empty, and callers have to allow for
        // that.
        const size_t row = TableCommandsRowIndex(rows, doc.Select().Caret.Paragraph);
        if (row < rows.size())
            touched.insert(row);
    }
    return {touched.begin(), touched.end()};
}

/// All row records of a table, to be changed and applied at once.
static TTableFormatRequest TableCommandsRequest(const std::vector<TRowSpan>& rows)
{
    // Rows and Records run parallel by index. The records are copies: a caller edits them freely
    // while the document still holds the old ones, then hands the request to FormatTableRows so
    // that the rows change together.
    TTableFormatRequest request;
    for (const TRowSpan& row : rows) {
        request.Rows.push_back(row.Row);
        request.Records.push_back(row.Row->Record);
    }
    request.FirstParagraph = rows.empty() ? 0 : rows.front().First;
    return request;
}

/// The cells of a record `width` wider from cell `from` on.
static void TableCommandsShiftCells(TTableRowRecord& record, int32_t from, int32_t width)
{
    // Right is a position across the page, not a width, so a cell that grows or shrinks has to
    // move the cells after it as well. With edges 1000, 2000 and 3000, from 1 and width 500 the
    // result is 1000, 2500, 3500. A negative width closes a gap, and a `from` at or past the count
    // changes nothing.
    for (int32_t c = std::max(0, from); c < CellCountOf(record); ++c)
        record.Cells[size_t(c)].Right += width;
}

// ---- deleting

void DeleteCells(TDoc& doc, TCellDeletion how)
{
    // The table is the one at the selection's start or the caret; outside a table nothing happens.
    // tableStart stays usable for the whole deletion because the changes lie at or after it, while
    // the row spans go stale with each paragraph removed.
    std::vector<TRowSpan> rows = TableRowSpans(doc, doc.Select().SelectionStartOrCaret().Paragraph);
    if (rows.empty())
        return;
    const int32_t tableStart = rows.front().First;
    {
        // The two flags hold until this block ends, so the NormaliseTables call after it runs once
        // the scope object is gone.
        model::TStateFlagScope repairing(doc);
        repairing.Push(model::TStateFlag::RepairingTable);
        repairing.Push(model::TStateFlag::TableRepairDeletion);
        if (how == TCellDeletion::WholeTable) {
            // The table goes in one deletion, from its first paragraph through its last marker.
            // The early return skips NormaliseTables, as no rows are left to put in order.
            DeleteParagraphs(doc, tableStart, rows.back().Marker);
            // The table may have been the last thing in the document, in which case tableStart no
            // longer exists. The caret then goes to the last paragraph that does.
            model::MakePosition(std::min(tableStart, doc.ParagraphCount() - 1), 0, doc.Select().Caret);
            doc.CurrentPostActions().Caret = doc.Select().Caret;
            doc.CurrentPostActions().Selection->Reset();
            return;
        }
        const std::vector<size_t> touched = TableCommandsSelectedRows(doc, rows);
        if (how == TCellDeletion::WholeRows) {
            // The spans were measured before anything was deleted. Going from the last row up
            // keeps them valid, because removing a later row does not renumber the paragraphs of
            // an earlier one.
            for (auto it = touched.rbegin(); it != touched.rend(); ++it)
                DeleteParagraphs(doc, rows[*it].First, rows[*it].Marker);
        } else {
            // The selected cells by row and index, with the cells selected merges cover.
            std::vector<std::pair<size_t, int32_t>> cells;
            // Cells are noted as row and index rather than as paragraphs, since paragraph numbers
            // change during the deletions. For a shift to the left, the cells below that a merge
            // covers come along: a cell in row 1 with two covered cells adds entries for rows 2
            // and 3, each with its own index in that row.
            for (int32_t start : SelectedCellStarts(doc)) {
                const size_t row = TableCommandsRowIndex(rows, start);
                const int32_t index = doc.CellIndexOfParagraph(start);
                cells.emplace_back(row, index);
                if (how == TCellDeletion::ShiftLeft) {
                    const std::vector<int32_t> covered = doc.MergedCellsBelow(start);
                    for (size_t i = 0; i < covered.size(); ++i)
                        cells.emplace_back(row + i + 1, covered[i]);
                }
            }
            // A covered cell may be selected in its own right, and a duplicate entry would act
            // twice on one place, hitting the neighbour that had moved in. The sorted order,
            // walked backwards, handles lower rows first and the right end of a row first, so the
            // entries still to come keep their row and index.
            std::sort(cells.begin(), cells.end());
            cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
            for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
                // Paragraph numbers from the previous round no longer hold, so the spans are read
                // again from tableStart.
                rows = TableRowSpans(doc, tableStart);
                // Plain copies: clang 14 cannot capture a structured binding in a lambda.
                const size_t row = it->first;
                const auto index = it->second;
                if (row >= rows.size() || index >= CellCountOf(rows[row].Row->Record))
                    continue;
                const size_t inRow = size_t(std::count_if(
                    cells.begin(), cells.end(), [row](const auto& cell) { return cell.first == row; }));
                if (inRow == size_t(CellCountOf(rows[row].Row->Record))) {
                    // The cells of a whole row: the row goes with its marker, once
                    // its first cell (the last of the row to come) is reached.
                    if (index == 0)
                        DeleteParagraphs(doc, rows[row].First, rows[row].Marker);
                    continue;
                }
                const std::vector<TDocRange> ranges = RowCellRanges(doc, rows[row]);
                if (how == TCellDeletion::ShiftLeft) {
                    // The work is done on a copy of the record. Later cells move one place down,
                    // the count drops, and the edges close up by the lost width. With edges 1000,
                    // 2500 and 3000, deleting index 1 (width 1500) first gives 1000, 3000 and then
                    // 1000, 1500.
                    TTableRowRecord record = rows[row].Row->Record;
                    const int32_t width = record.Cells[size_t(index)].Right - CellLeft(record, index);
                    for (int32_t c = index; c + 1 < CellCountOf(record); ++c)
                        record.Cells[size_t(c)] = record.Cells[size_t(c + 1)];
                    record.CellCount = CellCountOf(record) - 1;
                    TableCommandsShiftCells(record, index, -width);
                    SetRowRecord(doc, *rows[row].Row, tableStart, record);
                    // `ranges` was read before the record changed, while record and paragraphs
                    // still matched, so it still names the paragraphs of the deleted cell.
                    DeleteParagraphs(doc, ranges[size_t(index)].Start.Paragraph,
                                     ranges[size_t(index)].End.Paragraph);
                    continue;
                }
                // Shift up: the cells below with the same edges pass their content up.
                const TTableRowRecord& record = rows[row].Row->Record;
                // The edges, not the index, identify the column, because rows of one table may be
                // divided differently.
                const int32_t left = CellLeft(record, index);
                const int32_t right = record.Cells[size_t(index)].Right;
                // The chain starts with the selected cell and grows downwards while the next row
                // has a cell with the same edges, within the tolerance. A row divided differently
                // ends it, and so does a cell that a merge covers (Merged without MergeStart).
                std::vector<std::pair<size_t, int32_t>> chain{{row, index}};
                for (size_t below = row + 1; below < rows.size(); ++below) {
                    const TTableRowRecord& next = rows[below].Row->Record;
                    int32_t at = -1;
                    for (int32_t c = 0; c < CellCountOf(next); ++c)
                        if (model::NearlyEqual(CellLeft(next, c), left) &&
                            model::NearlyEqual(next.Cells[size_t(c)].Right, right) &&
                            !(next.Cells[size_t(c)].Merged && !next.Cells[size_t(c)].MergeStart))
                            at = c;
                    if (at < 0)
                        break;
                    chain.emplace_back(below, at);
                }
                // Moving content changes how many paragraphs the cells hold, so a cell's start is
                // looked up afresh from its row and index before each move.
                auto cellStart = [&](size_t r, int32_t c) {
                    const std::vector<TRowSpan> now = TableRowSpans(doc, tableStart);
                    return RowCellRanges(doc, now[r])[size_t(c)].Start.Paragraph;
                };
                // The moves run from the top down: a cell takes over the content below it before
                // the lower cell is refilled. With A, B and C in the chain and A selected, B goes
                // into A's cell first and C into B's cell next.
                for (size_t k = 0; k + 1 < chain.size(); ++k)
                    MoveCellContent(doc, cellStart(chain[k + 1].first, chain[k + 1].second),
                                    cellStart(chain[k].first, chain[k].second), true);
                if (chain.size() == 1) {
                    // Nothing below: the cell is emptied.
                    const int32_t start = cellStart(row, index);
                    TDocRange cell;
                    doc.CellRange(start, cell);
                    // A cell that is already empty is left alone, so no insertion and deletion are
                    // recorded for it.
                    if (!IsEmptyCellRange(cell)) {
                        host::TMemory run;
                        model::TCharFormat characters{};
                        doc.CharFormatInParagraph(start, 0, characters);
                        AppendEmptyCell(run, characters, doc.Paragraph(start)->Format());
                        // The empty replacement carries the formatting of the old cell's first
                        // paragraph, which must be read while that paragraph exists. Inserting it
                        // after the old content keeps the old paragraph numbers valid for the
                        // deletion that follows, and the row is not short of a cell in between.
                        InsertParagraphsBefore(doc, cell.End.Paragraph + 1, run, 1);
                        DeleteParagraphs(doc, cell.Start.Paragraph, cell.End.Paragraph);
                    }
                }
            }
        }
    }
    // The deletion may have removed the table's last rows and the end of the document with them,
    // so the start paragraph is clamped to one that exists.
    NormaliseTables(doc, std::min(tableStart, doc.ParagraphCount() - 1));
    doc.CurrentPostActions().Selection->Reset();
    // A caret beyond the shortened document would name a missing paragraph; it goes to the start
    // of the last one before the post actions store it.
    if (doc.Select().Caret.Paragraph >= doc.ParagraphCount())
        model::MakePosition(doc.ParagraphCount() - 1, 0, doc.Select().Caret);
    doc.CurrentPostActions().Caret = doc.Select().Caret;
}

// ---- rows and the insertion markers

bool CanAddColumn(TDoc& doc, const TInsertionMarker& marker)
{
    // A row that already holds MaxTableCells cells cannot take another, and one such row is enough
    // to refuse the column for the whole table. The message is shown here, so callers just give up
    // on false. A paragraph outside a table would answer true; InsertAtTableEdge rules that case
    // out before it asks.
    for (const TRowSpan& row : TableRowSpans(doc, marker.TableParagraph))
        if (CellCountOf(row.Row->Record) > model::MaxTableCells - 1) {
            Services().Messages().ShowInformation(ColumnLimitMessage);
            return false;
        }
    return true;
}

/// Inserts a copy of a row (cells empty) before another row or after the table.
static int32_t TableCommandsInsertRowCopy(TDoc& doc, const std::vector<TRowSpan>& rows, const TRowSpan& copy,
                                          const TRowSpan* before)
{
    // The new row gets its own copy of the record, so later changes to either row do not reach the
    // other.
    auto row = std::make_unique<TTableRow>(&doc);
    row->Record = copy.Row->Record;
    if (!before)
        for (int32_t c = 0; c < CellCountOf(row->Record); ++c) {
            // A row added after the table's last one must not look like the continuation of a
            // merge above it, so its merge marks are cleared. A row put before another keeps the
            // copied marks.
            row->Record.Cells[size_t(c)].MergeStart = 0;
            row->Record.Cells[size_t(c)].Merged = 0;
        }
    host::TMemory run;
    const std::vector<TDocRange> cells = RowCellRanges(doc, copy);
    // The record decides how many cells are made. Each takes the character and paragraph
    // formatting of the matching cell in the copied row, or of that row's first paragraph when the
    // record has more cells than ranges were found.
    for (int32_t c = 0; c < CellCountOf(row->Record); ++c) {
        const int32_t source = size_t(c) < cells.size() ? cells[size_t(c)].Start.Paragraph : copy.First;
        model::TCharFormat characters{};
        doc.CharFormatInParagraph(source, 0, characters);
        AppendEmptyCell(run, characters, doc.Paragraph(source)->Format());
    }
    AppendRowMarker(run, *row, doc.Paragraph(copy.Marker)->Format());
    // The count covers one paragraph per cell plus the row's marker: three cells make four
    // paragraphs. It has to agree with what was appended to `run`.
    const int32_t paragraphs = CellCountOf(row->Record) + 1;
    const int32_t at = before ? before->First : rows.back().Marker + 1;
    // The marker in `run` was written from *row. Moving the pointer into `owned` leaves the row at
    // the same address, and the list is passed along with the paragraphs that refer to it.
    std::vector<std::unique_ptr<TTableRow>> owned;
    owned.push_back(std::move(row));
    InsertParagraphsBefore(doc, at, run, paragraphs, &owned);
    return at;
}

// Carries out an insertion marker: Kind 1 adds a row, Kind 2 a column at position X, and other
// kinds change nothing. The caller runs NormaliseTables where it is needed; this function does
// not.
bool InsertAtTableEdge(TDoc& doc, const TInsertionMarker& marker)
{
    const std::vector<TRowSpan> rows = TableRowSpans(doc, marker.TableParagraph);
    // Rows are matched by pointer against the table as it stands now. A marker whose row is no
    // longer in this table is therefore refused instead of landing somewhere else.
    auto find = [&rows](const TTableRow* row) {
        return std::find_if(rows.begin(), rows.end(),
                            [row](const TRowSpan& span) { return span.Row == row; });
    };
    if (rows.empty())
        return false;
    if (marker.Kind == 1) {
        const auto copy = find(marker.CopyRow);
        // rows.end() has two meanings here: no BeforeRow was given, which means append after the
        // table, or the given row was not found. The test below tells them apart by looking at
        // marker.BeforeRow again.
        const auto before = marker.BeforeRow ? find(marker.BeforeRow) : rows.end();
        if (copy == rows.end() || (marker.BeforeRow && before == rows.end()))
            return false;
        const int32_t at =
            TableCommandsInsertRowCopy(doc, rows, *copy, marker.BeforeRow ? &*before : nullptr);
        model::MakePosition(at, 0, doc.Select().Caret);
        doc.CurrentPostActions().Caret = doc.Select().Caret;
        doc.CurrentPostActions().Selection->Reset();
        return true;
    }
    // The kind is tested first, so a marker of an unknown kind returns without CanAddColumn
    // showing its message.
    if (marker.Kind != 2 || !CanAddColumn(doc, marker))
        return false;
    const int32_t x = marker.X;
    // The new column is as wide as the narrowest cell that starts at x.
    int32_t width = -1;
    // If cells 1200 and 800 wide start at x in different rows, the new column is 800 wide.
    for (const TRowSpan& row : rows) {
        const TTableRowRecord& record = row.Row->Record;
        for (int32_t c = 0; c < CellCountOf(record); ++c)
            if (model::NearlyEqual(CellLeft(record, c), x)) {
                const int32_t w = record.Cells[size_t(c)].Right - CellLeft(record, c);
                width = width < 0 ? w : std::min(width, w);
            }
    }
    // No cell starts at x when it is the right edge of the table. The last cell of the first row
    // then gives the width, or 1440 when that row has no cells.
    if (width <= 0) {
        const TTableRowRecord& first = rows.front().Row->Record;
        const int32_t count = CellCountOf(first);
        width = count > 0 ? first.Cells[size_t(count - 1)].Right - CellLeft(first, count - 1) : 1440;
    }
    // The copies in the request are edited below while the rows keep their old records. Both are
    // needed: the old record still supplies the sample cell after the copy has been rearranged.
    TTableFormatRequest request = TableCommandsRequest(rows);
    int32_t caretAt = -1;
    // Going from the last row up keeps the paragraph numbers in `rows` valid for the rows still to
    // come, as each insertion renumbers only what follows it.
    for (size_t r = rows.size(); r-- > 0;) {
        TTableRowRecord& record = request.Records[r];
        const int32_t count = CellCountOf(record);
        // A row that begins to the right of x gets no cell. It moves over as a whole, its left
        // edge and its cell edges by the same width, to stay in line with the others.
        if (model::DiffBeyondTolerance(record.Left, x) > 0) {
            record.Left += width;
            TableCommandsShiftCells(record, 0, width);
            continue;
        }
        // The search includes index `count`, the right edge of the last cell, so that a column can
        // also be added at a row's end.
        int32_t edge = -1;
        for (int32_t c = 0; c <= count && edge < 0; ++c)
            if (model::NearlyEqual(CellLeft(record, c), x))
                edge = c;
        // Without an edge at x the row gets no new cell; the cell that spans x grows instead. A
        // cell from 0 to 3000 with x at 1000 and width 500 then ends at 3500, and the cells after
        // it move along. A row that ends before x stays as it is.
        if (edge < 0) {
            for (int32_t c = 0; c < count; ++c)
                if (CellLeft(record, c) < x && record.Cells[size_t(c)].Right > x) {
                    TableCommandsShiftCells(record, c, width);
                    break;
                }
            continue;
        }
        // The cell to the left of the edge serves as the model for the new one; at the row's left
        // end it is the first cell itself.
        const int32_t sample = std::max(0, edge - 1);
        // Copying from the end keeps a cell from being overwritten before it has moved. Writing to
        // index `count` stays within the array because CanAddColumn has refused rows that are
        // already full.
        for (int32_t c = count; c > edge; --c)
            record.Cells[size_t(c)] = record.Cells[size_t(c - 1)];
        record.Cells[size_t(edge)] = rows[r].Row->Record.Cells[size_t(sample)];
        record.Cells[size_t(edge)].MergeStart = 0;
        record.Cells[size_t(edge)].Merged = 0;
        // With the row starting at 0, edges 1000, 2000, 3000, x at 1000 and width 1000, the move
        // gives 1000, 2000, 2000, 3000 with index 1 as the new cell. Its right edge becomes 2000,
        // and the shift from index 2 on gives 1000, 2000, 3000, 4000.
        record.Cells[size_t(edge)].Right = CellLeft(record, edge) + width;
        record.CellCount = count + 1;
        TableCommandsShiftCells(record, edge + 1, width);
        const std::vector<TDocRange> cells = RowCellRanges(doc, rows[r]);
        const int32_t source =
            size_t(sample) < cells.size() ? cells[size_t(sample)].Start.Paragraph : rows[r].First;
        // At the row's right end no cell follows, so the new cell goes in directly before the row
        // marker.
        const int32_t at = size_t(edge) < cells.size() ? cells[size_t(edge)].Start.Paragraph : rows[r].Marker;
        host::TMemory run;
        model::TCharFormat characters{};
        doc.CharFormatInParagraph(source, 0, characters);
        AppendEmptyCell(run, characters, doc.Paragraph(source)->Format());
        InsertParagraphsBefore(doc, at, run, 1);
        if (caretAt < 0)
            caretAt = at;
    }
    // The records are applied after all the paragraphs are in, so cell counts and paragraphs agree
    // again for every row at the same moment.
    FormatTableRows(doc, request);
    if (caretAt >= 0) {
        model::MakePosition(caretAt, 0, doc.Select().Caret);
        doc.CurrentPostActions().Caret = doc.Select().Caret;
    }
    return true;
}

// Adds as many rows as the selection touches, or one for the caret. Each run of neighbouring rows
// gets its own new rows, next to that run, by way of InsertAtTableEdge.
void InsertRows(TDoc& doc, bool above)
{
    std::vector<TRowSpan> rows = TableRowSpans(doc, doc.Select().SelectionStartOrCaret().Paragraph);
    if (rows.empty())
        return;
    const int32_t tableStart = rows.front().First;
    const std::vector<size_t> touched = TableCommandsSelectedRows(doc, rows);
    {
        model::TStateFlagScope repairing(doc, model::TStateFlag::RepairingTable);
        // Runs are taken from the end, so rows added for a lower run do not change the indices of
        // a higher one. Touched rows 1, 2 and 4 give the run of 4 first, then the run of 1 and 2.
        for (size_t end = touched.size(); end > 0;) {
            size_t begin = end - 1;
            while (begin > 0 && touched[begin - 1] + 1 == touched[begin])
                --begin;
            const size_t first = touched[begin];
            const size_t last = touched[end - 1];
            for (size_t k = begin; k < end; ++k) {
                // The insertion just made has shifted the paragraphs and row indices, so the row
                // pointers for the marker are taken from a fresh reading.
                rows = TableRowSpans(doc, tableStart);
                TInsertionMarker marker;
                marker.Kind = 1;
                marker.TableParagraph = tableStart;
                // Rows go in before the run's first row, or after its last; the
                // rows added before it push it down.
                const size_t firstNow = first + (above ? k - begin : 0);
                // Above, the row copied is the run's original first row each time: for a run
                // starting at row 1, the first round finds it at index 1 and the second at index
                // 2. Below, `last` does not move, since new rows go in right after it; a null
                // BeforeRow means the run ends the table.
                marker.CopyRow = rows[above ? firstNow : last].Row;
                marker.BeforeRow =
                    above ? rows[firstNow].Row : (last + 1 < rows.size() ? rows[last + 1].Row : nullptr);
                InsertAtTableEdge(doc, marker);
            }
            end = begin;
        }
    }
    NormaliseTables(doc, tableStart);
}

// Inserts cells along one vertical position x. Without `cells` every row of the table may take
// part; with them only their rows do, which is how InsertCells shifts single rows to the right.
// With checkOnly the function stops after the limit test, changes nothing and shows no message.
// `cells`, when given, must hold at least one range, as the first is read at once.
bool InsertColumns(TDoc& doc, bool left, const model::TCompoundFragment* cells, bool checkOnly)
{
    const int32_t anchor =
        cells ? cells->GetRange(0).Start.Paragraph : doc.Select().SelectionStartOrCaret().Paragraph;
    std::vector<TRowSpan> rows = TableRowSpans(doc, anchor);
    if (rows.empty())
        return false;
    const int32_t tableStart = rows.front().First;
    std::vector<size_t> receiving;
    if (cells) {
        for (int32_t i = 0; i < cells->GetCount(); ++i) {
            const size_t row = TableCommandsRowIndex(rows, cells->GetRange(i).Start.Paragraph);
            // Several cells of one row must not make the row receive the insertion twice.
            if (row < rows.size() && std::find(receiving.begin(), receiving.end(), row) == receiving.end())
                receiving.push_back(row);
        }
    } else
        for (size_t r = 0; r < rows.size(); ++r)
            receiving.push_back(r);

    int32_t count = 1;
    int32_t x = 0;
    const size_t anchorRow = TableCommandsRowIndex(rows, anchor);
    if (anchorRow >= rows.size())
        return false;
    const TTableRowRecord& anchorRecord = rows[anchorRow].Row->Record;
    // A caret on the row end marker stands behind the last cell, so the insertion goes to the
    // row's right edge whichever side was asked for.
    if (!cells && !doc.Select().HasSelection() && doc.IsRowEndMarker(doc.Select().Caret.Paragraph)) {
        left = false;
        const int32_t last = CellCountOf(anchorRecord) - 1;
        x = last >= 0 ? anchorRecord.Cells[size_t(last)].Right : anchorRecord.Left;
    } else {
        // Just the cells in the anchor's row settle the number of columns and the position; cells
        // selected in other rows do not add to them. Two selected cells in that row make two new
        // columns, even if the selection runs over ten rows.
        std::vector<int32_t> indices;
        const std::vector<int32_t> starts = cells ? std::vector<int32_t>{} : SelectedCellStarts(doc);
        if (cells) {
            for (int32_t i = 0; i < cells->GetCount(); ++i)
                if (TableCommandsRowIndex(rows, cells->GetRange(i).Start.Paragraph) == anchorRow)
                    indices.push_back(doc.CellIndexOfParagraph(cells->GetRange(i).Start.Paragraph));
        } else
            for (int32_t start : starts)
                if (TableCommandsRowIndex(rows, start) == anchorRow)
                    indices.push_back(doc.CellIndexOfParagraph(start));
        if (indices.empty())
            indices.push_back(doc.CellIndexOfParagraph(anchor));
        std::sort(indices.begin(), indices.end());
        count = doc.Select().HasSelection() || cells ? int32_t(indices.size()) : 1;
        // The index is limited to the last cell of the record, for a paragraph that does not
        // belong to a cell, such as the marker.
        const int32_t firstIndex = std::min(indices.front(), CellCountOf(anchorRecord) - 1);
        const int32_t lastIndex = std::min(indices.back(), CellCountOf(anchorRecord) - 1);
        x = left ? CellLeft(anchorRecord, firstIndex)
                 : anchorRecord.Cells[size_t(std::max(0, lastIndex))].Right;
    }
    // The width of the narrowest neighbour on the inserting side.
    int32_t width = -1;
    std::vector<size_t> withEdge;
    // A row with no cell edge at x is left out and gets no cell. InsertAtTableEdge differs here:
    // it widens the cell that spans the position.
    for (size_t r : receiving) {
        const TTableRowRecord& record = rows[r].Row->Record;
        bool hasEdge = false;
        for (int32_t c = 0; c <= CellCountOf(record); ++c)
            hasEdge = hasEdge || model::NearlyEqual(CellLeft(record, c), x);
        if (!hasEdge)
            continue;
        withEdge.push_back(r);
        for (int32_t c = 0; c < CellCountOf(record); ++c) {
            // Inserting to the left measures the cells that start at x, inserting to the right
            // those that end there. The narrowest sets the width, so cells 900 and 600 wide give
            // new columns of 600.
            const bool adjacent = left ? model::NearlyEqual(CellLeft(record, c), x)
                                       : model::NearlyEqual(record.Cells[size_t(c)].Right, x);
            if (adjacent) {
                const int32_t w = record.Cells[size_t(c)].Right - CellLeft(record, c);
                width = width < 0 ? w : std::min(width, w);
            }
        }
    }
    if (width <= 0) {
        const TTableRowRecord& first = rows.front().Row->Record;
        const int32_t last = CellCountOf(first) - 1;
        width = last >= 0 ? first.Cells[size_t(last)].Right - CellLeft(first, last) : 1440;
    }
    // The limit is tested for all receiving rows before the first change, so a refusal leaves the
    // document as it was. A checking call stays silent because InsertCells shows the message
    // itself.
    for (size_t r : withEdge)
        if (CellCountOf(rows[r].Row->Record) + count > model::MaxTableCells) {
            if (!checkOnly)
                Services().Messages().ShowInformation(ColumnLimitMessage);
            return false;
        }
    if (checkOnly)
        return true;
    {
        model::TStateFlagScope repairing(doc, model::TStateFlag::RepairingTable);
        TTableFormatRequest request = TableCommandsRequest(rows);
        // With `cells` the rows come in the order of the fragment's ranges. Sorting them lets the
        // loop run from the bottom up, which keeps the paragraph numbers in `rows` valid for the
        // rows above.
        std::sort(withEdge.begin(), withEdge.end());
        for (auto it = withEdge.rbegin(); it != withEdge.rend(); ++it) {
            const size_t r = *it;
            TTableRowRecord& record = request.Records[r];
            const int32_t cellCount = CellCountOf(record);
            // The search ends at a real edge, because withEdge holds just rows where one was found
            // and this row's copy in the request has not been changed yet.
            int32_t edge = 0;
            while (edge <= cellCount && !model::NearlyEqual(CellLeft(record, edge), x))
                ++edge;
            // The model is the cell on the side the insertion starts from: the one that begins at
            // x for the left, the one that ends there for the right.
            const int32_t sample = std::clamp(left ? edge : edge - 1, 0, cellCount - 1);
            const std::vector<TDocRange> ranges = RowCellRanges(doc, rows[r]);
            const TDocRange& templateCell =
                ranges[size_t(std::min<int32_t>(sample, int32_t(ranges.size()) - 1))];
            const int32_t at =
                size_t(edge) < ranges.size() ? ranges[size_t(edge)].Start.Paragraph : rows[r].Marker;
            // The formatting comes from the end of the model cell, its last paragraph and end
            // position. InTable is set so that the new paragraphs count as cells.
            model::TParFormat format = doc.Paragraph(templateCell.End.Paragraph)->Format();
            format.InTable = 1;
            model::TCharFormat characters{};
            doc.CharFormatAtPosition(templateCell.End, characters);
            host::TMemory run;
            for (int32_t k = 0; k < count; ++k)
                AppendEmptyCell(run, characters, format);
            InsertParagraphsBefore(doc, at, run, count);
            const TTableCell copy = rows[r].Row->Record.Cells[size_t(sample)];
            // Cells move up by `count` places, beginning with the last, because source and target
            // overlap.
            for (int32_t c = cellCount - 1; c >= edge; --c)
                record.Cells[size_t(c + count)] = record.Cells[size_t(c)];
            for (int32_t k = 0; k < count; ++k) {
                record.Cells[size_t(edge + k)] = copy;
                record.Cells[size_t(edge + k)].MergeStart = 0;
                record.Cells[size_t(edge + k)].Merged = 0;
                // The new cells line up side by side from x. With edges 1000 and 2000, x at 1000,
                // two columns and width 500 they end at 1500 and 2000; the old second cell then
                // moves by 1000 and ends at 3000.
                record.Cells[size_t(edge + k)].Right = x + (k + 1) * width;
            }
            record.CellCount = cellCount + count;
            TableCommandsShiftCells(record, edge + count, count * width);
        }
        FormatTableRows(doc, request);
    }
    NormaliseTables(doc, tableStart);
    doc.CurrentPostActions().Selection->Reset();
    return true;
}

/// Shifts the content of the selected cells down by as many cells as there are
/// selected rows, into rows appended empty at the table's end.
static bool TableCommandsShiftCellsDown(TDoc& doc)
{
    std::vector<int32_t> starts = SelectedCellStarts(doc);
    // Hidden cells are dropped before anything is counted, so they add neither a row to the shift
    // nor a column of their own.
    std::erase_if(starts, [&doc](int32_t p) { return doc.IsHiddenCellParagraph(p); });
    if (starts.empty())
        return false;
    std::vector<TRowSpan> rows = TableRowSpans(doc, starts.front());
    const int32_t tableStart = rows.front().First;
    // A cell is remembered by its row and its two edges. Its paragraph number would be out of date
    // after the first move, and its index may differ in rows that are divided differently.
    struct TCellAt {
        size_t Row;
        int32_t Left;
        int32_t Right;
    };
    std::vector<TCellAt> cells;
    std::set<size_t> selectedRows;
    for (int32_t start : starts) {
        const size_t row = TableCommandsRowIndex(rows, start);
        const int32_t index = doc.CellIndexOfParagraph(start);
        if (row >= rows.size() || index >= CellCountOf(rows[row].Row->Record))
            continue;
        const TTableRowRecord& record = rows[row].Row->Record;
        cells.push_back({row, CellLeft(record, index), record.Cells[size_t(index)].Right});
        selectedRows.insert(row);
    }
    // Rows are counted, not cells: a selection of two rows by three columns appends two rows.
    const int32_t shift = int32_t(selectedRows.size());
    if (shift == 0)
        return false;
    {
        model::TStateFlagScope repairing(doc, model::TStateFlag::RepairingTable);
        // Reading the spans again makes rows.back() the row just appended, so each further row
        // goes behind it.
        for (int32_t k = 0; k < shift; ++k) {
            rows = TableRowSpans(doc, tableStart);
            TableCommandsInsertRowCopy(doc, rows, rows.back(), nullptr);
        }
        // Each selected column passes its content down one cell at a time; a
        // column whose cells below do not line up is left as it is.
        for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
            for (int32_t k = 0; k < shift; ++k) {
                rows = TableRowSpans(doc, tableStart);
                std::vector<int32_t> chain;
                // The chain runs from the selected cell down to the first row with no cell between
                // the same edges, or to the table's end. Shorter than two cells, it has nowhere to
                // move content.
                for (size_t r = cell->Row; r < rows.size(); ++r) {
                    const TTableRowRecord& record = rows[r].Row->Record;
                    int32_t at = -1;
                    for (int32_t c = 0; c < CellCountOf(record) && at < 0; ++c)
                        if (model::NearlyEqual(CellLeft(record, c), cell->Left) &&
                            model::NearlyEqual(record.Cells[size_t(c)].Right, cell->Right))
                            at = c;
                    if (at < 0)
                        break;
                    chain.push_back(RowCellRanges(doc, rows[r])[size_t(at)].Start.Paragraph);
                }
                if (chain.size() < 2)
                    break;
                TDocRange bottom;
                doc.CellRange(chain.back(), bottom);
                // The content pushed down ends up in the lowest cell of the chain. When that cell
                // is not empty the move would cost its text, so the column stops here.
                if (!IsEmptyCellRange(bottom))
                    break;
                // The moves go from the bottom up, into the cell emptied last. For one selected
                // cell in row 1 of a four-row table, one row is appended and the contents of rows
                // 3, 2 and 1 go to rows 4, 3 and 2 in that order; the other direction would run
                // over content not yet moved.
                for (size_t j = chain.size() - 1; j > 0; --j) {
                    // Cells are found again after each move: their paragraphs shift.
                    rows = TableRowSpans(doc, tableStart);
                    const size_t upperRow = cell->Row + j - 1;
                    auto startOf = [&](size_t r) {
                        const TTableRowRecord& record = rows[r].Row->Record;
                        for (int32_t c = 0; c < CellCountOf(record); ++c)
                            if (model::NearlyEqual(record.Cells[size_t(c)].Right, cell->Right))
                                return RowCellRanges(doc, rows[r])[size_t(c)].Start.Paragraph;
                        return -1;
                    };
                    const int32_t from = startOf(upperRow);
                    const int32_t to = startOf(upperRow + 1);
                    if (from < 0 || to < 0)
                        break;
                    TDocRange source;
                    doc.CellRange(from, source);
                    // An empty cell has nothing to pass on, so no move is recorded for it.
                    if (!IsEmptyCellRange(source))
                        MoveCellContent(doc, from, to, true);
                }
            }
        }
    }
    NormaliseTables(doc, tableStart);
    doc.CurrentPostActions().Selection->Reset();
    return true;
}

// Shifting down has a routine of its own. Any other value shifts to the right: the selected cells
// are grouped by row, and InsertColumns puts as many new cells to the left of each group as the
// group holds.
bool InsertCells(TDoc& doc, TCellInsertion how)
{
    if (how == TCellInsertion::ShiftDown)
        return TableCommandsShiftCellsDown(doc);
    std::vector<int32_t> starts = SelectedCellStarts(doc);
    if (starts.empty())
        return false;
    std::vector<TRowSpan> rows = TableRowSpans(doc, starts.front());
    const int32_t tableStart = rows.front().First;
    std::vector<model::TFragmentPtr> groups;
    for (size_t r = 0; r < rows.size(); ++r) {
        // SetCount(0) makes the group start without ranges. Rows with no selected cell are dropped
        // below, because InsertColumns reads the first range without asking whether there is one.
        model::TFragmentPtr group = model::AcquireFragment();
        group->SetCount(0);
        for (int32_t start : starts)
            if (TableCommandsRowIndex(rows, start) == r) {
                TDocRange cell;
                doc.CellRange(start, cell);
                group->InsertRangeAt(group->GetCount(), cell);
            }
        if (group->GetCount() > 0)
            groups.push_back(std::move(group));
    }
    // Every group is tried with checkOnly first. If one row would pass the limit, the command ends
    // before any row has changed, rather than with some rows shifted and others not.
    for (const model::TFragmentPtr& group : groups)
        if (!InsertColumns(doc, true, group.get(), true)) {
            Services().Messages().ShowInformation(ColumnLimitMessage);
            return false;
        }
    // From the last row up, so that the groups above keep their paragraphs.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        InsertColumns(doc, true, it->get(), false);
    NormaliseTables(doc, tableStart);
    return true;
}

// ---- heights and widths

void EqualizeRowHeights(TDoc& doc)
{
    const std::vector<TRowSpan> rows = TableRowSpans(doc, doc.Select().SelectionStartOrCaret().Paragraph);
    if (rows.empty())
        return;
    // Without a selection, or with one that touches none of the rows, the whole table is evened
    // out.
    std::vector<size_t> chosen =
        doc.Select().HasSelection() ? TableCommandsSelectedRows(doc, rows) : std::vector<size_t>{};
    if (chosen.empty())
        for (size_t r = 0; r < rows.size(); ++r)
            chosen.push_back(r);
    std::vector<TTableRow*> measured;
    for (size_t r : chosen)
        measured.push_back(rows[r].Row);
    const std::vector<TRowLayoutHeight> heights = RowLayoutHeights(doc, rows.front().First, measured);
    int64_t sum = 0;
    int32_t counted = 0;
    int32_t tallestContent = 0;
    // A row with no pages has no measured height and is left out of the average. For a row that
    // runs over several pages, box and content heights are divided by the number of pages.
    for (const TRowLayoutHeight& height : heights) {
        if (height.Pages == 0)
            continue;
        sum += height.BoxHeight / height.Pages;
        ++counted;
        tallestContent = std::max(tallestContent, height.ContentHeight / height.Pages);
    }
    if (counted == 0)
        return;
    // The common height is the rounded average, but not less than the tallest content. Rows of
    // 300, 500 and 700 give 500; if one row's content needs 600, all the chosen rows get 600.
    const int32_t height = std::max(int32_t(host::Round(double(sum) / counted)), tallestContent);
    TTableFormatRequest request;
    request.FirstParagraph = rows.front().First;
    for (size_t r : chosen) {
        TTableRowRecord record = rows[r].Row->Record;
        // The sign of the old height is kept and just its size replaced: with a common height of
        // 500, a row at -300 becomes -500, and a row at 0 or 300 becomes 500.
        record.Height = record.Height < 0 ? -height : height;
        request.Rows.push_back(rows[r].Row);
        request.Records.push_back(record);
    }
    FormatTableRows(doc, request);
}

// Gives the cells of each row equal widths within the space they already fill, so the outer edges
// stay where they are. With a selection this covers the span MergeableCells reports per row,
// otherwise the full row. The answer on success is that of NormaliseTables.
bool EqualizeColumnWidths(TDoc& doc)
{
    const std::vector<TRowSpan> rows = TableRowSpans(doc, doc.Select().SelectionStartOrCaret().Paragraph);
    if (rows.empty())
        return false;
    const int32_t tableStart = rows.front().First;
    TTableFormatRequest request = TableCommandsRequest(rows);
    // Each edge is worked out from the left end instead of by adding up a rounded width, so
    // rounding does not pile up and the last edge lands on its old place. From 100 with a total
    // width of 1000, four cells end at 350, 600, 850 and 1100.
    auto even = [](TTableRowRecord& record, int32_t first, int32_t last) {
        const int32_t left = CellLeft(record, first);
        const int32_t width = record.Cells[size_t(last)].Right - left;
        const int32_t count = last - first + 1;
        for (int32_t k = 1; k <= count; ++k)
            record.Cells[size_t(first + k - 1)].Right = left + host::MulDiv(width, k, count);
    };
    if (doc.Select().HasSelection()) {
        TDocRange table;
        doc.TableRange(tableStart, table);
        model::TFragmentPtr block = MergeableCells(doc, table);
        if (model::IsFragmentEmpty(block.get()))
            return false;
        // A span of -1 marks a row with no reported cell, which keeps its widths. Otherwise the
        // lowest and highest index are kept and the cells between them are evened too: indices 1
        // and 3 include cell 2.
        std::vector<std::pair<int32_t, int32_t>> spans(rows.size(), {-1, -1});
        for (int32_t i = 0; i < block->GetCount(); ++i) {
            const int32_t p = block->GetRange(i).Start.Paragraph;
            const size_t r = TableCommandsRowIndex(rows, p);
            if (r >= rows.size())
                continue;
            const int32_t index = doc.CellIndexOfParagraph(p);
            if (index >= CellCountOf(rows[r].Row->Record))
                continue;
            auto& span = spans[r];
            span.first = span.first < 0 ? index : std::min(span.first, index);
            span.second = std::max(span.second, index);
        }
        for (size_t r = 0; r < rows.size(); ++r)
            if (spans[r].first >= 0)
                even(request.Records[r], spans[r].first, spans[r].second);
    } else
        for (TTableRowRecord& record : request.Records)
            if (CellCountOf(record) > 0)
                even(record, 0, CellCountOf(record) - 1);
    FormatTableRows(doc, request);
    return NormaliseTables(doc, tableStart);
}

// ---- tables and text

void TableToText(TDoc& doc, char16_t separator)
{
    std::vector<TRowSpan> rows = TableRowSpans(doc, doc.Select().SelectionStartOrCaret().Paragraph);
    if (rows.empty())
        return;
    // Only a selection of whole rows limits the conversion. A caret or a selection of some cells
    // converts the entire table.
    std::vector<size_t> chosen;
    if (TableSelectionKind(doc) == TTableSelection::WholeRows)
        chosen = TableCommandsSelectedRows(doc, rows);
    if (chosen.empty())
        for (size_t r = 0; r < rows.size(); ++r)
            chosen.push_back(r);
    const int32_t first = rows[chosen.front()].First;
    // `last` follows the end of the converted text: it goes down by one for each paragraph that
    // disappears, so that the closing selection fits what is left.
    int32_t last = rows[chosen.back()].Marker;
    {
        model::TStateFlagScope converting(doc);
        converting.Push(model::TStateFlag::RepairingTable);
        converting.Push(model::TStateFlag::TableRepairDeletion);
        converting.Push(model::TStateFlag::ConvertingTableToText);
        // Rows are converted from the last up, so the spans read at the start still fit the rows
        // above.
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            const TRowSpan row = rows[*it];
            const std::vector<TDocRange> cells = RowCellRanges(doc, row);
            std::vector<TParChange> changes;
            int32_t tabTable = -1;
            if (separator == u'\t' && row.Row) {
                // The columns stay aligned: a left stop where each cell ended.
                model::TTabTable stops;
                for (int32_t c = 0; c < CellCountOf(row.Row->Record); ++c)
                    model::AddTabStop(stops, row.Row->Record.Cells[size_t(c)].Right, model::TabKind::Left, 0);
                model::SortTabStops(stops);
                // An index of -1 means the paragraphs keep their tab stops; it is replaced just
                // when the separator is a tab.
                tabTable = model::TabManager().InternTable(stops);
            }
            // The marker paragraph is left out because it is deleted right after. The cell
            // paragraphs lose their table mark, and the changes are gathered into one
            // sub-operation for the row.
            for (int32_t p = row.First; p < row.Marker; ++p) {
                changes.push_back({p, model::ParAttr::InTable, 0});
                if (tabTable >= 0)
                    changes.push_back({p, model::ParAttr::TabTable, tabTable});
            }
            if (!changes.empty())
                RecordSubOperation(std::make_unique<TFormatParsOperation>(doc, std::move(changes)));
            DeleteParagraphs(doc, row.Marker, row.Marker);
            --last;
            // Cells are joined from the right. Merging the next cell into this one renumbers only
            // later paragraphs, so the ranges of the cells further left still hold. Three
            // one-paragraph cells a, b, c with ";" become the single paragraph "a;b;c".
            for (size_t c = cells.size(); c-- > 0;) {
                const int32_t p = cells[c].End.Paragraph;
                // The last character of the cell's last paragraph is its end mark. It becomes an
                // ordinary paragraph end in every cell, including those that are then joined.
                const int32_t end = doc.ParagraphLength(p) - 1;
                RecordEndReplacement(doc, p, end, model::SpecialChar::ParagraphEnd);
                // Separator 2 keeps each cell as paragraphs of its own. The row's last cell keeps
                // its paragraph end too, since it closes the text of the row.
                if (separator == 2 || c + 1 == cells.size())
                    continue;
                // The end gives way to the separator: the next cell's text joins this one.
                auto join = std::make_unique<TInsDelOperation>(doc);
                // State 1 makes this the removing operation; the insertion further down leaves
                // State unset and carries a run instead. The range from the end mark to the start
                // of the next paragraph holds just that mark, so one paragraph goes and the
                // neighbour's text moves up.
                join->State = 1;
                model::MakePosition(p, end, join->Start);
                model::MakePosition(p + 1, 0, join->End);
                join->ParagraphCount = 1;
                join->Story = doc.StoryOfParagraph(p);
                RecordSubOperation(std::move(join));
                --last;
                host::TMemory run;
                if (separator == u'\t')
                    model::AppendRunCode(run, model::CodeType::Special, model::SpecialChar::Tab);
                else
                    model::AppendRunText(run, std::u16string_view(&separator, 1));
                TDocPosition at;
                model::MakePosition(p, end, at);
                auto insert = std::make_unique<TInsDelOperation>(doc);
                insert->Run.Assign(run);
                insert->Start = at;
                insert->Story = doc.StoryOfParagraph(p);
                RecordSubOperation(std::move(insert));
            }
            doc.ClearTableCaches();
        }
    }
    // If only some rows were converted, or another table adjoins the text, what remains below and
    // above is put in order separately. The lower part comes first, while `first` and `last` still
    // describe the text.
    if (last + 1 < doc.ParagraphCount() && doc.IsInTable(last + 1))
        NormaliseTables(doc, last + 1);
    if (first > 0 && doc.IsInTable(first - 1))
        NormaliseTables(doc, first - 1);
    model::TPostActions& post = doc.CurrentPostActions();
    post.Selection->SetSingleRange(first, 0, last, doc.ParagraphLength(last));
    model::MakePosition(first, 0, doc.Select().Caret);
    post.Caret = doc.Select().Caret;
}

/// The position of separator number `index` (from 0) in a paragraph; -1 when
/// there are fewer. Any dash stands for "-".
static int32_t TableCommandsSeparatorAt(TDoc& doc, int32_t paragraph, char16_t separator, int32_t index)
{
    const model::TPar& par = *doc.Paragraph(paragraph);
    int32_t seen = 0;
    // The last character of a paragraph is its end mark and is not compared. In "a;b;c" index 0
    // gives offset 1, index 1 gives 3 and index 2 gives -1.
    for (int32_t offset = 0; offset + 1 < par.Length(); ++offset) {
        const char16_t c = par.GetCharAt(offset);
        const bool match = c == separator || (separator == u'-' && model::DashChars().Contains(c));
        if (match && seen++ == index)
            return offset;
    }
    return -1;
}

/// Section, page and column breaks cannot stand in a table: a section break merges the two
/// sections as deleting it would, the text keeping the later section's formatting; page and
/// column breaks become line breaks.
static void RemoveBreaksForTable(TDoc& doc, int32_t first, int32_t last)
{
    // Sections are merged from the last paragraph up. A break is handled only when a paragraph of
    // the same story follows it, as there has to be a later section to merge with.
    for (int32_t q = last; q >= first; --q) {
        model::TSection* ended = doc.Paragraph(q)->GetEndedSection();
        if (!ended || q + 1 >= doc.ParagraphCount() || doc.StoryOfParagraph(q + 1) != doc.StoryOfParagraph(q))
            continue;
        // An earlier round may have merged sections, so the ranges are brought up to date before
        // the section of the next paragraph is looked up.
        doc.Sections().UpdateSectionRanges();
        model::TSection* next = doc.Sections().SectionOfParagraph(q + 1);
        // The ended section is the target and the following one the source, so the joined section
        // carries the formatting of the later one.
        if (next && next != ended)
            AssignSectionFormat(doc, *ended, *next);
    }
    for (int32_t q = first; q <= last; ++q)
        for (int32_t offset = 0; offset + 1 < doc.ParagraphLength(q); ++offset) {
            // One character replaces another, so the paragraph keeps its length and the running
            // offset stays correct.
            const char16_t c = doc.Paragraph(q)->GetCharAt(offset);
            if (c == model::SpecialChar::PageBreak || c == model::SpecialChar::ColumnBreak)
                RecordEndReplacement(doc, q, offset, model::SpecialChar::LineBreak);
        }
}

/// The row template: the table right above or below, widened to `columns` equal cells, else a default row.
static TTableRowRecord TextTableRowTemplate(TDoc& doc, int32_t first, int32_t last, int32_t columns)
{
    TTableRowRecord rowTemplate = DefaultTableRow(columns);
    const TTableRow* near = nullptr;
    // The table above wins when there is one on both sides. A neighbour without cells counts as
    // none and leaves the default row.
    if (first > 0 && doc.IsInTable(first - 1))
        near = doc.TableRowOf(first - 1);
    else if (last + 1 < doc.ParagraphCount() && doc.IsInTable(last + 1))
        near = doc.TableRowOf(last + 1);
    if (!near || CellCountOf(near->Record) <= 0)
        return rowTemplate;
    rowTemplate = near->Record;
    const int32_t had = CellCountOf(rowTemplate);
    const int32_t left = rowTemplate.Left;
    const int32_t width = rowTemplate.Cells[size_t(had - 1)].Right - left;
    // Missing cells are filled with copies of the neighbour's last cell so that they carry its
    // settings; with fewer columns than the neighbour, the lower CellCount simply cuts the rest
    // off. `columns` must not exceed MaxTableCells, which TextToTable has tested.
    for (int32_t c = had; c < columns; ++c)
        rowTemplate.Cells[size_t(c)] = rowTemplate.Cells[size_t(had - 1)];
    rowTemplate.CellCount = columns;
    for (int32_t c = 0; c < columns; ++c) {
        // The neighbour's total width is kept and divided evenly. A table starting at 0 and 9000
        // wide, taken to four columns, gets edges at 2250, 4500, 6750 and 9000.
        rowTemplate.Cells[size_t(c)].Right = left + host::MulDiv(width, c + 1, columns);
        rowTemplate.Cells[size_t(c)].MergeStart = 0;
        rowTemplate.Cells[size_t(c)].Merged = 0;
    }
    return rowTemplate;
}

/// The first `columns - 1` separators of paragraph `p` become cell ends, each starting a new
/// paragraph; `rowLast` is the row's last paragraph. Answers the cells made.
static int32_t SplitAtSeparators(TDoc& doc, int32_t p, int32_t columns, char16_t separator, int32_t& rowLast,
                                 int32_t& last)
{
    // At most `columns - 1` separators are used; any further ones stay as text in the last cell.
    // With three columns "a;b;c;d" gives the cells "a", "b" and "c;d".
    int32_t found = 0;
    while (found < columns - 1 && TableCommandsSeparatorAt(doc, p, separator, found) >= 0)
        ++found;
    rowLast = p;
    for (int32_t k = 0; k < found; ++k) {
        // After each split the rest of the text stands in a new paragraph, which rowLast then
        // names, so the next separator is the first one there: index 0, not k.
        const int32_t at = TableCommandsSeparatorAt(doc, rowLast, separator, 0);
        auto remove = std::make_unique<TInsDelOperation>(doc);
        remove->State = 1;
        model::MakePosition(rowLast, at, remove->Start);
        model::MakePosition(rowLast, at + 1, remove->End);
        remove->Story = doc.StoryOfParagraph(rowLast);
        RecordSubOperation(std::move(remove));
        host::TMemory run;
        // The run is a cell end followed by a paragraph end in the format of the paragraph being
        // split. Inserted where the separator stood, it closes the cell and leaves the remaining
        // text in the next paragraph.
        model::AppendRunCode(run, model::CodeType::CellEnd, 0);
        model::AppendParagraphEnd(run, doc.Paragraph(rowLast)->Format());
        auto insert = std::make_unique<TInsDelOperation>(doc);
        insert->Run.Assign(run);
        model::MakePosition(rowLast, at, insert->Start);
        insert->ParagraphCount = 1;
        insert->Story = doc.StoryOfParagraph(rowLast);
        RecordSubOperation(std::move(insert));
        // Each split adds a paragraph, so both the row's end and the caller's end of the text move
        // on by one.
        ++rowLast;
        ++last;
    }
    // The last piece still ends with its original paragraph end, which becomes the cell end here.
    // A paragraph without any separator gets just this step and makes one cell.
    RecordEndReplacement(doc, rowLast, doc.ParagraphLength(rowLast) - 1, model::PlainChar::CellEnd);
    return found + 1;
}

/// Missing cells are added empty after `rowLast`, then the row's marker, and the row's paragraphs
/// become cells. Answers the paragraphs added.
static int32_t CloseTextRow(TDoc& doc, int32_t p, int32_t rowLast, int32_t cellsMade, int32_t columns,
                            const TTableRowRecord& rowTemplate)
{
    auto row = std::make_unique<TTableRow>(&doc);
    row->Record = rowTemplate;
    // Added cells look like the row's last text cell, except that the keep and page break settings
    // are cleared, as they are for the text cells further down.
    model::TParFormat cellFormat = doc.Paragraph(rowLast)->Format();
    cellFormat.KeepWithNext = 0;
    cellFormat.KeepTogether = 0;
    cellFormat.PageBreakBefore = 0;
    cellFormat.InTable = 1;
    model::TCharFormat characters{};
    doc.CharFormatInParagraph(rowLast, std::max(0, doc.ParagraphLength(rowLast) - 1), characters);
    host::TMemory run;
    for (int32_t c = cellsMade; c < columns; ++c)
        AppendEmptyCell(run, characters, cellFormat);
    model::TParFormat markerFormat{};
    model::TableParFormat(markerFormat);
    AppendRowMarker(run, *row, markerFormat);
    // The count is the missing cells plus the row marker: two cells made out of four columns add
    // three paragraphs. TextToTable uses it to find the next row's text.
    const int32_t added = columns - cellsMade + 1;
    std::vector<std::unique_ptr<TTableRow>> owned;
    owned.push_back(std::move(row));
    InsertParagraphsBefore(doc, rowLast + 1, run, added, &owned);
    // Just the attributes that differ are recorded. The paragraphs inserted above are not in this
    // range, as they were built with the cell format.
    std::vector<TParChange> changes;
    for (int32_t q = p; q <= rowLast; ++q) {
        const model::TParFormat& format = doc.Paragraph(q)->Format();
        if (format.InTable != 1)
            changes.push_back({q, model::ParAttr::InTable, 1});
        if (format.KeepWithNext != 0)
            changes.push_back({q, model::ParAttr::KeepWithNext, 0});
        if (format.KeepTogether != 0)
            changes.push_back({q, model::ParAttr::KeepTogether, 0});
        if (format.PageBreakBefore != 0)
            changes.push_back({q, model::ParAttr::PageBreakBefore, 0});
    }
    if (!changes.empty())
        RecordSubOperation(std::make_unique<TFormatParsOperation>(doc, std::move(changes)));
    return added;
}

// Turns the selected paragraphs, or the caret's, into a table. Separator 2 makes each paragraph a
// cell; any other separator makes each paragraph a row and splits it. rowCount limits the rows,
// and 0 or less means no limit. Column count and position are tested before the document is
// touched.
bool TextToTable(TDoc& doc, int32_t columns, int32_t rowCount, char16_t separator)
{
    if (columns < 1 || columns > model::MaxTableCells) {
        Services().Messages().ShowInformation(ColumnLimitMessage);
        return false;
    }
    const TDocPosition start = doc.Select().SelectionStartOrCaret();
    TDocPosition end =
        doc.Select().HasSelection() ? doc.Select().Ranges().LastRange().End : doc.Select().Caret;
    if (doc.IsInTable(start.Paragraph) || doc.IsInTable(end.Paragraph)) {
        Services().Messages().ShowInformation(NotInTablesMessage);
        return false;
    }
    int32_t first = start.Paragraph;
    int32_t last = end.Paragraph;
    // A selection that ends at the very start of a paragraph does not take that paragraph in.
    if (end.Offset == 0 && last > first)
        --last;
    // Whole paragraphs: break inside the end paragraph first, then at the start.
    if (end.Paragraph == last && end.Offset > 0 && end.Offset < doc.ParagraphLength(last) - 1) {
        doc.Select().UpdateTypingFormat(end, true);
        InsertPlainText(doc, u"\r", end, 0);
    }
    // The end was split first because a break at the start renumbers everything after it, the end
    // position included. The break leaves the unselected beginning in its own paragraph, so the
    // text from paragraph 5 to 7 is then found at 6 to 8.
    if (start.Offset > 0 && start.Offset < doc.ParagraphLength(first) - 1) {
        doc.Select().UpdateTypingFormat(start, true);
        InsertPlainText(doc, u"\r", start, 0);
        ++first;
        ++last;
    }
    RemoveBreaksForTable(doc, first, last);
    // The template is read once, before any row exists, so all new rows share the same edges.
    const TTableRowRecord rowTemplate = TextTableRowTemplate(doc, first, last, columns);

    const bool byParagraphs = separator == 2;
    int32_t p = first;
    int32_t made = 0;
    // Both bounds move: `last` grows with the cells and markers added. Text beyond the row limit
    // stays as ordinary paragraphs below the table.
    while (p <= last && (rowCount <= 0 || made < rowCount)) {
        int32_t cellsMade = 0;
        int32_t rowLast = p;
        if (byParagraphs) {
            // Seven paragraphs in three columns give rows of three, three and one; CloseTextRow
            // adds the two missing cells to the last.
            rowLast = std::min(last, p + columns - 1);
            for (int32_t q = p; q <= rowLast; ++q)
                RecordEndReplacement(doc, q, doc.ParagraphLength(q) - 1, model::PlainChar::CellEnd);
            cellsMade = rowLast - p + 1;
        } else {
            cellsMade = SplitAtSeparators(doc, p, columns, separator, rowLast, last);
        }
        const int32_t added = CloseTextRow(doc, p, rowLast, cellsMade, columns, rowTemplate);
        last += added;
        // The next row's text starts behind the cells and the marker just added. With paragraphs
        // 10 to 12 in three columns, rowLast is 12 and one marker is added, so `last` becomes 13,
        // p becomes 14 and the loop ends.
        p = rowLast + added + 1;
        ++made;
    }
    doc.ClearTableCaches();
    // p stands just after the last row, so the paragraph before it is that row's marker and the
    // selection set below covers the whole table.
    const int32_t tableLast = p - 1;
    // Drop caps that cells cannot hold go.
    for (int32_t q = tableLast; q >= first; --q) {
        model::TPar& par = *doc.Paragraph(q);
        par.NormaliseContent();
        if (par.HasFlag(model::ParFlag::DropCap))
            ValidateDropCaps(doc, q);
    }
    model::TPostActions& post = doc.CurrentPostActions();
    post.Selection->SetSingleRange(first, 0, tableLast, doc.ParagraphLength(tableLast));
    model::MakePosition(first, 0, doc.Select().Caret);
    post.Caret = doc.Select().Caret;
    return true;
}

} // namespace editing
