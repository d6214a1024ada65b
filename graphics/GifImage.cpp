/*
 * Reads, writes, builds and decodes GIF pictures frame by frame. A frame keeps its image data as
 * stored in the file, the code size byte followed by the length-prefixed sub-blocks, so loading
 * and saving pass it through unchanged and only DecodeFrame unpacks it. LoadFromBytes decodes the
 * first frame, and CurrentBitmap decodes others when they are asked for. AddFrame goes the other
 * way: it collects or reduces colours, has EncodePixels compress the indices, and decodes the
 * result again for display. The encoder and decoder must widen their codes at exactly the same
 * moment, or everything after that point is garbage.
 */
#include "graphics/GifImage.h"

#include "host/base/TByteCursor.h"
#include "graphics/Canvas.h"
#include "graphics/ColorReduction.h"
#include "host/gdi/TDibSection.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

namespace graphics {

namespace {

using TGifColors = std::vector<std::array<uint8_t, 3>>;

/// The colour bits of a table of `count` entries: 2 gives 1, ... 256 gives 8.
int GifBitsOfCount(size_t count)
{
    int bits = 1;
    while (bits < 8 && (size_t(1) << bits) < count)
        ++bits;
    return bits;
}

/// Passes data sub-blocks up to and including their zero terminator, appending them to `out`
/// when given. False when a block runs past the end of the data.
bool GifCopySubBlocks(host::TByteCursor& in, std::vector<uint8_t>* out)
{
    for (;;) {
        if (!in.Has(1))
            return false;
        const uint8_t length = in.ReadU8();
        // The length bytes are copied along with the contents, because a frame's data is later
        // written back as it stands and DecodeFrame walks the same lengths.
        if (out)
            out->push_back(length);
        if (length == 0)
            return true;
        if (!in.Has(length))
            return false;
        if (out)
            out->insert(out->end(), in.Current(), in.Current() + length);
        in.Skip(length);
    }
}

/// Reads LZW codes of growing width, least significant bit first, from the joined sub-blocks.
class TGifCodeReader {
public:
    explicit TGifCodeReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    /// -1 at the end of the data.
    int32_t Next(int size)
    {
        // Codes are at most 12 bits wide, so at most 11 + 8 = 19 bits wait in the buffer. With
        // 3-bit codes the byte 0x8C gives 4, then 1, and its last two bits wait for the next byte.
        while (m_count < size) {
            // Leftover bits too few for a whole code are dropped, as padding.
            if (m_pos >= m_bytes.size())
                return -1;
            m_buffer |= uint32_t(m_bytes[m_pos++]) << m_count;
            m_count += 8;
        }
        const int32_t code = int32_t(m_buffer & ((1u << size) - 1));
        m_buffer >>= size;
        m_count -= size;
        return code;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    uint32_t m_buffer = 0;
    int m_count = 0;
};

/// Row order of a frame: top to bottom, or the four passes of an interlaced frame.
std::vector<int32_t> GifRowOrder(int32_t height, bool interlaced)
{
    std::vector<int32_t> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int32_t y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static constexpr int32_t Starts[4] = {0, 4, 2, 1};
    static constexpr int32_t Steps[4] = {8, 8, 4, 2};
    // For 10 rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row comes up
    // once.
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = Starts[pass]; y < height; y += Steps[pass])
            rows.push_back(y);
    return rows;
}

void GifPut16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void GifPut32(std::vector<uint8_t>& out, uint32_t value)
{
    GifPut16(out, value & 0xFFFF);
    GifPut16(out, value >> 16);
}

} // namespace

// Unpacks the frame's codes into the pixel area of a bitmap file built in memory, then lets
// TBitmap load that. Returns null for a frame without a usable colour table, for one with no size
// or too many pixels, and when the load fails. Damaged or short data still gives a picture: the
// pixels not reached keep colour 0.
std::unique_ptr<TBitmap> TGIFImage::DecodeFrame(const TFrame& frame)
{
    // The codes run over the whole frame; only its part on the screen is kept, and decoding
    // stops once that part is complete.
    const int32_t frameWidth = frame.Width, frameHeight = frame.Height;
    // A shown size of 0 means no limit, as in frames made by AddFrame.
    const int32_t width = frame.ShownWidth > 0 ? std::min(frame.ShownWidth, frameWidth) : frameWidth;
    const int32_t height = frame.ShownHeight > 0 ? std::min(frame.ShownHeight, frameHeight) : frameHeight;
    if (frame.ColorBits < 1 || frame.ColorBits > 8 || width <= 0 || height <= 0 ||
        int64_t(width) * height > MaxPicturePixels())
        return nullptr;
    // Bitmaps are built with 1, 4 or 8 bits per pixel only, so tables of 2 or 3 bits go into 4.
    const int bpp = frame.ColorBits == 1 ? 1 : (frame.ColorBits <= 4 ? 4 : 8);
    const uint32_t entries = 1u << bpp;
    // Bitmap rows are padded to 4 bytes: 10 pixels at 4 bits are 40 bits, which take 8 bytes.
    const size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;

    // A bitmap file in memory, rows bottom-up, read by the bitmap's own reader.
    const size_t headerBytes = 14 + 40 + size_t(entries) * 4;
    std::vector<uint8_t> bmp;
    bmp.reserve(headerBytes + stride * size_t(height));
    bmp.push_back('B');
    bmp.push_back('M');
    // The fields follow the bitmap file layout in order: the 14-byte file header up to the pixel
    // offset, then the 40-byte information header, then the colour table. None can be dropped or
    // moved without shifting the rest.
    GifPut32(bmp, uint32_t(std::min<uint64_t>(headerBytes + stride * uint64_t(height), UINT32_MAX)));
    GifPut32(bmp, 0);
    GifPut32(bmp, uint32_t(headerBytes));
    GifPut32(bmp, 40);
    GifPut32(bmp, uint32_t(width));
    GifPut32(bmp, uint32_t(height));
    GifPut16(bmp, 1);
    GifPut16(bmp, uint32_t(bpp));
    GifPut32(bmp, 0);
    GifPut32(bmp, uint32_t(std::min<uint64_t>(stride * uint64_t(height), UINT32_MAX)));
    GifPut32(bmp, 0);
    GifPut32(bmp, 0);
    GifPut32(bmp, entries);
    GifPut32(bmp, 0);
    for (uint32_t i = 0; i < entries; ++i) {
        // Entries beyond the frame's own table become mid grey, so an index outside it still has a
        // colour.
        const std::array<uint8_t, 3> rgb =
            i < frame.Colors.size() ? frame.Colors[i] : std::array<uint8_t, 3>{128, 128, 128};
        // Bitmap colour entries are stored blue first, with a fourth byte of zero.
        bmp.push_back(rgb[2]);
        bmp.push_back(rgb[1]);
        bmp.push_back(rgb[0]);
        bmp.push_back(0);
    }
    // The zero fill matters twice: it is what undecoded pixels show, and the packed formats below
    // only OR their bits in. The buffer must not grow after this, since the pixel pointer is taken
    // from it.
    bmp.resize(headerBytes + stride * size_t(height), 0);
    uint8_t* pixels = bmp.data() + headerBytes;

    // The codes: the bytes of the sub-blocks after the minimum code size.
    std::vector<uint8_t> codes;
    int minimum = 2;
    bool badMinimum = false;
    if (!frame.Data.empty()) {
        minimum = frame.Data[0];
        host::TByteCursor in(frame.Data.data() + 1, frame.Data.size() - 1);
        for (;;) {
            if (!in.Has(1))
                break;
            const uint8_t length = in.ReadU8();
            if (length == 0)
                break;
            // The last block of a cut-off file may promise more than is there; what remains is
            // used and the loop ends.
            const size_t take = std::min<size_t>(length, in.Remaining());
            codes.insert(codes.end(), in.Current(), in.Current() + take);
            if (!in.Skip(take) || take < length)
                break;
        }
    }
    if (minimum < 2 || minimum > 9) {
        // The clamp keeps the table start and the first code width within what the 4096-entry
        // tables and the reader can handle.
        minimum = std::clamp(minimum, 2, 9);
        badMinimum = true; // only a code right after a clear code is taken
    }

    const std::vector<int32_t> rows = GifRowOrder(frameHeight, frame.Interlaced);
    // Keeps an index too large for the format from spilling into the neighbouring pixels of the
    // same byte.
    const uint8_t mask = uint8_t((1u << bpp) - 1);
    size_t rowIndex = 0;
    int32_t rowsShown = 0; // rows of the kept part already complete
    int32_t x = 0;
    // Takes the pixels in stream order and tracks the position over the full frame width, also
    // where nothing is kept; otherwise a frame wider than its shown part would shear.
    auto put = [&](uint8_t index) {
        if (rowIndex >= rows.size())
            return;
        const int32_t y = rows[rowIndex];
        if (y < height && x < width) {
            // Rows are stored bottom-up, so row 0 goes to the end of the pixel area.
            uint8_t* row = pixels + size_t(height - 1 - y) * stride;
            index &= mask;
            if (bpp == 8) {
                row[x] = index;
            } else {
                const int perByte = 8 / bpp;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 3 is the low half of
                // byte 1; at 1 bit, x = 0 is bit 7.
                const int shift = (perByte - 1 - x % perByte) * bpp;
                row[x / perByte] = uint8_t(row[x / perByte] | (index << shift));
            }
        }
        if (++x == frameWidth) {
            x = 0;
            rowsShown += y < height;
            ++rowIndex;
        }
    };

    // The codes below clear are single pixels and the first free table entry is end + 1. With a
    // minimum of 2, clear is 4, end is 5, the table starts at 6 and codes start 3 bits wide.
    const int32_t clear = 1 << minimum, end = clear + 1;
    std::vector<uint16_t> prefix(4096), suffix(4096);
    std::vector<uint8_t> stack(4097);
    int size = minimum + 1;
    int32_t next = clear + 2;
    // Negative means that no code has been read since the table was last reset. A stream that
    // lacks the opening clear code works too, as the table starts out reset.
    int32_t previous = -1;
    uint8_t first = 0;
    TGifCodeReader reader(std::move(codes));
    while (rowIndex < rows.size() && rowsShown < height) {
        const int32_t code = reader.Next(size);
        if (code < 0 || code == end)
            break;
        if (code == clear) {
            size = minimum + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            // The first code of a table stands for itself.
            if (code > clear)
                break;
            put(uint8_t(code));
            previous = code;
            first = uint8_t(code);
            if (badMinimum)
                break;
            continue;
        }
        if (badMinimum)
            break;
        // Every code below clear is a pixel; a code of the table unwinds; only the next free
        // code may stand for one not yet made; anything larger is damage.
        size_t depth = 0;
        int32_t walk = code;
        if (code == next) {
            // The code being defined right now stands for the previous string plus that string's
            // own first pixel. Three pixels of value 1 may come as 1, 6: code 6 is still unmade,
            // so it yields 1 1.
            stack[depth++] = first;
            walk = previous;
        } else if (code > next) {
            break;
        }
        // Each entry points to a lower one, so the walk down the prefixes ends at a single pixel.
        // It meets the last pixel first, which is why the string goes through a stack.
        while (walk > end && depth < stack.size()) {
            stack[depth++] = uint8_t(suffix[size_t(walk)]);
            walk = prefix[size_t(walk)];
        }
        if (walk >= clear || depth >= stack.size())
            break;
        stack[depth++] = uint8_t(walk);
        first = uint8_t(walk);
        while (depth > 0)
            put(stack[--depth]);
        if (next < 4096) {
            // The new entry is the previous string plus the first pixel of this one, so it can
            // only be made once this code is unwound.
            prefix[size_t(next)] = uint16_t(previous);
            suffix[size_t(next)] = first;
            ++next;
            // Codes widen as soon as the next free entry no longer fits: after entry 7 is made,
            // 3-bit codes become 4-bit ones. At 12 bits the width stays, and a full table is used
            // as it is until a clear code.
            if (next == (1 << size) && size < 12)
                ++size;
        }
        previous = code;
    }

    auto bitmap = std::make_unique<TBitmap>();
    if (!bitmap->LoadFromBytes(bmp.data(), bmp.size()))
        return nullptr;
    return bitmap;
}

/// Packs codes least significant bit first into sub-blocks of 255 bytes.
class TGifCodeWriter {
public:
    explicit TGifCodeWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(int32_t code, int size)
    {
        // Fewer than 8 bits are left over from the last call, so a 12-bit code always fits in the
        // buffer.
        m_buffer |= uint32_t(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_block.push_back(uint8_t(m_buffer));
            m_buffer >>= 8;
            m_count -= 8;
            if (m_block.size() == 255)
                FlushBlock();
        }
    }
    void Finish()
    {
        // The last few bits go out as a byte padded with zeros. The zero-length block written
        // afterwards ends the image data.
        if (m_count > 0)
            m_block.push_back(uint8_t(m_buffer));
        m_count = 0;
        if (!m_block.empty())
            FlushBlock();
        m_out.push_back(0);
    }

private:
    void FlushBlock()
    {
        m_out.push_back(uint8_t(m_block.size()));
        m_out.insert(m_out.end(), m_block.begin(), m_block.end());
        m_block.clear();
    }
    std::vector<uint8_t>& m_out;
    std::vector<uint8_t> m_block;
    uint32_t m_buffer = 0;
    int m_count = 0;
};

// LZW-compresses colour indices into the form a frame keeps: code size byte, sub-blocks,
// terminator. Each index must be below 2 to the power of the code size, or it would be taken for
// the clear or end code. With no indices the data holds just a clear and an end code.
std::vector<uint8_t> TGIFImage::EncodePixels(const std::vector<uint8_t>& indices, int minimumCodeSize)
{
    const int minimum = std::clamp(minimumCodeSize, 2, 8);
    std::vector<uint8_t> out{uint8_t(minimum)};
    TGifCodeWriter writer(out);
    const int32_t clear = 1 << minimum, end = clear + 1;
    // The code width follows the decoder: it adds an entry for every code after the first
    // since a clear code, and widens codes when its next free code reaches 2^width.
    int width = minimum + 1;
    int32_t decoderNext = clear + 2;
    bool firstCode = true;
    // Writes with the current width first and widens afterwards, as the decoder does. With a
    // minimum of 2 the free code starts at 6, the first code adds nothing, the second makes it 7
    // and the third 8, so the fourth code is 4 bits wide.
    auto emit = [&](int32_t code) {
        writer.Put(code, width);
        if (code == clear) {
            width = minimum + 1;
            decoderNext = clear + 2;
            firstCode = true;
            return;
        }
        if (!firstCode && decoderNext < 4096 && ++decoderNext == (1 << width) && width < 12)
            ++width;
        firstCode = false;
    };
    std::unordered_map<uint32_t, int32_t> table;
    int32_t nextCode = clear + 2;
    // The table code of the longest run matched so far, or -1 when a new run has to start.
    int32_t current = -1;
    emit(clear);
    for (uint8_t pixel : indices) {
        if (current < 0) {
            current = pixel;
            continue;
        }
        // A run is identified by the code of its beginning and one more pixel, so the table never
        // stores whole strings.
        const uint32_t key = uint32_t(current) << 8 | pixel;
        if (const auto it = table.find(key); it != table.end()) {
            current = it->second;
            continue;
        }
        emit(current);
        table.emplace(key, nextCode++);
        current = pixel;
        // Restarting here keeps the codes handed out at 4093 or less, within 12 bits.
        if (nextCode > 4093) {
            // The table is full: the pixel goes out alone and a new table starts.
            emit(current);
            emit(clear);
            table.clear();
            nextCode = clear + 2;
            current = -1;
        }
    }
    if (current >= 0)
        emit(current);
    emit(end);
    writer.Finish();
    return out;
}

// Appends the picture as a new frame and makes it the current one. A source without pixels, or one
// whose colours cannot be reduced, still adds a frame, but one without data, which SaveToBytes
// passes over.
int32_t TGIFImage::AddFrame(const TBitmap& source)
{
    const host::TDibSection* pixels = source.PixelsForReading();
    auto frame = std::make_unique<TFrame>();
    if (pixels && !pixels->IsEmpty()) {
        const int32_t width = pixels->Width(), height = pixels->Height();
        // Works on a copy because the source is const while ReduceColors takes a bitmap it may
        // change. Rows hold four bytes per pixel.
        std::unique_ptr<TBitmap> copy = NewBitmap24OfSize(width, height);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(copy->ScanLine(y), pixels->Row(y), size_t(width) * 4);
        // At most 256 colours, in the order they first appear.
        auto collect = [&](const host::TDibSection& image, std::vector<uint32_t>& colors) {
            std::unordered_map<uint32_t, uint8_t> seen;
            colors.clear();
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const uint32_t c = image.Row(y)[x] & 0xFFFFFF;
                    if (seen.emplace(c, uint8_t(colors.size())).second) {
                        colors.push_back(c);
                        // Gives up at the 257th colour, before the 8-bit positions could matter.
                        if (colors.size() > 256)
                            return false;
                    }
                }
            return true;
        };
        std::vector<uint32_t> colors;
        const host::TDibSection* image = copy->PixelsForReading();
        std::unique_ptr<TBitmap> reduced;
        if (!collect(*image, colors)) {
            // Level 7 asks for 2^8 = 256 colours, the most a GIF table holds; the colours are then
            // collected again from the reduced picture.
            reduced = ReduceColors(*copy, 7);
            image = reduced ? reduced->PixelsForReading() : nullptr;
            if (!image || !collect(*image, colors))
                colors.clear();
        }
        if (!colors.empty()) {
            size_t count = 2;
            // Table sizes in the file are powers of two, so 5 colours get a table of 8 with the
            // rest black.
            while (count < colors.size())
                count *= 2;
            frame->ColorBits = GifBitsOfCount(count);
            frame->Colors.assign(count, {0, 0, 0});
            std::unordered_map<uint32_t, uint8_t> index;
            for (size_t i = 0; i < colors.size(); ++i) {
                frame->Colors[i] = {uint8_t(colors[i] >> 16), uint8_t(colors[i] >> 8), uint8_t(colors[i])};
                index.emplace(colors[i], uint8_t(i));
            }
            std::vector<uint8_t> indices;
            indices.reserve(size_t(width) * size_t(height));
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    indices.push_back(index[image->Row(y)[x] & 0xFFFFFF]);
            // The code size of the bitmap's own depth: 1-bit pictures take 2, 4-bit 4, others
            // (reduced to 8 bits) 8.
            const TPixelFormat format = source.PixelFormat();
            const int minimum = format == TPixelFormat::Bit1 ? 2 : (format == TPixelFormat::Bit4 ? 4 : 8);
            frame->Data = EncodePixels(indices, minimum);
            frame->Width = width;
            frame->Height = height;
            // The first frame's table doubles as the global one; later frames carry their own, as
            // their colours may differ.
            if (m_globalColors.empty()) {
                m_globalColors = frame->Colors;
                m_globalBits = frame->ColorBits;
            } else {
                frame->LocalTable = true;
            }
            // Decoding what was just encoded shows the same picture that a saved file would give
            // when read back.
            frame->Bitmap = DecodeFrame(*frame);
        }
    }
    m_frames.push_back(std::move(frame));
    m_current = int32_t(m_frames.size()) - 1;
    m_screenWidth = std::max(m_screenWidth, m_frames.back()->Left + m_frames.back()->Width);
    m_screenHeight = std::max(m_screenHeight, m_frames.back()->Top + m_frames.back()->Height);
    Changed();
    return m_current;
}

