#pragma once

#include "host/base/Geometry.h"
#include "host/gdi/GdiTypes.h"

#include <cstdint>

// Screen facts and pointer helpers the controls share.

namespace platform {

class TControl;

/// The pointer on the screen, and in a control's client coordinates.
host::TPoint GetCursorScreenPos();
host::TPoint GetCursorClientPos(const TControl* control);
/// True when the pointer lies in the control's rectangle (client origin, Width × Height).
bool MouseOverControl(const TControl* control);
/// True when two points are at least the drag distance apart on an axis.
bool DragThresholdExceeded(host::TPoint a, host::TPoint b);

/// The scaled system metrics of the environment (the desktop's own before the environment started).
int32_t VScrollWidth();
int32_t HScrollHeight();
int32_t MenuCheckWidth();
int32_t MenuCheckHeight();
int32_t DragWidth();
int32_t DragHeight();
/// The screen rectangle the environment keeps (hints and centred forms stay on it).
host::TRect ScreenArea();
/// The status-bar font of the desktop, its height scaled to the interface (the hint window's font).
host::TLogFont StatusFont();

} // namespace platform
