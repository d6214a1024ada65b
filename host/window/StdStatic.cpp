// The STATIC class and the buttons the layer draws itself (owner-drawn buttons and group boxes).

#include "host/window/StdControlsInternal.h"

#include "host/gdi/DrawText.h"
#include "host/gdi/GdiObjects.h"
#include "host/gdi/SystemMetrics.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

namespace host {

// Paints static text and the buttons that need drawing by hand, and answers the messages of the
// STATIC class. StaticProc runs PaintStatic inside PaintControl; changes of text, enabling or
// accelerator display only invalidate, and the next paint reads style and text afresh.
// PaintDrawnButton is separate: its caller passes style and button state, and it either hands an
// owner-drawn button to the parent or draws a group box. Nothing is remembered here between calls.
static void PaintStatic(THwnd hwnd, TDeviceContext& dc)
{
    const uint32_t style = StyleOf(hwnd);
    TRect client;
    GetClientRect(hwnd, client);
    SelectControlFont(hwnd, dc);
    FillWithControlColors(hwnd, WM_CTLCOLORSTATIC, dc);
    uint32_t flags = DT_WORDBREAK | DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        flags |= DT_CENTER;
        break;
    case SS_RIGHT:
        flags |= DT_RIGHT;
        break;
    default:
        break;
    }
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    if (HidesAccelerators(hwnd))
        flags |= DT_HIDEPREFIX;
    // SS_WORDELLIPSIS has both ellipsis bits set, so it serves as the mask as well as one of the
    // three values.
    switch (style & SS_WORDELLIPSIS) {
    case SS_ENDELLIPSIS:
        flags |= DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        flags |= DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        flags |= DT_WORD_ELLIPSIS;
        break;
    default:
        break;
    }
    // This comes after the WM_CTLCOLORSTATIC request, so grey wins over a text colour the parent
    // has set.
    if (style & WS_DISABLED)
        dc.SetTextColor(GetSysColor(syscolor::GrayText));
    const TBkMode oldMode = dc.SetBkMode(TBkMode::Transparent);
    DrawText(dc, GetWindowText(hwnd), client, flags);
    dc.SetBkMode(oldMode);
}

TLResult StaticProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    TLResult result = 0;
    if (HandleFontMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse passes through to the window beneath, so the click cases
        // below matter for notifying controls.
        return (StyleOf(hwnd) & SS_NOTIFY) ? DefWindowProc(hwnd, message, wParam, lParam) : HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1; // the painting fills with the parent's brush
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintControl(hwnd, message, wParam, [&](TDeviceContext& dc) { PaintStatic(hwnd, dc); });
        return 0;
    case WM_SETTEXT:
        // The default handling stores the new text first; the repaint and the accessibility notice
        // then find it in place.
        result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, true);
        NotifyAccessibleChange(hwnd);
        return result;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_UPDATEUISTATE:
        // The default handling must update the state first, because PaintStatic asks
        // HidesAccelerators for it. The high word of wParam names the flags that change.
        DefWindowProc(hwnd, message, wParam, lParam);
        if (HighWordU(TLParam(wParam)) & UISF_HIDEACCEL)
            InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_LBUTTONUP:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, STN_CLICKED);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, STN_DBLCLK);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_GETOBJECT:
        DescribedItem(wParam, lParam, TAccRole::StaticText);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons drawn by the layer

void PaintDrawnButton(THwnd hwnd, TDeviceContext& dc, uint32_t style, uint32_t state)
{
    TRect client;
    GetClientRect(hwnd, client);
    SelectControlFont(hwnd, dc);
    if ((style & BS_TYPEMASK) == BS_OWNERDRAW) {
        TDrawItemStruct item;
        item.CtlType = ODT_BUTTON;
        item.CtlId = uint32_t(GetDlgCtrlID(hwnd));
        // Each paint asks for the whole button, so the parent needs no separate handling for focus
        // or selection changes.
        item.ItemAction = ODA_DRAWENTIRE;
        if (state & BST_PUSHED)
            item.ItemState |= ODS_SELECTED;
        if (state & BST_FOCUS)
            item.ItemState |= ODS_FOCUS;
        if (style & WS_DISABLED)
            item.ItemState |= ODS_DISABLED;
        if (HidesAccelerators(hwnd))
            item.ItemState |= ODS_NOACCEL;
        if (HidesFocus(hwnd))
            item.ItemState |= ODS_NOFOCUSRECT;
        item.HwndItem = hwnd;
        item.Hdc = &dc;
        item.RcItem = client;
        // Called for its effect on the device context, where the parent may set colours; the brush
        // goes unused because the parent paints the background itself.
        const TGdiBrush* brush = ControlColors(hwnd, WM_CTLCOLORBTN, dc);
        (void)brush;
        if (THwnd parent = NotifyTarget(hwnd); parent != NullHwnd)
            SendMessage(parent, WM_DRAWITEM, TWParam(item.CtlId), reinterpret_cast<TLParam>(&item));
        return;
    }
    // A group box: an etched frame whose top runs through the middle of the caption.
    const TGdiBrush* brush = ControlColors(hwnd, WM_CTLCOLORSTATIC, dc);
    const TTextMetrics tm = dc.TextMetrics();
    // With a text height of 16 the frame starts 8 pixels down, level with the middle of the
    // caption.
    TRect frame{client.Left, client.Top + tm.Height / 2, client.Right, client.Bottom};
    DrawEdge(dc, frame, EDGE_ETCHED, BF_RECT);
    const std::u16string text = GetWindowText(hwnd);
    if (text.empty())
        return;
    TRect caption{client.Left + 8, client.Top, client.Right - 8, client.Top + tm.Height};
    uint32_t flags = DT_SINGLELINE | (HidesAccelerators(hwnd) ? DT_HIDEPREFIX : 0);
    TRect measured = caption;
    // DT_CALCRECT draws nothing and shrinks the rectangle to the text. It gets the same prefix
    // flag as the real drawing, so both widths agree.
    DrawText(dc, text, measured, flags | DT_CALCRECT);
    // The gap in the frame is 2 pixels wider than the text on each side. In a client 200 wide,
    // text of 50 measures 8 to 58, the fill covers 6 to 60, and the text is drawn from 8. A long
    // caption stops 8 pixels before the right edge.
    caption.Right = std::min(caption.Right, measured.Right + 2);
    caption.Left -= 2;
    // With no brush or a hollow one the frame line stays visible behind the caption.
    if (brush && !brush->Hollow)
        dc.FillRect(caption, brush);
    caption.Left += 2;
    if (style & WS_DISABLED)
        dc.SetTextColor(GetSysColor(syscolor::GrayText));
    const TBkMode oldMode = dc.SetBkMode(TBkMode::Transparent);
    DrawText(dc, text, caption, flags);
    dc.SetBkMode(oldMode);
}

} // namespace host
