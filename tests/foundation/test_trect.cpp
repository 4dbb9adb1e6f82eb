// The rectangle overlap test of the visible-area checks.
#include "foundation/trect.h"

#include <gtest/gtest.h>

TEST(TRect, OverlapCountsTouchingEdgesAndEmptyRectangles)
{
    struct row {
        TRect a, b;
        bool overlap;
    };
    const row rows[] = {
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true},   // corner contact
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true},    // edge contact
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false},   // beyond on the right
        {{0, 0, 10, 10}, {0, 11, 10, 20}, false},   // beyond below
        {{0, 0, 10, 10}, {-20, -20, -1, 5}, false}, // beyond on the left
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},       // inside
        {{5, 0, 5, 16}, {0, 0, 100, 100}, true},    // width 0 inside a visible area
        {{5, 0, 5, 16}, {6, 0, 100, 100}, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.a.intersects(r.b), r.overlap) << r.b.left << "," << r.b.top;
        EXPECT_EQ(r.b.intersects(r.a), r.overlap) << r.b.left << "," << r.b.top;
    }
}
