// The structure of tables as editing sees it: the rows of a table, its column
// edges, its repair after edits, row records, new tables and the recorded
// building blocks the table commands share.

#include "editing/tables/Tables.h"

#include "editing/EditingServices.h"
#include "editing/InsDel.h"
#include "editing/Paragraphs.h"
#include "editing/Insertion.h"
#include "editing/Services.h"
#include "editing/SubOperations.h"
#include "editing/Undo.h"
#include "host/base/Numeric.h"
#include "host/base/TMemory.h"
#include "model/BorderSets.h"
#include "model/ContentStream.h"
#include "model/ModelHelpers.h"
#include "model/TCharFormat.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TParFormat.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace editing {

using model::TDoc;
using model::TDocPosition;
using model::TDocRange;
using model::TTableCell;
using model::TTableRow;
using model::TTableRowRecord;

// Reads a table as rows that end in a marker paragraph and as records that hold the column edges,
// and changes both through recorded sub-operations. Record changes gather in a request, are
// snapped to the table's edges and are recorded only if they differ. NormaliseTables writes its
// repairs by the same route, and a state flag stops it from re-entering itself. InsertTable builds
// the text codes together with the row objects their markers refer to; AlignWithTableAbove can fit
// the rows once they have edges. Paragraph insertions and deletions shift numbers, so spans found
// earlier go stale.
const std::u16string_view ColumnLimitMessage =
    u"Cette opération dépasserait le nombre maximal de colonnes autorisé dans une ligne de tableau.";
const std::u16string_view NotInTablesMessage = u"Cette opération n'est pas possible dans des tableaux.";

// DefaultTableRow puts this value into the right edges of new cells. It is kept out of the
// collected edges and out of snapping, so it is not mistaken for a column position.
static constexpr int32_t TableStructureUnplacedEdge = int32_t(0x80000000);

/// An edge snapped to the nearest of a table's edges; an unplaced one stays.
static int32_t TableStructureSnap(int32_t edge, const std::vector<int32_t>& edges)
{
    return edge == TableStructureUnplacedEdge ? edge : model::SnapToNearValue(edge, edges);
}

// Clamps the stored count to 0..MaxTableCells, so -1 reads as 0. Loops over Cells use this rather
// than CellCount to stay in range.
int32_t CellCountOf(const TTableRowRecord& record)
{
    return std::clamp(record.CellCount, 0, model::MaxTableCells);
}

// Cells store just their right edge, so a left edge is the right edge of the cell before, or the
// row's Left for the first. With Left 0 and right edges 1000 and 2500, index 1 gives 1000, and
// index 2 gives 2500, the end of the row.
int32_t CellLeft(const TTableRowRecord& record, int32_t index)
{
    return index <= 0 ? record.Left : record.Cells[size_t(std::min(index, model::MaxTableCells) - 1)].Right;
}

// Steps from row to row by jumping to the paragraph after each marker. The Row pointers are
// borrowed from the document.
std::vector<TRowSpan> TableRowSpans(TDoc& doc, int32_t paragraph)
{
    std::vector<TRowSpan> rows;
    if (!doc.IsInTable(paragraph))
        return rows;
    TDocRange table;
    doc.TableRange(paragraph, table);
    for (int32_t p = table.Start.Paragraph; p <= table.End.Paragraph;) {
        TDocRange row;
        doc.RowRange(p, row);
        const int32_t marker = row.End.Paragraph;
        TTableRow* record = doc.IsRowEndMarker(marker) ? doc.TableRowOf(marker) : nullptr;
        // A row without a marker or record ends the list, so it can be shorter than the table or
        // empty. The marker < p test keeps the loop from standing still.
        if (!record || marker < p)
            break;
        rows.push_back({row.Start.Paragraph, marker, record});
        p = marker + 1;
    }
    return rows;
}

// Gives the paragraph range of each cell up to the marker, which is left out. The list can be
// shorter than the record's cell count, so callers that index it by cell must check its size.
std::vector<TDocRange> RowCellRanges(TDoc& doc, const TRowSpan& row)
{
    std::vector<TDocRange> cells;
    const int32_t count = CellCountOf(row.Row->Record);
    for (int32_t p = row.First; p < row.Marker && int32_t(cells.size()) < count;) {
        TDocRange cell;
        doc.CellRange(p, cell);
        // A cell that reaches the marker has no end of its own before it, so the list stops there.
        if (cell.End.Paragraph >= row.Marker)
            break;
        cells.push_back(cell);
        p = cell.End.Paragraph + 1;
    }
    return cells;
}

