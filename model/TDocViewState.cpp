// Units, zoom, view modes and scrolling of a document.

#include "model/TDocViewState.h"

#include "model/TDoc.h"

#include "host/base/Numeric.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TSection.h"
#include "model/Units.h"

#include <algorithm>

namespace model {

// Converts between twips and pixels at the current zoom, and changes the zoom, view mode, print
// preview state and scroll origin of one document. A zoom change runs through SetZoomAt, which
// settles the percentage, derives the resolutions, refreshes the page sizes in pixels, lays the
// pages out again and then scrolls. The unit conversions read the resolutions it leaves behind, so
// they are valid for the zoom last set. State flags on the document decide which of painting,
// arranging, clamping and caret updates take place, and the larger operations push them so that
// intermediate states stay off the screen.
TDocViewState::TDocViewState(TDoc& doc) : m_doc(doc)
{
    m_pageRects.reserve(50);
}

int32_t TDocViewState::TwipsToPixelsY(int32_t twips) const
{
    // An inch is 1440 twips, so 720 twips at 144 dots per inch give 72 pixels. The product is
    // taken in 64 bits because a long document's twips times the resolution can pass 32 bits.
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiY, 1440));
}

int32_t TDocViewState::TwipsToPixelsX(int32_t twips) const
{
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiX, 1440));
}

void TDocViewState::TwipsRectToPixels(const host::TRect& twips, host::TRect& out) const
{
    // Each edge is converted by itself, so rectangles that share an edge in twips still share it
    // in pixels. The pixel width can therefore differ by one from the converted width.
    out.Left = TwipsToPixelsX(twips.Left);
    out.Top = TwipsToPixelsY(twips.Top);
    out.Right = TwipsToPixelsX(twips.Right);
    out.Bottom = TwipsToPixelsY(twips.Bottom);
}

int32_t TDocViewState::ScaledTwipsToPixelsY(int32_t twips, int32_t percent) const
{
    // 144000 is 1440 twips times 100 percent. One division means one rounding: 1440 twips at 96
    // dots per inch and 50 percent give 48.
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiY * percent, 144000));
}

int32_t TDocViewState::ScaledTwipsToPixelsX(int32_t twips, int32_t percent) const
{
    return int32_t(host::DivRound(int64_t(twips) * m_zoomedDpiX * percent, 144000));
}

int32_t TDocViewState::PixelsToTwips(int32_t pixels) const
{
    // Uses the vertical resolution. It undoes TwipsToPixelsX as well only while both resolutions
    // are equal, as SetZoomAt leaves them; SetDeviceResolution can make them differ.
    return host::MulDiv(pixels, 1440, m_zoomedDpiY);
}

int32_t TDocViewState::ScaleByZoom(int32_t value) const
{
    return m_zoom == 100 ? value : int32_t(host::DivRound(int64_t(value) * m_zoom, 100));
}

int32_t TDocViewState::ScaleByLayoutZoom(int32_t value) const
{
    // Scales by the horizontal zoom, which differs from the one in ScaleByZoom only after
    // SetDeviceResolution was given unequal resolutions.
    return m_horizontalZoom == 100 ? value : int32_t(host::DivRound(int64_t(value) * m_horizontalZoom, 100));
}

int32_t TDocViewState::FontHeightToPixels(int32_t halfPoints) const
{
    // An inch holds 72 points, or 144 half-points: 24 half-points at 96 dots per inch give 16,
    // returned as -16.
    const int32_t c = int32_t(host::DivRound(int64_t(halfPoints) * m_zoomedDpiY, 144));
    return c < 3 ? -3 : -c;
}

