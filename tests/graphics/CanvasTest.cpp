/*
 * Draws on small in-memory surfaces through a canvas and checks the pixels, the font, brush and
 * pen values and the shared cache records that result. The path tested runs from a tool object to
 * its cache node, from there to a GDI object, and from the device context to the pixels. Nearly
 * every test begins by setting the environment to 100 %, since sizes in pixels and system colours
 * depend on it. The caches, the line width and the list of canvases are process-wide, so tests
 * compare counts with an earlier reading or put the value back.
 */
#include "graphics/Canvas.h"

#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "graphics/Environment.h"
#include "model/TCharFormat.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace model;
using namespace graphics;

namespace {
/// A canvas over a white surface.
struct TSurfaceCanvas {
    // Declaration order matters: the device context is built on the surface's address, and members
    // are destroyed in reverse, so the canvas goes first and the surface last.
    host::TDibSection Surface;
    host::TDeviceContext Dc;
    TCanvas Canvas;
    TSurfaceCanvas(int32_t w, int32_t h) : Surface(w, h), Dc(&Surface)
    {
        Canvas.SetHandle(&Dc);
        Canvas.FillRectColor(0xFFFFFF, {0, 0, w, h});
    }
    int Count(host::TColorRef color) const
    {
        // Surface pixels have red in the high byte while colour references have blue there, so the
        // colour is converted before comparing, and the mask drops the fourth byte.
        int n = 0;
        for (int32_t y = 0; y < Surface.Height(); ++y)
            for (int32_t x = 0; x < Surface.Width(); ++x)
                n += (Surface.Row(y)[x] & 0xFFFFFF) == host::ColorToPixel(color);
        return n;
    }
};
} // namespace

TEST(CanvasTest, FontSizeFollowsTheScreenResolution)
{
    InitGraphicsForTests();
    TFont font;
    // Points become pixels at 96 per inch: 12 x 96 / 72 = 16, stored negative as a character
    // height. Reading the size back reverses the sum.
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Size(), 12);
}

TEST(CanvasTest, EqualFontsShareOneCacheNode)
{
    InitGraphicsForTests();
    TFont a, b;
    a.SetNameW(u"Liberation Sans");
    a.SetHeight(-20);
    b.SetNameW(u"Liberation Sans");
    b.SetHeight(-20);
    ASSERT_EQ(a.Node(), b.Node());
    EXPECT_EQ(a.Handle(), b.Handle());
    // One use for each of the two fonts. Changing the height of b moves it to another record,
    // which leaves a as the only user.
    EXPECT_EQ(a.Node()->UseCount, 2);
    b.SetColor(0x0000FF);
    EXPECT_EQ(a.Color(), ClWindowText);
    b.SetHeight(-30);
    EXPECT_NE(a.Node(), b.Node());
    EXPECT_EQ(a.Node()->UseCount, 1);
}

TEST(CanvasTest, TheLastReleaseFreesTheFontAfterTheCanvasPutTheStockFontBack)
{
    InitGraphicsForTests();
    host::TDibSection surface(10, 10);
    host::TDeviceContext dc(&surface);
    TCanvas canvas;
    canvas.SetHandle(&dc);
    canvas.Font().SetNameW(u"Corvalen Test Box");
    canvas.Font().SetHeight(-37);
    // Read while the -37 record exists. The change to -38 drops that record and adds another, so
    // the later count is the same.
    const size_t before = FontCache().Count();
    canvas.TextOutW(0, 0, u"x");
    EXPECT_NE(dc.Font(), host::StockSystemFont());
    EXPECT_TRUE(canvas.State() & TCanvas::FontValid);
    canvas.Font().SetHeight(-38); // the -37 record has no other user: its node goes
    // The font must leave the device context before its object is freed, or the context would keep
    // a dangling pointer. The next text output selects the new font again.
    EXPECT_EQ(dc.Font(), host::StockSystemFont());
    EXPECT_FALSE(canvas.State() & TCanvas::FontValid);
    EXPECT_EQ(FontCache().Count(), before);
    canvas.TextOutW(0, 0, u"x");
    EXPECT_EQ(dc.Font()->LogFont().Height, -38);
}

TEST(CanvasTest, BrushAndPenRules)
{
    InitGraphicsForTests();
    TBrush brush;
    brush.SetColor(0x123456);
    // Clearing the style also turns the colour white, and setting a colour afterwards makes the
    // brush solid again.
    brush.SetStyle(TBrushStyle::Clear);
    EXPECT_EQ(brush.Color(), 0xFFFFFF);
    brush.SetColor(0x0000FF);
    EXPECT_EQ(brush.Style(), TBrushStyle::Solid);
    TPen pen;
    pen.SetWidth(3);
    // A negative width is ignored, so the earlier 3 stays.
    pen.SetWidth(-1);
    EXPECT_EQ(pen.Width(), 3);
}

TEST(CanvasTest, AutomaticAndSystemColoursResolve)
{
    InitGraphicsForTests();
    EXPECT_EQ(ResolveColor(AutoColor), host::GetSysColor(host::syscolor::WindowText));
    EXPECT_EQ(ResolveColor(SystemColor(5)), host::GetSysColor(5));
    EXPECT_EQ(ResolveColor(0x123456), 0x123456u);
    TPen pen;
    pen.SetColor(AutoColor);
    EXPECT_EQ(pen.Handle()->Color, host::GetSysColor(host::syscolor::WindowText));
}

