#pragma once

#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>

// Colour lightening and the program's shared strip of small glyphs.

namespace graphics {

class TBitmap;

/// The lightening factor in tenths that LightenColor uses when none is given (7 at start).
int32_t LightenFactor();
void SetLightenFactor(int32_t tenths);
using host::LightenColor;
/// Lightened by the program's factor (`LightenFactor`).
host::TColorRef LightenColor(host::TColorRef colour);
/// Makes the bitmap 24-bit and lightens every pixel by `tenths`.
void LightenBitmap(TBitmap& bitmap, int32_t tenths);

/// The colour of the shared strip that stands for transparent (olive).
constexpr host::TColorRef SharedGlyphTransparent = 0x008080;
/// Glyph `index` of the shared strip, the resource "SHAREDGLYPHS" (16 pixels wide below index 23
/// at x = 16 index, 21 from 23 on at x = 21 index - 115, 16 high at 96 dots per inch), drawn on
/// `background` and scaled to the screen. 0 closed folder, 1 open folder, 2 fixed drive, 3 removable
/// drive, 5 to 9 sound-event states, 10 to 12 status icons, 13 dictionary, 14 spell-check mark,
/// 15 eraser, 16 pencil, 17 red cross, 18 paragraph and letter, 19 and 20 down and up triangles,
/// 22 colour mode, 23 to 33 spell-check states and the running animation. A number past the
/// strip gives the background alone.
std::unique_ptr<TBitmap> CutSharedGlyph(int32_t index, host::TColorRef background);

} // namespace graphics