// Recomputes the pixel copies of the page sizes from their twips. It must run after each change of
// the resolutions, or the values at the zoom go stale. The maxima in twips are taken as they are.
void TDocViewState::UpdatePageGeometry()
{
    TDocSections& sections = m_doc.Sections();
    for (const auto& section : sections.m_sections) {
        TPageParams& p = section->PageParams;
        const int32_t twips[6] = {p.PaperWidth,  p.PaperHeight, p.LeftMargin,
                                  p.RightMargin, p.TopMargin,   p.BottomMargin};
        for (int i = 0; i < 6; ++i) {
            p.PixelsAt100[i] = model::TwipsToPixels(twips[i]);
            // Entries 0, 2 and 3 (paper width, left and right margin) are horizontal, the others
            // vertical. The order of the array above must match this test.
            p.PixelsAtZoom[i] =
                (i == 0 || i == 2 || i == 3) ? TwipsToPixelsX(twips[i]) : TwipsToPixelsY(twips[i]);
        }
        p.TextHeightPx = model::TwipsToPixels(p.PaperHeight - p.TopMargin - p.BottomMargin);
    }
    TPageMaxima& maxima = sections.m_maxima;
    maxima.WidthPx100 = model::TwipsToPixels(maxima.Width);
    maxima.HeightPx100 = model::TwipsToPixels(maxima.Height);
    maxima.WidthPxZoom = TwipsToPixelsX(maxima.Width);
    maxima.HeightPxZoom = TwipsToPixelsY(maxima.Height);
}

// Works out the percentage that the zoom mode asks for in the current window. Where no fitting
// mode applies, the result is m_zoom, limited to the usual range, so SetZoomAt stores the
// requested percentage there first. The page sizes used are those at 100 percent, which do not
// depend on the zoom being computed.
int32_t TDocViewState::ComputeFitZoom()
{
    if (!m_doc.Window())
        return m_zoom;
    int32_t w = m_doc.Window()->ViewWidth();
    int32_t h = m_doc.Window()->ViewHeight();
    const TPageMaxima& maxima = m_doc.Sections().m_maxima;
    const int32_t p = maxima.WidthPx100;
    const int32_t q = maxima.HeightPx100;
    const int32_t textPx = model::TwipsToPixels(maxima.TextWidth);
    int64_t zoom = m_zoom;
    // Lowers a percentage until the page height fits with 20 pixels to spare. With a view 620 high
    // and a page of 1000, 80 percent would need 800 pixels, so the result is 60.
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
            // Laying out the controls can change the size of the view, so both sizes are read
            // again before fitting.
            if (!m_doc.GetStateFlag(TStateFlag::NoArrangement)) {
                m_doc.Window()->LayoutControls();
                w = m_doc.Window()->ViewWidth();
                h = m_doc.Window()->ViewHeight();
            }
            if (p > 0) {
                // Two pages share the width less 33 pixels: a view of 1633 and pages of 800 give
                // 100 percent.
                zoom = m_zoomMode == TZoomMode::WholePage ? int64_t(w - 20) * 100 / p
                                                          : int64_t(w - 33) * 100 / (2 * p);
                zoom = fitHeight(zoom);
            }
            // SetZoomAt picks this flag up and scrolls to the top of the current page instead of
            // keeping the anchor.
            m_doc.SetStateFlag(TStateFlag::ScrollToPageAfterFit, true);
            break;
        default:
            break;
        }
    } else if (m_viewMode == TViewMode::DraftPartial && m_zoomMode == TZoomMode::TextWidth && textPx > 0) {
        zoom = host::MulDiv(w - Services().View().DraftStyleAreaWidth(m_doc), 100, textPx);
    }
    // A view narrower than the margins taken off gives a negative percentage, which ends up as 10
    // here.
    return int32_t(std::clamp<int64_t>(zoom, 10, 500));
}

bool TDocViewState::SetDeviceResolution(int32_t dotsPerInchX, int32_t dotsPerInchY)
{
    if (!m_doc.GetStateFlag(TStateFlag::DirectPainting) || dotsPerInchX <= 0 || dotsPerInchY <= 0)
        return false;
    // The resolutions are stored as given and the percentages derived from them, the reverse of
    // SetZoomAt, so rounding a percentage does not affect the unit conversions. The limit of 500
    // is not applied.
    m_zoomedDpiX = dotsPerInchX;
    m_zoomedDpiY = dotsPerInchY;
    m_horizontalZoom = host::MulDiv(dotsPerInchX, 100, ScreenDpi());
    m_zoom = host::MulDiv(dotsPerInchY, 100, ScreenDpi());
    UpdatePageGeometry();
    return true;
}

void TDocViewState::SetZoom(int32_t percent)
{
    SetZoomAt(percent, nullptr);
}

