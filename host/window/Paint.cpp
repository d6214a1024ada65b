/*
 * Keeps each window's update region and back-buffer image, and hands out the device contexts that
 * draw into that image. Invalidation adds to the region and asks the backend for a refresh.
 * PaintNow sends WM_PAINT, BeginPaint turns the region into a clip and empties it, and EndPaint
 * has the painted box shown. All contexts given out sit in one shared list, which lets a buffer be
 * replaced or dropped while some are still open. Scrolling moves buffer pixels and pending updates
 * together, and the scroll bar functions keep range, page and position consistent and resize the
 * client area when a bar appears or goes. Records are looked up again after calls that can run a
 * window procedure, since the window may be gone by then.
 */
#include "host/window/Paint.h"

#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/gdi/TDibSection.h"
#include "host/gdi/TRegion.h"
#include "host/window/Caret.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/StdControls.h"
#include "host/window/Window.h"
#include "host/window/WindowInternal.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {
// A context together with the window it was given out for. It is held by unique_ptr, so the
// address of Dc, which callers keep as their handle, does not change when the list grows or
// shrinks.
struct TOpenDc {
    TDeviceContext Dc;
    THwnd Hwnd{};
    explicit TOpenDc(TDibSection* surface) : Dc(surface) {}
};
} // namespace

static std::vector<std::unique_ptr<TOpenDc>>& OpenDcs()
{
    // Allocated once and never deleted, so no destructor runs at program exit and late releases
    // still find the list.
    static auto* list = new std::vector<std::unique_ptr<TOpenDc>>();
    return *list;
}

static TDeviceContext* OpenDc(THwnd hwnd, TDibSection* surface)
{
    auto open = std::make_unique<TOpenDc>(surface);
    open->Hwnd = hwnd;
    TDeviceContext* dc = &open->Dc;
    OpenDcs().push_back(std::move(open));
    return dc;
}

// Finds the context by address alone and destroys it. A pointer that is not in the list, such as
// nullptr or one released before, gives false without being dereferenced.
static bool CloseDc(TDeviceContext* dc)
{
    auto& list = OpenDcs();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (&(*it)->Dc == dc) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

size_t OpenDeviceContextCount()
{
    return OpenDcs().size();
}

// NullHwnd is the answer both for an unknown context and for a screen context of GetDC(NullHwnd).
THwnd WindowFromDC(const TDeviceContext* dc)
{
    for (auto& open : OpenDcs())
        if (&open->Dc == dc)
            return open->Hwnd;
    return NullHwnd;
}

// ---------------------------------------------------------------------------------------------
// The update region

bool InvalidateRect(THwnd hwnd, const TRect* rect, bool erase)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    TRect client = window->ClientRect();
    TRect area = rect ? Intersect(*rect, client) : client;
    // A rectangle wholly outside the client area counts as success but leaves the erase request
    // untouched.
    if (area.IsEmpty())
        return true;
    window->Update.CombineRect(area, TCombineMode::Or);
    if (erase)
        window->EraseNeeded = true;
    if (window->Widget)
        BackendRefresh(*window, &area);
    return true;
}

bool InvalidateRgn(THwnd hwnd, const TRegion* region, bool erase)
{
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    // Works on a copy because the clipping to the client area must not change the caller's region.
    TRegion area = *region;
    area.CombineRect(window->ClientRect(), TCombineMode::And);
    if (area.IsEmpty())
        return true;
    window->Update.Combine(area, TCombineMode::Or);
    if (erase)
        window->EraseNeeded = true;
    // The refresh request takes a single rectangle, so it gets the bounding box, while the update
    // region keeps the exact shape.
    TRect box = area.Box();
    if (window->Widget)
        BackendRefresh(*window, &box);
    return true;
}

bool ValidateRect(THwnd hwnd, const TRect* rect)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    if (rect)
        window->Update.CombineRect(*rect, TCombineMode::Diff);
    else
        window->Update = TRegion();
    // The erase request belongs to the pending update. With nothing left to paint it is dropped,
    // or the next invalidation without erasing would still erase.
    if (window->Update.IsEmpty())
        window->EraseNeeded = false;
    return true;
}

