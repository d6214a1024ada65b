#pragma once

// The tabs of the document tab bar inside the command bars look like the command buttons around
// them: a face tinted as a button (the active document's as a checked one), a striped ring for the
// documents picked with Shift or Ctrl, and a button's state frame.

#include "host/base/Geometry.h"
#include "shell/bars/ButtonTint.h"

#include <cstdint>
#include <span>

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

} // namespace shell
