// Units, zoom, view modes and scrolling of a document.

#include "model/TDoc.h"

#include "host/base/Numeric.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TSection.h"
#include "model/Units.h"

#include <algorithm>

namespace model {

// An inch has 1440 twips and the resolution already includes the zoom: 720 twips give 48 pixels at
// 96 dpi and 96 pixels at 192. The product is taken in 64 bits so that large distances do not
// overflow.
int32_t TDoc::TwipsToPixelsY(int32_t twips) const
{
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiY, 1440));
}

int32_t TDoc::TwipsToPixelsX(int32_t twips) const
{
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiX, 1440));
}

void TDoc::TwipsRectToPixels(const host::TRect& twips, host::TRect& out) const
{
    // Each edge is converted on its own, so rectangles that share an edge in twips also share it
    // in pixels.
    out.Left = TwipsToPixelsX(twips.Left);
    out.Top = TwipsToPixelsY(twips.Top);
    out.Right = TwipsToPixelsX(twips.Right);
    out.Bottom = TwipsToPixelsY(twips.Bottom);
}

int32_t TDoc::ScaledTwipsToPixelsY(int32_t twips, int32_t percent) const
{
    // The divisor is 1440 times 100, so resolution and percentage are applied with a single
    // rounding: 1440 twips at 96 dpi and 50 percent give 48 pixels.
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiY * percent, 144000));
}

int32_t TDoc::ScaledTwipsToPixelsX(int32_t twips, int32_t percent) const
{
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiX * percent, 144000));
}

int32_t TDoc::PixelsToTwips(int32_t pixels) const
{
    // Converts with the vertical resolution, whichever direction the distance has.
    return host::MulDiv(pixels, 1440, m_zoomedDpiY);
}

int32_t TDoc::ScaleByZoom(int32_t value) const
{
    return m_zoom == 100 ? value : int32_t(host::DivRound(int64_t(value) * m_zoom, 100));
}

int32_t TDoc::ScaleByLayoutZoom(int32_t value) const
{
    // SetZoomAt keeps this zoom equal to the vertical one; SetDeviceResolution can set them apart.
    return m_horizontalZoom == 100 ? value : int32_t(host::DivRound(int64_t(value) * m_horizontalZoom, 100));
}

// An inch has 144 half-points, so 24 of them at 96 dpi give -16. The sign is negative because
// Windows fonts take a negative height as character height, and the size never falls below 3
// pixels.
int32_t TDoc::FontHeightToPixels(int32_t halfPoints) const
{
    const int32_t c = int32_t(host::DivRound(int64_t(halfPoints) * m_zoomedDpiY, 144));
    return c < 3 ? -3 : -c;
}

// Refreshes the pixel sizes stored with each section and with the document's maxima. They do not
// follow the zoomed resolution by themselves, so this has to run after every change to it.
void TDoc::UpdatePageGeometry()
{
    for (const auto& section : m_sections) {
        TPageParams& p = section->PageParams;
        const int32_t twips[6] = {p.PaperWidth,  p.PaperHeight, p.LeftMargin,
                                  p.RightMargin, p.TopMargin,   p.BottomMargin};
        for (int i = 0; i < 6; ++i) {
            p.PixelsAt100[i] = model::TwipsToPixels(twips[i]);
            // Entries 0, 2 and 3 are the paper width and the left and right margins, which need
            // the horizontal resolution; the others are vertical.
            p.PixelsAtZoom[i] =
                (i == 0 || i == 2 || i == 3) ? TwipsToPixelsX(twips[i]) : TwipsToPixelsY(twips[i]);
        }
        p.TextHeightPx = model::TwipsToPixels(p.PaperHeight - p.TopMargin - p.BottomMargin);
    }
    m_maxima.WidthPx100 = model::TwipsToPixels(m_maxima.Width);
    m_maxima.HeightPx100 = model::TwipsToPixels(m_maxima.Height);
    m_maxima.WidthPxZoom = TwipsToPixelsX(m_maxima.Width);
    m_maxima.HeightPxZoom = TwipsToPixelsY(m_maxima.Height);
}

