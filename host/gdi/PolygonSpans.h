#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace host {

/// Walks the pixels of closed polygons, taken together, row by row within `bounds`: a pixel belongs
/// when its centre lies inside by the fill mode (GDI's rule, so a rectangle's right and bottom
/// edges stay out). `span(y, left, right)` gets each run of a row, `right` excluded. `counts` gives
/// each polygon's number of points; polygons of fewer than three points fill nothing.
void PolygonSpans(const TPoint* points, const int32_t* counts, size_t polygons, TPolyFillMode mode,
                  const TRect& bounds, const std::function<void(int32_t, int32_t, int32_t)>& span);

} // namespace host
