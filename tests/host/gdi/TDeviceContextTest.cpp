/*
 * Paints on small in-memory surfaces through a drawing context and reads the pixels back, covering
 * lines, rectangles, raster operations, clipping, text, polygons, hatches and dashes. The drawing
 * tests build a TCanvasFixture, select pens, brushes or fonts into its context, draw, then probe
 * single pixels with At or total them with Count, so that both position and area are pinned. The
 * blit tests use bare surfaces of one or two pixels instead. Pens, brushes and fonts are handed
 * over by address, so they are locals that stay alive while the drawing runs.
 */
#include "host/gdi/TDeviceContext.h"

#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"

#include "tests/host/gdi/TestColors.h"

#include <gtest/gtest.h>

#include <memory>

using namespace host;

namespace {

/// A white surface with a context over it.
struct TCanvasFixture {
    // Declared before Dc because Dc is constructed with this surface's address: members are built
    // in declaration order and destroyed in reverse, so the surface outlives the context.
    TDibSection Surface;
    TDeviceContext Dc;
    // The default size gives 400 pixels, the total expected of Count(White) once a drawing has
    // undone itself.
    explicit TCanvasFixture(int32_t w = 20, int32_t h = 20) : Surface(w, h), Dc(&Surface)
    {
        TGdiBrush white{White, false};
        Dc.FillRect({0, 0, w, h}, &white);
    }
    // Takes surface coordinates and reads past the context, so neither the viewport origin nor the
    // clip region changes what it returns.
    TColorRef At(int32_t x, int32_t y) const { return PixelToColor(Surface.Row(y)[x]); }
    // Scans the whole surface, so a stray pixel outside the intended shape spoils the total as
    // well.
    int Count(TColorRef color) const
    {
        int n = 0;
        for (int32_t y = 0; y < Surface.Height(); ++y)
            for (int32_t x = 0; x < Surface.Width(); ++x)
                n += At(x, y) == color;
        return n;
    }
};

} // namespace

