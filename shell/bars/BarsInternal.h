#pragma once

// Shared by the command bars' sources only: the catalogue's width tables at 96 dots per inch.
// `column` is ButtonSize × 2 + ReducedSpacing.

#include <cstdint>

namespace shell {

int32_t DefaultBarWidth96(int32_t index, int32_t column);
int32_t DefaultSideWidth96(int32_t column);
/// 0 for a command that is no combo box.
int32_t DefaultComboWidth96(int32_t command, int32_t column);

} // namespace shell
