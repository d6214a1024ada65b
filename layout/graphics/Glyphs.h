#pragma once

#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>

// Colour lightening and the program's shared strip of small glyphs.

namespace layout {

class TBitmap;

/// The lightening factor in tenths that LightenColor uses when none is given (7 at start).
int32_t LightenFactor();
void SetLightenFactor(int32_t tenths);
/// Each channel c becomes c + factor × (255 − c) / 10 (integer division).
host::TColorRef LightenColor(host::TColorRef colour, int32_t tenths);
host::TColorRef LightenColor(host::TColorRef colour);
/// Makes the bitmap 24-bit and lightens every pixel by `tenths`.
void LightenBitmap(TBitmap& bitmap, int32_t tenths);

/// Glyph `index` of the shared strip (16 pixels wide below index 23, 21 from 23 on, 16 high at 96 dots
/// per inch), drawn on `background` and scaled to the screen: 0 closed folder, 1 open folder, 2 fixed
/// drive, 3 removable drive; other indexes are an empty frame.
std::unique_ptr<TBitmap> CutSharedGlyph(int32_t index, host::TColorRef background);

} // namespace layout
