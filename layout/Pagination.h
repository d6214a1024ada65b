#pragma once

// Pagination: the document's main text, notes, headers and footers laid out
// page by page into the document's page list, lazily and resumably.

#include <cstdint>

namespace model {
class TDoc;
class TCompoundFragment;
struct TDocRange;
enum class TStory : int32_t;
} // namespace model

namespace layout {

class TPage;

/// Frees the pages from `fromPage` on and builds pages until the document is
/// laid out or the page count passes `toPage`.
void Paginate(model::TDoc& doc, int32_t fromPage, int32_t toPage);
/// Paginates to the end unless the document is fully paginated.
void PaginateAll(model::TDoc& doc);
/// Every paragraph's lines and every page dropped, nothing rebuilt.
void DiscardLayout(model::TDoc& doc);
/// Laid out up to the end of the paragraph (through painting's look-ahead).
void EnsureParagraphLaidOut(model::TDoc& doc, int32_t paragraph);

/// The main text's last paragraph is placed to its end and no note waits.
bool IsLayoutComplete(model::TDoc& doc);
/// The main text's last paragraph is placed to its end, and so is the rest of a table it ends.
bool IsMainTextPlaced(model::TDoc& doc);
/// The visible paragraph at or before `paragraph` has lines, its last placed and reaching its end.
bool IsParagraphFullyPlaced(model::TDoc& doc, int32_t paragraph);
/// Every cell-ending paragraph of the range is fully placed (cells continuing a merge aside).
bool TableFullyPlaced(model::TDoc& doc, const model::TDocRange& table);
/// The story's paragraphs not hidden with their reference, as ranges.
void VisibleStoryRanges(model::TDoc& doc, model::TStory story, model::TCompoundFragment& out);

} // namespace layout
