// The mouse side of controls: the wheel's way to the control that can scroll, context menus and what a
// windowless control tells assistive technology.

#include "platform/ui/TControl.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/MessageQueue.h"
#include "host/window/Window.h"
#include "platform/dialogs/Menus.h"
#include "platform/ui/ControlHelpers.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TScrollingWinControl.h"
#include "platform/ui/TWinControl.h"

#include <cstdlib>

namespace platform {
using namespace host;

bool TControl::DescribeAccessible(TAccItem&)
{
    return false;
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    // Setting the same menu again returns early, so the free notification is neither removed nor
    // registered a second time.
    if (m_popupMenu == menu)
        return;
    // The menu is not owned. The free notification tells this control when the menu dies, so it
    // must move from the old menu to the new one together with the pointer.
    if (m_popupMenu)
        RemoveFreeNotification(m_popupMenu);
    m_popupMenu = menu;
    if (menu)
        FreeNotification(menu);
}

bool TControl::ShowContextMenu(TPoint point)
{
    for (TControl* control = this; control; control = control->Parent()) {
        if (TPopupMenu* menu = control->GetPopupMenu()) {
            // Cancelling the form's modes can run code that destroys this control. In that case
            // true is returned without a popup, since neither `this` nor the menu found may be
            // used any more.
            TControlWatch watch(this);
            if (TForm* form = GetParentForm())
                form->CancelModes(this);
            if (!watch.Alive())
                return true;
            menu->SetPopupSource(control);
            // The point belongs to this control, even when the menu was found on a parent, so the
            // conversion starts here and not at `control`.
            const TPoint screen = ClientToScreen(point);
            menu->Popup(screen.X, screen.Y);
            return true;
        }
        // Tested after the control's own menu, so the flag hides only the menus of its parents.
        if (control->ControlStyle() & cstyle::StopsPopupSearch)
            return false;
    }
    return false;
}

void TControl::WheelNotch(int32_t, int32_t, bool) {}

/// The window a control draws in: its own, or its parent's for a windowless one.
static THwnd WindowOf(TControl* control)
{
    for (TControl* c = control; c; c = c->Parent())
        if (auto* windowed = dynamic_cast<TWinControl*>(c); windowed && windowed->HasWindow())
            return windowed->Handle();
    return NullHwnd;
}

static bool& WheelGuard()
{
    static bool sending = false;
    return sending;
}

void TControl::WheelRouting(TMessage& message)
{
    // The search starts at the wheel target if one is set, and climbs past controls that do not
    // scroll for as long as the parent is also under the mouse.
    TControl* candidate = m_wheelTarget ? m_wheelTarget : this;
    while (candidate->WheelKind() == TWheelKind::None && candidate->Parent() &&
           MouseOverControl(candidate->Parent()))
        candidate = candidate->Parent();
    const TPoint cursor = GetCursorScreenPos();
    const THwnd underCursor = WindowFromPoint(cursor);
    const bool scrollingWindowHere =
        candidate->WheelKind() == TWheelKind::ScrollingWindow && WindowOf(candidate) == underCursor;
    const bool scrollBarOverThis = candidate->WheelKind() == TWheelKind::ScrollBar && MouseOverControl(this);
    if (!scrollingWindowHere && !scrollBarOverThis) {
        if (m_wheelTarget && MouseOverControl(m_wheelTarget)) {
            message.Result = m_wheelTarget->Perform(message.Msg, message.WParam, message.LParam);
            return;
        }
        auto* windowed = dynamic_cast<TWinControl*>(this);
        if (windowed && windowed->HasWindow() && windowed->Handle() == underCursor) {
            DefaultHandler(message);
        } else if (underCursor != NullHwnd && !WheelGuard()) {
            // The receiving window may route the wheel back here. The guard stops the two from
            // forwarding to each other without end, and it is cleared on an exception too, or
            // forwarding would stay off.
            WheelGuard() = true;
            try {
                SendMessage(underCursor, message.Msg, message.WParam, message.LParam);
            } catch (...) {
                WheelGuard() = false;
                throw;
            }
            WheelGuard() = false;
        }
        message.Result = 1;
        return;
    }
    const int32_t lines = 3;
    // The delta is the signed high word: 0xFF88 reads as -120, which gives direction +1, down.
    const int16_t delta = HighWord(TLParam(message.WParam));
    const int32_t direction = delta > 0 ? -1 : 1;
    TShiftState shiftState = 0;
    if (GetKeyState(vk::Shift) & 0x8000)
        shiftState |= shift::Shift;
    if (GetKeyState(vk::Control) & 0x8000)
        shiftState |= shift::Ctrl;
    if (GetKeyState(vk::LButton) & 0x8000)
        shiftState |= shift::Left;
    if (GetKeyState(vk::RButton) & 0x8000)
        shiftState |= shift::Right;
    // A handler takes the place of the built-in scrolling. It gets the raw size of the delta, such
    // as 40, and WheelRemainder stays untouched.
    if (OnMouseWheel) {
        OnMouseWheel(this, shiftState, std::abs(int32_t(delta)), direction, lines);
        message.Result = 1;
        return;
    }
    if ((shiftState & ~shift::Shift) == 0) {
        // Smooth wheels send less than a notch at a time: the deltas add up until they make one.
        // A turn the other way starts afresh.
        if ((candidate->WheelRemainder < 0) != (delta < 0))
            candidate->WheelRemainder = 0;
        // Three deltas of 40 make 40, 80 and 120, so the third one scrolls a notch and leaves 0. A
        // single delta of 300 scrolls two notches and leaves 60.
        candidate->WheelRemainder += delta;
        TControlWatch watch(candidate);
        while (watch.Alive() && std::abs(candidate->WheelRemainder) >= 120) {
            // The notch is taken off before WheelNotch runs, because that call may destroy the
            // candidate; the loop checks the watch before it reads the remainder again.
            candidate->WheelRemainder -= candidate->WheelRemainder > 0 ? 120 : -120;
            candidate->WheelNotch(direction, lines, shiftState == shift::Shift);
        }
        // A part of a notch is kept, not left to the window's own scrolling.
        message.Result = 1;
    }
    if (message.Result == 0)
        DefaultHandler(message);
}

} // namespace platform
