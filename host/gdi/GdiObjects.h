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

/// A solid pen; a null pen draws nothing.
struct TGdiPen {
    TColorRef Color = 0;
    int32_t Width = 1;
    bool Null = false;
};

/// A solid brush; a hollow brush fills nothing.
struct TGdiBrush {
    TColorRef Color = 0xFFFFFF;
    bool Hollow = false;
};

/// Objects that live as long as the program and may always be selected.
TGdiPen* StockBlackPen();
TGdiPen* StockNullPen();
TGdiBrush* StockNullBrush();
TGdiBrush* StockWhiteBrush();
TGdiFont* StockSystemFont();

} // namespace host
