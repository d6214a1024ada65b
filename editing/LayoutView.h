#pragma once

// What an edit asks of layout beyond its own functions: the pages of
// paragraphs and positions, the caret, scrolling and repaints. Editing calls
// layout's pagination, visible pages and scrolling (layout/Pagination.h,
// layout/ViewGeometry.h) directly.

#include <cstdint>

namespace model {
class TDoc;
struct TDocPosition;
struct TDocRange;
} // namespace model

namespace editing {

/// The page of the paragraph's first line; -1 when it is not laid out.
int32_t PageOfParagraph(model::TDoc& doc, int32_t paragraph);
/// The page the position lies on once laid out; -1 when none.
int32_t PageOfPosition(model::TDoc& doc, const model::TDocPosition& position);
/// The page still has footnote or endnote text to place.
bool HasPendingNotes(model::TDoc& doc, int32_t page);
/// The range lies on the pages the window shows (false while it is not laid out).
bool IsRangeVisible(model::TDoc& doc, const model::TDocRange& range);
/// Lays out the pages up to the position.
void EnsureLayoutAtPosition(model::TDoc& doc, const model::TDocPosition& position);
/// Brings into view the square whose lower right corner is the point, twips
/// from the line that holds the anchor.
void ScrollToPoint(model::TDoc& doc, const model::TDocPosition& anchor, int32_t x, int32_t y);
/// Recomputes the caret's shape and point and shows it there.
void PlaceCaret(model::TDoc& doc);
/// Repaints the band of a range's paragraphs, whose lines kept their places; an empty range
/// repaints the whole view.
void PaintView(model::TDoc& doc, const model::TDocRange& range);
/// Repaints at an idle tick after a delay, milliseconds.
void ScheduleRedraw(model::TDoc& doc, int32_t delay);
/// The cell box of a table paragraph takes the cell's new range.
void SetCellBoxRange(model::TDoc& doc, int32_t paragraph, const model::TDocRange& cell);

} // namespace editing
