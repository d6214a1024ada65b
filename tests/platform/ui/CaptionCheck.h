#pragma once

#include "platform/ui/TWinControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uitest {

/// What does not show whole in a form or a panel as it stands (read from its layout, or filled by
/// the program): one line per fault, named "`name`.control". A caption must fit its control (a
/// button's, a check box's, a group box's, a label's lines within its height), a combo box's items
/// its field, a label sized to its caption must run into no control and past no edge, and the button
/// row of a standard dialog must stand clear of every other control. `dotsPerInch` scales the group
/// box's margin.
std::vector<std::string> CaptionFaults(platform::TWinControl& root, const std::string& name,
                                       int32_t dotsPerInch);

/// The caption without its mnemonic marks ("&&" stays one "&").
std::string WithoutMnemonics(std::string text);

} // namespace uitest
