/*
 * Reads PNG files into 32-bit pixels and writes bitmaps as PNG files. Loading gathers the chunks,
 * parses the header, builds the gamma table and palette, inflates the image data, then unfilters
 * and converts it row by row. `TPNGImage` adopts the result only after a complete decode. Alpha
 * channels and palette transparency are blended over white, so no alpha reaches the bitmap. Saving
 * writes a picture without interlacing, either indexed or with 8 bits per colour, and picks a
 * filter for each row.
 */
#include "graphics/PngImage.h"

#include "host/base/Numeric.h"
#include "host/base/Zlib.h"
#include "host/gdi/TDibSection.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

namespace graphics {

namespace {

constexpr uint8_t Signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The values index `ChunkTypes` and the arrays in `DecodePng`, so the names below must keep this
// order and `KindCount` must stay last.
enum TChunkKind : int { Ihdr = 0, Gama, Plte, Idat, Trns, Iend, KindCount };
constexpr const char* ChunkTypes[KindCount] = {"IHDR", "gAMA", "PLTE", "IDAT", "tRNS", "IEND"};

// The values are those of the colour type byte in the header. `ParseHeader` casts that byte
// unchecked, so its switch needs a default branch.
enum class TColorType : uint8_t { Grey = 0, Truecolour = 2, Indexed = 3, GreyAlpha = 4, TruecolourAlpha = 6 };

uint32_t BigEndian32(const uint8_t* p)
{
    // Each byte is widened before the shift, so that a first byte of 0x80 or more does not shift
    // into the sign of an int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

uint8_t OverWhite(uint8_t c, uint8_t alpha)
{
    // The sum is computed as int and the division truncates. A value of 100 at alpha 128 gives
    // (12800 + 32385) / 255 = 177; alpha 0 gives 255 and alpha 255 gives the value itself.
    return uint8_t((alpha * c + 255 * (255 - alpha)) / 255);
}

uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b)
{
    // Red is in the high byte here, the reverse of `TColorRef`, which has it in the low byte;
    // mixing the two swaps red and blue.
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

/// What one picture's header says and what reading it needs.
struct TPngHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t Depth = 0;
    TColorType ColorType = TColorType::Grey;
    bool Interlaced = false;
    bool Supported = false; ///< a combination of colour type and depth the reader decodes
    int Channels = 1;

    // Rows end on a whole byte: ten 1-bit pixels take (10 + 7) / 8 = 2 bytes. The 64-bit width
    // keeps the product from overflowing.
    size_t RowBytes(int64_t width) const { return size_t((width * Channels * Depth + 7) / 8); }
    /// Bytes of one complete pixel for the filters (at least 1).
    int FilterBytes() const { return std::max(1, Channels * Depth / 8); }
};

host::TResult<TPngHeader> ParseHeader(const std::string& data)
{
    if (data.size() < 13)
        return host::TError{"png header of " + std::to_string(data.size()) + " bytes"};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data.data());
    TPngHeader h;
    const uint32_t width = BigEndian32(p), height = BigEndian32(p + 4);
    h.Depth = p[8];
    h.ColorType = TColorType(p[9]);
    h.Interlaced = p[12] == 1;
    // The size is checked before it is narrowed to int32_t. Both sides are below 2^31 by the time
    // they are multiplied, so the 64-bit product cannot overflow.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        int64_t(width) * int64_t(height) > MaxPicturePixels())
        return host::TError{"png size " + std::to_string(width) + " x " + std::to_string(height)};
    h.Width = int32_t(width);
    h.Height = int32_t(height);
    const uint8_t d = h.Depth;
    // An unknown colour type is an error, but a depth that does not suit a known type only leaves
    // `Supported` false, and `DecodePng` then returns a blank picture. Grey and indexed pictures
    // keep the default of one channel.
    switch (h.ColorType) {
    case TColorType::Grey:
        h.Supported = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
        break;
    case TColorType::Indexed:
        h.Supported = d == 1 || d == 2 || d == 4 || d == 8;
        break;
    case TColorType::Truecolour:
        h.Channels = 3;
        h.Supported = d == 8 || d == 16;
        break;
    case TColorType::GreyAlpha:
        h.Channels = 2;
        h.Supported = d == 8 || d == 16;
        break;
    case TColorType::TruecolourAlpha:
        h.Channels = 4;
        h.Supported = d == 8 || d == 16;
        break;
    default:
        return host::TError{"png colour type " + std::to_string(int(h.ColorType))};
    }
    return h;
}

uint8_t PaethPredictor(int a, int b, int c)
{
    // Picks the neighbour (a left, b above, c above left) nearest to a + b - c. With 10, 20 and 12
    // the estimate is 18, the distances are 8, 2 and 6, and b is chosen. Ties go to a, then b;
    // reader and writer must agree on that order.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

/// Undoes a row's filter in place against the previous raw row of the same length.
bool Unfilter(uint8_t type, uint8_t* row, const uint8_t* previous, size_t length, size_t bpp)
{
    // Sums wrap at 256, as the filters require. Working from left to right matters, because `row[i
    // - bpp]` must already be raw when it is used. Neighbours left of the first pixel count as 0.
    switch (type) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < length; ++i)
            row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < length; ++i)
            row[i] = uint8_t(row[i] + previous[i]);
        return true;
    case 3:
        // The two neighbours are added as ints before halving, so 200 and 100 average to 150
        // instead of wrapping.
        for (size_t i = 0; i < length; ++i)
            row[i] = uint8_t(row[i] + ((i >= bpp ? row[i - bpp] : 0) + previous[i]) / 2);
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i)
            row[i] = uint8_t(row[i] + PaethPredictor(i >= bpp ? row[i - bpp] : 0, previous[i],
                                                     i >= bpp ? previous[i - bpp] : 0));
        return true;
    default:
        return false;
    }
}

