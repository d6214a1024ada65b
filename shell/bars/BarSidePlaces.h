#pragma once

// Where the windows that come out of a command bar go, by the band's placement: the overflow window
// below a bar at the top or beside a bar at a side (towards the documents), the rich hint of a bar
// at a side, and the coloured strip that marks a contextual bar along the band's outer edge.

#include "host/base/Geometry.h"

#include <cstdint>
#include <optional>

namespace shell {

/// Where the band stands in the main window.
enum class TBarPlacement : uint8_t { Top = 0, Left = 1, Right = 2 };

/// The band's colour: its edge towards the documents and the border strips of the bars.
constexpr uint32_t BandColor = 0x00D0D0D0;
/// The contextual strip's colour (red 255, green 128, blue 144), as a Windows colour reference.
constexpr uint32_t ContextualStripColor = 0x009080FF;

struct TOverflowPlaceInput {
    /// The bar on the screen.
    host::TRect Bar;
    TBarPlacement Placement = TBarPlacement::Top;
    /// The overflow window's size (at the top it takes the bar's width).
    int32_t Width = 0;
    int32_t Height = 0;
    /// The work area of the screen.
    host::TRect Screen;
    /// Room kept under a window beside a side bar (more when the bar's name label joins it below).
    int32_t BottomRoom = 30;
    bool NamesShown = false;
    /// At a side, an empty overflow window with names shown is as wide as the name label joined
    /// below it and some room.
    bool Empty = false;
    int32_t LabelWidth = 0;
    int32_t LabelRoom = 50;
};

/// The overflow window: joined below a bar at the top, same left and width; beside a bar at a side
/// (right of a left bar, left of a right bar), top level with the bar but kept high enough above the
/// bottom of the screen, and on the other side of the bar when it would leave the screen.
host::TRect OverflowWindowRect(const TOverflowPlaceInput& in);

struct THintPlaceInput {
    host::TRect Bar;
    TBarPlacement Placement = TBarPlacement::Left;
    int32_t Width = 0;
    int32_t Height = 0;
    /// The gap between the bar and the hint.
    int32_t Gap = 4;
    /// The bar's overflow window while it shows: the hint comes under it.
    std::optional<host::TRect> Overflow;
    /// The bar's name label joined below that window while it shows: the hint comes under it.
    std::optional<host::TRect> Label;
    host::TPoint Cursor;
    host::TRect Screen;
};

/// The rich hint of a bar at a side: beside the bar with a gap, below its open overflow window (and
/// its name label) or else at the cursor's height, kept on the screen.
host::TRect SideHintRect(const THintPlaceInput& in);
/// The rich hint of a bar at the top, below the bar: right of it (or of its name label when that is
/// wider) while its overflow window shows, else at the cursor; left of the bar when the right would
/// leave the screen, above the bar when below would.
host::TRect TopHintRect(const THintPlaceInput& in);

/// The contextual bar's strip, one margin wide, in the bar's client area: along its top edge at
/// the top, its left edge at the left, its right edge at the right.
host::TRect ContextualStripRect(const host::TRect& client, TBarPlacement placement, int32_t margin);

/// While customising, the selected bar's edges are blue and the edge that resizes it red.
constexpr uint32_t SelectedBarEdgeColor = 0x00FF0000, ResizableEdgeColor = 0x000000FF;

/// The selected bar's resizable edge, `width` wide: its right edge at the top, where a drag changes
/// the bar's width, its bottom edge at a side, where a drag changes its rows.
host::TRect ResizableEdgeRect(const host::TRect& client, TBarPlacement placement, int32_t width);

} // namespace shell
