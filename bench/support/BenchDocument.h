#pragma once

// Pieces of the generated documents the layout benchmarks lay out and paint.

#include "model/Forward.h"

#include <cstdint>

namespace bench {

/// A new paragraph at the end of a story.
model::TPar& AppendParagraph(model::TDoc& doc, model::TStory story);

/// A table of five rows of three cells of prose in the font, thin single borders all round;
/// with `headerRow` its first row repeats on every page it runs onto.
void AppendProseTable(model::TDoc& doc, int32_t font, uint32_t& seed, bool headerRow);

} // namespace bench
