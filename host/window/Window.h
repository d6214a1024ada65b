#pragma once

#include "host/window/WindowTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Windows of the desktop, in the system's vocabulary: classes, creation and destruction, the window
// tree, geometry, showing, enabling, texts, properties and atoms. Everything here runs on the thread
// that called InitWindowing, which owns every window.

namespace host {

/// Starts the window layer: the Qt application (created when missing), the event filter that turns
/// desktop input into messages, the queue and the predefined classes. Idempotent.
void InitWindowing();
/// Destroys every window left and stops the layer.
void DoneWindowing();
bool IsWindowingStarted();

/// Registers a class; false when a class of that name exists.
bool RegisterClass(const TWndClass& windowClass);
bool UnregisterClass(std::u16string_view className);
/// The class of that name; false when there is none.
bool GetClassInfo(std::u16string_view className, TWndClass& windowClass);
std::u16string GetClassName(THwnd hwnd);
uint32_t GetClassStyle(THwnd hwnd);

/// Creates a window: WM_GETMINMAXINFO (top-level windows), WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE go
/// to the class procedure with `createParams` in the creation record; then WM_PARENTNOTIFY to the parent
/// of a child, WM_SIZE, WM_MOVE, and showing when WS_VISIBLE is given. A child window whose id is 0
/// gets its own handle as id. NullHwnd when the class is unknown or WM_NCCREATE or WM_CREATE refused.
THwnd CreateWindowEx(uint32_t exStyle, std::u16string_view className, std::u16string_view windowName,
                     uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height, THwnd parent,
                     uintptr_t id, void* createParams);
/// Destroys owned windows first, then the window: WM_DESTROY parent first, WM_NCDESTROY children first.
bool DestroyWindow(THwnd hwnd);
bool IsWindow(THwnd hwnd);

/// The procedure that receives the window's messages; SetWindowProc returns the previous one.
TWndProc GetWindowProc(THwnd hwnd);
TWndProc SetWindowProc(THwnd hwnd, TWndProc proc);
TLResult CallWindowProc(TWndProc proc, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
/// The default handling of every message a window procedure does not handle itself.
TLResult DefWindowProc(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
/// DefWindowProc as a TWndProc.
TWndProc DefaultWindowProc();

intptr_t GetWindowLongPtr(THwnd hwnd, int32_t index);
/// Returns the previous value. A style change that alters the frame takes effect with SWP_FRAMECHANGED.
intptr_t SetWindowLongPtr(THwnd hwnd, int32_t index, intptr_t value);
uintptr_t GetDlgCtrlID(THwnd hwnd);

THwnd GetParent(THwnd hwnd);
/// Re-parents a window (NullHwnd makes it top-level); returns the previous parent.
THwnd SetParent(THwnd hwnd, THwnd parent);
THwnd GetAncestorTopLevel(THwnd hwnd);
THwnd GetWindow(THwnd hwnd, uint32_t relation);
bool IsChild(THwnd parent, THwnd hwnd);
/// The children of a window, topmost first.
std::vector<THwnd> GetChildWindows(THwnd hwnd);
/// The top-level windows of the thread, topmost first (the unmapped ones included).
std::vector<THwnd> GetTopLevelWindows();
THwnd GetLastActivePopup(THwnd hwnd);

/// The window rectangle: screen coordinates (top-level windows: the area the program draws; the
/// desktop's decorations lie outside it).
bool GetWindowRect(THwnd hwnd, TRect& rect);
/// The client rectangle: (0, 0, width, height).
bool GetClientRect(THwnd hwnd, TRect& rect);
bool ClientToScreen(THwnd hwnd, TPoint& point);
bool ScreenToClient(THwnd hwnd, TPoint& point);
/// Maps points from one window's client coordinates to another's (NullHwnd: the screen).
void MapWindowPoints(THwnd from, THwnd to, TPoint* points, size_t count);
/// Moves, sizes, re-orders, shows or hides a window; sends WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED
/// and, when they changed, WM_MOVE and WM_SIZE.
bool SetWindowPos(THwnd hwnd, THwnd insertAfter, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t flags);
bool MoveWindow(THwnd hwnd, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
/// The smallest size of a top-level window: SetWindowPos raises smaller sizes to it and the desktop
/// lets the user shrink the window no further. (0, 0) takes the limit away.
void SetWindowMinimumSize(THwnd hwnd, TPoint size);
TPoint GetWindowMinimumSize(THwnd hwnd);
bool BringWindowToTop(THwnd hwnd);
/// Returns whether the window was visible before.
bool ShowWindow(THwnd hwnd, int32_t command);
/// The window and all its ancestors have WS_VISIBLE.
bool IsWindowVisible(THwnd hwnd);
bool IsIconic(THwnd hwnd);
bool IsZoomed(THwnd hwnd);
bool GetWindowPlacement(THwnd hwnd, TWindowPlacement& placement);
bool SetWindowPlacement(THwnd hwnd, const TWindowPlacement& placement);
/// Returns whether the window was disabled before. Disabling sends WM_CANCELMODE, drops the focus
/// and the capture held inside the window, then WM_ENABLE.
bool EnableWindow(THwnd hwnd, bool enable);
bool IsWindowEnabled(THwnd hwnd);

/// The deepest visible window at a screen point: top-level windows (disabled ones included) and, inside,
/// the enabled visible children.
THwnd WindowFromPoint(TPoint screenPoint);
/// The child of a window at a client point (hidden and disabled ones included), or the window itself.
THwnd ChildWindowFromPoint(THwnd parent, TPoint clientPoint);

bool SetWindowText(THwnd hwnd, std::u16string_view text);
std::u16string GetWindowText(THwnd hwnd);
int32_t GetWindowTextLength(THwnd hwnd);
/// The title the desktop shows for a top-level window: its text, and while the active document window
/// of its multiple-document client is maximized, that window's text after it: "Frame - [Document]".
std::u16string GetShownTitle(THwnd hwnd);
/// The answer to WM_GETTEXT: as much of `text` as fits a buffer of `capacity` characters with its
/// terminating zero, copied to `buffer`; returns the characters copied (0 without a buffer).
TLResult CopyTextToBuffer(std::u16string_view text, TWParam capacity, TLParam buffer);

/// Window properties, by atom.
bool SetProp(THwnd hwnd, uint16_t atom, intptr_t value);
intptr_t GetProp(THwnd hwnd, uint16_t atom);
intptr_t RemoveProp(THwnd hwnd, uint16_t atom);
/// Window properties, by name (the name is added to the atom table).
bool SetProp(THwnd hwnd, std::u16string_view name, intptr_t value);
intptr_t GetProp(THwnd hwnd, std::u16string_view name);

/// The program's atom table: a name gets a 16-bit atom from 0xC000 on; adding it again counts a reference.
uint16_t GlobalAddAtom(std::u16string_view name);
uint16_t GlobalFindAtom(std::u16string_view name);
/// Drops a reference; the atom goes at the last one. Returns 0.
uint16_t GlobalDeleteAtom(uint16_t atom);
std::u16string GlobalGetAtomName(uint16_t atom);

/// The window's small icon: an icon of the desktop theme by name (empty: none).
bool SetWindowIconName(THwnd hwnd, std::string_view iconName);
std::string GetWindowIconName(THwnd hwnd);

/// True once the desktop shows the window (mapped and exposed on the display).
bool IsWindowOnScreen(THwnd hwnd);

/// The work area of the screen that holds the point (the primary screen when none does).
TRect GetMonitorWorkArea(TPoint screenPoint);
/// The primary screen.
TRect GetScreenRect();
/// What the desktop's window manager draws around a top-level window with a caption (its title bar
/// and borders), as widths: left, top, right, bottom. A window not shown yet gets the widths of one of
/// the program's windows that shows; nothing on a bare display or for other windows.
TRect GetDesktopFrameMargins(THwnd hwnd);

/// The desktop's installed fonts changed: WM_FONTCHANGE is sent to every top-level window.
void BroadcastFontChange();
/// The desktop's appearance settings changed (its light or dark preference among them):
/// WM_SETTINGCHANGE is sent to every top-level window.
void BroadcastSettingChange();
/// Whether the desktop asks applications for dark colours.
bool DesktopPrefersDark();

/// Number of live windows, for tests and leak checks.
size_t WindowCount();

} // namespace host
