/*
 * Turns device-independent bitmaps into 32-bit pixels and writes areas of such pixels back as
 * 24-bit or 1-bit bitmaps. Decoding has two stages: ReadDibFormat checks the header and gathers
 * masks, colour table and row size, then DecodeDibRows unpacks the rows by that format, as run
 * lengths or as plain rows. DecodeDib joins the stages for a header and pixels held in separate
 * buffers, and allocates the picture between them. Both row decoders place rows through
 * PictureRow, so the picture comes out top-down whatever the stored order. They do not check the
 * format again, so it has to come from ReadDibFormat.
 */
#include "host/metafile/Dib.h"

#include "host/base/TByteCursor.h"
#include "host/gdi/TDibSection.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace host {

TResult<TDibFormat> ReadDibFormat(TByteCursor& cur, int64_t maxPixels)
{
    // The header need not begin the stream, so the later seeks count from this position.
    const size_t start = cur.Position();
    TDibFormat f;
    const uint32_t headerSize = cur.ReadU32();
    bool core = false;
    int64_t height = 0;
    uint32_t colorsUsed = 0;
    if (headerSize == 12) {
        core = true;
        f.Width = cur.ReadU16();
        height = cur.ReadU16();
        f.Planes = cur.ReadU16();
        f.BitCount = cur.ReadU16();
    } else if (headerSize >= 40 && headerSize <= 1024) {
        f.Width = cur.ReadI32();
        height = cur.ReadI32();
        f.Planes = cur.ReadU16();
        f.BitCount = cur.ReadU16();
        f.Compression = cur.ReadU32();
        f.ImageSize = cur.ReadU32();
        // The two resolution fields do not affect decoding.
        cur.Skip(8);
        colorsUsed = cur.ReadU32();
        cur.Skip(4);
    } else {
        return TError{"bitmap info header of " + std::to_string(headerSize) + " bytes is not supported"};
    }
    // One check covers all the fields above, which relies on the cursor remembering a failed read.
    if (cur.Failed())
        return TError{"bitmap header runs past the end of the stream"};
    const int bits = f.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return TError{"bitmap has " + std::to_string(bits) + " bits per pixel"};
    // Each run-length scheme fits one depth only, and bit fields need 16 or 32 bits. A 12-byte
    // header has no compression field and stays at 0.
    if (f.Compression > 3 || (f.Compression == 1 && bits != 8) || (f.Compression == 2 && bits != 4) ||
        (f.Compression == 3 && bits != 16 && bits != 32))
        return TError{"bitmap compression " + std::to_string(f.Compression) + " is not supported"};
    // A negative height marks rows stored from the top, so the sign is read before it is dropped.
    // In 64 bits even -2147483648 can be negated, and the product of width and height below cannot
    // overflow.
    f.TopDown = height < 0;
    height = height < 0 ? -height : height;
    if (f.Width <= 0 || height <= 0 || int64_t(f.Width) * height > maxPixels)
        return TError{"bitmap size " + std::to_string(f.Width) + " x " + std::to_string(height) +
                      " is out of range"};
    f.Height = int32_t(height);
    // Bit fields follow a header of 40 bytes; a longer header holds them itself.
    if (f.Compression == 3) {
        // Offset 40 holds the masks in both cases: just behind a 40-byte header, or inside a
        // longer one.
        cur.Seek(start + std::min<uint32_t>(headerSize, 40));
        for (uint32_t& mask : f.Masks)
            mask = cur.ReadU32();
        // After a 40-byte header the cursor already stands behind the masks, at offset 52, where
        // the colour table starts. A longer header has to be skipped to its own end.
        if (headerSize > 40)
            cur.Seek(start + headerSize);
    } else {
        cur.Seek(start + headerSize);
        // Without bit fields, 16-bit pixels hold five bits each of red, green and blue, with the
        // top bit unused.
        if (bits == 16) {
            f.Masks[0] = 0x7C00;
            f.Masks[1] = 0x03E0;
            f.Masks[2] = 0x001F;
        } else if (bits >= 24) {
            f.Masks[0] = 0xFF0000;
            f.Masks[1] = 0x00FF00;
            f.Masks[2] = 0x0000FF;
        }
    }
    uint32_t colors = colorsUsed;
    // A count of 0 means a full table for the depth: 4 bits give 16 entries. Deeper bitmaps may
    // still carry a table, which is read so that the cursor ends at the rows.
    if (colors == 0 && bits <= 8)
        colors = 1u << bits;
    if (colors > 256)
        return TError{"bitmap colour table of " + std::to_string(colors) + " entries"};
    // The 12-byte header goes with three-byte entries; the others add a fourth byte, skipped
    // below.
    const int entryBytes = core ? 3 : 4;
    if (!cur.Has(uint64_t(colors) * uint64_t(entryBytes)))
        return TError{"bitmap colour table runs past the end of the stream"};
    for (uint32_t i = 0; i < colors; ++i) {
        const uint8_t b = cur.ReadU8(), g = cur.ReadU8(), r = cur.ReadU8();
        if (entryBytes == 4)
            cur.Skip(1);
        f.ColorTable.push_back(Rgb(r, g, b));
    }
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up to
    // 16 bytes.
    f.Stride = ((uint64_t(f.Width) * uint64_t(bits) + 31) / 32) * 4;
    return f;
}

