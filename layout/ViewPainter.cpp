// Painting the view: the space around the pages, every visible page, the page
// outlines, then the spotlight and the tint of the selection and highlights
// laid over the finished picture, and the copy to the window.

#include "layout/ViewPainter.h"

#include "host/base/Exception.h"
#include "host/base/Numeric.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TRegion.h"
#include "layout/Box.h"
#include "layout/Caret.h"
#include "layout/DocLayout.h"
#include "layout/KeptLines.h"
#include "layout/Painting.h"
#include "layout/PaintOverlays.h"
#include "layout/Pagination.h"
#include "layout/Services.h"
#include "layout/ViewGeometry.h"
#include "graphics/DrawHelpers.h"
#include "graphics/Environment.h"
#include "graphics/ServiceBitmap.h"
#include "model/Colors.h"
#include "model/DocServices.h"
#include "model/Services.h"
#include "model/TDoc.h"
#include "model/TLine.h"
#include "model/TPar.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace layout {

using namespace model;

// One settings object for the whole program, created on the first call. Callers get a reference,
// so whatever they change is what later paints read.
TPaintSettings& PaintSettings()
{
    static TPaintSettings settings;
    return settings;
}

// The paint state hangs on the document's layout and is created the first time it is asked for, so
// callers need no null test. The layout owns it.
TDocPaint& DocPaint(TDoc& doc)
{
    TDocLayout& layout = DocLayout(doc);
    if (!layout.Paint)
        layout.Paint = std::make_unique<TDocPaint>();
    return *layout.Paint;
}

/// The rectangle cut to the service bitmap's clip on screen (nothing to cut when painting directly).
static host::TRect CutToClip(const TDocPaint& paint, const host::TRect& rect)
{
    if (paint.Bitmap && !paint.Direct)
        return host::Intersect(rect, paint.Bitmap->ClipRect);
    return rect;
}

// Collects a rectangle for the overlay now being painted; nothing is tinted until PaintOverlays
// runs over the finished picture. Joining into a region matters because tinting is not repeatable:
// two overlapping rectangles added here come back from the region without the overlap, so a shared
// pixel is tinted once.
void AddOverlayRect(TDoc& doc, const host::TRect& rect)
{
    TDocPaint& paint = DocPaint(doc);
    const host::TRect cut = CutToClip(paint, rect);
    if (!cut.IsEmpty())
        paint.Overlays[size_t(paint.CurrentOverlay)].CombineRect(cut, host::TCombineMode::Or);
}

// Records a part of the bitmap that a fragment paint has changed. The region exists only while a
// fragment is painted, since PaintOnce creates it in that case alone; in other paints the call has
// no effect and the whole page area is copied.
void AddUpdateRect(TDoc& doc, const host::TRect& rect)
{
    TDocPaint& paint = DocPaint(doc);
    if (!paint.Update)
        return;
    const host::TRect cut = CutToClip(paint, rect);
    if (!cut.IsEmpty())
        paint.Update->CombineRect(cut, host::TCombineMode::Or);
}

// --- pixels of the service bitmap ----------------------------------------------------------------

void TintOverlayRect(graphics::TServiceBitmap& bitmap, const host::TRect& rect, int k,
                     host::TColorRef highlight, bool dark, host::TPoint scroll)
{
    // Cutting to the bitmap first keeps the row arithmetic below inside its pixels, whatever
    // rectangle the caller passes.
    const host::TRect r = host::Intersect(rect, {0, 0, bitmap.Width(), bitmap.Height()});
    uint32_t* bits = bitmap.Bits();
    if (r.IsEmpty() || !bits)
        return;
    const int32_t hr = host::RedOf(highlight), hg = host::GreenOf(highlight), hb = host::BlueOf(highlight);
    // White paper takes exactly the highlight colour in both cases. A dark highlight inverts:
    // black text (c = 0) becomes 255 and so stays readable. A light one darkens with the ink: for
    // h = 200, white gives 200 and black gives 200 - 170 = 30. The clamps keep the result within a
    // byte.
    auto tint = [&](int32_t c, int32_t h) {
        return dark ? std::min(255, h + (255 - c)) : std::max(0, h - 2 * (255 - c) / 3);
    };
    // Remembers the last pixel converted. Neighbouring pixels are often equal, as on blank paper,
    // and then the three channel computations are skipped.
    uint32_t memoIn = 0, memoOut = 0;
    bool haveMemo = false;
    for (int32_t y = r.Bottom - 1; y >= r.Top; --y) {
        uint32_t* row = bits + size_t(y) * size_t(bitmap.Width());
        for (int32_t x = r.Left; x < r.Right; ++x) {
            // The number of the pixel's diagonal, counted from the scroll origin as well, so the
            // pattern stays fixed to the document while it scrolls and partial repaints join
            // without a seam. 64 bits keep the sum from overflowing.
            const int64_t d = int64_t(x) + y + scroll.X + scroll.Y;
            // Overlay 0 is solid. Overlay 1 tints two diagonals out of six: remainders 0 and 1
            // pass, 2 to 5 are skipped; the second modulo brings a negative remainder into 0 to 5.
            // Overlays 2 and 3 tint the odd diagonals, which gives a checkerboard.
            if ((k == 1 && ((d % 6) + 6) % 6 >= 2) || ((k == 2 || k == 3) && (d & 1) == 0))
                continue;
            const uint32_t p = row[x];
            if (haveMemo && p == memoIn) {
                row[x] = memoOut;
                continue;
            }
            const int32_t red = int32_t((p >> 16) & 0xFF), green = int32_t((p >> 8) & 0xFF),
                          blue = int32_t(p & 0xFF);
            // The top byte of the pixel is carried over unchanged; only the three colour channels
            // are tinted.
            const uint32_t out = (p & 0xFF000000) | (uint32_t(tint(red, hr)) << 16) |
                                 (uint32_t(tint(green, hg)) << 8) | uint32_t(tint(blue, hb));
            memoIn = p;
            memoOut = out;
            haveMemo = true;
            row[x] = out;
        }
    }
}

