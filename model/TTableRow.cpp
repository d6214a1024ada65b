/*
 * Keeps each row object reachable by handle from construction to destruction, and fits the rows of
 * a table to a width. FitTableRowsToWidth first spreads cells evenly in rows with an unplaced
 * cell, then scales percentage rows, and last stamps the available width on every row; the scaling
 * reads the edges that the first pass has placed.
 */
#include "model/TTableRow.h"

#include "host/base/Numeric.h"
#include "host/base/THandleTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace model {

TTableRow::TTableRow(TDoc* owner) : m_owner(owner), m_handle(TRowHandle(RowHandles().Add(this))) {}

TTableRow::~TTableRow()
{
    RowHandles().Remove(uint32_t(m_handle));
}

TTableRow* TTableRow::FromHandle(TRowHandle handle)
{
    return static_cast<TTableRow*>(RowHandles().Get(uint32_t(handle)));
}

void CopyCellBorders(const TTableCell& from, TTableCell& to)
{
    std::memcpy(to.Borders, from.Borders, sizeof to.Borders);
}

static int32_t CellCountOf(const TTableRowRecord& row)
{
    return std::clamp(row.CellCount, 0, MaxTableCells);
}

void FitTableRowsToWidth(const std::vector<TTableRowRecord*>& rows, int32_t width, bool keepPercentages)
{
    constexpr int32_t unset = int32_t(0x80000000);
    for (TTableRowRecord* row : rows) {
        const int32_t n = CellCountOf(*row);
        // One unset edge makes the whole row be laid out anew. A row of no cells finds none and is
        // skipped, which keeps zero out of the division below.
        const bool unplaced = std::any_of(row->Cells.begin(), row->Cells.begin() + n,
                                          [](const TTableCell& c) { return c.Right == unset; });
        if (!unplaced)
            continue;
        for (int32_t j = 0; j < n; ++j)
            row->Cells[size_t(j)].Right = row->Left + host::MulDiv(width, j + 1, n);
        row->FittedWidth = width;
        row->AvailableWidth = width;
    }
    if (!keepPercentages && !rows.empty() && rows.front()->PreferredWidth > 0) {
        const int32_t target = host::MulDiv(width, rows.front()->PreferredWidth, 5000);
        int32_t base = INT32_MAX;
        int32_t extent = 0;
        for (const TTableRowRecord* row : rows)
            base = std::min(base, row->Left);
        for (const TTableRowRecord* row : rows) {
            const int32_t n = CellCountOf(*row);
            if (n > 0)
                extent = std::max(extent, row->Cells[size_t(n - 1)].Right - base);
        }
        // Stretches about the table's leftmost edge so that rows stay aligned: with base 100,
        // extent 9000 and target 4500, 3100 becomes 1600. It divides by extent, hence the test
        // before its use.
        auto scale = [&](int32_t value) {
            const int32_t scaled = base + int32_t(host::Round(double(value - base) * target / extent));
            return NearlyEqual(scaled, value) ? value : scaled;
        };
        if (extent > 0) {
            for (TTableRowRecord* row : rows) {
                // FittedWidth equal to the target means the row is already at that size, as after
                // the even spread when the target is the full width.
                if (row->PreferredWidth <= 0 || row->FittedWidth == target)
                    continue;
                row->Left = scale(row->Left);
                for (int32_t j = 0; j < CellCountOf(*row); ++j)
                    row->Cells[size_t(j)].Right = scale(row->Cells[size_t(j)].Right);
                row->FittedWidth = target;
            }
        }
    }
    for (TTableRowRecord* row : rows) {
        row->AvailableWidth = width;
        row->Changed = 0;
    }
}

} // namespace model
