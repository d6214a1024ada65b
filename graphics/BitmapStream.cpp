// Bitmap pixel formats and the BMP stream format.

#include "graphics/Bitmap.h"

#include "host/base/TByteCursor.h"
#include "host/gdi/TDibSection.h"
#include "graphics/BitmapInternal.h"

#include <algorithm>
#include <cstring>

namespace graphics {

/// Largest picture a BMP stream may describe.
static constexpr int64_t MaxBmpPixels = MaxPicturePixels;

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
        const int dr = r - host::RedOf(table[i]), dg = g - host::GreenOf(table[i]),
                  db = b - host::BlueOf(table[i]);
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

static uint32_t Expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}
static uint32_t Expand6(uint32_t v)
{
    return (v << 2) | (v >> 4);
}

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
/// The headers of a BMP stream and its colour table, checked: one exists only when its bytes were
/// read and found sound. Nothing is allocated for the pixels until the header is whole.
struct TBmpHeader {
    int32_t Width = 0;
    int32_t Height = 0; ///< rows, positive
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = 0; ///< 0 none, 1 and 2 run lengths of 8 and 4 bits, 3 bit fields
    uint32_t Masks[3] = {0, 0, 0};
    std::vector<host::TColorRef> ColorTable;
    size_t PixelsAt = 0;   ///< where the pixel data starts in the stream
    size_t PixelBytes = 0; ///< the pixel data there is: what the header asks for, or less
    uint64_t Stride = 0;   ///< bytes of an uncompressed row

    bool RunLength() const { return Compression == 1 || Compression == 2; }
    static host::TResult<TBmpHeader> Parse(const uint8_t* data, size_t size);

private:
    /// Reads the bit fields (or takes the default ones) and the colour table (entries of 3 or 4 bytes).
    host::TStatus ReadColors(host::TByteCursor& cur, uint32_t headerSize, int entryBytes,
                             uint32_t colorsUsed);
};
} // namespace

host::TResult<TBmpHeader> TBmpHeader::Parse(const uint8_t* data, size_t size)
{
    host::TByteCursor cur(data, size);
    if (cur.ReadU16() != 0x4D42)
        return host::TError{"not a bitmap stream: it does not start with \"BM\""};
    cur.Skip(12);
    TBmpHeader h;
    const uint32_t headerSize = cur.ReadU32();
    bool core = false;
    int64_t height = 0;
    uint16_t planes = 1;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
    if (headerSize == 12) {
        core = true;
        h.Width = cur.ReadU16();
        height = cur.ReadU16();
        planes = cur.ReadU16();
        h.BitCount = cur.ReadU16();
    } else if (headerSize >= 40 && headerSize <= 1024) {
        h.Width = cur.ReadI32();
        height = cur.ReadI32();
        planes = cur.ReadU16();
        h.BitCount = cur.ReadU16();
        h.Compression = cur.ReadU32();
        imageSize = cur.ReadU32();
        cur.Skip(8);
        colorsUsed = cur.ReadU32();
        cur.Skip(4);
        if (headerSize > 40 && h.Compression == 3) { // the masks are part of a longer header
            for (uint32_t& mask : h.Masks)
                mask = cur.ReadU32();
            cur.Skip(headerSize - 52);
        } else {
            cur.Skip(headerSize - 40);
        }
    } else {
        return host::TError{"bitmap info header of " + std::to_string(headerSize) +
                            " bytes is not supported"};
    }
    if (cur.Failed())
        return host::TError{"bitmap header runs past the end of the stream"};
    if (planes != 1)
        return host::TError{"bitmap has " + std::to_string(planes) + " planes"};
    const int bits = h.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return host::TError{"bitmap has " + std::to_string(bits) + " bits per pixel"};
    if (h.Compression > 3 || (h.Compression == 1 && bits != 8) || (h.Compression == 2 && bits != 4) ||
        (h.Compression == 3 && bits != 16 && bits != 32))
        return host::TError{"bitmap compression " + std::to_string(h.Compression) + " is not supported"};
    h.TopDown = height < 0;
    height = height < 0 ? -height : height;
    if (h.Width <= 0 || height <= 0 || int64_t(h.Width) * height > MaxBmpPixels)
        return host::TError{"bitmap size " + std::to_string(h.Width) + " x " + std::to_string(height) +
                            " is out of range"};
    h.Height = int32_t(height);
    if (host::TStatus colors = h.ReadColors(cur, headerSize, core ? 3 : 4, colorsUsed); !colors)
        return colors.Error();
    h.Stride = ((uint64_t(h.Width) * uint64_t(bits) + 31) / 32) * 4;
    const uint64_t wanted = imageSize ? imageSize : h.Stride * uint64_t(h.Height);
    h.PixelsAt = cur.Position();
    h.PixelBytes = size_t(std::min<uint64_t>(wanted, cur.Remaining()));
    return h;
}

