/*
 * Reads the C library's heap statistics and the kernel's page counts for this process; the heap
 * total also feeds a cached large-or-not answer.
 */
#include "host/base/MemoryStatus.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace host {

constexpr uint64_t LargeHeapBytes = uint64_t(1) << 30;

uint64_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out the blocks malloc maps directly with mmap, so hblkhd is added for them.
    return uint64_t(info.uordblks) + uint64_t(info.hblkhd);
}

uint64_t ResidentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "re");
    if (!file)
        return 0;
    unsigned long long total = 0, resident = 0;
    const bool read = std::fscanf(file, "%llu %llu", &total, &resident) == 2;
    std::fclose(file);
    const long page = ::sysconf(_SC_PAGESIZE);
    return read && page > 0 ? uint64_t(resident) * uint64_t(page) : 0;
}

bool IsHeapLarge()
{
    static unsigned calls = 0;
    static bool large = false;
    // Samples on calls 0, 4096, 8192 and so on; the calls between return the last answer.
    if ((calls++ & 4095) == 0)
        large = HeapBytesInUse() > LargeHeapBytes;
    return large;
}

} // namespace host
