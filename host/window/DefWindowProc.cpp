/*
 * Supplies the fallback behaviour of a window: what happens to a message when the window's own
 * procedure leaves it alone. DefWindowProc looks up the window record and switches on the message,
 * either answering at once or turning it into further messages, so that a system command becomes
 * WM_CLOSE and then DestroyWindow. Child windows hand wheel, context-menu and cursor messages to
 * their parent, which may in turn end up here again. Sent messages run program code that can
 * destroy the window, so a record needed afterwards is looked up anew by handle.
 */
#include "host/window/Window.h"

#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Menu.h"
#include "host/window/MenuInternal.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/StdControlsInternal.h"
#include "host/window/WindowInternal.h"

#include <algorithm>
#include <cstring>

namespace host {

// Fits DefWindowProc to the TWndProc shape, whose first argument is a context pointer;
// DefaultWindowProc stores null there, and it is ignored here.
static TLResult DefaultProcEntry(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TWndProc DefaultWindowProc()
{
    return {&DefaultProcEntry, nullptr};
}

// Counts UTF-16 units up to the terminating zero. The text must not be null; WM_SETTEXT tests for
// that before calling.
static size_t TextLength(const char16_t* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Fills the client area with the class background. An explicit brush wins over a system colour
// index, and a negative index means no colour. With neither, nothing is drawn and the result 0
// tells the sender that the background was not erased.
static TLResult EraseBackground(THwnd hwnd, TDeviceContext* dc)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window || !dc)
        return 0;
    const TWndClass& windowClass = window->Class->Class;
    TGdiBrush brush;
    if (windowClass.Background) {
        brush = *windowClass.Background;
    } else if (windowClass.BackgroundColorIndex >= 0) {
        brush.Color = GetSysColor(windowClass.BackgroundColorIndex);
    } else {
        return 0;
    }
    dc->FillRect(window->ClientRect(), &brush);
    return 1;
}

// Lets the parents choose the cursor first: a non-zero answer from above ends the search.
// Otherwise the cursor is set only by the window that WParam names, so a parent asked on a child's
// behalf returns 0 without touching the cursor.
static TLResult SetCursorDefault(THwnd hwnd, TWParam wParam, TLParam lParam)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    if (window->IsChild() && window->Parent != NullHwnd) {
        if (SendMessage(window->Parent, WM_SETCURSOR, wParam, lParam) != 0)
            return 1;
        // The parent's handler may have destroyed this window, so the earlier pointer cannot be
        // kept.
        window = FindWindowRecord(hwnd);
        if (!window)
            return 0;
    }
    int16_t hit = LowWord(lParam);
    if (hit == HTCLIENT) {
        // A class cursor of 0 falls through to the arrow rather than hiding the pointer.
        if (ParamToHwnd(TLParam(wParam)) == hwnd && window->Class->Class.Cursor != 0)
            SetCursor(window->Class->Class.Cursor);
        else if (ParamToHwnd(TLParam(wParam)) == hwnd)
            SetCursor(LoadCursor(TSystemCursor::Arrow));
        return 0;
    }
    if (hit == HTERROR)
        return 0;
    if (ParamToHwnd(TLParam(wParam)) == hwnd)
        SetCursor(LoadCursor(TSystemCursor::Arrow));
    return 0;
}

// Classifies a screen point from the inside out: the client area first, then menu bar and scroll
// bars, and whatever is left inside the window rectangle counts as border.
static TLResult HitTest(THwnd hwnd, TLParam lParam)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return HTNOWHERE;
    TPoint point = PointFromLParam(lParam);
    TRect rect;
    GetWindowRect(hwnd, rect);
    if (!rect.Contains(point))
        return HTNOWHERE;
    TPoint client = point;
    ScreenToClient(hwnd, client);
    TRect clientRect = window->ClientRect();
    if (clientRect.Contains(client))
        return HTCLIENT;
    // The menu bar lies above the client area, so its client Y is negative: with a top inset of
    // 20, Y from -20 to -1 is the menu.
    if (!window->IsChild() && window->Menu != 0 && client.Y < 0 && client.Y >= -window->Insets.Top)
        return HTMENU;
    int32_t right = clientRect.Right, bottom = clientRect.Bottom;
    // Scroll bars lie just outside the client rectangle. The corner where both meet fails both
    // range tests and becomes HTBORDER.
    if ((window->Style & WS_VSCROLL) && client.X >= right && client.Y >= 0 && client.Y < bottom)
        return HTVSCROLL;
    if ((window->Style & WS_HSCROLL) && client.Y >= bottom && client.X >= 0 && client.X < right)
        return HTHSCROLL;
    return HTBORDER;
}

