#pragma once

// The inside of the standard controls, shared by their implementation files in host/window only.

#include "host/window/StdControls.h"
#include "host/window/WindowInternal.h"

#include <functional>
#include <string>
#include <string_view>

namespace host {

class TDeviceContext;
struct TGdiBrush;

/// The state a standard control keeps beside its window, of the kind the class procedure made.
template <class T> T* ControlStateOf(THwnd hwnd)
{
    TWindowRecord* window = FindWindowRecord(hwnd);
    return window ? dynamic_cast<T*>(window->Extra.get()) : nullptr;
}

/// The window's style bits (GWL_STYLE).
uint32_t StyleOf(THwnd hwnd);

/// WM_COMMAND to the parent (or, for the parts of a combo box, to the combo box).
void NotifyCommand(THwnd hwnd, uint32_t code);
/// WM_NOTIFY to the parent with the header filled in; returns the parent's answer.
TLResult NotifyParent(THwnd hwnd, int32_t code, TNotifyHeader& header);
/// WM_HSCROLL or WM_VSCROLL to the parent about a scrolling control.
void NotifyScroll(THwnd hwnd, bool vertical, uint32_t code, int32_t position);
/// The window that hears about a control: the owner of a drop-down list, else the parent.
THwnd NotifyTarget(THwnd hwnd);

/// Asks the parent for the colours of a control (a WM_CTLCOLOR* message): the device context takes the
/// text and background colours the parent sets and the brush it answers is returned (a hollow brush
/// means "draw no background"). Without an answer: the system colours of the message's kind.
const TGdiBrush* ControlColors(THwnd hwnd, uint32_t message, TDeviceContext& dc);
/// ControlColors, then the client area filled with the brush unless it is hollow; returns the brush.
const TGdiBrush* FillWithControlColors(THwnd hwnd, uint32_t message, TDeviceContext& dc);

/// WM_PAINT and WM_PRINTCLIENT of a control that draws itself: `paint` draws into the window's painting
/// device context, or into the one WM_PRINTCLIENT hands over.
void PaintControl(THwnd hwnd, uint32_t message, TWParam wParam,
                  const std::function<void(TDeviceContext&)>& paint);

/// The font of WM_SETFONT (the system font when none was given), selected into `dc`.
void SelectControlFont(THwnd hwnd, TDeviceContext& dc);
/// WM_SETFONT and WM_GETFONT of a standard control (true when the message was one of them).
bool HandleFontMessage(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam, TLResult& result);

bool HidesAccelerators(THwnd hwnd);
bool HidesFocus(THwnd hwnd);
/// The default handling of WM_CHANGEUISTATE, WM_UPDATEUISTATE and WM_QUERYUISTATE.
TLResult DefUiStateProc(THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
/// The default handling of WM_GETOBJECT: a window's role by its kind, its text as name, its state.
TLResult DefAccessibleProc(THwnd hwnd, TWParam kind, TLParam lParam);
/// The item a WM_GETOBJECT asks a control to describe (AccDescribe), its role set to the class's own
/// unless a handling before chose one; null for the other requests.
TAccItem* DescribedItem(TWParam kind, TLParam lParam, TAccRole role);
/// WM_GETOBJECT of a control that shows a number (a bar, a slider, an up-down): its role, the number
/// as its value, then the default handling.
TLResult DescribeNumberControl(THwnd hwnd, TWParam kind, TLParam lParam, TAccRole role, int64_t value);

/// Window procedures of the classes drawn by the layer.
TLResult StaticProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult ListBoxProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult ComboBoxProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult UpDownProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
/// Window procedures of the classes that show Qt widgets (Qt… files).
TLResult ButtonProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult EditProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult ScrollBarProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult TabControlProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult TrackBarProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);
TLResult ProgressProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam);

/// Paints a button that the layer draws (owner-drawn buttons through WM_DRAWITEM, group boxes).
void PaintDrawnButton(THwnd hwnd, TDeviceContext& dc, uint32_t style, uint32_t state);

} // namespace host