// Turns every pixel outside the band grey, in place, and leaves those inside as they are. The
// band's four edges and lastRow are inclusive, while right is exclusive. Because the result
// overwrites its own input, a second run over the same pixels would dim them again, so they must
// be freshly painted before each call.
void DimOutsideBand(graphics::TServiceBitmap& bitmap, const host::TRect& band, int32_t firstRow,
                    int32_t lastRow, int32_t right, int level, bool blur)
{
    uint32_t* bits = bitmap.Bits();
    if (!bits)
        return;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, bitmap.Height() - 1);
    right = std::min(right, bitmap.Width());
    auto sum = [](uint32_t p) {
        return int32_t((p >> 16) & 0xFF) + int32_t((p >> 8) & 0xFF) + int32_t(p & 0xFF);
    };
    // Levels 0 to 4 give factors 6 to 2. Without blur a white pixel sums to 765, so level 0 leaves
    // it at 6 * 765 / 18 = 255 and level 4 brings it down to 2 * 765 / 18 = 85.
    const int32_t factor = 6 - level;
    std::vector<uint32_t> original;
    for (int32_t y = lastRow; y >= firstRow; --y) {
        uint32_t* row = bits + size_t(y) * size_t(bitmap.Width());
        const bool inRows = y >= band.Top && y <= band.Bottom;
        if (blur)
            original.assign(row, row + std::max(0, right));
        // The running sum of ten neighbours: 765 for every pixel outside the row.
        int32_t T = 6 * 765;
        // A ring of the last five pixel sums, filled with white at the start so that the left edge
        // of the row does not darken.
        int32_t queue[5] = {765, 765, 765, 765, 765};
        int32_t head = 0;
        if (blur)
            for (int32_t i = 0; i < 5; ++i)
                T += i < right ? sum(original[size_t(i)]) : 765;
        for (int32_t x = 0; x < right; ++x) {
            int32_t own = 0;
            // The window must roll on for pixels inside the lit band too, although they are not
            // written: the pixels to the right of the band need a correct sum.
            if (blur) {
                own = sum(original[size_t(x)]);
                T -= queue[head];
                queue[head] = own;
                head = (head + 1) % 5;
                T += x + 5 < right ? sum(original[size_t(x + 5)]) : 765;
            }
            if (inRows && x >= band.Left && x <= band.Right)
                continue;
            // T starts with eleven terms, and each step takes one out and puts one in, so the
            // blurred divisor is 11 * 18 = 198 where a single pixel has 18. An all-white row at
            // level 0 gives 6 * 11 * 765 / 198 = 255, the same as without blur.
            const int32_t grey = blur ? factor * T / 198 : factor * sum(row[x]) / 18;
            const uint32_t g = uint32_t(std::clamp(grey, 0, 255));
            row[x] = (row[x] & 0xFF000000) | (g << 16) | (g << 8) | g;
        }
    }
}

// --- the view painter ----------------------------------------------------------------------------

TViewPainter::TViewPainter(graphics::TServiceBitmap* bitmap) : m_given(bitmap) {}
TViewPainter::~TViewPainter() = default;

// A bitmap handed to the constructor is used but not owned. Without one, the painter creates its
// own on first use and keeps it for later paints.
graphics::TServiceBitmap& TViewPainter::Bitmap()
{
    if (m_given)
        return *m_given;
    if (!m_own)
        m_own = std::make_unique<graphics::TServiceBitmap>();
    return *m_own;
}

// The shared painter is allocated once and not deleted, so no destructor runs for it while the
// program is shutting down.
TViewPainter& ProgramViewPainter()
{
    static auto* painter = new TViewPainter;
    return *painter;
}

// Adds to the region the next paint is limited to. Calls accumulate until a paint has run, which
// drops the region; a paint that finds none takes the whole page area.
void TViewPainter::Invalidate(TDoc& doc, const host::TRect& rect)
{
    TDocPaint& paint = DocPaint(doc);
    if (!paint.Invalid)
        paint.Invalid.emplace(rect);
    else
        paint.Invalid->CombineRect(rect, host::TCombineMode::Or);
}

