/*
 * Builds GIF files byte by byte and checks how they load, decode, clip, fail and save. The helpers
 * work in layers: one packs LZW codes into sub-blocks, the next turns pixels into literal codes,
 * and the last wraps frames in a header with a fixed colour table. Tests then load the bytes and
 * read pixels of the current frame. Saving is compared byte for byte with the input, which shows
 * that frame data are kept as read. The last test goes the other way, from a bitmap through the
 * encoder and back.
 */
#include "graphics/GifImage.h"

#include "host/gdi/TDibSection.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace graphics;

namespace {

/// Packs LZW codes least significant bit first into data sub-blocks after the minimum code size.
struct TCodes {
    explicit TCodes(int minimum) { Data.push_back(uint8_t(minimum)); }
    // The code must fit in its size, or its upper bits would spill into the next one. Codes 4, 1
    // and 2 of 3 bits give 4 | 1 << 3 | 2 << 6 = 140, so the byte 0x8C goes out and one bit waits.
    void Put(int32_t code, int size)
    {
        // At most 7 bits wait between calls, so a code of the format's 12 bits fits easily in the
        // 32-bit buffer.
        m_buffer |= uint32_t(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_bytes.push_back(uint8_t(m_buffer));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    // Call it once, after the last code, because the waiting bits aren't cleared. A partial last
    // byte is padded with zero bits.
    std::vector<uint8_t> Finish()
    {
        if (m_count > 0)
            m_bytes.push_back(uint8_t(m_buffer));
        // A block's length is a single byte, so 300 bytes become blocks of 255 and 45. A block of
        // length zero ends the data.
        for (size_t at = 0; at < m_bytes.size(); at += 255) {
            const size_t n = std::min<size_t>(255, m_bytes.size() - at);
            Data.push_back(uint8_t(n));
            Data.insert(Data.end(), m_bytes.begin() + long(at), m_bytes.begin() + long(at + n));
        }
        Data.push_back(0);
        return Data;
    }
    std::vector<uint8_t> Data;

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_buffer = 0;
    int m_count = 0;
};

/// Pixels as literal codes only, with a clear code before the table would make codes wider.
std::vector<uint8_t> LiteralData(int minimum, const std::vector<uint8_t>& pixels)
{
    // The minimum must be at least 2, since 1 would make the run below zero and the modulo would
    // divide by it. Pixels must be below the clear code, or they would act as control codes.
    TCodes codes(minimum);
    const int32_t clear = 1 << minimum;
    // The decoder widens its codes once clear - 1 literals follow a clear code.
    const size_t run = size_t(clear) - 2;
    // With a minimum of 2, four pixels of index 1 become 4 1 1 4 1 1 5: seven codes of 3 bits,
    // which fill three bytes.
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % run == 0)
            codes.Put(clear, minimum + 1);
        codes.Put(pixels[i], minimum + 1);
    }
    // The end code follows the clear code directly. It keeps the same width because the last run
    // stayed short enough.
    codes.Put(clear + 1, minimum + 1);
    return codes.Finish();
}

// GIF stores 16-bit numbers low byte first.
void Put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The last two members have defaults, so a plain frame needs only its size and data.
struct TFrameSpec {
    int Width, Height;
    std::vector<uint8_t> Data;
    bool Interlaced = false;
    int Transparent = -1; ///< a graphic control extension marking this index
};

/// A GIF89a with a global table of four colours: black, red, green, blue.
std::vector<uint8_t> Gif(int width, int height, std::initializer_list<TFrameSpec> frames)
{
    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    // The flag byte announces a global table and its size: the low three bits are 1, and 2 << 1 =
    // 4 colours. The header thus takes bytes 0 to 12, the table 13 to 24, and the first block
    // starts at 25.
    out.insert(out.end(), {0x91, 0, 0});
    out.insert(out.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    for (const TFrameSpec& f : frames) {
        // The extension applies to the image that follows, so it must come before the frame's
        // descriptor.
        if (f.Transparent >= 0)
            out.insert(out.end(), {'!', 0xF9, 4, 1, 0, 0, uint8_t(f.Transparent), 0});
        out.push_back(',');
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, f.Width);
        Put16(out, f.Height);
        // Only the interlace bit can be set here. With no local table announced, the frame uses
        // the global colours.
        out.push_back(f.Interlaced ? 0x40 : 0);
        out.insert(out.end(), f.Data.begin(), f.Data.end());
    }
    out.push_back(';');
    return out;
}

// Reads the frame that is current at the moment of the call, with red in the high byte and without
// the fourth byte.
uint32_t Pixel(TGIFImage& gif, int x, int y)
{
    return gif.CurrentBitmap()->PixelsForReading()->Row(y)[x] & 0xFFFFFF;
}

// Grey isn't in the table: it is what an index beyond the four colours shows as.
constexpr uint32_t Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF,
                   Grey = 0x808080;

} // namespace

