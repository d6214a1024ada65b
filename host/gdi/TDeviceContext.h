#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <memory>
#include <string_view>
#include <vector>

namespace host {

class TDibSection;
class TDrawLog;
class TVectorSurface;
class TRegion;
class TDcRecorder;
class TGdiFont;
struct TGdiPen;
struct TGdiBrush;

/// Colour value GetPixel returns outside the surface or the clip region.
constexpr TColorRef InvalidColor = 0xFFFFFFFF;

/// A device context: the drawing state (selected font, pen and brush, colours, modes, origin,
/// clip region) over a 32-bit surface it does not own. Without a surface every drawing call does
/// nothing. GDI's pixel rules hold: rectangles exclude their right and bottom edges, a one-pixel
/// line leaves out its last point in drawing order, shapes are not antialiased.
/// Coordinates are logical: device = logical + viewport origin.
class TDeviceContext {
public:
    /// A memory context with no surface selected yet.
    TDeviceContext();
    explicit TDeviceContext(TDibSection* surface);
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    /// Selects a surface and returns the one before; the clip region is dropped.
    TDibSection* SelectSurface(TDibSection* surface);
    TDibSection* Surface() const;

    /// Sends the drawing to a vector surface (nullptr: back to the image surface); not owned.
    void SelectVectorSurface(TVectorSurface* surface);
    TVectorSurface* VectorSurface() const;

    /// Attaches a log that records every drawing call from now on (nullptr detaches it); not owned.
    void SetDrawLog(TDrawLog* log);
    TDrawLog* DrawLog() const;

    /// Selections return the object selected before. A null argument selects the stock object.
    TGdiFont* SelectFont(TGdiFont* font);
    TGdiPen* SelectPen(TGdiPen* pen);
    TGdiBrush* SelectBrush(TGdiBrush* brush);
    TGdiFont* Font() const;
    TGdiPen* Pen() const;
    TGdiBrush* Brush() const;

    TColorRef SetTextColor(TColorRef color);
    TColorRef TextColor() const;
    TColorRef SetBkColor(TColorRef color);
    TColorRef BkColor() const;
    TBkMode SetBkMode(TBkMode mode);
    TBkMode BkMode() const;
    TRop2 SetRop2(TRop2 mode);
    TRop2 Rop2() const;
    uint32_t SetTextAlign(uint32_t align);
    uint32_t TextAlign() const;
    TStretchMode SetStretchMode(TStretchMode mode);
    TStretchMode StretchMode() const;
    TPolyFillMode SetPolyFillMode(TPolyFillMode mode);
    TPolyFillMode PolyFillMode() const;
    TPoint SetBrushOrigin(TPoint origin);
    TPoint BrushOrigin() const;
    TPoint SetViewportOrigin(TPoint origin);
    TPoint ViewportOrigin() const;

    /// Pushes the whole drawing state; returns the new depth (1 for the first save).
    int32_t SaveState();
    /// Pops back to a depth given by SaveState, or the last save for a negative level.
    bool RestoreState(int32_t level = -1);

    /// Replaces the clip region (a copy, in device coordinates); nullptr removes clipping.
    void SelectClipRegion(const TRegion* region);
    void IntersectClipRect(const TRect& rect);
    void ExcludeClipRect(const TRect& rect);
    /// The clip region in device coordinates; false when there is none.
    bool GetClipRegion(TRegion& region) const;
    /// The smallest rectangle around the drawable area, in logical coordinates.
    TRect ClipBox() const;
    bool IsPointVisible(int32_t x, int32_t y) const;

    void MoveTo(int32_t x, int32_t y);
    TPoint CurrentPosition() const;
    /// A line with the pen from the current position, which then moves to (x, y).
    void LineTo(int32_t x, int32_t y);
    void Polyline(const TPoint* points, size_t count);
    /// Outline with the pen and interior with the brush.
    void Rectangle(const TRect& rect);
    /// A closed polygon: interior with the brush (pixels whose centres lie inside, by the fill
    /// mode), outline with the pen.
    void Polygon(const TPoint* points, size_t count);
    /// Several closed polygons filled as one shape; `counts` gives each one's number of points.
    void PolyPolygon(const TPoint* points, const int32_t* counts, size_t polygons);
    void FillRect(const TRect& rect, const TGdiBrush* brush);
    void FrameRect(const TRect& rect, const TGdiBrush* brush);
    void InvertRect(const TRect& rect);
    /// The dotted focus frame, drawn by inversion so that a second call removes it.
    void DrawFocusRect(const TRect& rect);
    void SetPixel(int32_t x, int32_t y, TColorRef color);
    TColorRef GetPixel(int32_t x, int32_t y) const;

    /// Fills with the brush combined by a raster operation.
    bool PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const TDeviceContext& source, int32_t sx,
                int32_t sy, uint32_t rop);
    bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const TDeviceContext& source,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop);
    /// Each pixel takes the foreground operation where the mask is white and the background one
    /// where it is black (see rop::MakeRop4).
    bool MaskBlt(int32_t x, int32_t y, int32_t width, int32_t height, const TDeviceContext& source,
                 int32_t sx, int32_t sy, const TDibSection& mask, int32_t mx, int32_t my, uint32_t rop4);

    /// Draws text with the selected font; `advances` (one per UTF-16 unit, may be null) gives the
    /// distance from each character's origin to the next one's. Honours the text alignment, the
    /// background mode, eto::Opaque (fills `rect` with the background colour) and eto::Clipped.
    bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                    const int32_t* advances);
    bool TextOut(int32_t x, int32_t y, std::u16string_view text)
    {
        return ExtTextOut(x, y, 0, nullptr, text, nullptr);
    }
    /// Width (sum of advances) and height (font height) of a text in the selected font.
    TSize TextExtent(std::u16string_view text) const;
    TTextMetrics TextMetrics() const;
    int32_t CharAdvance(char32_t ch) const;

    /// A recorder (a metafile's) sees every drawing call first; nullptr detaches it. Not owned.
    void AttachRecorder(TDcRecorder* recorder);
    TDcRecorder* Recorder() const;

    struct TImpl;

private:
    bool DrawUpwardText(int32_t x, int32_t y, std::u16string_view text, const int32_t* advances);

    std::unique_ptr<TImpl> m_impl;
};

} // namespace host
