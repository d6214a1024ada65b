#pragma once

// Pictures of shapes written to files of their own, in the formats of the picture save dialog.

#include "model/TDocGraphic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model {
class TShape;
}

namespace files {

/// The entry of the picture save dialog's list that follows the formats: the picture's own file.
constexpr int32_t SaveDialogOwnFile = 6;

/// The format of an entry of the picture save dialog's list (BMP, EMF, WMF, JPEG, GIF, PNG in
/// its order); None for any other.
model::TPictureKind SaveDialogPictureKind(int32_t format);

/// The bytes of a picture file of a format: the picture's own bytes when it already has the
/// format, else an encoding of its rendering (a raster picture goes into an enhanced metafile
/// as one bitmap). Empty when the picture cannot be read or the format not written.
std::vector<uint8_t> PictureFileBytes(model::TShape& shape, model::TPictureKind format);

/// Writes a picture in the format of an entry of the picture save dialog, the file replaced
/// atomically; false when it could not.
bool SavePictureAs(model::TShape& shape, const std::u16string& fileName, int32_t format);

} // namespace files
