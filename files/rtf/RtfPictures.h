#pragma once

// Pictures and shapes of RTF: \pict groups, \shp groups with their properties,
// and the pictures of linked picture files.

#include "host/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
class TShape;
} // namespace model

namespace files {

class TRtfReader;

/// Reads a picture or shape destination (\pict, \shp ...) whose opening the
/// reader has passed; false leaves the group to the reader, which skips it whole.
bool ReadPictureDestination(TRtfReader& reader, int word);
/// A new inline picture shape of `doc` from a picture file; nullptr when the
/// file is no picture.
model::TShape* CreateShapeFromPictureFile(model::TDoc& doc, const std::string& path);
/// Gives a placeholder shape its blank picture (a white 1 x 1 picture).
void MakePlaceholderPicture(model::TShape& shape);
/// The picture's rows outside its middle third are white: a placeholder.
bool IsBlankPlaceholderPicture(const model::TShape& shape);

/// The points of a "pWrapPolygonVertices" value: every "(x,y)" pair of valid numbers, at most
/// MaxWrapPolygonPoints; a last pair equal to the first (the closing point written) is dropped.
std::vector<host::TPoint> ParseWrapPolygon(std::string_view text);
constexpr size_t MaxWrapPolygonPoints = 4096;
/// The value text of a wrap polygon: "8;N" then ";(x,y)" per point and the first point again.
std::string WriteWrapPolygon(const std::vector<host::TPoint>& points);

/// Gives a shape a 1 x 1 PNG picture of one colour in a new backing file.
bool MakeSolidFillPicture(model::TShape& shape, uint32_t color);

} // namespace files
