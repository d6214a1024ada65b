#pragma once

// The pictures of the update and installation windows: SVG drawings of the project, built into the
// program, rendered at the size their window gives them.

#include "shell/update/PortableCopy.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace graphics {
class TBitmap;
class TGraphic;
} // namespace graphics

namespace shell {

/// The SVG text of a picture: "CHK4UPDATES" (the banner of the update window), "PC", "FLASHDRIVE"
/// and "DOWNARROW" (the installation window); empty for another name.
std::string_view WindowPictureSvg(std::string_view name);
/// The picture as a graphic to show; null for an unknown name.
std::unique_ptr<graphics::TGraphic> WindowPicture(std::string_view name);
/// The picture of the installation window, `width` × `height` pixels on white: the device the copy
/// comes from on the left, the one it goes to on the right, the arrow between them, each as high as
/// the picture less a margin. Null for a size below 1.
std::unique_ptr<graphics::TBitmap> InstallPicture(TCopyDirection direction, int32_t width, int32_t height);

} // namespace shell
