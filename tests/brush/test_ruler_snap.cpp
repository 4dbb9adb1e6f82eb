// Stroke geometry: straight rulers, the nearest point of a curve ruler against a reference
// search written out from the rules (visiting order and pruning included), points on the curve
// staying on it, and the reflection of a point.
#include "brush/ruler_snap.h"
#include "foundation/path_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace paint;

namespace {

// The reference search, step by step: a piece shorter than 0.05 offers its start; otherwise
// both halves, the one with the nearer end first, each tested when its turn comes.
struct Ref {
    c_dpoint target;
    double best = 1e10;
    c_dpoint result;
    bool found = false;
};

double d2(c_dpoint a, c_dpoint b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

void ref_search(const c_dpoint p[4], Ref& r)
{
    if (std::fabs(p[3].x - p[0].x) < 0.05 && std::fabs(p[3].y - p[0].y) < 0.05) {
        if (d2(p[0], r.target) < r.best) {
            r.best = d2(p[0], r.target);
            r.result = p[0];
            r.found = true;
        }
        return;
    }
    auto m = [](c_dpoint a, c_dpoint b) { return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2); };
    const c_dpoint q1 = m(p[0], p[1]), q2 = m(p[1], p[2]), q3 = m(p[2], p[3]);
    const c_dpoint r1 = m(q1, q2), r2 = m(q2, q3), mid = m(r1, r2);
    const c_dpoint left[4] = {p[0], q1, r1, mid};
    const c_dpoint right[4] = {mid, r2, q3, p[3]};
    const int start = static_cast<int>(d2(r.target, p[0]));
    const int end = static_cast<int>(d2(r.target, p[3]));
    const bool left_first = start < end;
    for (int turn = 0; turn < 2; ++turn) {
        const bool left_turn = (turn == 0) == left_first;
        if (left_turn) {
            if (r.best > start || r.best > d2(r.target, q1) || r.best > d2(r.target, r1) ||
                !(mid.x == r.target.x && mid.y == r.target.y))
                ref_search(left, r);
        } else {
            if (r.best > d2(r.target, mid) || r.best > d2(r.target, r2) || r.best > d2(r.target, q3) ||
                r.best > end)
                ref_search(right, r);
        }
    }
}

c_path_item* item(double ix, double iy, double ax, double ay, double ox, double oy)
{
    auto* it = new c_path_item;
    it->in = c_dpoint(ix, iy);
    it->anchor = c_dpoint(ax, ay);
    it->out = c_dpoint(ox, oy);
    return it;
}

c_dpoint bezier(const c_dpoint p[4], double t)
{
    const double u = 1 - t;
    return c_dpoint(u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                    u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y);
}

} // namespace

TEST(RulerSnap, StraightRulers)
{
    const struct {
        c_dpoint p1, p2, in, out;
    } cases[] = {
        {{10, 0}, {10, 50}, {3, 7}, {10, 7}},          // vertical: y kept
        {{0, 20}, {40, 20}, {3, 7}, {3, 20}},          // horizontal: x kept
        {{0, 0}, {10, 10}, {10, 0}, {5, 5}},           // diagonal: the foot of the perpendicular
        {{0, 0}, {4, 2}, {0, 5}, {2, 1}},
        {{0, 0}, {10, 10}, {7, 7}, {7, 7}},            // on the line: stays
    };
    for (const auto& c : cases) {
        double x = c.in.x, y = c.in.y;
        snap_to_straight_ruler(c.p1, c.p2, x, y);
        EXPECT_NEAR(x, c.out.x, 1e-9);
        EXPECT_NEAR(y, c.out.y, 1e-9);
    }
}

