/*
 * Checks the process-wide environment: the interface scale with its caps, string comparison, tick
 * arithmetic and frames of the current line width. Each scale test sets the environment up anew
 * with a percentage and then reads the derived metrics. Because those values and the line width
 * outlast a test, tests that change them set them back to 100 % and 1.
 */
#include "graphics/Environment.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphics;

TEST(EnvironmentTest, InterfaceScaleCapsMenuFontAndMenuHeight)
{
    // At 150 % the height -12 becomes -18. The menu font stops at 120 %, where -14.4 rounds to
    // -14.
    InitGraphicsForTests(150);
    // The fixed metrics: menu, caption, status and message fonts of -12, menu height 19.
    EXPECT_EQ(NonClientMetrics().MenuFont.Height, -14);    // capped at 120 %
    EXPECT_EQ(NonClientMetrics().CaptionFont.Height, -18); // no cap
    EXPECT_EQ(NonClientMetrics().StatusFont.Height, -18);
    EXPECT_EQ(NonClientMetrics().MenuHeight, 24); // capped at 125 %: 23.75 rounds up
    EXPECT_EQ(NonClientMetrics().MessageFont.Height, -18);
    // The unscaled height stays at -12, while 96 dots per inch become 144 and a length of 10
    // becomes 15.
    EXPECT_EQ(MessageFontHeightUnscaled(), -12);
    EXPECT_EQ(SystemMetricValues()[0], 24);
    EXPECT_EQ(ScreenPixelsPerInch(), 144);
    EXPECT_EQ(ScaleFrom96DPI(10), 15);
    InitGraphicsForTests(100);
}

TEST(EnvironmentTest, NothingChangesAtOneHundredPercentOrOutsideTheRange)
{
    // 99 and 151 lie just outside the accepted range. Such values fall back to 100 and aren't
    // clamped to the nearest limit.
    for (int32_t percent : {100, 99, 151, 0, -5}) {
        SCOPED_TRACE(percent);
        InitGraphicsForTests(percent);
        EXPECT_EQ(InterfaceScalePercent(), 100);
        EXPECT_EQ(NonClientMetrics().MenuFont.Height, -12);
        EXPECT_EQ(NonClientMetrics().MenuHeight, 19);
        int32_t value = 19;
        // The 125 is a cap and not the scale to apply, so at 100 % the value stays 19.
        ApplyInterfaceScale(value, 125);
        EXPECT_EQ(value, 19);
        EXPECT_EQ(ScreenPixelsPerInch(), 96);
    }
}

TEST(EnvironmentTest, SmallUtilities)
{
    // A null string compares as empty, and a length of -1 means up to the terminator. The last
    // argument makes the comparison ignore case.
    EXPECT_EQ(CompareOrdinal(nullptr, -1, u"", -1, false), 0);
    EXPECT_LT(CompareOrdinal(nullptr, -1, u"a", -1, false), 0);
    EXPECT_EQ(CompareOrdinal(u"abc", -1, u"ABC", 3, true), 0);
    EXPECT_GT(CompareOrdinal(u"abd", 3, u"abc", 3, false), 0);
    // Ticks use 31 bits and so aren't negative. In the wrap case below, 0x10 ticks lead to zero
    // and 0x10 more follow, 0x20 in all.
    EXPECT_GE(GetTicks(), 0);
    // Across the wrap of the 31-bit value the elapsed time stays right.
    EXPECT_EQ(TicksElapsed(0x7FFFFFF0, 0x10), 0x20);
    EXPECT_EQ(TicksElapsed(100, 250), 150);
}

TEST(EnvironmentTest, FrameRectThickDrawsLineWidthFrames)
{
    InitGraphicsForTests();
    SetLineWidth(3);
    host::TDibSection surface(20, 20);
    host::TDeviceContext dc(&surface);
    FrameRectThick(dc, {2, 2, 12, 12}, 0xFFFFFF);
    auto white = [&](int32_t x, int32_t y) {
        return (surface.Row(y)[x] & 0xFFFFFF) == 0xFFFFFF;
    };
    // Width 3 gives nested frames starting at 2, 3 and 4, so (5, 6) is inside and untouched. The
    // right and bottom edges are exclusive: 11 is the last painted coordinate.
    EXPECT_TRUE(white(2, 2));
    EXPECT_TRUE(white(3, 5));
    EXPECT_TRUE(white(4, 6));
    EXPECT_FALSE(white(5, 6));
    EXPECT_TRUE(white(11, 11));
    EXPECT_FALSE(white(12, 12));
    SetLineWidth(1);
}