// Returns the distinct edges in ascending order. Without a row list it reads the rows of the table
// at the paragraph; with mergeNear, close neighbours are thinned out.
std::vector<int32_t> CollectColumnEdges(TDoc& doc, int32_t paragraph, const std::vector<TTableRow*>* rows,
                                        bool mergeNear)
{
    std::vector<TTableRow*> own;
    if (!rows) {
        for (const TRowSpan& span : TableRowSpans(doc, paragraph))
            own.push_back(span.Row);
        rows = &own;
    }
    // Edges not placed yet (new rows before layout) are no edges.
    std::map<int32_t, int32_t> counts;
    for (const TTableRow* row : *rows) {
        if (row->Record.Left != TableStructureUnplacedEdge)
            ++counts[row->Record.Left];
        for (int32_t i = 0; i < CellCountOf(row->Record); ++i)
            if (row->Record.Cells[size_t(i)].Right != TableStructureUnplacedEdge)
                ++counts[row->Record.Cells[size_t(i)].Right];
    }
    std::vector<int32_t> values;
    std::vector<int32_t> occurrences;
    // The map yields its keys in ascending order, and the merging below needs that because it
    // compares direct neighbours alone.
    for (const auto& [value, count] : counts) {
        values.push_back(value);
        occurrences.push_back(count);
    }
    if (!mergeNear)
        return values;
    for (int32_t i = int32_t(values.size()) - 1; i >= 1;) {
        if (!model::NearlyEqual(values[size_t(i - 1)], values[size_t(i)])) {
            --i;
            continue;
        }
        // The edge used by fewer cells goes: with 1000 used five times and a near 1002 used twice,
        // 1002 is dropped. On a tie the lower edge goes.
        const size_t drop = occurrences[size_t(i)] < occurrences[size_t(i - 1)] ? size_t(i) : size_t(i - 1);
        values.erase(values.begin() + std::ptrdiff_t(drop));
        occurrences.erase(occurrences.begin() + std::ptrdiff_t(drop));
        // Steps past the merged pair, so the surviving edge is not merged a second time with its
        // lower neighbour.
        i -= 2;
    }
    return values;
}

// The single offset is the cell end code that AppendEmptyCell writes, so a cell of two empty
// paragraphs does not count as empty.
bool IsEmptyCellRange(const TDocRange& range)
{
    return range.Start.Paragraph == range.End.Paragraph && range.End.Offset == 1;
}

// Compares two spans of equal length by position, so cells 1-2 of one row can match cells 0-1 of
// another. An index outside a row's cells gives false.
bool SameCellEdges(const TTableRowRecord& a, const TTableRowRecord& b, int32_t firstA, int32_t lastA,
                   int32_t firstB, int32_t lastB)
{
    if (lastA - firstA != lastB - firstB || firstA < 0 || firstB < 0 || lastA >= CellCountOf(a) ||
        lastB >= CellCountOf(b))
        return false;
    if (!model::NearlyEqual(CellLeft(a, firstA), CellLeft(b, firstB)))
        return false;
    for (int32_t i = 0; i <= lastA - firstA; ++i)
        if (!model::NearlyEqual(a.Cells[size_t(firstA + i)].Right, b.Cells[size_t(firstB + i)].Right))
            return false;
    return true;
}

// ---- recorded building blocks

void DeleteParagraphs(TDoc& doc, int32_t first, int32_t last)
{
    // A bad range is ignored as a whole, not trimmed to fit.
    if (first < 0 || last < first || last >= doc.ParagraphCount())
        return;
    auto op = std::make_unique<TInsDelOperation>(doc);
    op->State = 1;
    model::MakePosition(first, 0, op->Start);
    // The end is the start of the paragraph after last, so the paragraph ends are deleted along
    // with the text.
    model::MakePosition(last + 1, 0, op->End);
    op->ParagraphCount = last - first + 1;
    // The story is read before the operation is recorded, while paragraph first is still the one
    // to be deleted.
    op->Story = doc.StoryOfParagraph(first);
    RecordSubOperation(std::move(op));
    doc.ClearTableCaches();
}

// The count must equal the number of paragraphs in run. Rows in newRows are moved into the
// operation, leaving null pointers in the caller's vector.
void InsertParagraphsBefore(TDoc& doc, int32_t before, const host::TMemory& run, int32_t count,
                            std::vector<std::unique_ptr<TTableRow>>* newRows)
{
    auto op = std::make_unique<TInsDelOperation>(doc);
    op->Run.Assign(run);
    op->State = 0;
    model::MakePosition(before, 0, op->Start);
    op->ParagraphCount = count;
    // An insertion at the very end has before equal to the paragraph count, so the last paragraph
    // supplies the story.
    op->Story = doc.StoryOfParagraph(std::min(before, doc.ParagraphCount() - 1));
    if (newRows)
        for (auto& row : *newRows)
            op->AdoptRow(std::move(row));
    RecordSubOperation(std::move(op));
    doc.ClearTableCaches();
}

