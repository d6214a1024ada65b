#pragma once

// The border preview of "Propriétés du tableau": a table of one or two rows and columns whose borders
// are the six border elements, laid out and painted by the document engine; the bands a click finds
// each element in, and the hint over them.

#include "dialogs/format/TableProps.h"
#include "host/base/Geometry.h"

#include <array>
#include <cstdint>
#include <string>

namespace graphics {
class TCanvas;
}

namespace dialogs {

using TBorderStates = std::array<TBorderState, BorderElement::Count>;

/// The preview table as RTF: a page `width` × `height` pixels at `dotsPerInch` with margins of 25
/// pixels, `columns` × `rows` cells 100 % wide, each row exactly (height − 50) / rows high.
std::string BorderPreviewRtf(const TBorderStates& states, int32_t columns, int32_t rows, int32_t width,
                             int32_t height, int32_t dotsPerInch);
/// The band, 9 pixels wide along its line, where a click finds an element; empty for an inside element
/// the preview does not show.
host::TRect BorderElementBand(int element, int32_t columns, int32_t rows, int32_t width, int32_t height);
/// The element under a point, -1 when none.
int BorderElementAt(int32_t x, int32_t y, int32_t columns, int32_t rows, int32_t width, int32_t height);
/// "Mélange de différentes bordures", "Sans bordure", or the width in points and the colour's name.
std::u16string BorderElementHint(const TBorderState& state);
/// Paints the preview (the element `highlighted` darkened toward the highlight colour, -1 for none),
/// framed in the grey-text colour; the document engine lays it out when it can, else lines are drawn.
/// Paints an RTF sample laid out by the document engine into the canvas's top left corner, the pixels
/// of `band` tinted toward the highlight colour; false when the engine could not lay it out.
bool PaintSampleDocument(graphics::TCanvas& canvas, const std::string& rtf, int32_t width, int32_t height,
                         const host::TRect& band);
void PaintBorderPreview(graphics::TCanvas& canvas, const TBorderStates& states, int32_t columns, int32_t rows,
                        int32_t width, int32_t height, int highlighted);
/// The picture id of a preset button for a preview of that many columns and rows: four layouts
/// (1 × 1 has only "Sans bordures" and "Toutes les bordures"), ids 1000000001 to 1000000014.
int32_t BorderPresetPictureId(TBorderPreset preset, int32_t columns, int32_t rows);

} // namespace dialogs
