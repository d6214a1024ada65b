// The up-down arrows (msctls_updown32): a pair of arrow buttons that step a 32-bit position within a
// range, asking the parent first (UDN_DELTAPOS) and reporting each step as a scroll message.

#include "host/window/StdControlsInternal.h"

#include "host/base/Utf.h"
#include "host/gdi/DrawText.h"
#include "host/gdi/TDeviceContext.h"
#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Paint.h"
#include "host/window/Window.h"

#include <algorithm>
#include <string>

namespace host {

namespace {
// Runs a pair of arrow buttons that move a number through a range. UpDownProc attaches this state
// at WM_NCCREATE and keeps it with the window. A press records the arrow, takes the capture, makes
// one Step and starts a timer that makes further steps until release or loss of capture. Step asks
// the parent, then stores the position, updates the buddy's text and sends the scroll message.
// Since a parent's handler may destroy the control, the state is looked up again after such calls.
struct TUpDownState final : TControlState {
    // Lower may be greater than Upper; code that clamps sorts the two first.
    int32_t Lower = 0;
    int32_t Upper = 100;
    int32_t Pos = 0;
    THwnd Buddy{};
    int32_t Pressed = -1; ///< 0 the up (or right) arrow, 1 the down (or left) arrow
    // Timer ticks since the press, with the press itself counted as 1; 0 when no repeat is
    // running.
    int32_t RepeatTicks = 0;
};
constexpr uintptr_t RepeatTimer = 1;
} // namespace

static TUpDownState* UpDownOf(THwnd hwnd)
{
    return ControlStateOf<TUpDownState>(hwnd);
}

// The two halves meet without a gap, and an odd pixel goes to the second one: a height of 21 gives
// 0 to 10 for up and 10 to 21 for down. Painting and hit testing both use it, so they agree.
static TRect ArrowRect(THwnd hwnd, int32_t arrow)
{
    TRect client;
    GetClientRect(hwnd, client);
    if (StyleOf(hwnd) & UDS_HORZ) {
        const int32_t half = client.Width() / 2;
        return arrow == 0 ? TRect{half, 0, client.Right, client.Bottom} : TRect{0, 0, half, client.Bottom};
    }
    const int32_t half = client.Height() / 2;
    return arrow == 0 ? TRect{0, 0, client.Right, half} : TRect{0, half, client.Right, client.Bottom};
}

static void Step(THwnd hwnd, TUpDownState& state, int32_t arrow)
{
    // The up arrow goes towards the upper bound, whichever way the range runs.
    int32_t delta = arrow == 0 ? 1 : -1;
    // For a range from 100 down to 0 the up arrow gives -1, which still leads to Upper.
    if (state.Upper < state.Lower)
        delta = -delta;
    TUpDownNotify notify;
    notify.Pos = state.Pos;
    notify.Delta = delta;
    // A nonzero answer forbids the step. Otherwise the parent may have changed notify.Delta, which
    // is read back below.
    if (NotifyParent(hwnd, UDN_DELTAPOS, notify.Header) != 0)
        return;
    // The handler may have destroyed the control or changed its range or position, so the
    // passed-in state is not used from here on.
    TUpDownState* s = UpDownOf(hwnd);
    if (!s)
        return;
    const int32_t low = std::min(s->Lower, s->Upper), high = std::max(s->Lower, s->Upper);
    // The sum is 64-bit because a position of 2147483647 plus 1 would overflow 32 bits.
    int64_t next = int64_t(s->Pos) + notify.Delta;
    // In a range of 0 to 100, position 99 with a delta of 5 gives 104: this stops at 100, or with
    // UDS_WRAP jumps to 0, without carrying the excess over.
    if (next < low || next > high) {
        if (!(StyleOf(hwnd) & UDS_WRAP))
            next = std::clamp<int64_t>(next, low, high);
        else
            next = next < low ? high : low;
    }
    // At the end of the range without wrapping, neither the buddy nor the parent hears of the
    // press.
    if (int32_t(next) == s->Pos)
        return;
    s->Pos = int32_t(next);
    if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && s->Buddy != NullHwnd)
        SetWindowText(s->Buddy, Utf8ToUtf16(std::to_string(s->Pos)));
    NotifyScroll(hwnd, !(StyleOf(hwnd) & UDS_HORZ), SB_THUMBPOSITION, s->Pos);
}

static void StopRepeat(THwnd hwnd, TUpDownState& state)
{
    KillTimer(hwnd, RepeatTimer);
    state.RepeatTicks = 0;
}

