#pragma once

// Shared by the rulers' painting and mouse code.

#include <cstdint>

namespace docwindow::ruler {

/// Sizes at 96 dots per inch: the page bar's inset, the tab-kind selector, the margin edge strips,
/// the indent markers (their width, height and the left-indent box's height) and the column grip.
constexpr int32_t BarInset = 4, SelectorSize = 24, EdgeStrip = 3, MarkerWidth = 9, MarkerHalf = 4,
                  MarkerHeight = 8, LeftBoxHeight = 6, GripSize = 7;

} // namespace docwindow::ruler
