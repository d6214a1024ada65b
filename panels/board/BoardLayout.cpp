/*
 * Turns the packed view settings and a few pixel sizes into page lists, board widths and button
 * rectangles. Nothing is kept between calls, and only `SetBoardExtraWidth` changes what it is
 * given. The current page and the extra width of two boards share one integer each, the first
 * board in the low 16 bits and the second in the high 16, so a write must leave the other half
 * alone.
 */
#include "panels/board/BoardLayout.h"

#include "platform/settings/OptionRecords.h"

#include <algorithm>

namespace panels::board {

bool HasTwoBoards(const platform::TViewOptions& view)
{
    return view.ControlBoard[1] == 2;
}

bool BoardOnRight(const platform::TViewOptions& view, int32_t board)
{
    return view.ControlBoard[1] == 1 || (HasTwoBoards(view) && board == 1);
}

std::vector<int32_t> PagesOfBoard(const platform::TViewOptions& view, int32_t board)
{
    std::vector<int32_t> pages;
    for (int32_t page = 0; page < PageCount; ++page) {
        const bool hidden = (uint32_t(view.DisCBTabs) >> page) & 1;
        const bool second = HasTwoBoards(view) && ((uint32_t(view.CBTabs2) >> page) & 1);
        // With a single board `second` is false, so board 0 gets the unhidden pages and board 1
        // gets none.
        if (!hidden && second == (board == 1))
            pages.push_back(page);
    }
    return pages;
}

int32_t CurrentPageOfBoard(const platform::TViewOptions& view, int32_t board)
{
    const int32_t page = board == 0 ? view.CBTab & 0xFFFF : (view.CBTab >> 16) & 0xFFFF;
    // The masks above rule out negative numbers; a stored number past the last page falls back to
    // page 0.
    return page < PageCount ? page : 0;
}

int32_t BoardExtraWidth(const platform::TViewOptions& view, int32_t board)
{
    return board == 0 ? view.CBcx & 0xFFFF : (view.CBcx >> 16) & 0xFFFF;
}

void SetBoardExtraWidth(platform::TViewOptions& view, int32_t board, int32_t extra)
{
    // A larger value would spill into the other board's half of `CBcx`.
    const int32_t value = std::clamp(extra, 0, 0xFFFF);
    if (board == 0)
        view.CBcx = int32_t((uint32_t(view.CBcx) & 0xFFFF0000u) | uint32_t(value));
    else
        view.CBcx = int32_t((uint32_t(view.CBcx) & 0xFFFFu) | (uint32_t(value) << 16));
}

int32_t LeastBoardWidth(int32_t buttonSize, int32_t gap)
{
    return 7 * (buttonSize + gap) + gap;
}

int32_t BoardWidth(int32_t extra, int32_t buttonSize, int32_t gap, int32_t screenWidth)
{
    const int32_t least = LeastBoardWidth(buttonSize, gap);
    // The least width is applied last, so it wins on a narrow screen: buttons of 24 and gap 2 need
    // 184, which stands even when half the screen is 150.
    return std::max(least, std::min(screenWidth / 2, least + std::max(0, extra)));
}

int32_t KeepInView(int32_t current, int32_t top, int32_t rows)
{
    if (current < 0)
        return top;
    if (current < top)
        return current;
    // With `top` 0 and 5 rows, row 4 is still in view, while row 5 gives a new top of 1 and
    // becomes the last row shown.
    if (current - std::max(1, rows) >= top)
        return current - std::max(1, rows) + 1;
    return top;
}

TSelectorLayout LayoutSelector(int32_t count, int32_t usableWidth, int32_t buttonSize, int32_t gap)
{
    TSelectorLayout layout;
    if (count <= 0)
        return layout;
    const int32_t step = buttonSize + gap;
    const int32_t perRow = std::max(1, (usableWidth - gap) / step);
    const int32_t rows = (count + perRow - 1) / perRow;
    // Evens the rows out: 11 buttons with room for 7 make 2 rows of at most 6, so 6 and 5 instead
    // of 7 and 4.
    const int32_t inRow = (count + rows - 1) / rows;
    layout.Width = inRow * step + gap;
    layout.Height = rows * step + gap;
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t first = row * inRow;
        const int32_t n = std::min(inRow, count - first);
        if (n <= 0)
            break;
        // Left of the first button and right of the last, then the row moves by half the room left.
        const int32_t left = gap;
        const int32_t right = gap + n * step - gap;
        // For buttons of 24 and gap 2, a row of 5 in a bar made for 6 has 158 - 130 - 2 = 26
        // pixels left and moves right by 13.
        const int32_t shift = (layout.Width - right - left) / 2;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = gap + i * step + shift;
            const int32_t y = gap + row * step;
            layout.Buttons.push_back(host::TRect{x, y, x + buttonSize, y + buttonSize});
        }
    }
    return layout;
}

} // namespace panels::board
