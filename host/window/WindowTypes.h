#pragma once

#include "host/base/Geometry.h"

#include <cstdint>
#include <string>

namespace host {

class TDeviceContext;
struct TGdiBrush;

/// A window: a 32-bit handle, never 0 for a live window and never reused while the program runs.
enum class THwnd : uint32_t {};
constexpr THwnd NullHwnd{};

/// Message parameters and results are pointer-sized, so that a message can carry an object's address.
using TWParam = uintptr_t;
using TLParam = intptr_t;
using TLResult = intptr_t;

inline TLParam HwndToParam(THwnd hwnd)
{
    return TLParam(uint32_t(hwnd));
}
inline THwnd ParamToHwnd(intptr_t value)
{
    return THwnd(uint32_t(value));
}

/// Two signed 16-bit halves of a 32-bit parameter (mouse points).
inline int16_t LowWord(intptr_t value)
{
    return int16_t(uint16_t(uint32_t(value)));
}
inline int16_t HighWord(intptr_t value)
{
    return int16_t(uint16_t(uint32_t(value) >> 16));
}
inline uint16_t LowWordU(intptr_t value)
{
    return uint16_t(uint32_t(value));
}
inline uint16_t HighWordU(intptr_t value)
{
    return uint16_t(uint32_t(value) >> 16);
}
inline TLParam MakeLParam(int32_t low, int32_t high)
{
    return TLParam(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16));
}
inline TPoint PointFromLParam(TLParam value)
{
    return {LowWord(value), HighWord(value)};
}
inline TLParam PointToParam(TPoint point)
{
    return MakeLParam(point.X, point.Y);
}

/// A window procedure bound to an object (null for a plain function). Two procedures are equal when
/// both the function and the object are.
struct TWndProc {
    using TFunction = TLResult (*)(void* object, THwnd hwnd, uint32_t message, TWParam wParam,
                                   TLParam lParam);
    TFunction Function = nullptr;
    void* Object = nullptr;
    explicit operator bool() const { return Function != nullptr; }
    friend bool operator==(const TWndProc&, const TWndProc&) = default;
};

/// One message of the queue.
struct TMsg {
    THwnd Hwnd{};
    uint32_t Message = 0;
    TWParam WParam = 0;
    TLParam LParam = 0;
    uint32_t Time = 0;   ///< milliseconds of the 32-bit tick count when posted
    TPoint Pt;           ///< cursor position on the screen when posted
    uint32_t Serial = 0; ///< ties an input message to the desktop event it came from
};

/// A window class.
struct TWndClass {
    uint32_t Style = 0;
    TWndProc Proc;
    uint32_t Cursor = 0; ///< a cursor handle (Cursors.h), 0 for none
    const TGdiBrush* Background = nullptr;
    int32_t BackgroundColorIndex = -1; ///< a system colour index used when no brush is given
    std::u16string ClassName;
};

struct TCreateStruct {
    void* CreateParams = nullptr;
    THwnd Parent{};
    uintptr_t Id = 0;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    std::u16string Name;
    std::u16string ClassName;
};

/// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED.
struct TWindowPos {
    THwnd Hwnd{};
    THwnd InsertAfter{};
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t Flags = 0;
};

/// WM_NCCALCSIZE: the window rectangle in, the client rectangle out (parent client coordinates).
struct TNcCalcSize {
    TRect Rect;
};

struct TPaintStruct {
    TDeviceContext* Hdc = nullptr;
    bool Erase = false;
    TRect Paint; ///< the area to paint, client coordinates
};

struct TScrollInfo {
    uint32_t Mask = 0;
    int32_t Min = 0, Max = 0;
    uint32_t Page = 0;
    int32_t Pos = 0;
    int32_t TrackPos = 0;
};

struct TWindowPlacement {
    uint32_t ShowCmd = 0;
    TPoint MinPosition;
    TPoint MaxPosition;
    TRect NormalPosition;
};

struct TMinMaxInfo {
    TPoint MaxSize, MaxPosition, MinTrackSize, MaxTrackSize;
};

/// WM_MDICREATE: what the client window creates.
struct TMdiCreateStruct {
    std::u16string ClassName;
    std::u16string Title;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    uint32_t Style = 0;
    TLParam Param = 0;
};

