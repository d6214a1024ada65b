// The global allocation functions, replaced so that every allocation of the
// program is counted; memory comes from malloc and goes back with free.

#include "bench/support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC cannot see that operator new and operator delete below pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

static std::atomic<uint64_t> g_allocations{0};

void* operator new(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace bench {

uint64_t AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

} // namespace bench