/// Turns unfiltered rows into 32-bit pixels.
class TPixelConverter {
public:
    TPixelConverter(const TPngHeader& header, const std::array<uint8_t, 256>& gamma,
                    const std::vector<host::TColorRef>& palette)
        : m_h(header), m_gamma(gamma)
    {
        for (host::TColorRef c : palette)
            m_palette.push_back(host::ColorToPixel(c));
    }

    uint32_t At(const uint8_t* row, int64_t i) const
    {
        const TPngHeader& h = m_h;
        const int step = h.Depth == 16 ? 2 : 1; // only the high byte of 16-bit samples counts
        switch (h.ColorType) {
        case TColorType::Grey:
        case TColorType::Indexed: {
            uint32_t index;
            if (h.Depth >= 8) {
                index = row[i * step];
            } else {
                // The leftmost pixel is in the high bits. For pixel 5 at depth 2, the bit offset
                // is 10, so byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
                const int64_t bit = i * h.Depth;
                index = (row[bit / 8] >> (8 - h.Depth - bit % 8)) & ((1u << h.Depth) - 1);
            }
            // An index beyond the palette gives black instead of reading past its end.
            return index < m_palette.size() ? m_palette[index] : 0;
        }
        case TColorType::Truecolour: {
            const uint8_t* p = row + i * 3 * step;
            return Pixel(m_gamma[p[0]], m_gamma[p[step]], m_gamma[p[2 * step]]);
        }
        case TColorType::GreyAlpha: {
            // The grey is composited over white like a colour.
            const uint8_t* p = row + i * 2 * step;
            // Gamma is applied to the sample before blending; the alpha itself is not corrected.
            const uint8_t grey = OverWhite(m_gamma[p[0]], p[step]);
            return Pixel(grey, grey, grey);
        }
        case TColorType::TruecolourAlpha: {
            const uint8_t* p = row + i * 4 * step;
            const uint8_t a = p[3 * step];
            return Pixel(OverWhite(m_gamma[p[0]], a), OverWhite(m_gamma[p[step]], a),
                         OverWhite(m_gamma[p[2 * step]], a));
        }
        default:
            return 0xFFFFFF;
        }
    }

private:
    // The header and gamma table are kept by reference and must outlive the converter; the palette
    // is copied, already turned into pixels.
    const TPngHeader& m_h;
    const std::array<uint8_t, 256>& m_gamma;
    std::vector<uint32_t> m_palette;
};