namespace {

/// Clears the painting flag and the paint's regions on every way out of a paint.
class TPaintScope {
public:
    // Setting the flag here is what makes PaintView put off any paint asked for while this one
    // runs.
    TPaintScope(bool& painting, TDocPaint& paint) : m_painting(painting), m_paint(paint) { painting = true; }
    ~TPaintScope()
    {
        // The regions hold window coordinates of this one paint. Left in place, they would be
        // tinted again or limit the next paint, perhaps after a scroll. Doing this in a destructor
        // covers early returns and exceptions as well.
        for (host::TRegion& overlay : m_paint.Overlays)
            overlay = host::TRegion();
        m_paint.CurrentOverlay = 0;
        m_paint.OverlayRanges = {};
        m_paint.ShapeFrames.reset();
        m_paint.Update.reset();
        m_paint.Invalid.reset();
        m_paint.PassBits = 0;
        m_paint.DC = nullptr;
        m_painting = false;
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

private:
    bool& m_painting;
    TDocPaint& m_paint;
};

/// Removes the clip a paint selected into the target on every way out.
class TTargetClipScope {
public:
    explicit TTargetClipScope(host::TDeviceContext* dc) : m_dc(dc) {}
    ~TTargetClipScope()
    {
        if (m_dc)
            m_dc->SelectClipRegion(nullptr);
    }
    TTargetClipScope(const TTargetClipScope&) = delete;
    TTargetClipScope& operator=(const TTargetClipScope&) = delete;
    // Arms the scope later than its construction, because the context may not be known yet. While
    // the pointer is null, the destructor does nothing.
    void Set(host::TDeviceContext* dc) { m_dc = dc; }

private:
    host::TDeviceContext* m_dc;
};

// Looks the colour up in the palette active at the moment of the call, so it must follow the
// choice of palette in PaintOnce. The mask keeps the three colour bytes and drops the top one.
host::TColorRef Entry(int index)
{
    return ColorManager().ActivePalette().Color(index) & 0xFFFFFF;
}

/// Where a page shows in the window: its pixel bounds moved by the page area and the scroll origin.
host::TRect PageRectInWindow(const TPage& page, const host::TRect& pageArea, host::TPoint scroll)
{
    const host::TRect b = page.PixelBounds;
    return {b.Left + pageArea.Left - scroll.X, b.Top + pageArea.Top - scroll.Y,
            b.Right + pageArea.Left - scroll.X, b.Bottom + pageArea.Top - scroll.Y};
}

/// The pages the paint will fill with the page colour: the visible ones laid out already, each
/// cut to `limit`. The gap colour need not go under them first.
std::vector<host::TRect> LaidOutPageRects(TDoc& doc, const host::TRect& pageArea, const host::TRect& limit)
{
    std::vector<host::TRect> rects;
    const TDocLayout* layout = FindDocLayout(doc);
    if (!layout)
        return rects;
    const int32_t first = FirstVisiblePage(doc);
    // The visible range may reach beyond the pages laid out so far; the cap leaves those out, as
    // their bounds are not known until the paint loop paginates them.
    const int32_t last =
        std::min(doc.GetStateFlag(TStateFlag::FirstVisiblePageOnly) ? first : LastVisiblePage(doc),
                 layout->PageCount() - 1);
    for (int32_t i = std::max(first, 0); i <= last; ++i)
        rects.push_back(
            host::Intersect(PageRectInWindow(*layout->Page(i), pageArea, doc.View().ScrollOrigin()), limit));
    return rects;
}

} // namespace

void TViewPainter::PaintView(TDoc& doc, host::TDeviceContext* dc, const TCompoundFragment* fragment)
{
    // Painting can lead back here, and a nested paint would overwrite the shared bitmap and
    // regions. The request is only noted; the outer call serves it once its own paint is done.
    if (m_painting) {
        // Painted as soon as the running paint ends, whole: nothing asked for is lost.
        if (m_pendingDoc && m_pendingDoc != &doc)
            m_pendingWhole = true;
        m_pendingDoc = &doc;
        m_pendingWhole = m_pendingWhole || fragment == nullptr || dc != nullptr;
        return;
    }
    // The requested paint comes first, with its own context and fragment. The ones noted meanwhile
    // follow with neither, so they go to the window and cover the whole view. Eight rounds at most
    // stop a paint that asks for another each time from looping forever.
    PaintOnce(doc, dc, fragment);
    // Paints asked for meanwhile run now, one at a time.
    for (int round = 0; m_pendingDoc && round < 8; ++round) {
        TDoc* pending = m_pendingDoc;
        // Cleared before the paint, not after it, so that a request made during this round is kept
        // for the next one.
        m_pendingDoc = nullptr;
        m_pendingWhole = false;
        PaintOnce(*pending, nullptr, nullptr);
    }
    m_pendingDoc = nullptr;
}

void TViewPainter::PaintOnce(TDoc& doc, host::TDeviceContext* dc, const TCompoundFragment* fragment)
{
    TDocPaint& paint = DocPaint(doc);
    graphics::TServiceBitmap& bitmap = Bitmap();
    TDocWindow* window = doc.Window();
    const bool direct = doc.GetStateFlag(TStateFlag::DirectPainting);
    // Direct painting needs a context to draw on, and bitmap painting needs a window. Both tests
    // come before the scope object is built, so a paint that cannot run leaves the collected
    // invalid region for a later one.
    if (direct && !dc)
        return;
    if (!direct && !window)
        return;
    ++PaintCount;
    TPaintScope scope(m_painting, paint);
    paint.Direct = direct;
    paint.Bitmap = direct ? nullptr : &bitmap;
    // Reset at every paint; PaintSpotlight sets it again when it has to narrow a paragraph to one
    // column.
    doc.SetStateFlag(TStateFlag::SpotlightCutToColumn, false);
    // Only a direct paint can get here without a window, and the clip box of its context then
    // stands in for the page area.
    const host::TRect pageArea = window ? window->PageArea() : (dc ? dc->ClipBox() : host::TRect{});
    if (!paint.Invalid)
        paint.Invalid.emplace(pageArea);
    // The palette must be chosen before the first Entry call below, since Entry reads whichever is
    // active.
    if (direct || doc.View().IsPrintPreview())
        ColorManager().UseDefaultPalette();
    else
        ColorManager().UseUserPalette();
    paint.PageColor = Entry(ColorEntry::PageBackground);
    if (!direct && !doc.View().IsPrintPreview()) {
        // The find page's results take the place of the marking of identical text.
        TOverlaySource& overlays = layout::Services().Overlays();
        const TCompoundFragment* results = overlays.OverlayRanges(doc, TOverlay::FindResults);
        paint.OverlayRanges[size_t(TOverlay::FindResults)] = results;
        if (!results)
            paint.OverlayRanges[size_t(TOverlay::WordOccurrences)] =
                overlays.OverlayRanges(doc, TOverlay::WordOccurrences);
    }
    const host::TPoint S = doc.View().ScrollOrigin();
    if (!direct) {
        // The bitmap only grows: with 800 x 600 at hand and an area reaching to 1000 x 500, it
        // becomes 1000 x 600. Right and Bottom are compared, not width and height, because the
        // bitmap uses window coordinates and the copy at the end takes the same position on both
        // sides.
        if (!bitmap.Bits() || bitmap.Width() < pageArea.Right || bitmap.Height() < pageArea.Bottom) {
            bitmap.SetSize(std::max(bitmap.Width(), pageArea.Right),
                           std::max(bitmap.Height(), pageArea.Bottom));
            bitmap.Allocate();
        }
        bitmap.ResetClip();
        bitmap.Origin = S;
    }
    const bool draft = doc.View().IsDraftView();
    const bool spotlight = doc.View().IsSpotlightActive();
    const bool pagesOwnBackground = !(draft || DialogPreview);
    const host::TRect background{0, 0, pageArea.Right, pageArea.Bottom};
    // Only the invalid part of the bitmap reaches the window: the fills below need go no further.
    host::TRegion outside(pageArea);
    // What remains of the page area once the invalid region is taken away. If nothing remains, the
    // paint covers the full view, and only such a paint may record the shown lines at the end.
    outside.Combine(*paint.Invalid, host::TCombineMode::Diff);
    const bool wholeView = !direct && !fragment && !m_keepInBitmap && outside.IsEmpty();
    // The spotlight greys pixels in place across the full page area. Pixels outside the invalid
    // region would keep their grey from the last paint and be dimmed a second time, so with a
    // spotlight everything is filled and drawn anew.
    const host::TRect fillLimit = direct || spotlight || m_keepInBitmap
                                      ? background
                                      : host::Intersect(background, paint.Invalid->Box());
    // The fills cover the invalid rectangles only: an edit's region is often a few bands far apart
    // (a line, the rows lines moved from, a header), whose bounding box is most of the view.
    const bool invalidOnly = !(direct || spotlight || m_keepInBitmap);
    std::vector<host::TRect> fillRects;
    if (!invalidOnly)
        fillRects.push_back(background);
    else
        for (const host::TRect& r : paint.Invalid->Rects())
            fillRects.push_back(host::Intersect(r, background));
    // Fills the parts of a rectangle that lie in the fill rectangles and skips the rest, so
    // callers may pass a whole page or gap without working out what is invalid.
    auto fillWithin = [&](const host::TRect& rect, host::TColorRef color) {
        for (const host::TRect& r : fillRects)
            if (const host::TRect part = host::Intersect(rect, r); !part.IsEmpty())
                bitmap.FillRect(part, color);
    };
    // Pages the loop below fills with their own colour, left out of the gap colour's fill.
    std::vector<host::TRect> pagesFilledLater;
    // With a spotlight, even a fragment paint takes this branch and redraws the whole background,
    // because the dimming needs fresh pixels under it.
    if (!fragment || spotlight) {
        const host::TColorRef color = pagesOwnBackground ? Entry(ColorEntry::PageGap) : paint.PageColor;
        if (direct) {
            graphics::FillRectWithColor(*dc, background, color);
        } else if (pagesOwnBackground) {
            // The gap colour goes only where no laid-out page will be filled, which saves filling
            // most of the view twice. The loop below strikes each page off the list as it fills
            // it.
            pagesFilledLater = LaidOutPageRects(doc, pageArea, fillLimit);
            host::TRegion gap(fillLimit);
            for (const host::TRect& page : pagesFilledLater)
                gap.CombineRect(page, host::TCombineMode::Diff);
            for (const host::TRect& r : gap.Rects())
                fillWithin(r, color);
        } else {
            fillWithin(fillLimit, color);
        }
        if (fragment)
            paint.Update.emplace();
    } else if (!direct) {
        if (draft)
            bitmap.FillRect(background, paint.PageColor);
        // Starts empty and grows through AddUpdateRect while the fragment is painted; only these
        // rectangles are copied to the window.
        paint.Update.emplace();
    }
    // Painting into the bitmap stays inside the invalid region too: of a line that meets one of its
    // bands, only the rows inside are drawn.
    TTargetClipScope bitmapClip(nullptr);
    // Selected after the fills above, and removed by the scope object on leaving, so that the clip
    // does not carry over into the next paint of the shared bitmap.
    if (invalidOnly) {
        bitmap.DC().SelectClipRegion(&*paint.Invalid);
        bitmapClip.Set(&bitmap.DC());
    }
    if (window) {
        window->HideCaret();
        window->EraseTrackingMarks();
    }
    const int32_t pagesBefore = FindDocLayout(doc) ? FindDocLayout(doc)->PageCount() : 0;
    {
        TStateFlagScope flags(doc);
        flags.PushCleared(TStateFlag::CaretFollows);

        host::TDeviceContext* target = nullptr;
        TTargetClipScope targetClip(nullptr);
        int32_t last =
            doc.GetStateFlag(TStateFlag::FirstVisiblePageOnly) ? FirstVisiblePage(doc) : LastVisiblePage(doc);
        for (int32_t i = FirstVisiblePage(doc); i <= last; ++i) {
            TDocLayout& layout = DocLayout(doc);
            // A visible page that is not laid out yet is paginated here, in the middle of the
            // paint. Real page heights can differ from the estimates, so the last visible page is
            // asked for again. If pagination brings no such page, the document has ended and the
            // loop stops.
            if (i >= layout.PageCount()) {
                if (doc.GetStateFlag(TStateFlag::FullyPaginated))
                    break;
                Paginate(doc, layout.PageCount(), last);
                last = doc.GetStateFlag(TStateFlag::FirstVisiblePageOnly) ? FirstVisiblePage(doc)
                                                                          : LastVisiblePage(doc);
                if (!direct)
                    PagesChanged = true;
                if (i >= layout.PageCount())
                    break;
            }
            // The context is fetched once, when the first page is about to be painted. Clipping it
            // to the invalid region lets the copy at the end pass the whole page area and still
            // change only the invalid part of the window.
            if (!target) {
                target = dc ? dc : (window ? window->DeviceContext() : nullptr);
                if (target) {
                    target->SelectClipRegion(&*paint.Invalid);
                    targetClip.Set(target);
                }
            }
            TPage* page = layout.Page(i);
            const host::TRect rect = PageRectInWindow(*page, pageArea, S);
            if (pagesOwnBackground && (!fragment || spotlight)) {
                if (direct) {
                    graphics::FillRectWithColor(*dc, rect, paint.PageColor);
                } else {
                    // This must be computed exactly as in LaidOutPageRects, because the page is
                    // struck off the list by comparing rectangles. A page missing from the list,
                    // such as one just paginated, removes nothing.
                    const host::TRect filled = host::Intersect(rect, fillLimit);
                    fillWithin(filled, paint.PageColor);
                    std::erase(pagesFilledLater, filled);
                }
            }
            host::TDeviceContext& paintDC = direct ? *dc : bitmap.DC();
            PaintBox(*page, paintDC, rect.Left, rect.Top, fragment);
            if (doc.View().GetViewMode() == TViewMode::PageLayout && !DialogPreview &&
                (!fragment || spotlight)) {
                // The outline lies wholly outside the page, lw pixels wide on each side. FrameRect
                // draws a border one unit thick, so the direct branch nests lw of them: for lw =
                // 2, the first is two pixels out and the second one pixel out.
                const int32_t lw = graphics::LineWidth();
                const host::TRect outline{rect.Left - lw, rect.Top - lw, rect.Right + lw, rect.Bottom + lw};
                const host::TColorRef color = Entry(ColorEntry::PageOutline);
                if (direct) {
                    for (int32_t k = 0; k < lw; ++k) {
                        host::TGdiBrush brush{color, false};
                        dc->FrameRect(
                            {outline.Left + k, outline.Top + k, outline.Right - k, outline.Bottom - k},
                            &brush);
                    }
                } else {
                    bitmap.ThickFrameRect(outline, color);
                }
            }
        }

        // A page left out of the gap's fill that the loop did not reach gets the gap colour after all.
        for (const host::TRect& r : pagesFilledLater)
            fillWithin(r, Entry(ColorEntry::PageGap));

        if (!direct) {
            bool repaintPending = false;
            // The order counts: the spotlight greys the finished pages, then the overlays are
            // tinted on top, so the selection keeps its colour even outside the lit band.
            if (spotlight && !PaintSettings().SpotlightDialogOpen)
                repaintPending = PaintSpotlight(doc, fragment);
            if (repaintPending) {
                // The view scrolled to centre the spot: one whole paint more, nothing copied now.
                m_pendingDoc = &doc;
                m_pendingWhole = true;
            }
            PaintOverlays(doc);
            // The window's own context only when no painting context was given: taking it shows
            // the whole window anew once it goes back.
            host::TDeviceContext* copyTo = m_keepInBitmap || repaintPending ? nullptr
                                           : dc                             ? dc
                                           : window                         ? window->DeviceContext()
                                                                            : nullptr;
            if (copyTo) {
                // A fragment paint leaves the rest of the bitmap without valid contents, so only
                // the collected rectangles are copied. Any other paint copies the page area in one
                // go, cut by the clip selected on the target.
                if (fragment && paint.Update) {
                    const std::vector<host::TRect> rects = paint.Update->Rects();
                    for (auto it = rects.rbegin(); it != rects.rend(); ++it)
                        copyTo->BitBlt(it->Left, it->Top, it->Width(), it->Height(), bitmap.DC(), it->Left,
                                       it->Top, host::rop::SrcCopy);
                } else {
                    copyTo->BitBlt(pageArea.Left, pageArea.Top, pageArea.Width(), pageArea.Height(),
                                   bitmap.DC(), pageArea.Left, pageArea.Top, host::rop::SrcCopy);
                }
                if (wholeView)
                    RememberShownLines(doc);
            }
        }
    }
    // Tested after the block above has ended, and with it the scope that cleared this flag for the
    // duration of the painting.
    if (window && doc.GetStateFlag(TStateFlag::CaretFollows))
        window->UpdateCaretShown();
    // The paint itself may have paginated further. A changed page count is passed on to the shell,
    // so that what it shows about the document can be brought up to date.
    const int32_t pagesAfter = FindDocLayout(doc) ? FindDocLayout(doc)->PageCount() : 0;
    if (pagesAfter != pagesBefore)
        model::Services().Shell().RequestUIUpdate();
    doc.SetStateFlag(TStateFlag::PaintedSinceHandScroll, true);
}

// Tints the regions gathered while the pages were painted, in the order 0 to 3. It works on the
// bitmap's pixels, so it must come after all drawing and before the copy to the window.
void TViewPainter::PaintOverlays(TDoc& doc)
{
    TDocPaint& paint = DocPaint(doc);
    graphics::TServiceBitmap& bitmap = Bitmap();
    const host::TColorRef selection = Entry(ColorEntry::Selection);
    for (int k = 0; k < 4; ++k) {
        host::TColorRef h = selection;
        if (k > 0) {
            // The other overlays use a paler form of the selection colour, with no channel under
            // 208: 0 becomes 208, and 200 becomes 200 + 55 / 3 = 218. Their sum is thus at least
            // 624, so only the plain selection colour can count as dark below.
            auto lift = [](uint8_t c) {
                return uint8_t(std::max(208, c + (255 - c) / 3));
            };
            h = host::Rgb(lift(host::RedOf(h)), lift(host::GreenOf(h)), lift(host::BlueOf(h)));
        }
        // 384 is about half of the largest sum, 765. A colour such as (0, 0, 128) is dark and
        // inverts the text under it; a lighter one tints it.
        const bool dark = host::RedOf(h) + host::GreenOf(h) + host::BlueOf(h) < 384;
        const std::vector<host::TRect> rects = paint.Overlays[size_t(k)].Rects();
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            TintOverlayRect(bitmap, *it, k, h, dark, doc.View().ScrollOrigin());
        if (k == 0 && paint.ShapeFrames) {
            const std::vector<host::TRect> frames = paint.ShapeFrames->Rects();
            for (auto it = frames.rbegin(); it != frames.rend(); ++it)
                TintOverlayRect(bitmap, *it, 0, h, dark, doc.View().ScrollOrigin());
        }
    }
}

namespace {

/// The range the spotlight lights: the selection's span, else the caret's line; whole paragraphs
/// with the paragraph option; whole rows when the span's ends lie in different cells or only one
/// lies in a table.
TDocRange SpotlightExtent(TDoc& doc, uint8_t options)
{
    TDocRange extent{};
    const bool paragraphs = (options & 0x20) != 0;
    if (doc.Select().HasSelection()) {
        doc.Select().Ranges().GetSpan(extent);
    } else {
        const int32_t p = doc.Select().Caret.Paragraph;
        // With no valid caret paragraph the empty extent is returned. Without a selection the
        // function ends in this branch, so widening to table rows applies to selections only.
        if (p < 0 || p >= doc.ParagraphCount())
            return extent;
        const TPar& par = *doc.Paragraph(p);
        // A paragraph that has no lines yet is taken whole even without the paragraph option, as
        // there is no caret line to measure.
        if (!paragraphs && par.GetLineCount() > 0) {
            const TLine& line = *par.GetLine(std::clamp(doc.Select().Caret.Line, 0, par.GetLineCount() - 1));
            MakePosition(p, line.First, extent.Start);
            MakePosition(p, line.First + line.Count, extent.End);
        } else {
            MakePosition(p, 0, extent.Start);
            MakePosition(p, par.Length(), extent.End);
        }
        return extent;
    }
    if (paragraphs) {
        extent.Start.Offset = 0;
        if (extent.End.Paragraph >= 0 && extent.End.Paragraph < doc.ParagraphCount())
            extent.End.Offset = doc.Paragraph(extent.End.Paragraph)->Length();
    }
    const int32_t a = extent.Start.Paragraph, z = extent.End.Paragraph;
    if (a >= 0 && z < doc.ParagraphCount() && a <= z) {
        const bool inA = doc.IsInTable(a), inZ = doc.IsInTable(z);
        // Rows are lit whole when the ends lie in different cells. If only one end is in a table,
        // that end alone moves to the border of its row, and the other stays where the selection
        // put it.
        if ((inA != inZ) || (inA && !doc.InSameCell(a, z))) {
            TDocRange row;
            if (inA) {
                doc.RowRange(a, row);
                extent.Start = row.Start;
            }
            if (inZ) {
                doc.RowRange(z, row);
                extent.End = row.End;
            }
        }
    }
    return extent;
}

/// The laid-out line that shows a position of the lit extent: at a line start, the start rule
/// takes the line that starts there, the end rule the line before; none beyond the last line.
const TLine* SpotlightLineAt(TDoc& doc, const TDocPosition& position, bool endRule)
{
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount())
        return nullptr;
    const TPar& par = *doc.Paragraph(position.Paragraph);
    if (par.GetLineCount() == 0)
        return nullptr;
    const TLine& last = *par.GetLine(par.GetLineCount() - 1);
    // The offset can lie past the lines when the layout does not cover the paragraph's full text.
    // No line is returned then, and PaintSpotlight gives up on the band.
    if (position.Offset > last.First + last.Count)
        return nullptr;
    const int32_t index = endRule ? par.LineIndexAt(position.Offset, 0, true)
                                  : par.LineIndexAt(position.Offset, INT32_MAX, false);
    const TLine* line = par.GetLine(std::clamp(index, 0, par.GetLineCount() - 1));
    return line->Box ? line : nullptr;
}

// Two paragraphs are in the same table when their tables start at the same paragraph. Both must
// lie in a table, which the caller tests first.
bool SameTable(TDoc& doc, int32_t a, int32_t b)
{
    TDocRange ra, rb;
    doc.TableRange(a, ra);
    doc.TableRange(b, rb);
    return ra.Start.Paragraph == rb.Start.Paragraph;
}

// The result serves as an identity: lines are in the same column when the pointers are equal. A
// line that is not placed gives null.
const TBox* ColumnOfLine(const TLine& line)
{
    return line.Box ? TBox::From(line.Box)->EnclosingColumn() : nullptr;
}

/// A corner of the lit band, pixels of the page area: the left edge and top of the first line,
/// or the right edge and bottom of the last.
host::TPoint SpotlightEdge(TDoc& doc, const TLine& line, const TDocPosition& position, bool rightEdge,
                           const host::TRect& area, int32_t editedPage)
{
    TBox* box = TBox::From(line.Box);
    const host::TPoint S = doc.View().ScrollOrigin();
    const int32_t paragraph = line.Paragraph ? line.Paragraph->GetIndex() : position.Paragraph;
    const bool inTable = doc.IsInTable(paragraph);
    host::TPoint corner{};
    if (doc.View().GetViewMode() == TViewMode::PageLayout || inTable) {
        // In the header or footer being edited, the reference is the ancestor directly under the
        // page, so the band spans that whole area. Elsewhere it is the cell in a table, otherwise
        // the column, and the line's own box if neither exists.
        TBox* reference = nullptr;
        if (editedPage >= 0 && box->Page && box->Page->PageIndex == editedPage &&
            box->Role == BoxRole::HeaderFooter) {
            for (TBox* b = box; b && !reference; b = b->Parent)
                if (b->Parent && b->Parent->Kind == TBoxKind::Page)
                    reference = b;
        }
        if (!reference)
            reference = inTable ? box->EnclosingCell() : box->EnclosingColumn();
        if (!reference)
            reference = box;
        const int32_t viewX = reference->PixelPointToView({0, 0}).X;
        // The left edge lies one pixel before the reference box, and the right edge at its far
        // side. X already includes the page area's left offset, while Y below is counted from the
        // top of the page area; the caller adds that offset when it dims.
        corner.X =
            (rightEdge ? viewX + (reference->PixelBounds.Right - reference->PixelBounds.Left) : viewX - 1) +
            area.Left - S.X;
    } else {
        corner.X = rightEdge ? area.Right - 1 : 0;
    }
    corner.Y = -S.Y;
    if (rightEdge && editedPage < 0 && doc.IsRowEndMarker(position.Paragraph)) {
        // A row's end mark: the band ends with the cell that holds the visible text before it.
        const int32_t visible = doc.VisibleCellParagraph(position.Paragraph);
        if (visible >= 0 && visible < doc.ParagraphCount() && doc.Paragraph(visible)->GetLineCount() > 0) {
            const TLine& first = *doc.Paragraph(visible)->GetLine(0);
            if (first.Box)
                if (TBox* cell = TBox::From(first.Box)->EnclosingCell()) {
                    corner.Y +=
                        cell->PixelPointToView({0, 0}).Y + (cell->PixelBounds.Bottom - cell->PixelBounds.Top);
                    return corner;
                }
        }
    }
    const host::TPoint origin = box->PixelPointToView({box->PixelPadding.Left, box->PixelPadding.Top});
    // The line's top is stored in twips relative to the inside of its box, hence the padding in
    // the origin and the conversion at the current zoom. The bottom corner adds the height of the
    // line.
    corner.Y += origin.Y + doc.View().TwipsToPixelsY(line.Top) + (rightEdge ? line.PixelHeight() : 0);
    return corner;
}

} // namespace

