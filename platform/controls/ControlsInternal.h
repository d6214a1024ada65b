#pragma once

// What the controls of this folder share, in platform/controls only.

#include "host/base/Geometry.h"
#include "host/window/Messages.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace graphics {
class TFont;
} // namespace graphics

namespace platform {

class TControl;
class TControlCanvas;
class TWinControl;
struct TLayoutValue;
struct TMessage;

/// Reflected control-colour notifications the system headers do not name.
constexpr uint32_t XN_CTLCOLORLISTBOX = host::XN_BASE + host::WM_CTLCOLORLISTBOX,
                   XN_CTLCOLORBTN = host::XN_BASE + host::WM_CTLCOLORBTN,
                   XN_CTLCOLORSCROLLBAR = host::XN_BASE + host::WM_CTLCOLORSCROLLBAR;

/// The rectangle DrawText gives a text in a font (DT_CALCRECT with `flags`), from (0, 0), `width` wide
/// for word breaking.
host::TRect MeasureText(graphics::TFont& font, std::u16string_view text, uint32_t flags, int32_t width = 0);
/// The height of "A" in a font.
int32_t TextHeightOf(graphics::TFont& font);

/// Whether the form that holds `control` has a hot-key box as its active control: buttons, boxes and
/// labels then leave Enter, Escape and mnemonics to it.
bool HotKeyBoxIsActive(const TControl* control);
/// Whether a form is loading its stored layout.
bool FormIsLoading(const TControl* control);

/// Paints an owner-drawn item of a list or a combo box (the reflected WM_DRAWITEM) on the control's
/// canvas: the item's device context with the control's font and brush, the selection colours for a
/// selected item, then `draw` (a missing item, index -1, is only filled) and, when `wantsFocusRect`
/// answers true for the item's state, the focus rectangle. Nothing more once the control is freed.
void PaintOwnerDrawnItem(
    TWinControl& control, TControlCanvas& canvas, TMessage& message,
    const std::function<void(int32_t index, const host::TRect& rect, uint32_t state)>& draw,
    const std::function<bool(uint32_t state)>& wantsFocusRect);

/// A boolean, integer or identifier property value of a stored layout.
bool LayoutBool(const TLayoutValue& value, bool& out);
bool LayoutInt(const TLayoutValue& value, int32_t& out);

} // namespace platform
