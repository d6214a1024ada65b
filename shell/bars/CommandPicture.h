#pragma once

// Command pictures from the toolbar image strip: copied into a button face, and painted as a
// button outside the bars (the document tab bar's scroll buttons).

#include "host/base/Geometry.h"
#include "shell/bars/ButtonTint.h"

#include <cstdint>
#include <vector>

namespace graphics {
class TCanvas;
}

namespace shell {

/// Copies a cell of the strip of `stripSize` pictures at `imageSize`, centred, over a white face of
/// `side` × `side` pixels (nearest pixel when the sizes differ): the narrow arrow parts and pressed
/// buttons sample the bar's own strip, so that no second strip is decoded for them.
void DrawPictureCell(std::vector<TPixel>& face, int32_t side, int32_t imageSize, int32_t cell,
                     int32_t stripSize);

/// Draws `pixels` (`width` a row) at `at` on the canvas.
void DrawPixels(graphics::TCanvas& canvas, host::TPoint at, const std::vector<TPixel>& pixels, int32_t width);

/// Paints a command's picture (`imageSize` pixels, centred) on a button face filling `rect`, tinted
/// as a bar button that is enabled or not.
void PaintCommandButton(graphics::TCanvas& canvas, const host::TRect& rect, int32_t command,
                        int32_t imageSize, bool enabled);

/// A command's picture on a small button of a dialog: from the strip whose cells fit the face best;
/// false when the id has no picture.
bool PaintDialogPicture(graphics::TCanvas& canvas, const host::TRect& rect, int32_t command, bool enabled);

} // namespace shell
