#pragma once

// The toolbar image strip: one square cell per command picture (cell 0 the empty image), made by
// the build from the command pictures at 20, 24 and 28 pixels and scales 1 and 2, and the command
// id of every cell.

#include <cstdint>
#include <span>

namespace host {
class TDibSection;
}

namespace shell {

/// The cell of a command's picture (the picture of the command it borrows one from, if any); -1
/// when it has none. 0 gives the empty cell.
int32_t CommandImageIndex(int32_t command);
/// The command id of every cell, in strip order.
std::span<const int32_t> ToolbarImageCommands();
/// The PNG strip of an image size (20, 24, 28) at scale 1 or 2: cell i at x = i × size × scale;
/// empty for other sizes.
std::span<const uint8_t> ToolbarStripPng(int32_t imageSize, int32_t scale);

/// The decoded strip whose cells are nearest `cellSize` pixels (the smallest at least that big, or
/// the largest); loaded once. Its cells are square: Height() × Height().
const host::TDibSection& ToolbarStripFor(int32_t cellSize);

} // namespace shell
