#include "foundation/geometry.h"
#include "foundation/shared_helpers.h"

#include "platform/memory_status.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void expect_point(const c_dpoint& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}
void expect_pos(const paint::Pos2d& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}
} // namespace

TEST(Vectors, ArithmeticAndUnit)
{
    c_dpoint a(1, 2), b(4, 6);
    expect_point(c_dpoint_minus(a, b), 3, 4); // second minus first
    expect_point(c_dpoint_add(a, b), 5, 8);
    EXPECT_DOUBLE_EQ(c_dpoint_length(c_dpoint(3, 4)), 5);
    expect_point(c_dpoint_unit(c_dpoint(3, 4)), 0.6, 0.8);
    expect_point(c_dpoint_unit(c_dpoint(0, 0)), 0, 0);
    expect_point(c_dpoint_rotate(c_dpoint(1, 0), M_PI / 2), 0, 1);
}

TEST(CurveHandles, StraightRunCornersAndDegenerateSegment)
{
    c_dpoint h1, h2;
    // Four points on a line: full length 0.3889 x 10 along it.
    curve_handles(c_dpoint(0, 0), c_dpoint(10, 0), c_dpoint(20, 0), c_dpoint(30, 0), h1, h2);
    expect_point(h1, 13.889, 0);
    expect_point(h2, 16.111, 0);

    // Right angle at p1 keeps the full length: the tangent halves the corner.
    curve_handles(c_dpoint(10, -10), c_dpoint(10, 0), c_dpoint(20, 0), c_dpoint(30, 0), h1, h2);
    EXPECT_NEAR(std::hypot(h1.x - 10, h1.y), 3.889, 1e-3);
    expect_point(h2, 16.111, 0);

    // A 45 degree corner at p1 halves it.
    double s = 10 / std::sqrt(2.0);
    curve_handles(c_dpoint(10 + s, s), c_dpoint(10, 0), c_dpoint(20, 0), c_dpoint(30, 0), h1, h2);
    EXPECT_NEAR(std::hypot(h1.x - 10, h1.y), 3.889 / 2, 1e-3);

    // p0 on the ray from p1 through p2 (angle 0): the two directions cancel, so the handle
    // stays on its anchor whatever its length; the other end is unaffected.
    curve_handles(c_dpoint(15, 0), c_dpoint(10, 0), c_dpoint(20, 0), c_dpoint(30, 0), h1, h2);
    expect_point(h1, 10, 0);
    expect_point(h2, 16.111, 0);

    // p1 equal to p2: both handles on their anchors.
    curve_handles(c_dpoint(0, 0), c_dpoint(5, 5), c_dpoint(5, 5), c_dpoint(9, 1), h1, h2);
    expect_point(h1, 5, 5);
    expect_point(h2, 5, 5);
}

TEST(Lines, ThroughParallelPerpendicularAndIntersectionRules)
{
    using paint::Pos2d;
    c_line2d v = c_line2d::through(Pos2d(1, 2), Pos2d(1, 5));
    EXPECT_TRUE(v.vertical);
    EXPECT_EQ(v.x, 1);
    expect_pos(c_line2d::point_at(v, 7), 0, 0);
    expect_pos(c_line2d::intersection(v, c_line2d(2, 0)), 1, 2);
    expect_pos(c_line2d::intersection(c_line2d(2, 0), v), 1, 2);
    // Both vertical: the origin.
    expect_pos(c_line2d::intersection(v, c_line2d::through(Pos2d(3, 0), Pos2d(3, 1))), 0, 0);
    // Parallel lines meet at (0, intercept of the first).
    expect_pos(c_line2d::intersection(c_line2d(1, 1), c_line2d(1, 3)), 0, 1);
    // Crossing lines.
    expect_pos(c_line2d::intersection(c_line2d(1, 0), c_line2d(-1, 4)), 2, 2);

    c_line2d l = c_line2d::through(Pos2d(0, 1), Pos2d(2, 5));
    EXPECT_DOUBLE_EQ(l.slope, 2);
    EXPECT_DOUBLE_EQ(l.intercept, 1);
    c_line2d par = c_line2d::parallel_through(l, Pos2d(1, 0));
    EXPECT_DOUBLE_EQ(par.slope, 2);
    EXPECT_DOUBLE_EQ(par.intercept, -2);
    EXPECT_TRUE(c_line2d::parallel_through(v, Pos2d(9, 9)).vertical);
    EXPECT_EQ(c_line2d::parallel_through(v, Pos2d(9, 9)).x, 9);

    c_line2d perp = c_line2d::perpendicular_through(l, Pos2d(2, 5));
    EXPECT_DOUBLE_EQ(perp.slope, -0.5);
    EXPECT_DOUBLE_EQ(perp.intercept, 6);
    c_line2d hp = c_line2d::perpendicular_through(c_line2d(0, 5), Pos2d(4, 5));
    EXPECT_TRUE(hp.vertical);
    EXPECT_EQ(hp.x, 4);
    c_line2d vp = c_line2d::perpendicular_through(v, Pos2d(4, 7));
    EXPECT_FALSE(vp.vertical);
    EXPECT_EQ(vp.slope, 0);
    EXPECT_EQ(vp.intercept, 7);
}

TEST(IntGrid, ZeroedRowMajorFillAndFree)
{
    c_int_grid g(3, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(g.get(c, r), 0);
    g.set(2, 1, 7);
    EXPECT_EQ(g.cells[2 + 1 * 3], 7);
    g.fill(-1);
    EXPECT_EQ(g.get(0, 0), -1);
    EXPECT_EQ(g.get(2, 1), -1);
    g.free();
    EXPECT_EQ(g.cells, nullptr);
    g.fill(3); // nothing to fill, no crash
}

TEST(Colors, Rgb16FromRgb8ShiftsByEight)
{
    paint::Rgb16 c = rgb16_from_rgb8(paint::Rgb(255, 128, 0));
    EXPECT_EQ(c.r, 65280);
    EXPECT_EQ(c.g, 32768);
    EXPECT_EQ(c.b, 0);
    c.clear();
    EXPECT_EQ(c.r + c.g + c.b, 0);
}

TEST(MemoryStatus, LowThirtyTwoBitsOfEachCount)
{
    platform::set_meminfo_source([] {
        return std::string("MemTotal: 8388608 kB\nMemAvailable: 2097152 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n");
    });
    int load, tp, ap, tpf, apf, tv, av;
    get_memory_status(load, tp, ap, tpf, apf, tv, av);
    platform::set_meminfo_source({});
    EXPECT_EQ(load, 75);
    // 8 GiB and 2 GiB have no low 32 bits.
    EXPECT_EQ(tp, 0);
    EXPECT_EQ(ap, static_cast<int>(static_cast<uint32_t>(2147483648ull)));
}
