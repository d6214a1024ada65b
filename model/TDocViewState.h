#pragma once

#include "host/base/Geometry.h"
#include "model/DocTypes.h"

#include <cstdint>
#include <vector>

namespace model {

class TDoc;

/// How a document is shown: its zoom and the units it gives, the view mode and
/// print preview, the scroll origin and extent, the spotlight. The document
/// owns it (`TDoc::View()`); it reaches back to the document for its window,
/// its state flags and its sections.
class TDocViewState {
public:
    explicit TDocViewState(TDoc& doc);
    TDocViewState(const TDocViewState&) = delete;
    TDocViewState& operator=(const TDocViewState&) = delete;

    // ---- units at the zoom
    int32_t TwipsToPixelsY(int32_t twips) const;
    int32_t TwipsToPixelsX(int32_t twips) const;
    void TwipsRectToPixels(const host::TRect& twips, host::TRect& out) const;
    int32_t ScaledTwipsToPixelsY(int32_t twips, int32_t percent) const;
    int32_t ScaledTwipsToPixelsX(int32_t twips, int32_t percent) const;
    int32_t PixelsToTwips(int32_t pixels) const;
    int32_t ScaleByZoom(int32_t value) const;
    int32_t ScaleByLayoutZoom(int32_t value) const;
    /// A negative font height in pixels at the zoom, at least 3 pixels high.
    int32_t FontHeightToPixels(int32_t halfPoints) const;
    void UpdatePageGeometry();

    // ---- zoom
    int32_t Zoom() const { return m_zoom; }
    int32_t HorizontalZoom() const { return m_horizontalZoom; }
    int32_t ZoomedDpiX() const { return m_zoomedDpiX; }
    int32_t ZoomedDpiY() const { return m_zoomedDpiY; }
    TZoomMode GetZoomMode() const { return m_zoomMode; }
    void SetZoomMode(TZoomMode mode) { m_zoomMode = mode; }
    int32_t ComputeFitZoom();
    void SetZoom(int32_t percent);
    /// Sets the zoom keeping `anchor` (view pixels; nullptr: the top-left of the
    /// visible part) where it is in the window.
    void SetZoomAt(int32_t percent, const host::TPoint* anchor);
    void ApplyPreviewZoom();
    void RestoreNormalZoom();
    /// While the document is painted directly (state flag 3): its zoomed resolutions become the
    /// device's, so that twips map to device pixels (625 % at 600 dots per inch, past the
    /// zoom's usual range). False, changing nothing, otherwise.
    bool SetDeviceResolution(int32_t dotsPerInchX, int32_t dotsPerInchY);

    bool IsMeasuringAtZoom() const { return m_measuringAtZoom; }
    void SetMeasuringAtZoom(bool on) { m_measuringAtZoom = on; }
    bool IsFixedMeasure() const { return m_fixedMeasure; }
    void SetFixedMeasure(bool on) { m_fixedMeasure = on; }

    // ---- view mode and print preview
    TViewMode GetViewMode() const { return m_viewMode; }
    void SetViewModeValue(TViewMode mode) { m_viewMode = mode; }
    bool IsDraftView() const
    {
        return m_viewMode == TViewMode::DraftPartial || m_viewMode == TViewMode::Draft;
    }
    void SetViewMode(TViewMode mode);
    bool IsPrintPreview() const { return m_printPreview; }
    void SetPrintPreview(bool on);
    /// Lays the document out in another view mode for a while (writers, field
    /// updates); six flag entries stay pushed until the end.
    void BeginTemporaryViewMode(TViewMode mode, bool leaveHeaderFooter);
    void EndTemporaryViewMode(bool restore);

    // ---- scrolling
    host::TPoint ScrollOrigin() const { return m_scrollOrigin; }
    void ScrollTo(host::TPoint point);
    void ScrollToY(int32_t y);
    void ClampScrollPoint(host::TPoint& point) const;
    host::TSize DocumentExtent() const { return m_extent; }
    void SetDocumentExtent(host::TSize extent) { m_extent = extent; }
    /// While two documents scroll side by side: the vertical offset to the other.
    int32_t PartnerScrollOffset = 0;

    // ---- spotlight and rendering
    bool IsSpotlightOn() const { return m_spotlight; }
    void SetSpotlight(bool on) { m_spotlight = on; }
    bool IsSpotlightActive() const;
    void RequestSpotlightRepaint();
    bool UsesDirectWrite() const;

    /// Page rectangles for pages not laid out yet, in view pixels.
    std::vector<host::TRect>& PageRectCache() { return m_pageRects; }
    /// The page's rectangle in view pixels: laid out, or from the cache.
    void GetPageViewRect(int32_t pageIndex, host::TRect& out);

private:
    TDoc& m_doc;
    int32_t m_zoom = 100;
    int32_t m_horizontalZoom = 100;
    int32_t m_zoomedDpiX = 96;
    int32_t m_zoomedDpiY = 96;
    TZoomMode m_zoomMode = TZoomMode::None;
    int32_t m_savedZoom = 100;
    TZoomMode m_savedZoomMode = TZoomMode::None;
    TViewMode m_viewMode = TViewMode::PageLayout;
    TViewMode m_savedViewMode = TViewMode::PageLayout;
    bool m_printPreview = false;
    bool m_spotlight = false;
    bool m_fixedMeasure = false;
    bool m_measuringAtZoom = false;
    host::TPoint m_scrollOrigin;
    host::TPoint m_savedScrollOrigin;
    host::TSize m_extent;
    std::vector<host::TRect> m_pageRects;
};

} // namespace model
