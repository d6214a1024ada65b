#pragma once

// The band hidden automatically: it floats over the documents, hidden until the pointer reaches the
// window's edge where the band belongs, and goes again a moment after the pointer has left it.

#include "host/base/Geometry.h"
#include "platform/settings/ColorModes.h"

#include <cstdint>

namespace shell {

/// What decides whether the floating band hides, in the main window's client coordinates.
struct TFloatingBandFacts {
    /// A `platform::BandPosition`.
    uint8_t Position = platform::BandPosition::Top;
    host::TPoint Cursor;
    host::TSize Client;
    host::TSize Screen;
    /// The margin around the band and along the edge (10 pixels at 96 dots per inch).
    int32_t Margin = 10;
    /// The drag thresholds and the sizing frame's width.
    int32_t DragX = 4, DragY = 4, FrameX = 4;
    host::TRect Band;
    bool BandVisible = false;
    bool Customising = false;
    bool StartupFinished = true;
    bool AppActive = true;
    bool WindowEnabled = true;
    /// The active document follows the mouse (a selection being dragged).
    bool DocumentTracksMouse = false;
    /// A pop-up menu, the colour palette, a focused box of a bar or the menu bar is active.
    bool MenuOrComboActive = false;
    /// A bar is in use or holds an open overflow window.
    bool BarInUse = false;
};

/// The strip along the band's edge where the pointer calls the band: at the top from −(screen
/// height) to the vertical drag threshold, across the client widened by the margin; at the left from
/// −(screen width) to the frame plus the horizontal drag threshold; at the right from the client
/// width less both to the client width plus the screen width. Left and top edges belong to it,
/// right and bottom ones do not.
bool InBandTriggerZone(const TFloatingBandFacts& facts);

/// Whether the floating band should be hidden now.
bool ShouldHideFloatingBand(const TFloatingBandFacts& facts);

/// The band's visibility from one check to the next: shown at once when wanted, hidden only once it
/// has been unwanted for `HideDelayMs` (a pointer slipping off for a moment keeps it).
class TBandAutoHide {
public:
    static constexpr int64_t HideDelayMs = 400;
    /// The band's visibility after a check at `now` (milliseconds) that found it `wantHidden`.
    bool Step(bool wantHidden, int64_t now);
    bool Shown() const { return m_shown; }
    void Reset(bool shown);

private:
    bool m_shown = false;
    /// When the band was first found unwanted; -1 while it is wanted.
    int64_t m_unwantedSince = -1;
};

} // namespace shell
