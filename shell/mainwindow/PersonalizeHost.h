#pragma once

// The personalisation wizard on the program: the shell's side of what the wizard needs.

#include <cstdint>

namespace shell {

/// Runs "Personnalisation express" (QuickSetup, and the first start with `firstStart`).
void RunPersonalizeWizard(bool firstStart);

/// The wizard's highlight bits (as `dialogs::HighlightBits`).
namespace PersonalizeHighlightBits {
constexpr uint32_t Toolbars = 1, DocumentBar = 2, ControlBoards = 4, Rulers = 8;
}

/// The elements the wizard makes blink (its highlight bits); their painting ends with a red frame.
uint32_t PersonalizeHighlight();
void SetPersonalizeHighlight(uint32_t bits);

} // namespace shell
