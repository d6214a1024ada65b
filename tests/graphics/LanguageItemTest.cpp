/*
 * Checks the drawing of one language list entry pixel by pixel. TDrawnItem paints a single entry
 * in its constructor, and the tests then only read the finished surface through Is and
 * FirstTextColumn.
 */
#include "graphics/LanguageItem.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "graphics/Canvas.h"
#include "graphics/Environment.h"

#include <gtest/gtest.h>

using namespace graphics;

namespace {

constexpr host::TColorRef ItemBrushGreen = 0x00FF00;
constexpr host::TColorRef ItemTextRed = 0x0000FF;

/// One list entry drawn on a 200 x 24 surface: green brush, red text.
struct TDrawnItem {
    // Dc is built from the address of Surface, so Surface has to be declared first: it is then
    // built before Dc and destroyed after it.
    host::TDibSection Surface{200, 24};
    host::TDeviceContext Dc{&Surface};
    TCanvas Canvas;
    TDrawnItem(bool separator, bool dictionary)
    {
        InitGraphicsForTests();
        Canvas.SetHandle(&Dc);
        // White is neither the brush nor the text colour, so a pixel the entry leaves unpainted
        // fails the green checks.
        Canvas.FillRectColor(0xFFFFFF, {0, 0, 200, 24});
        Canvas.Brush().SetColor(ItemBrushGreen);
        Canvas.Font().SetNameW(u"Corvalen Test Box");
        Canvas.Font().SetHeight(-10);
        Canvas.Font().SetColor(ItemTextRed);
        DrawLanguageItem(model::LanguageIdOf(1036), Canvas, separator, {0, 0, 200, 24}, dictionary);
    }
    bool Is(int32_t x, int32_t y, host::TColorRef color) const
    {
        // The top byte of the stored pixel is left out of the comparison.
        return (Surface.Row(y)[x] & 0xFFFFFF) == host::ColorToPixel(color);
    }
    /// The first column holding a pixel of the text colour above the separator rows.
    int32_t FirstTextColumn() const
    {
        // Stopping at row 20 keeps the red separator in row 21 from being taken for text.
        for (int32_t x = 0; x < 200; ++x)
            for (int32_t y = 0; y < 20; ++y)
                if (Is(x, y, ItemTextRed))
                    return x;
        return -1;
    }
};

} // namespace

TEST(LanguageItemTest, FillsWithTheBrushAndDrawsTheNameAfterAMargin)
{
    const TDrawnItem item(false, false);
    EXPECT_TRUE(item.Is(0, 0, ItemBrushGreen));
    EXPECT_TRUE(item.Is(199, 23, ItemBrushGreen));
    EXPECT_EQ(item.FirstTextColumn(), 3);
    EXPECT_TRUE(item.Is(100, 21, ItemBrushGreen));
}

TEST(LanguageItemTest, TheSeparatorRunsTwoRowsAboveTheBottomEdge)
{
    const TDrawnItem item(true, false);
    for (int32_t x : {0, 100, 199}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(item.Is(x, 21, ItemTextRed));
        EXPECT_TRUE(item.Is(x, 22, ItemBrushGreen));
        EXPECT_TRUE(item.Is(x, 23, ItemBrushGreen));
    }
}

TEST(LanguageItemTest, TheDictionaryMarkPushesTheNameRight)
{
    const TDrawnItem plain(false, false);
    // The name then starts in column 3 + 16 + 3 = 22.
    const TDrawnItem marked(false, true);
    // The shared glyphs are 16 pixels wide at 96 dots per inch, followed by 3 pixels.
    EXPECT_EQ(marked.FirstTextColumn(), plain.FirstTextColumn() + 16 + 3);
}
