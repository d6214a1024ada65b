#pragma once

#include "host/window/WindowTypes.h"

#include <memory>

// Painting. Every window keeps a back-buffer image of its client area: WM_PAINT and any device context
// taken from the window draw into it, and the desktop's paint event copies it to the screen. A window
// paints when its update region is not empty and the desktop asks (or at once through UpdateWindow).

namespace host {

class TDibSection;
class TRegion;

/// Adds a client rectangle (nullptr: the whole client area) to the update region; with `erase`,
/// BeginPaint sends WM_ERASEBKGND first.
bool InvalidateRect(THwnd hwnd, const TRect* rect, bool erase);
bool InvalidateRgn(THwnd hwnd, const TRegion* region, bool erase);
bool ValidateRect(THwnd hwnd, const TRect* rect);
/// The bounding box of the update region; false when it is empty.
bool GetUpdateRect(THwnd hwnd, TRect& rect);
bool GetUpdateRgn(THwnd hwnd, TRegion& region);
/// Sends WM_PAINT now when the update region is not empty.
bool UpdateWindow(THwnd hwnd);
/// Invalidates the window and its descendants (with erasing) and paints them now.
bool RedrawWindowTree(THwnd hwnd);

/// Starts painting inside WM_PAINT: a device context over the back buffer clipped to the update region,
/// which becomes empty; WM_ERASEBKGND goes first when erasing was asked for.
TDeviceContext* BeginPaint(THwnd hwnd, TPaintStruct& paint);
bool EndPaint(THwnd hwnd, const TPaintStruct& paint);
/// A device context over the window's back buffer (client area, no clipping) or, for NullHwnd, the
/// screen's (it measures, it does not draw). Drawing shows once the context is released.
TDeviceContext* GetDC(THwnd hwnd);
int32_t ReleaseDC(THwnd hwnd, TDeviceContext* dc);
/// Releases a context through which only `drawn` (client pixels) changed: only that part shows anew.
int32_t ReleaseDC(THwnd hwnd, TDeviceContext* dc, const TRect& drawn);
/// The window whose back buffer a device context of GetDC or BeginPaint draws on.
THwnd WindowFromDC(const TDeviceContext* dc);
/// Number of device contexts given out and not yet released.
size_t OpenDeviceContextCount();

/// Moves the client area's pixels (or those of `rect`) by (dx, dy), moves the child windows with a null
/// `rect`, and invalidates the area uncovered (with erasing) unless `invalidateUncovered` is false
/// (the caller paints it: moves made one after another fill what the ones before uncovered).
bool ScrollWindow(THwnd hwnd, int32_t dx, int32_t dy, const TRect* rect, const TRect* clip,
                  bool invalidateUncovered = true);

/// The window's own scroll bars (SB_HORZ, SB_VERT). A bar shows while its range exceeds its page
/// (or always with SIF_DISABLENOSCROLL); showing or hiding one changes the client area (WM_SIZE).
/// The bars send WM_HSCROLL and WM_VSCROLL to the window.
int32_t SetScrollInfo(THwnd hwnd, int32_t bar, const TScrollInfo& info, bool redraw);
bool GetScrollInfo(THwnd hwnd, int32_t bar, TScrollInfo& info);
int32_t SetScrollPos(THwnd hwnd, int32_t bar, int32_t pos, bool redraw);
int32_t GetScrollPos(THwnd hwnd, int32_t bar);
bool ShowScrollBar(THwnd hwnd, int32_t bar, bool show);

/// The window's client area as it shows on the screen (its back buffer and its child windows), by the
/// desktop's rendering of the widgets.
std::unique_ptr<TDibSection> GrabWindow(THwnd hwnd);
/// A rectangle of the screen as the display shows it (under the offscreen platform: the windows' images).
std::unique_ptr<TDibSection> GrabScreen(const TRect& screenRect);

} // namespace host
