/*
 * Checks how bitmaps share, load, save, resample, convert and draw their pixels. BMP input is
 * assembled byte by byte, so that a test can produce both valid streams and ones with a single
 * wrong field. Results are read back as colours with red in the lowest byte, so 0x0000FF is red
 * and 0xFF0000 is blue. Each test initialises graphics before it creates a bitmap. Assigned
 * bitmaps share one image until one of them is written to, which decides how a test may look at
 * pixels without disturbing what it checks.
 */
#include "graphics/Bitmap.h"

#include "host/gdi/TDibSection.h"
#include "host/shell/Files.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace graphics;

namespace {
/// BMP bytes written field by field.
struct TBmp {
    std::vector<uint8_t> Bytes;
    void U8(uint8_t v) { Bytes.push_back(v); }
    // Low byte first, as BMP requires: U16(24) appends 0x18, 0x00. U32 builds on this by writing
    // its low half first.
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v));
        U16(uint16_t(v >> 16));
    }
    // Fourteen bytes: the two letters and three zero fields. The pixel offset is therefore 0 here,
    // and the pixels directly follow the header and any colour table.
    void FileHeader(char first = 'B', char second = 'M')
    {
        U8(uint8_t(first));
        U8(uint8_t(second));
        U32(0);
        U32(0);
        U32(0);
    }
    // Forty bytes in the order of the Windows info header. The first zero after the bit count
    // means uncompressed. A negative size is stored as its two's complement, so -4 becomes
    // 0xFFFFFFFC.
    void InfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t colors = 0, uint16_t planes = 1)
    {
        U32(40);
        U32(uint32_t(w));
        U32(uint32_t(h));
        U16(planes);
        U16(bits);
        U32(0);
        U32(0);
        U32(0);
        U32(0);
        U32(colors);
        U32(0);
    }
};

/// A 2 x 2 24-bit picture: bottom row red, blue; top row green, white.
std::vector<uint8_t> SmallBmp24()
{
    TBmp b;
    b.FileHeader();
    b.InfoHeader(2, 2, 24);
    // Pixels are stored blue, green, red, so 0, 0, 255 is red. Two pixels take 6 bytes, and two
    // zeros pad the row to a multiple of 4.
    const uint8_t rows[2][8] = {{0, 0, 255, 255, 0, 0, 0, 0}, {0, 255, 0, 255, 255, 255, 0, 0}};
    for (auto& row : rows)
        for (uint8_t v : row)
            b.U8(v);
    return b.Bytes;
}

// Goes through ScanLine, which gives the bitmap its own copy of a shared image. Where sharing must
// survive the look, read through PixelsForReading instead.
host::TColorRef RawPixelAt(TBitmap& bitmap, int32_t x, int32_t y)
{
    return host::PixelToColor(bitmap.ScanLine(y)[x]);
}
} // namespace

TEST(BitmapTest, AssignedBitmapsShareAnImageUntilOneIsDrawnOn)
{
    InitGraphicsForTests();
    auto a = NewBitmapOfSize(4, 4);
    auto b = NewBitmap();
    auto c = NewBitmap();
    b->Assign(a.get());
    c->Assign(a.get());
    EXPECT_EQ(&a->Image(), &b->Image());
    EXPECT_EQ(a->Image().RefCount(), 3);
    // Drawing gives b an image of its own; a and c must go on sharing the old one.
    b->Canvas().FillRectColor(0x0000FF, {0, 0, 4, 4});
    EXPECT_NE(&a->Image(), &b->Image());
    EXPECT_EQ(&a->Image(), &c->Image());
    EXPECT_EQ(RawPixelAt(*b, 1, 1), 0x0000FFu);
    // Read without ScanLine, because a still has to share its image with c for the next step.
    EXPECT_EQ(host::PixelToColor(a->PixelsForReading()->Row(1)[1]), 0xFFFFFFu);
    // Writing through a row copies a shared image too.
    c->ScanLine(0)[0] = 0;
    EXPECT_EQ(host::PixelToColor(a->PixelsForReading()->Row(0)[0]), 0xFFFFFFu);
}

