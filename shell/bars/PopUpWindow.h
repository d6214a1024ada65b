#pragma once

// What the pop-up windows of the command bars share (a bar's overflow window, the tab bar's
// drop-down): a borderless tool window on top, owned by the program's window, that a click never
// activates; and the step of the tracker that opens it over its bar and closes it once the pointer
// has been away for a moment.

#include "host/window/WindowTypes.h"
#include "shell/bars/TBarHover.h"

#include <cstdint>
#include <functional>

namespace platform {
struct TCreateParams;
struct TMessage;
} // namespace platform

namespace shell {

/// The creation settings of such a pop-up.
void SetPopUpParams(platform::TCreateParams& params);
/// Answers the pop-up's mouse activation: the click goes through and nothing is activated. False
/// for any other message.
bool RefusePopUpActivation(platform::TMessage& message);
/// True when the window that holds `bar` is not the one the user works in: the program is not
/// active, a modal window disables it, or another window of the program than it and `popUp` is
/// the active one. Its pop-up then closes.
bool PopUpOwnerInactive(host::THwnd bar, host::THwnd popUp);
/// One step of `tracker`: runs `open` or `close` when it says so.
void StepPopUpTracker(TOverflowTracker& tracker, const TOverflowTracker::TTick& tick, int64_t nowMs,
                      const std::function<void()>& open, const std::function<void()>& close);

} // namespace shell