// Position of the lowest set bit: 0x7C00 gives 10. The test for zero ends the loop on an empty
// mask, which gives 0.
static uint32_t MaskShift(uint32_t mask)
{
    uint32_t shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Length of the run of ones that starts at the lowest set bit: 0x07E0 gives 6. Counting stops at
// the first gap.
static uint32_t MaskBits(uint32_t mask)
{
    uint32_t bits = 0;
    for (mask >>= MaskShift(mask); mask & 1; mask >>= 1)
        ++bits;
    return bits;
}

/// A channel of a bit-field pixel widened (by repeating its bits) or cut to 8 bits.
static uint32_t Channel(uint32_t value, uint32_t mask)
{
    // An absent channel reads as 0. It also keeps the bit count below above zero; with zero bits
    // the filling loop would never advance.
    if (!mask)
        return 0;
    const uint32_t bits = MaskBits(mask);
    uint32_t v = (value & mask) >> MaskShift(mask);
    if (bits >= 8)
        return (v >> (bits - 8)) & 0xFF;
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += int(bits))
        out = (out << bits) | v;
    // The loop fills whole copies, so the surplus low bits are dropped. For 5 bits, two copies
    // make 10 bits and the shift is 2: 0x10 becomes 0x210, then 0x84, and 0x1F becomes 0xFF.
    return (out >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
}

// A table may be shorter than the depth allows, so an index past its end gives black instead of
// reading outside it.
static uint32_t ColorAt(const TDibFormat& format, uint32_t index)
{
    return index < format.ColorTable.size() ? ColorToPixel(format.ColorTable[index]) : 0;
}

/// The picture's row of a stored row (stored rows run from the bottom unless the picture is top-down).
static uint32_t* PictureRow(const TDibFormat& format, TDibSection& image, int64_t storedRow)
{
    return image.Row(int32_t(format.TopDown ? storedRow : format.Height - 1 - storedRow));
}

/// Decodes run-length data of 8 or 4 bits per pixel straight into the picture, so that nothing but
/// the picture is as large as the picture; runs that pass the edges are cut, and pixels the data
/// never reaches take colour 0.
static void DecodeRunLengthRows(TByteCursor& cur, const TDibFormat& format, TDibSection& image)
{
    const bool four = format.BitCount == 4;
    const int64_t width = format.Width, height = format.Height;
    // The fill treats the pixels as one block of width times height, so the image must have
    // exactly the size in the format.
    std::fill(image.Bits(), image.Bits() + size_t(width) * size_t(height), ColorAt(format, 0));
    int64_t x = 0, y = 0;
    auto put = [&](uint8_t index) {
        if (x < width && y < height)
            PictureRow(format, image, y)[x] = ColorAt(format, index);
        // The position advances even past the right edge, where pixels are dropped; a run does not
        // wrap to the next row.
        ++x;
    };
    while (!cur.AtEnd() && y < height) {
        const uint8_t count = cur.ReadU8();
        const uint8_t value = cur.ReadU8();
        if (cur.Failed())
            break;
        if (count > 0) {
            // A 4-bit run alternates the two halves of its byte, high half first: count 5 with
            // 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(four ? uint8_t((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            x += cur.ReadU8();
            y += cur.ReadU8();
        } else { // absolute run
            const int n = value;
            const int bytes = four ? (n + 1) / 2 : n;
            for (int i = 0; i < n; ++i) {
                const uint8_t b = four ? cur.ReadU8() : 0;
                if (four) {
                    put(uint8_t(b >> 4));
                    // One byte serves two pixels, so the index also advances here. With an odd
                    // count the low half of the last byte is left unused.
                    if (++i < n)
                        put(uint8_t(b & 0x0F));
                } else {
                    put(cur.ReadU8());
                }
            }
            // Absolute runs are padded to an even number of bytes: 5 pixels of 4 bits take 3 bytes
            // and one of padding. Without the skip, later codes would be read one byte off.
            if (bytes & 1)
                cur.Skip(1);
            if (cur.Failed())
                break;
        }
    }
}

static void DecodePlainRows(const uint8_t* data, size_t size, const TDibFormat& format, TDibSection& image,
                            bool keepAlpha)
{
    const int bits = format.BitCount;
    const uint32_t* masks = format.Masks;
    for (int64_t y = 0; y < format.Height; ++y) {
        const uint64_t at = uint64_t(y) * format.Stride;
        if (at + format.Stride > size)
            break;
        const uint8_t* src = data + at;
        uint32_t* row = PictureRow(format, image, y);
        for (int64_t x = 0; x < format.Width; ++x) {
            uint32_t p = 0;
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit of its byte.
                p = ColorAt(format, (src[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                p = ColorAt(format, (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4);
                break;
            case 8:
                p = ColorAt(format, src[x]);
                break;
            case 16: {
                const uint32_t v = uint32_t(src[x * 2]) | (uint32_t(src[x * 2 + 1]) << 8);
                p = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                break;
            }
            case 24:
                p = uint32_t(src[x * 3]) | (uint32_t(src[x * 3 + 1]) << 8) | (uint32_t(src[x * 3 + 2]) << 16);
                break;
            default: {
                uint32_t v;
                std::memcpy(&v, src + x * 4, 4);
                // The raw value keeps its fourth byte; going through the masks clears it. Pixels
                // with bit fields take the masks even when alpha is wanted.
                p = keepAlpha && format.Compression == 0
                        ? v
                        : (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                break;
            }
            }
            row[x] = p;
        }
    }
}

void DecodeDibRows(const uint8_t* bits, size_t bitsSize, const TDibFormat& format, TDibSection& image,
                   bool keepAlpha)
{
    if (format.RunLength()) {
        TByteCursor cur(bits, bitsSize);
        DecodeRunLengthRows(cur, format, image);
    } else {
        DecodePlainRows(bits, bitsSize, format, image, keepAlpha);
    }
}

TResult<TDecodedDib> DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize)
{
    TByteCursor cur(info, infoSize);
    TResult<TDibFormat> format = ReadDibFormat(cur, MaxDibPixels);
    if (!format)
        return format.Error();
    const TDibFormat& f = format.Value();
    // Rows the record does not hold are refused rather than painted black: a few bytes must
    // not make a picture of hundreds of megabytes.
    if (!f.RunLength() && f.Stride * uint64_t(f.Height) > bitsSize)
        return TError{"bitmap of " + std::to_string(f.Height) + " rows of " + std::to_string(f.Stride) +
                      " bytes runs past its record"};
    TDecodedDib dib;
    // The pixels are already top-down here; this only records how the rows were stored.
    dib.BottomUp = !f.TopDown;
    dib.BitCount = f.BitCount;
    dib.Pixels = std::make_unique<TDibSection>(f.Width, f.Height);
    // Width and height were checked as positive, so an empty section is taken as a failed
    // allocation.
    if (dib.Pixels->IsEmpty())
        return TError{"no memory for a bitmap of " + std::to_string(f.Width) + " x " +
                      std::to_string(f.Height)};
    DecodeDibRows(bits, bitsSize, f, *dib.Pixels, true);
    return dib;
}

static void PutHeader(std::vector<uint8_t>& info, int32_t width, int32_t height, uint16_t bitCount,
                      uint32_t imageSize, uint32_t colors)
{
    // Numbers go out byte by byte, lowest first, so the layout does not depend on the machine's
    // byte order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            info.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        info.push_back(uint8_t(v));
        info.push_back(uint8_t(v >> 8));
    };
    info.clear();
    put32(40);
    put32(uint32_t(width));
    // The positive height declares bottom-up rows, so both encoders must write the last row first.
    put32(uint32_t(height));
    put16(1);
    put16(bitCount);
    put32(0);
    put32(imageSize);
    put32(3780);
    put32(3780);
    put32(colors);
    put32(0);
}

void EncodeDib24(const TDibSection& pixels, const TRect& area, std::vector<uint8_t>& info,
                 std::vector<uint8_t>& bits)
{
    const TRect r = Intersect(area, {0, 0, pixels.Width(), pixels.Height()});
    // The bitmap has the size of the clipped area, which can be smaller than the one asked for. An
    // empty side becomes 1 so that the header stays valid; the loops then copy nothing and the
    // fill shows, white here.
    const int32_t w = std::max(r.Width(), 1), h = std::max(r.Height(), 1);
    const size_t stride = ((size_t(w) * 24 + 31) / 32) * 4;
    PutHeader(info, w, h, 24, uint32_t(stride * size_t(h)), 0);
    bits.assign(stride * size_t(h), 0xFF);
    for (int32_t y = 0; y < r.Height(); ++y) {
        const uint32_t* src = pixels.Row(r.Top + y) + r.Left;
        uint8_t* dst = bits.data() + size_t(h - 1 - y) * stride;
        for (int32_t x = 0; x < r.Width(); ++x) {
            dst[x * 3] = uint8_t(src[x]);
            dst[x * 3 + 1] = uint8_t(src[x] >> 8);
            dst[x * 3 + 2] = uint8_t(src[x] >> 16);
        }
    }
}

void EncodeDib1(const TDibSection& pixels, const TRect& area, std::vector<uint8_t>& info,
                std::vector<uint8_t>& bits)
{
    const TRect r = Intersect(area, {0, 0, pixels.Width(), pixels.Height()});
    const int32_t w = std::max(r.Width(), 1), h = std::max(r.Height(), 1);
    const size_t stride = ((size_t(w) + 31) / 32) * 4;
    PutHeader(info, w, h, 1, uint32_t(stride * size_t(h)), 2);
    // Entries are blue, green, red and an unused byte; their order makes a set bit white.
    const uint8_t table[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    info.insert(info.end(), table, table + 8);
    bits.assign(stride * size_t(h), 0);
    for (int32_t y = 0; y < r.Height(); ++y) {
        const uint32_t* src = pixels.Row(r.Top + y) + r.Left;
        uint8_t* dst = bits.data() + size_t(h - 1 - y) * stride;
        for (int32_t x = 0; x < r.Width(); ++x)
            if ((src[x] & 0xFFFFFF) != 0)
                dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
}

} // namespace host
