#pragma once

#include <cstdint>

namespace host {

/// Milliseconds of a monotonic clock since an arbitrary start; never wraps.
uint64_t TickCount64();

/// Milliseconds from `earlier` to `later` of TickCount64, 0 when `later` is before it.
inline uint64_t TicksBetween(uint64_t earlier, uint64_t later)
{
    return later > earlier ? later - earlier : 0;
}

} // namespace host