TEST(CanvasTest, SystemColourChangesRemakeOnlySystemColourObjects)
{
    InitGraphicsForTests();
    TPen system, plain;
    system.SetColor(ClBtnShadow);
    plain.SetColor(0x00FF00);
    // Asking for the handles creates both pens, so the reset has something to drop. Afterwards the
    // system colour's record is empty until Handle() makes a new pen, while the plain one keeps
    // the same object.
    host::TGdiPen* systemHandle = system.Handle();
    host::TGdiPen* plainHandle = plain.Handle();
    (void)systemHandle;
    ResetSystemColorObjects();
    EXPECT_FALSE(system.Node()->Pen);
    EXPECT_EQ(plain.Handle(), plainHandle);
    EXPECT_EQ(system.Handle()->Color, host::GetSysColor(16));
}

TEST(CanvasTest, ThickFramesTakeTheLineWidthInTheBrushColour)
{
    InitGraphicsForTests();
    SetLineWidth(2);
    TSurfaceCanvas f(20, 20);
    f.Canvas.Brush().SetColor(0xFF0000);
    // A one-pixel frame of n x n covers 4n - 4 pixels: 36 for 10 and 28 for 8. The inner frame's
    // corner is at (3, 3), and (4, 4) is already inside.
    f.Canvas.ThickFrameRect({2, 2, 12, 12});
    // Two nested frames: 10 x 10 and 8 x 8 pixels around.
    EXPECT_EQ(f.Count(0xFF0000), 36 + 28);
    EXPECT_EQ(host::PixelToColor(f.Surface.Row(3)[3]), 0xFF0000u);
    EXPECT_EQ(host::PixelToColor(f.Surface.Row(4)[4]), 0xFFFFFFu);
    // A clear brush frames nothing.
    f.Canvas.Brush().SetColor(0x00FF00);
    // The style comes after the colour, because setting a colour would make the brush solid again.
    f.Canvas.Brush().SetStyle(TBrushStyle::Clear);
    f.Canvas.ThickFrameRect({2, 2, 12, 12});
    EXPECT_EQ(f.Count(0x00FF00), 0);
    SetLineWidth(1);
}

TEST(CanvasTest, EightBitTextIsUtf8)
{
    InitGraphicsForTests();
    TSurfaceCanvas s(60, 20);
    s.Canvas.Font().SetNameW(u"Corvalen Test Box");
    s.Canvas.Font().SetHeight(-10);
    s.Canvas.Font().SetColor(0);
    s.Canvas.Brush().SetStyle(TBrushStyle::Clear);
    // If each byte were taken as a character, there would be two boxes and a width of 12. The
    // width of 6 is the 5-pixel box and one pixel of spacing.
    s.Canvas.TextOut(0, 0, "\xC3\xA9"); // "é": one character, one box of 5 x 9
    EXPECT_EQ(s.Count(0), 5 * 9);
    EXPECT_EQ(s.Canvas.TextWidth("\xC3\xA9"), 6);
}

TEST(CanvasTest, TruncateTextKeepsWhatFitsBeforeTheDots)
{
    InitGraphicsForTests();
    TSurfaceCanvas s(10, 10);
    s.Canvas.Font().SetNameW(u"Corvalen Test Box");
    s.Canvas.Font().SetHeight(-10); // 6 pixels per letter, 6 per dot
    EXPECT_EQ(s.Canvas.TruncateText(u"abcdef", 100), u"abcdef");
    // The dots take 18 of the 30 pixels, which leaves 12 for two letters. With 5 pixels not even
    // the dots fit, yet they are still returned whole.
    EXPECT_EQ(s.Canvas.TruncateText(u"abcdef", 30), u"ab...");
    EXPECT_EQ(s.Canvas.TruncateText(u"abcdef", 5), u"...");
    EXPECT_EQ(s.Canvas.TextHeight(), 12);
    // The line is 12 high in a 20-pixel rectangle: (20 - 12) / 2 = 4.
    EXPECT_EQ(s.Canvas.CenteredTextTop({0, 0, 10, 20}), 4);
}

TEST(CanvasTest, DrawingIsBracketedByChangingAndChanged)
{
    InitGraphicsForTests();
    TSurfaceCanvas s(10, 10);
    std::vector<std::string> events;
    // Set after the constructor's white fill, so that fill isn't recorded. One fill gives one pair
    // of events, and MoveTo adds none because it draws nothing.
    s.Canvas.OnChanging = [&](TCanvas*) {
        events.push_back("changing");
    };
    s.Canvas.OnChange = [&](TCanvas*) {
        events.push_back("changed");
    };
    s.Canvas.FillRectColor(0xFF, {0, 0, 5, 5});
    s.Canvas.MoveTo(0, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "changed"}));
    EXPECT_EQ(s.Count(0xFF), 25);
    EXPECT_EQ(s.Canvas.GetPixel(1, 1), 0xFFu);
}

TEST(CanvasTest, CanvasesEnterAndLeaveTheCanvasList)
{
    // Other canvases may be alive, so the test measures the growth and not an absolute size.
    const size_t before = CanvasList().size();
    {
        TCanvas canvas;
        EXPECT_EQ(CanvasList().size(), before + 1);
    }
    EXPECT_EQ(CanvasList().size(), before);
}
