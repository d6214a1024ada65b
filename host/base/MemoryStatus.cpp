#include "host/base/MemoryStatus.h"

#include <malloc.h>

namespace host {

constexpr uint64_t LargeHeapBytes = uint64_t(1) << 30;

uint64_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return uint64_t(info.uordblks) + uint64_t(info.hblkhd);
}

bool IsHeapLarge()
{
    static unsigned calls = 0;
    static bool large = false;
    if ((calls++ & 4095) == 0)
        large = HeapBytesInUse() > LargeHeapBytes;
    return large;
}

} // namespace host