bool GetUpdateRect(THwnd hwnd, TRect& rect)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || window->Update.IsEmpty()) {
        rect = {};
        return false;
    }
    rect = window->Update.Box();
    return true;
}

bool GetUpdateRgn(THwnd hwnd, TRegion& region)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    region = window->Update;
    return !region.IsEmpty();
}

// Subtracts the rectangle of each child that really covers its parent from the client area and
// answers true once nothing is left. Children that are hidden, transparent, being destroyed or
// without a widget are skipped. With a 100 by 100 client area, children at {0, 0, 100, 60} and {0,
// 60, 100, 100} leave nothing after the second one. Without WS_CLIPCHILDREN the answer is false.
bool HiddenUnderChildren(const TWindowRecord& window)
{
    if (!(window.Style & WS_CLIPCHILDREN) || window.Children.empty())
        return false;
    TRegion shown(window.ClientRect());
    for (THwnd child : window.Children) {
        const TWindowRecord* record = FindWindowRecord(child);
        if (!record || record->Destroying || !(record->Style & WS_VISIBLE) || !record->Widget ||
            (record->ExStyle & WS_EX_TRANSPARENT))
            continue;
        shown.CombineRect(record->Rect, TCombineMode::Diff);
        if (shown.IsEmpty())
            return true;
    }
    return false;
}

void PaintNow(THwnd hwnd)
{
    // InPaint stops a paint from starting inside another one of the same window, for instance when
    // the procedure calls UpdateWindow between BeginPaint and EndPaint.
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || window->Destroying || window->InPaint || window->Update.IsEmpty() ||
        !IsWindowVisible(hwnd))
        return;
    // Nothing of it shows: it is painted, and given its buffer, once a child moves off it. What
    // is to be painted stays to be painted until then.
    if (window->Widget && HiddenUnderChildren(*window))
        return;
    ResizeBackBuffer(*window);
    SendMessage(hwnd, WM_PAINT, 0, 0);
    // A procedure that never validates would be asked again and again; the request ends here.
    if (TWindowRecord* w = FindWindowRecord(hwnd); w && !w->InPaint) {
        w->Update = TRegion();
        w->EraseNeeded = false;
    }
}

bool UpdateWindow(THwnd hwnd)
{
    const TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    // A window not on the screen yet is painted once it is there, at the size it has then (a
    // document opened at start is laid out and sized again before its window shows).
    if (!BackendWaitsForExposure(*window))
        PaintNow(hwnd);
    return true;
}

// Paints parents before their children, depth first. It goes straight to PaintNow, so unlike
// UpdateWindow it does not hold back for a window that still waits to be exposed.
bool RedrawWindowTree(THwnd hwnd)
{
    if (!FindWindowRecord(hwnd))
        return false;
    InvalidateRect(hwnd, nullptr, true);
    PaintNow(hwnd);
    for (THwnd child : GetChildWindows(hwnd))
        RedrawWindowTree(child);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Device contexts

TDeviceContext* BeginPaint(THwnd hwnd, TPaintStruct& paint)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return nullptr;
    // Must come before the region is read: a new buffer size can add freshly exposed strips to the
    // update region, and the context needs the final image.
    ResizeBackBuffer(*window);
    TDeviceContext* dc = OpenDc(hwnd, window->Back.get());
    TRegion region = window->Update;
    // The region may date from a time when the client area was larger, so it is cut to the present
    // size.
    region.CombineRect(window->ClientRect(), TCombineMode::And);
    dc->SelectClipRegion(&region);
    paint.Hdc = dc;
    paint.Paint = region.Box();
    paint.Erase = false;
    // The region is emptied and InPaint set before WM_ERASEBKGND goes out. An UpdateWindow from
    // the erase handler then returns at once, and what the handler invalidates collects for later.
    window->Update = TRegion();
    window->InPaint = true;
    if (window->EraseNeeded) {
        window->EraseNeeded = false;
        // An answer of 0 means the handler did not erase, so Erase tells the painter to fill the
        // background itself.
        paint.Erase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<TWParam>(dc), 0) == 0;
    }
    return dc;
}

