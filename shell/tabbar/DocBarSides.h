#pragma once

// The document tab bar at the side of the main window: either one column of full-width tabs, or
// "vertical buttons" (columns of tabs whose captions run upwards, a quarter turn).

#include "shell/tabbar/TDocBar.h"

#include <string_view>

namespace graphics {
class TCanvas;
}

namespace shell {

/// Where the tab bar sits (the view option): inside the command bars, top, bottom, left or right.
enum TDocBarPosition : int32_t { dbpCommandBars, dbpTop, dbpBottom, dbpLeft, dbpRight };
TDocBarPosition GetDocBarPosition();
/// At the left or right with "vertical buttons" on (the view flag 0x800 cleared).
bool UsesVerticalButtons();

/// The tabs of a vertical-button bar `height` pixels high: `columns` columns of tabs R pixels wide,
/// laid out along the height as a top bar lays them out along its width; scroll buttons at the top
/// and bottom. A bar at the right side starts its columns one border further right.
TTabLayout LayoutVerticalTabs(int32_t height, int32_t count, int32_t columns, int32_t first, bool centred,
                              bool rightSide);
/// The tabs of a side bar without vertical buttons: one column of full-width tabs one row high;
/// when they do not all fit, an up button at the top and a down button below the last visible tab.
TTabLayout LayoutSideTabs(int32_t width, int32_t height, int32_t count, int32_t first, bool leftSide);
/// The close button of a hovered tab: its top-right corner, or for vertical buttons its
/// bottom-right corner.
host::TRect TabCloseButton(const host::TRect& tab, bool verticalButtons);
/// A tab's document icon: a page with a folded corner and a band in the colour of its file type.
constexpr int32_t TabIconSize = 16;
/// The band's colour (0x00BBGGRR) for a file name, by its extension in any case.
uint32_t TabIconColour(std::u16string_view fileName);
void PaintTabIcon(graphics::TCanvas& canvas, host::TPoint at, std::u16string_view fileName);
/// The thickness a top, bottom or vertical-button bar of `rows` rows keeps.
int32_t DocBarThickness(int32_t rows);

} // namespace shell
