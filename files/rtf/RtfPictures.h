#pragma once

// Pictures and shapes of RTF: \pict groups, \shp groups with their properties,
// and the pictures of linked picture files.

#include "files/Services.h"
#include "host/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TShape;
}

namespace files {

/// The picture and shape reader the program installs in the files registry.
TRtfPictures& RtfPicturesService();

/// The points of a "pWrapPolygonVertices" value: every "(x,y)" pair of valid numbers, at most
/// MaxWrapPolygonPoints; a last pair equal to the first (the closing point written) is dropped.
std::vector<host::TPoint> ParseWrapPolygon(std::string_view text);
constexpr size_t MaxWrapPolygonPoints = 4096;
/// The value text of a wrap polygon: "8;N" then ";(x,y)" per point and the first point again.
std::string WriteWrapPolygon(const std::vector<host::TPoint>& points);

/// Gives a shape a 1 x 1 PNG picture of one colour in a new backing file.
bool MakeSolidFillPicture(model::TShape& shape, uint32_t color);

} // namespace files