// The context is closed even if the window died while painting, because the list entry outlives
// the window.
bool EndPaint(THwnd hwnd, const TPaintStruct& paint)
{
    CloseDc(paint.Hdc);
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    window->InPaint = false;
    // An empty box means the clip let nothing through, so there is nothing new to show.
    if (window->Widget && !paint.Paint.IsEmpty())
        BackendRefresh(*window, &paint.Paint);
    return true;
}

TDeviceContext* GetDC(THwnd hwnd)
{
    if (hwnd == NullHwnd)
        return OpenDc(NullHwnd, nullptr);
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return nullptr;
    ResizeBackBuffer(*window);
    return OpenDc(hwnd, window->Back.get());
}

int32_t ReleaseDC(THwnd hwnd, TDeviceContext* dc)
{
    if (!CloseDc(dc))
        return 0;
    // What was drawn is not known here, so no rectangle is passed. The overload with `drawn`
    // narrows the refresh.
    if (TWindowRecord* window = FindWindowRecord(hwnd); window && window->Widget)
        BackendRefresh(*window, nullptr);
    return 1;
}

int32_t ReleaseDC(THwnd hwnd, TDeviceContext* dc, const TRect& drawn)
{
    if (!CloseDc(dc))
        return 0;
    if (TWindowRecord* window = FindWindowRecord(hwnd); window && window->Widget) {
        const TRect area = Intersect(drawn, window->ClientRect());
        if (!area.IsEmpty())
            BackendRefresh(*window, &area);
    }
    return 1;
}

// Makes the buffer match the client area, carrying over the top left part whose pixels are still
// good (BackKeptWidth by BackKeptHeight) and marking the rest for painting with erasing. A first
// buffer keeps nothing, so the whole client area becomes invalid.
void ResizeBackBuffer(TWindowRecord& window)
{
    if (!window.Widget)
        return;
    TRect client = window.ClientRect();
    int32_t width = client.Width(), height = client.Height();
    TDibSection* old = window.Back.get();
    if (old && old->Width() == width && old->Height() == height) {
        // Back to the buffer's size before it was painted: what left the kept part is invalid
        // already.
        window.BackKeptWidth = width;
        window.BackKeptHeight = height;
        return;
    }
    if (width <= 0 || height <= 0) {
        // With no client area the image is given up, but only while no context at all is open,
        // since one could still point to it.
        if (old && OpenDcs().empty())
            window.Back.reset();
        return;
    }
    auto fresh = std::make_unique<TDibSection>(width, height);
    // If the new image comes out empty, the old buffer and the kept sizes stay as they were.
    if (fresh->IsEmpty())
        return;
    int32_t keepWidth = 0, keepHeight = 0;
    if (old && !old->IsEmpty()) {
        // The kept size counts as well as the two image sizes. A buffer 200 wide whose window
        // shrank to 150 and then grew to 300 keeps min(300, 200, 150) = 150 columns, and columns
        // 150 to 299 are painted anew.
        keepWidth = std::min({width, old->Width(), window.BackKeptWidth});
        keepHeight = std::min({height, old->Height(), window.BackKeptHeight});
        for (int32_t y = 0; y < keepHeight; ++y)
            std::memcpy(fresh->Row(y), old->Row(y), size_t(keepWidth) * 4);
    }
    // Device contexts still open keep drawing on the old image until they are released.
    for (auto& open : OpenDcs())
        if (open->Dc.Surface() == old && open->Hwnd == window.Handle)
            open->Dc.SelectSurface(fresh.get());
    // Frees the old image, so it has to follow both the row copy and the loop that moves this
    // window's open contexts to the new image.
    window.Back = std::move(fresh);
    window.BackKeptWidth = width;
    window.BackKeptHeight = height;
    if (keepWidth < width)
        window.Update.CombineRect({keepWidth, 0, width, height}, TCombineMode::Or);
    if (keepHeight < height)
        window.Update.CombineRect({0, keepHeight, width, height}, TCombineMode::Or);
    if (keepWidth < width || keepHeight < height)
        window.EraseNeeded = true;
}

