#pragma once

// The stored layouts of the shell's own dialogs, and the binding of their buttons.

#include <functional>
#include <initializer_list>
#include <utility>

namespace platform {
class TComponent;
}

namespace shell {

/// Registers the layouts of the shell's dialogs (once; later calls do nothing).
void RegisterShellLayouts();

/// Gives each control of `form` named in `actions` its click action; names with no control are
/// passed over.
void BindClicks(platform::TComponent& form,
                std::initializer_list<std::pair<const char*, std::function<void()>>> actions);

} // namespace shell
