#pragma once

// Where the items of a command bar go: the placement of a command list on a bar of a given width
// and number of rows, the point where the rest goes to the overflow window, and the bar's height.

#include "shell/bars/TToolbarSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace shell {

/// `TCommandBar.FillCommands` flags.
enum TFillFlags : uint32_t {
    FillKeepSize = 1u << 0,
    FillCommandList = 1u << 1, ///< the customisation dialog's list of available commands
    FillNoBorder = 1u << 2,
};

constexpr int32_t NewRowMark = -2;
/// Rows allowed to an overflow bar.
constexpr int32_t UnlimitedRows = 1 << 20;

struct TBarLayoutInput {
    std::span<const int32_t> Commands;
    size_t First = 0;
    uint32_t Flags = 0;
    int32_t Rows = 1;
    int32_t WidthPx = 0;
    TButtonMetrics Metrics;
    bool HasOverflow = false;
    bool IsOverflowBar = false;
    bool Customisable = false;
    bool SidePlacement = false;
    /// The main window draws an edge under the band.
    bool EdgeUnderBand = false;
    /// The width of a combo box for a command (without margins).
    std::function<int32_t(int32_t command)> ComboWidth;
};

struct TBarItemPlace {
    int32_t Command = 0;
    size_t ListPosition = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool IsArrowPart = false;
    bool IsCombo = false;
};

struct TBarLayout {
    std::vector<TBarItemPlace> Items;
    int32_t RowsUsed = 0;
    /// The list position from which the items go to the overflow window.
    std::optional<size_t> OverflowFrom;
    /// The bar's height, or nullopt with `FillKeepSize`.
    std::optional<int32_t> HeightPx;
};

TBarLayout LayoutBarItems(const TBarLayoutInput& input);

} // namespace shell