// Moves the paragraphs of one cell to just after the target cell's, then either deletes the
// target's old paragraphs or keeps them. Either paragraph number may lie anywhere in its cell; a
// move onto the same cell does nothing.
void MoveCellContent(TDoc& doc, int32_t fromFirst, int32_t toFirst, bool replace)
{
    TDocRange from;
    TDocRange to;
    doc.CellRange(fromFirst, from);
    doc.CellRange(toFirst, to);
    if (from.Start.Paragraph == to.Start.Paragraph)
        return;
    const int32_t count = from.End.Paragraph - from.Start.Paragraph + 1;
    // The cell left behind keeps one empty paragraph in the format of its first.
    model::TCharFormat characters{};
    doc.CharFormatInParagraph(from.Start.Paragraph, 0, characters);
    host::TMemory run;
    AppendEmptyCell(run, characters, doc.Paragraph(from.Start.Paragraph)->Format());
    // The empty paragraph goes in before the move, so the source cell still has a paragraph once
    // its content has left.
    InsertParagraphsBefore(doc, from.End.Paragraph + 1, run, 1);
    const bool fromAbove = from.Start.Paragraph < to.Start.Paragraph;
    // Example with source 5-6 and target 10: the empty paragraph at 7 pushes the target to 11, the
    // move goes before 12, and taking two paragraphs from above brings the target back to 9. Its
    // content then stands at 10-11. A source below the target shifts nothing.
    const int32_t toFirstNow = to.Start.Paragraph + (fromAbove ? 1 : 0);
    const int32_t toLastNow = to.End.Paragraph + (fromAbove ? 1 : 0);
    RecordParagraphMove(doc, from.Start.Paragraph, from.End.Paragraph, toLastNow + 1);
    const int32_t shift = fromAbove ? count : 0;
    const int32_t toStart = toFirstNow - shift;
    const int32_t toEnd = toLastNow - shift;
    // Replacing deletes the target's old paragraphs, which now stand just before the moved ones.
    // Otherwise they stay, and the code at the last offset of their final paragraph is replaced.
    if (replace)
        DeleteParagraphs(doc, toStart, toEnd);
    else
        RecordEndReplacement(doc, toEnd, doc.ParagraphLength(toEnd) - 1, 2);
    doc.ClearTableCaches();
}

// Writes one paragraph: character codes first, so they apply to the cell end code, then the
// paragraph end with its format.
void AppendEmptyCell(host::TMemory& run, const model::TCharFormat& characters,
                     const model::TParFormat& format)
{
    model::AppendCharFormatCodes(run, characters, nullptr);
    model::AppendRunCode(run, model::CodeType::CellEnd, 0);
    model::AppendParagraphEnd(run, format);
}

// The marker carries the row's handle, not the record, so the row object must reach the document
// along with this text.
void AppendRowMarker(host::TMemory& run, const TTableRow& row, const model::TParFormat& format)
{
    model::AppendRunCode(run, model::CodeType::RowEnd, int32_t(uint32_t(row.Handle())));
    model::AppendParagraphEnd(run, format);
}

// ---- row records

