// Perspective grids: the lines of both types in the order they are built, the division of the
// depicted plane into equal bands, the nearest-line snap and the switch of family.
#include "foundation/geometry.h"
#include "foundation/params.h"
#include "foundation/perspective_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace paint;

namespace {

// What a snap asked for.
struct recording_target : c_grid_snap_target {
    void set_straight_ruler(const Pos2d& a, const Pos2d& b) override
    {
        p1 = a;
        p2 = b;
        ++rulers;
    }
    void replace_guide_line(const SubPath& line) override { guide_items = line.items.size(); }
    void show_ui_line(SubPath* line) override
    {
        ++ui_lines;
        delete_sub_path(line);
    }
    Pos2d p1, p2;
    int rulers = 0;
    int guide_items = 0;
    int ui_lines = 0;
};

// The division counts of settings 30502 and 30503 for one test.
struct divisions {
    divisions(int set0, int set1) : saved0(prm::perspective_divisions1), saved1(prm::perspective_divisions2)
    {
        prm::perspective_divisions1 = set0;
        prm::perspective_divisions2 = set1;
    }
    ~divisions()
    {
        prm::perspective_divisions1 = saved0;
        prm::perspective_divisions2 = saved1;
    }
    int saved0, saved1;
};

const c_grid_sline& line_of(const Grid& g, int set, int i)
{
    return *static_cast<const c_grid_sline*>(g.set_at(set)->lines.at(i));
}

// Distance of q from the infinite line through a and b.
double off_line(const Pos2d& a, const Pos2d& b, const Pos2d& q)
{
    return std::abs((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

Pos2d diagonals_crossing(const Grid& g)
{
    return c_line2d::intersection(c_line2d::through(g.ref[0], g.ref[2]), c_line2d::through(g.ref[1], g.ref[3]));
}

TEST(PerspectiveGrid, OneVanishingPointBuildsItsLinesInOrderWithBandsShrinkingTowardsIt)
{
    divisions d(4, 4);
    const Pos2d a(200, 0), b(0, 400), c(400, 400), far(250, 200);
    std::unique_ptr<Grid> g(make_perspective_grid(a, b, c, far));
    ASSERT_EQ(g->set_count(), 2);
    ASSERT_EQ(g->set_at(0)->lines.size(), 5);
    ASSERT_EQ(g->set_at(1)->lines.size(), 5);
    // The far edge runs through the fourth click, parallel to the near edge, from AB to AC.
    EXPECT_NEAR(g->ref[3].x, 100, 1e-9);
    EXPECT_NEAR(g->ref[2].x, 300, 1e-9);
    EXPECT_NEAR(g->ref[2].y, 200, 1e-9);

    // Set 0 converges on A; set 1 stays parallel to the near edge (horizontal), its bands
    // narrower towards the far edge.
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(off_line(line_of(*g, 0, i).p1, line_of(*g, 0, i).p2, a), 1e-6) << i;
    std::vector<double> ys{400};
    for (int i = 2; i < 5; ++i) {
        EXPECT_NEAR(line_of(*g, 1, i).p1.y, line_of(*g, 1, i).p2.y, 1e-9) << i;
        ys.push_back(line_of(*g, 1, i).p1.y);
    }
    ys.push_back(200);
    for (std::size_t i = 1; i + 1 < ys.size(); ++i)
        EXPECT_GT(ys[i - 1] - ys[i], ys[i] - ys[i + 1]) << i;

    // The drawing: set 0's edges, set 1's edges, set 1's interior lines, set 0's interior lines.
    ASSERT_EQ(g->drawing->sub_path_count(), 10);
    const int order[10][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 2}, {0, 3}, {0, 4}};
    for (int i = 0; i < 10; ++i) {
        const SubPath* s = g->drawing->sub_path_at(i);
        ASSERT_EQ(s->items.size(), 2) << i;
        const c_grid_sline& l = line_of(*g, order[i][0], order[i][1]);
        EXPECT_EQ(s->items.at(0)->anchor.x, l.p1.x) << i;
        EXPECT_EQ(s->items.at(1)->anchor.y, l.p2.y) << i;
    }
}

TEST(PerspectiveGrid, TheMiddleLineOfTwoBandsPassesThroughTheDiagonalsCrossingAndOneBandIsTheEdges)
{
    divisions d(2, 2);
    std::unique_ptr<Grid> g7(make_perspective_grid(Pos2d(210, -50), Pos2d(10, 380), Pos2d(390, 420), Pos2d(200, 150)));
    std::unique_ptr<Grid> g8(make_perspective_grid2(Pos2d(20, 30), Pos2d(330, 60), Pos2d(300, 280), Pos2d(40, 250)));
    for (const Grid* g : {g7.get(), g8.get()}) {
        const Pos2d m = diagonals_crossing(*g);
        for (int set : {0, 1}) {
            ASSERT_EQ(g->set_at(set)->lines.size(), 3);
            EXPECT_LT(off_line(line_of(*g, set, 2).p1, line_of(*g, set, 2).p2, m), 1e-9) << set;
        }
    }
    divisions one(1, 1);
    std::unique_ptr<Grid> edges(make_perspective_grid2(Pos2d(20, 30), Pos2d(330, 60), Pos2d(300, 280), Pos2d(40, 250)));
    EXPECT_EQ(edges->set_at(0)->lines.size(), 2);
    EXPECT_EQ(edges->set_at(1)->lines.size(), 2);
    EXPECT_EQ(edges->drawing->sub_path_count(), 4);
}

// The plane map of the unit square onto the quadrilateral (corners in order) and its inverse.
struct homography {
    double m[3][3];
    homography(const Pos2d q[4])
    {
        const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x, dx3 = q[0].x - q[1].x + q[2].x - q[3].x;
        const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y, dy3 = q[0].y - q[1].y + q[2].y - q[3].y;
        const double den = dx1 * dy2 - dx2 * dy1;
        const double g = (dx3 * dy2 - dx2 * dy3) / den, h = (dx1 * dy3 - dx3 * dy1) / den;
        const double f[3][3] = {{q[1].x - q[0].x + g * q[1].x, q[3].x - q[0].x + h * q[3].x, q[0].x},
                                {q[1].y - q[0].y + g * q[1].y, q[3].y - q[0].y + h * q[3].y, q[0].y},
                                {g, h, 1}};
        // The inverse by the adjugate.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
                m[i][j] = f[r0][c0] * f[r1][c1] - f[r0][c1] * f[r1][c0];
            }
    }
    // The unit-square point of a picture point.
    Pos2d back(const Pos2d& p) const
    {
        const double w = m[2][0] * p.x + m[2][1] * p.y + m[2][2];
        return Pos2d((m[0][0] * p.x + m[0][1] * p.y + m[0][2]) / w, (m[1][0] * p.x + m[1][1] * p.y + m[1][2]) / w);
    }
};

TEST(PerspectiveGrid, TwoVanishingPointsDivideThePlaneEqually)
{
    const Pos2d q[4] = {Pos2d(30, 40), Pos2d(420, 90), Pos2d(360, 330), Pos2d(70, 260)};
    const homography h(q);
    struct row {
        int set0, set1;
        double tolerance;
    } rows[] = {{4, 8, 1e-9}, {3, 5, 2e-5}, {7, 2, 2e-5}};
    for (const row& r : rows) {
        divisions d(r.set0, r.set1);
        std::unique_ptr<Grid> g(make_perspective_grid2(q[0], q[1], q[2], q[3]));
        ASSERT_EQ(g->set_at(0)->lines.size(), r.set0 + 1);
        ASSERT_EQ(g->set_at(1)->lines.size(), r.set1 + 1);
        // Set 0 runs across the square at u = k / set0, set 1 at v = k / set1.
        for (int k = 1; k < r.set0; ++k)
            for (const Pos2d& p : {line_of(*g, 0, k + 1).p1, line_of(*g, 0, k + 1).p2})
                EXPECT_NEAR(h.back(p).x, static_cast<double>(k) / r.set0, r.tolerance) << r.set0 << " " << k;
        for (int k = 1; k < r.set1; ++k)
            for (const Pos2d& p : {line_of(*g, 1, k + 1).p1, line_of(*g, 1, k + 1).p2})
                EXPECT_NEAR(h.back(p).y, static_cast<double>(k) / r.set1, r.tolerance) << r.set1 << " " << k;
    }
}

TEST(PerspectiveGrid, ParallelSidesUseTheIntersectionFallbackWithoutError)
{
    divisions d(4, 4);
    // Q0Q1 and Q3Q2 are both horizontal: their "vanishing point" is Q0Q1's point at x = 0.
    std::unique_ptr<Grid> g(make_perspective_grid2(Pos2d(10, 20), Pos2d(310, 20), Pos2d(250, 220), Pos2d(70, 220)));
    EXPECT_EQ(g->ref[5].x, 0);
    EXPECT_EQ(g->ref[5].y, 20);
    EXPECT_EQ(g->set_at(1)->lines.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(std::isfinite(line_of(*g, 1, i).p1.x) && std::isfinite(line_of(*g, 1, i).p2.y)) << i;
}

TEST(PerspectiveGrid, SnapTakesTheNearestInfiniteLineOfTheCurrentSetAndTiesKeepTheFirst)
{
    Grid g;
    recording_target t;
    g.snap(t, Pos2d(0, 0));
    EXPECT_EQ(t.rulers, 0); // an empty set snaps nothing

    g.add_line(0, Pos2d(0, 0), Pos2d(10, 0));    // short, along y = 0
    g.add_line(0, Pos2d(0, 50), Pos2d(100, 50)); // y = 50
    g.add_line(0, Pos2d(0, 100), Pos2d(100, 100));
    g.add_line(1, Pos2d(200, 0), Pos2d(200, 10));
    // Beyond the short line's end, 10 from its extension and 40 from y = 50.
    g.snap(t, Pos2d(500, 10));
    EXPECT_EQ(t.p1.y, 0);
    EXPECT_EQ(t.p2.x, 10);
    EXPECT_EQ(t.guide_items, 2);
    EXPECT_EQ(t.ui_lines, 1);
    // Halfway between y = 50 and y = 100: the earlier line.
    g.snap(t, Pos2d(40, 75));
    EXPECT_EQ(t.p1.y, 50);

    g.next_line_set();
    g.snap(t, Pos2d(40, 75));
    EXPECT_EQ(t.p1.x, 200);
    g.next_line_set();
    EXPECT_EQ(g.current_set, 0);
    EXPECT_EQ(t.rulers, 3);
}

} // namespace
