#pragma once

// The view of a document: its pages stood in rows on a plane of pixels, the
// document extent, the scroll origin and the scroll bars; the measure of the
// draft views, a page's side margins, zoom modes and scrolling along one axis.

#include "layout/DocLayout.h"

#include <cstdint>

namespace model {
class TDoc;
struct TPageParams;
enum class TZoomMode : uint8_t;
} // namespace model

namespace layout {

/// Arranges the laid-out pages (and estimates the rest), sets the extent,
/// clamps the origin and sets the scroll bars. Nothing without a window.
void ArrangePages(model::TDoc& doc);
/// The measure of the draft views, cached until the draft-width flag is cleared.
const TDraftMeasure& MeasureDraftViewWidth(model::TDoc& doc);

/// The margins that apply on a page: twips and pixels at the zoom.
struct TSideMargins {
    int32_t LeftTwips = 0;
    int32_t RightTwips = 0;
    int32_t LeftPixels = 0;
    int32_t RightPixels = 0;
};
/// Left and right exchange on pages of odd index when the margins are mirrored.
void GetPageSideMargins(const model::TDoc& doc, const model::TPageParams& params, int32_t pageIndex,
                        TSideMargins& out);

/// Stores the zoom mode and applies its zoom.
void SetZoomMode(model::TDoc& doc, model::TZoomMode mode);
/// Scrolls the window's contents along one axis to a new origin, pixels.
void ScrollContentsY(model::TDoc& doc, int32_t y);
void ScrollContentsX(model::TDoc& doc, int32_t x);
/// Page geometry and maxima again, every page freed.
void ResetPageGeometry(model::TDoc& doc);
/// Every page back to the pools; the document is no longer fully paginated.
void FreePages(model::TDoc& doc);

/// Pages shown in the window, from the page rows of the last arrangement.
int32_t FirstVisiblePage(model::TDoc& doc);
int32_t LastVisiblePage(model::TDoc& doc);
int32_t MostVisiblePage(model::TDoc& doc);

} // namespace layout
