#pragma once

// The illustrations of the two-sided printing wizard and prompt, drawn as lines and filled shapes
// (no bitmaps): a printer with its feed tray, and what the chosen answer means for the sheets.

#include "host/base/Geometry.h"

#include <cstdint>

namespace graphics {
class TCanvas;
}

namespace docwindow {

/// Parts of an illustration, combined as bits.
namespace twosidedpicture {
/// A sheet printed on its upper face (one side).
constexpr uint32_t UpperFace = 1;
/// The sheet turned over and printed on its other face.
constexpr uint32_t LowerFace = 2;
/// An arrow up: the blank side goes up.
constexpr uint32_t BlankSideUp = 4;
/// An arrow down: the blank side goes down.
constexpr uint32_t BlankSideDown = 8;
/// Blank sheets waiting in the feed tray.
constexpr uint32_t BlankSheets = 16;
/// The printed face of the output is up.
constexpr uint32_t OutputFaceUp = 32;
/// Printed sheets in the output tray (the printer is drawn with its output tray).
constexpr uint32_t OutputSheets = 64;
/// A book bound on the long side, or a tablet bound on the short side (no printer drawn).
constexpr uint32_t BookBinding = 1u << 16;
constexpr uint32_t TabletBinding = 1u << 17;
} // namespace twosidedpicture

/// Draws the illustration of a bit set, scaled into `box` on a white ground.
void DrawTwoSidedPicture(graphics::TCanvas& canvas, const host::TRect& box, uint32_t bits);

} // namespace docwindow
