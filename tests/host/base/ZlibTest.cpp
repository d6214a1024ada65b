#include "host/base/Zlib.h"

#include <gtest/gtest.h>

TEST(ZlibTest, RoundTripsAndRefusesDamage)
{
    const std::string text(10000, 'a');
    const std::string packed = host::DeflateZlib(text);
    ASSERT_EQ(uint8_t(packed[0]), 0x78);
    EXPECT_EQ(uint8_t(packed[1]), 0xDA);
    host::TResult<std::string> unpacked = host::InflateZlib(packed, 1 << 20);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked.Value(), text);
    EXPECT_FALSE(host::InflateZlib(packed, 100)) << "the budget holds";
    EXPECT_FALSE(host::InflateZlib(packed.substr(0, packed.size() - 2), 1 << 20));
    EXPECT_FALSE(host::InflateZlib(packed + "x", 1 << 20));
    EXPECT_FALSE(host::InflateZlib("not zlib", 1 << 20));
    EXPECT_TRUE(host::InflateZlib(host::DeflateZlib(""), 10));
}