host::TStatus TBmpHeader::ReadColors(host::TByteCursor& cur, uint32_t headerSize, int entryBytes,
                                     uint32_t colorsUsed)
{
    // Bit fields follow a header of 40 bytes; a longer header holds them itself.
    if (headerSize == 40 && Compression == 3) {
        for (uint32_t& mask : Masks)
            mask = cur.ReadU32();
    }
    if (Compression != 3) {
        if (BitCount == 16) {
            Masks[0] = 0x7C00;
            Masks[1] = 0x03E0;
            Masks[2] = 0x001F;
        } else if (BitCount >= 24) {
            Masks[0] = 0xFF0000;
            Masks[1] = 0x00FF00;
            Masks[2] = 0x0000FF;
        }
    }
    uint32_t colors = colorsUsed;
    if (colors == 0 && BitCount <= 8)
        colors = 1u << BitCount;
    if (colors > 256)
        return host::TError{"bitmap colour table of " + std::to_string(colors) + " entries"};
    if (!cur.Has(uint64_t(colors) * uint64_t(entryBytes)))
        return host::TError{"bitmap colour table runs past the end of the stream"};
    for (uint32_t i = 0; i < colors; ++i) {
        const uint8_t b = cur.ReadU8(), g = cur.ReadU8(), r = cur.ReadU8();
        if (entryBytes == 4)
            cur.Skip(1);
        ColorTable.push_back(host::Rgb(r, g, b));
    }
    return host::TStatus::Ok();
}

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

static uint32_t ColorAt(const TBmpHeader& header, uint32_t index)
{
    return index < header.ColorTable.size() ? host::ColorToPixel(header.ColorTable[index]) : 0;
}

/// The picture's row of a stored row (stored rows run from the bottom unless the picture is top-down).
static uint32_t* PictureRow(const TBmpHeader& header, host::TDibSection& image, int64_t storedRow)
{
    return image.Row(int32_t(header.TopDown ? storedRow : header.Height - 1 - storedRow));
}

/// Decodes run-length data of 8 or 4 bits per pixel straight into the picture, so that nothing but
/// the picture is as large as the picture; runs that pass the edges are cut, and pixels the data
/// never reaches take colour 0.
static void DecodeRunLengthRows(host::TByteCursor& cur, const TBmpHeader& header, host::TDibSection& image)
{
    const bool four = header.BitCount == 4;
    const int64_t width = header.Width, height = header.Height;
    if (const uint32_t background = ColorAt(header, 0); background != 0)
        std::fill(image.Bits(), image.Bits() + size_t(width) * size_t(height), background);
    int64_t x = 0, y = 0;
    auto put = [&](uint8_t index) {
        if (x < width && y < height)
            PictureRow(header, image, y)[x] = ColorAt(header, index);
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

/// Decodes uncompressed rows; rows past the end of the data stay black (the stream is shorter than
/// its header says).
static void DecodePlainRows(const uint8_t* data, size_t size, const TBmpHeader& header,
                            host::TDibSection& image)
{
    const int bits = header.BitCount;
    const uint32_t* masks = header.Masks;
    for (int64_t y = 0; y < header.Height; ++y) {
        const uint64_t at = uint64_t(y) * header.Stride;
        if (at + header.Stride > size)
            break;
        const uint8_t* src = data + at;
        uint32_t* row = PictureRow(header, image, y);
        for (int64_t x = 0; x < header.Width; ++x) {
            uint32_t p = 0;
            switch (bits) {
            case 1:
                p = ColorAt(header, (src[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                p = ColorAt(header, (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4);
                break;
            case 8:
                p = ColorAt(header, src[x]);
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

/// The picture of a checked header, top-down, from the stream's pixel data.
static host::TResult<std::unique_ptr<host::TDibSection>> DecodeRows(const uint8_t* data,
                                                                    const TBmpHeader& header)
{
    auto image = std::make_unique<host::TDibSection>(header.Width, header.Height);
    if (image->IsEmpty())
        return host::TError{"no memory for a bitmap of " + std::to_string(header.Width) + " x " +
                            std::to_string(header.Height)};
    if (header.RunLength()) {
        host::TByteCursor pixels(data + header.PixelsAt, header.PixelBytes);
        DecodeRunLengthRows(pixels, header, *image);
    } else {
        DecodePlainRows(data + header.PixelsAt, header.PixelBytes, header, *image);
    }
    return image;
}

/// The pixel format the stream's pixels were stored in.
static TPixelFormat PixelFormatOf(const TBmpHeader& header)
{
    switch (header.BitCount) {
    case 1:
        return TPixelFormat::Bit1;
    case 4:
        return TPixelFormat::Bit4;
    case 8:
        return TPixelFormat::Bit8;
    case 16:
        return header.Masks[1] == 0x07E0 ? TPixelFormat::Bit16 : TPixelFormat::Bit15;
    case 24:
        return TPixelFormat::Bit24;
    default:
        return TPixelFormat::Bit32;
    }
}

void TBitmap::AdoptPixels(std::unique_ptr<host::TDibSection> pixels, TPixelFormat format,
                          std::vector<host::TColorRef> colorTable)
{
    auto image = host::MakeRef<TBitmapImage>();
    image->Pixels = std::move(pixels);
    image->Format = format;
    image->ColorTable = std::move(colorTable);
    SetImage(std::move(image));
    m_paletteModified = !m_image->ColorTable.empty();
    Changed();
}

host::TStatus TBitmap::LoadFromBytes(const uint8_t* data, size_t size)
{
    if (size == 0) {
        Assign(nullptr);
        return host::TStatus::Ok();
    }
    try {
        host::TResult<TBmpHeader> header = TBmpHeader::Parse(data, size);
        if (!header)
            return header.Error();
        host::TResult<std::unique_ptr<host::TDibSection>> pixels = DecodeRows(data, header.Value());
        if (!pixels)
            return pixels.Error();
        // The bitmap changes only here, once the whole picture was read.
        AdoptPixels(pixels.TakeValue(), PixelFormatOf(header.Value()), std::move(header.Value().ColorTable));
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
    imageSize =
        uint32_t(((uint64_t(bitmap.Width()) * uint64_t(bits) + 31) / 32) * 4 * uint64_t(bitmap.Height()));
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

} // namespace graphics
