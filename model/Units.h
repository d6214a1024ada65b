#pragma once

#include <cstdint>
#include <string>

namespace model {

class TDoc;

/// The screen resolution the model converts with (96 until the environment
/// start-up sets the real one).
int32_t ScreenDpi();
void SetScreenDpi(int32_t dotsPerInch);

// Screen conversions at ScreenDpi().
/// MulDiv(p, 1440, dpi).
int32_t PixelsToTwips(int32_t pixels);
/// Rounded up from a remainder of 720.
int32_t TwipsToPixels(int32_t twips);
/// t x zoom x dpi / 144000, rounded up when the remainder exceeds 71999.
int32_t TwipsToPixelsAtZoom(int32_t twips, int32_t zoomPercent);
/// A font height in pixels (negative: character height) for a size in half-points.
int32_t HalfPointsToFontHeight(int32_t halfPoints);

// Layout units: sixteenths of a pixel at 100 %. While a document measures at
// its zoom, the zoom percentage replaces the factor 16.
int32_t PixelsToLayoutUnitsV(int32_t pixels, const TDoc* doc);
int32_t PixelsToLayoutUnitsH(int32_t pixels, const TDoc* doc);
int32_t LayoutUnitsToPixelsV(int32_t units, const TDoc* doc);
int32_t LayoutUnitsToPixelsH(int32_t units, const TDoc* doc);
int32_t LayoutUnitsToPixels(int32_t units);

// ---- display units: hundredths of centimetres, inches, points, picas, millimetres

namespace MeasureUnit {
enum : int { Centimetre = 0, Inch = 1, Point = 2, Pica = 3, Millimetre = 4, Count = 5 };
}

/// What the ruler and the length texts need of a unit.
struct TUnitInfo {
    const char16_t* Suffix;
    int32_t MajorStep; // hundredths of the unit between numbered ruler marks
    int32_t Divisions; // ruler divisions per major step
    int32_t RulerValue1;
    int32_t RulerValue2;
};
const TUnitInfo& UnitInfo(int unit);
/// The unit the options name (centimetres when none are installed).
int CurrentUnit();

/// Twips per hundredth of a unit as an exact fraction (Twips / Hundredths).
struct TUnitRatio {
    int32_t Twips;
    int32_t Hundredths;
};
/// The ratio of a unit (centimetres for an unknown one).
const TUnitRatio& TwipsPerHundredth(int unit);

int32_t HundredthsCmToTwips(int32_t h);
int32_t HundredthsInToTwips(int32_t h);
int32_t HundredthsPtToTwips(int32_t h);
int32_t HundredthsPicaToTwips(int32_t h);
int32_t HundredthsMmToTwips(int32_t h);
int32_t TwipsToHundredthsCm(int32_t t);
int32_t TwipsToHundredthsIn(int32_t t);
int32_t TwipsToHundredthsPt(int32_t t);
int32_t TwipsToHundredthsPica(int32_t t);
int32_t TwipsToHundredthsMm(int32_t t);
/// Hundredths of the current unit.
int32_t TwipsToUnits(int32_t twips);
int32_t UnitsToTwips(int32_t hundredths);
/// The same for a given unit.
int32_t TwipsToUnitsOf(int unit, int32_t twips);
int32_t UnitsOfToTwips(int unit, int32_t hundredths);
std::u16string UnitSuffix();
/// A length in the current unit with its suffix: "2,54 cm", "1\"", "72 pt";
/// centimetres, inches and picas with up to two decimals, points and
/// millimetres whole.
std::u16string TwipsToUnitText(int32_t twips);

/// The size value of the interface font (13 until the environment sets it).
int32_t UIFontSize();
void SetUIFontSize(int32_t size);
/// n below a size of 14, else scaled by size / 13.
int32_t ScaleByUIFont(int32_t n);
int32_t PanelHeaderHeight();
int32_t PanelItemHeight();

// ---- paper sizes

struct TPaperSize {
    int32_t Width; // portrait, twips; -1 for the custom entry
    int32_t Height;
    int32_t PaperCode;    // the printer's paper code, 0 when none
    const char16_t* Name; // "^" marks the numbers
};
constexpr int PaperSizeCount = 36;
constexpr int CustomPaperSize = 35;
const TPaperSize& PaperSize(int index);
/// The first entry within 20 twips either way round; 35 (custom) when none.
int PaperSizeIndex(int32_t width, int32_t height);
/// The same over the envelopes (13 to 34); -1 when none.
int EnvelopeSizeIndex(int32_t width, int32_t height);
int32_t PaperSizeCode(int32_t width, int32_t height);

// ---- the 16 standard colours (1-based, Word's colour index order)

uint32_t StandardColor(int index);
/// 0 for automatic; else the nearest standard colour by the sum of channel
/// differences, leaving out `skip` unless the colour is exactly it.
int NearestStdColorIndex(uint32_t color, uint32_t skip);
bool IsNonStandardColor(uint32_t color);
/// Twips to layout units through whole pixels (the rule paragraph indents use):
/// TwipsToPixels, then PixelsToLayoutUnits.
int32_t TwipsToLayoutUnitsH(int32_t twips, const TDoc* doc);
int32_t TwipsToLayoutUnitsV(int32_t twips, const TDoc* doc);
/// Layout units to twips for comparing widths and heights with twips: the value
/// taken as pixels to twips, then scaled down from layout units, so that
/// sixteenths are kept.
int32_t LayoutUnitsToTwipsH(int32_t units, const TDoc* doc);
int32_t LayoutUnitsToTwipsV(int32_t units, const TDoc* doc);

} // namespace model
