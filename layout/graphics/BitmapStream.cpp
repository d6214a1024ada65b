// Bitmap pixel formats and the BMP stream format.

#include "layout/graphics/Bitmap.h"

#include "host/base/TByteCursor.h"
#include "host/gdi/TDibSection.h"
#include "layout/graphics/BitmapInternal.h"

#include <algorithm>
#include <cstring>

namespace layout {

/// Largest picture a BMP stream may describe.
static constexpr int64_t MaxBmpPixels = int64_t(1) << 26;

std::unique_ptr<host::TDibSection> CopyPixels(const host::TDibSection& source)
{
    auto copy = std::make_unique<host::TDibSection>(source.Width(), source.Height());
    if (!copy->IsEmpty())
        std::memcpy(copy->Bits(), source.Bits(), source.ByteSize());
    copy->SetMonochrome(source.IsMonochrome());
    return copy;
}

int BitsPerPixel(TPixelFormat format)
{
    static const int bits[] = {32, 1, 4, 8, 16, 16, 24, 32};
    return bits[int(format)];
}

static const std::vector<host::TColorRef>& HalftonePalette()
{
    static const std::vector<host::TColorRef> palette = [] {
        std::vector<host::TColorRef> p;
        for (int b = 0; b < 6; ++b)
            for (int g = 0; g < 6; ++g)
                for (int r = 0; r < 6; ++r)
                    p.push_back(host::Rgb(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)));
        for (host::TColorRef c : SystemPalette())
            if (std::find(p.begin(), p.end(), c) == p.end())
                p.push_back(c);
        for (int i = 1; p.size() < 256; ++i) {
            const uint8_t v = uint8_t(i * 255 / 41);
            const host::TColorRef c = host::Rgb(v, v, v);
            if (std::find(p.begin(), p.end(), c) == p.end())
                p.push_back(c);
        }
        return p;
    }();
    return palette;
}

std::vector<host::TColorRef> ColorTableFor(TPixelFormat format, const std::vector<host::TColorRef>& current)
{
    switch (format) {
    case TPixelFormat::Bit1:
        return {0x000000, 0xFFFFFF};
    case TPixelFormat::Bit4:
        return std::vector<host::TColorRef>(SystemPalette().begin(), SystemPalette().end());
    case TPixelFormat::Bit8:
        return current.size() > 16 ? current : HalftonePalette();
    default:
        return {};
    }
}