TEST(TDeviceContextTest, OnePixelLinesDrawTheFirstPointAndLeaveOutTheLast)
{
    struct TCase {
        const char* Name;
        int32_t Dx, Dy;
    };
    // The last case is neither straight nor diagonal: with -5, 3 the longer axis decides, so 5
    // pixels are expected.
    const TCase cases[] = {{"east", 5, 0},        {"west", -5, 0},      {"south", 0, 5},
                           {"north", 0, -5},      {"south-east", 5, 5}, {"north-west", -5, -5},
                           {"north-east", 5, -5}, {"south-west", -5, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCanvasFixture f;
        TGdiPen pen{Red, 1, false};
        f.Dc.SelectPen(&pen);
        f.Dc.MoveTo(10, 10);
        f.Dc.LineTo(10 + c.Dx, 10 + c.Dy);
        EXPECT_EQ(f.At(10, 10), Red);
        EXPECT_EQ(f.At(10 + c.Dx, 10 + c.Dy), White);
        // One pixel per step along the longer axis, the start included and the end left out.
        EXPECT_EQ(f.Count(Red), std::max(std::abs(c.Dx), std::abs(c.Dy)));
        // The position moves to the end point although that pixel was not painted, so a following
        // LineTo would begin by painting it.
        EXPECT_EQ(f.Dc.CurrentPosition(), (TPoint{10 + c.Dx, 10 + c.Dy}));
    }
}

TEST(TDeviceContextTest, RectanglesLeaveOutTheirRightAndBottomEdges)
{
    TCanvasFixture f;
    TGdiBrush red{Red, false};
    // Columns 2 to 6 and rows 3 to 4 are filled: 5 by 2 makes 10 pixels.
    f.Dc.FillRect({2, 3, 7, 5}, &red);
    EXPECT_EQ(f.Count(Red), 10);
    EXPECT_EQ(f.At(6, 4), Red);
    EXPECT_EQ(f.At(7, 4), White);
    EXPECT_EQ(f.At(6, 5), White);

    TCanvasFixture frame;
    // The 4 by 4 outline less its 2 by 2 inside leaves 12 pixels, with (5, 5) as the last corner
    // painted.
    frame.Dc.FrameRect({2, 2, 6, 6}, &red);
    EXPECT_EQ(frame.Count(Red), 12);
    EXPECT_EQ(frame.At(5, 5), Red);
    EXPECT_EQ(frame.At(3, 3), White);

    TCanvasFixture one;
    // In a one-pixel frame the four sides fall on the same pixel, which must still be painted.
    one.Dc.FrameRect({5, 5, 6, 6}, &red);
    EXPECT_EQ(one.Count(Red), 1);

    TCanvasFixture inverted;
    // White inverted is 0, so 4 by 5 pixels turn black; inverting again restores all 400 white
    // ones.
    inverted.Dc.InvertRect({0, 0, 4, 5});
    EXPECT_EQ(inverted.Count(0), 20);
    inverted.Dc.InvertRect({0, 0, 4, 5});
    EXPECT_EQ(inverted.Count(White), 400);
}

TEST(TDeviceContextTest, RasterOperationsCombineSourceAndDestinationBitByBit)
{
    struct TCase {
        const char* Name;
        uint32_t Rop;
        uint8_t Source, Destination, Expected;
    };
    // 0xF0 over 0xCC pairs the bits as 1-1, 1-0, 0-1 and 0-0, two of each, so one result byte
    // shows an operation's whole truth table. Erase, for example, keeps source bits where the
    // destination is clear: 0xF0 and 0x33 give 0x30.
    const TCase cases[] = {
        {"copy", rop::SrcCopy, 0xC5, 0x3A, 0xC5},
        {"invert (xor)", rop::SrcInvert, 0xF0, 0xCC, 0x3C},
        {"and", rop::SrcAnd, 0xF0, 0xCC, 0xC0},
        {"paint (or)", rop::SrcPaint, 0xF0, 0xCC, 0xFC},
        {"erase", rop::SrcErase, 0xF0, 0xCC, 0x30},
        {"destination invert", rop::DstInvert, 0xF0, 0xCC, 0x33},
        {"not copy", rop::NotSrcCopy, 0xF0, 0xCC, 0x0F},
        {"not erase", rop::NotSrcErase, 0xF0, 0xCC, 0x03},
        {"merge paint", rop::MergePaint, 0xF0, 0xCC, 0xCF},
        {"blackness", rop::Blackness, 0xF0, 0xCC, 0x00},
        {"whiteness", rop::Whiteness, 0xF0, 0xCC, 0xFF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDibSection src(1, 1), dst(1, 1);
        // Multiplying by 0x010101 repeats the byte in the three colour channels, so a channel
        // handled differently would show. The comparison below masks off the top byte, which is
        // not part of the colour.
        src.Row(0)[0] = c.Source * 0x010101u;
        dst.Row(0)[0] = c.Destination * 0x010101u;
        TDeviceContext s(&src), d(&dst);
        ASSERT_TRUE(d.BitBlt(0, 0, 1, 1, s, 0, 0, c.Rop));
        EXPECT_EQ(dst.Row(0)[0] & 0xFFFFFF, c.Expected * 0x010101u);
    }
    // The pattern operations take the brush.
    TDibSection dst(1, 1);
    dst.Row(0)[0] = 0xCCCCCC;
    TDeviceContext d(&dst);
    TGdiBrush brush{0xF0F0F0, false};
    d.SelectBrush(&brush);
    // 0xF0 xor 0xCC is 0x3C in each channel. The next call then replaces that result with the
    // plain brush colour.
    d.PatBlt(0, 0, 1, 1, rop::PatInvert);
    EXPECT_EQ(dst.Row(0)[0] & 0xFFFFFF, 0x3C3C3Cu);
    d.PatBlt(0, 0, 1, 1, rop::PatCopy);
    EXPECT_EQ(dst.Row(0)[0] & 0xFFFFFF, 0xF0F0F0u);
}

TEST(TDeviceContextTest, MaskedCopyKeepsTheDestinationWhereTheMaskIsWhite)
{
    // Both pixels start alike in source and in destination, so any difference in the result comes
    // from the mask alone.
    TDibSection src(2, 1), dst(2, 1), mask(2, 1);
    src.Row(0)[0] = src.Row(0)[1] = 0x112233;
    dst.Row(0)[0] = dst.Row(0)[1] = 0xAABBCC;
    mask.Row(0)[0] = 0xFFFFFF; // transparent
    mask.Row(0)[1] = 0;
    mask.SetMonochrome(true);
    TDeviceContext s(&src), d(&dst);
    ASSERT_TRUE(d.MaskBlt(0, 0, 2, 1, s, 0, 0, mask, 0, 0, 0xCCAA0029));
    EXPECT_EQ(dst.Row(0)[0] & 0xFFFFFF, 0xAABBCCu);
    EXPECT_EQ(dst.Row(0)[1] & 0xFFFFFF, 0x112233u);
}

TEST(TDeviceContextTest, MonochromeSourcesTakeTheTextAndBackgroundColours)
{
    TDibSection mono(2, 1), dst(2, 1);
    mono.SetMonochrome(true);
    mono.Row(0)[0] = 0;        // black: text colour
    mono.Row(0)[1] = 0xFFFFFF; // white: background colour
    TDeviceContext s(&mono), d(&dst);
    // The colours are set on the destination context d, not on s, which holds the monochrome
    // surface: the destination decides how black and white are translated.
    d.SetTextColor(Rgb(1, 2, 3));
    d.SetBkColor(Rgb(4, 5, 6));
    d.BitBlt(0, 0, 2, 1, s, 0, 0, rop::SrcCopy);
    EXPECT_EQ(PixelToColor(dst.Row(0)[0]), Rgb(1, 2, 3));
    EXPECT_EQ(PixelToColor(dst.Row(0)[1]), Rgb(4, 5, 6));
}

TEST(TDeviceContextTest, ClippingOriginAndSavedStates)
{
    TCanvasFixture f;
    TGdiBrush red{Red, false};
    // Saved before the clip is narrowed, so that RestoreState below brings back the unclipped
    // context.
    f.Dc.SaveState();
    f.Dc.IntersectClipRect({5, 5, 10, 10});
    // Takes one corner pixel out of the 5 by 5 clip, leaving 24. The clip box stays the same,
    // since it bounds the region and the other pixels still reach every side.
    f.Dc.ExcludeClipRect({5, 5, 6, 6});
    f.Dc.FillRect({0, 0, 20, 20}, &red);
    EXPECT_EQ(f.Count(Red), 24);
    EXPECT_EQ(f.Dc.ClipBox(), (TRect{5, 5, 10, 10}));
    EXPECT_TRUE(f.Dc.RestoreState());
    // Logical (0, 0) now lands on surface pixel (10, 10). That pixel lies just outside the earlier
    // clip, whose right and bottom edges are exclusive, so painting it also proves that the clip
    // was restored.
    f.Dc.SetViewportOrigin({10, 10});
    f.Dc.SetPixel(0, 0, 0);
    EXPECT_EQ(f.At(10, 10), 0u);
    EXPECT_EQ(f.Dc.GetPixel(0, 0), 0u);
    // Logical x 20 becomes surface x 30, beyond the 20-pixel width, so there is no pixel to read.
    EXPECT_EQ(f.Dc.GetPixel(20, 0), InvalidColor);
}

TEST(TDeviceContextTest, TextWithAnAdvanceArrayPutsEachGlyphAtTheGivenX)
{
    TCanvasFixture f(120, 30);
    TLogFont lf;
    lf.Height = -10;
    lf.FaceName = SyntheticFontName;
    TGdiFont font(lf);
    f.Dc.SelectFont(&font);
    f.Dc.SetBkMode(TBkMode::Transparent);
    f.Dc.SetTextColor(0);
    // An advance is the distance from one glyph's origin to the next, so the last one, 6, moves no
    // glyph in this string.
    const int32_t advances[] = {30, 7, 41, 6};
    ASSERT_TRUE(f.Dc.ExtTextOut(2, 0, 0, nullptr, u"HHHH", advances));
    // Each box starts at its origin: 2, 32, 39, 80.
    const int32_t row = 5;
    std::vector<int32_t> starts;
    // A glyph starts where a black pixel has no black pixel to its left. This needs a white gap
    // between neighbours, even across the narrow step from 32 to 39.
    for (int32_t x = 0; x < 120; ++x)
        if (f.At(x, row) == 0 && (x == 0 || f.At(x - 1, row) != 0))
            starts.push_back(x);
    EXPECT_EQ(starts, (std::vector<int32_t>{2, 32, 39, 80}));
}

TEST(TDeviceContextTest, RealFontsDrawInkAtTheirAdvances)
{
    TCanvasFixture f(200, 40);
    TLogFont lf;
    lf.Height = -20;
    lf.FaceName = u"Liberation Sans";
    lf.Quality = TFontQuality::NonAntialiased;
    TGdiFont font(lf);
    f.Dc.SelectFont(&font);
    f.Dc.SetBkMode(TBkMode::Transparent);
    f.Dc.SetTextColor(0);
    // The left edge of the ink of "l" alone, then of "l" placed at 50 and 120.
    f.Dc.TextOut(0, 0, u"l");
    // Searches column by column, so the first hit is the leftmost ink at or after the given x,
    // whatever its height; -1 means there is none.
    auto firstInk = [&](int32_t from) {
        for (int32_t x = from; x < 200; ++x)
            for (int32_t y = 0; y < 40; ++y)
                if (f.At(x, y) == 0)
                    return x;
        return -1;
    };
    // The gap between the origin and the ink belongs to the font, so it is measured here rather
    // than written as a constant.
    const int32_t bearing = firstInk(0);
    ASSERT_GE(bearing, 0);
    TGdiBrush white{White, false};
    f.Dc.FillRect({0, 0, 200, 40}, &white);
    const int32_t advances[] = {50, 70, 0};
    f.Dc.ExtTextOut(0, 0, 0, nullptr, u"lll", advances);
    EXPECT_EQ(firstInk(0), bearing);
    // Starting 3 pixels past the previous left edge skips the rest of that stroke, so the search
    // finds the next letter.
    EXPECT_EQ(firstInk(bearing + 3), 50 + bearing);
    EXPECT_EQ(firstInk(50 + bearing + 3), 120 + bearing);
}

TEST(TDeviceContextTest, CharactersTheFontLacksAreDrawnWithAFontThatHasThem)
{
    // Liberation Sans has no "∈" nor "∧"; the test fonts' DejaVu Sans has both. Drawn with Liberation
    // Sans at the same places, they must come out as DejaVu Sans draws them, not as boxes, while
    // the letters around them keep Liberation Sans.
    auto draw = [](const char16_t* face, std::u16string_view text) {
        // Held by pointer because Dc was given the address of Surface: the fixture must stay where
        // it was built when it leaves the lambda.
        auto f = std::make_unique<TCanvasFixture>(120, 40);
        TLogFont lf;
        lf.Height = -20;
        lf.FaceName = face;
        lf.Quality = TFontQuality::NonAntialiased;
        TGdiFont font(lf);
        f->Dc.SelectFont(&font);
        f->Dc.SetBkMode(TBkMode::Transparent);
        f->Dc.SetTextColor(0);
        f->Dc.SetTextAlign(textalign::Left | textalign::Baseline); // one baseline for both fonts
        const int32_t advances[] = {30, 30, 30};
        f->Dc.ExtTextOut(0, 30, 0, nullptr, text, advances);
        return f;
    };
    // Returns the pixels of the columns from up to, but not including, to, row by row, so that two
    // drawings can be compared exactly.
    auto columns = [](const TCanvasFixture& f, int32_t from, int32_t to) {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = from; x < to; ++x)
                pixels.push_back(f.At(x, y));
        return pixels;
    };
    const auto mixed = draw(u"Liberation Sans", u"l\u2208\u2227");
    const auto dejaVu = draw(u"DejaVu Sans", u"l\u2208\u2227");
    const auto liberation = draw(u"Liberation Sans", u"lll");
    // With advances of 30, the letter owns columns 0 to 29 and the two symbols own columns 30 to
    // 89.
    EXPECT_EQ(columns(*mixed, 30, 90), columns(*dejaVu, 30, 90))
        << "the missing characters, in the fallback font";
    EXPECT_EQ(columns(*mixed, 0, 30), columns(*liberation, 0, 30)) << "the letter, in the run's own font";
    // Guards the two checks above: if both fonts drew the letter alike, matching Liberation Sans
    // would prove nothing.
    EXPECT_NE(columns(*mixed, 0, 30), columns(*dejaVu, 0, 30)) << "the two fonts' letters differ";
}

TEST(TDeviceContextTest, OpaqueTextFillsItsCellWithTheBackgroundColour)
{
    TCanvasFixture f(60, 30);
    TLogFont lf;
    lf.Height = -10;
    lf.FaceName = SyntheticFontName;
    TGdiFont font(lf);
    f.Dc.SelectFont(&font);
    f.Dc.SetBkColor(Red);
    f.Dc.SetTextColor(0);
    // Spaces leave no ink, so the red pixels are the background cell alone.
    f.Dc.TextOut(0, 0, u"  ");
    // Two spaces of 3 pixels, 12 pixels high (ascent 9 + descent 3).
    EXPECT_EQ(f.Count(Red), 6 * 12);
    EXPECT_EQ(f.Dc.TextExtent(u"  "), (TSize{6, 12}));
}

TEST(TDeviceContextTest, FocusRectangleRemovesItselfWhenDrawnTwice)
{
    TCanvasFixture f;
    f.Dc.DrawFocusRect({2, 2, 12, 8});
    // Only some black is required, which leaves the pattern of the outline open; the second
    // drawing must bring back all 400 white pixels.
    EXPECT_GT(f.Count(0), 0);
    f.Dc.DrawFocusRect({2, 2, 12, 8});
    EXPECT_EQ(f.Count(White), 400);
}

TEST(TDeviceContextTest, PolygonsFillPixelsWhoseCentresLieInside)
{
    TCanvasFixture square;
    TGdiBrush red{Red, false, THatch::None};
    square.Dc.SelectBrush(&red);
    // Without an outline only the filled inside is counted; a visible pen would paint along the
    // edges as well.
    square.Dc.SelectPen(StockNullPen());
    const TPoint box[] = {{2, 3}, {7, 3}, {7, 5}, {2, 5}};
    square.Dc.Polygon(box, 4);
    EXPECT_EQ(square.Count(Red), 10) << "like a rectangle: right and bottom edges stay out";

    // A five-pointed star drawn in one stroke: its centre is inside by winding, outside by
    // alternate filling.
    const TPoint star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (TPolyFillMode mode : {TPolyFillMode::Alternate, TPolyFillMode::Winding}) {
        TCanvasFixture f;
        f.Dc.SelectBrush(&red);
        f.Dc.SelectPen(StockNullPen());
        f.Dc.SetPolyFillMode(mode);
        f.Dc.Polygon(star, 5);
        // The outline winds twice around the centre: an even number is outside for alternate
        // filling, a nonzero one is inside for winding. The point (10, 3) in the top arm is
        // circled once, so both modes fill it.
        EXPECT_EQ(f.At(10, 11), mode == TPolyFillMode::Winding ? Red : White);
        EXPECT_EQ(f.At(10, 3), Red);
    }
}

TEST(TDeviceContextTest, HatchedBrushesAndDashedPensFollowTheirPatterns)
{
    TCanvasFixture f(16, 16);
    TGdiBrush cross{Red, false, THatch::Cross};
    f.Dc.SetBkMode(TBkMode::Transparent);
    f.Dc.FillRect({0, 0, 16, 16}, &cross);
    EXPECT_EQ(f.At(7, 0), Red);
    EXPECT_EQ(f.At(0, 7), Red);
    EXPECT_EQ(f.At(3, 3), White) << "a transparent background leaves the gaps alone";
    // Two columns and two rows of 16 pixels make 64, less the 4 crossings that would be counted
    // twice: 60.
    EXPECT_EQ(f.Count(Red), 2 * 16 + 2 * 16 - 4);

    TCanvasFixture opaque(16, 16);
    opaque.Dc.SetBkMode(TBkMode::Opaque);
    opaque.Dc.SetBkColor(Blue);
    opaque.Dc.FillRect({0, 0, 16, 16}, &cross);
    EXPECT_EQ(opaque.At(3, 3), Blue);

    TCanvasFixture dashed(40, 3);
    TGdiPen dash{Red, 1, false, TPenStyle::Dash};
    dashed.Dc.SetBkMode(TBkMode::Transparent);
    dashed.Dc.SelectPen(&dash);
    dashed.Dc.MoveTo(0, 1);
    dashed.Dc.LineTo(40, 1);
    EXPECT_EQ(dashed.At(17, 1), Red);
    EXPECT_EQ(dashed.At(18, 1), White);
    EXPECT_EQ(dashed.At(24, 1), Red);
    // A dash is 18 pixels on and 6 off. Over 40 pixels that paints 0 to 17 and 24 to 39, which
    // makes 34.
    EXPECT_EQ(dashed.Count(Red), 18 + 16);

    // A line from far outside to far outside (a metafile's huge coordinates) is drawn where it
    // crosses the surface, at once, its dashes where they would be on the whole line.
    TCanvasFixture crossing(40, 40);
    crossing.Dc.SetBkMode(TBkMode::Transparent);
    crossing.Dc.SelectPen(&dash);
    crossing.Dc.MoveTo(-2000000000, 1);
    // The line is 4000000000 pixels long, more than a 32-bit signed integer holds. Its pattern
    // starts at the far end: 2000000000 leaves 8 modulo 24, so x 0 is already 8 pixels into a
    // dash, which ends at x 9.
    crossing.Dc.LineTo(2000000000, 1);
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(crossing.At(x, 1), (int64_t(x) + 2000000000) % 24 < 18 ? Red : White) << x;
    TGdiPen solid{Blue, 1, false, TPenStyle::Solid};
    crossing.Dc.SelectPen(&solid);
    // The ends are symmetric around the origin, so the line passes through each (x, x). It is
    // drawn after the dashed line and therefore wins at (1, 1), where they cross.
    crossing.Dc.MoveTo(-1000000000, -1000000000);
    crossing.Dc.LineTo(1000000000, 1000000000);
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(crossing.At(x, x), Blue) << x;
}
