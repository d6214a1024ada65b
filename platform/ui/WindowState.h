#pragma once

// Whether a window shows at its normal size, minimised or maximised.

#include <cstdint>

namespace platform {

/// Kept as a byte where settings store a window's state.
enum class TWindowState : uint8_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };
using enum TWindowState;

} // namespace platform