void FormatTableRows(TDoc& doc, TTableFormatRequest& request)
{
    // Rows and Records run in parallel, so a request with too few records is refused before
    // anything is recorded.
    if (request.Rows.empty() || request.Records.size() < request.Rows.size())
        return;
    // A negative alignment means that paragraphs are left alone. This part is recorded by itself
    // and stands even if the records turn out unchanged.
    if (request.Alignment >= 0) {
        std::vector<TParChange> changes;
        auto alignCell = [&](const TDocRange& range) {
            // Row end markers are skipped, as are paragraphs that have the alignment already, so a
            // repeated command records nothing here.
            for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < doc.ParagraphCount(); ++p)
                if (!doc.IsRowEndMarker(p) && int(doc.Paragraph(p)->Format().Alignment) != request.Alignment)
                    changes.push_back({p, model::ParAttr::Alignment, request.Alignment});
        };
        if (doc.Select().HasSelection()) {
            for (int32_t i = 0; i < doc.Select().Ranges().GetCount(); ++i)
                alignCell(doc.Select().Ranges().GetRange(i));
        } else if (doc.IsInTable(doc.Select().Caret.Paragraph)) {
            TDocRange cell;
            doc.CellRange(doc.Select().Caret.Paragraph, cell);
            alignCell(cell);
        }
        if (!changes.empty())
            RecordSubOperation(std::make_unique<TFormatParsOperation>(doc, std::move(changes)));
    }
    // The edges come from the records now in the document, not from the request. Its records are
    // then snapped in place, so the caller's request changes.
    const std::vector<int32_t> edges = CollectColumnEdges(doc, request.FirstParagraph, nullptr, true);
    bool changed = false;
    for (size_t i = 0; i < request.Rows.size(); ++i) {
        TTableRowRecord& record = request.Records[i];
        record.CellCount = CellCountOf(record);
        record.Left = TableStructureSnap(record.Left, edges);
        for (int32_t c = 0; c < record.CellCount; ++c)
            record.Cells[size_t(c)].Right = TableStructureSnap(record.Cells[size_t(c)].Right, edges);
        // Compared after snapping, so an edge that falls back onto its old column leaves nothing
        // to record.
        changed = changed || std::memcmp(&record, &request.Rows[i]->Record, sizeof(TTableRowRecord)) != 0;
    }
    if (!changed)
        return;
    const host::TPoint none{int32_t(0x80000000), int32_t(0x80000000)};
    RecordSubOperation(std::make_unique<TFormatRowsOperation>(
        doc, request.Rows, request.Records, request.FirstParagraph, none, none, doc.Select().Caret));
    doc.ClearTableCaches();
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Assign(doc.Select().Ranges());
    // During a repair this call returns at once because of the RepairingTable flag; otherwise
    // NormaliseTables, SetRowRecord and this method would call one another in a loop.
    if (doc.GetStateFlag(model::TStateFlag::RepairAfterFormat))
        NormaliseTables(doc, request.FirstParagraph);
}

// Sends one row through FormatTableRows, so the stored edges may be the snapped ones rather than
// those passed in. The paragraph must lie in the row's table, because its edges are collected from
// there.
void SetRowRecord(TDoc& doc, TTableRow& row, int32_t firstParagraph, const TTableRowRecord& record)
{
    TTableFormatRequest request;
    request.Rows.push_back(&row);
    request.Records.push_back(record);
    request.FirstParagraph = firstParagraph;
    FormatTableRows(doc, request);
}

// ---- repair

/// The cell of a record whose right edge nearly equals `right`; -1 when none.
int32_t CellWithRightEdge(const TTableRowRecord& record, int32_t right)
{
    // Rows are matched by edge because indexes differ: a right edge of 3000 can be cell 2 in one
    // row and cell 0 in the next. The first match wins.
    for (int32_t i = 0; i < CellCountOf(record); ++i)
        if (model::NearlyEqual(record.Cells[size_t(i)].Right, right))
            return i;
    return -1;
}

// A merge start has MergeStart set; a cell that merely continues a merge from above has Merged
// alone.
bool IsCoveredCell(const TTableCell& cell)
{
    return cell.Merged && !cell.MergeStart;
}

