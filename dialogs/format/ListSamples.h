#pragma once

// The drawn items of the lists that show a line: an underline kind as its line, a border width as
// its text beside a bar of that thickness.

#include <cstdint>

namespace graphics {
class TCanvas;
}
namespace host {
struct TRect;
}

namespace dialogs {

/// An item of the underline list: the kind's line (its name for none and words only), drawn in the
/// canvas's font colour on its brush.
void DrawUnderlineItem(graphics::TCanvas& canvas, const host::TRect& rect, int32_t kind);
/// An item of the border width list: the width's text, then a bar as thick as the width at the
/// screen's resolution (at least one pixel), in the canvas's font colour on its brush.
void DrawBorderWidthItem(graphics::TCanvas& canvas, const host::TRect& rect, int32_t twips);

} // namespace dialogs
