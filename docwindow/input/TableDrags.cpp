/*
 * Works out the geometry of table rows after a mouse drag, as plain arithmetic in twips. A record
 * holds its own left edge and the right edges of its cells, so a cell's left edge comes from its
 * neighbour and moving one edge resizes the cells on both sides. A border is recognised by exact
 * equality with such an edge. The functions that take a list of records change it in place; the
 * border limits and the row height are returned instead.
 */
#include "docwindow/input/TableDrags.h"

#include "model/TTableRow.h"

#include <algorithm>
#include <cstdlib>

namespace docwindow {

// The left edge of a cell.
static int32_t CellLeft(const model::TTableRowRecord& record, int32_t index)
{
    return index == 0 ? record.Left : record.Cells[size_t(index - 1)].Right;
}

// The cell whose right edge is the border (-1: the border is the row's left edge; -2: none).
static int32_t CellLeftOfBorder(const model::TTableRowRecord& record, int32_t border)
{
    if (record.Left == border)
        return -1;
    // Where several cells end at the same edge, as a zero-width cell does with its neighbour, the
    // lowest index is returned.
    for (int32_t i = 0; i < std::min(record.CellCount, model::MaxTableCells); ++i)
        if (record.Cells[size_t(i)].Right == border)
            return i;
    return -2;
}

TBorderLimits BorderDragLimits(std::vector<TBorderRow>& rows, int32_t border, int32_t)
{
    TBorderLimits limits;
    for (TBorderRow& row : rows) {
        const model::TTableRowRecord& record = *row.Record;
        const int32_t left = CellLeftOfBorder(record, border);
        row.Takes = left != -2;
        if (!row.Takes)
            continue;
        // A row with edges 0, 1000, 2500, 4000 and border 2500 gives 1000 and 4000; a second row
        // 0, 1500, 2500, 3600 tightens them to 1500 and 3600.
        if (left >= 0) {
            const int32_t edge = CellLeft(record, left);
            limits.Left = limits.HasLeft ? std::max(limits.Left, edge) : edge;
            limits.HasLeft = true;
        }
        // left + 1 is the cell right of the border. For the row's left edge (-1) that is cell 0,
        // and such a row sets no left limit.
        if (left + 1 < record.CellCount) {
            const int32_t edge = record.Cells[size_t(left + 1)].Right;
            limits.Right = limits.HasRight ? std::min(limits.Right, edge) : edge;
            limits.HasRight = true;
        }
    }
    return limits;
}

// Rescales edges from `from` to `to` (exclusive of `from` itself): an edge e becomes
// origin + (e - origin) × newTotal / oldTotal.
static int32_t Scale(int32_t edge, int32_t origin, int32_t oldTotal, int32_t newTotal)
{
    // The product is taken in 64 bits because two twip lengths multiplied can exceed 32. With the
    // origin on the right the distance is negative: edge 4000, origin 6000, total 3000 to 2700
    // gives 4200. oldTotal must not be 0.
    return origin + int32_t(int64_t(edge - origin) * newTotal / oldTotal);
}

TBorderVariant MoveCellBorder(std::vector<model::TTableRowRecord>& records, int32_t border, int32_t delta,
                              TBorderVariant variant, int32_t minWidth)
{
    if (records.empty())
        return variant;
    if (variant == TBorderVariant::Ctrl) {
        // Every row must share the outer edges, and both sides must have a width.
        const model::TTableRowRecord& first = records.front();
        const int32_t left = first.Left;
        const int32_t right = first.CellCount > 0 ? first.Cells[size_t(first.CellCount - 1)].Right : left;
        bool possible = right - border > 0 && border - left > 0;
        for (const model::TTableRowRecord& record : records) {
            const int32_t last =
                record.CellCount > 0 ? record.Cells[size_t(record.CellCount - 1)].Right : record.Left;
            // A result of -1 is refused too: the border must be the right edge of a cell in each
            // row.
            possible =
                possible && record.Left == left && last == right && CellLeftOfBorder(record, border) >= 0;
        }
        if (!possible)
            variant = TBorderVariant::Plain;
        else {
            // No cell narrower than minWidth on either side.
            int32_t narrowLeft = border - left, narrowRight = right - border;
            for (const model::TTableRowRecord& record : records)
                for (int32_t i = 0; i < record.CellCount; ++i) {
                    const int32_t width = record.Cells[size_t(i)].Right - CellLeft(record, i);
                    // A zero-width cell stays at zero under scaling; counted, it would become the
                    // narrowest and leave no room to shrink.
                    if (width <= 0)
                        continue;
                    if (record.Cells[size_t(i)].Right <= border)
                        narrowLeft = std::min(narrowLeft, width);
                    else
                        narrowRight = std::min(narrowRight, width);
                }
            const int32_t leftTotal = border - left, rightTotal = right - border;
            // A side may shrink until its narrowest cell reaches minWidth. With a total of 3000, a
            // narrowest cell of 1000 and minWidth 300, the total may fall to 900, so delta goes
            // down to -2100.
            const int32_t shrinkLeft =
                leftTotal - int32_t(int64_t(leftTotal) * minWidth / std::max(narrowLeft, 1));
            const int32_t shrinkRight =
                rightTotal - int32_t(int64_t(rightTotal) * minWidth / std::max(narrowRight, 1));
            // A side whose narrowest cell is already below minWidth gives a negative room, taken
            // as 0: it cannot shrink further.
            delta = std::clamp(delta, -std::max(shrinkLeft, 0), std::max(shrinkRight, 0));
            for (model::TTableRowRecord& record : records)
                for (int32_t i = 0; i < record.CellCount; ++i) {
                    int32_t& edge = record.Cells[size_t(i)].Right;
                    // The border itself belongs to the left side and lands on border + delta.
                    // Edges equal to right are left alone, which keeps the table's width.
                    if (edge <= border)
                        edge = Scale(edge, left, leftTotal, leftTotal + delta);
                    else if (edge < right)
                        edge = Scale(edge, right, rightTotal, rightTotal - delta);
                }
            return variant;
        }
    }
    for (model::TTableRowRecord& record : records) {
        const int32_t index = CellLeftOfBorder(record, border);
        if (index == -2)
            continue;
        if (variant == TBorderVariant::Shift) {
            if (index == -1)
                record.Left += delta;
            // From the left edge (-1) the loop starts at cell 0, so the whole row moves.
            for (int32_t i = std::max(index, 0); i < record.CellCount; ++i)
                record.Cells[size_t(i)].Right += delta;
        } else if (index == -1) {
            record.Left += delta;
        } else {
            record.Cells[size_t(index)].Right += delta;
        }
    }
    return variant;
}

int32_t DraggedRowHeight(int32_t recordHeight, int32_t laidOutHeight, int32_t newHeight, bool allMerged,
                         int32_t minHeight)
{
    if (newHeight < laidOutHeight && allMerged)
        newHeight = std::max(newHeight, minHeight);
    // The sign of a stored height carries its kind: negative is exact, positive a minimum, 0
    // automatic. An exact -400 dragged to 600 becomes -600.
    if (recordHeight < 0)
        return -newHeight;
    if (recordHeight > 0)
        return newHeight;
    // An automatic row laid out at 300 becomes 450 when dragged to 450, but stays 0 when dragged
    // to 250.
    return newHeight > laidOutHeight ? newHeight : 0;
}

void MoveTableRecords(std::vector<model::TTableRowRecord>& records, int32_t delta)
{
    for (model::TTableRowRecord& record : records) {
        record.Alignment = model::TRowAlign::Left;
        record.Left += delta;
        for (int32_t i = 0; i < record.CellCount; ++i)
            record.Cells[size_t(i)].Right += delta;
    }
}

void ResizeTableRecords(std::vector<model::TTableRowRecord>& records, int32_t oldWidth, int32_t newWidth)
{
    if (records.empty() || oldWidth <= 0)
        return;
    // The origin is taken over all rows before any is changed, so an indented row scales its
    // indent as well: with origin 0 and a width going from 4000 to 6000, a left edge of 200
    // becomes 300.
    int32_t origin = records.front().Left;
    for (const model::TTableRowRecord& record : records)
        origin = std::min(origin, record.Left);
    for (model::TTableRowRecord& record : records) {
        record.Left = Scale(record.Left, origin, oldWidth, newWidth);
        for (int32_t i = 0; i < record.CellCount; ++i)
            record.Cells[size_t(i)].Right = Scale(record.Cells[size_t(i)].Right, origin, oldWidth, newWidth);
    }
}

} // namespace docwindow