// Finds the lit band and dims the rest of the bitmap. In the options, bit 0 blurs, bits 1 to 4
// choose the dimming level, 0x20 lights whole paragraphs and 0x40 centres the band. Returns true
// only when the view was scrolled instead; the bitmap then shows the old position and must be
// painted again.
bool TViewPainter::PaintSpotlight(TDoc& doc, const TCompoundFragment* fragment)
{
    const TPaintSettings& settings = PaintSettings();
    const uint8_t options = settings.SpotlightOptions;
    const bool recentre = doc.GetStateFlag(TStateFlag::SpotlightRecentre);
    if (!(options & 0x1F) && !recentre)
        return false;
    const TDocRange extent = SpotlightExtent(doc, options);
    const TLine* A = SpotlightLineAt(doc, extent.Start, false);
    const TLine* Z = SpotlightLineAt(doc, extent.End, true);
    if (!A || !Z)
        return false;
    if (A != Z && doc.View().GetViewMode() == TViewMode::PageLayout) {
        // The band lies in one column.
        if (doc.StoryOfParagraph(A->Paragraph->GetIndex()) != doc.StoryOfParagraph(Z->Paragraph->GetIndex()))
            return false;
        if (ColumnOfLine(*A) != ColumnOfLine(*Z)) {
            // A band over two columns cannot be drawn as one rectangle. Only a single paragraph
            // under the paragraph option can be narrowed to one column; every other case is left
            // undimmed.
            if (!(options & 0x20) || extent.Start.Paragraph != extent.End.Paragraph)
                return false;
            TDocPosition at = doc.Select().Caret;
            if (doc.Select().HasSelection()) {
                TDocRange span;
                doc.Select().Ranges().GetSpan(span);
                const TLine* first = SpotlightLineAt(doc, span.Start, false);
                const TLine* last = SpotlightLineAt(doc, span.End, true);
                if (!first || !last || ColumnOfLine(*first) != ColumnOfLine(*last))
                    return false;
                at = span.End;
            }
            // The part of the paragraph in the column of the selection's end (or the caret's).
            const TLine* L = SpotlightLineAt(doc, at, true);
            if (!L || L->Paragraph != A->Paragraph)
                return false;
            const TPar& par = *L->Paragraph;
            const TBox* column = ColumnOfLine(*L);
            int32_t a = L->LineIndex, z = L->LineIndex;
            while (a > 0 && ColumnOfLine(*par.GetLine(a - 1)) == column)
                --a;
            while (z + 1 < par.GetLineCount() && ColumnOfLine(*par.GetLine(z + 1)) == column)
                ++z;
            A = par.GetLine(a);
            Z = par.GetLine(z);
            doc.SetStateFlag(TStateFlag::SpotlightCutToColumn, true);
        }
    }
    int level = 0;
    // The highest bit set wins: 0x0C has bits 2 and 3 and gives level 3. With blur alone the level
    // stays 0, which turns the surroundings grey and blurred without darkening them.
    for (int bit = 4, v = 4; bit >= 1; --bit, --v)
        if (options & (1 << bit)) {
            level = v;
            break;
        }
    const TDocWindow* window = doc.Window();
    const host::TRect area = window ? window->PageArea() : host::TRect{};
    const int32_t editedPage = DocPaint(doc).EditedHeaderFooterPage;
    const TDocPosition endPosition = extent.End;
    host::TPoint topLeft = SpotlightEdge(doc, *A, extent.Start, false, area, editedPage);
    host::TPoint bottomRight = SpotlightEdge(doc, *Z, endPosition, true, area, editedPage);
    int32_t left = topLeft.X, top = topLeft.Y - 1;
    int32_t right = bottomRight.X, bottom = bottomRight.Y + 1;
    const int32_t pa = A->Paragraph->GetIndex(), pz = Z->Paragraph->GetIndex();
    const bool inA = doc.IsInTable(pa), inZ = doc.IsInTable(pz);
    // When the ends lie in different tables, or only one is in a table, their edges do not line
    // up, so the band takes the full width.
    if (inA != inZ || (inA && inZ && !SameTable(doc, pa, pz))) {
        left = 0;
        right = area.Right - 1;
    }
    // A band that is too low grows equally above and below its middle. With a minimum of 60, a
    // band from 100 to 120 moves its top by (20 - 60) / 2 = -20 and becomes 80 to 140. A higher
    // band stays as it is.
    const int32_t m = settings.SpotlightMinHeight;
    if (m > 0) {
        const int32_t height = std::max(m, bottom - top);
        top += (bottom - top - height) / 2;
        bottom = top + height;
    }
    if (recentre) {
        // Cleared before the scroll, so the paint that follows does not centre again. The early
        // returns above leave it set, and a later paint that finds the lines still centres them.
        doc.SetStateFlag(TStateFlag::SpotlightRecentre, false);
        if (options & 0x40) {
            const host::TPoint S = doc.View().ScrollOrigin();
            // Half of the free height goes above the band. In an area 800 high, a band from 500 to
            // 540 leaves 760 free, so the view moves by 500 - 380 = 120 and the band then starts
            // at 380.
            const int32_t free = area.Height() - (bottom - top);
            const int32_t y = S.Y + top - free / 2;
            if (y != S.Y) {
                TStateFlagScope flags(doc);
                // Redraw returns at once while this flag is set, so the scroll does not ask for a
                // paint of its own; the return value arranges for one.
                flags.Push(TStateFlag::NoViewPainting);
                doc.View().ScrollTo({S.X, y});
                // The origin is read back because scrolling may be held at the end of the
                // document. If it did not move, this paint is still good and goes on to dim.
                if (doc.View().ScrollOrigin().Y != S.Y)
                    return true;
            }
        }
    }
    if (!(options & 0x1F))
        return false;
    int32_t firstRow = area.Top, lastRow = area.Bottom - 1;
    TDocPaint& paint = DocPaint(doc);
    // For a fragment only the changed rows are copied, so rows outside their bounding box need no
    // dimming. Bottom is exclusive in the box but lastRow is inclusive, hence the 1 taken off.
    if (fragment && paint.Update) {
        const host::TRect box = paint.Update->Box();
        firstRow = std::max(firstRow, box.Top);
        lastRow = std::min(lastRow, box.Bottom - 1);
    }
    DimOutsideBand(Bitmap(), {left, top + area.Top, right, bottom + area.Top}, firstRow, lastRow, area.Right,
                   level, (options & 0x1) != 0);
    return false;
}

