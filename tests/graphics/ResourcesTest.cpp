/*
 * Checks how named resources are found and decoded, and how single glyphs are cut out of the
 * shared strip. The first test looks resources up by name and type, then decodes one PNG and one
 * bitmap and measures them. The second loads the same strip again as its reference and compares
 * every pixel of some cut glyphs with it. The column positions in that test follow from the strip
 * width asserted in the first.
 */
#include "graphics/Resources.h"

#include "graphics/Bitmap.h"
#include "graphics/Glyphs.h"
#include "graphics/PngImage.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphics;

TEST(ResourcesTest, ResourcesAreFoundByNameAndType)
{
    EXPECT_FALSE(FindResource("SHAREDGLYPHS", "PNG").empty());
    EXPECT_FALSE(FindResource("sharedGlyphs", "png").empty()) << "names and types are not case-sensitive";
    EXPECT_TRUE(FindResource("SHAREDGLYPHS", "JPEG").empty());
    EXPECT_TRUE(FindResource("NOSUCHTHING", "PNG").empty());

    TPNGImage strip;
    ASSERT_TRUE(LoadPngResource("SHAREDGLYPHS", strip));
    // That is 368 + 231 = 599 columns, which makes 34 glyphs numbered 0 to 33.
    EXPECT_EQ(strip.Width(), 23 * 16 + 11 * 21) << "23 narrow glyphs, then the wide ones";
    EXPECT_EQ(strip.Height(), 16);
    EXPECT_FALSE(LoadPngResource("CAT", strip)) << "the cat is a bitmap resource";

    TBitmap cat;
    ASSERT_TRUE(LoadBitmapResource("CAT", cat));
    EXPECT_EQ(cat.Width(), 64);
    int black = 0, white = 0;
    for (int32_t y = 0; y < cat.Height(); ++y)
        for (int32_t x = 0; x < cat.Width(); ++x) {
            const host::TColorRef c = PixelAt(cat, x, y);
            black += c == 0;
            white += c == 0xFFFFFF;
        }
    EXPECT_EQ(black + white, 64 * 64) << "one bit a pixel";
    // Each colour must cover more than 819 of the 4096 pixels, so a picture decoded to nearly one
    // flat colour fails.
    EXPECT_GT(black, 64 * 64 / 5);
    EXPECT_GT(white, 64 * 64 / 5);
}

TEST(ResourcesTest, GlyphsAreCutFromTheStripOnTheBackground)
{
    TPNGImage strip;
    ASSERT_TRUE(LoadPngResource("SHAREDGLYPHS", strip));
    constexpr host::TColorRef background = 0x123456;
    struct TCase {
        int32_t Index;
        int32_t Left, Width;
    };
    // Narrow glyphs start at Index * 16; from 23 on the start is 368 + (Index - 23) * 21, so glyph
    // 33 starts at 578. Indexes 22 and 23 lie on either side of the change of width.
    const TCase cases[] = {{0, 0, 16}, {3, 48, 16}, {22, 352, 16}, {23, 368, 21}, {33, 578, 21}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        std::unique_ptr<TBitmap> glyph = CutSharedGlyph(c.Index, background);
        ASSERT_TRUE(glyph);
        ASSERT_EQ(glyph->Width(), c.Width);
        ASSERT_EQ(glyph->Height(), 16);
        int drawn = 0;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < c.Width; ++x) {
                const host::TColorRef source = PixelAt(strip, c.Left + x, y);
                const host::TColorRef expected = source == SharedGlyphTransparent ? background : source;
                ASSERT_EQ(PixelAt(*glyph, x, y), expected) << x << ", " << y;
                drawn += source != SharedGlyphTransparent;
            }
        EXPECT_GT(drawn, 0) << "every glyph shows something";
    }
    // An index far past the last glyph still yields a bitmap, showing plain background at the
    // sampled point, and not null.
    std::unique_ptr<TBitmap> past = CutSharedGlyph(200, background);
    ASSERT_TRUE(past);
    EXPECT_EQ(PixelAt(*past, 10, 8), background);
}
