#pragma once

// The arguments of the commands above 199999. A command receives one tagged
// value; each id reads the record of its own kind and does nothing with any other.

#include "model/DocTypes.h"

#include <cstdint>
#include <string>
#include <variant>

namespace host {
struct TPoint;
}

namespace shell {

/// AddToFavoritesFolder: a shortcut to the file goes into a sub-folder of the favourites.
struct TAddToFavoritesArg {
    std::u16string Path;
    std::u16string Folder;
};

/// ZoomTo: a zoom percentage, or a fit mode to switch to (none: the percentage counts).
struct TZoomArg {
    int32_t Percent = 100;
    model::TZoomMode FitMode = model::TZoomMode::None;
};

/// ZoomStep: one zoom step in or out, keeping the anchor (when given) in place.
struct TZoomStepArg {
    bool ZoomIn = true;
    bool HasAnchor = false;
    int32_t AnchorX = 0;
    int32_t AnchorY = 0;
    int32_t Step = 10;
};

/// ConvertLayout: the selection typed with one keyboard layout is converted into another.
struct TLayoutConversionArg {
    int32_t Choice = 2;
    int32_t FromLayout = 0;
    int32_t ToLayout = 0;
};

/// What hot keys carry to the font, size and colour commands.
struct TVarCommandParam {
    std::u16string Text;
    int32_t Value = 0;
};

/// No argument, a 32-bit value (sizes, colours, kinds, indexes, levels), a text (a path, a style or
/// font name, a folder), or one of the records above.
using TCommandArg = std::variant<std::monostate, int32_t, std::u16string, TAddToFavoritesArg, TZoomArg,
                                 TZoomStepArg, TLayoutConversionArg, TVarCommandParam>;

} // namespace shell
