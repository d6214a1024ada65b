#pragma once

#include "host/gdi/DrawText.h"
#include "host/window/WindowTypes.h"

#include <string_view>

// Visual styles: the desktop's look for buttons, fields, bars and windows, drawn on device contexts.
// On this desktop they are drawn with Qt's style (Fusion), through the entry points below.

namespace host {

/// Theme data of one class of elements; 0 is none.
using THTheme = uint32_t;

/// The entry points of a styles library. A null member is an entry point the library lacks.
struct TThemeLibrary {
    THTheme (*OpenThemeData)(THwnd window, std::u16string_view classList) = nullptr;
    int32_t (*CloseThemeData)(THTheme theme) = nullptr;
    int32_t (*DrawThemeBackground)(THTheme theme, TDeviceContext* dc, int32_t part, int32_t state,
                                   const TRect& rect, const TRect* clip) = nullptr;
    int32_t (*DrawThemeText)(THTheme theme, TDeviceContext* dc, int32_t part, int32_t state,
                             std::u16string_view text, uint32_t flags, uint32_t flags2,
                             const TRect& rect) = nullptr;
    int32_t (*GetThemeBackgroundContentRect)(THTheme theme, TDeviceContext* dc, int32_t part, int32_t state,
                                             const TRect& bounds, TRect& content) = nullptr;
    int32_t (*DrawThemeIcon)(THTheme theme, TDeviceContext* dc, int32_t part, int32_t state,
                             const TRect& rect) = nullptr;
    bool (*IsThemeBackgroundPartiallyTransparent)(THTheme theme, int32_t part, int32_t state) = nullptr;
    bool (*IsThemeActive)() = nullptr;
    int32_t (*DrawThemeParentBackground)(THwnd window, TDeviceContext* dc, const TRect* rect) = nullptr;
    int32_t (*GetThemeSysSize)(THTheme theme, int32_t sizeId) = nullptr;
};

/// The styles library of this desktop (Qt's style). Never null: the style is part of the program.
const TThemeLibrary* LoadThemeLibrary();

/// Switches the visual styles on or off for the whole program; every top-level window then receives
/// WM_THEMECHANGED, as when the user changes the desktop's look.
void SetVisualStylesEnabled(bool enabled);

} // namespace host
