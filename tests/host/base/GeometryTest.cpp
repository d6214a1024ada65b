/*
 * Checks rectangle overlap and intersection with a table of cases, from crossing to merely
 * touching rectangles.
 */
#include "host/base/Geometry.h"

#include <gtest/gtest.h>

using host::TRect;

TEST(GeometryTest, OverlapsAndIntersect)
{
    struct TCase {
        const char* Name;
        TRect A, B;
        bool Overlap;
        TRect Common;
    };
    // Right and bottom are exclusive, so a rectangle ending at 10 shares nothing with one starting
    // at 10. When nothing is shared, the expected result is the default rectangle.
    const TCase cases[] = {
        {"crossing", {0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
        {"touching edges share no pixel", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},
        {"apart vertically", {0, 0, 10, 10}, {0, 12, 10, 20}, false, {}},
        {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -5}, true, {-5, -10, 0, -5}},
        // A rectangle of no width meets one that spans it, but their common part is empty.
        {"no width across", {5, 0, 5, 10}, {0, 0, 10, 10}, true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both functions are called with the arguments in either order, because the result must
        // not depend on it.
        EXPECT_EQ(host::Overlaps(c.A, c.B), c.Overlap);
        EXPECT_EQ(host::Overlaps(c.B, c.A), c.Overlap);
        EXPECT_EQ(host::Intersect(c.A, c.B), c.Common);
        EXPECT_EQ(host::Intersect(c.B, c.A), c.Common);
    }
}
