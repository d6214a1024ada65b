#pragma once

#include <cstdint>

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
