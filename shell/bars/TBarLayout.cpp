/*
 * Places a command list on a bar in one pass, starting a new row when the next item does not fit
 * and rows remain. When the last row is full it stops and records the list position from which an
 * overflow window can take over. The height is worked out last, because it can depend on the rows
 * used.
 */
#include "shell/bars/TBarLayout.h"

#include <algorithm>

namespace shell {

// A bar with a fixed row count keeps that height however few rows are filled; overflow and
// unlimited bars take the height of the rows used. The pitch holds the margin under a row. The
// margin added once is the one above the first row, which an overflow bar at the top does without.
static int32_t BarHeight(const TBarLayoutInput& in, int32_t rowsUsed)
{
    const TButtonMetrics& m = in.Metrics;
    const int32_t rows = in.IsOverflowBar || in.Rows >= UnlimitedRows ? rowsUsed : in.Rows;
    const int32_t b = m.BorderWidth;
    const int32_t pitch = m.ButtonWidth + m.Margin;
    if (in.Flags & FillNoBorder)
        return rows * pitch + m.Margin;
    if (rows < 1)
        return 0;
    if (in.SidePlacement)
        return rows * pitch + m.Margin + 2 * b;
    if (in.IsOverflowBar)
        return rows * pitch + b;
    return rows * pitch + m.Margin + (in.EdgeUnderBand ? b : 0);
}

TBarLayout LayoutBarItems(const TBarLayoutInput& in)
{
    const TButtonMetrics& m = in.Metrics;
    const bool noBorder = (in.Flags & FillNoBorder) != 0;
    const bool commandList = (in.Flags & FillCommandList) != 0;
    const int32_t border = noBorder ? 0 : m.BorderWidth;
    int32_t topOffset = m.Margin;
    if (!noBorder)
        topOffset = (in.SidePlacement ? border : 0) + (in.IsOverflowBar && !in.SidePlacement ? 0 : m.Margin);

    TBarLayout out;
    int32_t x = border;
    int32_t row = 0;
    bool rowEmpty = true;
    bool placedAny = false;
    auto nextRow = [&] {
        ++row;
        x = border;
        rowEmpty = true;
    };

    for (size_t pos = in.First; pos < in.Commands.size(); ++pos) {
        const int32_t command = in.Commands[pos];
        if (command == 0)
            break;
        if (command == NewRowMark) {
            // The mark itself takes no place, so the overflow list starts after it.
            if (row + 1 >= in.Rows) {
                out.OverflowFrom = pos + 1;
                break;
            }
            nextRow();
            continue;
        }
        const bool combo = IsComboCommand(command);
        const bool arrow = !commandList && HasArrowPart(command);
        int32_t itemWidth = m.ButtonWidth;
        if (command == SeparatorCommand)
            itemWidth = m.SeparatorWidth;
        else if (combo)
            itemWidth = in.ComboWidth ? in.ComboWidth(command) : m.ButtonWidth;
        else if (arrow)
            itemWidth = m.ButtonWidth + m.SeparatorWidth;
        itemWidth += 2 * m.Margin;

        // The first item of a row fits whatever its width, which ends the retry below for an item
        // wider than the bar. A single-row bar without an overflow window takes further items even
        // past its right edge.
        const bool fits = rowEmpty || x + itemWidth <= in.WidthPx - border ||
                          (!in.HasOverflow && !in.IsOverflowBar && in.Rows == 1) ||
                          (in.Customisable && command == LineBreakCommand);
        if (!fits) {
            if (row + 1 < in.Rows) {
                nextRow();
                --pos; // tried again on the new row
                continue;
            }
            if (in.HasOverflow)
                out.OverflowFrom = pos;
            break;
        }

        const int32_t top = (m.ButtonWidth + m.Margin) * row + topOffset;
        TBarItemPlace item;
        item.Command = command;
        item.ListPosition = pos;
        item.Left = x + m.Margin;
        item.Top = top;
        item.Height = m.ButtonWidth;
        item.IsCombo = combo;
        item.Width = combo ? itemWidth - 2 * m.Margin
                           : (command == SeparatorCommand ? m.SeparatorWidth : m.ButtonWidth);
        out.Items.push_back(item);
        if (arrow) {
            TBarItemPlace part = item;
            part.Left = item.Left + m.ButtonWidth;
            part.Width = m.SeparatorWidth;
            part.IsArrowPart = true;
            out.Items.push_back(part);
        }
        placedAny = true;
        rowEmpty = false;
        // Neighbours share one margin: with a button width of 26, a margin of 2 and no border,
        // buttons start at 2, 30 and 58.
        x += itemWidth - m.Margin;

        if (command == LineBreakCommand) {
            if (row + 1 >= in.Rows) {
                // A break that ends the list, or stands before the closing 0, leaves nothing for
                // the overflow window.
                if (pos + 1 < in.Commands.size() && in.Commands[pos + 1] != 0 && in.HasOverflow)
                    out.OverflowFrom = pos + 1;
                break;
            }
            nextRow();
        }
    }
    out.RowsUsed = placedAny ? row + 1 : row;
    if (!(in.Flags & FillKeepSize))
        out.HeightPx = BarHeight(in, out.RowsUsed);
    return out;
}

} // namespace shell
