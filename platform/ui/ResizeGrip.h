#pragma once

#include "host/window/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class TControl;
class THintWindow;

/// The resize grip of a control aligned to the left or right edge of its parent: a band along its inner
/// edge where a press starts an edge drag that shows a line across the parent and sets the width on
/// release. Made zero-filled on first use (GetResizeGrip) and freed with the control.
struct TResizeGrip {
    TResizeGrip();
    ~TResizeGrip();

    bool On = false;
    /// 0 follows the control's alignment; 3 left-aligned (band at the right edge); 4 right-aligned.
    uint8_t Edge = 0;
    bool Dragging = false;
    int32_t MinWidth = 0;
    int32_t MaxWidth = 0; ///< 0 or less: no upper limit
    int32_t PressX = 0;
    int32_t LineOffset = 0;
    int32_t LinePos = 0;
    int32_t LineTop = 0, LineBottom = 0; ///< screen Y range of the line; equal: the control's height
    std::function<void(TControl*)> OnDblClick;
    int32_t ExtraWidth = 0; ///< added to the standard edge width to form the band
    bool ShowSizeHint = false;
    bool HintAtCursor = false;
    std::function<void(int32_t pixels, std::string& text)> OnSizeText;
    std::function<void(TControl*, int32_t& width)> OnResizing;
    /// When set, receives the final width instead of the control's Width being set.
    std::function<void(TControl*, int32_t& width)> OnResized;

    std::unique_ptr<THintWindow> SizeHint;
    /// The thin top-most window that stands for the line (there is no screen device context to invert).
    host::THwnd Line{};
};

/// The width of the band: the standard edge width plus the grip's extra width.
int32_t GripBandWidth(const TResizeGrip& grip);
/// Whether a client X of the control lies in the band (false when the grip is off or has no edge).
bool InGripBand(TControl& control, const TResizeGrip& grip, int32_t x);

} // namespace platform