TGIFImage::TGIFImage() = default;
TGIFImage::~TGIFImage() = default;

// Builds everything in locals and moves it into the members only after the first frame has
// decoded, so a failed load leaves the previous picture in place.
host::TStatus TGIFImage::LoadFromBytes(const uint8_t* data, size_t size)
{
    try {
        if (!HasGifSignature(data, size))
            return host::TError{"gif signature missing"};
        host::TByteCursor in(data, size);
        in.Skip(6);
        const int32_t screenWidth = in.ReadU16();
        const int32_t screenHeight = in.ReadU16();
        const uint8_t packed = in.ReadU8();
        in.Skip(2);
        // One check covers all the header reads above. The signature test looks at three letters
        // only, so very short data gets as far as here.
        if (in.Failed())
            return host::TError{"gif screen descriptor of " + std::to_string(size) + " bytes"};
        TGifColors global;
        int globalBits = (packed & 7) + 1;
        // The top bit says that a table follows, and the low three bits give its size: 0x87 means
        // 2^8 = 256 colours, 768 bytes.
        if (packed & 0x80) {
            const size_t count = size_t(1) << globalBits;
            if (!in.Has(count * 3))
                return host::TError{"gif global colour table runs past the end"};
            global.resize(count);
            in.ReadBytes(global.data(), count * 3);
        }

        std::vector<std::unique_ptr<TFrame>> frames;
        struct TControl {
            uint8_t Flags;
            uint8_t Transparent;
        };
        // Graphic controls come before the image they apply to, so they wait here and are cleared
        // once a frame has used them.
        std::vector<TControl> controls;
        // Damage after the header ends the reading; what was read stays.
        while (in.Has(1)) {
            uint8_t introducer = in.ReadU8();
            if (introducer == '!') {
                if (!in.Has(1))
                    break;
                const uint8_t label = in.ReadU8();
                if (label == 0xF9) {
                    uint8_t block[6];
                    if (!in.ReadBytes(block, 6))
                        break;
                    // Byte 0 is the block length, byte 1 the flags, bytes 2 and 3 the delay, byte
                    // 4 the transparent index and byte 5 the terminator.
                    controls.push_back({block[1], block[4]});
                } else if (label == 0x01 || label == 0xFF) {
                    // The fixed part goes first, its length byte included: 1 + 12 for plain text,
                    // 1 + 11 for an application block. Ordinary sub-blocks follow.
                    if (!in.Skip(label == 0x01 ? 13 : 12) || !GifCopySubBlocks(in, nullptr))
                        break;
                } else if (label == 0xFE) {
                    if (!GifCopySubBlocks(in, nullptr))
                        break;
                } else {
                    break;
                }
                continue;
            }
            if (introducer != ',')
                break;
            auto frame = std::make_unique<TFrame>();
            frame->Left = in.ReadU16();
            frame->Top = in.ReadU16();
            frame->Width = in.ReadU16();
            frame->Height = in.ReadU16();
            const uint8_t descriptor = in.ReadU8();
            if (in.Failed())
                break;
            frame->Interlaced = (descriptor & 0x40) != 0;
            if (descriptor & 0x80) {
                const size_t count = size_t(1) << ((descriptor & 7) + 1);
                if (!in.Has(count * 3))
                    break;
                frame->Colors.resize(count);
                in.ReadBytes(frame->Colors.data(), count * 3);
                frame->LocalTable = true;
            } else {
                // A copy, so that whitening a transparent colour below does not touch the global
                // table or other frames.
                frame->Colors = global;
            }
            frame->ColorBits = frame->Colors.empty() ? 0 : GifBitsOfCount(frame->Colors.size());
            if (!in.Has(1))
                break;
            frame->Data.push_back(in.ReadU8());
            // A frame cut off in its data is still kept with what arrived; reading stops after it.
            const bool whole = GifCopySubBlocks(in, &frame->Data);
            if (frame->Width == 0)
                frame->Width = screenWidth;
            if (frame->Height == 0)
                frame->Height = screenHeight;
            // A frame that claims more than the logical screen shows only its part on it; a
            // screen of no size shows whole frames.
            if (screenWidth > 0 && screenHeight > 0) {
                // With a screen 100 wide, a frame 50 wide at Left 80 shows 20 columns. The lower
                // bound of 1 keeps a frame lying wholly outside decodable. Width itself stays,
                // since the codes run over the full frame.
                frame->ShownWidth = std::clamp(screenWidth - frame->Left, 1, std::max(frame->Width, 1));
                frame->ShownHeight = std::clamp(screenHeight - frame->Top, 1, std::max(frame->Height, 1));
            }
            for (const TControl& control : controls) {
                if ((control.Flags & 1) && control.Transparent < frame->Colors.size()) {
                    // The bitmap has no transparency of its own here, so the transparent colour is
                    // shown as white. The first control that names a valid index decides.
                    frame->Colors[control.Transparent] = {255, 255, 255};
                    break;
                }
            }
            controls.clear();
            frames.push_back(std::move(frame));
            if (!whole)
                break;
            // Stray zero bytes between blocks are tolerated; any other byte that cannot start a
            // block ends the reading with the frames found so far.
            while (in.Has(1) && *in.Current() == 0)
                in.Skip(1);
            if (!in.Has(1) || (*in.Current() != '!' && *in.Current() != ',' && *in.Current() != ';'))
                break;
        }
        if (frames.empty())
            return host::TError{"gif without an image"};
        frames[0]->Bitmap = DecodeFrame(*frames[0]);
        if (!frames[0]->Bitmap)
            return host::TError{"gif image of " + std::to_string(frames[0]->ColorBits) +
                                " colour bits that cannot be decoded"};
        m_frames = std::move(frames);
        m_current = 0;
        m_screenWidth = screenWidth;
        m_screenHeight = screenHeight;
        // Must come before the move on the next line, which empties the table it tests.
        m_globalBits = global.empty() ? 0 : globalBits;
        m_globalColors = std::move(global);
        m_paletteModified = true;
        Changed();
        return host::TStatus::Ok();
    } catch (const std::bad_alloc&) {
        return host::TError{"out of memory reading a gif"};
    }
}