void TDocViewState::SetZoomAt(int32_t percent, const host::TPoint* anchor)
{
    const bool ready = !m_doc.GetStateFlag(TStateFlag::WindowNotReady);
    // The anchor in view pixels at 100 %, and where it is in the window.
    host::TPoint anchorWindow;
    int64_t anchor100X = 0;
    int64_t anchor100Y = 0;
    if (ready) {
        // The anchor must be measured before the zoom changes, since it is in pixels of the old
        // zoom. Without one, the scroll origin serves and its place in the window is 0, 0.
        const host::TPoint a = anchor ? *anchor : m_scrollOrigin;
        anchorWindow = host::TPoint{a.X - m_scrollOrigin.X, a.Y - m_scrollOrigin.Y};
        anchor100X = int64_t(a.X) * 100 / std::max(1, m_horizontalZoom);
        anchor100Y = int64_t(a.Y) * 100 / std::max(1, m_zoom);
    }
    const int32_t oldZoom = m_zoom;
    m_zoom = std::clamp(percent, 10, 500);
    // A fitting mode overrides the requested percentage, but not without a window or while
    // painting directly.
    if (m_doc.Window() && !m_doc.GetStateFlag(TStateFlag::DirectPainting))
        m_zoom = ComputeFitZoom();
    m_horizontalZoom = m_zoom;
    m_zoomedDpiX = host::MulDiv(ScreenDpi(), m_horizontalZoom, 100);
    m_zoomedDpiY = host::MulDiv(ScreenDpi(), m_zoom, 100);
    UpdatePageGeometry();
    // Until the window is ready only the zoom and the page sizes are updated; there is no layout
    // or scrolling to do.
    if (!ready)
        return;

    if (m_doc.Window())
        m_doc.Window()->HideCaret();
    {
        // Painting stays off while pages and origin move, so the view is repainted once at the
        // end.
        TStateFlagScope noPainting(m_doc, TStateFlag::NoViewPainting);
        TViewServices& view = Services().View();
        // A new zoom in the Draft mode invalidates the line layouts, so these and the pages are
        // rebuilt. Otherwise the pages are just arranged again.
        if (m_viewMode == TViewMode::Draft && m_zoom != oldZoom) {
            TStateFlagScope keepShapes(m_doc, TStateFlag::KeepSelectedShapes);
            m_doc.DiscardLineLayouts();
            view.FreePages(m_doc);
            view.EnsureLayoutAtCaret(m_doc);
        } else {
            view.ArrangePages(m_doc);
        }
        if (!m_doc.GetStateFlag(TStateFlag::KeepOriginOnZoom)) {
            int32_t pageTop = 0;
            // If no page top is found, the flag stays set for a later zoom and the anchor is used
            // this time.
            if (m_doc.GetStateFlag(TStateFlag::ScrollToPageAfterFit) && view.CurrentPageTop(m_doc, pageTop)) {
                ScrollTo(host::TPoint{m_scrollOrigin.X, pageTop - 10});
                m_doc.SetStateFlag(TStateFlag::ScrollToPageAfterFit, false);
            } else {
                const int32_t x = int32_t(anchor100X * m_horizontalZoom / 100) - anchorWindow.X;
                // An anchor at 800 with the origin at 500 lies 300 down the window. Going from 100
                // to 200 percent it moves to 1600, so the origin becomes 1300.
                const int32_t y = int32_t(anchor100Y * m_zoom / 100) - anchorWindow.Y;
                ScrollTo(host::TPoint{x, y});
            }
        }
    }
    if (m_printPreview && Services().Shell().IsActiveDocument(m_doc))
        Services().Options().SetPreviewZoom(m_zoom, m_zoomMode);
    if (m_doc.Window() && m_doc.GetStateFlag(TStateFlag::CaretFollows))
        m_doc.Window()->UpdateCaret();
    RequestSpotlightRepaint();
    if (!m_doc.GetStateFlag(TStateFlag::NoRepaintOnZoom))
        Services().View().RepaintView(m_doc);
}

// The mode is set before SetZoom because the fit depends on it. The saved pair is overwritten by
// each call, so RestoreNormalZoom has to come before the next one.
void TDocViewState::ApplyPreviewZoom()
{
    m_savedZoom = m_zoom;
    m_savedZoomMode = m_zoomMode;
    const TModelOptions& options = Services().Options();
    m_zoomMode = options.PreviewZoomMode();
    SetZoom(options.PreviewZoom());
}

void TDocViewState::RestoreNormalZoom()
{
    m_zoomMode = m_savedZoomMode;
    SetZoom(m_savedZoom);
}

