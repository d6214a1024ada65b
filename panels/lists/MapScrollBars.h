#pragma once

// Which scroll bars the document map shows for its size and content, and their ranges.

#include <cstdint>

namespace panels::lists {

struct TMapScrollLayout {
    bool Horizontal = false;
    bool Vertical = false;
    /// The height the rows have, pixels.
    int32_t PageHeight = 0;
    /// Horizontal: the content width, the visible width and the large step.
    int32_t HorizontalMax = 0;
    int32_t HorizontalPage = 0;
    int32_t HorizontalLarge = 0;
    /// Vertical: the last row, the rows a page holds and the large step.
    int32_t VerticalMax = 0;
    int32_t VerticalPage = 0;
    int32_t VerticalLarge = 0;
};

/// The bars for a client of `width` by `height` pixels showing `rows` rows of `rowHeight` whose
/// widest reaches `contentWidth`; a bar needed in one direction can make the other needed.
TMapScrollLayout LayoutMapScrollBars(int32_t width, int32_t height, int32_t contentWidth, int32_t rows,
                                     int32_t rowHeight, int32_t verticalBarWidth,
                                     int32_t horizontalBarHeight);

} // namespace panels::lists
