#pragma once

#include <cstdint>

// The small pictures of the picture dialogs that show how text wraps around a picture and where a
// picture sits on its page.

namespace graphics {

class TBitmap;

/// The wrap styles the picture dialog offers, in the order of its boxes and of the wrap samples.
namespace WrapStyle {
enum : int32_t {
    InLine = 0,
    Square = 1,
    Tight = 2,
    Through = 3,
    TopAndBottom = 4,
    BehindText = 5,
    InFrontOfText = 6,
};
} // namespace WrapStyle

constexpr int32_t WrapSampleKinds = 7;
constexpr int32_t PositionSampleKinds = 9;

/// The wrap sample of `kind` (a `WrapStyle`): a square of 36 pixels at 96 dots per inch, scaled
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
