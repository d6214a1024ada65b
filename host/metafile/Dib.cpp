#include "host/metafile/Dib.h"

#include "host/base/TByteCursor.h"
#include "host/gdi/TDibSection.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace host {

static uint32_t MaskShift(uint32_t mask)
{
    uint32_t shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

/// A channel of a bit-field pixel widened or cut to 8 bits.
static uint32_t Channel(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    const uint32_t shift = MaskShift(mask);
    uint32_t bits = 0;
    for (uint32_t m = mask >> shift; m & 1; m >>= 1)
        ++bits;
    const uint32_t v = (value & mask) >> shift;
    if (bits >= 8)
        return (v >> (bits - 8)) & 0xFF;
    const uint32_t max = (1u << bits) - 1;
    return max ? (v * 255 + max / 2) / max : 0;
}

TResult<TDecodedDib> DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize)
{
    TByteCursor cur(info, infoSize);
    const uint32_t headerSize = cur.ReadU32();
    int64_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = 0, colorsUsed = 0;
    bool core = false;
    if (headerSize == 12) {
        core = true;
        width = cur.ReadU16();
        height = cur.ReadU16();
        cur.Skip(2);
        bitCount = cur.ReadU16();
    } else if (headerSize >= 40 && headerSize <= 1024) {
        width = cur.ReadI32();
        height = cur.ReadI32();
        cur.Skip(2);
        bitCount = cur.ReadU16();
        compression = cur.ReadU32();
        cur.Skip(12);
        colorsUsed = cur.ReadU32();
        cur.Skip(4);
    } else {
        return TError{"bitmap header of " + std::to_string(headerSize) + " bytes"};
    }
    if (cur.Failed())
        return TError{"bitmap header runs past its record"};
    const bool bottomUp = height > 0;
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width * height > MaxDibPixels)
        return TError{"bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels"};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return TError{"bitmap of " + std::to_string(bitCount) + " bits per pixel"};
    if (compression != 0 && !(compression == 3 && (bitCount == 16 || bitCount == 32)))
        return TError{"bitmap compression " + std::to_string(compression) + " is not supported"};
    uint32_t masks[3] = {0, 0, 0};
    if (compression == 3) {
        cur.Seek(headerSize > 40 ? 40 : headerSize);
        for (uint32_t& m : masks)
            m = cur.ReadU32();
    } else if (bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    std::vector<uint32_t> table;
    if (bitCount <= 8) {
        uint32_t colors = colorsUsed ? colorsUsed : (1u << bitCount);
        colors = std::min<uint32_t>(colors, 1u << bitCount);
        const int entry = core ? 3 : 4;
        cur.Seek(headerSize);
        if (!cur.Has(uint64_t(colors) * uint64_t(entry)))
            return TError{"bitmap colour table runs past its record"};
        for (uint32_t i = 0; i < colors; ++i) {
            const uint8_t b = cur.ReadU8(), g = cur.ReadU8(), r = cur.ReadU8();
            if (entry == 4)
                cur.Skip(1);
            table.push_back((uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
        }
    }
    // Rows the record does not hold are refused rather than painted black: a few bytes must
    // not make a picture of hundreds of megabytes.
    const uint64_t stride = ((uint64_t(width) * bitCount + 31) / 32) * 4;
    if (stride * uint64_t(height) > bitsSize)
        return TError{"bitmap of " + std::to_string(height) + " rows of " + std::to_string(stride) +
                      " bytes runs past its record"};
    TDecodedDib dib;
    dib.BottomUp = bottomUp;
    dib.BitCount = int(bitCount);
    dib.Pixels = std::make_unique<TDibSection>(int32_t(width), int32_t(height));
    if (dib.Pixels->IsEmpty())
        return TError{"no memory for a bitmap of " + std::to_string(width) + " x " + std::to_string(height)};
    auto color = [&](uint32_t index) {
        return index < table.size() ? table[index] : 0u;
    };
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = bits + uint64_t(row) * stride;
        uint32_t* out = dib.Pixels->Row(int32_t(bottomUp ? height - 1 - row : row));
        for (int64_t x = 0; x < width; ++x) {
            uint32_t p = 0;
            switch (bitCount) {
            case 1:
                p = color((src[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                p = color((x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4);
                break;
            case 8:
                p = color(src[x]);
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
                // Uncompressed 32-bit pixels keep their fourth byte: alpha blends read it.
                p = compression == 0
                        ? v
                        : (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                break;
            }
            }
            out[x] = p;
        }
    }
    return dib;
}

static void PutHeader(std::vector<uint8_t>& info, int32_t width, int32_t height, uint16_t bitCount,
                      uint32_t imageSize, uint32_t colors)
{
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