static void RequestUIUpdate()
{
    Services().Shell().RequestUIUpdate();
}

void TDocViewState::SetViewMode(TViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    TModelOptions& options = Services().Options();
    if (options.RemembersViewModes())
        options.SetRememberedViewMode(m_doc.FormatCode == DocFormat::PlainText, mode);
    {
        // These flags cover just the layout of the controls; the relayout below runs with a set of
        // its own.
        TStateFlagScope flags(m_doc);
        flags.Push(TStateFlag::NoViewPainting);
        flags.Push(TStateFlag::NoArrangement);
        flags.Push(TStateFlag::NoRepaintOnZoom);
        if (m_doc.Window())
            m_doc.Window()->LayoutControls();
    }
    {
        TStateFlagScope flags(m_doc);
        if (!Services().Editing().IsEditingHeaderFooter(m_doc))
            flags.Push(TStateFlag::KeepSelectedShapes);
        Services().View().RelayoutAll(m_doc);
    }
    // Each view puts the text elsewhere in the window: the caret goes with its text.
    if (m_doc.Window())
        m_doc.Window()->UpdateCaret();
    RequestUIUpdate();
}

void TDocViewState::SetPrintPreview(bool on)
{
    if (on == m_printPreview)
        return;
    TViewServices& view = Services().View();
    view.CloseSplitView(m_doc);
    {
        TStateFlagScope flags(m_doc);
        flags.Push(TStateFlag::NoViewPainting);
        flags.Push(TStateFlag::NoRepaintOnZoom);
        // Set before the zoom changes in both directions: SetZoomAt stores its result as the
        // preview zoom while this is true, and the normal zoom restored on leaving must not end up
        // there.
        m_printPreview = on;
        if (on) {
            m_savedViewMode = m_viewMode;
            // Saved before ApplyPreviewZoom, which scrolls.
            m_savedScrollOrigin = m_scrollOrigin;
            ApplyPreviewZoom();
            if (m_viewMode != TViewMode::PageLayout) {
                m_viewMode = TViewMode::PageLayout;
                view.RelayoutAll(m_doc);
            }
        } else {
            RestoreNormalZoom();
            if (m_viewMode != m_savedViewMode) {
                m_viewMode = m_savedViewMode;
                view.RelayoutAll(m_doc);
            }
        }
        if (m_doc.Window())
            m_doc.Window()->LayoutControls();
        view.ArrangePages(m_doc);
        if (on) {
            Services().Editing().RefreshFieldsForPreview(m_doc);
        } else {
            // Comes after the layout is restored, because ScrollTo clamps the point to the current
            // extent.
            ScrollTo(m_savedScrollOrigin);
        }
    }
    view.RepaintView(m_doc);
}

void TDocViewState::BeginTemporaryViewMode(TViewMode mode, bool leaveHeaderFooter)
{
    if (leaveHeaderFooter)
        Services().Editing().LeaveHeaderFooterEditing(m_doc);
    m_savedViewMode = m_viewMode;
    m_savedScrollOrigin = m_scrollOrigin;
    // The order of the pushes matters: EndTemporaryViewMode first pops the last four entries and
    // keeps these two until the layout is restored.
    m_doc.PushFlags(TStateFlag::NoArrangement, TStateFlag::NoOriginClamp);
    m_viewMode = mode;
    m_doc.PushFlags(TStateFlag::NoViewPainting, TStateFlag::NoArrangement);
    m_doc.PushFlag(TStateFlag::NoRepaintOnZoom);
    m_doc.PushFlagCleared(TStateFlag::CaretFollows);
    m_doc.DiscardLineLayouts();
    Services().View().FreePages(m_doc);
    m_doc.SetStateFlag(TStateFlag::TemporaryViewMode, true);
}

void TDocViewState::EndTemporaryViewMode(bool restore)
{
    if (!m_doc.GetStateFlag(TStateFlag::TemporaryViewMode))
        return;
    TViewServices& view = Services().View();
    if (restore) {
        m_viewMode = m_savedViewMode;
        m_doc.DiscardLineLayouts();
        view.FreePages(m_doc);
    }
    m_doc.PopFlags(4);
    // When the post actions already name a first page, the old origin and layout are not brought
    // back here.
    if (restore && m_doc.CurrentPostActions().FirstPage == TPostActions::NoPage) {
        m_scrollOrigin = m_savedScrollOrigin;
        view.PaginateToEnd(m_doc);
        view.EnsureLayoutAtCaret(m_doc);
    }
    m_doc.PopFlags(2);
    m_doc.SetStateFlag(TStateFlag::TemporaryViewMode, false);
}

