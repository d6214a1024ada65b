/*
 * Checks a bounds-checked reader over a byte buffer in both byte orders, including what it does
 * once a read does not fit.
 */
#include "host/base/TByteCursor.h"

#include <gtest/gtest.h>

TEST(TByteCursorTest, ReadsLittleEndianAndStopsAtTheEnd)
{
    const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
    host::TByteCursor cur(bytes, sizeof(bytes));
    EXPECT_EQ(cur.ReadU16(), 0x1234);
    EXPECT_EQ(cur.ReadU32(), 0x12345678u);
    EXPECT_FALSE(cur.Failed());
    // The failed read gives 0 and consumes nothing, so the position stays at 6. The next one-byte
    // read would fit, yet it gives 0 as well.
    EXPECT_EQ(cur.ReadU32(), 0u); // only one byte left
    EXPECT_TRUE(cur.Failed());
    EXPECT_EQ(cur.ReadU8(), 0); // the failure is sticky
    EXPECT_EQ(cur.Position(), 6u);
}

TEST(TByteCursorTest, HugeCountsFailWithoutOverflow)
{
    const uint8_t bytes[4] = {};
    host::TByteCursor cur(bytes, sizeof(bytes));
    // Counts near 2^64 must be refused as too large, not wrap round into a small offset that seems
    // to fit.
    EXPECT_FALSE(cur.Skip(~uint64_t(0)));
    EXPECT_TRUE(cur.Failed());
    host::TByteCursor other(bytes, sizeof(bytes));
    EXPECT_TRUE(other.Skip(2));
    EXPECT_FALSE(other.Has(uint64_t(1) << 63));
}

TEST(TByteCursorTest, ReadsBigEndian)
{
    const uint8_t bytes[] = {0x12, 0x34, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0x05};
    host::TByteCursor cur(bytes, sizeof(bytes));
    EXPECT_EQ(cur.ReadU16BE(), 0x1234);
    // The bytes FF FE make 65534, which is -2 as a signed 16-bit value.
    EXPECT_EQ(cur.ReadI16BE(), -2);
    EXPECT_EQ(cur.ReadU32BE(), 0x01020304u);
    EXPECT_EQ(cur.ReadU16BE(), 0); // one byte left
    EXPECT_TRUE(cur.Failed());
}