// Works out the zoom that the zoom mode asks for from the window size and the page sizes at 100
// percent. Without a window, or in a mode that fits nothing, the present zoom is the result,
// limited to 10 to 500.
int32_t TDoc::ComputeFitZoom()
{
    if (!m_window)
        return m_zoom;
    int32_t w = m_window->ViewWidth();
    int32_t h = m_window->ViewHeight();
    const int32_t p = m_maxima.WidthPx100;
    const int32_t q = m_maxima.HeightPx100;
    const int32_t textPx = model::TwipsToPixels(m_maxima.TextWidth);
    int64_t zoom = m_zoom;
    // Lowers a zoom at which the page would be taller than the view less 20 pixels. With a view of
    // 820 and a page of 1000, 120 percent becomes 80.
    auto fitHeight = [&](int64_t a) {
        if (q > 0 && h - 20 < a * q / 100)
            a = int64_t(h - 20) * 100 / q;
        return a;
    };
    if (m_viewMode == TViewMode::PageLayout) {
        switch (m_zoomMode) {
        case TZoomMode::PageWidth:
            if (p > 0)
                zoom = int64_t(w - 20) * 100 / p;
            break;
        case TZoomMode::TextWidth:
            if (textPx > 0)
                zoom = host::MulDiv(w - 40, 100, textPx);
            break;
        case TZoomMode::WholePage:
        case TZoomMode::TwoPages:
            if (!GetStateFlag(TStateFlag::NoArrangement)) {
                // Laying out the controls can change the size of the view, so it is read again
                // before the fit.
                m_window->LayoutControls();
                w = m_window->ViewWidth();
                h = m_window->ViewHeight();
            }
            if (p > 0) {
                // Two pages side by side share the width less 33 pixels: a view of 1633 and pages
                // of 800 give 100 percent.
                zoom = m_zoomMode == TZoomMode::WholePage ? int64_t(w - 20) * 100 / p
                                                          : int64_t(w - 33) * 100 / (2 * p);
                zoom = fitHeight(zoom);
            }
            // Tells SetZoomAt to scroll to the top of the current page instead of keeping the
            // anchor in place.
            SetStateFlag(TStateFlag::ScrollToPageAfterFit, true);
            break;
        default:
            break;
        }
    } else if (m_viewMode == TViewMode::DraftPartial && m_zoomMode == TZoomMode::TextWidth && textPx > 0) {
        zoom = host::MulDiv(w - Services().View().DraftStyleAreaWidth(*this), 100, textPx);
    }
    // In a very small window the width less its margin can be negative; the clamp turns that into
    // 10.
    return int32_t(std::clamp<int64_t>(zoom, 10, 500));
}

// Applies only while painting directly to a device. The resolution is taken as given and the zooms
// are derived from it, the reverse of SetZoomAt: 192 dpi against a screen of 96 means 200 percent.
bool TDoc::SetDeviceResolution(int32_t dotsPerInchX, int32_t dotsPerInchY)
{
    if (!GetStateFlag(TStateFlag::DirectPainting) || dotsPerInchX <= 0 || dotsPerInchY <= 0)
        return false;
    m_zoomedDpiX = dotsPerInchX;
    m_zoomedDpiY = dotsPerInchY;
    m_horizontalZoom = host::MulDiv(dotsPerInchX, 100, ScreenDpi());
    m_zoom = host::MulDiv(dotsPerInchY, 100, ScreenDpi());
    UpdatePageGeometry();
    return true;
}

void TDoc::SetZoom(int32_t percent)
{
    SetZoomAt(percent, nullptr);
}

