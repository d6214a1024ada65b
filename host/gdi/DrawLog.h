#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

/// What one drawing call put on a surface, in device pixels.
enum class TDrawKind : uint8_t {
    GlyphRun, ///< text at explicit positions
    Fill,     ///< a rectangle filled with one colour
    Line,     ///< a pen line from Rect's top-left to its bottom-right corner
    Blit,     ///< an image copied into Rect
    Invert,   ///< a rectangle inverted (raster operation)
    Wave,     ///< a wave written as pixels, within Rect
};

struct TDrawRecord {
    TDrawKind Kind = TDrawKind::Fill;
    TRect Rect{};
    TColorRef Color = 0;
    // Glyph runs only.
    std::u16string Text;
    /// The device x of each UTF-16 unit's origin.
    std::vector<double> X;
    double Baseline = 0;
    std::u16string Face;
    /// The em in device pixels.
    int32_t PixelSize = 0;
    bool Bold = false;
    bool Italic = false;
};

/// A record of what is drawn, for tests and for comparing surfaces: a device context (or the
/// pixel helpers of the bitmaps that carry one) appends a record per drawing call while a log is
/// attached. Coordinates are device pixels before clipping.
class TDrawLog {
public:
    std::vector<TDrawRecord> Records;

    void Clear() { Records.clear(); }
    void AddFill(const TRect& rect, TColorRef color) { Add(TDrawKind::Fill, rect, color); }
    void AddLine(TPoint from, TPoint to, TColorRef color)
    {
        Add(TDrawKind::Line, {from.X, from.Y, to.X, to.Y}, color);
    }
    void AddBlit(const TRect& rect) { Add(TDrawKind::Blit, rect, 0); }
    void AddInvert(const TRect& rect) { Add(TDrawKind::Invert, rect, 0); }
    void AddWave(const TRect& rect, TColorRef color) { Add(TDrawKind::Wave, rect, color); }
    void AddGlyphRun(TDrawRecord run)
    {
        run.Kind = TDrawKind::GlyphRun;
        Records.push_back(std::move(run));
    }

    /// The glyph runs in order.
    std::vector<const TDrawRecord*> GlyphRuns() const;
    /// The text of every glyph run in order, one run a line.
    std::u16string Text() const;

private:
    void Add(TDrawKind kind, const TRect& rect, TColorRef color)
    {
        TDrawRecord r;
        r.Kind = kind;
        r.Rect = rect;
        r.Color = color;
        Records.push_back(std::move(r));
    }
};

} // namespace host
