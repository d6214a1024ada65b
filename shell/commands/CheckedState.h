#pragma once

// The checked state of a command, shared by its menu item and by the look of its bar button.

#include <cstdint>

namespace shell {

/// A command's checked state; a mixed one (the selection differs) draws the button striped.
enum class TChecked : uint8_t { No = 0, Yes = 1, Mixed = 2 };

} // namespace shell
