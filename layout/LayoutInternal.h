#pragma once

// Helpers shared by the box tree, the flow engine, pagination and the view
// geometry; for the layout library's own sources only.

#include "model/TDocPosition.h"

#include <cstdint>

namespace model {
class TDoc;
class TLine;
class TShape;
} // namespace model

namespace layout {

/// Twips above a notes area that its separator line takes.
constexpr int32_t NoteSeparatorSpace = 270;

/// The laid-out line holding a shape's anchor; nullptr while its paragraph has no lines.
model::TLine* AnchorLineOf(const model::TShape& shape);
/// The anchor's line exists and is placed in a box.
bool IsAnchorLaidOut(const model::TShape& shape);
/// Offset 0 of the first main-text paragraph to the end of the last.
model::TDocRange MainTextRange(model::TDoc& doc);
/// The paragraph's end position (its length).
model::TDocPosition EndOfParagraph(model::TDoc& doc, int32_t paragraph);

} // namespace layout