void FollowClientSize(TWindowRecord& window)
{
    // A window being laid out changes size many times before it is painted: the buffer is made
    // again only at the next paint. Until then what lies outside the part kept is to be painted.
    const TDibSection* back = window.Back.get();
    if (!back || !window.Widget)
        return;
    const TRect client = window.ClientRect();
    const int32_t width = client.Width(), height = client.Height();
    // The kept part can only shrink here. Pixels cut off by a smaller size count as lost even if
    // the window grows back before the next paint; only ResizeBackBuffer raises the kept size
    // again.
    window.BackKeptWidth = std::max(0, std::min({window.BackKeptWidth, width, back->Width()}));
    window.BackKeptHeight = std::max(0, std::min({window.BackKeptHeight, height, back->Height()}));
    bool exposed = false;
    if (window.BackKeptWidth < width) {
        window.Update.CombineRect({window.BackKeptWidth, 0, width, height}, TCombineMode::Or);
        exposed = true;
    }
    if (window.BackKeptHeight < height) {
        window.Update.CombineRect({0, window.BackKeptHeight, width, height}, TCombineMode::Or);
        exposed = true;
    }
    if (exposed)
        window.EraseNeeded = true;
}

// Detaches the window's open contexts before the image is freed. Their list entries stay, so
// pointers held by callers remain valid until they are released.
void ForgetPaintState(TWindowRecord& window)
{
    auto& list = OpenDcs();
    for (auto& open : list)
        if (open->Hwnd == window.Handle)
            open->Dc.SelectSurface(nullptr);
    window.Back.reset();
    window.Update = TRegion();
}