// Deletes rows made up of covered cells, settles merges, edges and header flags on copies of the
// records, then writes back the rows that changed. The result is true only when rows were deleted,
// not when records alone were repaired.
bool NormaliseTables(TDoc& doc, int32_t paragraph)
{
    if (!doc.IsInTable(paragraph) || doc.GetStateFlag(model::TStateFlag::RepairingTable))
        return false;
    model::TStateFlagScope repairing(doc);
    repairing.Push(model::TStateFlag::RepairingTable);
    repairing.Push(model::TStateFlag::TableRepairDeletion);

    std::vector<TRowSpan> rows = TableRowSpans(doc, paragraph);
    if (rows.empty())
        return false;
    const int32_t tableStart = rows.front().First;
    // Collected before the deletion, so the edges of rows about to go still take part in the
    // snapping.
    const std::vector<int32_t> edges = CollectColumnEdges(doc, tableStart, nullptr, true);
    bool deleted = false;
    // Bottom to top, so a deletion does not shift rows still to be checked: with rows at 10-12 and
    // 13-15, removing 13-15 leaves 10-12 valid.
    for (size_t i = rows.size(); i-- > 0;) {
        const TTableRowRecord& record = rows[i].Row->Record;
        const int32_t count = CellCountOf(record);
        // Starts false for a row without cells, which would otherwise count as covered and be
        // deleted.
        bool allCovered = count > 0;
        for (int32_t c = 0; c < count && allCovered; ++c)
            allCovered = IsCoveredCell(record.Cells[size_t(c)]);
        if (allCovered) {
            DeleteParagraphs(doc, rows[i].First, rows[i].Marker);
            deleted = true;
        }
    }
    if (deleted) {
        // The table may be gone altogether and tableStart may lie past the last paragraph, hence
        // the clamp.
        if (!doc.IsInTable(std::min(tableStart, doc.ParagraphCount() - 1)))
            return true;
        rows = TableRowSpans(doc, tableStart);
    }

    // Changes go into copies, so the comparison at the end can still tell which rows differ from
    // the document.
    std::vector<TTableRowRecord> records;
    records.reserve(rows.size());
    for (const TRowSpan& row : rows)
        records.push_back(row.Row->Record);
    // Top to bottom, because a covered cell is judged by the already settled record above it.
    for (size_t r = 0; r < rows.size(); ++r) {
        TTableRowRecord& record = records[r];
        const int32_t count = CellCountOf(record);
        record.Left = TableStructureSnap(record.Left, edges);
        std::memcpy(record.Padding, records.front().Padding, sizeof record.Padding);
        bool allMerged = count > 0;
        for (int32_t c = 0; c < count; ++c) {
            record.Cells[size_t(c)].Right = TableStructureSnap(record.Cells[size_t(c)].Right, edges);
            allMerged = allMerged && record.Cells[size_t(c)].Merged;
        }
        // Unlike the deletion test, this one counts merge starts too: a row without a height of
        // its own whose cells are all merged gets 360.
        if (record.Height == 0 && allMerged)
            record.Height = 360;
        std::vector<TDocRange> cells = RowCellRanges(doc, rows[r]);
        for (int32_t c = count - 1; c >= 0; --c) {
            TTableCell& cell = record.Cells[size_t(c)];
            if (!IsCoveredCell(cell))
                continue;
            const bool empty = size_t(c) < cells.size() && IsEmptyCellRange(cells[size_t(c)]);
            // The top row has nothing above it, so a covered cell there becomes a merge start.
            const int32_t above = r > 0 ? CellWithRightEdge(records[r - 1], cell.Right) : -1;
            // A covered cell stays covered only if it is empty and the cell with its right edge
            // above belongs to a merge. Otherwise it becomes a start, and the next pass clears
            // both flags if no covered cell follows below it.
            if (empty && above >= 0 && records[r - 1].Cells[size_t(above)].Merged) {
                const TTableCell& covering = records[r - 1].Cells[size_t(above)];
                if (std::memcmp(cell.Borders, covering.Borders, sizeof cell.Borders) != 0)
                    std::memcpy(cell.Borders, covering.Borders, sizeof cell.Borders);
            } else
                cell.MergeStart = 1; // text of its own: a merge of its own
        }
    }
    // With every covered cell settled, merge starts take the bottom border of
    // what they cover and lose their flags when they cover nothing.
    for (size_t r = 0; r < rows.size(); ++r) {
        TTableRowRecord& record = records[r];
        const TTableRowRecord* next = r + 1 < rows.size() ? &records[r + 1] : nullptr;
        for (int32_t c = CellCountOf(record) - 1; c >= 0; --c) {
            TTableCell& cell = record.Cells[size_t(c)];
            if (!cell.MergeStart)
                continue;
            // The row below is matched by right edge. In the last row at stays -1, so a merge
            // start there becomes a plain cell.
            const int32_t at = next ? CellWithRightEdge(*next, cell.Right) : -1;
            if (at < 0 || !IsCoveredCell(next->Cells[size_t(at)])) {
                cell.MergeStart = 0;
                cell.Merged = 0;
                continue;
            }
            for (size_t below = r + 1; below < rows.size(); ++below) {
                const int32_t k = CellWithRightEdge(records[below], cell.Right);
                if (k < 0 || !IsCoveredCell(records[below].Cells[size_t(k)]))
                    break;
                cell.Borders[3] = records[below].Cells[size_t(k)].Borders[3];
            }
        }
        // Header rows can only continue from the row above, so flags of 1, 0, 1 end as 1, 0, 0.
        // Under a header row, a covered cell makes its own row a header too, keeping the merge on
        // one side of the boundary.
        if (r > 0) {
            if (records[r - 1].HeaderRow) {
                for (int32_t c = 0; c < CellCountOf(record); ++c)
                    if (IsCoveredCell(record.Cells[size_t(c)]))
                        record.HeaderRow = 1;
            } else
                record.HeaderRow = 0;
        }
    }
    for (size_t r = 0; r < rows.size(); ++r)
        if (std::memcmp(&records[r], &rows[r].Row->Record, sizeof(TTableRowRecord)) != 0)
            SetRowRecord(doc, *rows[r].Row, tableStart, records[r]);
    return deleted;
}

