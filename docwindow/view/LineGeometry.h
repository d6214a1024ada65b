#pragma once

// Where boxes and lines stand in the view, for hit tests and caret moves.

#include "host/base/Geometry.h"

#include <cstdint>

namespace model {
class TLine;
}
namespace layout {
class TBox;
}

namespace docwindow {

/// The view rectangle of a box, pixels.
host::TRect ViewRectOf(const layout::TBox* box);
/// The view point where a box's lines count their x and top from.
host::TPoint ContentOrigin(const layout::TBox* box);
/// The last place of a line the caret may take: before its final break or paragraph mark.
int32_t LastCaretPlace(const model::TLine& line);

} // namespace docwindow
