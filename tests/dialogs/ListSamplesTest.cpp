// The drawn items of the underline and border width lists: a thicker width draws a thicker bar,
// and each underline kind draws its own line.

#include "dialogs/format/ListSamples.h"

#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/gdi/TDibSection.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace listsamplestest {

class ListSamplesTest : public uitest::UiTest {
protected:
    /// The rows of a 160 × 24 item that hold ink right of x = 60, after `draw` on white with black ink.
    static std::vector<int32_t>
    InkedRows(const std::function<void(graphics::TCanvas&, const host::TRect&)>& draw)
    {
        graphics::TBitmap bitmap;
        bitmap.SetSize(160, 24);
        graphics::TCanvas& canvas = bitmap.Canvas();
        canvas.Brush().SetColor(0xFFFFFF);
        canvas.Font().SetColor(0x000000);
        draw(canvas, {0, 0, 160, 24});
        std::vector<int32_t> rows;
        const host::TDibSection* pixels = bitmap.PixelsForReading();
        if (!pixels)
            return rows;
        for (int32_t y = 0; y < pixels->Height(); ++y) {
            const uint32_t* row = pixels->Row(y);
            for (int32_t x = 60; x < pixels->Width(); ++x)
                if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                    rows.push_back(y);
                    break;
                }
        }
        return rows;
    }
};

TEST_F(ListSamplesTest, ABorderWidthIsShownAsABarOfItsThickness)
{
    struct TCase {
        int32_t Twips;
        size_t Rows;
    };
    // At 96 dots per inch a point is 4/3 of a pixel; the thinnest width still shows.
    const TCase cases[] = {{5, 1}, {20, 1}, {30, 2}, {60, 4}, {120, 8}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Twips);
        EXPECT_EQ(InkedRows([&](graphics::TCanvas& canvas, const host::TRect& rect) {
                      dialogs::DrawBorderWidthItem(canvas, rect, c.Twips);
                  }).size(),
                  c.Rows);
    }
}

TEST_F(ListSamplesTest, UnderlineKindsDrawTheirOwnLines)
{
    auto rowsOf = [](int32_t kind) {
        return InkedRows([kind](graphics::TCanvas& canvas, const host::TRect& rect) {
            dialogs::DrawUnderlineItem(canvas, rect, kind);
        });
    };
    const std::vector<int32_t> single = rowsOf(1), doubled = rowsOf(3), thick = rowsOf(6);
    ASSERT_FALSE(single.empty());
    EXPECT_GT(doubled.size(), single.size());
    EXPECT_GT(thick.size(), single.size());
    // The double line is two lines with a gap between them.
    bool gap = false;
    for (size_t i = 1; i < doubled.size(); ++i)
        gap = gap || doubled[i] > doubled[i - 1] + 1;
    EXPECT_TRUE(gap);
}

} // namespace listsamplestest