// --- the entry points of the layers below --------------------------------------------------------

void TViewPainter::Redraw(TDoc& doc)
{
    if (doc.GetStateFlag(TStateFlag::NoViewPainting))
        return;
    PaintView(doc, nullptr, nullptr);
    if (TDocWindow* window = doc.Window())
        window->RefreshFrame();
}

// Notes a redraw without doing it; RunDueRedraw carries it out. A second call before then replaces
// the time and delay of the first, so repeated calls push the redraw back. A negative delay counts
// as none.
void TViewPainter::ScheduleRedraw(TDoc& doc, int32_t delay, int32_t now)
{
    TDocPaint& paint = DocPaint(doc);
    paint.RedrawPending = true;
    paint.RedrawAskedAt = now;
    paint.RedrawDelay = std::max(delay, 0);
}

bool TViewPainter::RunDueRedraw(TDoc& doc, int32_t now)
{
    TDocPaint& paint = DocPaint(doc);
    // Elapsed time, not the due time itself, is compared: the tick count wraps.
    if (!paint.RedrawPending || graphics::TicksElapsed(paint.RedrawAskedAt, now) < paint.RedrawDelay)
        return false;
    // Cleared before the redraw, so that one scheduled while it runs is not wiped out.
    paint.RedrawPending = false;
    Redraw(doc);
    return true;
}