// ---- new tables

/// The default record of a new row of `columns` cells.
TTableRowRecord DefaultTableRow(int32_t columns)
{
    // The caller must keep columns within MaxTableCells, as the loop below writes that many cells
    // unclamped; InsertTable checks this first.
    TTableRowRecord row{};
    row.PreferredWidth = 5000;
    row.Padding[0] = 108;
    row.Padding[2] = 108;
    row.Shading.BackColor = model::AutoColor;
    row.CellCount = columns;
    for (int32_t c = 0; c < columns; ++c) {
        TTableCell& cell = row.Cells[size_t(c)];
        cell.Right = int32_t(0x80000000);
        for (int32_t& padding : cell.Padding)
            padding = int32_t(0x80000000);
        for (model::TBorder& border : cell.Borders) {
            border.Width = 10;
            border.Style = 1;
            border.Color = model::AutoColor;
        }
        cell.Shading.BackColor = model::AutoColor;
    }
    return row;
}

/// The gallery template for item `index` of `count`: the first, the last, or a middle one.
static size_t TableStructureTemplateIndex(int32_t index, int32_t count, size_t templates)
{
    // With 0 templates the result is 0 as well, which is no valid index, so callers test for an
    // empty list first.
    if (templates == 0)
        return 0;
    // With three templates and five items the picks are 0, 1, 1, 1, 2. A single item takes the
    // first template, as this test comes before the one for the last.
    if (index == 0 || templates == 1)
        return 0;
    if (index == count - 1)
        return templates - 1;
    // The clamp below needs at least three templates; with two its upper bound would be 0, under
    // its lower bound of 1.
    if (templates == 2)
        return 0;
    return size_t(std::clamp<int32_t>(index, 1, int32_t(templates) - 2));
}

