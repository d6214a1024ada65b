/*
 * Holds one unowned pointer to the hint box that takes the menu's commands; a box's destructor
 * clears it only if it still points there.
 */
#include "shell/commands/HintBoxMenu.h"

namespace shell {

THintBoxMenuTarget::~THintBoxMenuTarget()
{
    ClearHintBoxMenuTarget(this);
}

static THintBoxMenuTarget* g_hintBox = nullptr;

void SetHintBoxMenuTarget(THintBoxMenuTarget* box)
{
    g_hintBox = box;
}

void ClearHintBoxMenuTarget(const THintBoxMenuTarget* box)
{
    if (g_hintBox == box)
        g_hintBox = nullptr;
}

THintBoxMenuTarget* HintBoxMenuTarget()
{
    return g_hintBox;
}

} // namespace shell