// The pixels a pass holds: each `RowStep`th row from `RowStart` and, in it, each `ColumnStep`th
// column from `ColumnStart`.
struct TPass {
    int RowStart, ColumnStart, RowStep, ColumnStep;
};
constexpr TPass Adam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                            {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
// A picture without interlacing is one pass over every pixel, so the same loops serve both.
constexpr TPass WholePicture[1] = {{0, 0, 1, 1}};

// The pixels are 32-bit whatever `Format` says; it and the colour table only record what the
// file's own depth corresponds to.
struct TDecoded {
    std::unique_ptr<host::TDibSection> Pixels;
    TPixelFormat Format = TPixelFormat::Bit24;
    std::vector<host::TColorRef> ColorTable;
};

host::TResult<TDecoded> DecodePng(const uint8_t* data, size_t size)
{
    if (!HasPngSignature(data, size))
        return host::TError{"not a png: no signature"};
    std::string chunks[KindCount];
    bool seen[KindCount] = {};
    size_t at = 8;
    while (at < size) {
        if (size - at < 8)
            return host::TError{"chunk header at offset " + std::to_string(at) + " is cut short"};
        const uint32_t length = BigEndian32(data + at);
        const uint8_t* type = data + at + 4;
        at += 8;
        // The first test keeps the subtraction in the second from wrapping below zero. The 4 bytes
        // are the checksum that must follow the data.
        if (length > size - at || size - at - length < 4)
            return host::TError{"chunk of " + std::to_string(length) + " bytes at offset " +
                                std::to_string(at - 8) + " runs past the end"};
        // Chunks of other types keep -1 and are stepped over.
        int kind = -1;
        for (int k = 0; k < KindCount; ++k)
            if (std::memcmp(type, ChunkTypes[k], 4) == 0)
                kind = k;
        // Whatever follows the end chunk is ignored. A file that simply stops after a complete
        // chunk is accepted too.
        if (kind == Iend)
            break;
        if (kind >= 0) {
            // Repeated chunks are joined, so that several image data chunks make one stream.
            chunks[kind].append(reinterpret_cast<const char*>(data + at), length);
            seen[kind] = true;
        }
        at += length + 4; // the checksum is not checked
    }
    if (!seen[Ihdr] || !seen[Idat])
        return host::TError{seen[Ihdr] ? "png without image data" : "png without header"};
    host::TResult<TPngHeader> parsed = ParseHeader(chunks[Ihdr]);
    if (!parsed)
        return parsed.Error();
    const TPngHeader h = parsed.Value();

    // Without a usable gamma chunk the table maps each value to itself.
    std::array<uint8_t, 256> gamma;
    for (int i = 0; i < 256; ++i)
        gamma[size_t(i)] = uint8_t(i);
    if (chunks[Gama].size() >= 4) {
        const uint32_t g = BigEndian32(reinterpret_cast<const uint8_t*>(chunks[Gama].data()));
        // A gamma of 0 says nothing usable and would divide by zero: it is ignored.
        if (g != 0) {
            // The chunk stores gamma times 100000, and 2.2 is the display's. A stored 45455 gives
            // an exponent of about 1 and changes nothing; 100000 gives about 0.4545 and lifts 128
            // to 186.
            const double exponent = 1.0 / (g / 100000.0 * 2.2);
            for (int i = 0; i < 256; ++i)
                gamma[size_t(i)] =
                    uint8_t(std::clamp(std::nearbyint(255.0 * std::pow(i / 255.0, exponent)), 0.0, 255.0));
        }
    }

    TDecoded out;
    auto blankPicture = [&]() -> bool {
        out.Pixels = std::make_unique<host::TDibSection>(h.Width, h.Height);
        if (out.Pixels->IsEmpty())
            return false;
        std::fill(out.Pixels->Bits(), out.Pixels->Bits() + size_t(h.Width) * size_t(h.Height), 0xFFFFFFu);
        return true;
    };
    const host::TError noMemory{"no memory for a png of " + std::to_string(h.Width) + " x " +
                                std::to_string(h.Height)};
    if (!h.Supported) {
        // A depth the colour type does not have: the picture stays blank.
        if (!blankPicture())
            return noMemory;
        return out;
    }
    std::vector<host::TColorRef> palette; // what pixel values stand for
    if (h.ColorType == TColorType::Grey || h.ColorType == TColorType::GreyAlpha ||
        h.ColorType == TColorType::Indexed) {
        // Depth 2 is recorded as 4 bits and depth 16 as 8.
        out.Format =
            h.Depth == 1 ? TPixelFormat::Bit1 : (h.Depth <= 4 ? TPixelFormat::Bit4 : TPixelFormat::Bit8);
        if (h.ColorType == TColorType::GreyAlpha)
            out.Format = TPixelFormat::Bit8;
    }
    if (h.ColorType == TColorType::Grey || h.ColorType == TColorType::GreyAlpha) {
        // Samples of 16 bits are looked up by their high byte, so 256 entries are enough for them.
        const int entries = h.Depth >= 8 ? 256 : 1 << h.Depth;
        for (int k = 0; k < entries; ++k) {
            // Spreads the levels over the full range: at depth 2 the four are 0, 85, 170 and 255
            // before gamma.
            const uint8_t v = gamma[size_t(host::MulDiv(k, 255, entries - 1))];
            palette.push_back(host::Rgb(v, v, v));
        }
    } else if (h.ColorType == TColorType::Indexed) {
        const std::string& plte = chunks[Plte];
        if (plte.empty() || plte.size() % 3 != 0)
            return host::TError{"palette png with a palette of " + std::to_string(plte.size()) + " bytes"};
        const std::string& trns = chunks[Trns];
        for (size_t k = 0; k < plte.size() / 3 && k < 256; ++k) {
            uint8_t c[3];
            for (int j = 0; j < 3; ++j) {
                c[j] = gamma[uint8_t(plte[3 * k + size_t(j)])];
                // The transparency chunk has one alpha byte per entry and may be shorter than the
                // palette; entries past its end stay opaque.
                if (k < trns.size())
                    c[j] = OverWhite(c[j], uint8_t(trns[k]));
            }
            palette.push_back(host::Rgb(c[0], c[1], c[2]));
        }
    }
    if (out.Format <= TPixelFormat::Bit8) {
        out.ColorTable = palette;
        if (h.ColorType != TColorType::GreyAlpha && h.Depth == 2) {
            // Two-bit pixels are kept as four bits: the four entries repeat to fill sixteen.
            out.ColorTable.resize(16);
            // Slots without a palette entry become black: with three entries these are 3, 7, 11
            // and 15.
            for (size_t k = 0; k < 16; ++k)
                out.ColorTable[k] = k % 4 < palette.size() ? palette[k % 4] : 0;
        }
    }

    const TPass* passes = h.Interlaced ? Adam7 : WholePicture;
    const int passCount = h.Interlaced ? 7 : 1;
    // Counts the bytes of the unfiltered stream, one filter byte plus the pixels for each row. The
    // row loop below advances through the stream without checking its end, so both must compute
    // columns and rows alike.
    size_t wanted = 0;
    for (int p = 0; p < passCount; ++p) {
        const TPass& pass = passes[p];
        // Rounds up the number of columns from `ColumnStart` on. In the second interlace pass,
        // which starts at column 4, a width of 5 gives 8 / 8 = 1 and a width of 4 gives 7 / 8 = 0.
        const int64_t columns = (int64_t(h.Width) + pass.ColumnStep - pass.ColumnStart - 1) / pass.ColumnStep;
        const int64_t rows = (int64_t(h.Height) + pass.RowStep - pass.RowStart - 1) / pass.RowStep;
        if (columns > 0 && rows > 0)
            wanted += size_t(rows) * (1 + h.RowBytes(columns));
    }
    host::TResult<std::string> inflated = host::InflateZlibPrefix(chunks[Idat], wanted);
    if (!inflated)
        return host::TError{"png image data: " + inflated.Error().Message};
    const uint8_t* stream = reinterpret_cast<const uint8_t*>(inflated.Value().data());
    // The pixels are made only once the image data proved to hold the whole picture.
    if (!blankPicture())
        return noMemory;

    const TPixelConverter convert(h, gamma, palette);
    const size_t bpp = size_t(h.FilterBytes());
    std::vector<uint8_t> previous, row;
    for (int p = 0; p < passCount; ++p) {
        const TPass& pass = passes[p];
        const int64_t columns = (int64_t(h.Width) + pass.ColumnStep - pass.ColumnStart - 1) / pass.ColumnStep;
        // An empty pass has no bytes in the stream, not even filter bytes, so nothing may be read
        // for it.
        if (columns <= 0)
            continue;
        const size_t length = h.RowBytes(columns);
        // The row above the first one counts as zeros. This starts afresh in each pass, since
        // passes are filtered as separate pictures and differ in row length.
        previous.assign(length, 0);
        for (int64_t y = pass.RowStart; y < h.Height; y += pass.RowStep) {
            const uint8_t filter = *stream++;
            row.assign(stream, stream + length);
            stream += length;
            if (!Unfilter(filter, row.data(), previous.data(), length, bpp))
                return host::TError{"png filter type " + std::to_string(filter)};
            uint32_t* target = out.Pixels->Row(int32_t(y));
            for (int64_t i = 0; i < columns; ++i)
                target[pass.ColumnStart + i * pass.ColumnStep] = convert.At(row.data(), i);
            // The unfiltered row becomes the reference for the next one; the old buffer is
            // overwritten by the next `assign`.
            previous.swap(row);
        }
    }
    return out;
}

// The filter scores of the writer: positions whose five bytes up to them are all equal.
int RunScore(const std::vector<uint8_t>& row)
{
    // Long runs compress well, so a higher score is better. Eight equal bytes score 4; a row of
    // fewer than five bytes scores 0.
    int score = 0;
    for (size_t j = 4; j < row.size(); ++j)
        if (row[j] == row[j - 1] && row[j] == row[j - 2] && row[j] == row[j - 3] && row[j] == row[j - 4])
            ++score;
    return score;
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size)
{
    PutBigEndian32(out, uint32_t(size));
    // The length field counts the data alone, while the checksum covers the type and the data,
    // hence this offset and the `size + 4` below.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size)
        out.insert(out.end(), data, data + size);
    PutBigEndian32(out, host::Crc32(out.data() + typeAt, size + 4));
}

} // namespace

