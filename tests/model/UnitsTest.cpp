#include "model/Units.h"

#include "model/TDoc.h"

#include <gtest/gtest.h>

TEST(UnitsTest, ScreenConversionsRoundHalfUp)
{
    struct TCase {
        int32_t Twips, Pixels;
    };
    const TCase cases[] = {{1440, 96}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {-8, -1}, {-7, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Twips);
        EXPECT_EQ(TwipsToPixels(c.Twips), c.Pixels);
    }
    EXPECT_EQ(PixelsToTwips(96), 1440);
    EXPECT_EQ(TwipsToPixelsAtZoom(1440, 150), 144);
    EXPECT_EQ(HalfPointsToFontHeight(24), -16);
    EXPECT_EQ(HalfPointsToFontHeight(2), -1); // 2 x 96 / 144 = 1, remainder 48
    EXPECT_EQ(HalfPointsToFontHeight(3), -2); // remainder 0 after 2
}

TEST(UnitsTest, LayoutUnitsAreSixteenthsUnlessMeasuringAtZoom)
{
    EXPECT_EQ(PixelsToLayoutUnitsH(10, nullptr), 160);
    EXPECT_EQ(PixelsToLayoutUnitsH(-10, nullptr), -160);
    EXPECT_EQ(LayoutUnitsToPixels(23), 1);
    EXPECT_EQ(LayoutUnitsToPixels(24), 2);
    EXPECT_EQ(LayoutUnitsToPixels(-24), -1); // mirrored: 1 - f(25)
    TDoc doc;
    EXPECT_EQ(LayoutUnitsToPixelsV(160, &doc), 10);
    doc.SetMeasuringAtZoom(true); // zoom 100: units are pixels
    EXPECT_EQ(PixelsToLayoutUnitsV(10, &doc), 10);
    EXPECT_EQ(LayoutUnitsToPixelsH(10, &doc), 10);
}
