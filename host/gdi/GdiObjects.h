#pragma once

#include "host/gdi/GdiTypes.h"

#include <memory>

namespace host {

class TFontMetricsSource;

/// A font made from a logical font: the face and size that drawing and measuring use.
/// Owned by whoever made it; a device context only borrows it while selected.
class TGdiFont {
public:
    explicit TGdiFont(const TLogFont& logFont);
    ~TGdiFont();
    TGdiFont(const TGdiFont&) = delete;
    TGdiFont& operator=(const TGdiFont&) = delete;

    const TLogFont& LogFont() const { return m_logFont; }
    const TFontMetricsSource& Source() const { return *m_source; }
    const TTextMetrics& TextMetrics() const;

private:
    TLogFont m_logFont;
    std::unique_ptr<TFontMetricsSource> m_source;
};

/// The dash patterns of one-pixel pens (GDI's cosmetic pen styles 0 to 4).
enum class TPenStyle : uint8_t { Solid = 0, Dash, Dot, DashDot, DashDotDot };

/// A pen; a null pen draws nothing. Dashes apply to one-pixel pens only, as in GDI.
struct TGdiPen {
    TColorRef Color = 0;
    int32_t Width = 1;
    bool Null = false;
    TPenStyle Style = TPenStyle::Solid;
};

/// The hatch patterns of GDI's hatched brushes (0 to 5); None is a solid brush.
enum class THatch : int8_t {
    None = -1,
    Horizontal = 0,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross
};

/// A brush: solid, or hatched with its colour over the background colour (left alone where the
/// background mode is transparent); a hollow brush fills nothing.
struct TGdiBrush {
    TColorRef Color = 0xFFFFFF;
    bool Hollow = false;
    THatch Hatch = THatch::None;
};

/// Whether pixel (x, y) of an 8 x 8 hatch cell (counted from the brush origin) takes the brush colour.
bool HatchBitAt(THatch hatch, int32_t x, int32_t y);

/// Objects that live as long as the program and may always be selected.
TGdiPen* StockBlackPen();
TGdiPen* StockNullPen();
TGdiBrush* StockNullBrush();
TGdiBrush* StockWhiteBrush();
TGdiFont* StockSystemFont();

} // namespace host
