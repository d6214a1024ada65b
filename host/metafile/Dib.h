#pragma once

// Device-independent bitmaps inside metafile records: a header (BITMAPINFOHEADER or the older
// BITMAPCOREHEADER) with its colour table, and the pixel rows.

#include "host/base/Geometry.h"
#include "host/base/TResult.h"
#include "host/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class TDibSection;

/// A decoded bitmap, always held top-down.
struct TDecodedDib {
    std::unique_ptr<TDibSection> Pixels;
    /// The stored rows ran from the bottom: source rectangles of blits count y from there.
    bool BottomUp = true;
    int BitCount = 0;
};

/// Largest bitmap a metafile record may carry, the BMP reader's budget.
constexpr int64_t MaxDibPixels = int64_t(1) << 26;

/// Decodes 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit fields. Fails on
/// another format, a size past the budget, or a header, colour table or rows that run past
/// their bytes (as the system's own players refuse such a record).
TResult<TDecodedDib> DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize);

/// An area of pixels as a bottom-up 24-bit bitmap: its 40-byte header and its rows.
void EncodeDib24(const TDibSection& pixels, const TRect& area, std::vector<uint8_t>& info,
                 std::vector<uint8_t>& bits);
/// An area of a black-and-white image (white where a pixel is not black) as a 1-bit bitmap with
/// the table black, white.
void EncodeDib1(const TDibSection& pixels, const TRect& area, std::vector<uint8_t>& info,
                std::vector<uint8_t>& bits);

} // namespace host
