/*
 * Computes raster operations bit by bit over whole 32-bit values, decides which pixels of a hatch
 * cell take the brush colour, and supplies fonts and stock drawing objects. A font opens its
 * metrics source once, on construction, and answers metrics from it. Each stock object is created
 * on the first call and never deleted, so callers share one mutable instance.
 */
#include "host/gdi/GdiObjects.h"

#include "host/fonts/FontMetricsSource.h"

namespace host {

uint32_t ApplyRop3(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination)
{
    switch (code) {
    case 0xCC:
        return source;
    case 0xF0:
        return pattern;
    case 0xAA:
        return destination;
    case 0x66:
        return source ^ destination;
    case 0x88:
        return source & destination;
    case 0xEE:
        return source | destination;
    case 0x55:
        return ~destination;
    case 0x5A:
        return pattern ^ destination;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFFF;
    default:
        break;
    }
    uint32_t result = 0;
    // Bit i of the code is the result where pattern, source and destination bits spell i as 4, 2
    // and 1. Code 0xE2 has bits 1, 5, 6 and 7 set, which gives pattern where source is 1 and
    // destination elsewhere.
    for (int i = 0; i < 8; ++i)
        if (code & (1 << i))
            result |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) &
                      ((i & 1) ? destination : ~destination);
    return result;
}

uint32_t ApplyRop2(TRop2 mode, uint32_t pen, uint32_t destination)
{
    // Modes count from 1, so one less is a four-row truth table: XorPen, 7, gives 6, rows 1 and 2,
    // where pen and destination differ.
    const int truth = int(mode) - 1;
    if (truth == 12)
        return pen;
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
        if (truth & (1 << i))
            result |= ((i & 2) ? pen : ~pen) & ((i & 1) ? destination : ~destination);
    return result;
}

bool HatchBitAt(THatch hatch, int32_t x, int32_t y)
{
    // Masking keeps the pattern continuous left of and above the origin: -1 becomes 7.
    x &= 7;
    y &= 7;
    switch (hatch) {
    case THatch::Horizontal:
        return y == 7;
    case THatch::Vertical:
        return x == 7;
    case THatch::ForwardDiagonal:
        return x == y;
    case THatch::BackwardDiagonal:
        return x == 7 - y;
    case THatch::Cross:
        return x == 7 || y == 7;
    case THatch::DiagonalCross:
        return x == y || x == 7 - y;
    case THatch::None:
        break;
    }
    return true;
}

TGdiFont::TGdiFont(const TLogFont& logFont) : m_logFont(logFont), m_source(OpenFontSource(logFont)) {}

// Defined here because the header only forward-declares the source type, which unique_ptr needs
// complete to delete.
TGdiFont::~TGdiFont() = default;

const TTextMetrics& TGdiFont::TextMetrics() const
{
    return m_source->TextMetrics();
}

TGdiPen* StockBlackPen()
{
    static TGdiPen* pen = new TGdiPen{0, 1, false, TPenStyle::Solid};
    return pen;
}

TGdiPen* StockNullPen()
{
    static TGdiPen* pen = new TGdiPen{0, 1, true, TPenStyle::Solid};
    return pen;
}

TGdiBrush* StockNullBrush()
{
    static TGdiBrush* brush = new TGdiBrush{0, true, THatch::None};
    return brush;
}

TGdiBrush* StockWhiteBrush()
{
    static TGdiBrush* brush = new TGdiBrush{0xFFFFFF, false, THatch::None};
    return brush;
}

TGdiFont* StockSystemFont()
{
    static TGdiFont* font = [] {
        TLogFont lf;
        lf.Height = -13;
        lf.Weight = 700;
        lf.FaceName = u"DejaVu Sans";
        return new TGdiFont(lf);
    }();
    return font;
}

} // namespace host
