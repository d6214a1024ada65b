#pragma once

#include "host/base/Geometry.h"

#include <cstdint>

namespace docwindow {

/// What the keyboard code keeps between keys in one document window: the goal column of vertical
/// moves, the page keys' start, the key being pressed and its repeats, hot-key capture and the
/// quick Ctrl releases. The form owns it (`TDocForm::Keys()`).
struct TKeyState {
    /// Goal column of vertical moves, pixels in its line, 0x80000000 unset; the x of its line's
    /// box; its table (first paragraph), -1 none.
    int32_t GoalColumn = int32_t(0x80000000);
    int32_t GoalBoxX = 0;
    int32_t GoalTable = -1;
    /// The caret rectangle successive PgUp and PgDn start from; empty when unset.
    host::TRect PageKeyRect{};
    /// The key being pressed (or the character typed without a key); 0 between characters.
    int32_t KeyCode = 0;
    int32_t DeadKeyCode = 0;
    bool HotKeyCapturePending = false;
    uint8_t HotKeyCaptureShift = 0;
    int64_t NudgeStartTick = 0;
    int32_t KeyRepeatCount = 0;
    int32_t LastSoundedKey = 0;
    /// Three quick Ctrl releases open fast navigation (input/Keys.cpp).
    int64_t CtrlReleaseTick = 0;
    int32_t CtrlReleaseCount = 0;
};

} // namespace docwindow
