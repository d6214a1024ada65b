/*
 * Keeps one view state live in the document and the other pane's state saved in the split record,
 * and moves between them by capturing one and applying the other. Painting the other pane borrows
 * the document: the saved state is applied, painted into the pane's bitmap, and the live state is
 * put back by a destructor. Switching panes exchanges the two states for good and then repaints
 * both. Bit 0 of the live-pane value decides which side the live view takes, so it is flipped and
 * the window's controls are laid out again before a state is applied that may depend on the pane's
 * width.
 */
#include "layout/SplitView.h"

#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/Pagination.h"
#include "layout/Painting.h"
#include "layout/Services.h"
#include "layout/ViewPainter.h"
#include "graphics/ServiceBitmap.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/Services.h"

#include <algorithm>

namespace layout {

using namespace model;

namespace {

// One flag for the whole program, not one per document.
bool g_paintingOtherPane = false;

/// The pane-painting flag, cleared on every path.
class TOtherPaneScope {
public:
    // The earlier value is kept and restored, so that an inner scope ending does not clear the
    // flag for an outer one.
    TOtherPaneScope() : m_was(g_paintingOtherPane) { g_paintingOtherPane = true; }
    ~TOtherPaneScope() { g_paintingOtherPane = m_was; }
    TOtherPaneScope(const TOtherPaneScope&) = delete;
    TOtherPaneScope& operator=(const TOtherPaneScope&) = delete;

private:
    bool m_was;
};

/// No painting, scrolling into view, caret or cache updates while the view state is switched.
void PushSwitchFlags(TStateFlagScope& flags)
{
    // The flags go onto the caller's scope, so they outlast this function and hold until that
    // scope ends.
    for (int flag : {120, 13, 14, 16, 23, 39, 162, 15, 164})
        flags.Push(TStateFlag(flag));
}

// Has the window lay out its controls for the current split state. It has to follow a change of On
// or LivePane, since the pane areas are computed from them.
void ReplaceLayoutControls(TDoc& doc)
{
    TStateFlagScope flags(doc, TStateFlag::ChangingSplitLayout);
    if (TDocWindow* window = doc.Window())
        window->LayoutControls();
}

/// The view mode and zoom of a pane; a draft view that wraps to the window is laid out again
/// at the pane's width.
void ApplyViewOf(TDoc& doc, const TSplitPaneData& pane)
{
    if (doc.View().GetViewMode() != pane.ViewMode)
        doc.View().SetViewMode(pane.ViewMode);
    // The mode is set before the zoom, so that the pane's saved zoom is the last one applied.
    if (doc.View().Zoom() != pane.Zoom || doc.View().GetZoomMode() != pane.ZoomMode) {
        doc.View().SetZoomMode(pane.ZoomMode);
        doc.View().SetZoom(pane.Zoom);
    }
    if (doc.View().GetViewMode() == TViewMode::Draft) {
        TStateFlagScope flags(doc);
        flags.PushCleared(TStateFlag::CaretFollows);
        // While this flag is set MeasureDraftViewWidth answers its cached measure, which would
        // wrap the text to the width of the pane just left.
        doc.SetStateFlag(TStateFlag::DraftWidthCached, false);
        DiscardLayout(doc);
        PaginateAll(doc);
    }
}

/// Applies a pane's state; `liveBack` puts the live state back (layout and scroll first).
void ApplyPane(TDoc& doc, const TSplitPaneData& pane, bool liveBack)
{
    ApplyViewOf(doc, pane);
    // The live state scrolls before selection and caret are restored; the other pane scrolls after
    // them, so that its saved origin has the last word.
    if (liveBack)
        doc.View().ScrollTo(pane.Origin);
    if (pane.Selection)
        SelectSavedFragment(doc, *pane.Selection, true);
    PlaceSavedCaret(doc, pane.Caret, false);
    if (!liveBack)
        doc.View().ScrollTo(pane.Origin);
}

} // namespace

// Defined here, where graphics::TServiceBitmap is complete: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TSplitView::TSplitView() = default;
TSplitView::~TSplitView() = default;

TSplitView& DocSplitView(TDoc& doc)
{
    TDocPaint& paint = DocPaint(doc);
    if (!paint.Split)
        paint.Split = std::make_shared<TSplitView>();
    return *paint.Split;
}

bool IsSplitOn(const TDoc& doc)
{
    // Looks through the records that exist instead of calling DocSplitView, so that asking does
    // not create them.
    const TDocLayout* layout = FindDocLayout(doc);
    return layout && layout->Paint && layout->Paint->Split && layout->Paint->Split->On;
}

TSplitPaneAreas SplitPaneAreas(const TSplitView& split, const host::TRect& rect, int32_t thickness)
{
    TSplitPaneAreas areas{rect, {}, {}};
    if (!split.On)
        return areas;
    const bool sideBySide = split.Orientation == TSplitOrientation::SideBySide;
    const int32_t extent = sideBySide ? rect.Width() : rect.Height();
    // Example with an extent of 1010, a thickness of 10 and a Position of 3000: left is 1000 and
    // first is 300, the 5000 rounding to the nearest pixel. Live first gives live 0-300, bar
    // 300-310, other 310-1010; live second gives other 0-300, bar 300-310, live 310-1010.
    const int64_t left = std::max<int64_t>(int64_t(extent) - thickness, 0);
    const int32_t first = int32_t((left * std::clamp(split.Position, 0, 10000) + 5000) / 10000);
    const bool liveSecond = (split.LivePane & 1) != 0;
    const int32_t size = liveSecond ? int32_t(left) - first : first;
    // Lo and Hi: the low and high edges along the split axis.
    int32_t& liveLo = sideBySide ? areas.Live.Left : areas.Live.Top;
    int32_t& liveHi = sideBySide ? areas.Live.Right : areas.Live.Bottom;
    areas.Splitter = rect;
    areas.Other = rect;
    int32_t& barLo = sideBySide ? areas.Splitter.Left : areas.Splitter.Top;
    int32_t& barHi = sideBySide ? areas.Splitter.Right : areas.Splitter.Bottom;
    int32_t& otherLo = sideBySide ? areas.Other.Left : areas.Other.Top;
    int32_t& otherHi = sideBySide ? areas.Other.Right : areas.Other.Bottom;
    if (liveSecond) {
        liveLo = liveHi - size;
        barHi = liveLo;
        barLo = liveLo - thickness;
        otherHi = barLo;
    } else {
        liveHi = liveLo + size;
        barLo = liveHi;
        barHi = liveHi + thickness;
        otherLo = barHi;
    }
    return areas;
}

TSplitOptions& SplitOptions()
{
    // A single set of options shared by all documents, made at the first call.
    static TSplitOptions options;
    return options;
}

bool PaintingOtherPane()
{
    return g_paintingOtherPane;
}

TSplitPaneData CurrentPaneState(TDoc& doc)
{
    TSplitPaneData pane;
    pane.Selection = CloneFragment(doc.Select().Ranges());
    pane.Caret = doc.Select().Caret;
    pane.Origin = doc.View().ScrollOrigin();
    pane.Zoom = doc.View().Zoom();
    pane.ZoomMode = doc.View().GetZoomMode();
    pane.ViewMode = doc.View().GetViewMode();
    return pane;
}

void TViewPainter::ToggleSplitView(TDoc& doc)
{
    if (doc.View().IsPrintPreview())
        doc.View().SetPrintPreview(false);
    TSplitView& split = DocSplitView(doc);
    split.On = !split.On;
    // The orientation is taken from the options again at each toggle.
    split.Orientation = SplitOptions().Orientation;
    ReplaceLayoutControls(doc);
    if (split.On) {
        // The new pane starts as a copy of the live one, taken once the controls fit the split,
        // but scrolled to the left edge.
        split.Other = CurrentPaneState(doc);
        split.Other.Origin.X = 0;
        PaintInactivePane(doc);
    } else {
        split.Other = TSplitPaneData{};
        split.PaneBitmap.reset();
        if (doc.View().GetViewMode() == TViewMode::Draft) {
            // The draft text was wrapped to the pane; the cached measure has to go before the
            // document is paginated at the window's full width.
            doc.SetStateFlag(TStateFlag::DraftWidthCached, false);
            {
                TStateFlagScope flags(doc);
                for (int flag : {120, 13, 14, 23, 39})
                    flags.Push(TStateFlag(flag));
                flags.PushCleared(TStateFlag::CaretFollows);
                DiscardLayout(doc);
                PaginateAll(doc);
            }
            // The old layout was discarded, so the caret is placed again on the new one.
            PlaceSavedCaret(doc, doc.Select().Caret, false);
        }
    }
    RepaintView(doc);
}

void TViewPainter::CloseSplitView(TDoc& doc)
{
    if (IsSplitOn(doc))
        ToggleSplitView(doc);
}

bool TViewPainter::IsSplitViewOn(const TDoc& doc) const
{
    return IsSplitOn(doc);
}

void TViewPainter::SwapSplitPanes(TDoc& doc)
{
    TSplitView& split = DocSplitView(doc);
    // Position and live side are mirrored together, so each pane keeps its size and only the sides
    // change: a live first pane at 3000 becomes a live second pane at 7000, still three tenths of
    // the extent.
    split.Position = 10000 - std::clamp(split.Position, 0, 10000);
    split.LivePane ^= 1;
    ReplaceLayoutControls(doc);
}

void TViewPainter::PaintInactivePane(TDoc& doc)
{
    TSplitView& split = DocSplitView(doc);
    if (!split.On)
        return;
    if (!split.PaneBitmap)
        split.PaneBitmap = std::make_unique<graphics::TServiceBitmap>();
    // Holds to the end of the function, through the dimming and the caret update too.
    TOtherPaneScope paneScope;
    {
        TStateFlagScope flags(doc);
        flags.PushCleared(TStateFlag::DraftMeasureChanged);
        PushSwitchFlags(flags);
        flags.Push(TStateFlag::KeepExtendState);

        // Must be captured before anything is switched, since this record is what TPutBack
        // restores.
        TSplitPaneData live = CurrentPaneState(doc);
        split.LivePane ^= 1;
        ReplaceLayoutControls(doc);
        ApplyPane(doc, split.Other, false);
        // Read back after applying, so that the record holds what the document settled on, such as
        // a scroll origin moved inside the extent.
        split.Other = CurrentPaneState(doc);
        ReplaceLayoutControls(doc);

        // The picture is the other pane's; put the live state back on every path.
        struct TPutBack {
            TViewPainter& Painter;
            TDoc& Doc;
            TSplitView& Split;
            TSplitPaneData& Live;
            graphics::TServiceBitmap* Given;
            uint8_t Spotlight;
            // Runs before `flags` is destroyed, as locals go in reverse order, so the live state
            // returns while the switch flags are still held. The pane bit and the controls come
            // back first, because a draft view is laid out again at the pane's width.
            ~TPutBack()
            {
                PaintSettings().SpotlightOptions = Spotlight;
                Painter.m_keepInBitmap = false;
                Painter.m_given = Given;
                Split.LivePane ^= 1;
                ReplaceLayoutControls(Doc);
                ApplyPane(Doc, Live, true);
            }
        } putBack{*this, doc, split, live, m_given, PaintSettings().SpotlightOptions};

        // The other pane shows without the spotlight's dimming and blur.
        PaintSettings().SpotlightOptions = uint8_t(putBack.Spotlight & ~0x1F);
        m_given = split.PaneBitmap.get();
        m_keepInBitmap = true;
        PaintView(doc, nullptr, nullptr);
        // Read while the pane bit is still flipped, so this is the other pane's page area and not
        // the live one's.
        split.PaneView = doc.Window() ? doc.Window()->PageArea() : host::TRect{};
        // The colour the paint gave the places around the pages.
        const bool pagesOwnBackground = !(doc.View().IsDraftView() || DialogPreview);
        split.PaneBackground = ColorManager().ActivePalette().Color(
                                   pagesOwnBackground ? ColorEntry::PageGap : ColorEntry::PageBackground) &
                               0xFFFFFF;
    }
    graphics::TServiceBitmap& bitmap = *split.PaneBitmap;
    if (PaintSettings().DimInactivePane && bitmap.Bits() && doc.Window()) {
        // The live state is back by now, so Other again names the pane just painted. The loops are
        // clipped to the bitmap, which may be smaller than the window's area.
        const host::TRect other = SplitPaneAreas(split, doc.Window()->PageArea()).Other;
        const int32_t right = std::min(other.Right, bitmap.Width());
        const int32_t bottom = std::min(other.Bottom, bitmap.Height());
        for (int32_t y = std::max(other.Top, 0); y < bottom; ++y) {
            uint32_t* row = bitmap.Bits() + size_t(y) * size_t(bitmap.Width());
            for (int32_t x = std::max(other.Left, 0); x < right; ++x) {
                const uint32_t p = row[x];
                // Each colour channel falls to ten twelfths, 120 to 100 and 255 to 212, while the
                // top byte is kept.
                const uint32_t r = ((p >> 16) & 0xFF) * 10 / 12;
                const uint32_t g = ((p >> 8) & 0xFF) * 10 / 12;
                const uint32_t b = (p & 0xFF) * 10 / 12;
                row[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
            }
        }
    }
    if (TDocWindow* window = doc.Window(); window && doc.GetStateFlag(TStateFlag::CaretFollows))
        window->UpdateCaretShown();
    doc.SetStateFlag(TStateFlag::OtherPaneStale, false);
}

void TViewPainter::SwitchSplitViewPane(TDoc& doc, bool keepSelection)
{
    TSplitView& split = DocSplitView(doc);
    if (!split.On)
        return;
    {
        TOtherPaneScope paneScope;
        TStateFlagScope flags(doc);
        PushSwitchFlags(flags);
        // Moved out first, because the next line overwrites the record with the state of the pane
        // being left.
        TSplitPaneData other = std::move(split.Other);
        split.Other = CurrentPaneState(doc);
        split.LivePane ^= 1;
        ReplaceLayoutControls(doc);
        ApplyViewOf(doc, other);
        // With keepSelection the selection and caret carry over to the pane being entered; its
        // zoom, view mode and scroll origin are applied either way.
        if (!keepSelection) {
            if (other.Selection)
                SelectSavedFragment(doc, *other.Selection, true);
            PlaceSavedCaret(doc, other.Caret, false);
        }
        doc.View().ScrollTo(other.Origin);
        ReplaceLayoutControls(doc);
    }
    // Repainting waits until the scope above has ended, since its flags hold painting back. The
    // second call then makes the picture of the pane just left.
    RepaintView(doc);
    PaintInactivePane(doc);
    model::Services().Shell().RequestUIUpdate();
}

void TViewPainter::SyncSplitViewPane(TDoc& doc)
{
    if (IsSplitOn(doc) && SplitOptions().FollowLinksInOtherPane)
        SwitchSplitViewPane(doc, true);
}

} // namespace layout
