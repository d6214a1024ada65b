// Edge-drag resizing of side panels: the grip band, the line that follows the pointer, the size hint
// and the width set on release.

#include "platform/ui/ResizeGrip.h"

#include "host/gdi/GdiObjects.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "graphics/Canvas.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/InterfaceLook.h"
#include "platform/ui/TApp.h"
#include "platform/ui/THintWindow.h"
#include "platform/ui/TWinControl.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <string>

namespace platform {
using namespace host;

// Defined here, where THintWindow is a complete type, as the unique_ptr member requires; the
// header only declares the class.
TResizeGrip::TResizeGrip() = default;

TResizeGrip::~TResizeGrip()
{
    if (Line != NullHwnd)
        DestroyWindow(Line);
}

TResizeGrip& TControl::GetResizeGrip()
{
    // Creates the grip on first request. The mouse functions below use ResizeGripIfAny instead, so
    // a control without a grip does not gain one.
    if (!m_grip)
        m_grip = std::make_unique<TResizeGrip>();
    return *m_grip;
}

int32_t GripBandWidth(const TResizeGrip& grip)
{
    return InterfaceMetrics().EdgeWidth + grip.ExtraWidth;
}

/// 3 when the band is at the right edge (a left-aligned control), 4 at the left edge, 0 for none.
static uint8_t GripEdge(const TControl& control, const TResizeGrip& grip)
{
    // An explicit edge wins over the alignment; any other value falls through to it.
    if (grip.Edge == 3 || grip.Edge == 4)
        return grip.Edge;
    return control.Align() == alLeft ? 3 : control.Align() == alRight ? 4 : 0;
}

bool InGripBand(TControl& control, const TResizeGrip& grip, int32_t x)
{
    if (!grip.On)
        return false;
    const uint8_t edge = GripEdge(control, grip);
    const int32_t band = GripBandWidth(grip);
    // For a control 200 wide and a band of 2, the right band starts at x = 198 and the left one
    // covers x below 2.
    return edge == 3 ? x >= control.Width() - band : edge == 4 ? x < band : false;
}

/// A new width within the limits; the lower limit wins when the limits cross.
static int32_t ClampWidth(const TResizeGrip& grip, int32_t width)
{
    if (grip.MaxWidth > 0)
        width = std::min(width, grip.MaxWidth);
    return std::max(width, grip.MinWidth);
}

static const char16_t LineClassName[] = u"TGripLine";

static THwnd MakeLineWindow()
{
    TWndClass existing;
    if (!GetClassInfo(LineClassName, existing)) {
        // Static because the window class is given its address and outlives this call.
        static TGdiBrush brush{Rgb(64, 64, 64), false};
        TWndClass windowClass;
        windowClass.ClassName = LineClassName;
        windowClass.Proc = DefaultWindowProc();
        windowClass.Background = &brush;
        RegisterClass(windowClass);
    }
    // Created hidden at a token size; DrawGripLine places and shows it. WS_EX_NOACTIVATE keeps the
    // line from taking the activation during a drag.
    return CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, LineClassName, u"", WS_POPUP,
                          0, 0, 1, 1, HasApp() ? App().Handle() : NullHwnd, 0, nullptr);
}