// Changes the zoom while the anchor, or the scroll origin if none is given, stays at the same
// place in the window. When the window is not ready, only the zoom and the page sizes change.
void TDoc::SetZoomAt(int32_t percent, const host::TPoint* anchor)
{
    const bool ready = !GetStateFlag(TStateFlag::WindowNotReady);
    // The anchor in view pixels at 100 %, and where it is in the window.
    host::TPoint anchorWindow;
    int64_t anchor100X = 0;
    int64_t anchor100Y = 0;
    // The anchor must be measured here, while the old zoom and scroll origin still hold.
    if (ready) {
        const host::TPoint a = anchor ? *anchor : m_scrollOrigin;
        anchorWindow = host::TPoint{a.X - m_scrollOrigin.X, a.Y - m_scrollOrigin.Y};
        anchor100X = int64_t(a.X) * 100 / std::max(1, m_horizontalZoom);
        anchor100Y = int64_t(a.Y) * 100 / std::max(1, m_zoom);
    }
    const int32_t oldZoom = m_zoom;
    m_zoom = std::clamp(percent, 10, 500);
    // The requested value is stored first because ComputeFitZoom returns it when no fit applies;
    // in a fitting mode the result of the fit replaces it.
    if (m_window && !GetStateFlag(TStateFlag::DirectPainting))
        m_zoom = ComputeFitZoom();
    m_horizontalZoom = m_zoom;
    m_zoomedDpiX = host::MulDiv(ScreenDpi(), m_horizontalZoom, 100);
    m_zoomedDpiY = host::MulDiv(ScreenDpi(), m_zoom, 100);
    UpdatePageGeometry();
    if (!ready)
        return;

    if (m_window)
        m_window->HideCaret();
    {
        // Layout and scrolling run without painting; the view is repainted once at the end.
        TStateFlagScope noPainting(*this, TStateFlag::NoViewPainting);
        TViewServices& view = Services().View();
        // A new zoom in draft view discards the line layouts and pages and builds them again from
        // the caret; otherwise the pages are only arranged anew.
        if (m_viewMode == TViewMode::Draft && m_zoom != oldZoom) {
            TStateFlagScope keepShapes(*this, TStateFlag::KeepSelectedShapes);
            DiscardLineLayouts();
            view.FreePages(*this);
            view.EnsureLayoutAtCaret(*this);
        } else {
            view.ArrangePages(*this);
        }
        if (!GetStateFlag(TStateFlag::KeepOriginOnZoom)) {
            int32_t pageTop = 0;
            // If the top of the page is not known yet, the flag stays set for a later zoom and the
            // anchor is used this time.
            if (GetStateFlag(TStateFlag::ScrollToPageAfterFit) && view.CurrentPageTop(*this, pageTop)) {
                ScrollTo(host::TPoint{m_scrollOrigin.X, pageTop - 10});
                SetStateFlag(TStateFlag::ScrollToPageAfterFit, false);
            } else {
                // With an origin of 200 and an anchor at 300, the anchor is 100 pixels into the
                // window. Going from 100 to 200 percent moves it to 600, so the new origin is 500.
                const int32_t x = int32_t(anchor100X * m_horizontalZoom / 100) - anchorWindow.X;
                const int32_t y = int32_t(anchor100Y * m_zoom / 100) - anchorWindow.Y;
                ScrollTo(host::TPoint{x, y});
            }
        }
    }
    if (m_printPreview && Services().Shell().IsActiveDocument(*this))
        Services().Options().SetPreviewZoom(m_zoom, m_zoomMode);
    if (m_window && GetStateFlag(TStateFlag::CaretFollows))
        m_window->UpdateCaret();
    RequestSpotlightRepaint();
    if (!GetStateFlag(TStateFlag::NoRepaintOnZoom))
        Services().View().RepaintView(*this);
}

// The mode is set before SetZoom because the fit calculation reads it; RestoreNormalZoom keeps the
// same order.
void TDoc::ApplyPreviewZoom()
{
    m_savedZoom = m_zoom;
    m_savedZoomMode = m_zoomMode;
    const TModelOptions& options = Services().Options();
    m_zoomMode = options.PreviewZoomMode();
    SetZoom(options.PreviewZoom());
}

void TDoc::RestoreNormalZoom()
{
    m_zoomMode = m_savedZoomMode;
    SetZoom(m_savedZoom);
}

static void RequestUIUpdate()
{
    Services().Shell().RequestUIUpdate();
}

