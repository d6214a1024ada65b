#pragma once

// The tabs of the document tab bar inside the command bars look like the command buttons around
// them: a face tinted as a button (the active document's as a checked one), a striped ring for the
// documents picked with Shift or Ctrl, and a button's state frame. The tab bars along the window's
// edges paint their tabs the same way, and the close button of the hovered tab is a command button
// showing its picture.

#include "host/base/Geometry.h"
#include "shell/bars/ButtonTint.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shell {

/// The width of the striped ring of a picked document's tab.
constexpr int32_t PickedRingWidth = 6;

struct TBandTabLook {
    /// The active document's tab: the checked tint over the whole face.
    bool Active = false;
    /// Among the documents picked on the bar: the checked tint in a ring along the edges, in
    /// diagonal stripes, with a solid line one pixel in from the edge.
    bool Picked = false;
    uint8_t Brightness = 1;
    int32_t StripeWidth = 2;
    int32_t RingWidth = PickedRingWidth;
};
/// Tints a tab's face (white, its icon and caption drawn on it), `width` pixels a row, in place.
void TintBandTab(std::span<TPixel> pixels, int32_t width, const TBandTabLook& look);

/// The state frame of a tab (0x00BBGGRR): pressed or dragged, under the pointer, active, or none of these.
uint32_t BandTabFrame(bool pressed, bool hot, bool active);

/// The command whose picture the close button of the hovered tab shows.
constexpr int32_t CloseTabPicture = 1000000000;
/// The close button's face, `side` × `side` pixels: the close picture on white, tinted as an enabled
/// button; while pressed with the pointer still over it the picture shrinks to 5/6 of its size.
std::vector<TPixel> CloseButtonFace(int32_t side, bool pressedAndHot);
/// The inner frame a pressed close button gets while the pointer is still over it (0x00BBGGRR).
constexpr uint32_t PressedInnerFrame = 0x00F0D8B0;

} // namespace shell
