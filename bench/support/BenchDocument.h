#pragma once

// Pieces of the generated documents the layout benchmarks lay out and paint.

#include "model/Forward.h"

#include <cstddef>
#include <cstdint>

namespace bench {

/// A new paragraph at the end of a story.
model::TPar& AppendParagraph(model::TDoc& doc, model::TStory story);

/// The lengths of a cell's prose: at least `Least` characters, and up to `Spread` - 1 more.
struct TCellLength {
    size_t Least;
    size_t Spread;
};

/// A table row of three cells of prose in the font, thin single borders all round; a header row
/// repeats on every page its table runs onto.
void AppendProseRow(model::TDoc& doc, int32_t font, uint32_t& seed, TCellLength length, bool headerRow);

/// A table of five rows of three cells of prose in the font, thin single borders all round;
/// with `headerRow` its first row repeats on every page it runs onto.
void AppendProseTable(model::TDoc& doc, int32_t font, uint32_t& seed, bool headerRow);

} // namespace bench