bool ScrollWindow(THwnd hwnd, int32_t dx, int32_t dy, const TRect* rect, const TRect* clip,
                  bool invalidateUncovered)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return false;
    TRect client = window->ClientRect();
    TRect area = rect ? Intersect(*rect, client) : client;
    TRect limit = clip ? Intersect(*clip, client) : client;
    // The caret is inverted into the back buffer: it is taken out while the pixels move and put
    // back where it stands, so that no copy of it moves with the text.
    const bool caretHidden = HideCaret(hwnd);
    if (TDibSection* back = window->Back.get(); back && !area.IsEmpty() && (dx != 0 || dy != 0)) {
        TRect destination =
            Intersect({area.Left + dx, area.Top + dy, area.Right + dx, area.Bottom + dy}, limit);
        destination = Intersect(destination, {0, 0, back->Width(), back->Height()});
        if (!destination.IsEmpty()) {
            const int32_t width = destination.Width();
            auto copyRow = [&](int32_t y) {
                // memmove is needed because with dy 0 source and destination lie in the same row
                // and may overlap.
                std::memmove(back->Row(y) + destination.Left, back->Row(y - dy) + destination.Left - dx,
                             size_t(width) * 4);
            };
            // Rows are copied in the order that reads each one before it is overwritten. With dy
            // 10, row 50 takes row 40 first, and only later does row 40 take row 30; moving up
            // needs the opposite order.
            if (dy > 0) {
                for (int32_t y = destination.Bottom - 1; y >= destination.Top; --y)
                    copyRow(y);
            } else {
                for (int32_t y = destination.Top; y < destination.Bottom; ++y)
                    copyRow(y);
            }
        }
    }
    // Pending updates inside the area move with the pixels.
    TRegion moving = window->Update;
    moving.CombineRect(area, TCombineMode::And);
    if (!moving.IsEmpty()) {
        // The old place is removed before the shifted part is added, or an overlap of the two
        // would be lost. With dy -10, a pending {0, 20, 50, 30} becomes {0, 10, 50, 20}.
        window->Update.CombineRect(area, TCombineMode::Diff);
        moving.Offset(dx, dy);
        moving.CombineRect(limit, TCombineMode::And);
        window->Update.Combine(moving, TCombineMode::Or);
    }
    // What the area leaves behind is the area minus its moved self. For {0, 0, 100, 100} and dy
    // -10 the moved area ends at 90, so {0, 90, 100, 100} is uncovered.
    TRegion uncovered(Intersect(area, limit));
    uncovered.CombineRect({area.Left + dx, area.Top + dy, area.Right + dx, area.Bottom + dy},
                          TCombineMode::Diff);
    if (!rect) {
        for (THwnd child : GetChildWindows(hwnd)) {
            TWindowRecord* c = FindWindowRecord(child);
            if (!c)
                continue;
            // Only the position changes: SWP_NOSIZE makes the two zeros for the size count for
            // nothing.
            SetWindowPos(child, NullHwnd, c->Rect.Left + dx, c->Rect.Top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    if (caretHidden)
        ShowCaret(hwnd);
    if (invalidateUncovered && !uncovered.IsEmpty())
        InvalidateRgn(hwnd, &uncovered, true);
    // The screen shows anew where the pixels were and where they went.
    if (TWindowRecord* w = FindWindowRecord(hwnd); w && w->Widget) {
        const TRect moved =
            Intersect({area.Left + dx, area.Top + dy, area.Right + dx, area.Bottom + dy}, limit);
        // One box around both the old and the new place, so a single refresh covers them.
        TRect shown = area;
        if (!moved.IsEmpty())
            shown = {std::min(area.Left, moved.Left), std::min(area.Top, moved.Top),
                     std::max(area.Right, moved.Right), std::max(area.Bottom, moved.Bottom)};
        BackendRefresh(*w, &shown);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The window's scroll bars

int32_t ScrollBarThickness(int32_t bar)
{
    return SystemMetrics().Metric(bar == SB_VERT ? TSysMetric::VScrollWidth : TSysMetric::HScrollHeight);
}

// The highest position at which the last page still ends at Max. A range of 0 to 99 with page 10
// gives 90; a page of 0 or 1 gives Max itself.
static int32_t MaxPosition(const TScrollInfo& info)
{
    int32_t page = info.Page > 0 ? int32_t(info.Page) - 1 : 0;
    return std::max(info.Min, info.Max - page);
}

static bool BarNeeded(const TScrollBarState& state)
{
    const TScrollInfo& info = state.Info;
    if (state.DisableNoScroll)
        return true;
    if (info.Max <= info.Min)
        return false;
    // Max is inclusive, so 0 to 99 holds 100 units: page 99 still needs a bar, page 100 does not.
    // The 64-bit sums avoid overflow with extreme ranges.
    return info.Page == 0 || int64_t(info.Page) <= int64_t(info.Max) - int64_t(info.Min);
}

static void ShowBar(THwnd hwnd, int32_t bar, bool show)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    uint32_t bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    window->Bars[bar].Shown = show;
    bool hasBit = (window->Style & bit) != 0;
    // The style already agrees, so the client area stays as it is and the backend only brings the
    // bars up to date.
    if (hasBit == show) {
        if (window->Widget)
            BackendShowScrollBars(*window);
        return;
    }
    // Both rectangles are saved before the style and insets change, because the bounds
    // notification below needs the former values.
    const TRect oldRect = window->Rect;
    const TRect oldClient = window->ClientRect();
    window->Style = show ? window->Style | bit : window->Style & ~bit;
    RecalcInsets(*window);
    window = FindWindowRecord(hwnd);
    if (!window)
        return;
    // Has to follow RecalcInsets, since it compares the buffer with the new client size.
    FollowClientSize(*window);
    if (window->Widget) {
        BackendApplyGeometry(*window);
        BackendShowScrollBars(*window);
    }
    if (!(window->ClientRect() == oldClient))
        NotifyBoundsChanged(hwnd, oldRect, oldClient, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

int32_t SetScrollInfo(THwnd hwnd, int32_t bar, const TScrollInfo& info, bool redraw)
{
    // For SB_CTL the handle is the scroll bar control itself, which keeps its own state and is
    // asked by message.
    if (bar == SB_CTL)
        return int32_t(
            SendMessage(hwnd, SBM_SETSCROLLINFO, redraw ? 1 : 0, reinterpret_cast<TLParam>(&info)));
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    TScrollBarState& state = window->Bars[bar];
    if (info.Mask & SIF_RANGE) {
        state.Info.Min = info.Min;
        state.Info.Max = std::max(info.Min, info.Max);
    }
    if (info.Mask & SIF_PAGE)
        state.Info.Page = info.Page;
    // The page is limited to the number of units in the range. For 0 to 99 a page of 150 becomes
    // 100, which leaves 0 as the only position.
    int64_t span = int64_t(state.Info.Max) - int64_t(state.Info.Min) + 1;
    if (int64_t(state.Info.Page) > span)
        state.Info.Page = uint32_t(span);
    if (info.Mask & SIF_POS)
        state.Info.Pos = info.Pos;
    // Runs after range and page are stored and even without SIF_POS, because a smaller range or
    // larger page can push the old position out. With 0 to 99 and page 10, position 95 becomes 90.
    state.Info.Pos = std::clamp(state.Info.Pos, state.Info.Min, MaxPosition(state.Info));
    state.Info.TrackPos = state.Info.Pos;
    // Only a call that sets the range or the page decides this flag anew; one that sets just the
    // position leaves it alone.
    state.DisableNoScroll =
        (info.Mask & SIF_DISABLENOSCROLL) != 0 && (info.Mask & (SIF_RANGE | SIF_PAGE)) != 0
            ? true
            : ((info.Mask & (SIF_RANGE | SIF_PAGE)) ? false : state.DisableNoScroll);
    // Read before ShowBar, which can notify the window of a new size, after which the record may
    // have changed or gone.
    int32_t pos = state.Info.Pos;
    ShowBar(hwnd, bar, BarNeeded(state));
    return pos;
}

bool GetScrollInfo(THwnd hwnd, int32_t bar, TScrollInfo& info)
{
    if (bar == SB_CTL)
        return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<TLParam>(&info)) != 0;
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || (bar != SB_HORZ && bar != SB_VERT))
        return false;
    const TScrollInfo& state = window->Bars[bar].Info;
    // Only the fields named in the caller's mask are written; the others keep what the caller had
    // in them.
    uint32_t mask = info.Mask;
    if (mask & SIF_RANGE) {
        info.Min = state.Min;
        info.Max = state.Max;
    }
    if (mask & SIF_PAGE)
        info.Page = state.Page;
    if (mask & SIF_POS)
        info.Pos = state.Pos;
    if (mask & SIF_TRACKPOS)
        info.TrackPos = state.TrackPos;
    return true;
}

int32_t SetScrollPos(THwnd hwnd, int32_t bar, int32_t pos, bool redraw)
{
    if (bar == SB_CTL)
        return int32_t(SendMessage(hwnd, SBM_SETPOS, TWParam(intptr_t(pos)), redraw ? 1 : 0));
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    // Taken before the change, because SetScrollInfo returns the new, limited position while this
    // function returns the former one.
    int32_t old = window->Bars[bar].Info.Pos;
    TScrollInfo info;
    info.Mask = SIF_POS;
    info.Pos = pos;
    SetScrollInfo(hwnd, bar, info, redraw);
    return old;
}

int32_t GetScrollPos(THwnd hwnd, int32_t bar)
{
    if (bar == SB_CTL)
        return int32_t(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    return window->Bars[bar].Info.Pos;
}

// Shows or hides a bar whatever its range says. The choice lasts until the next SetScrollInfo or
// SetScrollPos for that bar, which decides again through BarNeeded.
bool ShowScrollBar(THwnd hwnd, int32_t bar, bool show)
{
    if (!FindWindowRecord(hwnd))
        return false;
    if (bar == SB_HORZ || bar == SB_BOTH)
        ShowBar(hwnd, SB_HORZ, show);
    if (bar == SB_VERT || bar == SB_BOTH)
        ShowBar(hwnd, SB_VERT, show);
    return true;
}

} // namespace host
