#pragma once

#include "host/base/Geometry.h"

#include <cstdint>
#include <string_view>

namespace host {
class TDeviceContext;
}
namespace model {
class TDoc;
}

namespace docwindow {

/// Draws the text an input method composes over the view at the caret (window pixels): the typing
/// font at the zoom, on the page colour, underlined, with its cursor. The document is untouched.
/// Returns the rectangle drawn.
host::TRect DrawCompositionAtCaret(model::TDoc& doc, host::TDeviceContext& dc, host::TPoint caret,
                                   std::u16string_view text, int32_t cursor);

} // namespace docwindow