TEST(RulerSnap, CurveMatchesTheReferenceSearch)
{
    std::vector<std::unique_ptr<SubPath>> paths;
    paths.emplace_back(new SubPath); // an S over two pieces
    paths.back()->items.push_back(item(0, 0, 10, 10, 60, -30));
    paths.back()->items.push_back(item(80, 90, 120, 60, 160, 30));
    paths.back()->items.push_back(item(200, 0, 230, 80, 0, 0));
    paths.emplace_back(new SubPath); // straight pieces with coinciding controls, and a loop
    paths.back()->items.push_back(item(0, 0, 0, 0, 0, 0));
    paths.back()->items.push_back(item(100, 0, 100, 0, 150, 100));
    paths.back()->items.push_back(item(50, 100, 100, 0.01, 0, 0));
    paths.emplace_back(new SubPath); // a long flat piece across a large picture
    paths.back()->items.push_back(item(0, 0, 5, 3000, 1500, 2500));
    paths.back()->items.push_back(item(2500, 3500, 3995, 3000, 0, 0));
    const c_dpoint targets[] = {{0, 0}, {50, 20}, {123.4, 56.7}, {-40, 300}, {100, 0}, {2000, 2900}, {4000, 0}};
    for (size_t k = 0; k < paths.size(); ++k)
        for (const c_dpoint& t : targets) {
            Ref ref;
            ref.target = t;
            const SubPath& sp = *paths[k];
            for (int i = 0; i + 1 < sp.items.size(); ++i) {
                const c_dpoint seg[4] = {sp.items[i]->anchor, sp.items[i]->out, sp.items[i + 1]->in,
                                         sp.items[i + 1]->anchor};
                ref_search(seg, ref);
            }
            c_dpoint got(-1, -1);
            ASSERT_EQ(nearest_point_on_sub_path(sp, t, got), ref.found) << k;
            EXPECT_EQ(got.x, ref.result.x) << k << " " << t.x << "," << t.y;
            EXPECT_EQ(got.y, ref.result.y) << k << " " << t.x << "," << t.y;
        }
}

TEST(RulerSnap, PointsOnTheCurveStayOnIt)
{
    SubPath sp;
    sp.items.push_back(item(0, 0, 10, 10, 60, -30));
    sp.items.push_back(item(80, 90, 120, 60, 0, 0));
    const c_dpoint seg[4] = {sp.items[0]->anchor, sp.items[0]->out, sp.items[1]->in, sp.items[1]->anchor};
    for (double t : {0.0, 0.125, 0.3, 0.5, 0.77}) {
        const c_dpoint on = bezier(seg, t);
        c_dpoint got;
        ASSERT_TRUE(nearest_point_on_sub_path(sp, on, got));
        EXPECT_LT(d2(got, on), 0.05 * 0.05) << t;
    }
    // Fewer than two items: nothing to snap to.
    SubPath one;
    one.items.push_back(item(0, 0, 1, 1, 2, 2));
    c_dpoint untouched(9, 9);
    EXPECT_FALSE(nearest_point_on_sub_path(one, c_dpoint(1, 1), untouched));
    EXPECT_EQ(untouched.x, 9);
}

TEST(RulerSnap, ReflectPoint)
{
    const struct {
        c_dpoint p1, p2, q, out;
    } cases[] = {
        {{0, 0}, {2, 0}, {0, 5}, {2, 5}},   // bisector x = 1
        {{0, 0}, {0, 4}, {3, 1}, {3, 3}},   // bisector y = 2
        {{0, 0}, {2, 2}, {0, 0}, {2, 2}},   // P1 onto P2
        {{4, 4}, {0, 0}, {4, 4}, {0, 0}},   // negative direction
        {{5, 5}, {5, 5}, {1, 2}, {1, 2}},   // no bisector: unchanged
    };
    for (const auto& c : cases) {
        const c_dpoint r = reflect_point(c.p1, c.p2, c.q);
        EXPECT_NEAR(r.x, c.out.x, 1e-9);
        EXPECT_NEAR(r.y, c.out.y, 1e-9);
        EXPECT_FALSE(std::isnan(r.x));
    }
}
