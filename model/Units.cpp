#include "model/Units.h"

#include "host/base/Numeric.h"
#include "model/TDoc.h"

static int32_t g_screenDpi = 96;

int32_t ScreenDpi()
{
    return g_screenDpi;
}

void SetScreenDpi(int32_t dotsPerInch)
{
    g_screenDpi = dotsPerInch > 0 ? dotsPerInch : 96;
}

int32_t PixelsToTwips(int32_t pixels)
{
    return host::MulDiv(pixels, 1440, g_screenDpi);
}

// Quotient rounded up when the remainder reaches `threshold`, for either sign.
static int64_t DivRoundAt(int64_t numerator, int64_t divisor, int64_t threshold)
{
    const bool negative = numerator < 0;
    const int64_t n = negative ? -numerator : numerator;
    int64_t q = n / divisor;
    if (n % divisor >= threshold)
        ++q;
    return negative ? -q : q;
}

int32_t TwipsToPixels(int32_t twips)
{
    return int32_t(DivRoundAt(int64_t(twips) * g_screenDpi, 1440, 720));
}

int32_t TwipsToPixelsAtZoom(int32_t twips, int32_t zoomPercent)
{
    return int32_t(DivRoundAt(int64_t(twips) * zoomPercent * g_screenDpi, 144000, 72000));
}

int32_t HalfPointsToFontHeight(int32_t halfPoints)
{
    return -int32_t(DivRoundAt(int64_t(halfPoints) * g_screenDpi, 144, 72));
}

// For a negative value every rule applies as 1 - f(1 - a).
template <typename F>
static int32_t Mirrored(int32_t a, F f)
{
    return a >= 0 ? f(a) : 1 - f(1 - a);
}

static int32_t ScaleUp(int32_t a, const TDoc* doc, bool horizontal)
{
    const int32_t zoom = horizontal ? doc->HorizontalZoom() : doc->Zoom();
    return int32_t(DivRoundAt(int64_t(a) * zoom, 100, 50));
}

static int32_t ScaleDown(int32_t a, const TDoc* doc, bool horizontal)
{
    if (!doc || !doc->IsMeasuringAtZoom())
        return int32_t(DivRoundAt(a, 16, 8));
    const int32_t zoom = horizontal ? doc->HorizontalZoom() : doc->Zoom();
    return int32_t(DivRoundAt(int64_t(a) * 100, zoom, 50));
}

// Sixteenths are exact for either sign; only the rounded zoom scaling mirrors.
int32_t PixelsToLayoutUnitsV(int32_t pixels, const TDoc* doc)
{
    if (!doc || !doc->IsMeasuringAtZoom())
        return pixels * 16;
    return Mirrored(pixels, [doc](int32_t a) { return ScaleUp(a, doc, false); });
}

int32_t PixelsToLayoutUnitsH(int32_t pixels, const TDoc* doc)
{
    if (!doc || !doc->IsMeasuringAtZoom())
        return pixels * 16;
    return Mirrored(pixels, [doc](int32_t a) { return ScaleUp(a, doc, true); });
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
    return Mirrored(units, [](int32_t a) { return int32_t(DivRoundAt(a, 16, 8)); });
}
