#pragma once

// What a dialog or a panel not built yet does in its place: it tells the user so by its name.

#include <string_view>

namespace dialogs {

/// Tells the user that `name` is not available in this version of the program.
void SayNotYetAvailable(std::u16string_view name);
/// The same for a name in UTF-8, and reports `call` (the stand-in's own function,
/// "dialogs::ShowColumnsDialog") as a call of a layer not built yet, which tests read.
void NotYetAvailable(const char* call, std::string_view name);

} // namespace dialogs
