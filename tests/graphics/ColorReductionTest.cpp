/*
 * Builds small pictures with known colours and checks how they are reduced to palettes and how
 * they turn by 90 degrees. The exact reduction changes a bitmap in place and picks the format by
 * counting distinct colours, whereas the reduction by level returns a new picture and may merge
 * colours. Results are read back as colours with PixelAt, so a wrong palette entry and a wrong
 * index both show up. A process-wide switch that rules out 4-bit pictures is turned on for a
 * single call and then off again.
 */
#include "graphics/ColorReduction.h"

#include "host/gdi/TDibSection.h"
#include "graphics/Bitmap.h"

#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace graphics;

namespace {

/// A 24-bit picture whose pixel i (row by row) has colour `colors[i % count]`.
std::unique_ptr<TBitmap> WithColors(const std::vector<host::TColorRef>& colors, int32_t width = 20,
                                    int32_t height = 10)
{
    // The colour list must not be empty, since the index is taken modulo its size. A list longer
    // than width x height would leave its last colours out of the picture.
    auto bitmap = NewBitmap24OfSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bitmap->ScanLine(y)[x] = host::ColorToPixel(colors[size_t(y * width + x) % colors.size()]);
    return bitmap;
}

} // namespace

TEST(ColorReductionTest, BitmapsTakeTheSmallestExactPalette)
{
    // The sort keys are 200 for the blue and 10 x 65536 = 655360 for the red, so blue comes first,
    // although its colour reference is the larger number.
    auto two = WithColors({host::Rgb(0, 0, 200), host::Rgb(10, 0, 0)});
    ReduceBitmapColorDepth(*two);
    EXPECT_EQ(two->PixelFormat(), TPixelFormat::Bit1);
    // Ascending by blue + green x 256 + red x 65536.
    EXPECT_EQ(two->Palette(), (std::vector<host::TColorRef>{host::Rgb(0, 0, 200), host::Rgb(10, 0, 0)}));
    EXPECT_EQ(PixelAt(*two, 1, 0), host::Rgb(10, 0, 0));

    // One colour more than 4 bits can index, so the picture needs 8 bits. That palette has a full
    // 256 entries: 17 colours and 239 of black filling. None of the 17 is black, as green and blue
    // are 5.
    std::vector<host::TColorRef> seventeen;
    for (uint8_t i = 0; i < 17; ++i)
        seventeen.push_back(host::Rgb(uint8_t(i * 10), 5, 5));
    auto many = WithColors(seventeen);
    ReduceBitmapColorDepth(*many);
    EXPECT_EQ(many->PixelFormat(), TPixelFormat::Bit8);
    ASSERT_EQ(many->Palette().size(), 256u);
    EXPECT_EQ(std::count(many->Palette().begin() + 17, many->Palette().end(), 0u), 239);
    EXPECT_EQ(PixelAt(*many, 16, 0), host::Rgb(160, 5, 5));

    // Three colours are too many for 1 bit and get 4 bits, unless the switch below is on, when
    // they go straight to 8 bits.
    auto three = WithColors({1, 2, 3});
    ReduceBitmapColorDepth(*three);
    EXPECT_EQ(three->PixelFormat(), TPixelFormat::Bit4);
    AvoidFourBitImages() = true;
    auto avoided = WithColors({1, 2, 3});
    ReduceBitmapColorDepth(*avoided);
    AvoidFourBitImages() = false;
    EXPECT_EQ(avoided->PixelFormat(), TPixelFormat::Bit8);

    // The 300 values are all different and the 600 pixels show each one twice. No palette of 256
    // can hold them, so the picture stays at 24 bits.
    std::vector<host::TColorRef> all;
    for (int i = 0; i < 300; ++i)
        all.push_back(host::TColorRef(i * 7));
    auto photo = WithColors(all, 30, 20);
    ReduceBitmapColorDepth(*photo);
    EXPECT_EQ(photo->PixelFormat(), TPixelFormat::Bit24);
}

TEST(ColorReductionTest, ReducingToLevelsOfColours)
{
    // 200 colours, none two in the same 8 x 8 x 8 cube would need more than 16 entries.
    std::vector<host::TColorRef> colors;
    for (int i = 0; i < 200; ++i)
        colors.push_back(host::Rgb(uint8_t(i), uint8_t(255 - i), uint8_t((i * 37) % 256)));
    // The 800 pixels show each of the 200 colours four times.
    auto picture = WithColors(colors, 40, 20);
    auto sixteen = ReduceColors(*picture, 3);
    EXPECT_EQ(sixteen->PixelFormat(), TPixelFormat::Bit8);
    EXPECT_EQ(sixteen->Palette().size(), 16u);
    // Collects the colours the pixels really show, as the palette size alone says nothing about
    // them.
    std::set<host::TColorRef> used;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x)
            used.insert(PixelAt(*sixteen, x, y));
    EXPECT_LE(used.size(), 16u);

    // Level 0 starts its palette with black and white, in that order.
    auto blackAndWhite = ReduceColors(*picture, 0);
    EXPECT_EQ(blackAndWhite->Palette()[0], 0u);
    EXPECT_EQ(blackAndWhite->Palette()[1], 0xFFFFFFu);

    // Few colours far apart come through exactly, diffused or not.
    const std::vector<host::TColorRef> few = {host::Rgb(0, 0, 0), host::Rgb(255, 0, 0),
                                              host::Rgb(0, 128, 255), host::Rgb(200, 200, 64)};
    for (int level : {2, 7}) {
        SCOPED_TRACE(level);
        auto exact = ReduceColors(*WithColors(few), level);
        // Row 3 lies deep enough for errors carried down from earlier rows to show. Its first
        // pixel has index 60, a multiple of 4, so the row begins with the first colour again.
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(PixelAt(*exact, x, 3), few[size_t(3 * 20 + x) % 4]);
    }
}

TEST(ColorReductionTest, QuarterTurnsMoveEveryPixelFormat)
{
    for (TPixelFormat format : {TPixelFormat::Bit1, TPixelFormat::Bit4, TPixelFormat::Bit8,
                                TPixelFormat::Bit24, TPixelFormat::Bit32}) {
        SCOPED_TRACE(int(format));
        auto bitmap = NewBitmapOfSize(3, 2);
        bitmap->SetPixelFormat(format);
        // A scan line takes one element per pixel whatever the format, so the same writes serve
        // 1-bit and 32-bit pictures.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                bitmap->ScanLine(y)[x] = 0;
        bitmap->ScanLine(0)[2] = 0xFFFFFF; // top right
        // The turn is anticlockwise: pixel (x, y) goes to (y, 2 - x). The white one at (2, 0)
        // lands on (0, 0), and the old top left corner on (0, 2).
        RotateBitmapQuarterTurn(bitmap);
        EXPECT_EQ(bitmap->Width(), 2);
        EXPECT_EQ(bitmap->Height(), 3);
        EXPECT_EQ(bitmap->PixelFormat(), format);
        EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xFFFFFFu) << "the top right corner turns to the top left";
        EXPECT_EQ(PixelAt(*bitmap, 0, 2), 0u);
    }
}
