/*
 * Registers the shell's dialog layouts once per process through a function-local static, and binds
 * click actions to a form's controls by name.
 */
#include "shell/ShellLayouts.h"

#include "platform/ui/TControl.h"

void RegisterShellDialogLayouts();

namespace shell {

void RegisterShellLayouts()
{
    static const bool registered = [] {
        RegisterShellDialogLayouts();
        return true;
    }();
    (void)registered;
}

void BindClicks(platform::TComponent& form,
                std::initializer_list<std::pair<const char*, std::function<void()>>> actions)
{
    for (const auto& entry : actions)
        if (auto* control = dynamic_cast<platform::TControl*>(form.FindComponent(entry.first))) {
            // The action is copied into the handler, because the list's entries end with the
            // caller's expression while OnClick stays set.
            const std::function<void()> action = entry.second;
            control->OnClick = [action](platform::TComponent*) {
                action();
            };
        }
}

} // namespace shell
