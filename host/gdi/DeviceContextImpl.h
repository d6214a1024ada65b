#pragma once

// The inside of a device context, shared by its implementation files in host/gdi only.

#include "host/gdi/DcRecorder.h"
#include "host/gdi/DrawLog.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"
#include "host/gdi/TVectorSurface.h"

#include <vector>

namespace host {

struct TDcState {
    TGdiFont* Font = nullptr;
    TGdiPen* Pen = nullptr;
    TGdiBrush* Brush = nullptr;
    TColorRef Text = 0;
    TColorRef Bk = 0xFFFFFF;
    TBkMode BkMode = TBkMode::Opaque;
    TRop2 Rop2 = TRop2::CopyPen;
    uint32_t Align = 0;
    TStretchMode Stretch = TStretchMode::ColorOnColor;
    TPolyFillMode PolyFill = TPolyFillMode::Alternate;
    TPoint BrushOrigin;
    TPoint Origin;
    TPoint Position;
    bool HasClip = false;
    TRegion Clip; ///< device coordinates
};

struct TDeviceContext::TImpl {
    TDibSection* Surface = nullptr;
    TDcRecorder* Recorder = nullptr;
    TDrawLog* Log = nullptr;
    TVectorSurface* Vector = nullptr;
    TDcState State;
    std::vector<TDcState> Saved;
    mutable std::vector<TRect> ClipRects;
    mutable bool ClipRectsValid = false;

    /// The drawable rectangles in device coordinates: the surface cut by the clip region.
    const std::vector<TRect>& DeviceClipRects() const;
    void InvalidateClip() { ClipRectsValid = false; }
    TRect ToDevice(const TRect& r) const
    {
        return {r.Left + State.Origin.X, r.Top + State.Origin.Y, r.Right + State.Origin.X,
                r.Bottom + State.Origin.Y};
    }
    bool DeviceVisible(int32_t x, int32_t y) const;
    /// Writes one device pixel through the drawing mode, when visible.
    void PlotRop2(int32_t x, int32_t y, uint32_t pixel);
    /// Fills a device rectangle (cut to the clip) with a pixel value and a drawing mode.
    void FillDevice(const TRect& rect, uint32_t pixel, TRop2 mode);
    /// Fills a device rectangle with a brush (its hatch counted from the brush origin).
    void FillDeviceBrush(const TRect& rect, const TGdiBrush& brush, TRop2 mode);
};

/// Draws lines of a pen wider than one pixel (round ends and joins, not antialiased).
void DrawWideLines(TDeviceContext::TImpl& dc, const TPoint* devicePoints, size_t count);
/// Draws a glyph run; see TDeviceContext::ExtTextOut.
bool DrawText(TDeviceContext::TImpl& dc, int32_t x, int32_t y, uint32_t options, const TRect* rect,
              std::u16string_view text, const int32_t* advances);

} // namespace host
