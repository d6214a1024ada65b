/*
 * Paints page previews onto an off-screen surface and judges them by counting pixels that differ
 * from a green background. Each painting test sets up a canvas, changes a few fields of the
 * default page settings, calls PaintPagePreview and then reads the surface back. Only the pixels
 * are examined, so the tests depend on the page, its text and its separators never using the
 * background colour. Fitting of explicit column widths is checked on the section format alone,
 * without a canvas.
 */
#include "layout/PagePreview.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "graphics/Canvas.h"
#include "model/DocTypes.h"
#include "model/TSection.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace model;
using namespace layout;
using namespace graphics;

namespace {

constexpr uint32_t Background = 0x00C000;

/// A canvas over a surface, with a green brush for the picture's background.
struct TPreviewCanvas {
    // The order of these members matters: Dc is constructed with the address of Surface, so
    // Surface must come first, and it is then also destroyed after Dc.
    host::TDibSection Surface;
    host::TDeviceContext Dc;
    TCanvas Canvas;
    TPreviewCanvas(int32_t w, int32_t h) : Surface(w, h), Dc(&Surface)
    {
        graphics::InitGraphicsForTests();
        Canvas.SetHandle(&Dc);
        // The surface starts out white, which counts as something other than background. A count
        // of zero therefore proves that the painter filled the whole rectangle with the brush, not
        // merely that it drew nothing.
        Canvas.FillRectColor(0xFFFFFF, {0, 0, w, h});
        Canvas.Brush().SetColor(Background);
    }
    bool IsBackground(int32_t x, int32_t y) const
    {
        // The top byte of a pixel carries no colour, so it is masked off before comparing.
        return (Surface.Row(y)[x] & 0xFFFFFF) == host::ColorToPixel(Background);
    }
    int32_t CountOther(const host::TRect& r) const
    {
        int32_t n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                n += !IsBackground(x, y);
        return n;
    }
    /// Runs of pixels other than the background along a row: their starts and ends.
    std::vector<std::pair<int32_t, int32_t>> Runs(int32_t y, int32_t width) const
    {
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (int32_t x = 0; x < width; ++x) {
            if (IsBackground(x, y))
                continue;
            // Runs are half open, so a run's second value is the next x that would extend it.
            // Pixels 3, 4 and 7 give {3, 5} and {7, 8}.
            if (runs.empty() || runs.back().second != x)
                runs.push_back({x, x + 1});
            else
                runs.back().second = x + 1;
        }
        return runs;
    }
};

TPageParams A4()
{
    TPageParams p;
    DefaultPageParams(p);
    return p;
}

TEST(PagePreviewTest, TooSmallARectangleShowsTheBackgroundOnly)
{
    struct TCase {
        const char* Name;
        host::TRect Rect;
        uint8_t Mirror;
    };
    // The mirrored case is wider because two pages and the five-pixel gap share the width: 25
    // pixels leave at most ten for each page.
    const TCase cases[] = {
        {"20 pixels wide", {0, 0, 20, 100}, 0},
        {"25 pixels wide, mirrored", {0, 0, 25, 100}, 1},
        {"20 pixels high", {0, 0, 100, 20}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPreviewCanvas f(120, 120);
        TPageParams setup = A4();
        setup.MirrorMargins = c.Mirror;
        PaintPagePreview(f.Canvas, c.Rect, setup, nullptr, nullptr, TApplyTo::WholeDocument,
                         PreviewFlag::Outline);
        EXPECT_EQ(f.CountOther(c.Rect), 0);
    }
}

TEST(PagePreviewTest, ARectangleLargerThanThePaperStillPaintsAtScaleOne)
{
    TPreviewCanvas f(200, 200);
    TPageParams setup = A4();
    setup.PaperWidth = setup.PaperHeight = 100;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 10;
    PaintPagePreview(f.Canvas, {0, 0, 200, 200}, setup, nullptr, nullptr, TApplyTo::WholeDocument, 0);
    // Everything on the page counts, blank paper and text alike. A page stretched to the rectangle
    // would give 200 * 200 instead.
    EXPECT_EQ(f.CountOther({0, 0, 200, 200}), 100 * 100) << "a page of 100 x 100 pixels";
}

TEST(PagePreviewTest, AnUnsetSettingShowsTheBackgroundOnly)
{
    TPreviewCanvas f(120, 160);
    TPageParams setup = A4();
    // The smallest 32-bit integer marks a setting as unset; it must not reach the scaling as a
    // real width.
    setup.PaperWidth = int32_t(0x80000000);
    PaintPagePreview(f.Canvas, {0, 0, 120, 160}, setup, nullptr, nullptr, TApplyTo::WholeDocument, 0);
    EXPECT_EQ(f.CountOther({0, 0, 120, 160}), 0);
}

TEST(PagePreviewTest, MirroredMarginsShowTwoPagesFivePixelsApart)
{
    TPreviewCanvas f(200, 160);
    TPageParams setup = A4();
    setup.MirrorMargins = 1;
    PaintPagePreview(f.Canvas, {0, 0, 200, 160}, setup, nullptr, nullptr, TApplyTo::WholeDocument, 0);
    const auto runs = f.Runs(80, 200);
    // The checks below index both runs, so a different count has to end the test here.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].first - runs[0].second, 5);
    EXPECT_EQ(runs[0].second - runs[0].first, runs[1].second - runs[1].first);
}

TEST(PagePreviewTest, ExplicitColumnWidthsFitTheTextWidth)
{
    TSectionFormat format;
    DefaultSectionFormat(format);
    format.EqualColumns = 0;
    format.ColumnCount = 2;
    format.Columns[0].Width = format.Columns[1].Width = 3000;
    format.Columns[0].SpaceAfter = 720;
    // The space of 720 is kept and only the widths are scaled: 9071 - 720 leaves 8351, and 3000 *
    // 8351 / 6000 is 4175.5, rounded up to 4176 for both columns.
    FitColumnWidths(format, 9071);
    EXPECT_EQ(format.Columns[0].Width, 4176);
    EXPECT_EQ(format.Columns[1].Width, 4176);

    format.Columns[0].Width = format.Columns[1].Width = 0;
    // With a sum of zero there is no ratio to scale by.
    FitColumnWidths(format, 9071);
    EXPECT_EQ(format.Columns[0].Width, 0) << "widths that sum to nothing stay";

    format.Columns[0].Width = format.Columns[1].Width = 3000;
    format.EqualColumns = 1;
    FitColumnWidths(format, 9071);
    EXPECT_EQ(format.Columns[0].Width, 3000) << "equal columns are not explicit";
}

TEST(PagePreviewTest, ColumnsWithALineBetweenShowSeparators)
{
    // Counts the pixels that are neither background nor page colour. Text is counted in both
    // calls, so only the difference between them tells whether separators were drawn.
    auto marks = [](int32_t lineBetween) {
        TPreviewCanvas f(200, 260);
        TSectionFormat format;
        DefaultSectionFormat(format);
        format.ColumnCount = 3;
        format.LineBetween = lineBetween;
        PaintPagePreview(f.Canvas, {0, 0, 200, 260}, A4(), &format, nullptr, TApplyTo::WholeDocument, 0);
        // The page's own colour, at its top-left corner.
        const auto runs = f.Runs(130, 200);
        // Halfway down the page, the first pixel that is not background lies in the left margin,
        // where no text can hide the paper's colour.
        const uint32_t page = f.Surface.Row(130)[runs.front().first] & 0xFFFFFF;
        int32_t n = 0;
        for (int32_t y = 0; y < 260; ++y)
            for (int32_t x = 0; x < 200; ++x)
                n += !f.IsBackground(x, y) && (f.Surface.Row(y)[x] & 0xFFFFFF) != page;
        return n;
    };
    const int32_t without = marks(0);
    const int32_t with = marks(1);
    EXPECT_GT(with, without) << "two separators between three columns";
}

} // namespace
