#pragma once

#include <cstdint>

namespace docwindow {

/// Milliseconds of the clock the window times keys with (three Ctrl releases, held keys).
uint64_t Ticks();
/// Tests set the time the window reads; nullptr goes back to the monotonic clock.
void SetTicksSource(const uint64_t* now);

} // namespace docwindow
