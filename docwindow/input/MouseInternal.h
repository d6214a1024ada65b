#pragma once

// Shared by the mouse code of the document window (press, move, release, drag selection).

#include "docwindow/input/Mouse.h"
#include "host/base/Geometry.h"
#include "model/TDocPosition.h"

#include <cstdint>
#include <vector>

namespace model {
class TDoc;
class TLine;
class TShape;
} // namespace model
namespace layout {
class TPage;
}
namespace platform {
struct TMessage;
}

namespace docwindow {

class TDocForm;
struct TDocHitInfo;

/// The window point of a mouse message (signed 16-bit halves).
host::TPoint MessagePoint(const platform::TMessage& message);

/// Alt alone, as the mouse reads it: Alt down and no header or footer edited.
bool AltDown();
bool CtrlDown();
bool ShiftDown();

/// The selection becomes one range (`add`: a new range of a multiple selection), its anchor the
/// range's start and the caret `caret`; the window's caret, rulers and interface follow.
void SelectRangeFromMouse(TDocForm& form, model::TDoc& doc, const model::TDocRange& range,
                          const model::TDocPosition& caret, bool add = false);
/// The caret moves to a position with the selection cleared; the anchor follows.
void PlaceCaretClearing(TDocForm& form, model::TDoc& doc, const model::TDocPosition& position);

/// The line a position stands on (its cached line when it is laid out), nullptr when none.
model::TLine* LineOfPosition(model::TDoc& doc, const model::TDocPosition& position);
/// The first and the last caret place of a line as a range.
model::TDocRange LineRange(model::TDoc& doc, model::TLine& line);

/// The text cursor over a hit: the tool's variant, italic when asked, outside the spotlight.
int32_t TextCursor(model::TDoc& doc, const TDocHitInfo& hit);

/// A floating shape's rectangle on the page that shows it, twips; false when no page does.
bool ShapeRectOnPage(model::TDoc& doc, model::TShape& shape, host::TRect& twips, int32_t& pageIndex);
/// The edges of the boxes of a page, twips, and the same less the shape's width (height).
void CollectBoxEdges(model::TDoc& doc, layout::TPage* page, int32_t width, int32_t height,
                     std::vector<int32_t>& xs, std::vector<int32_t>& ys);

/// Milliseconds of the window's clock.
uint64_t MouseTicks();

} // namespace docwindow
