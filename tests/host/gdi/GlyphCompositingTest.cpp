/*
 * Compares two ways of drawing smoothed text, pixel by pixel, and checks the mask format behind
 * one of them. SetOwnGlyphCompositing switches between the program's own masks and blending and
 * Qt's raster engine; each case is drawn once each way on equal surfaces, which may then differ
 * only by a rounding step. A second test builds one small mask from known coverage bytes and reads
 * its tables directly.
 */
#include "host/gdi/GlyphCompositing.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace host;

namespace {

// Returns the largest difference in any of the three colour channels, from 0 to 255, leaving out
// the top byte. The loops follow the size of the first surface, so the second must be at least as
// large.
int WorstChannelDifference(const TDibSection& a, const TDibSection& b)
{
    int worst = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            for (int shift : {0, 8, 16})
                worst = std::max(
                    worst, std::abs(int((a.Row(y)[x] >> shift) & 0xFF) - int((b.Row(y)[x] >> shift) & 0xFF)));
    return worst;
}

// Counts the different colours on the surface. Sorting comes first because std::unique drops only
// neighbouring duplicates.
size_t Shades(const TDibSection& s)
{
    std::vector<uint32_t> values;
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            values.push_back(s.Row(y)[x] & 0xFFFFFF);
    std::sort(values.begin(), values.end());
    return size_t(std::unique(values.begin(), values.end()) - values.begin());
}

} // namespace

