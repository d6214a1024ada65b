/*
 * Converts lengths between twips, screen pixels, layout units and display units, and looks up
 * paper sizes and standard colours in fixed tables. Twips and pixels are tied by one dpi value
 * kept for the whole process. Layout units also depend on the document passed in: a fixed factor
 * of 16, or its zoom while it measures at zoom. Length conversions yield whole numbers, so a chain
 * of them rounds at each step and the order of the steps affects the outcome.
 */
#include "model/Units.h"

#include "host/base/Numeric.h"
#include "model/DocServices.h"
#include "model/NumberText.h"
#include "model/Services.h"
#include "model/TDoc.h"

#include <algorithm>
#include <climits>

namespace model {

static int32_t g_screenDpi = 96;

int32_t ScreenDpi()
{
    return g_screenDpi;
}

void SetScreenDpi(int32_t dotsPerInch)
{
    // PixelsToTwips divides by this value, so zero and negative settings fall back to 96.
    g_screenDpi = dotsPerInch > 0 ? dotsPerInch : 96;
}

int32_t PixelsToTwips(int32_t pixels)
{
    return host::MulDiv(pixels, 1440, g_screenDpi);
}

int32_t TwipsToPixels(int32_t twips)
{
    // The product is formed in 64 bits because twips times dpi can pass the 32-bit range. At 96
    // dpi 100 twips give 9600 / 1440, rounded to 7 pixels.
    return int32_t(host::DivRound(int64_t(twips) * g_screenDpi, 1440));
}

int32_t TwipsToPixelsAtZoom(int32_t twips, int32_t zoomPercent)
{
    // The divisor is 1440 twips per inch times 100 for the percentage; rounding once avoids the
    // loss of going through unzoomed pixels. At 96 dpi and 150 %, 1440 twips give 144 pixels.
    return int32_t(host::DivRound(int64_t(twips) * zoomPercent * g_screenDpi, 144000));
}

int32_t HalfPointsToFontHeight(int32_t halfPoints)
{
    // There are 144 half-points to an inch, so 12 pt text, passed as 24, gives -16 at 96 dpi.
    return -int32_t(host::DivRound(int64_t(halfPoints) * g_screenDpi, 144));
}

// For a negative value every rule applies as 1 - f(1 - a); the most negative value counts
// as the one after it, whose mirror fits 32 bits.
template <typename F> static int32_t Mirrored(int32_t a, F f)
{
    return a >= 0 ? f(a) : 1 - f(1 - std::max(a, INT32_MIN + 1));
}

// a x 100 / zoom, rounded away from zero from a remainder of 50 whatever the zoom.
static int32_t UnzoomAt(int32_t a, int32_t zoom)
{
    if (zoom <= 0)
        return 0;
    const int64_t n = (a < 0 ? -int64_t(a) : int64_t(a)) * 100;
    // The threshold is 50 and not half the zoom. At 150, 2 gives 200 / 150 = 1 with remainder 50,
    // so 2; at 200, 1 gives remainder 100, so 1. At a zoom of 50 or less the remainder stays below
    // 50 and the quotient is simply cut off.
    const int64_t q = n / zoom + (n % zoom >= 50 ? 1 : 0);
    return int32_t(a < 0 ? -q : q);
}

static int32_t ScaleDown(int32_t a, const TDoc* doc, bool horizontal)
{
    if (!doc || !doc->View().IsMeasuringAtZoom())
        return int32_t(host::DivRound(a, 16));
    // The two directions have separate zooms, so the caller's flag has to match the axis of the
    // length.
    return UnzoomAt(a, horizontal ? doc->View().HorizontalZoom() : doc->View().Zoom());
}

// Sixteenths are exact for either sign, held to the 32-bit range; only the rounded
// zoom scaling mirrors.
static int32_t Sixteenths(int32_t pixels)
{
    // Multiplying in 64 bits lets the clamp see the true product; a 32-bit product could overflow
    // before it was held.
    return int32_t(std::clamp<int64_t>(int64_t(pixels) * 16, INT32_MIN, INT32_MAX));
}

int32_t PixelsToLayoutUnitsV(int32_t pixels, const TDoc* doc)
{
    if (!doc || !doc->View().IsMeasuringAtZoom())
        return Sixteenths(pixels);
    return Mirrored(pixels, [doc](int32_t a) { return doc->View().ScaleByZoom(a); });
}

int32_t PixelsToLayoutUnitsH(int32_t pixels, const TDoc* doc)
{
    if (!doc || !doc->View().IsMeasuringAtZoom())
        return Sixteenths(pixels);
    return Mirrored(pixels, [doc](int32_t a) { return doc->View().ScaleByLayoutZoom(a); });
}

int32_t LayoutUnitsToPixelsV(int32_t units, const TDoc* doc)
{
    return Mirrored(units, [doc](int32_t a) { return ScaleDown(a, doc, false); });
}

int32_t LayoutUnitsToPixelsH(int32_t units, const TDoc* doc)
{
    return Mirrored(units, [doc](int32_t a) { return ScaleDown(a, doc, true); });
}

int32_t LayoutUnitsToPixels(int32_t units)
{
    return Mirrored(units, [](int32_t a) { return int32_t(host::DivRound(a, 16)); });
}

// ---- display units

static const TUnitInfo Units[MeasureUnit::Count] = {
    {u" cm", 100, 4, 16, 6}, {u"\"", 100, 8, 16, 6},    {u" pt", 3600, 6, 20, 6},
    {u" pi", 600, 6, 16, 6}, {u" mm", 2000, 10, 16, 6},
};

const TUnitInfo& UnitInfo(int unit)
{
    return Units[unit >= 0 && unit < MeasureUnit::Count ? unit : 0];
}

int CurrentUnit()
{
    const int unit = Services().Options().MeasurementUnit();
    return unit >= 0 && unit < MeasureUnit::Count ? unit : MeasureUnit::Centimetre;
}

// Kept as fractions because 720 / 127 has no finite decimal form. The rows agree on the inch: 254
// x 720 / 127, 100 x 72 / 5, 7200 x 1 / 5, 600 x 12 / 5 and 2540 x 72 / 127 are all 1440. The
// order must follow MeasureUnit.
static const TUnitRatio UnitRatios[MeasureUnit::Count] = {{720, 127}, {72, 5}, {1, 5}, {12, 5}, {72, 127}};

const TUnitRatio& TwipsPerHundredth(int unit)
{
    return UnitRatios[unit >= 0 && unit < MeasureUnit::Count ? unit : 0];
}

int32_t UnitsOfToTwips(int unit, int32_t hundredths)
{
    const TUnitRatio& ratio = TwipsPerHundredth(unit);
    return host::MulDiv(hundredths, ratio.Twips, ratio.Hundredths);
}

int32_t TwipsToUnitsOf(int unit, int32_t twips)
{
    const TUnitRatio& ratio = TwipsPerHundredth(unit);
    return host::MulDiv(twips, ratio.Hundredths, ratio.Twips);
}

// This and the nine wrappers after it name their unit, so their results do not change with the
// measurement option.
int32_t HundredthsCmToTwips(int32_t h)
{
    return UnitsOfToTwips(MeasureUnit::Centimetre, h);
}
int32_t HundredthsInToTwips(int32_t h)
{
    return UnitsOfToTwips(MeasureUnit::Inch, h);
}
int32_t HundredthsPtToTwips(int32_t h)
{
    return UnitsOfToTwips(MeasureUnit::Point, h);
}
int32_t HundredthsPicaToTwips(int32_t h)
{
    return UnitsOfToTwips(MeasureUnit::Pica, h);
}
int32_t HundredthsMmToTwips(int32_t h)
{
    return UnitsOfToTwips(MeasureUnit::Millimetre, h);
}
int32_t TwipsToHundredthsCm(int32_t t)
{
    return TwipsToUnitsOf(MeasureUnit::Centimetre, t);
}
int32_t TwipsToHundredthsIn(int32_t t)
{
    return TwipsToUnitsOf(MeasureUnit::Inch, t);
}
int32_t TwipsToHundredthsPt(int32_t t)
{
    return TwipsToUnitsOf(MeasureUnit::Point, t);
}
int32_t TwipsToHundredthsPica(int32_t t)
{
    return TwipsToUnitsOf(MeasureUnit::Pica, t);
}
int32_t TwipsToHundredthsMm(int32_t t)
{
    return TwipsToUnitsOf(MeasureUnit::Millimetre, t);
}

int32_t TwipsToUnits(int32_t twips)
{
    return TwipsToUnitsOf(CurrentUnit(), twips);
}

int32_t UnitsToTwips(int32_t hundredths)
{
    return UnitsOfToTwips(CurrentUnit(), hundredths);
}

std::u16string UnitSuffix()
{
    return UnitInfo(CurrentUnit()).Suffix;
}

std::u16string TwipsToUnitText(int32_t twips)
{
    // Read once, so that the value, the choice of decimals and the suffix agree on the unit. In
    // millimetres 1440 twips are 2540 hundredths, and 25.4 is shown as 25.
    const int unit = CurrentUnit();
    const int32_t hundredths = TwipsToUnitsOf(unit, twips);
    std::u16string text;
    if (unit == MeasureUnit::Point || unit == MeasureUnit::Millimetre)
        text = IntegerText(host::Round(double(hundredths) / 100.0));
    else
        text = DecimalText(double(hundredths) / 100.0, 15); // 15 digits give every hundredth exactly
    return text + UnitInfo(unit).Suffix;
}

// The framework's start-up sets it from the message font; until then callers scale as for the
// default font.
static int32_t g_uiFontSize = 13;

int32_t UIFontSize()
{
    return g_uiFontSize;
}

void SetUIFontSize(int32_t size)
{
    g_uiFontSize = size;
}

int32_t ScaleByUIFont(int32_t n)
{
    // Sizes up to 13 leave n alone, so nothing shrinks for a small font. From 14 on the base is
    // 13: a size of 26 turns a header of 17 into 34.
    return g_uiFontSize < 14 ? n : host::MulDiv(n, g_uiFontSize, 13);
}

int32_t PanelHeaderHeight()
{
    return ScaleByUIFont(17);
}

int32_t PanelItemHeight()
{
    return ScaleByUIFont(18);
}

// ---- paper sizes

static const TPaperSize PaperSizes[PaperSizeCount] = {
    {16838, 23811, 8, u"A3 (^297^ x ^420^ mm)"},
    {11905, 16838, 9, u"A4 (^210^ x ^297^ mm)"},
    {8391, 11905, 11, u"A5 (^148^ x ^210^ mm)"},
    {14173, 20069, 12, u"B4 (^250^ x ^353^ mm)"},
    {10318, 14570, 13, u"B5 (^182^ x ^257^ mm)"},
    {12240, 15840, 1, u"US Letter (^8 1/2^ x ^11^ in.)"},
    {12240, 20160, 5, u"US Legal (^8 1/2^ x ^14^ in.)"},
    {24480, 31680, 0, u"US C Sheet (^17^ x ^22^ in.)"},
    {15840, 24480, 3, u"US Tabloid (^11^ x ^17^ in.)"},
    {17280, 25920, 6, u"US Ledger Extra (^12^ x ^18^ in.)"},
    {10440, 15120, 7, u"US Executive (^7 1/4^ x ^10 1/2^ in.)"},
    {12240, 18720, 14, u"US Folio (^8 1/4^ x ^13^ in.)"},
    {12189, 15591, 15, u"US Quarto (^8 1/2^ x ^10 13/16^ in.)"},
    {18369, 25965, 29, u"Env. C3 (^324^ x ^458^ mm)"},
    {12983, 18369, 30, u"Env. C4 (^229^ x ^324^ mm)"},
    {9184, 12983, 28, u"Env. C5 (^162^ x ^229^ mm)"},
    {6463, 9184, 31, u"Env. C6 (^114^ x ^162^ mm)"},
    {6463, 12983, 32, u"Env. C65 (^114^ x ^229^ mm)"},
    {14173, 20013, 33, u"Env. B4 (^250^ x ^353^ mm)"},
    {9978, 14173, 34, u"Env. B5 (^176^ x ^250^ mm)"},
    {7087, 9978, 35, u"Env. B6 (^125^ x ^176^ mm)"},
    {12472, 17575, 0, u"Env. A4 (^220^ x ^312^ mm)"},
    {8787, 12472, 0, u"Env. A5 (^156^ x ^220^ mm)"},
    {6236, 8787, 0, u"Env. A6 (^110^ x ^156^ mm)"},
    {6236, 12472, 27, u"Env. E65 ou DL (^110^ x ^220^ mm)"},
    {8787, 12643, 0, u"Env. M5 (^155^ x ^223^ mm)"},
    {6350, 12643, 0, u"Env. M65 (^112^ x ^223^ mm)"},
    {6236, 13039, 36, u"Env. Italie (^110^ x ^230^ mm)"},
    {5580, 12780, 19, u"US Env. 9 (^3 7/8^ x ^8 7/8^ in.)"},
    {5940, 13680, 20, u"US Env. 10 (^4 1/8^ x ^9 1/2^ in.)"},
    {6480, 14940, 21, u"US Env. 11 (^4 1/2^ x ^10 3/8^ in.)"},
    {6840, 15840, 22, u"US Env. 12 (^4 3/4^ x ^11^ in.)"},
    {7200, 16560, 23, u"US Env. 14 (^5^ x ^11 1/2^ in.)"},
    {5580, 10800, 37, u"US Env. 7 3/4 (^3 7/8^ x ^7 1/2^ in.)"},
    {5220, 9360, 38, u"US Env 6 3/4 (^3 5/8^ x ^6 1/2^ in.)"},
    {-1, -1, 0, u"Taille personnalisée"},
};

const TPaperSize& PaperSize(int index)
{
    return PaperSizes[index >= 0 && index < PaperSizeCount ? index : CustomPaperSize];
}

static bool PaperMatches(const TPaperSize& paper, int32_t w, int32_t h)
{
    auto near = [](int32_t a, int32_t b) {
        // The 20 twips, one point, are inclusive: 11906 x 16838 still counts as A4, and so does
        // 16838 x 11906.
        return (a > b ? a - b : b - a) <= 20;
    };
    return (near(paper.Width, w) && near(paper.Height, h)) || (near(paper.Width, h) && near(paper.Height, w));
}

int PaperSizeIndex(int32_t width, int32_t height)
{
    for (int i = 0; i < CustomPaperSize; ++i)
        if (PaperMatches(PaperSizes[i], width, height))
            return i;
    return CustomPaperSize;
}

int EnvelopeSizeIndex(int32_t width, int32_t height)
{
    // These bounds are row numbers of PaperSizes, so adding or moving a row means changing them.
    // The result indexes the full table and can be passed to PaperSize.
    for (int i = 13; i <= 34; ++i)
        if (PaperMatches(PaperSizes[i], width, height))
            return i;
    return -1;
}

int32_t PaperSizeCode(int32_t width, int32_t height)
{
    // An unmatched size lands on the custom entry and gives 0, the same as a listed paper without
    // a code.
    return PaperSizes[PaperSizeIndex(width, height)].PaperCode;
}

// ---- standard colours

static const uint32_t StandardColors[16] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF,
                                            0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000, 0x800080,
                                            0x000080, 0x008080, 0x808080, 0xC0C0C0};

