#pragma once

// Device-independent bitmaps: a header (BITMAPINFOHEADER or the older BITMAPCOREHEADER) with its
// colour table, and the pixel rows. The one decoder of them, for metafile records and BMP streams.

#include "host/base/Geometry.h"
#include "host/base/TResult.h"
#include "host/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class TByteCursor;
class TDibSection;

/// The checked header of a device-independent bitmap with its bit fields and colour table.
struct TDibFormat {
    int32_t Width = 0;
    int32_t Height = 0; ///< rows, positive
    bool TopDown = false;
    int BitCount = 0;
    int Planes = 1;
    uint32_t Compression = 0; ///< 0 none, 1 and 2 run lengths of 8 and 4 bits, 3 bit fields
    uint32_t ImageSize = 0;   ///< the pixel bytes the header announces, 0 when it leaves them to the size
    uint32_t Masks[3] = {0, 0, 0};
    std::vector<TColorRef> ColorTable;
    uint64_t Stride = 0; ///< bytes of an uncompressed row

    bool RunLength() const { return Compression == 1 || Compression == 2; }
};

/// Reads a header at the cursor, then its bit fields and colour table; the cursor is left where the
/// rows of a packed bitmap start. Fails on a format it cannot decode, a size past `maxPixels`, a table
/// of more than 256 entries, or bytes that run out.
TResult<TDibFormat> ReadDibFormat(TByteCursor& cur, int64_t maxPixels);

/// Decodes the rows of a checked header into `image` (of its size), top-down. Uncompressed rows the
/// data does not reach stay as they are; run-length data fills from colour 0. `keepAlpha` keeps the
/// fourth byte of uncompressed 32-bit pixels, which alpha blends read.
void DecodeDibRows(const uint8_t* bits, size_t bitsSize, const TDibFormat& format, TDibSection& image,
                   bool keepAlpha);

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
