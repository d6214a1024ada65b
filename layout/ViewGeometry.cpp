// The view: pages stood in rows on the plane of pixels, estimates for pages
// not laid out yet, white space hidden, the extent, the scroll origin and bars;
// the draft views' measure, side margins, zoom modes and scrolling one axis.

#include "layout/ViewGeometry.h"

#include "host/base/Numeric.h"
#include "layout/Box.h"
#include "layout/DocLayout.h"
#include "layout/KeptLines.h"
#include "layout/Services.h"
#include "layout/ViewPainter.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TPar.h"
#include "model/TSection.h"
#include "model/TShape.h"
#include "model/TTableRow.h"
#include "model/Units.h"

#include <algorithm>

namespace layout {

using namespace model;

// In pixels: the space between neighbouring pages. CompactGap takes its place between rows when
// white space is hidden.
constexpr int32_t PageGap = 10;
constexpr int32_t CompactGap = 2;
constexpr int32_t WhiteSpaceMargin = 100; // twips kept above and below a compacted page's text
// Bounds how far past the last laid-out page ArrangePages goes on estimating.
constexpr int64_t MaxEstimatedSlots = 65536;

namespace {
/// The values the arrangement works with.
struct TArrangement {
    TDoc& Doc;
    TDocLayout& Layout;
    // W and H hold the window's view size and MW and MH the largest page extents at the current
    // zoom, all in pixels; ArrangePages fills them before any slot is measured.
    int32_t W = 0;
    int32_t H = 0;
    int32_t MW = 0;
    int32_t MH = 0;
    bool Draft = false;
    bool HideWhiteSpace = false;
    // Set when pagination is complete: the page count is then final and no estimates are made.
    bool Fully = false;
};
} // namespace

void GetPageSideMargins(const TDoc&, const TPageParams& params, int32_t pageIndex, TSideMargins& out)
{
    out.LeftTwips = params.LeftMargin;
    out.RightTwips = params.RightMargin;
    out.LeftPixels = params.PixelsAtZoom[2];
    out.RightPixels = params.PixelsAtZoom[3];
    // The index counts from 0, so with mirrored margins pages 1, 3, 5 have left and right
    // exchanged. Twips and pixels must be swapped together.
    if (params.MirrorMargins == 1 && pageIndex % 2 == 1) {
        std::swap(out.LeftTwips, out.RightTwips);
        std::swap(out.LeftPixels, out.RightPixels);
    }
}

// Measures the draft content once and answers the cached result until DraftWidthCached is cleared,
// so whoever changes the pane's width must clear that flag first. The width starts from the window
// or the sections, is kept as BaseWidth, and is then widened for tables and shapes that need more.
const TDraftMeasure& MeasureDraftViewWidth(TDoc& doc)
{
    TDocLayout& layout = DocLayout(doc);
    if (doc.GetStateFlag(TStateFlag::DraftWidthCached))
        return layout.Draft;
    TDraftMeasure m;
    const int32_t marker = doc.Window() ? doc.Window()->RulerMarkerWidth() : 9;
    // Without a window the marker counts as 9, which gives 4 + 24 = 28 pixels before scaling.
    m.LeftMargin = model::PixelsToTwips(ScaleByUIFont(marker / 2 + 24));
    if (doc.View().GetViewMode() == TViewMode::Draft) {
        const int32_t width = doc.Window() ? doc.Window()->ViewWidth() : 0;
        m.ContentWidth = host::Saturate(int64_t(doc.View().PixelsToTwips(width)) - 2 * int64_t(m.LeftMargin));
    } else {
        // The ranges must be current before FirstParagraph is read below.
        doc.Sections().UpdateSectionRanges();
        for (int32_t i = 0; i < doc.Sections().Count(); ++i) {
            const TSection* section = doc.Sections().At(i);
            // The page parameters come from the section governing the first paragraph's page, or
            // from the section itself when there is none; the widest text width wins.
            const TSection* governing = doc.Sections().PageSectionOfParagraph(section->FirstParagraph);
            m.ContentWidth =
                std::max(m.ContentWidth, (governing ? governing : section)->PageParams.TextWidth);
        }
    }
    m.BaseWidth = m.ContentWidth;
    for (int32_t p = 0; p < doc.ParagraphCount();) {
        if (!doc.IsInTable(p)) {
            ++p;
            continue;
        }
        std::vector<TTableRow*> rows;
        TDocRange table;
        doc.TableRows(p, rows, table);
        // Sentinels: maxRight keeps INT32_MIN when no row has a cell, and such a table is passed
        // over.
        int32_t minLeft = INT32_MAX;
        int32_t maxRight = INT32_MIN;
        for (const TTableRow* row : rows) {
            minLeft = std::min(minLeft, row->Record.Left);
            // The clamp keeps the index of the last cell inside the record's cell array.
            const int32_t cells = std::clamp(row->Record.CellCount, 0, MaxTableCells);
            if (cells > 0)
                maxRight = std::max(maxRight, row->Record.Cells[size_t(cells - 1)].Right);
        }
        // A table that begins left of the margin counts from its own left edge: left -200 and
        // right 9000 need 9200. A positive left edge is not taken off, so 300 and 9000 need 9000.
        if (!rows.empty() && maxRight != INT32_MIN)
            m.ContentWidth =
                std::max(m.ContentWidth, host::Saturate(int64_t(maxRight) - std::min<int64_t>(0, minLeft)));
        // Jumps past the whole table, and moves on by at least one paragraph whatever range came
        // back, so the loop ends.
        p = std::max(p + 1, table.End.Paragraph + 1);
    }
    for (const auto& shape : doc.Shapes().All()) {
        if ((shape->Flags & ShapeFlag::Removed) || shape->IsHorizontalRule())
            continue;
        const TShapeProps& props = shape->Props();
        // A floating shape counts with the width of its rectangle. An inline one counts with its
        // scaled natural width, 4000 at 150 percent being 6000, unless it is fitted to the width
        // and so cannot widen the content.
        if (props.WrapType != model::ShapeWrap::Inline)
            m.ContentWidth =
                std::max(m.ContentWidth, host::Saturate(int64_t(props.Rect.Right) - props.Rect.Left));
        else if (!props.FitToWidth)
            m.ContentWidth =
                std::max(m.ContentWidth, host::MulDiv(props.NaturalWidth, props.HorizontalScale, 100));
    }
    // DraftMeasureChanged is raised only for a real difference; measuring again with the same
    // result leaves it alone.
    if (m.LeftMargin != layout.Draft.LeftMargin || m.ContentWidth != layout.Draft.ContentWidth ||
        m.BaseWidth != layout.Draft.BaseWidth) {
        layout.Draft = m;
        doc.SetStateFlag(TStateFlag::DraftMeasureChanged, true);
    }
    doc.SetStateFlag(TStateFlag::DraftWidthCached, true);
    return layout.Draft;
}

// Hide white space on one page: returns the height in twips (-2 as pixels when
// nothing shows) and the top offset.
static int32_t CompactedHeight(TArrangement& a, TPage& page, bool lastPage, int32_t& o, bool& pixels)
{
    pixels = false;
    if (page.CountLines() == 0) {
        page.Shapes.clear();
        // The -2 is in pixels and cancels CompactGap in StartRow, so a row of such pages adds
        // nothing to the height.
        pixels = true;
        return -2;
    }
    if (TBox* first = page.FirstChild(); first && first->Role == BoxRole::HeaderFooter)
        RemoveAndReleaseBox(first);
    // Asked for again after the removal above, so a page whose single child was a header or footer
    // box does not release it twice.
    if (TBox* last = page.LastChild(); last && last->Role == BoxRole::HeaderFooter)
        RemoveAndReleaseBox(last);
    // The boxes these pointed to may just have been released.
    page.HeaderBox = page.FooterBox = nullptr;
    std::erase_if(page.Shapes,
                  [](const TShape* s) { return s->LastBoxRole == uint8_t(BoxRole::HeaderFooter); });
    // Checked a second time, because the lines counted at first may all have been in the header
    // and footer.
    if (page.CountLines() == 0 || page.ChildCount() == 0) {
        pixels = true;
        return -2;
    }
    const TBox* first = page.FirstChild();
    const TBox* last = page.LastChild();
    // Keeps the text with a 100-twip margin on both sides, within the page. With no padding, a
    // height of 16000, a first top of 1440 and a last bottom of 9000, the lower edge is 9100, the
    // offset 1340 and the result 7760.
    int64_t h = std::min<int64_t>(int64_t(last->Bounds.Bottom) - last->Padding.Bottom + WhiteSpaceMargin,
                                  page.Height());
    o = host::Saturate(
        std::max<int64_t>(0, int64_t(first->Bounds.Top) + first->Padding.Top - WhiteSpaceMargin));
    h -= o;
    // The last page of a complete document keeps the white space under its text: in the same
    // example the height becomes 16000 - 1340 = 14660.
    if (a.Fully && lastPage)
        h = std::max<int64_t>(h, int64_t(page.Height()) - o);
    return host::Saturate(h);
}

// The slot's height in twips and its top offset, from the page chosen for it.
static int32_t SlotHeight(TArrangement& a, TPage& page, bool lastPage, int32_t& o, bool& pixels)
{
    o = 0;
    pixels = false;
    if (a.Draft) {
        if (page.ChildCount() == 0)
            return 0;
        const TBox* first = page.FirstChild();
        const TBox* last = page.LastChild();
        // A draft slot covers the content alone, from the first box's text to the last one's,
        // without the page's margins.
        o = host::SaturatingAdd(first->Bounds.Top, first->Padding.Top);
        int64_t h = int64_t(last->Bounds.Bottom) - last->Padding.Bottom - o;
        // A shape may hang below the last box, and the slot grows to hold it.
        for (const TShape* shape : page.Shapes)
            h = std::max<int64_t>(h, int64_t(shape->LaidOutRect.Bottom) - o);
        return host::Saturate(h);
    }
    if (!a.HideWhiteSpace)
        return page.Height();
    return CompactedHeight(a, page, lastPage, o, pixels);
}

// Pages side by side: two in the two-page zoom, as many as fit without a zoom, else one.
static int32_t PagesPerRow(const TArrangement& a, const TViewOptions& options, TZoomMode zoomMode,
                           int32_t pageCount)
{
    if (a.Draft || options.OnePagePerRow)
        return 1;
    if (zoomMode == TZoomMode::TwoPages)
        return 2;
    // With a view 1700 wide and pages of 800 this is 1690 / 810, so 2. The result is limited by
    // the page count but is at least 1, also for a document without pages.
    if (zoomMode == TZoomMode::None)
        return std::max<int32_t>(
            1, std::min<int64_t>(pageCount, (int64_t(a.W) - PageGap) / std::max(1, a.MW + PageGap)));
    return 1;
}

namespace {
/// One slot of the arrangement: a laid-out page, an estimate past the last one, or the empty
/// slot left of a title page standing alone.
struct TSlot {
    TPage* Page = nullptr; ///< the slot's own laid-out page
    int64_t Height = 0;    ///< in pixels
    int32_t HiddenTop = 0; ///< the white space hidden above the page's content, in twips
    bool Estimated = false;
};

/// Where the next slot goes: the row being filled and its height.
struct TRowCursor {
    int64_t X = 0;
    int64_t Y = 0;
    int64_t RowHeight = 0;
    // Starts at -1, which no slot's row number equals, so the first slot opens row 0.
    int32_t Row = -1;
};
} // namespace

// The slot of page `p` (-1: the slot beside the title page) and its height.
static TSlot MeasureSlot(TArrangement& a, int64_t p, int32_t paperFallback)
{
    TDoc& doc = a.Doc;
    const std::vector<TPage*>& pages = a.Layout.Pages;
    const int32_t pageCount = int32_t(pages.size());
    TSlot slot;
    TPage* model = nullptr; // the page whose height the slot takes
    bool pixels = false;
    // This slot stays at height 0 with neither a page nor an estimate, so PlaceSlot gives it no
    // rectangle and it only takes up a column.
    if (p == -1) {
        pixels = true;
    } else if (pages.empty()) {
        slot.Height = doc.Sections().At(0)->PageParams.PaperHeight;
    } else if (p >= pageCount) {
        // An estimate copies the last page's height, or that of the page before it when the last
        // one has no lines yet.
        model = pages.back();
        if (model->CountLines() == 0 && pageCount > 1)
            model = pages[size_t(pageCount - 2)];
    } else {
        slot.Page = model = pages[size_t(p)];
        // Refreshed at each arrangement, because PlaceSlot and HideWhiteSpaceAbove change the
        // pixel rectangles afterwards.
        slot.Page->UpdatePixelRects();
    }
    if (model)
        slot.Height = SlotHeight(a, *model, model == pages.back(), slot.HiddenTop, pixels);
    // Heights already in pixels, such as the -2 of an empty compacted page, must not be converted
    // again.
    if (!pixels && slot.Height > 0) {
        slot.Height = doc.View().TwipsToPixelsY(host::Saturate(slot.Height));
        if (a.Draft)
            slot.Height -= 1;
    }
    slot.Estimated = p >= 0 && !slot.Page;
    // An estimate that would not move down (an empty page under hidden white space)
    // takes a page's height, so that the early stop reaches it.
    if (slot.Estimated && slot.Height <= 0)
        slot.Height = std::max(1, paperFallback);
    return slot;
}

// The page's content moves up by the white space hidden above it, its shapes with it.
static void HideWhiteSpaceAbove(TDoc& doc, TPage& page, int32_t hiddenTop)
{
    for (TShape* shape : page.Shapes) {
        // Shapes move by the change since the last arrangement, because their rectangles keep the
        // earlier shift: from 1000 hidden to 1340 they move 340, and a repeat moves them by 0.
        const int32_t d = hiddenTop - page.HiddenTop;
        shape->LaidOutRect.Top = host::SaturatingAdd(shape->LaidOutRect.Top, -d);
        shape->LaidOutRect.Bottom = host::SaturatingAdd(shape->LaidOutRect.Bottom, -d);
    }
    // Recorded after the loop, which still needs the previous value.
    page.HiddenTop = hiddenTop;
    const int32_t dy = doc.View().TwipsToPixelsY(hiddenTop);
    // The boxes' pixel bounds move by the whole amount, unlike the shapes, since MeasureSlot has
    // just refreshed them.
    for (TBox* child : page.Children()) {
        child->PixelBounds.Top -= dy;
        child->PixelBounds.Bottom -= dy;
    }
}

// A new row of slots starts below the last one, its left edge centred or at the margin.
static void StartRow(TArrangement& a, const TViewOptions& options, TRowCursor& cursor, int64_t slotHeight,
                     int64_t extentWidth, int32_t perRow, int32_t draftWidthPx, const TDraftMeasure& draft)
{
    TDoc& doc = a.Doc;
    int64_t xStart = 10;
    if (a.Draft) {
        const bool centred = doc.View().GetViewMode() == TViewMode::Draft || options.CentreDraft ||
                             doc.GetStateFlag(TStateFlag::DraftPageCentred);
        xStart = centred ? (extentWidth - draftWidthPx) / 2 : doc.View().TwipsToPixelsY(draft.LeftMargin);
    } else if (options.CentrePageLayout) {
        // Centres the pages together with the gaps between them: two pages of 800 in an extent of
        // 1700 start at (1700 - 1600 - 10) / 2 = 45.
        xStart = (extentWidth - int64_t(perRow) * a.MW - int64_t(perRow - 1) * PageGap) / 2;
    }
    // Draft rows after the first follow each other without a gap.
    if (a.Draft && cursor.Row >= 0) {
        cursor.Y += cursor.RowHeight;
    } else if (a.HideWhiteSpace) {
        // From a cursor at 0 the first compact row stands at 5. In the branch below the first row
        // stands at 10, or at 20 in a draft view that opens with a table.
        cursor.Y += cursor.RowHeight + CompactGap + (cursor.Row < 0 ? 3 : 0);
    } else {
        cursor.Y += cursor.RowHeight + PageGap;
        if (a.Draft && cursor.Row < 0 && doc.IsInTable(0))
            cursor.Y += 10;
    }
    // Starts as the first slot's height; ArrangePages raises it when a taller slot joins the row.
    cursor.RowHeight = slotHeight;
    ++cursor.Row;
    TDocLayout& layout = a.Layout;
    // The vector grows by doubling and is not cut back, so entries beyond LastRow mean nothing and
    // readers must stop at LastRow.
    if (int32_t(layout.RowTops.size()) <= cursor.Row)
        layout.RowTops.resize(std::max<size_t>(size_t(cursor.Row) * 2, size_t(cursor.Row) + 1));
    layout.RowTops[size_t(cursor.Row)] = host::Saturate(cursor.Y);
    layout.LastRow = cursor.Row;
    cursor.X = xStart;
}

// The slot's rectangle: a page's pixel bounds, or the estimate of a page not laid out yet.
static void PlaceSlot(TArrangement& a, const TSlot& slot, int64_t p, const TRowCursor& cursor, int32_t perRow)
{
    const int64_t x = cursor.X, y = cursor.Y, h = slot.Height;
    if (slot.Page) {
        TPage* page = slot.Page;
        const int32_t width = page->PixelBounds.Right - page->PixelBounds.Left;
        int64_t left = x;
        // A page narrower than the widest one is centred on its own when pages stand in a single
        // column: 600 wide in a view of 1000 gives (1000 - 20 - 600) / 2 = 190.
        if (!a.Draft && perRow == 1 && width < a.MW && width < a.W - 20)
            left = (int64_t(a.W) - 20 - width) / 2;
        page->PixelBounds = host::TRect{host::Saturate(left), host::Saturate(y), host::Saturate(left + width),
                                        host::Saturate(y + h)};
    } else if (slot.Estimated) {
        std::vector<host::TRect>& estimates = a.Doc.View().PageRectCache();
        if (int64_t(estimates.size()) < p + 1)
            estimates.resize(size_t(p + 1));
        // Marks how far the estimates reach in this arrangement; the cache may hold older entries
        // beyond it.
        a.Layout.LastEstimatedSlot = int32_t(p);
        estimates[size_t(p)] = host::TRect{host::Saturate(x), host::Saturate(y), host::Saturate(x + a.MW),
                                           host::Saturate(y + h)};
    }
}

// The origin stays inside the new extent, and the scroll bars follow it (a page a step in the
// whole-page zooms, nine tenths of the view otherwise).
static void FitScrolling(TArrangement& a, TDocWindow& window, const host::TSize& extent, TZoomMode zoomMode)
{
    TDoc& doc = a.Doc;
    const host::TPoint origin = doc.View().ScrollOrigin();
    // The largest origin is the extent less the view, 3000 - 800 = 2200 for instance. Where the
    // extent is the smaller of the two the outer maximum gives 0.
    host::TPoint clamped{std::max(0, std::min(origin.X, host::SaturatingAdd(extent.Cx, -a.W))),
                         std::max(0, std::min(origin.Y, host::SaturatingAdd(extent.Cy, -a.H)))};
    if (!(clamped == origin)) {
        TStateFlagScope noPainting(doc, TStateFlag::NoViewPainting);
        doc.View().ScrollTo(clamped);
    }
    const bool wholePages = (zoomMode == TZoomMode::WholePage || zoomMode == TZoomMode::TwoPages) && !a.Draft;
    window.SetScrollBars(extent.Cx, host::MulDiv(a.W, 90, 100), extent.Cy,
                         wholePages ? host::SaturatingAdd(a.MH, PageGap) : host::MulDiv(a.H, 90, 100));
    window.UpdateScrollRanges();
}

// Places the slots row by row, then sets the extent, the scrolling and the caret in that order, as
// each depends on the one before. A document without a window is left alone.
void ArrangePages(TDoc& doc)
{
    TDocWindow* window = doc.Window();
    if (!window)
        return;
    // Comes before the view size is read below, since laying out the controls can change it.
    // Callers that set NoArrangement take the window as it stands.
    if (!doc.GetStateFlag(TStateFlag::NoArrangement))
        window->LayoutControls();
    TDocLayout& layout = DocLayout(doc);
    TArrangement a{doc, layout};
    a.W = window->ViewWidth();
    a.H = window->ViewHeight();
    TPageMaxima maxima;
    doc.Sections().GetMaxPageExtents(maxima);
    a.MW = maxima.WidthPxZoom;
    a.MH = maxima.HeightPxZoom;
    a.Draft = doc.View().IsDraftView();
    const TViewOptions options = model::Services().Options().ViewOptions();
    a.HideWhiteSpace = !a.Draft && options.HideWhiteSpace && !doc.View().IsPrintPreview();
    a.Fully = doc.GetStateFlag(TStateFlag::FullyPaginated);
    // Read before it is replaced: it limits the estimates and keeps the extent from shrinking
    // while pagination is unfinished.
    const host::TSize oldExtent = doc.View().DocumentExtent();
    const int32_t pageCount = int32_t(layout.Pages.size());
    const TZoomMode zoomMode = doc.View().GetZoomMode();

    const int32_t perRow = PagesPerRow(a, options, zoomMode, pageCount);
    layout.PagesPerRow = perRow;
    // Shifts the pages by one slot: slot 0 becomes page -1, the empty place, and slot 1 holds page
    // 0.
    const int32_t titleSlot = zoomMode == TZoomMode::TwoPages && !a.Draft && options.TitlePageAlone ? 1 : 0;
    // Three pages after an empty title slot end at slot 3. With pagination unfinished there is no
    // last slot, and the loop ends through the early stop.
    const int64_t lastSlot = a.Fully ? int64_t(pageCount) - 1 + titleSlot : INT64_MAX;
    const TDraftMeasure draft = a.Draft ? MeasureDraftViewWidth(doc) : TDraftMeasure{};
    const int32_t draftWidthPx =
        doc.View().TwipsToPixelsY(host::Saturate(2 * int64_t(draft.LeftMargin) + draft.ContentWidth));
    // Each page brings one gap and one more closes the row: two pages of 800 need 2 * 810 + 10 =
    // 1630.
    int64_t extentWidth = a.Draft ? draftWidthPx : (int64_t(a.MW) + PageGap) * perRow + PageGap;
    extentWidth = std::max<int64_t>(extentWidth, a.W);

    const bool spotlightCentred =
        doc.View().IsSpotlightActive() && (model::Services().Options().SpotlightOptions() & 0x40);
    const int32_t halfScreen = std::abs(model::Services().Shell().ScreenHeight()) / 2;
    TRowCursor cursor;
    // Half a screen is left free above the first row, and the same is added below the last one
    // further down.
    cursor.Y = spotlightCentred ? halfScreen : 0;
    int64_t extentHeight = cursor.Y;
    const int32_t paperFallback = doc.View().TwipsToPixelsY(doc.Sections().At(0)->PageParams.PaperHeight);
    layout.LastEstimatedSlot = -1;

    for (int64_t s = 0; s <= lastSlot; ++s) {
        const int64_t p = s - titleSlot;
        const TSlot slot = MeasureSlot(a, p, paperFallback);
        if (slot.Page && slot.HiddenTop != 0)
            HideWhiteSpaceAbove(doc, *slot.Page, slot.HiddenTop);
        // Whole division gives the slot's row: with two per row, slots 0 and 1 are in row 0 and
        // slot 2 opens row 1.
        if (s / perRow == cursor.Row)
            cursor.RowHeight = std::max(cursor.RowHeight, slot.Height);
        else
            StartRow(a, options, cursor, slot.Height, extentWidth, perRow, draftWidthPx, draft);
        // The early stop: estimates go only as far as the old extent (and never
        // without end, whatever an old extent says).
        if (!a.Fully && cursor.Row > 0 && p >= pageCount &&
            (cursor.Y + cursor.RowHeight + 10 > oldExtent.Cy || p >= int64_t(pageCount) + MaxEstimatedSlots))
            break;
        PlaceSlot(a, slot, p, cursor, perRow);
        // The step is the widest page's width, not this page's own, so that columns line up from
        // row to row.
        cursor.X += int64_t(a.MW) + PageGap;
        extentHeight = cursor.Y + cursor.RowHeight;
    }

    extentHeight += a.HideWhiteSpace ? 5 : 10;
    extentWidth = std::max<int64_t>(extentWidth, a.W);
    extentHeight = std::max<int64_t>(extentHeight, a.H);
    if (spotlightCentred)
        extentHeight += halfScreen;
    // Until the last page is known the extent may grow but not shrink.
    if (!a.Fully)
        extentHeight = std::max<int64_t>(extentHeight, oldExtent.Cy);
    const host::TSize extent{host::Saturate(extentWidth), host::Saturate(extentHeight)};
    doc.View().SetDocumentExtent(extent);

    // With NoOriginClamp set the scroll bars are left as they were too, not only the origin.
    if (!doc.GetStateFlag(TStateFlag::NoOriginClamp))
        FitScrolling(a, *window, extent, zoomMode);
    // Comes after the scrolling is fitted, which may have moved the origin.
    if (doc.GetStateFlag(TStateFlag::CaretFollows))
        ProgramViewPainter().PlaceCaretAfterArrangement(doc);
    // The controls were not laid out at the start in this case, so a changed width is noted for a
    // later refresh.
    if (extent.Cx != oldExtent.Cx && doc.GetStateFlag(TStateFlag::NoArrangement))
        doc.SetStateFlag(TStateFlag::RefreshWindowLayout, true);
}

void SetZoomMode(TDoc& doc, TZoomMode mode)
{
    const TZoomMode previous = doc.View().GetZoomMode();
    doc.View().SetZoomMode(mode);
    // Asked for after the mode is set, because the fit is computed from the view's current mode.
    const int32_t zoom = doc.View().ComputeFitZoom();
    // The zoom is set again even at the same value when the mode changed.
    if (zoom != doc.View().Zoom() || mode != previous)
        doc.View().SetZoom(zoom);
}

// Moves the contents by -d on one axis, or repaints after a long move.
static void ScrollContents(TDoc& doc, int32_t d, bool vertical)
{
    TDocWindow* window = doc.Window();
    if (!window || d == 0)
        return;
    TViewPainter& painting = ProgramViewPainter();
    const int32_t extent = vertical ? window->ViewHeight() : window->ViewWidth();
    // Moving pixels pays only for short distances: with an extent of 1000 a move of 850 or more is
    // redrawn in full. So is any scroll while the split is on. The 64-bit absolute value cannot
    // overflow.
    if (painting.IsSplitViewOn(doc) || std::abs(int64_t(d)) >= int64_t(extent) * 17 / 20) {
        painting.Redraw(doc);
        return;
    }
    // Pixels that showed the view as laid out, moved and with the strip they uncover painted, show
    // it again: what they show is remembered for the next edit.
    const bool laidOut = ShowsViewAsLaidOut(doc) && !painting.IsPainting();
    // The pixels move against the origin: scrolling down by 40 moves them up by 40 and uncovers a
    // strip 40 high at the bottom of the page area, while scrolling up uncovers it at the top.
    window->ScrollContents(vertical ? 0 : -d, vertical ? -d : 0);
    if (!doc.GetStateFlag(TStateFlag::NoViewPainting))
        window->RulersFollowScroll(vertical);
    host::TRect strip = window->PageArea();
    const int32_t size = std::abs(d);
    if (vertical) {
        if (d < 0)
            strip.Bottom = strip.Top + size;
        else
            strip.Top = strip.Bottom - d;
    } else {
        if (d < 0)
            strip.Right = strip.Left + size;
        else
            strip.Left = strip.Right - d;
    }
    painting.PaintUncoveredStrip(doc, strip);
    // Uses the answer taken before the pixels moved, and only once the strip is painted, so that
    // the remembered lines match the screen.
    if (laidOut)
        RememberShownLines(doc);
}

// Called once the origin has changed, with the value it had before: from 260 to 300 the contents
// scroll by 40.
void ScrollContentsY(TDoc& doc, int32_t previousY)
{
    ScrollContents(doc, doc.View().ScrollOrigin().Y - previousY, true);
}

void ScrollContentsX(TDoc& doc, int32_t previousX)
{
    ScrollContents(doc, doc.View().ScrollOrigin().X - previousX, false);
}

// Releases each page's box before dropping its pointer, and withdraws the claim of complete
// pagination, so that the next arrangement works with estimates again.
void FreePages(TDoc& doc)
{
    TDocLayout& layout = DocLayout(doc);
    while (!layout.Pages.empty()) {
        ReleaseBox(layout.Pages.back());
        layout.Pages.pop_back();
    }
    doc.SetStateFlag(TStateFlag::FullyPaginated, false);
}

void ResetPageGeometry(TDoc& doc)
{
    // The view's geometry and the sections' maxima are renewed before the pages go; ArrangePages
    // takes its largest page extents from the sections.
    doc.View().UpdatePageGeometry();
    doc.Sections().UpdatePageMaxima();
    FreePages(doc);
    doc.SetStateFlag(TStateFlag::FullyPaginated, false);
}

// Must follow the same conditions as titleSlot in ArrangePages, or page numbers and slots drift
// apart by one.
static int32_t TitleOffset(TDoc& doc)
{
    return doc.View().GetZoomMode() == TZoomMode::TwoPages && !doc.View().IsDraftView() &&
                   model::Services().Options().ViewOptions().TitlePageAlone
               ? 1
               : 0;
}

// Binary search for the last row whose top is at or above `y`: with tops 10, 520 and 1030, a `y`
// of 600 gives row 1. Above the first row the answer is 0. Callers make sure beforehand that a row
// exists.
static int32_t RowAt(const TDocLayout& layout, int32_t y)
{
    int32_t low = 0;
    int32_t high = layout.LastRow;
    int32_t found = 0;
    while (low <= high) {
        const int32_t mid = low + (high - low) / 2;
        if (layout.RowTops[size_t(mid)] <= y) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return found;
}

int32_t FirstVisiblePage(TDoc& doc)
{
    const TDocLayout& layout = DocLayout(doc);
    if (layout.LastRow < 0)
        return 0;
    const int32_t row = RowAt(layout, doc.View().ScrollOrigin().Y);
    // With two pages per row and a title page alone, row 1 gives 2 - 1 = 1; row 0 would give -1
    // and is raised to 0.
    return std::max(0, row * layout.PagesPerRow - TitleOffset(doc));
}

int32_t LastVisiblePage(TDoc& doc)
{
    const TDocLayout& layout = DocLayout(doc);
    if (layout.LastRow < 0)
        return 0;
    const int32_t height = doc.Window() ? doc.Window()->ViewHeight() : 0;
    const int64_t bottom = int64_t(doc.View().ScrollOrigin().Y) + height;
    int32_t row = RowAt(layout, doc.View().ScrollOrigin().Y);
    // Goes on while the next row begins above the view's lower edge, so a row that shows only in
    // part counts as visible.
    while (row < layout.LastRow && layout.RowTops[size_t(row + 1)] < bottom)
        ++row;
    // The last slot of the row, counted as if the row were full; the result can lie past the
    // laid-out pages where estimates are in view.
    int32_t index = (row + 1) * layout.PagesPerRow - 1;
    const int32_t title = TitleOffset(doc);
    if (title && index >= 2)
        index -= title;
    return index;
}

int32_t MostVisiblePage(TDoc& doc)
{
    const int32_t first = FirstVisiblePage(doc);
    const int32_t last = LastVisiblePage(doc);
    const int32_t top = doc.View().ScrollOrigin().Y;
    const int32_t bottom = top + (doc.Window() ? doc.Window()->ViewHeight() : 0);
    int32_t best = first;
    int64_t bestDistance = INT64_MAX;
    for (int32_t i = first; i <= last; ++i) {
        host::TRect r;
        doc.View().GetPageViewRect(i, r);
        // The first page that fits wholly in the view wins at once, even if a later one fits as
        // well.
        if (r.Top >= top && r.Bottom <= bottom)
            return i;
        // Otherwise the page whose edges lie nearest to the view's edges wins. In a view from 0 to
        // 1000, a page from -600 to 400 scores 1200 and one from 410 to 1410 scores 820, so the
        // second is taken; on a tie the earlier page stays.
        const int64_t distance = std::abs(int64_t(r.Top) - top) + std::abs(int64_t(r.Bottom) - bottom);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace layout
