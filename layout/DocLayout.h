#pragma once

// What layout keeps per document: the laid-out pages and the view's
// arrangement of them. The document owns it through its layout slot.

#include "host/base/Geometry.h"
#include "model/TDoc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace layout {

class TPage;
class TTableBox;
struct TDocPaint;

/// The measure of the draft views, twips.
struct TDraftMeasure {
    int32_t LeftMargin = 0;
    int32_t ContentWidth = 0;
    int32_t BaseWidth = 0; // the content width before tables and shapes widen it
};

/// The pages of one document and how the view stands them in rows.
class TDocLayout final : public model::TDoc::TExtension {
public:
    TDocLayout() = default;
    ~TDocLayout() override;

    std::vector<TPage*> Pages;

    // The arrangement (view pixels).
    int32_t PagesPerRow = 1;
    /// The top of each page row; entries up to LastRow are valid.
    std::vector<int32_t> RowTops;
    int32_t LastRow = -1;
    /// Estimated rectangles live in the document's page-rectangle cache up to this index.
    int32_t LastEstimatedSlot = -1;

    TDraftMeasure Draft;

    /// The anchor marker of the selected shapes, view pixels; empty when none.
    host::TRect AnchorMarker{};
    bool HasAnchorMarker = false;

    /// The table under the mouse or the caret (the document window sets it);
    /// cleared when that box goes back to its pool.
    TTableBox* CurrentTableBox = nullptr;

    /// Pages of the last complete pagination in page layout, and of the last
    /// complete pagination of any kind.
    int32_t KnownPageCount = 0;
    int32_t LastCompleteCount = 0;
    /// The number of pages pagination kept when the text stopped making progress (a page that
    /// placed nothing new, or two pages that placed nothing): what follows is not laid out. -1
    /// while pagination has not stopped so; every pagination clears it.
    int32_t StoppedWithPages = -1;

    /// What the painters share during a paint of the document, made on first use.
    std::unique_ptr<TDocPaint> Paint;

    int32_t PageCount() const { return int32_t(Pages.size()); }
    TPage* Page(int32_t index) const { return Pages[size_t(index)]; }
};

/// The document's layout record, made on first use.
TDocLayout& DocLayout(model::TDoc& doc);
/// The record when one exists.
TDocLayout* FindDocLayout(const model::TDoc& doc);

} // namespace layout
