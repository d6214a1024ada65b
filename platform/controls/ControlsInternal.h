#pragma once

// What the controls of this folder share, in platform/controls only.

#include "host/base/Geometry.h"
#include "host/window/Messages.h"

#include <cstdint>
#include <string_view>

namespace layout {
class TFont;
}

namespace platform {

class TControl;
struct TLayoutValue;

/// Reflected control-colour notifications the system headers do not name.
constexpr uint32_t XN_CTLCOLORLISTBOX = host::XN_BASE + host::WM_CTLCOLORLISTBOX,
                   XN_CTLCOLORBTN = host::XN_BASE + host::WM_CTLCOLORBTN,
                   XN_CTLCOLORSCROLLBAR = host::XN_BASE + host::WM_CTLCOLORSCROLLBAR;

/// The rectangle DrawText gives a text in a font (DT_CALCRECT with `flags`), from (0, 0), `width` wide
/// for word breaking.
host::TRect MeasureText(layout::TFont& font, std::u16string_view text, uint32_t flags, int32_t width = 0);
/// The height of "A" in a font.
int32_t TextHeightOf(layout::TFont& font);

/// Whether the form that holds `control` has a hot-key box as its active control: buttons, boxes and
/// labels then leave Enter, Escape and mnemonics to it.
bool HotKeyBoxIsActive(const TControl* control);
/// Whether a form is loading its stored layout.
bool FormIsLoading(const TControl* control);

/// A boolean, integer or identifier property value of a stored layout.
bool LayoutBool(const TLayoutValue& value, bool& out);
bool LayoutInt(const TLayoutValue& value, int32_t& out);

} // namespace platform