TEST(BitmapTest, SetSizeFillsNewAreaWithTheBrushColour)
{
    InitGraphicsForTests();
    auto plain = NewBitmapOfSize(2, 2);
    EXPECT_EQ(RawPixelAt(*plain, 1, 1), 0xFFFFFFu);
    plain->ScanLine(0)[0] = host::ColorToPixel(0x00FF00);
    // Set after the bitmap exists, so it can only affect the area added by SetSize. Growing from 2
    // x 2 to 3 x 3 adds the last row and column, which (2, 2) belongs to.
    plain->Canvas().Brush().SetColor(0x0000FF);
    plain->SetSize(3, 3);
    EXPECT_EQ(RawPixelAt(*plain, 0, 0), 0x00FF00u); // the old picture stays in the corner
    EXPECT_EQ(RawPixelAt(*plain, 2, 2), 0x0000FFu);
}

TEST(BitmapTest, ReadsAndWritesBmpStreams)
{
    InitGraphicsForTests();
    const std::vector<uint8_t> bytes = SmallBmp24();
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromBytes(bytes.data(), bytes.size()).IsOk());
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::Bit24);
    // The first stored row is the bottom one, so red and blue are found at y = 1 and the second
    // stored row at y = 0.
    EXPECT_EQ(RawPixelAt(bitmap, 0, 1), host::Rgb(255, 0, 0));
    EXPECT_EQ(RawPixelAt(bitmap, 1, 1), host::Rgb(0, 0, 255));
    EXPECT_EQ(RawPixelAt(bitmap, 0, 0), host::Rgb(0, 255, 0));
    std::vector<uint8_t> written;
    bitmap.SaveToBytes(written);
    TBitmap again;
    ASSERT_TRUE(again.LoadFromBytes(written.data(), written.size()).IsOk());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(RawPixelAt(again, x, y), RawPixelAt(bitmap, x, y));
    // The automatic transparent colour is the bottom-left pixel.
    EXPECT_EQ(uint32_t(bitmap.TransparentColor()), 0x020000FFu);
}

TEST(BitmapTest, SavingToAFileReplacesItWholeAndNeverWritesIntoTheOldOne)
{
    InitGraphicsForTests();
    namespace fs = std::filesystem;
    // The process id keeps test runs that share a home folder out of each other's files.
    const fs::path folder = fs::path(std::getenv("HOME")) / ("bitmaps-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path target = folder / "image.bmp", other = folder / "other-name.bmp";
    const std::string old = "the previous content";
    ASSERT_TRUE(host::ReplaceFileContents(target.string(), old).IsOk());
    // A second name of the same file must keep the old bytes: the new file takes the name's place.
    fs::create_hard_link(target, other);
    const std::vector<uint8_t> bytes = SmallBmp24();
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromBytes(bytes.data(), bytes.size()).IsOk());
    ASSERT_TRUE(bitmap.SaveToFile(target.u16string()).IsOk());
    TBitmap again;
    ASSERT_TRUE(again.LoadFromFile(target.u16string()).IsOk());
    EXPECT_EQ(RawPixelAt(again, 1, 1), host::Rgb(0, 0, 255));
    const auto kept = host::ReadFileBytes(other.string());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(std::string(kept->begin(), kept->end()), old);
    // A folder that does not exist is an error.
    EXPECT_FALSE(bitmap.SaveToFile((folder / "missing" / "image.bmp").u16string()).IsOk());
    fs::remove_all(folder);
}

TEST(BitmapTest, CoreHeaderWithEightBitsReadsThreeByteColours)
{
    InitGraphicsForTests();
    TBmp b;
    b.FileHeader();
    // A header size of 12 announces the old core header, in which width, height, planes and bits
    // are 16-bit values and no colour count exists. The table then has the full 256 entries for 8
    // bits.
    b.U32(12);
    b.U16(1);
    b.U16(1);
    b.U16(1);
    b.U16(8);
    for (int i = 0; i < 256; ++i) { // entry 1 is red, the rest black
        b.U8(0);
        b.U8(0);
        // Red comes last in an entry, and no fourth byte follows as it would in the 40-byte
        // format. Reading four bytes per entry would shift each colour after the first.
        b.U8(i == 1 ? 255 : 0);
    }
    b.U32(1); // pixel index 1, padded to 4 bytes
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromBytes(b.Bytes.data(), b.Bytes.size()).IsOk());
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::Bit8);
    EXPECT_EQ(RawPixelAt(bitmap, 0, 0), host::Rgb(255, 0, 0));
    EXPECT_EQ(bitmap.Palette().size(), 256u);
    // Written back with a 40-byte header and the same colours.
    std::vector<uint8_t> written;
    bitmap.SaveToBytes(written);
    // Offset 14 is the first byte after the file header, the low byte of the info header's size.
    EXPECT_EQ(written[14], 40);
    TBitmap again;
    ASSERT_TRUE(again.LoadFromBytes(written.data(), written.size()).IsOk());
    EXPECT_EQ(RawPixelAt(again, 0, 0), host::Rgb(255, 0, 0));
}

