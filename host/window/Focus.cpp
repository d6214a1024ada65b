// Keyboard focus, activation and mouse capture: the layer's own state, which the desktop follows.

#include "host/window/Input.h"

#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "host/window/WindowInternal.h"

namespace host {

THwnd GetFocus()
{
    return Windowing().Focus;
}
THwnd GetActiveWindow()
{
    return Windowing().AppActive ? Windowing().Active : NullHwnd;
}
THwnd GetCapture()
{
    return Windowing().Capture;
}

THwnd GetForegroundWindow()
{
    return GetActiveWindow();
}

bool IsProgramActive()
{
    return Windowing().AppActive;
}

THwnd SetFocus(THwnd hwnd)
{
    TWindowing& state = Windowing();
    THwnd old = state.Focus;
    if (hwnd == old)
        return old;
    if (hwnd != NullHwnd) {
        if (!LiveWindowRecord(hwnd))
            return NullHwnd;
        THwnd top = GetAncestorTopLevel(hwnd);
        if (GetActiveWindow() != top) {
            SetActiveWindow(top);
            if (!LiveWindowRecord(hwnd))
                return NullHwnd;
        }
        old = state.Focus;
        if (old == hwnd)
            return old;
    }
    if (old != NullHwnd && LiveWindowRecord(old))
        BackendCommitComposition(old);
    state.Focus = hwnd;
    if (old != NullHwnd && LiveWindowRecord(old))
        SendMessage(old, WM_KILLFOCUS, TWParam(uint32_t(hwnd)), 0);
    if (state.Focus != hwnd)
        return old;
    BackendSetKeyboardFocus(hwnd != NullHwnd ? FindWindowRecord(hwnd) : nullptr);
    if (hwnd != NullHwnd && LiveWindowRecord(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, TWParam(uint32_t(old)), 0);
    return old;
}

static void SendAppActivation(bool active)
{
    std::vector<THwnd> tops = Windowing().TopLevels;
    for (THwnd t : tops)
        if (LiveWindowRecord(t))
            SendMessage(t, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

/// Makes `hwnd` the active window. `askDesktop` false: the desktop has activated it already and
/// says so; it is not asked for it again. Asking back would reorder what the desktop does: with two
/// activations still on their way (a dialog ends and gives the activation back to its owner, then a
/// window shows and takes it), each report would ask for its window again after the other, and the
/// two windows would trade the activation for ever.
static THwnd Activate(THwnd hwnd, bool askDesktop)
{
    TWindowing& state = Windowing();
    if (hwnd != NullHwnd) {
        hwnd = GetAncestorTopLevel(hwnd);
        if (!LiveWindowRecord(hwnd))
            return NullHwnd;
    }
    THwnd old = GetActiveWindow();
    if (hwnd == old)
        return old;
    if (hwnd != NullHwnd && !state.AppActive) {
        state.AppActive = true;
        state.Active = NullHwnd;
        old = NullHwnd;
        SendAppActivation(true);
    }
    state.Active = hwnd;
    if (old != NullHwnd && LiveWindowRecord(old)) {
        SendMessage(old, WM_NCACTIVATE, 0, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, HwndToParam(hwnd));
    }
    if (state.Active != hwnd)
        return old;
    if (hwnd == NullHwnd) {
        SetFocus(NullHwnd);
        return old;
    }
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window)
        return old;
    MoveTopLevelToFront(hwnd);
    for (THwnd owner = window->Owner; owner != NullHwnd;) {
        TWindowRecord* ownerWindow = LiveWindowRecord(owner);
        if (!ownerWindow)
            break;
        ownerWindow->LastActivePopup = hwnd;
        owner = ownerWindow->Owner;
    }
    if (window->Widget) {
        BackendApplyZOrder(*window);
        if (askDesktop)
            BackendActivate(*window);
    }
    SendMessage(hwnd, WM_NCACTIVATE, 1, 0);
    if (TWindowRecord* w = LiveWindowRecord(hwnd)) {
        uint32_t minimized = w->ShowState == TShowState::Minimized ? 1 : 0;
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE | (minimized << 16), HwndToParam(old));
    }
    return old;
}

THwnd SetActiveWindow(THwnd hwnd)
{
    return Activate(hwnd, true);
}

bool SetForegroundWindow(THwnd hwnd)
{
    if (!LiveWindowRecord(hwnd))
        return false;
    SetActiveWindow(hwnd);
    return true;
}

/// The window that takes the activation when `leaving` stops being active: its owner when that can
/// take it, else the topmost visible, enabled, mapped top-level window.
static THwnd NextActiveWindow(THwnd leaving)
{
    TWindowRecord* window = FindWindowRecord(leaving);
    auto canTake = [leaving](THwnd h) {
        TWindowRecord* w = LiveWindowRecord(h);
        return w && h != leaving && w->Widget && IsWindowVisible(h) && !(w->Style & WS_DISABLED) &&
               w->ShowState != TShowState::Minimized;
    };
    if (window && window->Owner != NullHwnd && canTake(window->Owner))
        return window->Owner;
    for (THwnd t : Windowing().TopLevels)
        if (canTake(t))
            return t;
    return NullHwnd;
}

void ForgetInputStateOf(THwnd hwnd, bool destroying)
{
    TWindowing& state = Windowing();
    auto inTree = [hwnd](THwnd h) {
        return h != NullHwnd && (h == hwnd || IsChild(hwnd, h));
    };
    if (destroying && inTree(state.Capture))
        ReleaseCapture();
    TWindowRecord* window = FindWindowRecord(hwnd);
    if (!window)
        return;
    if (!window->IsChild() && state.Active == hwnd) {
        THwnd next = NextActiveWindow(hwnd);
        if (next != NullHwnd) {
            SetActiveWindow(next);
        } else {
            SetActiveWindow(NullHwnd);
        }
    } else if (destroying && inTree(state.Focus)) {
        THwnd parent = window->IsChild() ? window->Parent : NullHwnd;
        SetFocus(parent != NullHwnd && LiveWindowRecord(parent) ? parent : NullHwnd);
    }
    if (inTree(state.Focus))
        state.Focus = NullHwnd;
}

THwnd SetCapture(THwnd hwnd)
{
    TWindowing& state = Windowing();
    THwnd old = state.Capture;
    if (hwnd == old || !LiveWindowRecord(hwnd))
        return old;
    state.Capture = hwnd;
    BackendGrabMouse(FindWindowRecord(hwnd));
    if (old != NullHwnd && LiveWindowRecord(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, HwndToParam(hwnd));
    return old;
}

bool ReleaseCapture()
{
    TWindowing& state = Windowing();
    THwnd old = state.Capture;
    if (old == NullHwnd)
        return true;
    state.Capture = NullHwnd;
    BackendGrabMouse(nullptr);
    if (FindWindowRecord(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

void OnDesktopActivated(THwnd hwnd)
{
    TWindowRecord* window = LiveWindowRecord(hwnd);
    if (!window || GetActiveWindow() == hwnd)
        return;
    if (window->Style & WS_DISABLED) {
        // A window disabled by a modal run does not take the activation: its last pop-up does.
        THwnd active = Windowing().Active;
        if (TWindowRecord* current = LiveWindowRecord(active); current && current->Widget)
            BackendActivate(*current);
        return;
    }
    Activate(hwnd, false);
}

void OnDesktopDeactivatedApp()
{
    TWindowing& state = Windowing();
    if (!state.AppActive)
        return;
    THwnd old = state.Active;
    if (old != NullHwnd && LiveWindowRecord(old)) {
        SendMessage(old, WM_NCACTIVATE, 0, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    SetFocus(NullHwnd);
    state.AppActive = false;
    SendAppActivation(false);
}

} // namespace host
