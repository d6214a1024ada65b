#pragma once

// Edit actions on whole paragraphs (joins, splits at line ends, sorts, moves)
// and the recorders of single sub-operations other commands use.

#include "model/TCompoundFragment.h"

#include <cstdint>

namespace model {
class TDoc;
}

namespace editing {

/// Joins runs of non-blank paragraphs of first..last; blank ones stay as separators.
void JoinParagraphs(model::TDoc& doc, int32_t first, int32_t last);
/// Breaks each paragraph of first..last at the starts of its laid-out lines 2..n.
void SplitAtLineEnds(model::TDoc& doc, int32_t first, int32_t last);
/// Sorts runs of paragraphs (cell by cell in tables); true when a sort was recorded.
bool SortParagraphs(model::TDoc& doc, int32_t first, int32_t last, bool descending);
/// The selection, or the caret's paragraph; in a table, ranges within one row widen to it.
model::TFragmentPtr SelectionToRows(model::TDoc& doc);
/// Moves the selected paragraphs (whole rows in tables) up (< 0) or down (> 0).
void MoveParagraphs(model::TDoc& doc, int32_t direction);

/// Records a move of paragraphs first..last before `destination`, then puts
/// note paragraphs back in the order of their references.
void RecordParagraphMove(model::TDoc& doc, int32_t first, int32_t last, int32_t destination);
/// Records the replacement of the element at an offset by a paragraph end of a
/// kind (2 ordinary, 4 cell end, 7 line break).
void RecordEndReplacement(model::TDoc& doc, int32_t paragraph, int32_t offset, int32_t kind);
/// Appends (without executing) a copy of the selected shapes, for undo and redo.
void RecordShapeSelection(model::TDoc& doc);

} // namespace editing