static void PaintUpDown(THwnd hwnd, const TUpDownState& state, TDeviceContext& dc)
{
    const bool horizontal = (StyleOf(hwnd) & UDS_HORZ) != 0;
    const bool disabled = (StyleOf(hwnd) & WS_DISABLED) != 0;
    for (int32_t arrow = 0; arrow < 2; ++arrow) {
        uint32_t what = horizontal ? (arrow == 0 ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT)
                                   : (arrow == 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
        if (state.Pressed == arrow)
            what |= DFCS_PUSHED;
        if (disabled)
            what |= DFCS_INACTIVE;
        DrawFrameControl(dc, ArrowRect(hwnd, arrow), DFC_SCROLL, what);
    }
}

TLResult UpDownProc(void*, THwnd hwnd, uint32_t message, TWParam wParam, TLParam lParam)
{
    // The state has to exist before the later creation messages arrive; the window record owns it.
    if (message == WM_NCCREATE) {
        if (TWindowRecord* window = FindWindowRecord(hwnd))
            window->Extra = std::make_unique<TUpDownState>();
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    TUpDownState* state = UpDownOf(hwnd);
    // Some messages reach a window before WM_NCCREATE, when there is no state yet.
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        PaintControl(hwnd, message, wParam, [&](TDeviceContext& dc) { PaintUpDown(hwnd, *state, dc); });
        return 0;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks arrives as a double click; handling it as a press makes each
    // click count as a step.
    case WM_LBUTTONDBLCLK: {
        if (StyleOf(hwnd) & WS_DISABLED)
            return 0;
        const TPoint point = PointFromLParam(lParam);
        const int32_t arrow = ArrowRect(hwnd, 0).Contains(point)   ? 0
                              : ArrowRect(hwnd, 1).Contains(point) ? 1
                                                                   : -1;
        if (arrow < 0)
            return 0;
        state->Pressed = arrow;
        InvalidateRect(hwnd, nullptr, false);
        // The capture brings the release here even when the pointer has left the control.
        SetCapture(hwnd);
        Step(hwnd, *state, arrow);
        if ((state = UpDownOf(hwnd)) != nullptr) {
            // Starting at 1, the eighth tick makes the count 9, the first above 8: 8 times 50 ms
            // is the 400 ms delay.
            state->RepeatTicks = 1;
            SetTimer(hwnd, RepeatTimer, 50);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == RepeatTimer && state->Pressed >= 0) {
            // The first step repeats after about 400 ms, then every 50 ms while the arrow stays pressed.
            if (++state->RepeatTicks > 8) {
                // A timer message carries no mouse position. While the pointer is off the pressed
                // arrow the steps pause, and they resume when it returns.
                TPoint cursor;
                GetCursorPos(cursor);
                ScreenToClient(hwnd, cursor);
                if (ArrowRect(hwnd, state->Pressed).Contains(cursor))
                    Step(hwnd, *state, state->Pressed);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        if (state->Pressed >= 0) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure;
            // that nested call finds nothing pressed, so SB_ENDSCROLL goes out once.
            state->Pressed = -1;
            StopRepeat(hwnd, *state);
            if (GetCapture() == hwnd)
                ReleaseCapture();
            if ((state = UpDownOf(hwnd)) != nullptr) {
                InvalidateRect(hwnd, nullptr, false);
                NotifyScroll(hwnd, !(StyleOf(hwnd) & UDS_HORZ), SB_ENDSCROLL, state->Pos);
            }
        }
        return 0;
    case WM_DESTROY:
        StopRepeat(hwnd, *state);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case UDM_SETRANGE:
        // Both words are signed: a high word of 0xFFF6 with a low word of 10 means -10 to 10. The
        // position is not moved into the new range here.
        state->Upper = int16_t(LowWordU(lParam));
        state->Lower = int16_t(HighWordU(lParam));
        return 0;
    case UDM_GETRANGE:
        // Each bound is cut to 16 bits, so an Upper of 70000 reads back as 4464; UDM_GETRANGE32
        // gives the full values.
        return TLResult(uint32_t(uint16_t(state->Upper)) | (uint32_t(uint16_t(state->Lower)) << 16));
    case UDM_SETRANGE32:
        state->Lower = int32_t(intptr_t(wParam));
        state->Upper = int32_t(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int32_t*>(wParam) = state->Lower;
        if (lParam)
            *reinterpret_cast<int32_t*>(lParam) = state->Upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int32_t old = state->Pos;
        const int32_t value = message == UDM_SETPOS ? int32_t(int16_t(LowWordU(lParam))) : int32_t(lParam);
        // std::clamp needs its bounds in order, hence the sorting: with a range from 100 to 0, a
        // value of 150 becomes 100.
        state->Pos =
            std::clamp(value, std::min(state->Lower, state->Upper), std::max(state->Lower, state->Upper));
        return old;
    }
    case UDM_GETPOS:
        // Gives the low 16 bits without sign, so -1 comes back as 65535 and the caller must
        // convert it.
        return TLResult(uint16_t(state->Pos));
    case UDM_GETPOS32:
        // The optional lParam points to an error flag; 0 reports success.
        if (lParam)
            *reinterpret_cast<int32_t*>(lParam) = 0;
        return state->Pos;
    case UDM_SETBUDDY: {
        const THwnd old = state->Buddy;
        state->Buddy = ParamToHwnd(TLParam(wParam));
        return HwndToParam(old);
    }
    case UDM_GETBUDDY:
        return HwndToParam(state->Buddy);
    case WM_GETOBJECT:
        return DescribeNumberControl(hwnd, wParam, lParam, TAccRole::SpinBox, state->Pos);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace host
