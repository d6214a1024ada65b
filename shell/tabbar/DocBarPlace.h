#pragma once

// When the document tab bar shows, and how its rows or its width follow a drag of its inner edge.

#include <cstdint>

namespace shell {

/// The view flag "Pas de barre des documents pour un seul document".
constexpr uint32_t NoDocBarForOneDocument = 0x100;

/// Whether the bar shows with `documents` open: the bar is switched on, a document is active, and
/// not a lone document while the view flag hides the bar for one (customising the command bars
/// shows it anyway, so that it can be picked).
bool DocBarWanted(int32_t documents, bool hasActive, bool customising);

} // namespace shell

#include "host/base/Geometry.h"

namespace shell {

struct TTabLayout;

/// The rows a drag of a top or bottom bar's inner edge gives: the pointer's distance from the
/// bar's outer edge, less two edges, in rows rounded to the nearest, 1 to 5.
int32_t RowsForEdgeDrag(int32_t distance);
/// Whether a point `y` pixels down a bar `height` high lies in the strip along its inner edge
/// (the bottom edge of a top bar, the top edge of a bottom bar) where a press changes the rows.
bool InRowsStrip(int32_t y, int32_t height, bool bottomBar);
/// The width a vertical-button bar takes when its grip is dragged to `width`: whole columns, 1 to 5.
int32_t SnapVerticalButtonsWidth(int32_t width);
/// The widths a side bar's grip allows: at least 60 pixels, at most a third of the work area.
int32_t SideBarMaxWidth(int32_t workAreaWidth);
constexpr int32_t SideBarMinWidth = 60;

/// Cursors while a tab is dragged: dropping there closes the document, nothing happens there, or
/// the tab goes there.
namespace TabDragCursor {
constexpr int32_t Removes = 40, NoDrop = 7, Inserts = 8;
}
/// What the pointer shows while the tab `from` is dragged over `point` (bar coordinates): the
/// cursor, and where the insertion mark stands when there is one.
struct TTabDragFeedback {
    /// The tab the drop goes before, counted as the layout counts (-1 outside the bar).
    int32_t Index = -1;
    int32_t Cursor = TabDragCursor::NoDrop;
    bool Mark = false;
    host::TRect MarkRect;
};
TTabDragFeedback TabDragFeedback(const TTabLayout& layout, int32_t count, int32_t from, host::TPoint point,
                                 const host::TRect& bounds, int32_t dragDistance, bool sorted);

} // namespace shell
