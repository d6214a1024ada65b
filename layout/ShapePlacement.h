#pragma once

// A floating shape placed from its position properties onto the box its
// anchor paragraph is laid out in, and back.

#include "host/base/Geometry.h"

#include <cstdint>

namespace model {
class TDoc;
class TShape;
class TShapeProps;
} // namespace model

namespace layout {

class TBox;

/// Tells the anchor line's top to be looked up.
constexpr int32_t LookUpLineTop = int32_t(0x80000000);

/// The shape's rectangle from its offsets, twips: in page coordinates, or in
/// the coordinates of the placing box when the anchor lies in a table.
/// `lineTop` is the anchor line's top in its box.
host::TRect OffsetsToBoxRect(model::TShape& shape, const host::TRect& offsets, TBox& box, int32_t lineTop);
/// The stored offsets of a rectangle given as OffsetsToBoxRect answers it;
/// returns the vertical amount taken off for paragraph and line references.
int32_t BoxRectToOffsets(model::TShape& shape, const host::TRect& rect, TBox& box, host::TRect& offsets,
                         int32_t lineTop);

/// Keeps a floating shape where `placedAs` puts it while its position properties become those of
/// `wanted`: `wanted`'s offsets (and references, as the conversion settles them) are recomputed from
/// the rectangle in the anchor's box. The document is paginated a few pages at a time until the
/// anchor is laid out; false, with `wanted` untouched, when it never is. The shape is left as it was.
bool KeepShapePlace(model::TDoc& doc, model::TShape& shape, const model::TShapeProps& placedAs,
                    model::TShapeProps& wanted);

} // namespace layout
