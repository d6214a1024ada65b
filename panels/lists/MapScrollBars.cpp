/*
 * Decides which scroll bars a list needs and computes their ranges: the horizontal bar is tested
 * first, then the vertical one on the height left, then the horizontal one again.
 */
#include "panels/lists/MapScrollBars.h"

#include <algorithm>

namespace panels::lists {

TMapScrollLayout LayoutMapScrollBars(int32_t width, int32_t height, int32_t contentWidth, int32_t rows,
                                     int32_t rowHeight, int32_t verticalBarWidth, int32_t horizontalBarHeight)
{
    TMapScrollLayout layout;
    if (width <= 0 || height <= 0)
        return layout;
    rowHeight = std::max(1, rowHeight);
    layout.Horizontal = width < contentWidth;
    layout.PageHeight = height - (layout.Horizontal ? horizontalBarHeight : 0) - 6;
    layout.Vertical = layout.PageHeight < rows * rowHeight;
    // The vertical bar takes width too. No further pass is needed, since less height cannot make
    // it superfluous.
    if (layout.Vertical && !layout.Horizontal && width - verticalBarWidth < contentWidth) {
        layout.Horizontal = true;
        layout.PageHeight -= horizontalBarHeight;
    }
    const int32_t visibleWidth = width - (layout.Vertical ? verticalBarWidth : 0);
    if (layout.Horizontal) {
        layout.HorizontalMax = contentWidth;
        layout.HorizontalPage = std::max(1, visibleWidth);
        // Nine tenths of the page, rounded: 10 gives 9, 7 gives 6.
        layout.HorizontalLarge = std::max(1, (layout.HorizontalPage * 9 + 5) / 10);
    }
    if (layout.Vertical) {
        layout.VerticalMax = std::max(0, rows - 1);
        layout.VerticalPage = std::max(1, layout.PageHeight / rowHeight);
        layout.VerticalLarge = std::max(1, (layout.VerticalPage * 9 + 5) / 10);
    }
    return layout;
}

} // namespace panels::lists
