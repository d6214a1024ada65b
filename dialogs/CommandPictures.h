#pragma once

// The toolbar strip's pictures on the dialogs' small picture buttons. The strip belongs to the
// shell: it lends its painter at start, and without one (tests) a button keeps a glyph in its place.

#include "host/base/Geometry.h"

#include <cstdint>
#include <functional>

namespace graphics {
class TCanvas;
}

namespace platform {
class TSpeedButton;
}

namespace dialogs {

/// Pictures of the strip that belong to no command.
constexpr int32_t AddressBookPicture = 1000000017;
constexpr int32_t CharacterTablePicture = 1000000018;
constexpr int32_t AutocorrectExceptionPicture = 1000000020;
constexpr int32_t AutocorrectOptionsPicture = 1000000021;
/// The magnifying glass of the previews' zoom buttons.
constexpr int32_t ZoomPicture = 1000000024;

/// Paints the strip's picture of a command or picture id on a button face filling `rect`, tinted as
/// enabled or not, through the shell; false without the shell or a picture.
bool PaintCommandPicture(graphics::TCanvas& canvas, const host::TRect& rect, int32_t picture, bool enabled);

/// Makes a button show a picture in a square in the middle of its face. Its caption becomes the
/// glyph drawn while no picture can be painted.
void ShowPictureOnButton(platform::TSpeedButton& button, int32_t picture);

} // namespace dialogs
