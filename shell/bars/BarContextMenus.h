#pragma once

// The context menus of the main window's bars (right click): the band's, the document tab bar's and
// the status bar's, each made from its stored menu, bound to the commands and brought up to date
// every time before it shows.

#include "platform/CommandIds.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {
class TComponent;
class TMenuItem;
class TPopupMenu;
} // namespace platform

namespace shell {

class TCommandBarBand;

/// The separator of the band's menu ahead of which the list of bars goes.
constexpr int32_t BandMenuBarListMark = platform::Id(platform::TCommandId::BandBarListMark);

/// A context menu kept by `owner`: the items of the stored menu `name`, whose clicks run their
/// commands; their states and captions are read from the commands each time before it shows
/// (`refresh`, when given, runs first and may change the items).
platform::TPopupMenu* MakeBarContextMenu(platform::TComponent* owner, std::string_view name,
                                         std::function<void(platform::TMenuItem& root)> refresh = {});

/// The band's menu: ahead of its mark, one item per bar the user may show or hide in the band's
/// style (the seven main bars, the three user bars and the help bar of the banded style; none in the
/// classic style), named as in the catalogue, checked while the band shows it; a click shows or
/// hides that bar and keeps the choice in the style's settings. The old list is replaced.
void FillBandBarList(platform::TMenuItem& root, TCommandBarBand& band);
/// Makes the band's menu and gives it to the band.
platform::TPopupMenu* AttachBandContextMenu(TCommandBarBand& band);

} // namespace shell
