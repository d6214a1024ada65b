#pragma once

// The colours the drawing tests paint with.

#include "host/gdi/GdiTypes.h"

namespace host {

inline constexpr TColorRef White = 0xFFFFFF;
inline constexpr TColorRef Red = Rgb(255, 0, 0);
inline constexpr TColorRef Blue = Rgb(0, 0, 255);

} // namespace host