void TDoc::SetViewMode(TViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    TModelOptions& options = Services().Options();
    // Plain text documents and all others have separate remembered modes.
    if (options.RemembersViewModes())
        options.SetRememberedViewMode(FormatCode == DocFormat::PlainText, mode);
    {
        // The controls are laid out for the new mode without painting or arranging, since the
        // relayout below does the real work.
        TStateFlagScope flags(*this);
        flags.Push(TStateFlag::NoViewPainting);
        flags.Push(TStateFlag::NoArrangement);
        flags.Push(TStateFlag::NoRepaintOnZoom);
        if (m_window)
            m_window->LayoutControls();
    }
    {
        TStateFlagScope flags(*this);
        // Selected shapes survive the relayout, except while a header or footer is being edited.
        if (!Services().Editing().IsEditingHeaderFooter(*this))
            flags.Push(TStateFlag::KeepSelectedShapes);
        Services().View().RelayoutAll(*this);
    }
    // Each view puts the text elsewhere in the window: the caret goes with its text.
    if (m_window)
        m_window->UpdateCaret();
    RequestUIUpdate();
}

// Switches preview on or off, keeping the view mode, zoom and scroll origin of normal view for the
// way back. Preview is shown in page layout.
void TDoc::SetPrintPreview(bool on)
{
    if (on == m_printPreview)
        return;
    TViewServices& view = Services().View();
    view.CloseSplitView(*this);
    {
        TStateFlagScope flags(*this);
        flags.Push(TStateFlag::NoViewPainting);
        flags.Push(TStateFlag::NoRepaintOnZoom);
        // This comes before the zoom changes because SetZoomAt stores the zoom as the preview zoom
        // while this is true. Leaving preview must clear it first, or the normal zoom would be
        // stored instead.
        m_printPreview = on;
        if (on) {
            m_savedViewMode = m_viewMode;
            // Zooming scrolls the view, so the origin is saved before it.
            m_savedScrollOrigin = m_scrollOrigin;
            ApplyPreviewZoom();
            if (m_viewMode != TViewMode::PageLayout) {
                m_viewMode = TViewMode::PageLayout;
                view.RelayoutAll(*this);
            }
        } else {
            RestoreNormalZoom();
            if (m_viewMode != m_savedViewMode) {
                m_viewMode = m_savedViewMode;
                view.RelayoutAll(*this);
            }
        }
        if (m_window)
            m_window->LayoutControls();
        view.ArrangePages(*this);
        if (on) {
            Services().Editing().RefreshFieldsForPreview(*this);
        } else {
            // Restored last, since the zoom and the layout above can move the origin.
            ScrollTo(m_savedScrollOrigin);
        }
    }
    view.RepaintView(*this);
}

// Puts the document into another view mode for a while, without painting. It must be paired with
// EndTemporaryViewMode, which takes back the six flags pushed here. The saved mode and origin use
// the same fields as SetPrintPreview, so the two must not overlap.
void TDoc::BeginTemporaryViewMode(TViewMode mode, bool leaveHeaderFooter)
{
    if (leaveHeaderFooter)
        Services().Editing().LeaveHeaderFooterEditing(*this);
    m_savedViewMode = m_viewMode;
    m_savedScrollOrigin = m_scrollOrigin;
    PushFlags(TStateFlag::NoArrangement, TStateFlag::NoOriginClamp);
    m_viewMode = mode;
    PushFlags(TStateFlag::NoViewPainting, TStateFlag::NoArrangement);
    PushFlag(TStateFlag::NoRepaintOnZoom);
    PushFlagCleared(TStateFlag::CaretFollows);
    DiscardLineLayouts();
    Services().View().FreePages(*this);
    SetStateFlag(TStateFlag::TemporaryViewMode, true);
}

