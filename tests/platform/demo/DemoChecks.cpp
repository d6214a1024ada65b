/*
 * Compares sample pixels of a captured form image with the colours expected of its panel, label
 * and swatch.
 */
#include "tests/platform/demo/DemoChecks.h"

#include "host/gdi/TDibSection.h"

#include <gtest/gtest.h>

namespace demo {

static host::TColorRef At(const host::TDibSection& image, int32_t x, int32_t y)
{
    return host::PixelToColor(image.Row(y)[x]);
}

void ExpectDemoLooks(const host::TDibSection& image, host::TColorRef swatch)
{
    // The samples reach x 319 and y 130, so a smaller image has to stop here.
    ASSERT_GE(image.Width(), 320);
    ASSERT_GE(image.Height(), 200);
    EXPECT_EQ(At(image, 300, 5), host::Rgb(0x40, 0x80, 0xC0)) << "the panel's colour";
    EXPECT_EQ(At(image, 0, 0), host::Rgb(0x20, 0x20, 0x20)) << "the panel's frame";
    EXPECT_EQ(At(image, 319, 59), host::Rgb(0x20, 0x20, 0x20));
    int white = 0;
    // Softened glyph edges are not pure white, so a low minimum out of 5280 pixels is enough.
    for (int32_t y = 18; y < 42; ++y)
        for (int32_t x = 12; x < 232; ++x)
            white += At(image, x, y) == host::Rgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 40) << "the label's text";
    EXPECT_EQ(At(image, 60, 130), swatch) << "the swatch";
    EXPECT_EQ(At(image, 20, 90), swatch);
    EXPECT_NE(At(image, 19, 89), swatch);
}

} // namespace demo
