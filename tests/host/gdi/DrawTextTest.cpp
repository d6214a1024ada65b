/*
 * Checks text layout, edges and control marks by drawing into a small bitmap and counting pixels
 * that are not white. Most tests build a TTextFixture, which owns the bitmap, the device context
 * and the synthetic font, call one drawing function and then read rows back through InkInRow and
 * At. Since the synthetic font has fixed advances, each expected coordinate can be worked out by
 * hand. A fresh fixture is used wherever earlier ink would spoil a count.
 */
#include "host/gdi/DrawText.h"

#include "host/fonts/FontMetricsSource.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"

#include "tests/host/gdi/TestColors.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

/// A white surface with the synthetic font at an em of 10 pixels: advances 6, space 3, height 12.
struct TTextFixture {
    // The surface is painted white first because InkInRow takes any other colour for ink. The
    // transparent mode keeps the text from painting a background of its own, which could be
    // counted too.
    TTextFixture(int32_t width = 200, int32_t height = 80) : Surface(width, height), Dc(&Surface), Font(Log())
    {
        TGdiBrush white{White, false};
        Dc.FillRect({0, 0, width, height}, &white);
        Dc.SelectFont(&Font);
        Dc.SetBkMode(TBkMode::Transparent);
        Dc.SetTextColor(0);
    }
    static TLogFont Log()
    {
        TLogFont lf;
        lf.Height = -10;
        lf.FaceName = SyntheticFontName;
        return lf;
    }
    // The mask leaves the three colour channels, so whatever the top byte of a pixel holds cannot
    // make two equal colours differ.
    TColorRef At(int32_t x, int32_t y) const { return PixelToColor(Surface.Row(y)[x]) & 0xFFFFFF; }
    // Counts from the column "from" up to but not including "to"; a negative "to" stands for the
    // right edge of the surface.
    int32_t InkInRow(int32_t y, int32_t from = 0, int32_t to = -1) const
    {
        int32_t n = 0;
        for (int32_t x = from; x < (to < 0 ? Surface.Width() : to); ++x)
            n += At(x, y) != White ? 1 : 0;
        return n;
    }
    // Must be declared before the device context, which is constructed from its address.
    TDibSection Surface;
    TDeviceContext Dc;
    TGdiFont Font;
};

TEST(DrawTextTest, MeasuresByTheRulesOfTheDesktop)
{
    struct TCase {
        const char* Name;
        std::u16string Text;
        int32_t Width;
        uint32_t Flags;
        TRect Expected; ///< from a rectangle at (10, 5)
    };
    // Examples: "aa bb" takes 12 + 3 + 12 = 27 pixels and fits in 30, so "cc" starts a second line
    // and the corner is (10 + 27, 5 + 24). An edit control fits three letters of 6 in 20 pixels,
    // so eight letters need three lines. The tab stop lies at 8 × 6 = 48, and one more letter ends
    // at 54. "\r\n" is a single break, which gives four lines, 48 pixels high.
    const TCase cases[] = {
        {"one line", u"ABC", 100, DT_SINGLELINE, {10, 5, 28, 17}},
        {"a mnemonic mark takes no room", u"&Fichier", 100, DT_SINGLELINE, {10, 5, 52, 17}},
        {"two marks are one ampersand", u"A&&B", 100, DT_SINGLELINE, {10, 5, 28, 17}},
        {"without prefixes every mark shows", u"&A", 100, DT_SINGLELINE | DT_NOPREFIX, {10, 5, 22, 17}},
        {"words wrap at the width", u"aa bb cc", 30, DT_WORDBREAK, {10, 5, 37, 29}},
        {"a long word stays whole and widens", u"aaaaaaaa", 20, DT_WORDBREAK, {10, 5, 58, 17}},
        {"an edit control breaks a long word",
         u"aaaaaaaa",
         20,
         DT_WORDBREAK | DT_EDITCONTROL,
         {10, 5, 28, 41}},
        {"line ends of every kind", u"a\r\nb\nc\rd", 100, 0, {10, 5, 16, 53}},
        {"a tab goes to the next stop of eight average widths", u"a\tb", 200, DT_EXPANDTABS, {10, 5, 64, 17}},
        {"an ellipsis cuts what does not fit",
         u"abcdefgh",
         30,
         DT_SINGLELINE | DT_END_ELLIPSIS,
         {10, 5, 40, 17}},
        {"empty text is one empty line", u"", 100, 0, {10, 5, 10, 17}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextFixture f;
        // The bottom of 60 is only a starting value: measuring replaces it with the end of the
        // last line, and the right side with the widest line.
        TRect rect{10, 5, 10 + c.Width, 60};
        const int32_t height = DrawText(f.Dc, c.Text, rect, c.Flags | DT_CALCRECT);
        EXPECT_EQ(rect, c.Expected);
        EXPECT_EQ(height, c.Expected.Height());
        EXPECT_EQ(f.InkInRow(8), 0) << "measuring draws nothing";
    }
}

TEST(DrawTextTest, UnderlinesTheMnemonicUnlessHidden)
{
    // The underline lies one pixel under the baseline (ascent 9): row 10, under the second character.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        TTextFixture f;
        TRect rect{0, 0, 100, 20};
        DrawText(f.Dc, u"F&ichier", rect, DT_SINGLELINE | (hidden ? DT_HIDEPREFIX : 0));
        EXPECT_EQ(f.InkInRow(10, 0, 6), 0) << "no line under the first character";
        // The underline covers the whole advance of 6 pixels, columns 6 to 11, and not just the
        // five that a character box inks.
        EXPECT_EQ(f.InkInRow(10, 6, 12), hidden ? 0 : 6);
        EXPECT_GT(f.InkInRow(4), 0) << "the text itself is drawn";
    }
}