// Puts a table before the paragraph at the caret or after the end of the selection, splitting a
// paragraph where needed. On false a message has been shown and nothing was inserted; on success
// the caret stands in the first cell.
bool InsertTable(TDoc& doc, int32_t rowCount, int32_t columns, bool joinAbove,
                 const std::vector<TTableRowRecord>* records)
{
    // A record list sets the number of rows, and the cells come from its records, yet columns must
    // still pass the size check.
    if (records && !records->empty())
        rowCount = int32_t(records->size());
    bool sizeOk = rowCount >= 1 && rowCount <= 16384 && columns >= 1 && columns <= model::MaxTableCells;
    if (records)
        for (const TTableRowRecord& record : *records)
            sizeOk = sizeOk && record.CellCount >= 1 && record.CellCount <= model::MaxTableCells;
    if (!sizeOk) {
        Services().Messages().ShowInformation(ColumnLimitMessage);
        return false;
    }
    TDocPosition point = doc.Select().Caret;
    if (doc.Select().HasSelection()) {
        point = doc.Select().Ranges().LastRange().End;
        // A selection ending at a paragraph's end moves the point to the next paragraph. That can
        // lie past the last one, which is why later uses clamp it.
        if (point.Paragraph < doc.ParagraphCount() && point.Offset >= doc.ParagraphLength(point.Paragraph))
            model::MakePosition(point.Paragraph + 1, 0, point);
    }
    const model::TStory story = doc.StoryOfParagraph(std::min(point.Paragraph, doc.ParagraphCount() - 1));
    const int32_t storyLast = doc.LastParagraphOfStory(story);
    bool breakHere = false;
    // Past the story's end the point goes back before the last code of its last paragraph, at
    // offset 5 for a length of 6. The break made there leaves a paragraph of the same story to
    // follow the table.
    if (point.Paragraph > storyLast) {
        model::MakePosition(storyLast, std::max(0, doc.ParagraphLength(storyLast) - 1), point);
        breakHere = true;
    }
    if (doc.IsInTable(point.Paragraph)) {
        Services().Messages().ShowInformation(NotInTablesMessage);
        return false;
    }
    // Breaks in mid-paragraph, and also directly under another table unless joinAbove is set,
    // since adjoining rows would become one table. The story test keeps the look back from
    // reaching another story.
    if (point.Offset > 0 || (point.Paragraph > doc.FirstParagraphOfStory(story) &&
                             doc.IsInTable(point.Paragraph - 1) && !joinAbove))
        breakHere = true;
    // The break comes before the formats are read below, because the point then moves to the
    // paragraph that will follow the table.
    if (breakHere) {
        doc.Select().UpdateTypingFormat(point, true);
        InsertPlainText(doc, u"\r", point, 0);
        model::MakePosition(point.Paragraph + 1, 0, point);
    }

    model::TCharFormat characters{};
    doc.CharFormatAtPosition(point, characters);
    model::TParFormat cellFormat = doc.Paragraph(point.Paragraph)->Format();
    // Cells take over the format of the paragraph at the point, but not its settings for keeping
    // together or starting a page, which would repeat in each cell.
    cellFormat.KeepWithNext = 0;
    cellFormat.KeepTogether = 0;
    cellFormat.PageBreakBefore = 0;
    cellFormat.InTable = 1;
    model::TParFormat rowEndFormat{};
    model::TableParFormat(rowEndFormat);

    std::vector<model::TGalleryCellFormat> cellFormats;
    std::vector<TTableRowRecord> gallery;
    if (!records)
        gallery = model::LoadTableGallery(&cellFormats);

    host::TMemory run;
    std::vector<std::unique_ptr<TTableRow>> newRows;
    int32_t paragraphs = 0;
    for (int32_t r = 0; r < rowCount; ++r) {
        auto row = std::make_unique<TTableRow>(&doc);
        const TTableRowRecord* rowTemplate = nullptr;
        if (records) {
            row->Record = (*records)[size_t(r)];
        } else {
            row->Record = DefaultTableRow(columns);
            if (!gallery.empty()) {
                rowTemplate = &gallery[TableStructureTemplateIndex(r, rowCount, gallery.size())];
                // Alignment, Left and PreferredWidth come from the first template row for the
                // whole table, so the rows line up; the other values follow each row's own
                // template.
                row->Record.Alignment = gallery.front().Alignment;
                row->Record.Left = gallery.front().Left;
                row->Record.PreferredWidth = gallery.front().PreferredWidth;
                row->Record.KeepTogether = rowTemplate->KeepTogether;
                row->Record.HeaderRow = rowTemplate->HeaderRow;
                row->Record.Height = rowTemplate->Height;
                std::memcpy(row->Record.Padding, rowTemplate->Padding, sizeof row->Record.Padding);
            }
        }
        const int32_t cellCount = CellCountOf(row->Record);
        for (int32_t c = 0; c < cellCount; ++c) {
            TTableCell& cell = row->Record.Cells[size_t(c)];
            // New cells start unmerged, even if the given records carried merge flags.
            cell.MergeStart = 0;
            cell.Merged = 0;
            model::TCharFormat cellCharacters = characters;
            model::TParFormat format = cellFormat;
            const int32_t templateCells = rowTemplate ? CellCountOf(*rowTemplate) : 0;
            if (templateCells > 0) {
                // Columns use the same first, middle and last rule as rows, so a template of few
                // cells can dress a wider table.
                const TTableCell& sample =
                    rowTemplate->Cells[TableStructureTemplateIndex(c, cellCount, size_t(templateCells))];
                std::memcpy(cell.Padding, sample.Padding, sizeof cell.Padding);
                cell.VerticalAlignment = sample.VerticalAlignment;
                std::memcpy(cell.Borders, sample.Borders, sizeof cell.Borders);
                cell.Shading.BackColor = sample.Shading.BackColor;
                // The index refers to the list filled by the same gallery load; a negative or too
                // large one leaves the cell with the surrounding format.
                if (sample.Formats >= 0 && size_t(sample.Formats) < cellFormats.size()) {
                    const model::TGalleryCellFormat& look = cellFormats[size_t(sample.Formats)];
                    // Font, size, character style and language stay those of the text at the
                    // point, and attributes the template leaves unset are not copied.
                    for (int a = 0; a < model::CharAttr::Count; ++a)
                        if (a != model::CharAttr::Font && a != model::CharAttr::Size &&
                            a != model::CharAttr::CharStyle && a != model::CharAttr::Language &&
                            look.Characters[a] != model::Unset)
                            cellCharacters[a] = look.Characters[a];
                    // InTable is among the attributes left out, because the cell paragraphs must
                    // keep the 1 set above.
                    for (int a = 0; a < model::ParAttr::Count; ++a)
                        if (a != model::ParAttr::PageBreakBefore && a != model::ParAttr::Style &&
                            a != model::ParAttr::OutlineLevel && a != model::ParAttr::List &&
                            a != model::ParAttr::ListLevel && a != model::ParAttr::InTable &&
                            !model::IsParAttrUnset(look.Paragraph, a))
                            model::CopyParAttr(format, a, look.Paragraph);
                }
            }
            AppendEmptyCell(run, cellCharacters, format);
        }
        AppendRowMarker(run, *row, rowEndFormat);
        // One paragraph per cell plus the marker: three rows of four cells give 15. The insertion
        // relies on this matching the run.
        paragraphs += cellCount + 1;
        newRows.push_back(std::move(row));
    }
    // The paragraph under the table keeps its format: its codes before the table's went into the
    // first cell.
    model::AppendCharFormatCodes(run, characters, &model::DefaultCharFormatRef());
    // Text and row objects go in with one operation, because the markers in the run name the rows
    // by handle.
    InsertParagraphsBefore(doc, point.Paragraph, run, paragraphs, &newRows);
    model::MakePosition(point.Paragraph, 0, doc.Select().Caret);
    model::TPostActions& post = doc.CurrentPostActions();
    post.Caret = doc.Select().Caret;
    post.Selection->Reset();
    return true;
}

