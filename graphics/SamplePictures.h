#pragma once

#include <cstdint>

// The small pictures of the picture dialogs that show how text wraps around a picture and where a
// picture sits on its page.

namespace graphics {

class TBitmap;

constexpr int32_t WrapSampleKinds = 7;
constexpr int32_t PositionSampleKinds = 9;

/// The wrap sample of `kind` (0 in line with the text, 1 square, 2 tight, 3 through, 4 top and
/// bottom, 5 behind the text, 6 in front of it): a square of 36 pixels at 96 dots per inch, scaled
/// with the screen. Made on first request and kept until FreeSamplePictures; the bitmap belongs to
/// this module. nullptr for a kind out of range.
TBitmap* WrapSamplePictures(int32_t kind);
/// The position sample of `kind`: left (0..2), centre (3..5) or right (6..8), top, middle or bottom
/// by kind mod 3; 40 x 56 framed pixels at 96 dots per inch, scaled with the screen. Owned and kept
/// as the wrap samples are; nullptr for a kind out of range.
TBitmap* PositionSamplePictures(int32_t kind);
/// Makes every sample picture not made yet.
void MakeSamplePictures();
/// Frees every sample picture; the next request makes it again (with the colours of that time).
void FreeSamplePictures();

} // namespace graphics
