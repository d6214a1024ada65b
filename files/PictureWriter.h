#pragma once

// Pictures of shapes written to files of their own, in the formats of the picture save dialog.

#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TShape;
}

namespace files {

/// The formats of the picture save dialog, in its order.
namespace PictureFileFormat {
enum : int32_t { Bmp = 0, Emf = 1, Wmf = 2, Jpeg = 3, Gif = 4, Png = 5, OwnFile = 6 };
}

/// The bytes of a picture file in one of those formats: the picture's own bytes when it already
/// has the format, else an encoding of its rendering (a raster picture goes into an enhanced
/// metafile as one bitmap). Empty when the picture cannot be read or the format not written.
std::vector<uint8_t> PictureFileBytes(model::TShape& shape, int32_t format);

/// Writes a picture in a format of the picture save dialog, the file replaced
/// atomically; false when it could not.
bool SavePictureAs(model::TShape& shape, const std::u16string& fileName, int32_t format);

} // namespace files
