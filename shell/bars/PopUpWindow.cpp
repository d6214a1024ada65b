// What the command bars' pop-up windows share.

#include "shell/bars/PopUpWindow.h"

#include "host/window/Input.h"
#include "host/window/Messages.h"
#include "host/window/Window.h"
#include "host/window/WindowTypes.h"
#include "platform/ui/TApp.h"
#include "platform/ui/TWinControl.h"

namespace shell {

namespace {
/// Answer of WM_MOUSEACTIVATE: no activation, the click goes through.
constexpr int32_t MouseActivateNoActivate = 3;
} // namespace

void SetPopUpParams(platform::TCreateParams& params)
{
    params.Style = host::WS_POPUP;
    params.ExStyle = host::WS_EX_TOOLWINDOW | host::WS_EX_TOPMOST | host::WS_EX_NOACTIVATE;
    // Without an application object the pop-up is made with no owner.
    params.OwnerWindow = platform::HasApp() ? platform::App().Handle() : host::NullHwnd;
}

bool RefusePopUpActivation(platform::TMessage& message)
{
    if (message.Msg != host::WM_MOUSEACTIVATE)
        return false;
    message.Result = MouseActivateNoActivate;
    return true;
}

bool PopUpOwnerInactive(host::THwnd bar, host::THwnd popUp)
{
    // The tests go from the widest to the narrowest: the whole program, the window that holds the
    // bar, then the program's other windows.
    if (!host::IsProgramActive())
        return true;
    const host::THwnd top = host::GetAncestorTopLevel(bar);
    if (top == host::NullHwnd || !host::IsWindowEnabled(top))
        return true;
    const host::THwnd active = host::GetActiveWindow();
    // When no window is active the answer is false, so an open pop-up is not closed for that
    // reason alone.
    return active != host::NullHwnd && active != top && active != popUp;
}

void StepPopUpTracker(TOverflowTracker& tracker, const TOverflowTracker::TTick& tick, int64_t nowMs,
                      const std::function<void()>& open, const std::function<void()>& close)
{
    // The tracker has already changed its own open flag when a callback runs, so a callback that
    // calls SetOpened or SetClosed merely confirms it.
    switch (tracker.Tick(tick, nowMs)) {
    case TOverflowTracker::TAction::Open:
        open();
        break;
    case TOverflowTracker::TAction::Close:
        close();
        break;
    case TOverflowTracker::TAction::None:
        break;
    }
}

} // namespace shell
