#pragma once

// The arithmetic of table drags: the limits of a cell border and the row records a released
// border, handle or row bottom gives.

#include <cstdint>
#include <vector>

namespace model {
class TTableRow;
struct TTableRowRecord;
} // namespace model

namespace docwindow {

/// A row examined for a border drag.
struct TBorderRow {
    model::TTableRow* Row = nullptr;
    const model::TTableRowRecord* Record = nullptr;
    /// The row has a cell edge at the border.
    bool Takes = false;
};

/// How far a border may move: the largest left edge of the cells left of it and the smallest
/// right edge of the cells right of it, twips (none when no row has a cell on that side).
struct TBorderLimits {
    bool HasLeft = false;
    int32_t Left = 0;
    bool HasRight = false;
    int32_t Right = 0;
};
/// Marks the rows with an edge at the border (twips on the rows' axis) and gives the limits.
TBorderLimits BorderDragLimits(std::vector<TBorderRow>& rows, int32_t border, int32_t minWidth);

/// The keys at the release of a cell border: none moves the edge alone, Shift moves every cell
/// right of it (the table grows or shrinks), Ctrl rescales both sides keeping the table's width.
enum class TBorderVariant : uint8_t { Plain, Shift, Ctrl };
/// The records after a border moved by `delta` twips. An impossible variant (Ctrl over rows whose
/// outer edges differ, or a side of zero width) falls back to the plain move. A rescaling is cut so
/// that no cell becomes narrower than `minWidth`. Returns the variant applied.
TBorderVariant MoveCellBorder(std::vector<model::TTableRowRecord>& records, int32_t border, int32_t delta,
                              TBorderVariant variant, int32_t minWidth);

/// The height a row's record takes after its bottom border was dragged to `newHeight` twips from
/// its top: an exact height stays exact, a minimum stays a minimum, an automatic one becomes a
/// minimum only when dragged down (otherwise it stays 0); a row whose cells all continue a vertical
/// merge keeps at least `minHeight` when made smaller.
int32_t DraggedRowHeight(int32_t recordHeight, int32_t laidOutHeight, int32_t newHeight, bool allMerged,
                         int32_t minHeight);

/// The move handle: every row aligned left, its edges moved by `delta` twips.
void MoveTableRecords(std::vector<model::TTableRowRecord>& records, int32_t delta);
/// The resize handle: edges rescaled from the leftmost by newWidth / oldWidth (nothing for an old
/// width of 0).
void ResizeTableRecords(std::vector<model::TTableRowRecord>& records, int32_t oldWidth, int32_t newWidth);

} // namespace docwindow