// Gives the new rows the edges of the last row above them. It needs placed edges and identical
// columns in the new rows, and quietly does nothing when a condition fails.
void AlignWithTableAbove(TDoc& doc, int32_t firstParagraph)
{
    // Typed directly under a table, the new rows continue its run of paragraphs:
    // the rows from `firstParagraph` on are the new table.
    std::vector<TRowSpan> rows = TableRowSpans(doc, firstParagraph);
    // The span list covers the joined table, rows above included; those are dropped here, and the
    // first one left must start exactly at firstParagraph.
    std::erase_if(rows, [firstParagraph](const TRowSpan& row) { return row.First < firstParagraph; });
    if (rows.empty() || rows.front().First != firstParagraph || firstParagraph == 0 ||
        !doc.IsInTable(firstParagraph - 1))
        return;
    const TTableRowRecord& first = rows.front().Row->Record;
    const int32_t count = CellCountOf(first);
    if (count == 0)
        return;
    for (const TRowSpan& row : rows) {
        const TTableRowRecord& record = row.Row->Record;
        // Edges must be exactly equal, because one set of new edges is worked out from the first
        // row and given to the others.
        if (record.CellCount != first.CellCount || record.Left != first.Left)
            return;
        for (int32_t c = 0; c < count; ++c)
            if (record.Cells[size_t(c)].Right != first.Cells[size_t(c)].Right ||
                record.Cells[size_t(c)].Right == int32_t(0x80000000))
                return;
    }
    const TTableRow* upperRow = doc.TableRowOf(firstParagraph - 1);
    if (!upperRow)
        return;
    const TTableRowRecord& upper = upperRow->Record;
    const int32_t upperCount = CellCountOf(upper);
    if (upperCount == 0)
        return;
    const int32_t upperLast = upper.Cells[size_t(upperCount - 1)].Right;
    const int32_t upperWidth = upperLast - upper.Left;
    const int32_t ownLast = first.Cells[size_t(count - 1)].Right;
    const int32_t ownWidth = ownLast - first.Left;
    TTableRowRecord aligned = first;
    // With equal cell counts the edges are copied over whatever the widths, so the 10% limit
    // applies to the other case alone.
    if (upperCount == count) {
        aligned.Left = upper.Left;
        for (int32_t c = 0; c < count; ++c)
            aligned.Cells[size_t(c)].Right = upper.Cells[size_t(c)].Right;
    } else {
        // The widths must differ by less than a tenth of the upper one: against 9000, 8200 passes
        // and 8100 does not. The product is taken in 64 bits.
        if (upperWidth <= 0 || ownWidth <= 0 ||
            int64_t(std::abs(upperWidth - ownWidth)) * 10 >= int64_t(upperWidth))
            return;
        aligned.Left = upper.Left;
        // Distances are scaled from the right, so the last cell lands exactly on the upper table's
        // edge. For 0-9600 under 0-9000, a right edge of 3200 is 6400 from the end, which scales
        // to 6000 and gives 3000.
        for (int32_t c = 0; c < count; ++c)
            aligned.Cells[size_t(c)].Right =
                upperLast - host::MulDiv(ownLast - first.Cells[size_t(c)].Right, upperWidth, ownWidth);
    }
    TTableFormatRequest request;
    request.FirstParagraph = firstParagraph;
    // Only the edges are replaced, so each row keeps its other values, and a single request
    // changes the rows in one operation.
    for (const TRowSpan& row : rows) {
        TTableRowRecord record = row.Row->Record;
        record.Left = aligned.Left;
        for (int32_t c = 0; c < count; ++c)
            record.Cells[size_t(c)].Right = aligned.Cells[size_t(c)].Right;
        request.Rows.push_back(row.Row);
        request.Records.push_back(record);
    }
    FormatTableRows(doc, request);
}

} // namespace editing