// WParam names the window where the request began and stays the same when WM_CONTEXTMENU climbs to
// the parents. Requests from the keyboard pass (-1, -1) in place of a pointer position.
static void SendContextMenu(THwnd hwnd, TPoint screenPoint)
{
    SendMessage(hwnd, WM_CONTEXTMENU, TWParam(uint32_t(hwnd)), PointToParam(screenPoint));
}

TLResult DefWindowProc(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return 1;
    case WM_NCCALCSIZE: {
        auto* calc = reinterpret_cast<TNcCalcSize*>(lParam);
        if (calc) {
            TRect insets = DefaultInsets(*window);
            // Shrinks the window rectangle to the client rectangle in place. With insets of 2 on
            // each side, {0, 0, 200, 100} becomes {2, 2, 198, 98}; a menu bar 20 high then moves
            // Top to 22, but never below Bottom.
            calc->Rect = {calc->Rect.Left + insets.Left, calc->Rect.Top + insets.Top,
                          calc->Rect.Right - insets.Right, calc->Rect.Bottom - insets.Bottom};
            // The bar takes its rows from the top; measuring its entries asks the owner.
            if (TMenuRecord* bar = FindMenuRecord(THMenu(window->Menu)); bar && !window->IsChild())
                calc->Rect.Top = std::min(calc->Rect.Bottom,
                                          calc->Rect.Top + LayoutMenuBar(hwnd, *bar, calc->Rect.Width()));
        }
        return 0;
    }
    case WM_NCHITTEST:
        return HitTest(hwnd, lParam);
    case WM_NCACTIVATE:
        return 1;
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        window->Text = text ? std::u16string(text, TextLength(text)) : std::u16string();
        // A document window has no title of its own on the desktop, but its text can be part of
        // the frame's title, so the frame is refreshed instead.
        if (window->Widget && !window->IsChild())
            BackendSetTitle(*window);
        else if (window->ExStyle & WS_EX_MDICHILD)
            RefreshFrameTitle(hwnd);
        return 1;
    }
    case WM_GETTEXT:
        return CopyTextToBuffer(window->Text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return TLResult(window->Text.size());
    case WM_PAINT: {
        TPaintStruct paint;
        if (BeginPaint(hwnd, paint))
            EndPaint(hwnd, paint);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        return EraseBackground(hwnd, reinterpret_cast<TDeviceContext*>(wParam));
    // WM_SIZE and WM_MOVE are derived here, so a procedure that handles this message without
    // passing it on does not get them from this path.
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const TWindowPos*>(lParam);
        if (!pos)
            return 0;
        if (!(pos->Flags & SWP_NOSIZE)) {
            TRect client = window->ClientRect();
            const uint32_t kind = window->SizeKind();
            // A minimized window reports a client size of 0 by 0.
            if (kind == SIZE_MINIMIZED)
                client = {};
            SendMessage(hwnd, WM_SIZE, kind, MakeLParam(client.Width(), client.Height()));
        }
        // WM_MOVE carries the client origin, not the window corner, hence the insets. The record
        // is fetched again because the WM_SIZE handler may have destroyed the window.
        if (!(pos->Flags & SWP_NOMOVE)) {
            if (TWindowRecord* w = FindWindowRecord(hwnd))
                SendMessage(hwnd, WM_MOVE, 0,
                            MakeLParam(w->Rect.Left + w->Insets.Left, w->Rect.Top + w->Insets.Top));
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is treated as 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
            if (GetMenu(hwnd) != NullMenu)
                TrackMenuBar(hwnd, char16_t(lParam));
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        // HTMENU is the code HitTest gives for the menu bar rows.
        if (wParam == TWParam(HTMENU))
            TrackMenuBar(hwnd, 0, true, PointFromLParam(lParam));
        return 0;
    case WM_SYSKEYUP:
        HandBackSavedEvent(hwnd, message);
        if (wParam == vk::Apps)
            SendContextMenu(hwnd, {-1, -1});
        else
            MenuKeyFromDefault(hwnd, message, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // F10 comes as a system key; with Shift it asks for the context menu, not the menu bar.
        if (wParam == vk::F(10) && (GetKeyState(vk::Shift) & 0x8000)) {
            // Returning from this branch keeps the key from MenuKeyFromDefault, which would
            // otherwise see it too.
            HandBackSavedEvent(hwnd, message);
            SendContextMenu(hwnd, {-1, -1});
            return 0;
        }
        MenuKeyFromDefault(hwnd, message, wParam);
        HandBackSavedEvent(hwnd, message);
        // Bit 0x2000 of the high word is set while Alt is held. The close goes to the top-level
        // window even when a child has the focus, and is posted so that it runs after this key
        // message is finished.
        if (wParam == vk::F(4) && (HighWordU(lParam) & 0x2000) && !(GetKeyState(vk::Control) & 0x8000))
            PostMessage(GetAncestorTopLevel(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        // The typed character travels as LParam of SC_KEYMENU, where the top-level window hands it
        // to TrackMenuBar.
        if (THwnd top = GetAncestorTopLevel(hwnd); top != NullHwnd)
            SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, TLParam(wParam));
        return 0;
    case WM_KEYDOWN:
        MenuKeyFromDefault(hwnd, message, wParam);
        HandBackSavedEvent(hwnd, message);
        if (wParam == vk::F(10) && (GetKeyState(vk::Shift) & 0x8000))
            SendContextMenu(hwnd, {-1, -1});
        return 0;
    case WM_KEYUP:
        HandBackSavedEvent(hwnd, message);
        if (wParam == vk::Apps)
            SendContextMenu(hwnd, {-1, -1});
        else
            MenuKeyFromDefault(hwnd, message, wParam);
        return 0;
    case WM_CHAR:
    case WM_SYSDEADCHAR:
    case WM_DEADCHAR:
    case WM_IME_CHAR:
        HandBackSavedEvent(hwnd, message);
        return 0;
    case WM_SETCURSOR:
        return SetCursorDefault(hwnd, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        HandBackSavedEvent(hwnd, message);
        // The wheel climbs parent by parent until a procedure handles it or a top-level window
        // ends the chain with 0.
        if (window->IsChild())
            return SendMessage(window->Parent, message, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        HandBackSavedEvent(hwnd, message);
        TPoint point = PointFromLParam(lParam);
        // The button message has client coordinates, while WM_CONTEXTMENU carries screen
        // coordinates.
        ClientToScreen(hwnd, point);
        SendContextMenu(hwnd, point);
        return 0;
    }
    case WM_CONTEXTMENU:
        if (window->IsChild())
            return SendMessage(window->Parent, message, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // Only the low word is the activation kind; Activate puts the minimized flag in the high
        // word.
        if (LowWordU(TLParam(wParam)) != WA_INACTIVE && window->ShowState != TShowState::Minimized)
            SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1;
    case WM_CANCELMODE:
        // Another window's capture is left alone.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
        return 1;
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE:
    case WM_QUERYUISTATE:
        return DefUiStateProc(hwnd, message, wParam, lParam);
    case WM_GETOBJECT:
        return DefAccessibleProc(hwnd, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The brush is returned even without a device context; only the text and background
        // colours need one.
        if (auto* dc = reinterpret_cast<TDeviceContext*>(wParam)) {
            dc->SetTextColor(GetSysColor(syscolor::WindowText));
            dc->SetBkColor(GetSysColor(syscolor::Window));
        }
        return reinterpret_cast<TLResult>(StockWhiteBrush());
    default:
        if (IsMouseMessage(message))
            HandBackSavedEvent(hwnd, message);
        return 0;
    }
}

} // namespace host
