#pragma once

#include "model/BorderSets.h"
#include "model/Handles.h"
#include "model/TDocPosition.h"

#include <array>
#include <cstdint>
#include <vector>

namespace model {

class TDoc;

constexpr int MaxTableCells = 63;

struct TShading {
    int32_t BackColor; // 0xFF000000 none
    int32_t PatternColor;
    int16_t Percent; // hundredths of a percent
    int16_t Reserved;
};

/// Where a table row sits between the margins.
enum class TRowAlign : int32_t { Left = 0, Center = 1, Right = 2 };
/// Where a cell's content sits between its top and bottom.
enum class TCellVAlign : uint8_t { Top = 0, Center = 1, Bottom = 2 };

/// One cell of a table row. Twips; 0x80000000 in Right: not placed yet.
struct TTableCell {
    int32_t Right;      // on the axis of the row's Left
    int32_t Padding[4]; // left, top, right, bottom; 0x80000000 left: the row's default
    uint8_t RelativeWidth;
    TCellVAlign VerticalAlignment;
    uint8_t MergeStart;
    uint8_t Merged;
    TBorder Borders[4]; // left, top, right, bottom
    TShading Shading;
    int32_t Span;    // grid columns (readers)
    int32_t Formats; // a work slot of the table gallery
};

/// The record of one table row, hung on the row's end mark.
struct TTableRowRecord {
    TRowAlign Alignment;
    int32_t Left;
    int32_t Indent;
    int32_t Height;         // 0 automatic, positive at least, negative exactly
    int32_t PreferredWidth; // fiftieths of a percent, 0 none
    int32_t Padding[4];
    TBorder Borders[6]; // left, top, right, bottom, inside horizontal, inside vertical
    TShading Shading;
    int32_t CellCount;
    std::array<TTableCell, MaxTableCells> Cells;
    uint8_t KeepTogether;
    uint8_t HeaderRow;
    uint8_t Reserved1[2]; // explicit, so that records compare word by word
    int32_t GridBefore;
    int32_t RowIndex;
    TDocRange RowRange;
    int32_t FittedWidth; // the width the row was last fitted to
    int32_t AvailableWidth;
    uint8_t Changed;
    uint8_t Reserved2[3];
};
static_assert(sizeof(TTableCell) == 156);
static_assert(sizeof(TTableRowRecord) == 10104);

/// A table row object: its record and the handle its row-end code carries.
/// Owned by its document's row list.
class TTableRow {
public:
    explicit TTableRow(TDoc* owner);
    ~TTableRow();
    TTableRow(const TTableRow&) = delete;
    TTableRow& operator=(const TTableRow&) = delete;

    TRowHandle Handle() const { return m_handle; }
    TDoc* Owner() const { return m_owner; }
    /// Another document takes the object over (TDoc's hand-over only); the handle stays.
    void ChangeOwner(TDoc* owner) { m_owner = owner; }
    static TTableRow* FromHandle(TRowHandle handle);

    TTableRowRecord Record{};

    // What table layout keeps between passes: the rows before and after this
    // one when it last prepared the table, and the row's ordinal within the
    // table's current layout (0 for the first row laid out).
    TTableRow* LayoutPrevious = nullptr;
    TTableRow* LayoutNext = nullptr;
    int32_t LayoutOrdinal = 0;

private:
    TDoc* m_owner;
    TRowHandle m_handle;
};

/// Copies the four borders of a cell.
void CopyCellBorders(const TTableCell& from, TTableCell& to);
/// Gives rows with unplaced cells equal cells across `width`, scales rows with
/// a percentage width to it (unless kept), and records the available width.
void FitTableRowsToWidth(const std::vector<TTableRowRecord*>& rows, int32_t width, bool keepPercentages);

} // namespace model
