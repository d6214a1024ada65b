#pragma once

// Where each character and paragraph format value occurs in a document, and the search that
// selects every fragment formatted like the selection.

#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
}

namespace editing {

/// One value of one attribute and the ranges that hold it, in document order. `Extra` tells apart
/// paragraph entries that share a value: the first-line indent for the left indent, the
/// multiple flag for the line spacing.
struct TFormatOccurrence {
    int32_t Key = 0;
    int32_t Value = 0;
    int32_t Extra = 0;
    std::vector<model::TDocRange> Ranges;
};

/// The values of a document: character attributes (0 to 22, the character style left out) and
/// paragraph attributes (1, 2 and 4 to 23, the list slots 18 to 21 left out).
struct TFormatOccurrences {
    std::vector<TFormatOccurrence> Character;
    std::vector<TFormatOccurrence> Paragraph;
};

/// Walks the main text and the notes. Runs of one value join across paragraph ends, and across
/// the end marker of a table row.
TFormatOccurrences AnalyseDocumentFormats(model::TDoc& doc);

/// The ranges formatted like the selection (like the caret without one): the same value of every
/// character attribute set in the current character format (`character`) and of every paragraph
/// attribute set in the current paragraph format (`paragraph`). Empty when none is found, when an
/// attribute has no occurrence, or when the ranges are the selection itself.
std::vector<model::TDocRange> FindSimilarRanges(model::TDoc& doc, bool character, bool paragraph);

/// The ranges found become the selection, the caret goes to the first and is brought into view;
/// the number of ranges, 0 (the selection left alone) when none was found.
int32_t FindSimilarFormatting(model::TDoc& doc, bool character, bool paragraph);

} // namespace editing