/// Records of the owner-drawn controls' messages to their parent; each begins with the control kind and
/// the control id (a child's id is its window handle unless it was given one).
struct TDrawItemStruct {
    uint32_t CtlType = 0;
    uint32_t CtlId = 0;
    uint32_t ItemId = 0;
    uint32_t ItemAction = 0;
    uint32_t ItemState = 0;
    THwnd HwndItem{};
    TDeviceContext* Hdc = nullptr;
    TRect RcItem;
    uintptr_t ItemData = 0;
};
struct TMeasureItemStruct {
    uint32_t CtlType = 0;
    uint32_t CtlId = 0;
    uint32_t ItemId = 0;
    uint32_t ItemWidth = 0;
    uint32_t ItemHeight = 0;
    uintptr_t ItemData = 0;
};
struct TCompareItemStruct {
    uint32_t CtlType = 0;
    uint32_t CtlId = 0;
    THwnd HwndItem{};
    uint32_t ItemId1 = 0;
    uintptr_t ItemData1 = 0;
    uint32_t ItemId2 = 0;
    uintptr_t ItemData2 = 0;
};
struct TDeleteItemStruct {
    uint32_t CtlType = 0;
    uint32_t CtlId = 0;
    uint32_t ItemId = 0;
    THwnd HwndItem{};
    uintptr_t ItemData = 0;
};
/// The header of WM_NOTIFY's record.
struct TNotifyHeader {
    THwnd HwndFrom{};
    uintptr_t IdFrom = 0;
    uint32_t Code = 0;
};

/// Window styles.
constexpr uint32_t WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                   WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                   WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
                   WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
                   WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
                   WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                   WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000, WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x1, WS_EX_NOPARENTNOTIFY = 0x4, WS_EX_TOPMOST = 0x8,
                   WS_EX_TRANSPARENT = 0x20, WS_EX_MDICHILD = 0x40, WS_EX_TOOLWINDOW = 0x80,
                   WS_EX_WINDOWEDGE = 0x100, WS_EX_CLIENTEDGE = 0x200, WS_EX_CONTEXTHELP = 0x400,
                   WS_EX_CONTROLPARENT = 0x10000, WS_EX_STATICEDGE = 0x20000, WS_EX_APPWINDOW = 0x40000,
                   WS_EX_NOACTIVATE = 0x08000000;
/// Our own: a top-level window that is never put on the screen (the application window, utility windows).
constexpr uint32_t WS_EX_HOST_UNMAPPED = 0x80000000;

/// Class styles.
constexpr uint32_t CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8, CS_OWNDC = 0x20, CS_CLASSDC = 0x40,
                   CS_PARENTDC = 0x80, CS_SAVEBITS = 0x800, CS_BYTEALIGNWINDOW = 0x2000,
                   CS_GLOBALCLASS = 0x4000, CS_DROPSHADOW = 0x20000;

/// ShowWindow commands.
constexpr int32_t SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
                  SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8,
                  SW_RESTORE = 9;

/// SetWindowPos flags and insertion places.
constexpr uint32_t SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_NOREDRAW = 0x8,
                   SWP_NOACTIVATE = 0x10, SWP_FRAMECHANGED = 0x20, SWP_SHOWWINDOW = 0x40,
                   SWP_HIDEWINDOW = 0x80, SWP_NOCOPYBITS = 0x100, SWP_NOOWNERZORDER = 0x200;
constexpr THwnd HWND_TOP = THwnd(0), HWND_BOTTOM = THwnd(0xFFFFFFF1u), HWND_TOPMOST = THwnd(0xFFFFFFF2u),
                HWND_NOTOPMOST = THwnd(0xFFFFFFF3u);

/// WM_SIZE kinds.
constexpr uint32_t SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

/// WM_ACTIVATE states.
constexpr uint32_t WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;

/// Hit-test answers.
constexpr int32_t HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTMENU = 5,
                  HTHSCROLL = 6, HTVSCROLL = 7, HTBORDER = 18;

/// Mouse key flags of mouse messages.
constexpr uint32_t MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;

/// Scroll bars.
constexpr int32_t SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
constexpr uint32_t SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                   SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;
constexpr uint32_t SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8,
                   SIF_TRACKPOS = 0x10, SIF_ALL = 0x17;

/// GetWindowLong indexes.
constexpr int32_t GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_ID = -12, GWLP_USERDATA = -21;

/// GetWindow relations.
constexpr uint32_t GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
                   GW_CHILD = 5;

/// System commands.
constexpr uint32_t SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                   SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100,
                   SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130, SC_CONTEXTHELP = 0xF180;

/// WM_CHANGEUISTATE actions and flags.
constexpr uint32_t UIS_SET = 1, UIS_CLEAR = 2, UIS_INITIALIZE = 3, UISF_HIDEFOCUS = 1, UISF_HIDEACCEL = 2;

/// WM_SHOWWINDOW statuses.
constexpr uint32_t SW_PARENTCLOSING = 1, SW_PARENTOPENING = 3;

/// Modal results and message-box flags of the system's message box.
constexpr uint32_t MB_OK = 0x0, MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
                   MB_TASKMODAL = 0x2000;

} // namespace host
