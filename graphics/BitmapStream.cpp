// Bitmap pixel formats and the BMP stream format.

#include "graphics/Bitmap.h"

#include "host/base/TByteCursor.h"
#include "host/gdi/TDibSection.h"
#include "host/metafile/Dib.h"
#include "graphics/BitmapInternal.h"

#include <algorithm>
#include <cstring>

namespace graphics {

/// Largest picture a BMP stream may describe.

std::unique_ptr<host::TDibSection> CopyPixels(const host::TDibSection& source)
{
    // The new section knows only its size, so the monochrome flag is carried over separately. If
    // the section comes out empty there is nothing to copy into, and the copy is returned empty.
    auto copy = std::make_unique<host::TDibSection>(source.Width(), source.Height());
    if (!copy->IsEmpty())
        std::memcpy(copy->Bits(), source.Bits(), source.ByteSize());
    copy->SetMonochrome(source.IsMonochrome());
    return copy;
}

// The table follows the order of TPixelFormat, so a new format needs its entry at the same place.
// Device counts as 32 bits, and Bit15 as 16 because its pixels take two bytes.
int BitsPerPixel(TPixelFormat format)
{
    static const int bits[] = {32, 1, 4, 8, 16, 16, 24, 32};
    return bits[int(format)];
}

// Built once, on first use: a 6 x 6 x 6 colour cube in steps of 51 with red running fastest (216
// entries), then the system colours it lacks, then greys up to 256 entries. Pixels are written as
// indexes into a table, so the order matters.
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
        // The greys 6, 12, 18 and so on up to i = 40 are 40 distinct values, none of them in the
        // cube. 216 + 40 = 256, so the loop ends even if the system palette added nothing.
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
        // A current table of 16 colours or fewer is not kept for 8 bits; the halftone palette
        // replaces it.
        return current.size() > 16 ? current : HalftonePalette();
    default:
        return {};
    }
}

// Compares squared distances in red, green and blue, and the first of equally near entries wins.
// Grey 128 against black and white gives 3 * 128 * 128 = 49152 and 3 * 127 * 127 = 48387, so white
// is chosen. An empty table yields index 0, which callers must not use to look up a colour.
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

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 + 7 =
// 255, 16 becomes 128 + 4 = 132 and 0 stays 0.
static uint32_t Expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}
static uint32_t Expand6(uint32_t v)
{
    return (v << 2) | (v >> 4);
}

// Rewrites the pixels in place at 32 bits each, so the picture shows what the format would keep.
// In Bit16 a grey of 100 becomes red and blue 99 but green 101, as green has six bits. Device,
// Bit24 and Bit32 leave the pixels untouched, as does a table format with an empty table.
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
/// A BMP stream's headers, checked, and where its pixel data lies: whatever the stream holds of what
/// the header asks for.
struct TBmpHeader {
    host::TDibFormat Format;
    size_t PixelsAt = 0;
    size_t PixelBytes = 0;
};
} // namespace

// Checks the headers before any pixel memory is allocated; the pixel limit goes into the format
// reader for that reason. On success the pixel data is taken to begin where the cursor stands
// after the format was read.
static host::TResult<TBmpHeader> ParseBmpHeader(const uint8_t* data, size_t size)
{
    host::TByteCursor cur(data, size);
    if (cur.ReadU16() != 0x4D42)
        return host::TError{"not a bitmap stream: it does not start with \"BM\""};
    // Skips the rest of the 14-byte file header, including the stored pixel offset, which is not
    // used.
    cur.Skip(12);
    host::TResult<host::TDibFormat> format = host::ReadDibFormat(cur, MaxPicturePixels());
    if (!format)
        return format.Error();
    TBmpHeader h;
    h.Format = format.TakeValue();
    if (h.Format.Planes != 1)
        return host::TError{"bitmap has " + std::to_string(h.Format.Planes) + " planes"};
    // An image size of 0 in the header means it is computed from the rows, in 64 bits so that the
    // product does not wrap.
    const uint64_t wanted =
        h.Format.ImageSize ? h.Format.ImageSize : h.Format.Stride * uint64_t(h.Format.Height);
    h.PixelsAt = cur.Position();
    // Capped at what the stream still holds, so decoding stays inside the data: a stride of 12 and
    // 2 rows want 24 bytes, but with 18 left PixelBytes is 18.
    h.PixelBytes = size_t(std::min<uint64_t>(wanted, cur.Remaining()));
    return h;
}

/// The picture of a checked header, top-down, from the stream's pixel data; rows past the end of
/// the data stay black (the stream is shorter than its header says).
static host::TResult<std::unique_ptr<host::TDibSection>> DecodeRows(const uint8_t* data,
                                                                    const TBmpHeader& header)
{
    const host::TDibFormat& f = header.Format;
    auto image = std::make_unique<host::TDibSection>(f.Width, f.Height);
    if (image->IsEmpty())
        return host::TError{"no memory for a bitmap of " + std::to_string(f.Width) + " x " +
                            std::to_string(f.Height)};
    host::DecodeDibRows(data + header.PixelsAt, header.PixelBytes, f, *image, false);
    return image;
}

