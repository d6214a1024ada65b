#pragma once

// The shell's side of the document windows' mouse (installed with the shell's services).

#include "shell/commands/CommandArgs.h"

#include <cstdint>

namespace docwindow {
class TMouseShell;
struct TCommandParam;
} // namespace docwindow

namespace shell {

docwindow::TMouseShell& DocWindowMouse();

/// The tagged value a parameterised command of the document window carries: an anchored zoom step
/// (ZoomStep), else its text (OpenLink's address), else its value (TabStopsDialog's tab stop), else
/// nothing.
TCommandArg CommandArgOf(int32_t command, const docwindow::TCommandParam& param);

} // namespace shell
