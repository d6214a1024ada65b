#pragma once

#include <cstdint>

namespace host {

/// True when the program holds more heap than pools should add to (1 GiB).
/// Pools free released objects outright instead of keeping them while this holds.
/// Sampled: the allocator is asked at most once per 4096 calls.
bool IsHeapLarge();

/// Bytes of heap the allocator reports as in use.
uint64_t HeapBytesInUse();

/// Bytes of memory the process holds resident (from /proc/self/statm); 0 when unknown.
uint64_t ResidentBytes();

} // namespace host