/// The pixel format the stream's pixels were stored in.
static TPixelFormat PixelFormatOf(const host::TDibFormat& header)
{
    switch (header.BitCount) {
    case 1:
        return TPixelFormat::Bit1;
    case 4:
        return TPixelFormat::Bit4;
    case 8:
        return TPixelFormat::Bit8;
    case 16:
        // A green mask of 0x07E0 has six bits, which is the 5-6-5 layout; any other 16-bit picture
        // is taken as 5-5-5.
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
    // A fresh image replaces the old one instead of being written into it, so bitmaps sharing the
    // old image keep their picture.
    auto image = host::MakeRef<TBitmapImage>();
    image->Pixels = std::move(pixels);
    image->Format = format;
    image->ColorTable = std::move(colorTable);
    SetImage(std::move(image));
    m_paletteModified = !m_image->ColorTable.empty();
    // Comes last so that whoever is notified finds the new image and palette flag in place.
    Changed();
}

host::TStatus TBitmap::LoadFromBytes(const uint8_t* data, size_t size)
{
    // No bytes at all is a valid empty picture, matching SaveToBytes, which writes nothing for an
    // empty bitmap.
    if (size == 0) {
        Assign(nullptr);
        return host::TStatus::Ok();
    }
    try {
        host::TResult<TBmpHeader> header = ParseBmpHeader(data, size);
        if (!header)
            return header.Error();
        host::TResult<std::unique_ptr<host::TDibSection>> pixels = DecodeRows(data, header.Value());
        if (!pixels)
            return pixels.Error();
        // The bitmap changes only here, once the whole picture was read.
        AdoptPixels(pixels.TakeValue(), PixelFormatOf(header.Value().Format),
                    std::move(header.Value().Format.ColorTable));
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

// Gives the colours to store for formats of up to 8 bits, using the format's default table if the
// image has none. The table is cut to what an index can address, 16 entries for 4 bits, but is
// never padded, so it may be shorter.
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
    // Counts a full table of four bytes per colour: 40 + 8 = 48 for 1 bit and 40 + 1024 = 1064 for
    // 8 bits.
    if (bits <= 8)
        headerSize += 4u << bits;
    else if (bitmap.PixelFormat() == TPixelFormat::Bit16)
        headerSize = 52;
    // Rows are rounded up to four bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4
    // gives 12 bytes.
    imageSize =
        uint32_t(((uint64_t(bitmap.Width()) * uint64_t(bits) + 31) / 32) * 4 * uint64_t(bitmap.Height()));
}

// Writes the whole BMP into memory and splits it. The offset stored at byte 10 marks where the
// pixels begin, and the header part leaves out the 14-byte file header but keeps the colour table
// or bit masks. For an empty bitmap both outputs stay as they were.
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

// Writes file header, info header, masks or colour table and then the pixel rows, in the order the
// format fixes. The output is cleared first, so earlier contents are lost even if the bitmap is
// empty.
void TBitmap::SaveToBytes(std::vector<uint8_t>& out) const
{
    out.clear();
    if (Empty())
        return;
    const TBitmapImage& image = *m_image;
    const host::TDibSection& p = *image.Pixels;
    const int bits = BitsPerPixel(image.Format);
    // Only 5-6-5 needs its masks written out, because a 16-bit BMP without them means 5-5-5.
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
    // A positive height tells readers that the rows run from the bottom up, as the loop below
    // writes them.
    Put32(out, uint32_t(p.Height()));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    // 3 is the BMP code for bit fields and 0 the one for plain uncompressed pixels.
    Put32(out, bitFields ? 3 : 0);
    Put32(out, uint32_t(imageSize));
    Put32(out, 3780);
    Put32(out, 3780);
    // The number of entries actually written, so that a reader finds the pixels right behind a
    // shortened table.
    Put32(out, uint32_t(table.size()));
    Put32(out, 0);
    if (bitFields) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    // Converted to pixel order, so each entry is stored as blue, green, red and a zero byte.
    for (host::TColorRef c : table)
        Put32(out, host::ColorToPixel(c));
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int32_t y = p.Height() - 1; y >= 0; --y) {
        // Needed for every row: the 1-bit and 4-bit cases only OR their bits in, and the padding
        // at the end must be zero.
        std::fill(row.begin(), row.end(), 0);
        const uint32_t* src = p.Row(y);
        for (int32_t x = 0; x < p.Width(); ++x) {
            const uint32_t px = src[x] & 0xFFFFFF;
            const uint32_t r = px >> 16, g = (px >> 8) & 0xFF, b = px & 0xFF;
            switch (bits) {
            case 1:
            case 4:
            case 8: {
                // The index always fits the bit width because the table was cut to it. The
                // leftmost pixel takes the highest bits: with 1 bit, x = 10 goes to bit 5 of byte
                // 1; with 4 bits, even x fills the upper half of the byte.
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
                // White becomes 0xFFFF in 5-6-5 and 0x7FFF in 5-5-5, where the top bit stays 0.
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
                // Serves Bit32 and Device. The top byte was masked off above, so the fourth byte
                // is written as 0.
                std::memcpy(&row[size_t(x) * 4], &px, 4);
                break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace graphics