TEST(BitmapTest, BadStreamsFailAndLeaveTheBitmapAsItWas)
{
    InitGraphicsForTests();
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Message;
    };
    auto make = [](auto fill) {
        TBmp b;
        fill(b);
        return b.Bytes;
    };
    // Each case spoils one property, and the exact message is compared, so a stream refused for a
    // different reason also fails the test.
    const TCase cases[] = {
        {"starts with BA", make([](TBmp& b) {
             b.FileHeader('B', 'A');
             b.InfoHeader(1, 1, 24);
             b.U32(0);
         }),
         "not a bitmap stream: it does not start with \"BM\""},
        {"two planes", make([](TBmp& b) {
             b.FileHeader();
             b.InfoHeader(1, 1, 24, 0, 2);
             b.U32(0);
         }),
         "bitmap has 2 planes"},
        {"seven bits per pixel", make([](TBmp& b) {
             b.FileHeader();
             b.InfoHeader(1, 1, 7);
             b.U32(0);
         }),
         "bitmap has 7 bits per pixel"},
        {"too many colours", make([](TBmp& b) {
             // Eight bits can address only 256 colours. No table follows the header, so the count
             // itself has to be refused, before any entry is read.
             b.FileHeader();
             b.InfoHeader(1, 1, 8, 1000);
         }),
         "bitmap colour table of 1000 entries"},
        {"huge size", make([](TBmp& b) {
             // Both sides are the largest signed 32-bit value, 2147483647. Their product does not
             // fit in 32 bits, so the range has to be checked before a buffer size is worked out.
             b.FileHeader();
             b.InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 24);
         }),
         "bitmap size 2147483647 x 2147483647 is out of range"},
        {"negative width", make([](TBmp& b) {
             b.FileHeader();
             b.InfoHeader(-4, 4, 24);
         }),
         "bitmap size -4 x 4 is out of range"},
        {"header cut short", make([](TBmp& b) {
             // The header claims 40 bytes, but only 8 are there, counting the size field itself.
             b.FileHeader();
             b.U32(40);
             b.U32(1);
         }),
         "bitmap header runs past the end of the stream"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto bitmap = NewBitmapOfSize(3, 3);
        // Comparing addresses is stricter than comparing pixels: a failed load may not even
        // replace the image with an equal one.
        const TBitmapImage* before = &bitmap->Image();
        const host::TStatus status = bitmap->LoadFromBytes(c.Bytes.data(), c.Bytes.size());
        ASSERT_FALSE(status.IsOk());
        EXPECT_EQ(status.Error().Message, c.Message);
        EXPECT_EQ(&bitmap->Image(), before);
        EXPECT_EQ(bitmap->Width(), 3);
    }
}

TEST(BitmapTest, TruncatedAndCorruptedStreamsNeverCrash)
{
    InitGraphicsForTests();
    std::vector<uint8_t> bytes = SmallBmp24();
    // Cuts at each length from 0 to the whole stream. The results are ignored, since some cuts may
    // load and others fail; only surviving the call matters.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        TBitmap bitmap;
        (void)bitmap.LoadFromBytes(bytes.data(), cut);
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> damaged = bytes;
        // XOR with a nonzero value is sure to change the byte, so each round damages exactly one
        // position.
        damaged[i] ^= 0xA5;
        TBitmap bitmap;
        (void)bitmap.LoadFromBytes(damaged.data(), damaged.size());
    }
    // A run-length picture whose runs pass the edges.
    TBmp b;
    b.FileHeader();
    b.U32(40);
    b.U32(2);
    b.U32(2);
    b.U16(1);
    b.U16(8);
    b.U32(1); // RLE8
    b.U32(0);
    b.U32(0);
    b.U32(0);
    b.U32(2);
    b.U32(0);
    b.U32(0);
    b.U32(0x00FFFFFF);
    // Pairs of RLE8 codes: 200 pixels of colour 1 in a row of 2, a jump (0, 2) by 250 columns and
    // 250 rows, then (0, 9), which announces nine literal pixels that are not there.
    for (uint8_t v : {uint8_t(200), uint8_t(1), uint8_t(0), uint8_t(2), uint8_t(250), uint8_t(250),
                      uint8_t(0), uint8_t(9)})
        b.U8(v);
    TBitmap rle;
    ASSERT_TRUE(rle.LoadFromBytes(b.Bytes.data(), b.Bytes.size()).IsOk());
    // The load succeeds, and the part of the first run that fits is kept: the bottom-left pixel
    // has colour 1, white.
    EXPECT_EQ(RawPixelAt(rle, 0, 1), 0xFFFFFFu);
}