TEST(DrawTextTest, CentresOneLineAndClipsToTheRectangle)
{
    TTextFixture f;
    TRect rect{0, 0, 30, 30};
    // A line of 60 pixels in a rectangle of 30: clipped, and centred vertically at (30 - 12) / 2.
    const int32_t bottom = DrawText(f.Dc, u"HHHHHHHHHH", rect, DT_SINGLELINE | DT_VCENTER);
    // With DT_VCENTER the result includes the offset from the top: 9 + 12 = 21.
    EXPECT_EQ(bottom, 21);
    EXPECT_EQ(f.InkInRow(5), 0) << "above the centred line";
    // Each box of the synthetic font inks five of its six pixels.
    EXPECT_EQ(f.InkInRow(12, 0, 30), 25);
    EXPECT_EQ(f.InkInRow(12, 30), 0) << "nothing outside the rectangle";
    // Lies below the first rectangle, so the ink counted next can only come from the unclipped
    // call.
    TRect unclipped{0, 40, 30, 60};
    DrawText(f.Dc, u"HHHHHHHHHH", unclipped, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(f.InkInRow(45, 30), 25);
}

TEST(DrawTextTest, RightAndCentreAlignEachLine)
{
    TTextFixture f;
    TRect right{0, 0, 100, 30};
    // Each line is placed by its own width: "aa" starts at 100 - 12 = 88 and "aaaa", one line
    // height lower, at 100 - 24 = 76.
    DrawText(f.Dc, u"aa\naaaa", right, DT_RIGHT);
    EXPECT_EQ(f.InkInRow(4, 0, 88), 0);
    EXPECT_EQ(f.InkInRow(4, 88), 10);
    EXPECT_EQ(f.InkInRow(16, 76), 20);
    TTextFixture g;
    TRect centre{0, 0, 100, 30};
    DrawText(g.Dc, u"aa", centre, DT_CENTER);
    // (100 - 12) / 2 = 44, so the two characters fill columns 44 to 55 and ink five pixels each.
    EXPECT_EQ(g.InkInRow(4, 44, 56), 10);
}

// A doubled mark is consumed as a pair, so its second half never marks the character after it: in
// "A && &B" the mnemonic is B. A mark at the very end has nothing to mark; it is dropped from the
// text and yields 0.
TEST(DrawTextTest, MnemonicsOfCaptions)
{
    EXPECT_EQ(StripMnemonics(u"&Fichier"), u"Fichier");
    EXPECT_EQ(StripMnemonics(u"Pierre && Paul"), u"Pierre & Paul");
    EXPECT_EQ(StripMnemonics(u"fin&"), u"fin");
    EXPECT_EQ(MnemonicOf(u"&Fichier"), u'F');
    EXPECT_EQ(MnemonicOf(u"A && &B"), u'B');
    EXPECT_EQ(MnemonicOf(u"&&"), 0);
    EXPECT_EQ(MnemonicOf(u"fin&"), 0);
}

TEST(DrawEdgeTest, SunkenEdgeUsesTheSystemColoursAndAdjustsTheRectangle)
{
    TTextFixture f(20, 20);
    TRect rect{0, 0, 20, 20};
    DrawEdge(f.Dc, rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // The edge is two rings of one pixel each, so the adjusted rectangle loses 2 on every side.
    EXPECT_EQ(rect, (TRect{2, 2, 18, 18}));
    EXPECT_EQ(f.At(0, 5), GetSysColor(syscolor::BtnShadow));
    EXPECT_EQ(f.At(19, 5), GetSysColor(syscolor::BtnHighlight));
    EXPECT_EQ(f.At(1, 5), GetSysColor(21)) << "the inner ring's dark shadow";
    EXPECT_EQ(f.At(5, 5), White) << "the middle is left alone";
}

TEST(DrawEdgeTest, FrameControlsDrawTheirMarks)
{
    TTextFixture f(40, 20);
    DrawFrameControl(f.Dc, {0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    DrawFrameControl(f.Dc, {20, 0, 33, 13}, DFC_BUTTON, DFCS_BUTTONCHECK);
    // Looks only at the 7 × 7 pixels that start 3 inside the box and counts only the text colour,
    // so the frame around them does not add to the result.
    auto inkInside = [&](int32_t left) {
        int32_t n = 0;
        for (int32_t y = 3; y < 10; ++y)
            for (int32_t x = left + 3; x < left + 10; ++x)
                n += f.At(x, y) == GetSysColor(syscolor::WindowText) ? 1 : 0;
        return n;
    };
    EXPECT_GT(inkInside(0), 5) << "a checked box shows its mark";
    EXPECT_EQ(inkInside(20), 0);
}

TEST(DrawEdgeTest, SymbolGlyphsAreShapes)
{
    TTextFixture f(32, 32);
    ASSERT_TRUE(DrawMarlettGlyph(f.Dc, {0, 0, 32, 32}, u'6', 0));
    // A downward triangle: its widest row comes first.
    int32_t first = -1, last = -1;
    for (int32_t y = 0; y < 32; ++y) {
        if (f.InkInRow(y) > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_GT(f.InkInRow(first), f.InkInRow(last));
    EXPECT_EQ(f.InkInRow(last), 1);
    // A character without a shape is refused through the return value, so the caller can tell that
    // nothing was drawn for it.
    EXPECT_FALSE(DrawMarlettGlyph(f.Dc, {0, 0, 32, 32}, u'Z', 0));
}

} // namespace
} // namespace host

namespace host {
namespace {

// The escapement is in tenths of a degree, counter-clockwise, so 900 is a quarter turn. The line's
// length then runs along Y and its height along X, which gives the limits of 24 and 12 pixels
// below.
TEST(DrawTextTest, AnEscapementOf900RunsTheTextUpward)
{
    TDibSection surface(100, 100);
    TDeviceContext dc(&surface);
    TGdiBrush white{White, false};
    dc.FillRect({0, 0, 100, 100}, &white);
    TLogFont lf;
    lf.Height = -10;
    lf.FaceName = SyntheticFontName;
    lf.Escapement = 900;
    TGdiFont font(lf);
    dc.SelectFont(&font);
    dc.SetBkMode(TBkMode::Transparent);
    dc.SetTextColor(0);
    // Four characters of 6 pixels: 24 pixels upward from the baseline's start at (20, 80).
    dc.TextOut(20, 80, u"MMMM");
    // The box starts inside out, so the first inked pixel sets all four sides, and a bottom still
    // at -1 means that there was none.
    int32_t top = 100, bottom = -1, left = 100, right = -1;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x)
            if ((PixelToColor(surface.Row(y)[x]) & 0xFFFFFF) != White) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "nothing was drawn";
    EXPECT_GT(bottom - top, right - left) << "taller than wide";
    EXPECT_LE(bottom, 80);
    EXPECT_GE(top, 80 - 24);
    EXPECT_GE(left, 20);
    EXPECT_LT(right, 20 + 12);
    // Locals are destroyed in reverse order, the font before the device context, so the font is
    // deselected while both still exist.
    dc.SelectFont(nullptr);
}

} // namespace
} // namespace host
