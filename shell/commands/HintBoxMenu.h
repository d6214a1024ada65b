#pragma once

// The menu of a rich hint box (the reveal-formatting and sections pages of the control board): while
// its "HYPERBOX" menu is open, the menu's commands go to the box that shows it.

#include <cstdint>

namespace shell {

/// A rich hint box while its "HYPERBOX" menu is open: the menu's commands, MapExpandAll "Développer
/// tout" and MapCollapseAll "Réduire tout", go to it.
class THintBoxMenuTarget {
public:
    virtual ~THintBoxMenuTarget();
    virtual void HintBoxMenuCommand(int32_t id) = 0;
};

/// The box shows its menu (`box`), or the box goes away (nullptr, or its own address: a box clears
/// only itself).
void SetHintBoxMenuTarget(THintBoxMenuTarget* box);
void ClearHintBoxMenuTarget(const THintBoxMenuTarget* box);
THintBoxMenuTarget* HintBoxMenuTarget();

} // namespace shell