TEST(BitmapTest, RunLengthDataThatEndsEarlyLeavesTheRestInTheFirstColour)
{
    InitGraphicsForTests();
    TBmp b;
    b.FileHeader();
    b.U32(40);
    b.U32(3); // width
    b.U32(2); // height, bottom-up
    b.U16(1);
    b.U16(8);
    b.U32(1); // RLE8
    b.U32(4);
    b.U32(0);
    b.U32(0);
    b.U32(2);
    b.U32(0);
    // Table entries are stored blue, green, red, zero. Written low byte first, 0x00FF0000 gives 00
    // 00 FF 00, which is red, the reverse of the byte order in the colours compared below.
    b.U32(0x00FF0000);                                                 // colour 0: red
    b.U32(0x0000FF00);                                                 // colour 1: green
    for (uint8_t v : {uint8_t(1), uint8_t(1), uint8_t(0), uint8_t(1)}) // one pixel of colour 1, then the end
        b.U8(v);
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromBytes(b.Bytes.data(), b.Bytes.size()).IsOk());
    EXPECT_EQ(RawPixelAt(bitmap, 0, 1), host::Rgb(0, 255, 0)) << "the first stored row is the bottom one";
    // One pixel was coded out of six. These positions cover the rest of its row and both ends of
    // the row above, which the data never reaches.
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {0, 0}, {2, 0}})
        EXPECT_EQ(RawPixelAt(bitmap, x, y), host::Rgb(255, 0, 0)) << x << ", " << y;
}

