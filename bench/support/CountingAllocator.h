#pragma once

// The benchmarks that report allocations link CountingAllocator.cpp, which
// replaces the global allocation functions with ones that count each call.

#include <cstdint>

namespace bench {

/// Allocations made through operator new since the program started.
uint64_t AllocationCount();

} // namespace bench