TEST(GifImageTest, FramesLoadShowTheFirstAndSaveUnchanged)
{
    // The first frame has a different colour in each column and starts its second row with index
    // 0, so swapped rows or columns would show.
    const std::vector<uint8_t> bytes = Gif(3, 2,
                                           {{3, 2, LiteralData(2, {1, 2, 3, 0, 1, 2})},
                                            {3, 2, LiteralData(2, {3, 3, 3, 3, 3, 3})},
                                            {3, 2, LiteralData(2, {0, 0, 0, 0, 0, 0})}});
    TGIFImage gif;
    ASSERT_TRUE(gif.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(gif.FrameCount(), 3u);
    EXPECT_EQ(gif.Width(), 3);
    EXPECT_EQ(gif.Height(), 2);
    EXPECT_EQ(Pixel(gif, 0, 0), Red);
    EXPECT_EQ(Pixel(gif, 2, 0), Blue);
    EXPECT_EQ(Pixel(gif, 0, 1), Black);
    gif.SetCurrentFrame(1);
    EXPECT_EQ(Pixel(gif, 1, 1), Blue);

    // These data hold a clear code after every second pixel. Saving must copy them, since coding
    // the pixels anew would hardly repeat that pattern.
    std::vector<uint8_t> saved;
    gif.SaveToBytes(saved);
    EXPECT_EQ(saved, bytes) << "the frames' data are written as read";
}

TEST(GifImageTest, FramesLargerThanTheScreenAreClippedToIt)
{
    struct TCase {
        const char* Name;
        TFrameSpec Frame;
        std::vector<uint32_t> Rows; // the screen's 3 x 2 pixels, row after row
    };
    // Six codes fill the first two rows of a frame three wide, and the 3 x 2 screen shows them.
    const std::vector<uint8_t> six = LiteralData(2, {1, 2, 3, 3, 2, 1});
    // In the first case the three codes cover only the start of a row 65535 wide, so the screen's
    // second row stays black. In the interlaced case the second three codes go to row 8, which is
    // off the screen.
    const TCase cases[] = {
        {"a frame 65535 wide and 940 high",
         {65535, 940, LiteralData(2, {1, 2, 3})},
         {Red, Green, Blue, 0, 0, 0}},
        {"a frame of the screen's width and more rows", {3, 900, six}, {Red, Green, Blue, Blue, Green, Red}},
        // Row 1 comes in the last pass, after the codes have run out.
        {"an interlaced frame taller than the screen", {3, 700, six, true}, {Red, Green, Blue, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> bytes = Gif(3, 2, {c.Frame});
        TGIFImage gif;
        ASSERT_TRUE(gif.LoadFromBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(gif.Width(), 3);
        EXPECT_EQ(gif.Height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(Pixel(gif, x, y), c.Rows[size_t(y * 3 + x)]) << x << "," << y;
        // Clipping concerns only what is shown; the saved frame keeps its full size and data.
        std::vector<uint8_t> saved;
        gif.SaveToBytes(saved);
        EXPECT_EQ(saved, bytes) << "the frame is written as it was read";
    }
}

TEST(GifImageTest, DecodingFollowsTheCodeTable)
{
    // m = 2: clear 4, end 5. "0", then 6 (the next free code: "00"), then 6 again, then end.
    TCodes table(2);
    for (const auto& [code, size] : {std::pair{4, 3}, {0, 3}, {6, 3}, {6, 3}, {5, 4}})
        table.Put(code, size);
    // A code beyond the next free one is damage: decoding stops and the rest stays index 0.
    TCodes beyond(2);
    for (const auto& [code, size] : {std::pair{4, 3}, {1, 3}, {7, 3}, {2, 3}, {5, 3}})
        beyond.Put(code, size);
    // Codes between the colours and the clear code are pixels: 6 is an entry past the table.
    TCodes literal(3);
    for (const auto& [code, size] : {std::pair{8, 4}, {1, 4}, {6, 4}, {9, 4}})
        literal.Put(code, size);
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Data;
        std::vector<uint32_t> Row;
    };
    // A minimum of 12 would need codes of 13 bits, more than the format's 12, so nothing is
    // decoded. Such pixel damage still lets the file load.
    const TCase cases[] = {
        {"strings of the table", table.Finish(), {Black, Black, Black, Black, Black}},
        {"a code past the table", beyond.Finish(), {Red, Black, Black, Black, Black}},
        {"codes below clear", literal.Finish(), {Red, Grey, Black, Black, Black}},
        {"no data at all", {2, 0}, {Black, Black, Black, Black, Black}},
        {"a minimum code size of 12", {12, 1, 0xFF, 0}, {Black, Black, Black, Black, Black}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Undecoded pixels keep index 0, black.
        const std::vector<uint8_t> bytes = Gif(5, 1, {{5, 1, c.Data}});
        TGIFImage gif;
        ASSERT_TRUE(gif.LoadFromBytes(bytes.data(), bytes.size()));
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(gif, x, 0), c.Row[size_t(x)]) << "x " << x;
    }
}

TEST(GifImageTest, InterlacedRowsAndTransparency)
{
    // Rows come in pass order 0, 4, 2, 1, 3.
    const std::vector<uint8_t> bytes = Gif(1, 5, {{1, 5, LiteralData(2, {0, 0, 2, 1, 3}), true, 2}});
    TGIFImage gif;
    ASSERT_TRUE(gif.LoadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(Pixel(gif, 0, 0), Black);
    EXPECT_EQ(Pixel(gif, 0, 1), Red);
    EXPECT_EQ(Pixel(gif, 0, 2), White) << "the transparent index reads as white";
    EXPECT_EQ(Pixel(gif, 0, 3), Blue);
    EXPECT_EQ(Pixel(gif, 0, 4), Black);
    std::vector<uint8_t> saved;
    gif.SaveToBytes(saved);
    TGIFImage again;
    ASSERT_TRUE(again.LoadFromBytes(saved.data(), saved.size()));
    EXPECT_TRUE(again.Frame(0).Interlaced);
}

TEST(GifImageTest, DamagedFilesFailOrKeepWhatWasRead)
{
    const std::vector<uint8_t> good =
        Gif(2, 2, {{2, 2, LiteralData(2, {1, 1, 1, 1})}, {2, 2, LiteralData(2, {2, 2, 2, 2})}});
    TGIFImage gif;
    ASSERT_TRUE(gif.LoadFromBytes(good.data(), good.size()));
    // The saved form stands for the whole state of the image, so comparing it after each failed
    // load shows that nothing was replaced.
    const std::vector<uint8_t> before = [&] {
        std::vector<uint8_t> b;
        gif.SaveToBytes(b);
        return b;
    }();

    std::vector<uint8_t> noImage = Gif(2, 2, {});
    // Ten bytes end just after the screen size, before the header is complete.
    std::vector<uint8_t> cutHeader(good.begin(), good.begin() + 10);
    std::vector<uint8_t> noColours = good;
    noColours[10] = 0x00; // no global table: the first frame has no colours
    // The 12 table bytes must go along with the flag, or they would be read as blocks.
    noColours.erase(noColours.begin() + 13, noColours.begin() + 25);
    for (const auto& bad : {std::vector<uint8_t>{'P', 'N', 'G'}, noImage, cutHeader, noColours}) {
        EXPECT_FALSE(gif.LoadFromBytes(bad.data(), bad.size()));
        std::vector<uint8_t> after;
        gif.SaveToBytes(after);
        EXPECT_EQ(after, before) << "a failed read changes nothing";
    }

    // Cut inside the second frame: the first stays.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 4);
    TGIFImage partial;
    ASSERT_TRUE(partial.LoadFromBytes(cut.data(), cut.size()));
    EXPECT_GE(partial.FrameCount(), 1u);
    EXPECT_EQ(Pixel(partial, 1, 1), Red);
}

TEST(GifImageTest, BitmapsAreCodedAndDecodeTheSame)
{
    struct TCase {
        const char* Name;
        TPixelFormat Format;
        uint32_t Colours;
        int32_t Width, Height;
        size_t Entries;
        int Minimum;
    };
    // The table size is a power of two, so 200 colours take 256 entries. The minimum code size
    // follows the bitmap's format and not its colour count: two colours in 24 bits still give 8. A
    // 1-bit picture gives 2, the smallest the format allows. In the last case 60000 irregular
    // pixels produce more strings than the 4096 codes can name, so the encoder has to start its
    // table again.
    const TCase cases[] = {
        {"1-bit", TPixelFormat::Bit1, 2, 16, 8, 2, 2},
        {"two colours in 24 bits", TPixelFormat::Bit24, 2, 16, 8, 2, 8},
        {"more strings than a table holds", TPixelFormat::Bit24, 200, 300, 200, 256, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TBitmap> bitmap = NewBitmap24OfSize(c.Width, c.Height);
        // The fixed seed makes each run draw the same picture.
        uint32_t seed = 12345;
        for (int32_t y = 0; y < c.Height; ++y)
            for (int32_t x = 0; x < c.Width; ++x) {
                seed = seed * 1103515245u + 12345u;
                // The upper bits are used because the low bits of such a generator repeat after a
                // few steps.
                const uint32_t k = (seed >> 16) % c.Colours;
                // The largest product, 199 x 0x010203, is below 0xFFFFFF, so different k give
                // different colours.
                bitmap->ScanLine(y)[x] = c.Colours == 2 ? (k ? 0xFFFFFF : 0) : k * 0x010203u;
            }
        // Converted only after drawing; black and white both survive in a 1-bit palette.
        if (c.Format != TPixelFormat::Bit24)
            bitmap->SetPixelFormat(c.Format);
        TGIFImage gif;
        EXPECT_EQ(gif.AddFrame(*bitmap), 0);
        std::vector<uint8_t> bytes;
        gif.SaveToBytes(bytes);
        // Guards the reads below. Behind the 13 header bytes and the table come the image
        // separator, eight bytes of position and size, the flags at offset 9 and the minimum code
        // size at offset 10.
        ASSERT_GT(bytes.size(), 13 + 3 * c.Entries + 11);
        EXPECT_EQ(size_t(2) << (bytes[10] & 7), c.Entries) << "the global table";
        EXPECT_EQ(bytes[13 + 3 * c.Entries + 9] & 0x80, 0) << "no local table";
        EXPECT_EQ(bytes[13 + 3 * c.Entries + 10], c.Minimum) << "the minimum code size";

        TGIFImage again;
        EXPECT_EQ(again.GetPalette(), nullptr) << "no frames";
        ASSERT_TRUE(again.LoadFromBytes(bytes.data(), bytes.size()));
        ASSERT_NE(again.GetPalette(), nullptr);
        EXPECT_EQ(again.GetPalette()->size(), c.Entries) << "the current frame's colours";
        const host::TDibSection* decoded = again.CurrentBitmap()->PixelsForReading();
        const host::TDibSection* original = bitmap->PixelsForReading();
        ASSERT_EQ(decoded->Width(), c.Width);
        ASSERT_EQ(decoded->Height(), c.Height);
        // Differences are counted so that a broken decoder gives one failure and not one for each
        // of up to 60000 pixels.
        int differences = 0;
        for (int32_t y = 0; y < c.Height; ++y)
            for (int32_t x = 0; x < c.Width; ++x)
                differences += (decoded->Row(y)[x] & 0xFFFFFF) != (original->Row(y)[x] & 0xFFFFFF);
        EXPECT_EQ(differences, 0);
    }
}