TEST(BitmapTest, ResamplingOnePixelGivesEqualPixels)
{
    InitGraphicsForTests();
    auto source = NewBitmapOfSize(1, 1);
    source->ScanLine(0)[0] = host::ColorToPixel(host::Rgb(10, 120, 250));
    // All samples have to come from the single source pixel, even those beyond its edge. Filter
    // weights that did not add up to one would shift the colour.
    auto result = source->CreateResampled(10, 10, false);
    ASSERT_EQ(result->Width(), 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            ASSERT_EQ(RawPixelAt(*result, x, y), host::Rgb(10, 120, 250)) << x << "," << y;
}

TEST(BitmapTest, ResamplingToTheSameSizeSharesTheImage)
{
    InitGraphicsForTests();
    auto source = NewBitmapOfSize(100, 100);
    auto copy = source->CreateResampled(100, 100, true);
    // Sharpening is asked for here, yet the equal size alone decides: no pixels are computed and
    // the image is shared.
    EXPECT_EQ(&copy->Image(), &source->Image());
}

TEST(BitmapTest, SharpeningWhitensNearWhiteAndKeepsUniformAreas)
{
    InitGraphicsForTests();
    auto source = NewBitmapOfSize(2, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            source->ScanLine(y)[x] =
                host::ColorToPixel(x == 0 && y == 0 ? host::Rgb(251, 252, 255) : 0xFFFFFF);
    auto white = source->CreateResampled(3, 3, true);
    // The source pixel (251, 252, 255) is almost white and has to come out as pure white.
    EXPECT_EQ(RawPixelAt(*white, 0, 0), 0xFFFFFFu);
    auto grey = NewBitmapOfSize(3, 3);
    // A flat area has no differences between neighbours to strengthen, so any change of the grey,
    // also at the borders, would be an error.
    grey->Canvas().FillRectColor(0x808080, {0, 0, 3, 3});
    auto sharp = grey->CreateResampled(5, 5, true);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(RawPixelAt(*sharp, x, y), 0x808080u);
}

TEST(BitmapTest, DrawingATransparentBitmapLeavesItsTransparentColourOut)
{
    InitGraphicsForTests();
    auto sprite = NewBitmapOfSize(2, 1);
    sprite->ScanLine(0)[0] = host::ColorToPixel(0x00FF00); // transparent colour
    sprite->ScanLine(0)[1] = host::ColorToPixel(0x0000FF);
    sprite->SetTransparentColor(0x00FF00);
    sprite->SetTransparent(true);
    auto target = NewBitmapOfSize(4, 2);
    target->Canvas().Draw(0, 0, sprite.get());
    // The green pixel is skipped, so the white of the new target stays.
    EXPECT_EQ(RawPixelAt(*target, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(RawPixelAt(*target, 1, 0), 0x0000FFu);
    // Stretched, the same rule holds.
    target->Canvas().StretchDraw({0, 0, 4, 2}, sprite.get());
    // Doubled in both directions, the left sprite pixel covers columns 0 and 1 and the right one
    // columns 2 and 3. Row 1 was not touched by the first drawing, so it shows the stretched one
    // alone.
    EXPECT_EQ(RawPixelAt(*target, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(RawPixelAt(*target, 3, 1), 0x0000FFu);
    // With a solid brush the transparent pixels take the brush colour.
    auto painted = NewBitmapOfSize(2, 1);
    painted->Canvas().Brush().SetColor(0xFF0000);
    // Unlike Draw, which leaves the target as it was, this copy paints the blue brush where the
    // sprite has the given colour.
    painted->Canvas().CopyBitmapTransparent({0, 0, 2, 1}, sprite.get(), {0, 0, 2, 1}, 0x00FF00);
    EXPECT_EQ(RawPixelAt(*painted, 0, 0), 0xFF0000u);
    EXPECT_EQ(RawPixelAt(*painted, 1, 0), 0x0000FFu);
    // Another colour made transparent for one copy leaves the bitmap's own mask alone.
    painted->Canvas().CopyBitmapTransparent({0, 0, 2, 1}, sprite.get(), {0, 0, 2, 1}, 0x0000FF);
    // With red as the transparent colour, the green pixel is now copied and the red one gives way
    // to the brush.
    EXPECT_EQ(RawPixelAt(*painted, 0, 0), 0x00FF00u);
    EXPECT_EQ(RawPixelAt(*painted, 1, 0), 0xFF0000u);
    auto again = NewBitmapOfSize(2, 1);
    again->Canvas().Draw(0, 0, sprite.get());
    EXPECT_EQ(RawPixelAt(*again, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(RawPixelAt(*again, 1, 0), 0x0000FFu);
}

TEST(BitmapTest, PixelFormatsReduceColours)
{
    InitGraphicsForTests();
    auto bitmap = NewBitmapOfSize(1, 1);
    bitmap->ScanLine(0)[0] = host::ColorToPixel(host::Rgb(0x13, 0x57, 0x9B));
    bitmap->SetPixelFormat(TPixelFormat::Bit16);
    // The 16 bits are split 5-6-5, and the top bits are repeated to refill each byte. Red 0x13
    // keeps 2 of 31 and returns as 0x10, green 0x57 keeps 21 of 63 and returns as 0x55, blue 0x9B
    // keeps 19 of 31 and returns as 0x9C.
    EXPECT_EQ(RawPixelAt(*bitmap, 0, 0), host::Rgb(0x10, 0x55, 0x9C));
    // Starts from the already reduced colour; the lost bits do not come back.
    bitmap->SetPixelFormat(TPixelFormat::Bit4);
    EXPECT_EQ(RawPixelAt(*bitmap, 0, 0), host::TColorRef(0x808000)); // teal, the nearest of the sixteen
    std::vector<uint8_t> bytes;
    bitmap->SaveToBytes(bytes);
    TBitmap again;
    ASSERT_TRUE(again.LoadFromBytes(bytes.data(), bytes.size()).IsOk());
    // The format survives saving and loading along with the colour, so the picture is written with
    // 4 bits per pixel and not widened.
    EXPECT_EQ(again.PixelFormat(), TPixelFormat::Bit4);
    EXPECT_EQ(RawPixelAt(again, 0, 0), host::TColorRef(0x808000));
}