// Text drawn through our masks and blending comes out as Qt's raster engine draws it, in any
// face, size, colour and paper, over earlier text and inside any clip.
TEST(GlyphCompositingTest, TextIsDrawnAsQtDrawsIt)
{
    struct TCase {
        const char* Name;
        const char16_t* Face;
        // Negative, so it gives the em in pixels. Two rows sit on either side of
        // MaxMaskedPixelsPerEm to cover both paths at the limit.
        int32_t Height;
        int32_t Weight;
        bool Italic;
        int32_t Width;   ///< 0: the natural width
        TColorRef Color; ///< of the text
        TColorRef Paper;
        // Runs once the paper is painted and the font selected, but before the text colour is set,
        // so it may change the colour for its own drawing.
        std::function<void(TDeviceContext&)> Before; ///< clips, stripes of paper
        uint32_t Options;
    };
    // Handed to ExtTextOut in each case, but only the last one sets the option that makes it clip.
    const TRect clipRect{30, 12, 150, 30};
    const TCase cases[] = {
        {"black on white", u"Liberation Serif", -16, 400, false, 0, 0, 0xFFFFFF, nullptr, 0},
        {"small bold sans", u"Liberation Sans", -11, 700, false, 0, 0, 0xFFFFFF, nullptr, 0},
        {"italic overhangs", u"Liberation Serif", -21, 400, true, 0, 0x202020, 0xFFFFFF, nullptr, 0},
        {"colour on colour", u"DejaVu Sans", -13, 400, false, 0, Rgb(32, 64, 240), Rgb(16, 32, 48), nullptr,
         0},
        {"light text on dark paper", u"Carlito", -15, 400, false, 0, 0xF0F0F0, 0x101010, nullptr, 0},
        {"the largest size through masks", u"Liberation Serif", -MaxMaskedPixelsPerEm, 400, false, 0, 0,
         0xFFFFFF, nullptr, 0},
        {"larger sizes go through Qt", u"Liberation Serif", -(MaxMaskedPixelsPerEm + 1), 400, false, 0, 0,
         0xFFFFFF, nullptr, 0},
        {"a condensed font goes through Qt", u"Liberation Sans", -16, 400, false, 5, 0, 0xFFFFFF, nullptr, 0},
        {"paper in stripes under the text", u"Liberation Sans", -18, 400, false, 0, Rgb(200, 0, 0), 0xFFFFFF,
         [](TDeviceContext& dc) {
             TGdiBrush yellow{Rgb(255, 255, 0), false};
             for (int32_t x = 0; x < 300; x += 7)
                 dc.FillRect({x, 0, x + 3, 60}, &yellow);
         },
         0},
        {"over text drawn before", u"Liberation Serif", -16, 400, false, 0, Rgb(0, 128, 0), 0xFFFFFF,
         [](TDeviceContext& dc) {
             dc.SetTextColor(Rgb(0, 0, 255));
             dc.TextOut(3, 6, u"Wagon gypse, jambage: le cœur");
         },
         0},
        {"a clip region of two pieces", u"Liberation Sans", -20, 400, false, 0, 0, 0xFFFFFF,
         [](TDeviceContext& dc) {
             TRegion region({10, 0, 60, 60});
             region.CombineRect({90, 20, 200, 40}, TCombineMode::Or);
             dc.SelectClipRegion(&region);
         },
         0},
        {"a clip of thin bands, some holding two pieces", u"Liberation Serif", -20, 400, false, 0, 0,
         0xFFFFFF,
         [](TDeviceContext& dc) {
             // Full-width bands two rows high, one every five rows. The two taller rectangles
             // added below overlap in rows 24 to 30, so a row between bands, such as 27, is open
             // at columns 40 to 79 and again at 120 to 159.
             TRegion region({0, 0, 300, 2});
             for (int32_t y = 5; y < 60; y += 5)
                 region.CombineRect({0, y, 300, y + 2}, TCombineMode::Or);
             region.CombineRect({40, 20, 80, 31}, TCombineMode::Or);
             region.CombineRect({120, 24, 160, 44}, TCombineMode::Or);
             dc.SelectClipRegion(&region);
         },
         0},
        {"clipped to the text's rectangle", u"Liberation Serif", -20, 400, false, 0, 0, 0xFFFFFF, nullptr,
         eto::Clipped},
    };
    // Characters of several scripts, one the face lacks (drawn by a fallback face), a surrogate pair.
    const std::u16string text = u"Wagon gypse, jambage: le cœur « à » ∈ Ωμ \U0001D49C fi!";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogFont lf;
        lf.Height = c.Height;
        lf.Weight = c.Weight;
        lf.Italic = c.Italic;
        lf.Width = c.Width;
        lf.FaceName = c.Face;
        TGdiFont font(lf);
        auto draw = [&](bool own) {
            // Allocated on its own because the pixels are compared after the device context of
            // this call is gone.
            auto surface = std::make_unique<TDibSection>(300, 60);
            TDeviceContext dc(surface.get());
            TGdiBrush paper{c.Paper, false};
            dc.FillRect({0, 0, 300, 60}, &paper);
            dc.SetBkMode(TBkMode::Transparent);
            dc.SelectFont(&font);
            if (c.Before)
                c.Before(dc);
            dc.SetTextColor(c.Color);
            dc.SetTextAlign(textalign::Left | textalign::Baseline);
            // Switched only after the preparation, so text drawn earlier in that case is the same
            // on both surfaces and a difference can come only from the text below.
            SetOwnGlyphCompositing(own);
            std::vector<int32_t> advances;
            // One advance for each UTF-16 unit, so the surrogate pair takes two. The values run
            // unevenly from 5 to 13, beginning 5, 12, 10, which makes some glyphs overlap and
            // leaves gaps between others.
            for (size_t i = 0; i < text.size(); ++i)
                advances.push_back(int32_t(5 + (i * 7) % 9));
            dc.ExtTextOut(2, 40, c.Options, &clipRect, text, advances.data());
            dc.TextOut(4, 55, text);
            // The switch outlives this call; left off, it would carry over into whatever is drawn
            // next.
            SetOwnGlyphCompositing(true);
            return surface;
        };
        const auto qt = draw(false);
        const auto own = draw(true);
        EXPECT_LE(WorstChannelDifference(*qt, *own), 1);
        // Guards against an empty success: two blank surfaces would also agree, and unsmoothed
        // black on white would have only two colours.
        EXPECT_GT(Shades(*own), 12u) << "smoothed text was drawn";
    }
}

// A mask keeps the covered stretches of each row, and no others.
TEST(GlyphCompositingTest, MasksKeepTheCoveredStretchesOfEachRow)
{
    const uint8_t rows[] = {
        0, 0,  0,  0,   0, 0, // nothing
        9, 0,  0,  255, 7, 0, // a pixel, then two
        0, 80, 80, 80,  0, 1, // three, then the last column
    };
    // The last argument is the distance between rows in the source, 6 bytes here, one more than
    // the width of 5.
    const TGlyphMask mask = MakeGlyphMask(-1, -3, 5, 3, rows, 6);
    EXPECT_EQ(mask.Width, 5);
    EXPECT_EQ(mask.Height, 3);
    // One entry for each row and a closing one: the runs of row r lie between entries r and r + 1.
    // The three rows thus have 0, 2 and 1 runs.
    EXPECT_EQ(mask.RowRuns, (std::vector<uint32_t>{0, 0, 2, 3}));
    // Pairs of first column and the column after the last: 0 to 1 and 3 to 5 in the second row, 1
    // to 4 in the third.
    EXPECT_EQ(mask.Runs, (std::vector<uint16_t>{0, 1, 3, 5, 1, 4}));
    // The column past the width is not part of the mask.
    EXPECT_EQ(mask.Coverage[size_t(2 * 5 + 4)], 0);
}