void TDocViewState::ClampScrollPoint(host::TPoint& point) const
{
    const int32_t viewWidth = m_doc.Window() ? m_doc.Window()->ViewWidth() : 0;
    const int32_t viewHeight = m_doc.Window() ? m_doc.Window()->ViewHeight() : 0;
    // An extent of 1000 in a view of 600 allows 0 to 400. An extent smaller than the view allows
    // only 0.
    point.X = std::clamp(point.X, 0, std::max(0, m_extent.Cx - viewWidth));
    point.Y = std::clamp(point.Y, 0, std::max(0, m_extent.Cy - viewHeight));
    // In this mode the requested X is ignored: the text stays 20 pixels from the left edge,
    // matching the 40 pixels ComputeFitZoom leaves for both sides.
    if (m_zoomMode == TZoomMode::TextWidth && m_viewMode == TViewMode::PageLayout) {
        int32_t textLeft = 0;
        if (Services().View().CurrentPageTextLeft(m_doc, textLeft))
            point.X = std::max(0, textLeft - 20);
    }
}

void TDocViewState::ScrollTo(host::TPoint point)
{
    // Side-by-side scrolling moves the partner, which moves this one back by
    // the same offset: the second call finds nothing to do, but it must not recurse.
    static bool inPartnerScroll = false;
    if (!m_doc.GetStateFlag(TStateFlag::NoOriginClamp))
        ClampScrollPoint(point);
    if (!(point == m_scrollOrigin)) {
        const host::TPoint old = m_scrollOrigin;
        m_scrollOrigin = point;
        if (!m_doc.GetStateFlag(TStateFlag::NoViewPainting)) {
            // Moving along one axis can shift the existing contents; a diagonal move or an active
            // spotlight needs a full repaint.
            if (IsSpotlightActive() || (old.X != point.X && old.Y != point.Y)) {
                Services().View().RepaintView(m_doc);
            } else if (m_doc.Window()) {
                Services().View().ScrollContents(m_doc, old);
            }
            RequestUIUpdate();
        }
    }
    // Done even if the origin did not move, as the extent or the window size may have changed.
    if (m_doc.Window()) {
        m_doc.Window()->UpdateScrollRanges();
        if (m_doc.GetStateFlag(TStateFlag::CaretFollows))
            m_doc.Window()->UpdateCaret();
    }
    TDoc* partner = Services().Shell().SyncScrollPartner(m_doc);
    if (partner && partner != &m_doc && !inPartnerScroll) {
        inPartnerScroll = true;
        partner->View().ScrollToY(m_scrollOrigin.Y + PartnerScrollOffset);
        inPartnerScroll = false;
    }
}

void TDocViewState::ScrollToY(int32_t y)
{
    ScrollTo(host::TPoint{m_scrollOrigin.X, y});
}

bool TDocViewState::IsSpotlightActive() const
{
    return m_spotlight && !m_printPreview;
}

void TDocViewState::RequestSpotlightRepaint()
{
    if (IsSpotlightActive() && (Services().Options().SpotlightOptions() & 0x40))
        m_doc.SetStateFlag(TStateFlag::SpotlightRecentre, true);
}

bool TDocViewState::UsesDirectWrite() const
{
    // The fractional-position renderer is always available here.
    const int32_t rendering = Services().Options().RenderingOption();
    return (rendering == 3 || rendering == 4) && !m_doc.GetStateFlag(TStateFlag::DirectPainting);
}

void TDocViewState::GetPageViewRect(int32_t pageIndex, host::TRect& out)
{
    if (Services().View().LaidOutPageRect(m_doc, pageIndex, out))
        return;
    if (m_pageRects.empty()) {
        out = host::TRect{};
        return;
    }
    // Past the end the last cached rectangle stands in: with three cached, page 7 gets that of
    // page 2.
    out = m_pageRects[size_t(std::clamp<int32_t>(pageIndex, 0, int32_t(m_pageRects.size()) - 1))];
}

} // namespace model
