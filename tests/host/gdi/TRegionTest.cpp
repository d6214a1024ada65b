/*
 * Combines, subtracts and moves rectangles in a region, then checks membership, bounds and
 * emptiness.
 */
#include "host/gdi/TRegion.h"

#include <gtest/gtest.h>

using namespace host;

TEST(TRegionTest, CombinesRectangles)
{
    TRegion r(TRect{0, 0, 10, 10});
    r.CombineRect({5, 5, 15, 15}, TCombineMode::Or);
    EXPECT_TRUE(r.Contains(12, 12));
    EXPECT_FALSE(r.Contains(12, 2));
    EXPECT_EQ(r.Box(), (TRect{0, 0, 15, 15}));
    r.CombineRect({0, 0, 15, 5}, TCombineMode::Diff);
    EXPECT_FALSE(r.Contains(1, 1));
    r.Offset(100, 0);
    // This was (1, 6) before the move, just below the removed rows 0 to 4.
    EXPECT_TRUE(r.Contains(101, 6));
    TRegion empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(TRegion(TRect{3, 3, 3, 9}).IsEmpty());
}