void TViewPainter::RepaintView(TDoc& doc)
{
    if (TDocWindow* window = doc.Window())
        window->Repaint();
}

// Asks the window to repaint the band of rows taken up by a range of paragraphs, over the full
// width of the page area. Whenever that band cannot be worked out from placed lines, the whole
// window is repainted instead.
void TViewPainter::RepaintParagraphs(TDoc& doc, int32_t first, int32_t last, int32_t firstOffset,
                                     int32_t lastOffset)
{
    TDocWindow* window = doc.Window();
    if (!window)
        return;
    // Lines are painted with a tolerance of 5 pixels around them: the band takes it too.
    constexpr int32_t tolerance = 5;
    // Reversed limits mean that no line has been found yet; if they are still reversed after the
    // loop, the whole window is repainted.
    int64_t top = INT32_MAX, bottom = INT32_MIN;
    // With a spotlight the whole view depends on the lit band, so a partial repaint would not do.
    const bool placed =
        first >= 0 && first <= last && last < doc.ParagraphCount() && !doc.View().IsSpotlightActive();
    for (int32_t p = first; placed && p <= last; ++p) {
        const TPar& par = *doc.Paragraph(p);
        for (int32_t i = 0; i < par.GetLineCount(); ++i) {
            const TLine& line = *par.GetLine(i);
            // Lines before the first offset's and after the last offset's are left as they are.
            if ((p == first && i + 1 < par.GetLineCount() && line.First + line.Count <= firstOffset) ||
                (p == last && i > 0 && line.First > lastOffset))
                continue;
            if (!line.Box) {
                window->Repaint();
                return;
            }
            const TBox* box = TBox::From(line.Box);
            const int64_t y = int64_t(box->PixelPointToView({0, box->PixelPadding.Top}).Y) +
                              doc.View().TwipsToPixelsY(line.Top);
            top = std::min(top, y);
            bottom = std::max(bottom, y + line.PixelHeight());
        }
    }
    if (!placed || top > bottom) {
        window->Repaint();
        return;
    }
    const host::TRect area = window->PageArea();
    // From document pixels to window pixels. The sums are 64-bit because a long document at a high
    // zoom can exceed 32 bits; they are saturated only when the rectangle is built.
    const int64_t shift = int64_t(area.Top) - doc.View().ScrollOrigin().Y;
    window->RepaintArea({area.Left, host::Saturate(top + shift - tolerance), area.Right,
                         host::Saturate(bottom + shift + tolerance)});
}

