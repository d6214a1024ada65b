#include "host/base/MemoryStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The figure is what the process holds in memory: touching 64 MiB raises it by about as much.
TEST(MemoryStatusTest, ResidentBytesFollowTouchedMemory)
{
    const uint64_t before = host::ResidentBytes();
    ASSERT_GT(before, 0u);
    constexpr size_t size = size_t(64) << 20;
    std::unique_ptr<char[]> block(new char[size]);
    std::memset(block.get(), 1, size);
    const uint64_t after = host::ResidentBytes();
    volatile char keep = block[size - 1];
    (void)keep;
    EXPECT_GE(after, before + size / 2);
    EXPECT_LT(after, before + size * 4);
}

} // namespace