// With `restore` false the temporary mode stays in force and just the flags are taken back.
void TDoc::EndTemporaryViewMode(bool restore)
{
    // Without a matching begin there are no flags to pop, and popping would upset those of others.
    if (!GetStateFlag(TStateFlag::TemporaryViewMode))
        return;
    TViewServices& view = Services().View();
    if (restore) {
        m_viewMode = m_savedViewMode;
        DiscardLineLayouts();
        view.FreePages(*this);
    }
    // Takes back the four flags pushed last. The first two, NoArrangement and NoOriginClamp, stay
    // on until the pages have been laid out again below.
    PopFlags(4);
    if (restore && CurrentPostActions().FirstPage == TPostActions::NoPage) {
        // Set directly rather than through ScrollTo, so nothing is painted and no partner scrolls.
        m_scrollOrigin = m_savedScrollOrigin;
        view.PaginateToEnd(*this);
        view.EnsureLayoutAtCaret(*this);
    }
    PopFlags(2);
    SetStateFlag(TStateFlag::TemporaryViewMode, false);
}

// Limits the point to what the view can show: an extent of 1000 in a view of 600 allows 0 to 400.
// A document smaller than the view stays at 0.
void TDoc::ClampScrollPoint(host::TPoint& point) const
{
    const int32_t viewWidth = m_window ? m_window->ViewWidth() : 0;
    const int32_t viewHeight = m_window ? m_window->ViewHeight() : 0;
    point.X = std::clamp(point.X, 0, std::max(0, m_extent.Cx - viewWidth));
    point.Y = std::clamp(point.Y, 0, std::max(0, m_extent.Cy - viewHeight));
    // With the text fitted to the width, the horizontal position is fixed 20 pixels left of the
    // text, half of the 40 that ComputeFitZoom leaves free.
    if (m_zoomMode == TZoomMode::TextWidth && m_viewMode == TViewMode::PageLayout) {
        int32_t textLeft = 0;
        if (Services().View().CurrentPageTextLeft(*this, textLeft))
            point.X = std::max(0, textLeft - 20);
    }
}

void TDoc::ScrollTo(host::TPoint point)
{
    // Side-by-side scrolling moves the partner, which moves this one back by
    // the same offset: the second call finds nothing to do, but it must not recurse.
    static bool inPartnerScroll = false;
    if (!GetStateFlag(TStateFlag::NoOriginClamp))
        ClampScrollPoint(point);
    if (!(point == m_scrollOrigin)) {
        const host::TPoint old = m_scrollOrigin;
        m_scrollOrigin = point;
        if (!GetStateFlag(TStateFlag::NoViewPainting)) {
            // Shifting the existing picture works along one axis only; a diagonal move or an
            // active spotlight needs a full repaint.
            if (IsSpotlightActive() || (old.X != point.X && old.Y != point.Y)) {
                Services().View().RepaintView(*this);
            } else if (m_window) {
                Services().View().ScrollContents(*this, old);
            }
            RequestUIUpdate();
        }
    }
    // Done even when the origin has not moved, because the extent or the view size may have
    // changed.
    if (m_window) {
        m_window->UpdateScrollRanges();
        if (GetStateFlag(TStateFlag::CaretFollows))
            m_window->UpdateCaret();
    }
    TDoc* partner = Services().Shell().SyncScrollPartner(*this);
    if (partner && partner != this && !inPartnerScroll) {
        inPartnerScroll = true;
        // Just the vertical position is passed on; the partner keeps its own horizontal one.
        partner->ScrollToY(m_scrollOrigin.Y + PartnerScrollOffset);
        inPartnerScroll = false;
    }
}

void TDoc::ScrollToY(int32_t y)
{
    ScrollTo(host::TPoint{m_scrollOrigin.X, y});
}

bool TDoc::IsSpotlightActive() const
{
    return m_spotlight && !m_printPreview;
}

void TDoc::RequestSpotlightRepaint()
{
    // The spotlight counts as off in print preview, so no recentring is asked for there.
    if (IsSpotlightActive() && (Services().Options().SpotlightOptions() & 0x40))
        SetStateFlag(TStateFlag::SpotlightRecentre, true);
}

bool TDoc::UsesDirectWrite() const
{
    // The fractional-position renderer is always available here.
    const int32_t rendering = Services().Options().RenderingOption();
    // Direct painting rules this out, whatever the option says.
    return (rendering == 3 || rendering == 4) && !GetStateFlag(TStateFlag::DirectPainting);
}

void TDoc::BringToFront()
{
    if (m_window)
        m_window->Activate();
}

} // namespace model
