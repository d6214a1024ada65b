/*
 * Checks the conversions between twips, pixels, layout units and the units shown to the user, then
 * the look-ups of paper sizes and standard colours and the heights that follow the interface font.
 * Most checks are tables of an input and its expected result, chosen at rounding edges and at the
 * ends of the integer range. Some results depend on state outside the arguments: the unit set in
 * the options, the document's zoom mode and the interface font size.
 */
#include "model/Units.h"

#include "model/TDoc.h"

#include "DocTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace model;

TEST(UnitsTest, ScreenConversionsRoundHalfUp)
{
    struct TCase {
        int32_t Twips, Pixels;
    };
    // A pixel is 15 twips, so 7 twips (0.47) give 0 and 8 (0.53) give 1; 22 (1.47) stay at 1 and
    // 23 (1.53) reach 2.
    const TCase cases[] = {{1440, 96}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {-8, -1}, {-7, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Twips);
        EXPECT_EQ(TwipsToPixels(c.Twips), c.Pixels);
    }
    EXPECT_EQ(PixelsToTwips(96), 1440);
    // 1440 twips are 96 pixels at 100 %, and 96 x 1.5 = 144.
    EXPECT_EQ(TwipsToPixelsAtZoom(1440, 150), 144);
    EXPECT_EQ(HalfPointsToFontHeight(24), -16);
    EXPECT_EQ(HalfPointsToFontHeight(2), -1); // 2 x 96 / 144 = 1, remainder 48
    EXPECT_EQ(HalfPointsToFontHeight(3), -2); // remainder 0 after 2
}

TEST(UnitsTest, LayoutUnitsAreSixteenthsUnlessMeasuringAtZoom)
{
    EXPECT_EQ(PixelsToLayoutUnitsH(10, nullptr), 160);
    EXPECT_EQ(PixelsToLayoutUnitsH(-10, nullptr), -160);
    // 200000000 x 16 is 3.2 billion, beyond what an int32_t can hold.
    EXPECT_EQ(PixelsToLayoutUnitsH(200000000, nullptr), INT32_MAX); // held to the range, no wrap
    EXPECT_EQ(PixelsToLayoutUnitsV(-200000000, nullptr), INT32_MIN);
    EXPECT_EQ(LayoutUnitsToPixels(23), 1);
    EXPECT_EQ(LayoutUnitsToPixels(24), 2);
    // An exact half goes to the larger number on both sides of zero: 1.5 becomes 2 and -1.5
    // becomes -1.
    EXPECT_EQ(LayoutUnitsToPixels(-24), -1); // mirrored: 1 - f(25)
    TDoc doc;
    EXPECT_EQ(LayoutUnitsToPixelsV(160, &doc), 10);
    doc.View().SetMeasuringAtZoom(true); // zoom 100: units are pixels
    EXPECT_EQ(PixelsToLayoutUnitsV(10, &doc), 10);
    EXPECT_EQ(LayoutUnitsToPixelsH(10, &doc), 10);
}

TEST(UnitsTest, DisplayUnits)
{
    // The conversions below take no unit as argument; they follow the one set in this object.
    TFakeOptions options;
    struct TCase {
        int Unit;
        int32_t Twips;
        std::u16string Text;
    };
    // Centimetres keep up to two decimals without trailing zeros, while 25.4 mm is shown as whole
    // millimetres. A pica is 240 twips, so the largest int32_t gives 2147483647 / 240 =
    // 8947848.53.
    const TCase cases[] = {
        {MeasureUnit::Centimetre, 1440, u"2,54 cm"},
        {MeasureUnit::Inch, 1440, u"1\""},
        {MeasureUnit::Point, 1440, u"72 pt"},
        {MeasureUnit::Pica, 1440, u"6 pi"},
        {MeasureUnit::Millimetre, 1440, u"25 mm"},
        {MeasureUnit::Centimetre, 850, u"1,5 cm"},
        {MeasureUnit::Centimetre, -567, u"-1 cm"},
        {MeasureUnit::Centimetre, -28, u"-0,05 cm"},
        {MeasureUnit::Pica, 2147483647, u"8947848,53 pi"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Unit);
        options.Unit = c.Unit;
        EXPECT_EQ(TwipsToUnitText(c.Twips), c.Text);
    }
    EXPECT_EQ(HundredthsCmToTwips(254), 1440);
    EXPECT_EQ(TwipsToHundredthsMm(1440), 2540);
    // UnitsToTwips counts in hundredths of the current unit, so with inches 50 is half an inch,
    // 720 twips.
    options.Unit = MeasureUnit::Inch;
    EXPECT_EQ(UnitsToTwips(50), 720);
    EXPECT_EQ(UnitSuffix(), u"\"");
    EXPECT_EQ(UnitInfo(MeasureUnit::Point).MajorStep, 3600);
}

TEST(UnitsTest, PaperSizesMatchWithinTolerance)
{
    EXPECT_EQ(PaperSizeIndex(16838, 11905), 1); // A4 landscape
    // Differences of 10 and 8 twips still match A4, whereas 25 twips in the next check do not and
    // give 35, the entry for a custom size.
    EXPECT_EQ(PaperSizeIndex(11915, 16830), 1);
    EXPECT_EQ(PaperSizeIndex(11930, 16838), 35);
    EXPECT_EQ(PaperSizeCode(12240, 15840), 1);
    EXPECT_EQ(PaperSizeCode(1000, 1000), 0);
    EXPECT_EQ(EnvelopeSizeIndex(12472, 6236), 24);
    EXPECT_EQ(EnvelopeSizeIndex(11905, 16838), -1);
    EXPECT_EQ(std::u16string(PaperSize(35).Name), u"Taille personnalisée");
}

TEST(UnitsTest, StandardColours)
{
    // The second argument is a colour to leave out of the search. The nearest to 0x7F0000 is
    // 0x800000 at index 9; with that one excluded the answer becomes index 1.
    EXPECT_EQ(NearestStdColorIndex(0x7F0000, 0xFFFFFFFF), 9);
    EXPECT_EQ(NearestStdColorIndex(0x7F0000, 0x800000), 1);
    EXPECT_EQ(NearestStdColorIndex(0x800000, 0x800000), 9); // the colour itself is never left out
    EXPECT_EQ(NearestStdColorIndex(0xFF000000, 0), 0);
    EXPECT_FALSE(IsNonStandardColor(0xC0C0C0));
    EXPECT_TRUE(IsNonStandardColor(0xC0C0C1));
    EXPECT_FALSE(IsNonStandardColor(0xFF000000));
}

TEST(UnitsTest, InterfaceFontScaling)
{
    EXPECT_EQ(PanelHeaderHeight(), 17);
    // The size is kept outside the test, so it is set back to 13 at the end for the tests that run
    // afterwards.
    SetUIFontSize(26);
    EXPECT_EQ(PanelItemHeight(), 36);
    SetUIFontSize(13);
}
