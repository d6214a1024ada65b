/*
 * Checks the off-screen service bitmap and the drawing, colour and geometry helpers used with it.
 * Most drawing tests use a 40 x 30 bitmap, draw in a colour of their own and then count the pixels
 * of that colour on the surface. Each step takes a new colour or adds to a known count, because
 * nothing is erased in between. The colour and geometry tests compare plain return values and need
 * no bitmap.
 */
#include "graphics/ServiceBitmap.h"

#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"
#include "graphics/DrawHelpers.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphics;

namespace {
// Masks out the fourth byte of each pixel, so just the colour decides. The colour is converted to
// the surface's byte order before it is compared.
int CountColour(TServiceBitmap& sb, uint32_t color)
{
    int n = 0;
    const host::TDibSection& s = *sb.Surface();
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            n += (s.Row(y)[x] & 0xFFFFFF) == host::ColorToPixel(color);
    return n;
}

// The member is constructed before the constructor body sets up graphics, so its first size may
// not be relied on; SetSize fixes it before Allocate.
struct TSmallServiceBitmap {
    TServiceBitmap Bitmap;
    TSmallServiceBitmap()
    {
        InitGraphicsForTests();
        Bitmap.SetSize(40, 30);
        Bitmap.Allocate();
    }
};
} // namespace

TEST(ServiceBitmapTest, IsTheScreenSizePlus32)
{
    InitGraphicsForTests();
    TServiceBitmap sb;
    EXPECT_EQ(sb.Width(), ScreenWidth() + 32);
    EXPECT_EQ(sb.Height(), ScreenHeight() + 32);
}

TEST(ServiceBitmapTest, FillsStayInsideTheClipRectangle)
{
    TSmallServiceBitmap f;
    f.Bitmap.ClipRect = {10, 10, 20, 20};
    f.Bitmap.FillArea(0, 0, 100, 100, 0x0000FF);
    // The clip rectangle leaves 10 x 10 of the larger fill.
    EXPECT_EQ(CountColour(f.Bitmap, 0x0000FF), 100);
    f.Bitmap.ResetClip();
    // Left equals right, so the area is empty although it spans ten rows.
    f.Bitmap.FillArea(5, 0, 5, 10, 0x00FF00);
    EXPECT_EQ(CountColour(f.Bitmap, 0x00FF00), 0);
    // A frame around a single pixel is that pixel.
    f.Bitmap.FrameArea(5, 5, 6, 6, 0x00FF00);
    EXPECT_EQ(CountColour(f.Bitmap, 0x00FF00), 1);
    // The fourth byte is written as 0.
    EXPECT_EQ(f.Bitmap.Surface()->Row(5)[5], host::ColorToPixel(0x00FF00));
    // Single pixels ignore the clip rectangle; only the bitmap's edges hold them.
    f.Bitmap.ClipRect = {0, 0, 2, 2};
    // Of the three, (-1, 0) and (40, 29) lie just outside the 40 x 30 bitmap and are dropped; (39,
    // 29) is its last pixel.
    f.Bitmap.SetPixel(-1, 0, 0xFFFFFF);
    f.Bitmap.SetPixel(40, 29, 0xFFFFFF);
    f.Bitmap.SetPixel(39, 29, 0xFFFFFF);
    EXPECT_EQ(CountColour(f.Bitmap, 0xFFFFFF), 1);
    EXPECT_EQ(f.Bitmap.Surface()->Row(29)[39] & 0xFFFFFF, host::ColorToPixel(0xFFFFFF));
}

TEST(ServiceBitmapTest, PatternLinesRepeatTheirElementsLineWidthPixelsEach)
{
    TSmallServiceBitmap f;
    SetLineWidth(2);
    f.Bitmap.PatternLineH(0, 9, 3, 0xFFFFFF, 0);
    const uint32_t white = host::ColorToPixel(0xFFFFFF);
    for (int32_t row : {3, 4}) {
        std::string seen;
        for (int32_t x = 0; x < 10; ++x)
            seen += f.Bitmap.Surface()->Row(row)[x] == white ? '#' : '.';
        EXPECT_EQ(seen, "##..##..##");
    }
    // Six of the ten columns are inked in each of the two rows. The end column 9 is included.
    EXPECT_EQ(CountColour(f.Bitmap, 0xFFFFFF), 12);
    f.Bitmap.PatternLineV(20, 0, 7, 0x0000FF, 3);
    EXPECT_EQ(CountColour(f.Bitmap, 0x0000FF), 2 * 2 * 2); // elements 0 and 3 of 8, two columns
    // The line width is shared by later drawing, so it is put back. The checks above don't end the
    // test on failure, which lets this line run.
    SetLineWidth(1);
}

