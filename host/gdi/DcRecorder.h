#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

class TDeviceContext;
class TDibSection;
struct TGdiBrush;

/// Receives what is drawn on a device context that records (a metafile's context), before the
/// context draws it. Points and rectangles are device coordinates of the recording context (its
/// logical coordinates plus its viewport origin); the selected objects, colours, modes and clip
/// region are read from the context when a call arrives. Owned by whoever attached it.
class TDcRecorder {
public:
    virtual ~TDcRecorder();

    virtual void Line(const TDeviceContext& dc, TPoint from, TPoint to) = 0;
    virtual void Polyline(const TDeviceContext& dc, const TPoint* points, size_t count) = 0;
    /// Closed polygons, filled with the brush by the fill mode and outlined with the pen.
    virtual void PolyPolygon(const TDeviceContext& dc, const TPoint* points, const int32_t* counts,
                             size_t polygons) = 0;
    /// The context's rectangle: outline with the pen, interior with the brush.
    virtual void Rectangle(const TDeviceContext& dc, const TRect& rect) = 0;
    /// A rectangle filled with a brush that need not be selected.
    virtual void FillRect(const TDeviceContext& dc, const TRect& rect, const TGdiBrush& brush) = 0;
    /// A raster operation with the selected brush and no source.
    virtual void PatBlt(const TDeviceContext& dc, const TRect& rect, uint32_t rop) = 0;
    /// `sourceRect` is in the device coordinates of `source`.
    virtual void StretchBlt(const TDeviceContext& dc, const TRect& dest, const TDeviceContext& source,
                            const TRect& sourceRect, uint32_t rop) = 0;
    virtual void MaskBlt(const TDeviceContext& dc, const TRect& dest, const TDeviceContext& source,
                         TPoint sourceAt, const TDibSection& mask, TPoint maskAt, uint32_t rop4) = 0;
    virtual void SetPixel(const TDeviceContext& dc, TPoint point, TColorRef color) = 0;
    /// `advances` has one entry per UTF-16 unit (null: the font's own).
    virtual void Text(const TDeviceContext& dc, TPoint origin, uint32_t options, const TRect* rect,
                      std::u16string_view text, const int32_t* advances) = 0;
};

} // namespace host