bool HasPngSignature(const uint8_t* data, size_t size)
{
    return size >= 8 && std::memcmp(data, Signature, 8) == 0;
}

TPNGImage::TPNGImage() = default;
TPNGImage::~TPNGImage() = default;

std::unique_ptr<TPNGImage> CreatePNGImage()
{
    return std::make_unique<TPNGImage>();
}

host::TStatus TPNGImage::LoadFromBytes(const uint8_t* data, size_t size)
{
    // Chunk, row and pixel buffers are sized by the file, so running out of memory is reported as
    // a failed load and not thrown at the caller.
    try {
        host::TResult<TDecoded> decoded = DecodePng(data, size);
        if (!decoded)
            return decoded.Error();
        TDecoded& d = decoded.Value();
        AdoptPixels(std::move(d.Pixels), d.Format, std::move(d.ColorTable));
        return host::TStatus::Ok();
    } catch (const std::bad_alloc&) {
        return host::TError{"out of memory reading a png"};
    }
}

void TPNGImage::SaveToBytes(std::vector<uint8_t>& out) const
{
    out.clear();
    const host::TDibSection* pixels = PixelsForReading();
    if (!pixels || pixels->IsEmpty())
        return;
    const TPixelFormat format = PixelFormat();
    const std::vector<host::TColorRef>& table = Palette();
    // A palette format with an empty table cannot be written as indexed and falls back to 8-bit
    // truecolour.
    const bool indexed =
        (format == TPixelFormat::Bit1 || format == TPixelFormat::Bit4 || format == TPixelFormat::Bit8) &&
        !table.empty();
    const int depth =
        !indexed ? 8 : (format == TPixelFormat::Bit1 ? 1 : (format == TPixelFormat::Bit4 ? 4 : 8));
    const int32_t width = pixels->Width(), height = pixels->Height();

    out.assign(Signature, Signature + 8);
    std::vector<uint8_t> ihdr;
    PutBigEndian32(ihdr, uint32_t(width));
    PutBigEndian32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(),
                {uint8_t(depth), uint8_t(indexed ? TColorType::Indexed : TColorType::Truecolour), 0, 0, 0});
    AppendChunk(out, "IHDR", ihdr.data(), ihdr.size());

    std::unordered_map<uint32_t, uint8_t> indexOf;
    if (indexed) {
        std::vector<uint8_t> plte;
        for (size_t k = 0; k < table.size(); ++k) {
            const host::TColorRef c = table[k];
            plte.insert(plte.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            // `emplace` keeps the first index when a colour occurs twice in the table.
            indexOf.emplace(host::ColorToPixel(c) & 0xFFFFFF, uint8_t(k));
        }
        AppendChunk(out, "PLTE", plte.data(), plte.size());
    }

    const size_t rowBytes = indexed ? (size_t(width) * size_t(depth) + 7) / 8 : size_t(width) * 3;
    // Filters work on whole bytes, so several indexed pixels packed in one byte still use a
    // distance of 1.
    const size_t bpp = indexed ? 1 : 3;
    std::vector<uint8_t> raw(rowBytes), previous(rowBytes, 0), filtered;
    std::vector<uint8_t> candidates[4];
    for (auto& c : candidates)
        c.resize(rowBytes);
    filtered.reserve(size_t(height) * (rowBytes + 1));
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels->Row(y);
        // Indexed pixels are merged in with OR, and after the swap below this buffer still holds
        // an older row, so it must be cleared.
        std::fill(raw.begin(), raw.end(), 0);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x] & 0xFFFFFF;
            if (indexed) {
                const auto found = indexOf.find(p);
                // A colour missing from the table is written as entry 0.
                const uint8_t index = found != indexOf.end() ? found->second : 0;
                const size_t bit = size_t(x) * size_t(depth);
                // At depth 4, pixel 0 is shifted by 4 into the high half of the byte and pixel 1
                // by 0 into the low half, the order `TPixelConverter::At` reads.
                raw[bit / 8] |= uint8_t(index << (8 - depth - int(bit % 8)));
            } else {
                raw[size_t(x) * 3] = uint8_t(p >> 16);
                raw[size_t(x) * 3 + 1] = uint8_t(p >> 8);
                raw[size_t(x) * 3 + 2] = uint8_t(p);
            }
        }
        // None, Sub, Average and Paeth; Up is never tried.
        for (size_t i = 0; i < rowBytes; ++i) {
            // The neighbours come from unfiltered rows, because the reader has already restored
            // those bytes when it undoes the filter.
            const int left = i >= bpp ? raw[i - bpp] : 0, up = previous[i],
                      upLeft = i >= bpp ? previous[i - bpp] : 0;
            candidates[0][i] = raw[i];
            candidates[1][i] = uint8_t(raw[i] - left);
            candidates[2][i] = uint8_t(raw[i] - (left + up) / 2);
            candidates[3][i] = uint8_t(raw[i] - PaethPredictor(left, up, upLeft));
        }
        // Maps a candidate's position to the filter number stored in the file; the two differ from
        // the third on.
        static constexpr uint8_t filterTypes[4] = {0, 1, 3, 4};
        int best = 0, bestScore = RunScore(candidates[0]);
        for (int c = 1; c < 4; ++c) {
            const int score = RunScore(candidates[c]);
            // Ties keep the earlier candidate, so a row stays unfiltered unless a filter gives
            // more runs.
            if (score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
        filtered.push_back(filterTypes[best]);
        filtered.insert(filtered.end(), candidates[best].begin(), candidates[best].end());
        previous.swap(raw);
    }
    // All rows are compressed as one stream and stored in a single data chunk.
    const std::string compressed = host::DeflateZlibLarge(
        std::string_view(reinterpret_cast<const char*>(filtered.data()), filtered.size()));
    AppendChunk(out, "IDAT", reinterpret_cast<const uint8_t*>(compressed.data()), compressed.size());
    AppendChunk(out, "IEND", nullptr, 0);
}

} // namespace graphics