// Writes the screen descriptor, the global table and then each frame with its stored data. With no
// frames at all the output is left empty.
void TGIFImage::SaveToBytes(std::vector<uint8_t>& out) const
{
    out.clear();
    if (m_frames.empty())
        return;
    int32_t screenWidth = m_screenWidth, screenHeight = m_screenHeight;
    // The screen holds every frame's part that is shown: a frame read larger than its screen
    // keeps the screen it was read with.
    for (const auto& frame : m_frames) {
        screenWidth =
            std::max(screenWidth, frame->Left + (frame->ShownWidth > 0 ? frame->ShownWidth : frame->Width));
        screenHeight = std::max(screenHeight,
                                frame->Top + (frame->ShownHeight > 0 ? frame->ShownHeight : frame->Height));
    }
    const char signature[] = "GIF89a";
    out.insert(out.end(), signature, signature + 6);
    // Sizes are 16-bit fields, so a larger screen is cut to 65535.
    GifPut16(out, uint32_t(std::min(screenWidth, 0xFFFF)));
    GifPut16(out, uint32_t(std::min(screenHeight, 0xFFFF)));
    if (!m_globalColors.empty()) {
        const int bits = GifBitsOfCount(m_globalColors.size());
        // Flag for a global table, then the colour bits less one in two places, as resolution and
        // as table size: 256 colours give 0xF7.
        out.push_back(uint8_t(0x80 + (bits - 1) * 16 + (bits - 1)));
    } else {
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    for (const auto& rgb : m_globalColors)
        out.insert(out.end(), rgb.begin(), rgb.end());
    for (const auto& frame : m_frames) {
        if (frame->Data.empty())
            continue;
        out.push_back(',');
        GifPut16(out, uint32_t(frame->Left));
        GifPut16(out, uint32_t(frame->Top));
        GifPut16(out, uint32_t(frame->Width));
        GifPut16(out, uint32_t(frame->Height));
        uint8_t descriptor = frame->Interlaced ? 0x40 : 0;
        // A local table sets the top bit and puts its size in the low three: 8 colours give 0x82
        // for a frame that is not interlaced.
        if (frame->LocalTable)
            descriptor = uint8_t(descriptor | 0x80 | (GifBitsOfCount(frame->Colors.size()) - 1));
        out.push_back(descriptor);
        if (frame->LocalTable)
            for (const auto& rgb : frame->Colors)
                out.insert(out.end(), rgb.begin(), rgb.end());
        out.insert(out.end(), frame->Data.begin(), frame->Data.end());
    }
    out.push_back(';');
}

// Out-of-range indexes go to the nearest frame, and -1 marks an image without frames. The frame is
// not decoded here, so Width and Height give 0 for a new one until CurrentBitmap has run.
void TGIFImage::SetCurrentFrame(int32_t index)
{
    m_current = m_frames.empty() ? -1 : std::clamp(index, 0, int32_t(m_frames.size()) - 1);
    Changed();
}

// Decodes on first use and keeps the result in the frame, which goes on owning it. Null when there
// are no frames or the decoding fails.
TBitmap* TGIFImage::CurrentBitmap()
{
    if (m_frames.empty())
        return nullptr;
    const size_t index = m_current >= 0 && size_t(m_current) < m_frames.size() ? size_t(m_current) : 0;
    TFrame& frame = *m_frames[index];
    if (!frame.Bitmap || frame.Bitmap->Empty())
        frame.Bitmap = DecodeFrame(frame);
    return frame.Bitmap.get();
}

void TGIFImage::Draw(TCanvas& canvas, const host::TRect& rect)
{
    if (TBitmap* bitmap = CurrentBitmap())
        canvas.StretchDraw(rect, bitmap);
}

const std::vector<host::TColorRef>* TGIFImage::GetPalette()
{
    TBitmap* bitmap = m_frames.empty() ? nullptr : CurrentBitmap();
    return bitmap ? bitmap->GetPalette() : nullptr;
}

bool TGIFImage::Empty() const
{
    if (m_frames.empty())
        return true;
    const TFrame& frame = *m_frames[size_t(std::max(m_current, 0))];
    // One byte of data is just the code size without any codes, so it counts as nothing to show.
    return (!frame.Bitmap || frame.Bitmap->Empty()) && frame.Data.size() <= 1;
}

int32_t TGIFImage::Width() const
{
    if (m_current < 0 || size_t(m_current) >= m_frames.size() || !m_frames[size_t(m_current)]->Bitmap)
        return 0;
    return m_frames[size_t(m_current)]->Bitmap->Width();
}

int32_t TGIFImage::Height() const
{
    if (m_current < 0 || size_t(m_current) >= m_frames.size() || !m_frames[size_t(m_current)]->Bitmap)
        return 0;
    return m_frames[size_t(m_current)]->Bitmap->Height();
}

bool HasGifSignature(const uint8_t* data, size_t size)
{
    // Setting bit 0x20 makes ASCII letters lower case, so any mix of cases passes. The size is
    // tested first, so nothing is read from shorter data.
    return size >= 3 && (data[0] | 0x20) == 'g' && (data[1] | 0x20) == 'i' && (data[2] | 0x20) == 'f';
}

} // namespace graphics
