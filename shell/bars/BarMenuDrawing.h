#pragma once

// Shared by the owner-drawn drop-downs of the command bars: the face of an item in the menu colours.

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

namespace graphics {
class TCanvas;
} // namespace graphics

namespace shell {

/// Fills an owner-drawn item: the highlight when selected, else the menu colour. Returns the colour
/// its content is drawn in (the highlight text or the menu text).
host::TColorRef FillBarMenuItem(graphics::TCanvas& canvas, const host::TRect& rect, bool selected);
/// A one-pixel frame of `colour` along the inside of `rect`.
void FrameBarMenuItem(graphics::TCanvas& canvas, const host::TRect& rect, host::TColorRef colour);

} // namespace shell
