#pragma once

// Table structure and table editing: the repair of a table after edits, its
// column edges, the kind of a selection in it, merges, laid-out row heights,
// new tables, and the commands that insert, delete, merge, split and convert
// cells and rows. Every change is recorded in the open operation.

#include "model/TCompoundFragment.h"
#include "model/TDocPosition.h"
#include "model/TTableRow.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {
class TMemory;
}
namespace model {
class TDoc;
struct TCharFormat;
struct TParFormat;
} // namespace model

namespace editing {

enum class TCellDeletion : uint8_t;
enum class TCellInsertion : uint8_t;

/// The refusal every widening of a row past 63 cells shows.
extern const std::u16string_view ColumnLimitMessage;
/// Tables hold no tables.
extern const std::u16string_view NotInTablesMessage;

/// One row of a table: its first paragraph, its row-end marker and its record.
struct TRowSpan {
    int32_t First;
    int32_t Marker;
    model::TTableRow* Row;
};
/// The rows of the table holding the paragraph, in order; empty outside tables.
/// A row without a marker or record ends the walk.
std::vector<TRowSpan> TableRowSpans(model::TDoc& doc, int32_t paragraph);
/// The cells of a row (the marker left out), at most its record's cell count.
std::vector<model::TDocRange> RowCellRanges(model::TDoc& doc, const TRowSpan& row);
/// The cell count of a record limited to what a record can hold.
int32_t CellCountOf(const model::TTableRowRecord& record);
/// The left edge of cell `index` of a record, twips.
int32_t CellLeft(const model::TTableRowRecord& record, int32_t index);
/// The cell of a record whose right edge nearly equals `right`; -1 when none.
int32_t CellWithRightEdge(const model::TTableRowRecord& record, int32_t right);
/// A cell covered by the merge that starts to its left or above it.
bool IsCoveredCell(const model::TTableCell& cell);

// ---- structure and queries (TableStructure.cpp)

/// Sorted column edges of the table (or of `rows`): every row's Left and every
/// cell's Right; with `mergeNear`, of two nearly equal neighbours the rarer goes.
std::vector<int32_t> CollectColumnEdges(model::TDoc& doc, int32_t paragraph,
                                        const std::vector<model::TTableRow*>* rows, bool mergeNear);
/// Repairs the table holding the paragraph: rows of covered cells only go,
/// edges snap, merge flags, borders and header rows are made consistent.
/// True when rows were deleted. Does nothing while a repair is under way.
bool NormaliseTables(model::TDoc& doc, int32_t paragraph);
/// What a selection in a table covers (a deletion of whole rows or of the whole table takes the
/// same values).
enum class TTableSelection : uint8_t { None = 0, CellBlock = 1, WholeRows = 2, WholeTable = 3 };
TTableSelection TableSelectionKind(model::TDoc& doc);
/// No row index limit for CellsInColumnBand.
constexpr int32_t AnyRow = int32_t(0x80000000);
/// The cells of the rows of `rows` (row indices firstRow..lastRow unless
/// firstRow is AnyRow) that overlap the x interval [left, right], twips, in order.
model::TFragmentPtr CellsInColumnBand(model::TDoc& doc, const model::TDocRange& rows, int32_t firstRow,
                                      int32_t left, int32_t right, int32_t lastRow);
/// The selected cells as whole-cell ranges when they form a block that can be
/// merged; an empty fragment otherwise.
model::TFragmentPtr MergeableCells(model::TDoc& doc, const model::TDocRange& table);
/// Both spans have as many cells and the same edges, the left one included.
bool SameCellEdges(const model::TTableRowRecord& a, const model::TTableRowRecord& b, int32_t firstA,
                   int32_t lastA, int32_t firstB, int32_t lastB);
/// The range is one paragraph ending at offset 1: a cell of one empty paragraph.
bool IsEmptyCellRange(const model::TDocRange& range);

/// Laid-out heights of a row over all the pages it lies on, twips.
struct TRowLayoutHeight {
    int32_t BoxHeight = 0;
    int32_t ContentHeight = 0;
    int32_t Pages = 0;
};
/// Lays the table out to its end and measures the given rows on every page.
std::vector<TRowLayoutHeight> RowLayoutHeights(model::TDoc& doc, int32_t tableParagraph,
                                               const std::vector<model::TTableRow*>& rows);

/// The laid-out height of a cell on the first page showing it, twips; 0 when
/// it is not laid out.
int32_t CellLayoutHeight(model::TDoc& doc, int32_t tableParagraph, const model::TTableRow* row,
                         int32_t cellIndex);

/// The record of a new row of `columns` cells not yet placed.
model::TTableRowRecord DefaultTableRow(int32_t columns);
/// A new table of rows x columns empty cells at the end of the selection or at
/// the caret; `records` (one per row) replace the default rows. False, after a
/// message, when the point is in a table or the size is out of range.
bool InsertTable(model::TDoc& doc, int32_t rows, int32_t columns, bool joinAbove,
                 const std::vector<model::TTableRowRecord>* records);
/// A table typed under another takes its edges when their widths are within 10 %.
void AlignWithTableAbove(model::TDoc& doc, int32_t firstParagraph);

// ---- records of rows (TableStructure.cpp)

/// New row records for a table, with an alignment for the selected cells'
/// paragraphs (-1 leaves them).
struct TTableFormatRequest {
    std::vector<model::TTableRow*> Rows;
    std::vector<model::TTableRowRecord> Records;
    int32_t Alignment = -1;
    int32_t FirstParagraph = 0;
};
/// Applies new row records (edges snapped to the table's); records nothing
/// when nothing changes. Repairs the table when the repair-after-format flag is up.
void FormatTableRows(model::TDoc& doc, TTableFormatRequest& request);
void SetRowRecord(model::TDoc& doc, model::TTableRow& row, int32_t firstParagraph,
                  const model::TTableRowRecord& record);

// ---- recorded building blocks (TableStructure.cpp)

/// Removes whole paragraphs first..last, recorded.
void DeleteParagraphs(model::TDoc& doc, int32_t first, int32_t last);
/// Gives a cell the content of another: `from`'s paragraphs end cell `to`
/// (joined after its content, or in place of it), and `from` keeps one empty
/// paragraph. Cells are named by their first paragraphs.
void MoveCellContent(model::TDoc& doc, int32_t fromFirst, int32_t toFirst, bool replace);
/// Inserts a run of `count` whole paragraphs before paragraph `before`, recorded;
/// the rows of `newRows` are those its row ends name.
void InsertParagraphsBefore(model::TDoc& doc, int32_t before, const host::TMemory& run, int32_t count,
                            std::vector<std::unique_ptr<model::TTableRow>>* newRows = nullptr);
/// Appends an empty paragraph ending with a cell end to a run.
void AppendEmptyCell(host::TMemory& run, const model::TCharFormat& characters,
                     const model::TParFormat& format);
/// Appends a row-end marker naming the row to a run.
void AppendRowMarker(host::TMemory& run, const model::TTableRow& row, const model::TParFormat& format);

// ---- table editing (TableEditing.cpp, TableCells.cpp)

/// The cell-block analysis behind "Fusionner les cellules".
struct TCellBlock {
    bool Ok = false;
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t FirstRow = 0;
    int32_t LastRow = 0;
    /// 45 not beyond one cell or not in a table, 8 nothing after splitting, 46 no block.
    uint8_t Reason = 45;
};
TCellBlock AnalyseCellBlock(model::TDoc& doc);
void MergeCells(model::TDoc& doc);
/// False, after the column-limit message, when a widened row would pass 63 cells.
bool SplitCells(model::TDoc& doc, int32_t rows, int32_t columns);
void SplitTable(model::TDoc& doc);
/// Splits the table above the paragraph's row with an empty ordinary
/// paragraph; the range of that paragraph (empty when nothing was split).
model::TDocRange SplitTableAt(model::TDoc& doc, int32_t paragraph);
void DeleteCells(model::TDoc& doc, TCellDeletion how);
bool InsertCells(model::TDoc& doc, TCellInsertion how);
void InsertRows(model::TDoc& doc, bool above);
/// `cells` limits the rows to those of the given cells; with `checkOnly` only
/// the column limit is checked. False when the limit refuses.
bool InsertColumns(model::TDoc& doc, bool left, const model::TCompoundFragment* cells, bool checkOnly);

/// Where the mouse asks for a new row or column on a table's border.
struct TInsertionMarker {
    int32_t Kind = 0; // 1 row, 2 column
    int32_t TableParagraph = 0;
    model::TTableRow* CopyRow = nullptr;
    /// nullptr: after the table's last row.
    model::TTableRow* BeforeRow = nullptr;
    int32_t X = 0;
};
/// Inserts at the marker; a stale marker (rows no longer in the table) is refused.
bool InsertAtTableEdge(model::TDoc& doc, const TInsertionMarker& marker);
/// False, after the column-limit message, when a row of the marker's table is full.
bool CanAddColumn(model::TDoc& doc, const TInsertionMarker& marker);
void EqualizeRowHeights(model::TDoc& doc);
bool EqualizeColumnWidths(model::TDoc& doc);
/// Separator 2: paragraph marks; otherwise the separator character.
void TableToText(model::TDoc& doc, char16_t separator);
/// False, after a message, for more than 63 columns or a selection in a table.
bool TextToTable(model::TDoc& doc, int32_t columns, int32_t rows, char16_t separator);
void TableTab(model::TDoc& doc, int32_t paragraph);
void TableShiftTab(model::TDoc& doc, int32_t paragraph);
/// The first paragraphs of the selected cells in order, or of the caret's cell.
std::vector<int32_t> SelectedCellStarts(model::TDoc& doc);
/// The size of part `index` when `total` items go into `parts` parts; at least 1.
int32_t PartSize(int32_t index, int32_t total, int32_t parts);

// The arguments of the table actions (editing/Actions.h).
struct TInsertTableArgs {
    int32_t Rows;
    int32_t Columns;
    uint8_t JoinAbove;
};
struct TSplitCellsArgs {
    int32_t Rows;
    int32_t Columns;
};
struct TTextToTableArgs {
    int32_t Columns;
    int32_t Rows;      // 0: as many as the text gives
    int32_t Separator; // 2 paragraphs, else the character
};

} // namespace editing
