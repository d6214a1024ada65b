#pragma once

// The document tab bar inside the command bars: the tabs that fit the bar's place in the band, and
// the rest in a drop-down window below it that ends with "Plus..." when even it cannot hold them.

#include "shell/tabbar/TDocBar.h"
#include "platform/CommandIds.h"

#include <cstdint>

namespace shell {

/// A tab's width inside the band at 96 dots per inch.
constexpr int32_t BandTabWidth = 120;
/// The command that lists every open document ("Plus...").
constexpr int32_t MoreDocumentsCommand = platform::Id(platform::TCommandId::ActivateDocumentWindow);

/// The command bars' measures the tabs follow, and the screen they show on.
struct TBandTabMetrics {
    /// Button width (also its height), margin and border of the command bars.
    int32_t ButtonWidth = 24;
    int32_t Margin = 2;
    int32_t Border = 1;
    /// The command bars stand at a side of the window.
    bool Side = false;
    int32_t WorkAreaWidth = 1920;
    int32_t WorkAreaHeight = 1080;
};

/// How the open documents share the bar in the band and its drop-down.
struct TBandTabSplit {
    /// Tabs per row and tabs in the band.
    int32_t PerRow = 1;
    int32_t InBand = 0;
    /// The drop-down's tabs per row, width, tabs and rows (no tabs: the drop-down collapses).
    int32_t OverflowPerRow = 1;
    int32_t OverflowWidth = 0;
    int32_t InOverflow = 0;
    int32_t OverflowRows = 0;
    /// Documents remain beyond the drop-down's tabs: it ends with "Plus...".
    bool More = false;
    int32_t OverflowHeight = 0;
};
/// `count` documents on a bar `width` pixels wide with `rows` rows in the band.
TBandTabSplit SplitBandTabs(int32_t width, int32_t count, int32_t rows, const TBandTabMetrics& metrics);

/// The places of `count` tabs on a bar `width` pixels wide, `perRow` a row; the drop-down's bar
/// (`overflow`) starts its rows at its top edge unless the command bars stand at a side.
TTabLayout LayoutBandTabs(int32_t width, int32_t count, int32_t perRow, bool overflow,
                          const TBandTabMetrics& metrics);
/// Where "Plus..." goes: below the last of `rows` rows, across the bar.
host::TRect MoreButtonPlace(int32_t width, int32_t rows, const TBandTabMetrics& metrics);

} // namespace shell
