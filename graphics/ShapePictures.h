#pragma once

// The pictures of shapes as the model loads them: metafiles played and raster
// pictures copied or stretched, with a cached dimmed rendering.

#include "host/base/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host {
class TDibSection;
class TEnhMetafile;
} // namespace host

namespace model {
class TLoadedPicture;
class TPictureServices;
} // namespace model

namespace graphics {

/// Decodes the pictures of shapes for the model's registry.
model::TPictureServices& ShapePicturesService();

/// A loaded picture over decoded pixels (the alpha byte is ignored).
std::unique_ptr<model::TLoadedPicture> MakeRasterPicture(std::unique_ptr<host::TDibSection> pixels);
/// A loaded picture over an enhanced metafile.
std::unique_ptr<model::TLoadedPicture> MakeMetafilePicture(std::unique_ptr<host::TEnhMetafile> metafile);

/// The PNG file of decoded pixels (alpha ignored), with the smallest exact palette where one fits.
std::vector<uint8_t> EncodePngOfPixels(const host::TDibSection& pixels);

/// A metafile's frame in pixels of its reference device: frame width x device
/// pixels / (device millimetres x 100), both edges of the frame counted.
host::TSize MetafilePixelSize(const host::TEnhMetafile& metafile);

} // namespace graphics
