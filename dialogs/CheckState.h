#pragma once

// The state a dialog's three-state check box shows of what it stands for.

#include <cstdint>

namespace platform {
enum class TCheckBoxState : uint8_t;
}

namespace dialogs {

/// The three states of a check box: grey when the things it stands for differ.
enum class TCheckState : uint8_t { Off = 0, On = 1, Grey = 2 };

/// The check box's own state of a state: unchecked, checked and greyed have the same values.
constexpr platform::TCheckBoxState CheckBoxStateOf(TCheckState state)
{
    return platform::TCheckBoxState(uint8_t(state));
}

} // namespace dialogs
