/*
 * Checks that handles map to the added pointers and that a removed, zero or unknown handle gives
 * null.
 */
#include "host/base/THandleTable.h"

#include <gtest/gtest.h>

TEST(THandleTableTest, HandlesAreNeverZeroAndNeverReused)
{
    host::THandleTable table;
    int a = 0, b = 0, c = 0;
    const uint32_t ha = table.Add(&a);
    const uint32_t hb = table.Add(&b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(table.Get(ha), &a);
    table.Remove(ha);
    EXPECT_EQ(table.Get(ha), nullptr);
    const uint32_t hc = table.Add(&c);
    // A new handle for the freed place keeps a stale ha from reaching c.
    EXPECT_NE(hc, ha);
    EXPECT_EQ(table.Get(hb), &b);
    EXPECT_EQ(table.Get(0), nullptr);
    EXPECT_EQ(table.Get(0x7FFFFFF0u), nullptr);
}
