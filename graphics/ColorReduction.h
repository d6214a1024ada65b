#pragma once

// Making pictures as small as their colours allow, reducing them to fewer colours, and turning them.

#include <cstdint>
#include <memory>

namespace graphics {

class TBitmap;

/// While on, pictures of 3 to 16 colours get 8 bits per pixel instead of 4 (the e-book export).
/// Stays a global: a mode the e-book export turns on around its own writing, within the graphics.
bool& AvoidFourBitImages();

/// A bitmap of at most 256 colours takes the smallest palette that holds them exactly (1, 4 or 8 bits,
/// the colours in ascending value, the rest of the table black); one of more colours stays 24-bit.
/// The transparent colour of a transparent bitmap becomes white.
void ReduceBitmapColorDepth(TBitmap& bitmap);

/// A new 8-bit bitmap reduced to 2^(level + 1) colours (level 0..7): black and white for level 0,
/// else an octree palette, with Sierra error diffusion from level 5 (64 colours) up.
std::unique_ptr<TBitmap> ReduceColors(TBitmap& bitmap, int level);

/// The bitmap turned a quarter turn counter-clockwise: the pixel at column j of row i goes to
/// column i of row (new height - 1 - j). Every pixel format turns.
void RotateBitmapQuarterTurn(std::unique_ptr<TBitmap>& bitmap);

} // namespace graphics