// The caret's point is computed in every case, but the caret on screen is moved only in the window
// that has the focus.
void TViewPainter::PlaceCaretAfterArrangement(TDoc& doc)
{
    ComputeCaretPoint(doc);
    if (TDocWindow* window = doc.Window(); window && window->HasFocus())
        window->UpdateCaret();
}

// Lays out as many pages as it takes to place the paragraph, then writes the line and page found
// into the position. It may open collapsed headings, which changes the document. A paragraph index
// out of range leaves everything as it was.
void TViewPainter::EnsureLayoutAtPosition(TDoc& doc, TDocPosition& position, bool preferEarlierLine)
{
    if (position.Paragraph < 0 || position.Paragraph >= doc.ParagraphCount())
        return;
    TStateFlagScope flags(doc);
    flags.PushCleared(TStateFlag::CaretFollows);
    // The last line is tested because a paragraph can run over several pages: once that line has a
    // box, the lines before it are placed too.
    auto placed = [&] {
        const TPar* par = doc.Paragraph(position.Paragraph);
        return par->GetLineCount() > 0 && par->GetLine(par->GetLineCount() - 1)->Box != nullptr;
    };
    if (!placed()) {
        // Open every collapsed heading that hides the paragraph first.
        int32_t first = 0, lastHidden = 0;
        for (int guard = 0; guard < 64; ++guard) {
            // Each round opens one heading, the paragraph just before the hidden range, and asks
            // again, since headings can be nested. The text appearing changes the pages, so they
            // are paginated from the first. The limit of 64 ends the loop in any case.
            doc.CollapsedRangeOf(position.Paragraph, first, lastHidden);
            if (first <= 0)
                break;
            TParFormat& heading = doc.Paragraph(first - 1)->Format();
            heading.Collapsed = 0;
            doc.SetStateFlag(TStateFlag::CollapsedHeadingsStale, true);
            Paginate(doc, 0, DocLayout(doc).PageCount());
        }
    }
    // The batches double, 2 pages, then 4, then 8, so a position far down needs few rounds, while
    // a near one does not paginate the whole document. It also stops when a round adds no page.
    for (int32_t step = 2; !placed() && step <= (1 << 24); step *= 2) {
        const int32_t count = DocLayout(doc).PageCount();
        if (doc.GetStateFlag(TStateFlag::FullyPaginated))
            break;
        Paginate(doc, count, count + step);
        if (DocLayout(doc).PageCount() == count)
            break;
    }
    const TPar* par = doc.Paragraph(position.Paragraph);
    if (par->GetLineCount() == 0)
        return;
    position.Line = par->LineIndexAt(position.Offset, position.Line, preferEarlierLine);
    const TLine* line = par->GetLine(std::clamp(position.Line, 0, par->GetLineCount() - 1));
    if (line->Box && TBox::From(line->Box)->Page)
        position.Page = TBox::From(line->Box)->Page->PageIndex;
}

// The caret is passed by reference, so its line and page are brought up to date in place.
void TViewPainter::EnsureLayoutAtCaret(TDoc& doc)
{
    EnsureLayoutAtPosition(doc, doc.Select().Caret, false);
}

// The order matters: after the layout is discarded the caret's line and page are out of date, and
// they must be found again before the view is painted.
void TViewPainter::RelayoutAll(TDoc& doc)
{
    DiscardLayout(doc);
    EnsureLayoutAtCaret(doc);
    Redraw(doc);
}

// Paints at once, but only inside the strip and whatever was invalid already, so the contents that
// a scroll has moved stay untouched. If a paint is running, the request waits and then covers the
// whole view.
void TViewPainter::PaintUncoveredStrip(TDoc& doc, const host::TRect& strip)
{
    Invalidate(doc, strip);
    PaintView(doc, nullptr, nullptr);
}

int32_t TViewPainter::DraftStyleAreaWidth(const TDoc&) const
{
    return 0;
}

} // namespace layout
