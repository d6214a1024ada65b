#pragma once

// One entry of an owner-drawn list of languages.

#include "host/base/Geometry.h"
#include "model/LanguageId.h"

#include <cstdint>

namespace graphics {

class TCanvas;

/// Draws the language's entry in the rectangle: the canvas brush behind it,
/// the dictionary mark (shared glyph 13) first when the spell checker has a
/// dictionary for it, then its name, vertically centred. With the separator
/// (list boxes pass it for the last history entry) a line in the font colour
/// runs along the row bottom - 3 and the row bottom - 1 is in the brush.
void DrawLanguageItem(model::TLanguageId id, TCanvas& canvas, bool separator, const host::TRect& rect,
                      bool hasDictionary);

} // namespace graphics
