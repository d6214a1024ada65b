#pragma once

// The personalisation wizard on the program: the shell's side of what the wizard needs.

#include "platform/ui/InterfaceLook.h"

#include <cstdint>

namespace shell {

/// Runs "Personnalisation express" (QuickSetup, and the first start with `firstStart`).
void RunPersonalizeWizard(bool firstStart);

/// True on the program's first run: no run has been counted in the settings yet.
bool IsFirstRun();
/// At the end of start-up on the first run (not when started to print or to shut down): asks whether
/// to personalise the program now and runs the wizard on "Oui, faisons-le maintenant".
void OfferPersonalizationAtFirstRun();

/// The wizard's highlight bits (as `dialogs::HighlightBits`): the interface's own.
namespace PersonalizeHighlightBits = platform::HighlightBits;

/// The elements the wizard makes blink (its highlight bits); their painting ends with a red frame.
uint32_t PersonalizeHighlight();
void SetPersonalizeHighlight(uint32_t bits);

} // namespace shell
