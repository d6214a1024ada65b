#pragma once

// Which of the main window's bars show: the main menu, the command-bar band (its place and style),
// the document tab bar and the status bar follow the view options and what full screen keeps.

#include "shell/bars/TToolbarSettings.h"

#include "platform/settings/ColorModes.h"
#include "platform/settings/OptionFlags.h"

#include <cstdint>

namespace shell {

class TMainForm;

/// Outside full screen every element may show; in full screen only the ones "FS_GUI" keeps.
/// `element` is one of `platform::FullScreenKeeps`.
bool FullScreenAllows(uint8_t element);

/// What the main window shows of its bars.
struct TMainWindowBars {
    bool Menu = true;
    bool Band = true;
    /// The bars hidden automatically: the band floats, shown while the pointer is at its edge.
    bool BandFloating = false;
    uint8_t BandPosition = platform::BandPosition::Top;
    TToolbarStyle BandStyle = TToolbarStyle::Banded;
    bool StatusBar = true;
    friend bool operator==(const TMainWindowBars&, const TMainWindowBars&) = default;
};
/// From the options ("Toolbars", the status bar of the live view) and full screen; toolbars being
/// customised show the band and hide the status bar.
TMainWindowBars WantedMainWindowBars();

/// Shows or hides the menu, the band and the status bar of the main window as wanted; the band is
/// placed and filled again in its style when those changed.
void ApplyMainWindowBars(TMainForm& main);

} // namespace shell