static void HideSizeHint(TResizeGrip& grip)
{
    if (grip.SizeHint && grip.SizeHint->IsShowing())
        SetWindowPos(grip.SizeHint->Handle(), NullHwnd, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/// Shows the line at client X of the control (or hides it), with the size hint when asked for.
static void DrawGripLine(TControl& control, TResizeGrip& grip, int32_t x, bool show)
{
    if (!show) {
        if (grip.Line != NullHwnd)
            ShowWindow(grip.Line, SW_HIDE);
        HideSizeHint(grip);
        return;
    }
    const TInterfaceMetrics& metrics = InterfaceMetrics();
    const TPoint origin = control.GetClientOrigin();
    // `x` follows the pointer, LineOffset shifts it to the control's edge, and half the line width
    // centres a thick line there.
    const int32_t left = origin.X + x + grip.LineOffset - metrics.HalfLineWidth();
    int32_t top = grip.LineTop, bottom = grip.LineBottom;
    if (top == bottom) {
        top = origin.Y;
        bottom = origin.Y + control.ClientHeight();
    }
    // The window is kept hidden between drags and reused; the grip's destructor destroys it.
    if (grip.Line == NullHwnd)
        grip.Line = MakeLineWindow();
    if (grip.Line != NullHwnd)
        SetWindowPos(grip.Line, HWND_TOPMOST, left, top, std::max(1, metrics.LineWidth),
                     std::max(1, bottom - top), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (grip.ShowSizeHint) {
        if (!grip.SizeHint)
            grip.SizeHint = THintWindow::Make(nullptr);
        const bool leftAligned = GripEdge(control, grip) == 3;
        // The width the control would get. For one 200 wide pressed at 198 the offset is 1, so x =
        // 248 shows 250; right-aligned and pressed at 1 the offset is -1, so x = -49 shows 250
        // too.
        const int32_t pixels = leftAligned ? x + grip.LineOffset + 1 : control.Width() - x - grip.LineOffset;
        std::string text = std::to_string(pixels);
        if (grip.OnSizeText)
            grip.OnSizeText(pixels, text);
        // This canvas only measures the text, borrowing the screen's context, and is detached from
        // it as soon as the sizes are known.
        graphics::TCanvas canvas;
        canvas.SetHandle(&graphics::ScreenDC());
        canvas.SetFont(grip.SizeHint->Font());
        const int32_t width = canvas.TextWidth(text), height = canvas.TextHeight();
        canvas.SetHandle(nullptr);
        const int32_t padding = metrics.HintPadding;
        // Keeps the hint's right edge at least 5 pixels inside the screen.
        const int32_t hintX = std::min(left + 1, ScreenArea().Right - width - padding - 5);
        const int32_t hintY = grip.HintAtCursor ? GetCursorScreenPos().Y + 10 : bottom + 2;
        grip.SizeHint->SetColor(graphics::SystemColor(24));
        grip.SizeHint->ActivateHint({hintX, hintY, hintX + width + padding, hintY + height + padding}, text);
    }
    // Remembered so that GripAfterMouse can skip redrawing when the line has not moved.
    grip.LinePos = x;
}

static void ShowCursorOf(TControl& control, int32_t number)
{
    // The number is stored in the control as well, so repeated moves over the same area stop here.
    if (number == control.Cursor())
        return;
    control.SetCursor(number);
    if (HasApp())
        SetCursor(App().GetCursor(number));
}

static void EndGripDrag(TControl& control, TResizeGrip& grip)
{
    // The line and hint are hidden first, while the hint still exists. The line window survives
    // for the next drag, the hint does not.
    DrawGripLine(control, grip, grip.LinePos, false);
    grip.SizeHint.reset();
    grip.Dragging = false;
}

bool GripPress(TControl& control, TMessage& message)
{
    TResizeGrip* grip = control.ResizeGripIfAny();
    const TPoint point = PointFromLParam(message.LParam);
    // False leaves the press to the caller.
    if (!grip || !InGripBand(control, *grip, point.X))
        return false;
    grip->Dragging = true;
    grip->PressX = point.X;
    // The distance from the press to the edge column: 200 wide and pressed at 198 gives 1, which
    // puts the line at 199. A right-aligned control pressed at 1 gives -1, which puts it at 0.
    grip->LineOffset = GripEdge(control, *grip) == 3 ? control.Width() - point.X - 1 : -point.X;
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // control.
    if (auto* windowed = dynamic_cast<TWinControl*>(&control))
        windowed->CaptureMouse();
    else
        control.SetMouseCapture(true);
    DrawGripLine(control, *grip, point.X, true);
    return true;
}

bool GripBeforeMouse(TWinControl& control, TMessage& message)
{
    TResizeGrip* grip = control.ResizeGripIfAny();
    if (!grip)
        return false;
    // A right press abandons the drag: GripAfterMouse answers WM_CANCELMODE by removing the line
    // without setting a width.
    if (message.Msg == WM_RBUTTONDOWN && grip->Dragging) {
        control.Perform(WM_CANCELMODE);
        return true;
    }
    if (message.Msg == WM_LBUTTONDBLCLK && InGripBand(control, *grip, PointFromLParam(message.LParam).X)) {
        // Both Perform and the handler may free the control, and the grip goes with it, so the
        // watch is asked before the grip is used. True tells the caller that the control is gone;
        // otherwise the double click goes on as usual.
        TControlWatch watch(&control);
        control.Perform(WM_CANCELMODE);
        if (watch.Alive() && grip->OnDblClick)
            grip->OnDblClick(&control);
        return !watch.Alive();
    }
    return false;
}

void GripAfterMouse(TWinControl& control, TMessage& message)
{
    TResizeGrip* grip = control.ResizeGripIfAny();
    if (!grip)
        return;
    const TPoint point = PointFromLParam(message.LParam);
    const bool leftAligned = GripEdge(control, *grip) == 3;
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        if (grip->Dragging) {
            // The control keeps its width during the drag, so each move is measured from the
            // press: 200 wide, pressed at 198 and moved to 248 gives 250.
            int32_t width = leftAligned ? point.X - grip->PressX + control.Width()
                                        : control.Width() - (point.X - grip->PressX);
            width = ClampWidth(*grip, width);
            // The handler gets the width by reference and may change it; the line then follows the
            // changed value.
            if (grip->OnResizing)
                grip->OnResizing(&control, width);
            // Worked back from the width, not taken from the pointer, so the line stops at the
            // limits: with a maximum of 240 in that example x stays at 238.
            const int32_t x =
                leftAligned ? width - control.Width() + grip->PressX : control.Width() - width + grip->PressX;
            if (x != grip->LinePos)
                DrawGripLine(control, *grip, x, true);
        } else if (grip->On) {
            ShowCursorOf(control,
                         InGripBand(control, *grip, point.X) ? 5 : control.GetCursorAt(point.X, point.Y));
        }
        break;
    case WM_LBUTTONUP:
        if (grip->Dragging) {
            control.ReleaseMouse();
            // The line and hint are gone before the new width is set or reported.
            EndGripDrag(control, *grip);
            // Calculated afresh from the release point and clamped again; OnResizing is not called
            // for it.
            int32_t width = (leftAligned ? point.X - grip->PressX : grip->PressX - point.X) + control.Width();
            width = ClampWidth(*grip, width);
            if (grip->OnResized)
                grip->OnResized(&control, width);
            else
                control.SetWidth(width);
        }
        break;
    case WM_CANCELMODE:
        // The capture is released even when no grip drag is running.
        control.ReleaseMouse();
        if (grip->Dragging) {
            EndGripDrag(control, *grip);
            // WM_CANCELMODE carries no position, so the pointer is asked for its own.
            const TPoint cursor = GetCursorClientPos(&control);
            ShowCursorOf(control, control.GetCursorAt(cursor.X, cursor.Y));
        }
        grip->SizeHint.reset();
        break;
    default:
        break;
    }
}

} // namespace platform