uint32_t StandardColor(int index)
{
    return index >= 1 && index <= 16 ? StandardColors[index - 1] : 0;
}

int NearestStdColorIndex(uint32_t color, uint32_t skip)
{
    if (color == 0xFF000000u)
        return 0;
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = StandardColors[i];
        // Skipping 0x0000FF sends 0x0000F0 to index 13 (0x000080, distance 112) and not to 6;
        // 0x0000FF itself still gets 6.
        if (c == skip && color != skip)
            continue;
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int(color >> shift & 0xFF);
            const int b = int(c >> shift & 0xFF);
            distance += a > b ? a - b : b - a;
        }
        // Strictly smaller, so the earlier entry wins a tie: 0x000040 is 64 away from both black
        // and 0x000080 and gives 1.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i + 1;
        }
    }
    return best;
}

bool IsNonStandardColor(uint32_t color)
{
    if (color == 0xFF000000u)
        return false;
    for (uint32_t c : StandardColors)
        if (c == color)
            return false;
    return true;
}

int32_t TwipsToLayoutUnitsH(int32_t twips, const TDoc* doc)
{
    return PixelsToLayoutUnitsH(TwipsToPixels(twips), doc);
}

int32_t TwipsToLayoutUnitsV(int32_t twips, const TDoc* doc)
{
    return PixelsToLayoutUnitsV(TwipsToPixels(twips), doc);
}

int32_t LayoutUnitsToTwipsH(int32_t units, const TDoc* doc)
{
    // Scaling up before dividing keeps fractions of a pixel: at 96 dpi and factor 16, 4 units give
    // 60 and then 60 / 16, rounded to 4 twips, while going to whole pixels first would give 0.
    return LayoutUnitsToPixelsH(PixelsToTwips(units), doc);
}

int32_t LayoutUnitsToTwipsV(int32_t units, const TDoc* doc)
{
    return LayoutUnitsToPixelsV(PixelsToTwips(units), doc);
}

} // namespace model