TEST(ServiceBitmapTest, AdaptColorToBackgroundKeepsTheDistanceFromThePaper)
{
    // The first colour is taken as meant for white paper, and its distance from white is carried
    // over to the given background. Black is 255 away, so it stays black on white and turns white
    // on black; white has no distance and stays as it is.
    EXPECT_EQ(AdaptColorToBackground(0x000000, 0xFFFFFF), 0x000000u);
    EXPECT_EQ(AdaptColorToBackground(0x000000, 0x000000), 0xFFFFFFu);
    EXPECT_EQ(AdaptColorToBackground(0xFFFFFF, 0xFFFFFF), 0xFFFFFFu);
    // Dark red on yellow: blue (background 32, distance 255) reaches 255 and carries 32; the
    // second pass carries 32 more and takes the 64 off red (255 - 127 = 128, then 64).
    EXPECT_EQ(AdaptColorToBackground(0x000080, 0x20FFFF), 0xFF0040u);
    // Light grey is too faint on white and is replaced by black, while middle grey has enough
    // contrast to be kept.
    EXPECT_EQ(EnsureTextContrast(0xC0C0C0, 0xFFFFFF), 0x000000u);
    EXPECT_EQ(EnsureTextContrast(0x808080, 0xFFFFFF), 0x808080u);
    // The largest possible ratio: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
}

TEST(ServiceBitmapTest, GeometryHelpers)
{
    // A segment of no length acts as a point. The distance is 5 by the 3-4-5 triangle, and a
    // distance equal to the tolerance still counts as near.
    EXPECT_TRUE(PointNearSegment({3, 4}, {0, 0}, {0, 0}, 5.0));
    EXPECT_FALSE(PointNearSegment({3, 4}, {0, 0}, {0, 0}, 4.9));
    EXPECT_TRUE(PointNearSegment({5, 1}, {0, 0}, {10, 0}, 1.0));
    // The point lies on the line's extension, 2 past its end, so distance is measured to the
    // segment and not to the endless line.
    EXPECT_FALSE(PointNearSegment({12, 0}, {0, 0}, {10, 0}, 1.5));
    host::TRect r{0, 0, 10, 10};
    EXPECT_FALSE(IntersectRectInPlace(r, {20, 0, 30, 10}));
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Bottom, 10);
    host::TRect s{0, 0, 10, 10};
    EXPECT_TRUE(IntersectRectInPlace(s, {5, 5, 30, 30}));
    EXPECT_EQ(s, (host::TRect{5, 5, 10, 10}));
    host::TRegion region;
    AddPixelToRegion(3, 3, region);
    AddRectToRegion({10, 10, 12, 12}, region);
    ExcludeRectFromRegion({11, 11, 12, 12}, region);
    EXPECT_TRUE(region.Contains(3, 3));
    EXPECT_FALSE(region.Contains(11, 11));
    // Both areas are 100 x 100, so the rectangle is only shifted, by 100 - 90 = 10 across and 50 -
    // 40 = 10 down.
    EXPECT_EQ(NormalToScreenRect({0, 0, 10, 10}, {100, 50, 200, 150}, {90, 40, 190, 140}),
              (host::TRect{10, 10, 20, 20}));
}

TEST(ServiceBitmapTest, DrawingHelpersOnItsContext)
{
    TSmallServiceBitmap f;
    DottedLineH(f.Bitmap.DC(), 0, 20, 1, 0x0000FF);
    EXPECT_EQ(CountColour(f.Bitmap, 0x0000FF), 5); // 0, 5, 10, 15, 20
    DrawWavyLine(f.Bitmap.DC(), 0, 30, 15, 0, 6, 1, 1, 0x00FF00);
    EXPECT_GT(CountColour(f.Bitmap, 0x00FF00), 20);
    // It waves between y - 1 and y + 1 and stays inside x 0..30 though its points run past.
    const uint32_t green = host::ColorToPixel(0x00FF00);
    auto inkAt = [&](int32_t x, int32_t y) {
        return (f.Bitmap.Surface()->Row(y)[x] & 0xFFFFFF) == green;
    };
    // Ink in rows 14 and 16 proves that the line swings both ways; a straight line would leave at
    // least one count at 0.
    int top = 0, bottom = 0, outside = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            if (!inkAt(x, y))
                continue;
            top += y == 14;
            bottom += y == 16;
            outside += x >= 30 || y < 14 || y > 16;
        }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_EQ(outside, 0);
    // Declared after the bitmap and so destroyed before it, while the context it was handed still
    // exists.
    TCanvas canvas;
    canvas.SetHandle(&f.Bitmap.DC());
    canvas.Brush().SetColor(0xFF0000);
    DrawUnderlineSample(canvas, {0, 20, 40, 30}, 1, false);
    // One row of pixels across the full width of 40.
    EXPECT_EQ(CountColour(f.Bitmap, 0xFF0000), 40);
}
