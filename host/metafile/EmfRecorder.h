#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/DcRecorder.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TRegion.h"
#include "host/metafile/EmfWriter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace host {

class TEnhMetafile;

/// Records what is drawn on a device context into an enhanced metafile, in the context's device
/// pixels (map mode text) on the reference device. Objects, colours, modes and the clip region
/// are recorded when a drawing call needs them, so that only what shows is written.
/// Attach it to a context without a surface: `dc.AttachRecorder(&recorder)`.
class TEmfRecorder final : public TDcRecorder {
public:
    /// `frame` in 0.01 mm, both edges included.
    explicit TEmfRecorder(const TRect& frame);
    ~TEmfRecorder() override;

    /// Ends the recording: the metafile of everything recorded. The recorder is then empty.
    std::unique_ptr<TEnhMetafile> Finish();

    void Line(const TDeviceContext& dc, TPoint from, TPoint to) override;
    void Polyline(const TDeviceContext& dc, const TPoint* points, size_t count) override;
    void PolyPolygon(const TDeviceContext& dc, const TPoint* points, const int32_t* counts,
                     size_t polygons) override;
    void Rectangle(const TDeviceContext& dc, const TRect& rect) override;
    void FillRect(const TDeviceContext& dc, const TRect& rect, const TGdiBrush& brush) override;
    void PatBlt(const TDeviceContext& dc, const TRect& rect, uint32_t rop) override;
    void StretchBlt(const TDeviceContext& dc, const TRect& dest, const TDeviceContext& source,
                    const TRect& sourceRect, uint32_t rop) override;
    void MaskBlt(const TDeviceContext& dc, const TRect& dest, const TDeviceContext& source, TPoint sourceAt,
                 const TDibSection& mask, TPoint maskAt, uint32_t rop4) override;
    void SetPixel(const TDeviceContext& dc, TPoint point, TColorRef color) override;
    void Text(const TDeviceContext& dc, TPoint origin, uint32_t options, const TRect* rect,
              std::u16string_view text, const int32_t* advances) override;

private:
    /// Writes what changed of the context's colours, modes and clip region.
    void SyncState(const TDeviceContext& dc);
    /// Selects the object just made under `handle` (0: the stock object) and deletes the one it replaces.
    void SelectReplacing(uint32_t handle, uint32_t stockObject, uint32_t old);
    void SyncPen(const TGdiPen& pen);
    void SyncBrush(const TGdiBrush& brush);
    void SyncFont(const TLogFont& font);
    void WriteBlt(uint32_t type, const TRect& dest, const std::vector<uint8_t>& info,
                  const std::vector<uint8_t>& bits, uint32_t rop, const TRect& sourceRect);
    void WritePoints(uint32_t type32, uint32_t type16, const TPoint* points, size_t count);
    void Bounds(const TPoint* points, size_t count, int32_t margin);

    TEmfWriter m_writer;
    TColorRef m_text = 0;
    TColorRef m_bk = 0xFFFFFF;
    TBkMode m_bkMode = TBkMode::Opaque;
    TRop2 m_rop2 = TRop2::CopyPen;
    uint32_t m_align = 0;
    TStretchMode m_stretch = TStretchMode::ColorOnColor;
    TPolyFillMode m_fill = TPolyFillMode::Alternate;
    TPoint m_brushOrigin;
    bool m_hasClip = false;
    TRegion m_clip;
    std::optional<TGdiPen> m_pen;
    uint32_t m_penHandle = 0;
    std::optional<TGdiBrush> m_brush;
    uint32_t m_brushHandle = 0;
    std::optional<TLogFont> m_font;
    uint32_t m_fontHandle = 0;
    std::optional<TPoint> m_position;
};

} // namespace host