static size_t NearestTableIndex(const std::vector<host::TColorRef>& table, uint32_t pixel)
{
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    size_t best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < table.size(); ++i) {
        const int dr = r - host::RedOf(table[i]), dg = g - host::GreenOf(table[i]), db = b - host::BlueOf(table[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

static uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
static uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

void ReducePixels(host::TDibSection& pixels, TPixelFormat format, const std::vector<host::TColorRef>& table)
{
    for (int32_t y = 0; y < pixels.Height(); ++y) {
        uint32_t* row = pixels.Row(y);
        for (int32_t x = 0; x < pixels.Width(); ++x) {
            const uint32_t p = row[x] & 0xFFFFFF;
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (format >= TPixelFormat::Bit1 && format <= TPixelFormat::Bit8 && !table.empty())
                row[x] = host::ColorToPixel(table[NearestTableIndex(table, p)]);
            else if (format == TPixelFormat::Bit15)
                row[x] = (Expand5(r >> 3) << 16) | (Expand5(g >> 3) << 8) | Expand5(b >> 3);
            else if (format == TPixelFormat::Bit16)
                row[x] = (Expand5(r >> 3) << 16) | (Expand6(g >> 2) << 8) | Expand5(b >> 3);
        }
    }
}

// --- reading ----------------------------------------------------------------------------------

namespace {
struct TInfoHeader {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t Planes = 1;
    uint16_t BitCount = 0;
    uint32_t Compression = 0;
    uint32_t ImageSize = 0;
    uint32_t ColorsUsed = 0;
};
} // namespace

static uint32_t MaskShift(uint32_t mask)
{
    uint32_t shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

static uint32_t MaskBits(uint32_t mask)
{
    uint32_t bits = 0;
    for (mask >>= MaskShift(mask); mask & 1; mask >>= 1)
        ++bits;
    return bits;
}

/// A channel of a bit-field pixel widened to 8 bits.
static uint32_t Channel(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    const uint32_t bits = MaskBits(mask);
    uint32_t v = (value & mask) >> MaskShift(mask);
    if (bits >= 8)
        return v >> (bits - 8);
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += int(bits))
        out = (out << bits) | v;
    return (out >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
}

/// Decodes run-length data of 8 (`four` false) or 4 bits per pixel into palette indexes, row 0 at
/// the bottom as stored; runs that pass the edges are cut.
static void DecodeRle(host::TByteCursor& cur, bool four, int32_t width, int32_t height, std::vector<uint8_t>& out)
{
    out.assign(size_t(width) * size_t(height), 0);
    int32_t x = 0, y = 0;
    auto put = [&](uint8_t index) {
        if (x < width && y < height)
            out[size_t(y) * size_t(width) + size_t(x)] = index;
        ++x;
    };
    while (!cur.AtEnd() && y < height) {
        const uint8_t count = cur.ReadU8();
        const uint8_t value = cur.ReadU8();
        if (cur.Failed())
            break;
        if (count > 0) {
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
                    if (++i < n)
                        put(uint8_t(b & 0x0F));
                } else {
                    put(cur.ReadU8());
                }
            }
            if (bytes & 1)
                cur.Skip(1);
            if (cur.Failed())
                break;
        }
    }
}

host::TStatus TBitmap::LoadFromBytes(const uint8_t* data, size_t size)
{
    if (size == 0) {
        Assign(nullptr);
        return host::TStatus::Ok();
    }
    try {
        host::TByteCursor cur(data, size);
        if (cur.ReadU16() != 0x4D42)
            return host::TError{"not a bitmap stream: it does not start with \"BM\""};
        cur.Skip(12);
        TInfoHeader h;
        h.Size = cur.ReadU32();
        bool core = false;
        uint32_t masks[3] = {0, 0, 0};
        if (h.Size == 12) {
            core = true;
            h.Width = cur.ReadU16();
            h.Height = cur.ReadU16();
            h.Planes = cur.ReadU16();
            h.BitCount = cur.ReadU16();
        } else if (h.Size >= 40 && h.Size <= 1024) {
            h.Width = cur.ReadI32();
            h.Height = cur.ReadI32();
            h.Planes = cur.ReadU16();
            h.BitCount = cur.ReadU16();
            h.Compression = cur.ReadU32();
            h.ImageSize = cur.ReadU32();
            cur.Skip(8);
            h.ColorsUsed = cur.ReadU32();
            cur.Skip(4);
            if (h.Size > 40 && h.Compression == 3) { // the masks are part of a longer header
                masks[0] = cur.ReadU32();
                masks[1] = cur.ReadU32();
                masks[2] = cur.ReadU32();
                cur.Skip(h.Size - 52);
            } else {
                cur.Skip(h.Size - 40);
            }
        } else {
            return host::TError{"bitmap info header of " + std::to_string(h.Size) + " bytes is not supported"};
        }
        if (cur.Failed())
            return host::TError{"bitmap header runs past the end of the stream"};
        if (h.Planes != 1)
            return host::TError{"bitmap has " + std::to_string(h.Planes) + " planes"};
        const int bits = h.BitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return host::TError{"bitmap has " + std::to_string(bits) + " bits per pixel"};
        const bool rle = h.Compression == 1 || h.Compression == 2;
        if (h.Compression > 3 || (h.Compression == 1 && bits != 8) || (h.Compression == 2 && bits != 4) ||
            (h.Compression == 3 && bits != 16 && bits != 32))
            return host::TError{"bitmap compression " + std::to_string(h.Compression) + " is not supported"};
        const bool topDown = h.Height < 0;
        const int64_t width = h.Width, height = h.Height < 0 ? -int64_t(h.Height) : int64_t(h.Height);
        if (width <= 0 || height <= 0 || width * height > MaxBmpPixels)
            return host::TError{"bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is out of range"};
        if (h.Size == 40 && h.Compression == 3) {
            masks[0] = cur.ReadU32();
            masks[1] = cur.ReadU32();
            masks[2] = cur.ReadU32();
        }
        if (h.Compression != 3) {
            if (bits == 16) {
                masks[0] = 0x7C00;
                masks[1] = 0x03E0;
                masks[2] = 0x001F;
            } else if (bits >= 24) {
                masks[0] = 0xFF0000;
                masks[1] = 0x00FF00;
                masks[2] = 0x0000FF;
            }
        }
        uint32_t colors = h.ColorsUsed;
        if (colors == 0 && bits <= 8)
            colors = 1u << bits;
        if (colors > 256)
            return host::TError{"bitmap colour table of " + std::to_string(colors) + " entries"};
        const int entry = core ? 3 : 4;
        if (!cur.Has(uint64_t(colors) * uint64_t(entry)))
            return host::TError{"bitmap colour table runs past the end of the stream"};
        std::vector<host::TColorRef> table;
        for (uint32_t i = 0; i < colors; ++i) {
            const uint8_t b = cur.ReadU8(), g = cur.ReadU8(), r = cur.ReadU8();
            if (!core)
                cur.Skip(1);
            table.push_back(host::Rgb(r, g, b));
        }
        const uint64_t stride = ((uint64_t(width) * uint64_t(bits) + 31) / 32) * 4;
        const uint64_t wanted = h.ImageSize ? h.ImageSize : stride * uint64_t(height);
        const uint64_t available = std::min<uint64_t>(wanted, cur.Remaining());
        host::TByteCursor pixels(cur.Current(), size_t(available));

        auto image = std::make_unique<host::TDibSection>(int32_t(width), int32_t(height));
        if (image->IsEmpty())
            return host::TError{"no memory for a bitmap of " + std::to_string(width) + " x " + std::to_string(height)};
        auto colorAt = [&](uint32_t index) -> uint32_t {
            return index < table.size() ? host::ColorToPixel(table[index]) : 0;
        };
        if (rle) {
            std::vector<uint8_t> indexes;
            DecodeRle(pixels, bits == 4, int32_t(width), int32_t(height), indexes);
            for (int64_t y = 0; y < height; ++y) {
                uint32_t* row = image->Row(int32_t(topDown ? y : height - 1 - y));
                for (int64_t x = 0; x < width; ++x)
                    row[x] = colorAt(indexes[size_t(y * width + x)]);
            }
        } else {
            // Rows past the end of the data stay black: the stream is shorter than its header says.
            for (int64_t y = 0; y < height; ++y) {
                const uint64_t at = uint64_t(y) * stride;
                if (at + stride > available)
                    break;
                const uint8_t* src = cur.Current() + at;
                uint32_t* row = image->Row(int32_t(topDown ? y : height - 1 - y));
                for (int64_t x = 0; x < width; ++x) {
                    uint32_t p = 0;
                    switch (bits) {
                    case 1:
                        p = colorAt((src[x >> 3] >> (7 - (x & 7))) & 1);
                        break;
                    case 4:
                        p = colorAt((x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4);
                        break;
                    case 8:
                        p = colorAt(src[x]);
                        break;
                    case 16: {
                        const uint32_t v = uint32_t(src[x * 2]) | (uint32_t(src[x * 2 + 1]) << 8);
                        p = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                        break;
                    }
                    case 24:
                        p = uint32_t(src[x * 3]) | (uint32_t(src[x * 3 + 1]) << 8) | (uint32_t(src[x * 3 + 2]) << 16);
                        break;
                    case 32: {
                        uint32_t v;
                        std::memcpy(&v, src + x * 4, 4);
                        p = (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                        break;
                    }
                    }
                    row[x] = p;
                }
            }
        }
        auto newImage = host::MakeRef<TBitmapImage>();
        newImage->Pixels = std::move(image);
        switch (bits) {
        case 1:
            newImage->Format = TPixelFormat::Bit1;
            break;
        case 4:
            newImage->Format = TPixelFormat::Bit4;
            break;
        case 8:
            newImage->Format = TPixelFormat::Bit8;
            break;
        case 16:
            newImage->Format = masks[1] == 0x07E0 ? TPixelFormat::Bit16 : TPixelFormat::Bit15;
            break;
        case 24:
            newImage->Format = TPixelFormat::Bit24;
            break;
        default:
            newImage->Format = TPixelFormat::Bit32;
            break;
        }
        newImage->ColorTable = std::move(table);
        SetImage(std::move(newImage));
        m_paletteModified = !m_image->ColorTable.empty();
        Changed();
        return host::TStatus::Ok();
    } catch (const std::bad_alloc&) {
        return host::TError{"out of memory reading a bitmap"};
    }
}

// --- writing ----------------------------------------------------------------------------------

static void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
static void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

static std::vector<host::TColorRef> TableToWrite(const TBitmapImage& image)
{
    const int bits = BitsPerPixel(image.Format);
    if (bits > 8)
        return {};
    std::vector<host::TColorRef> table = image.ColorTable;
    if (table.empty())
        table = ColorTableFor(image.Format, {});
    table.resize(std::min<size_t>(table.size(), size_t(1) << bits));
    return table;
}

void DIBInfoAndImageSize(const TBitmap& bitmap, uint32_t& headerSize, uint32_t& imageSize)
{
    const int bits = BitsPerPixel(bitmap.PixelFormat());
    headerSize = 40;
    if (bits <= 8)
        headerSize += 4u << bits;
    else if (bitmap.PixelFormat() == TPixelFormat::Bit16)
        headerSize = 52;
    imageSize = uint32_t(((uint64_t(bitmap.Width()) * uint64_t(bits) + 31) / 32) * 4 * uint64_t(bitmap.Height()));
}

bool DIBCopyBits(const TBitmap& bitmap, std::vector<uint8_t>& header, std::vector<uint8_t>& bits)
{
    if (bitmap.Empty())
        return false;
    std::vector<uint8_t> file;
    bitmap.SaveToBytes(file);
    uint32_t offset = 0;
    std::memcpy(&offset, file.data() + 10, 4);
    header.assign(file.begin() + 14, file.begin() + offset);
    bits.assign(file.begin() + offset, file.end());
    return true;
}

void TBitmap::SaveToBytes(std::vector<uint8_t>& out) const
{
    out.clear();
    if (Empty())
        return;
    const TBitmapImage& image = *m_image;
    const host::TDibSection& p = *image.Pixels;
    const int bits = BitsPerPixel(image.Format);
    const bool bitFields = image.Format == TPixelFormat::Bit16;
    const std::vector<host::TColorRef> table = TableToWrite(image);
    const uint64_t stride = ((uint64_t(p.Width()) * uint64_t(bits) + 31) / 32) * 4;
    const uint64_t imageSize = stride * uint64_t(p.Height());
    // The pixel data follows the table actually written, so the offset counts that table.
    const uint32_t offset = uint32_t(14 + 40 + (bitFields ? 12 : 0) + table.size() * 4);
    out.reserve(size_t(offset + imageSize));
    Put16(out, 0x4D42);
    Put32(out, uint32_t(offset + imageSize));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(p.Width()));
    Put32(out, uint32_t(p.Height()));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, bitFields ? 3 : 0);
    Put32(out, uint32_t(imageSize));
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, uint32_t(table.size()));
    Put32(out, 0);
    if (bitFields) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (host::TColorRef c : table)
        Put32(out, host::ColorToPixel(c));
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int32_t y = p.Height() - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        const uint32_t* src = p.Row(y);
        for (int32_t x = 0; x < p.Width(); ++x) {
            const uint32_t px = src[x] & 0xFFFFFF;
            const uint32_t r = px >> 16, g = (px >> 8) & 0xFF, b = px & 0xFF;
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                const size_t index = NearestTableIndex(table, px);
                if (bits == 1)
                    row[size_t(x >> 3)] |= uint8_t((index & 1) << (7 - (x & 7)));
                else if (bits == 4)
                    row[size_t(x >> 1)] |= uint8_t((x & 1) ? index & 0x0F : (index & 0x0F) << 4);
                else
                    row[size_t(x)] = uint8_t(index);
                break;
            }
            case 16: {
                const uint32_t v = bitFields ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                             : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                row[size_t(x) * 2] = uint8_t(v);
                row[size_t(x) * 2 + 1] = uint8_t(v >> 8);
                break;
            }
            case 24:
                row[size_t(x) * 3] = uint8_t(b);
                row[size_t(x) * 3 + 1] = uint8_t(g);
                row[size_t(x) * 3 + 2] = uint8_t(r);
                break;
            default:
                std::memcpy(&row[size_t(x) * 4], &px, 4);
                break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace layout
