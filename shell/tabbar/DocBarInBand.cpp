// The document tab bar inside the command bars.

#include "shell/tabbar/DocBarInBand.h"

#include <algorithm>

namespace shell {

/// The drop-down never grows past this many rows.
constexpr int32_t MaxBandOverflowRows = 15;

TBandTabSplit SplitBandTabs(int32_t width, int32_t count, int32_t rows, const TBandTabMetrics& metrics)
{
    TBandTabSplit split;
    const int32_t pitch = metrics.Margin + metrics.ButtonWidth;
    split.PerRow = std::max(1, width / BandTabWidth);
    split.InBand = std::min(std::max(1, rows) * split.PerRow, std::max(0, count));
    const int32_t rest = std::max(0, count - split.InBand);
    if (rest == 0)
        return split;
    split.OverflowPerRow = split.PerRow;
    split.OverflowWidth = width;
    // At a side the drop-down widens to two bars' width when many documents remain.
    if (metrics.Side && rest >= 2 * split.InBand && 2 * width < metrics.WorkAreaWidth / 3) {
        split.OverflowPerRow *= 2;
        split.OverflowWidth *= 2;
    }
    const int32_t maxRows =
        std::max(1, std::min(MaxBandOverflowRows, metrics.WorkAreaHeight / 2 / std::max(1, pitch)));
    split.InOverflow = std::min(rest, maxRows * split.OverflowPerRow);
    split.OverflowRows = (split.InOverflow + split.OverflowPerRow - 1) / split.OverflowPerRow;
    split.More = split.InOverflow < rest;
    split.OverflowHeight = (split.OverflowRows + (split.More ? 1 : 0)) * pitch +
                           (metrics.Side ? metrics.Margin - 2 * metrics.Border : 0) - 2 * metrics.Border;
    return split;
}

/// The top of the first row: the bar in the band, or any bar at a side, leaves a margin above it.
static int32_t BandFirstRowTop(bool overflow, const TBandTabMetrics& metrics)
{
    return metrics.Side || !overflow ? metrics.Margin - 2 * metrics.Border : 0;
}

TTabLayout LayoutBandTabs(int32_t width, int32_t count, int32_t perRow, bool overflow,
                          const TBandTabMetrics& metrics)
{
    TTabLayout layout;
    const int32_t c = std::max(1, perRow);
    const int32_t inset = metrics.Margin - metrics.Border;
    layout.PerRow = c;
    layout.TabWidth = std::max(1, (width - 2 * inset) / c);
    layout.Visible = std::max(0, count);
    layout.Step = 1;
    const int32_t top = BandFirstRowTop(overflow, metrics);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = metrics.Margin + (i % c) * layout.TabWidth - metrics.Border;
        const int32_t y = top + (i / c) * (metrics.ButtonWidth + metrics.Margin);
        layout.Tabs.push_back({x, y, x + layout.TabWidth, y + metrics.ButtonWidth});
    }
    return layout;
}

host::TRect MoreButtonPlace(int32_t width, int32_t rows, const TBandTabMetrics& metrics)
{
    const int32_t inset = metrics.Margin - metrics.Border;
    const int32_t y = BandFirstRowTop(true, metrics) + rows * (metrics.ButtonWidth + metrics.Margin);
    return {inset, y, width - inset, y + metrics.ButtonWidth};
}

} // namespace shell
