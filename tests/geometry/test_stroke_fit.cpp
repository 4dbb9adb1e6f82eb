// The stroke fitter: the dense points the stream writes, the choice of the points to fit, the
// growing windows, the scoring of large windows, the node pressures, and whole recorded
// strokes (a line, a circle, a zig-zag) fitted end to end.
#include "tests/geometry/stroke_test_util.h"

#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace vec;
using strokes::input;

namespace {

// Sets the counting variant for a test and puts the previous one back.
struct pruning_guard {
    bool saved = g_count_pruning;
    explicit pruning_guard(bool on) { g_count_pruning = on; }
    ~pruning_guard() { g_count_pruning = saved; }
};

c_stroke_point* point(double x, double y, double pressure)
{
    c_stroke_point* p = new c_stroke_point;
    p->x = x;
    p->y = y;
    p->xi = to_fixed(x);
    p->yi = to_fixed(y);
    p->pressure = pressure;
    return p;
}

struct point_list {
    ptrvector<c_stroke_point> items;
    ~point_list() { delete_all(items); }
};

// The unpruned count of the cubic by a plain recursion over copies of the point lists.
int reference_count(const int_bezier& b, std::vector<std::pair<int, int>> pts, int depth)
{
    const long long xs[4] = {b.x0, b.x1, b.x2, b.x3}, ys[4] = {b.y0, b.y1, b.y2, b.y3};
    const long long x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    const long long y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    std::vector<std::pair<int, int>> kept;
    for (auto& p : pts)
        if (p.first >= x0 && p.first <= x1 && p.second >= y0 && p.second <= y1)
            kept.push_back(p);
    if (depth == 0 || kept.empty())
        return static_cast<int>(kept.size());
    auto m = [](long long a, long long c) { return static_cast<int>((a + c) / 2); };
    int_bezier h1, h2;
    const int x01 = m(b.x0, b.x1), x12 = m(b.x1, b.x2), x23 = m(b.x2, b.x3);
    const int y01 = m(b.y0, b.y1), y12 = m(b.y1, b.y2), y23 = m(b.y2, b.y3);
    const int x012 = m(x01, x12), x123 = m(x12, x23), y012 = m(y01, y12), y123 = m(y12, y23);
    const int xm = m(x012, x123), ym = m(y012, y123);
    h1.x0 = b.x0, h1.y0 = b.y0, h1.x1 = x01, h1.y1 = y01, h1.x2 = x012, h1.y2 = y012, h1.x3 = xm, h1.y3 = ym;
    h2.x0 = xm, h2.y0 = ym, h2.x1 = x123, h2.y1 = y123, h2.x2 = x23, h2.y2 = y23, h2.x3 = b.x3, h2.y3 = b.y3;
    return reference_count(h1, kept, depth - 1) + reference_count(h2, kept, depth - 1);
}

// The cubic of the piece from b to c of a smooth stroke: the handles along the bisected
// directions, 0.3889 of the shorter neighbouring chord times the corner factor.
void expected_piece(c_dpoint a, c_dpoint b, c_dpoint c, c_dpoint d, double fb, double fc, c_dpoint out[4])
{
    auto unit = [](c_dpoint v) {
        const double l = std::hypot(v.x, v.y);
        return l == 0 ? c_dpoint(0, 0) : c_dpoint(v.x / l, v.y / l);
    };
    const c_dpoint u1 = unit(c_dpoint(b.x - a.x, b.y - a.y)), u2 = unit(c_dpoint(c.x - b.x, c.y - b.y)),
                   u3 = unit(c_dpoint(d.x - c.x, d.y - c.y));
    const c_dpoint tb = unit(c_dpoint(u1.x + u2.x, u1.y + u2.y)), tc = unit(c_dpoint(u2.x + u3.x, u2.y + u3.y));
    const double bc = std::hypot(c.x - b.x, c.y - b.y);
    const double g = std::fmin(bc, std::hypot(b.x - a.x, b.y - a.y)) * 0.3889 * fb;
    const double h = std::fmin(bc, std::hypot(d.x - c.x, d.y - c.y)) * 0.3889 * fc;
    out[0] = b;
    out[1] = c_dpoint(b.x + tb.x * g, b.y + tb.y * g);
    out[2] = c_dpoint(c.x - tc.x * h, c.y - tc.y * h);
    out[3] = c;
}

} // namespace

TEST(StrokeStream, DensePointsOfShortStrokes)
{
    {
        c_stroke s;
        s.add_point(0, 0, 500);
        s.add_point(10, 0, 500);
        s.end_input(20, 0, 500);
        EXPECT_EQ(s.dense.size(), 0);
        EXPECT_EQ(s.make_path(), nullptr);
    }
    c_stroke s;
    s.add_point(0, 0, 500);
    s.add_point(10, 0, 600);
    s.add_point(20, 5, 700);
    ASSERT_EQ(s.dense.size(), 8);
    // The first piece starts with the first point's pressure and ends towards the third's.
    for (int k = 0; k < 8; ++k)
        EXPECT_DOUBLE_EQ(s.dense.at(k)->pressure, 500 + (700 - 500) * k / 8.0) << k;
    s.end_input(99, 99, 99);
    ASSERT_EQ(s.dense.size(), 17);
    EXPECT_EQ(s.dense.at(16)->pressure, 1);
    EXPECT_EQ(s.state, 0);
    // The phantom lies beyond the last point taken, mirrored from the one before.
    EXPECT_GT(s.dense.at(16)->x, 20);
    // A second end changes nothing.
    s.end_input();
    EXPECT_EQ(s.dense.size(), 17);
}

TEST(StrokeStream, PointsThatAreNotFiniteAreDropped)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        c_stroke s;
        s.add_point(0, 0, 500);
        s.add_point(v, 0, 500);
        s.add_point(10, v, 500);
        s.add_point(10, 0, v);
        s.add_point(10, 0, 500);
        s.add_point(20, 0, 500);
        ASSERT_EQ(s.dense.size(), 8);
        for (int k = 0; k < s.dense.size(); ++k)
            EXPECT_TRUE(std::isfinite(s.dense.at(k)->x) && std::isfinite(s.dense.at(k)->y)) << k;
    }
}

// The piece between the second and third input points against the cubic with the expected
// handles, at the corner angle made at the second point.
TEST(StrokeStream, HandlesFollowTheCornerAngle)
{
    const struct {
        const char* name;
        double angle; // at the second point, between the first and the third
        double factor;
    } cases[] = {
        {"straight", strokes::PI, 1},
        {"right angle", strokes::PI / 2, 1},
        {"pi / 4", strokes::PI / 4, 0.5},
    };
    for (const auto& c : cases) {
        const c_dpoint b(100, 100), cc(110, 100), d(120, 100), e(130, 100);
        const c_dpoint a(b.x + 10 * std::cos(c.angle), b.y + 10 * std::sin(c.angle));
        c_stroke s;
        s.add_point(a.x, a.y, 500);
        s.add_point(b.x, b.y, 500);
        s.add_point(cc.x, cc.y, 500);
        s.add_point(d.x, d.y, 500);
        s.add_point(e.x, e.y, 500);
        ASSERT_EQ(s.dense.size(), 24) << c.name;
        c_dpoint cubic[4];
        expected_piece(a, b, cc, d, c.factor, 1, cubic);
        for (int k = 0; k < 8; ++k) {
            const c_dpoint p = eval_bezier(cubic[0], cubic[1], cubic[2], cubic[3], k / 8.0);
            EXPECT_NEAR(s.dense.at(8 + k)->x, p.x, 1e-9) << c.name << " " << k;
            EXPECT_NEAR(s.dense.at(8 + k)->y, p.y, 1e-9) << c.name << " " << k;
        }
    }
    // A straight, evenly spaced stroke: both handles 0.3889 of the spacing, on the line.
    c_stroke s;
    for (int k = 0; k < 5; ++k)
        s.add_point(10.0 * k, 0, 500);
    const c_dpoint p = eval_bezier(c_dpoint(10, 0), c_dpoint(13.889, 0), c_dpoint(16.111, 0), c_dpoint(20, 0), 0.5);
    EXPECT_NEAR(s.dense.at(12)->x, p.x, 1e-9);
    EXPECT_EQ(s.dense.at(12)->y, 0);
}

// A reversal makes the bisected direction vanish: the handle at the turn has no length.
TEST(StrokeStream, AReversalGivesAZeroHandle)
{
    c_stroke s;
    for (const auto& p : {c_dpoint(0, 0), c_dpoint(10, 0), c_dpoint(0, 0), c_dpoint(-10, 0)})
        s.add_point(p.x, p.y, 500);
    ASSERT_EQ(s.dense.size(), 16);
    // Piece from (10, 0) back to (0, 0): its start handle is (10, 0) itself.
    const c_dpoint q = eval_bezier(c_dpoint(10, 0), c_dpoint(10, 0), c_dpoint(0 + 3.889, 0), c_dpoint(0, 0), 1 / 8.0);
    EXPECT_NEAR(s.dense.at(9)->x, q.x, 1e-9);
}

TEST(StrokeFit, SelectedPointsDropTheFaintEnds)
{
    const struct {
        std::vector<double> pressures;
        int first, count;
    } cases[] = {
        {{50, 60, 70, 80, 90}, 0, 4},             // nothing pressed: all but the last
        {{50, 150, 200, 300, 90, 20}, 1, 2},      // pressed 1 .. 3: 1 and 2
        {{500, 500, 500, 500}, 0, 3},             // pressed throughout: all but the last
        {{10, 20}, 0, 0},                          // fewer than three: nothing
    };
    for (const auto& c : cases) {
        point_list dense;
        for (size_t k = 0; k < c.pressures.size(); ++k)
            dense.items.push_back(point(3.0 * k, 0, c.pressures[k]));
        ptrvector<c_stroke_point> out;
        select_fit_points(dense.items, out);
        ASSERT_EQ(out.size(), c.count);
        if (c.count) {
            EXPECT_EQ(out.at(0), dense.items.at(c.first));
        }
    }
}

// A window whose first fit covers under 1 % of its points is returned as it is.
TEST(StrokeFit, APoorFirstFitIsReturned)
{
    pruning_guard pruning(false);
    // From (0, 0) to (100, 0) through points 500 pixels above and below: no candidate comes
    // near them, so only the two ends count.
    point_list pts;
    for (int k = 0; k < 300; ++k) {
        const bool end = k == 0 || k == 299;
        pts.items.push_back(point(k / 2.99, end ? 0 : (k % 2 ? 500 : -500), 500));
    }
    compute_tangents(pts.items);
    int end = 300;
    std::unique_ptr<m_bezier> cubic(fit_growing_window(pts.items, 0, end, 301, 0));
    ASSERT_NE(cubic, nullptr);
    EXPECT_LT(cubic->score, 3);
    EXPECT_EQ(end, 300);
}

// Scoring a window of more points than any fixed buffer would hold: the counts are those of
// a plain recursion, with and without the early stop.
TEST(StrokeFit, LargeWindowsAreCountedWhole)
{
    point_list pts;
    for (int k = 0; k < 3000; ++k)
        pts.items.push_back(point(10 + 0.9 * k + 3 * std::sin(k * 0.01), 50 + 0.2 * k + 40 * std::sin(k * 0.004), 500));
    std::vector<std::pair<int, int>> packed;
    for (int k = 0; k < pts.items.size(); ++k)
        packed.push_back({pts.items.at(k)->xi, pts.items.at(k)->yi});
    const c_stroke_point* f = pts.items.at(0);
    const c_stroke_point* l = pts.items.at(2999);
    const struct {
        double a, b;
    } handles[] = {{0.3, 0.3}, {0.1, 0.5}, {0.0, 0.0}};
    for (const auto& h : handles) {
        const c_dpoint p0(f->x, f->y), p3(l->x, l->y);
        m_bezier c(p0, c_dpoint(p0.x + (p3.x - p0.x) * h.a, p0.y + 300 * h.a), c_dpoint(p3.x - (p3.x - p0.x) * h.b, p3.y),
                   p3, 1, 1);
        const int full = c.count_near_packed(pts.items);
        EXPECT_EQ(full, reference_count(*c.ibez, packed, COUNT_DEPTH));
        EXPECT_EQ(c.score, full);
        EXPECT_GT(full, 0);
        EXPECT_LE(c.count_near(pts.items), full);
    }
}

TEST(StrokeFit, StraightStrokeFitsOnTheLine)
{
    c_stroke s;
    strokes::feed(s, strokes::straight(60));
    std::unique_ptr<Path> path(s.make_path());
    ASSERT_NE(path, nullptr);
    ASSERT_GE(path->items.size(), 2);
    // The line through (10, 20) along (0.6, 0.8).
    auto off_line = [](const c_dpoint& p) { return std::fabs((p.x - 10) * 0.8 - (p.y - 20) * 0.6); };
    for (int k = 0; k < path->items.size(); ++k) {
        const c_path_item* it = path->items.at(k);
        EXPECT_LT(off_line(it->anchor), 1e-6) << k;
        if (k > 0) {
            EXPECT_LT(off_line(it->in), 1e-6) << k;
        }
        if (k + 1 < path->items.size()) {
            EXPECT_LT(off_line(it->out), 1e-6) << k;
        }
    }
    // The last one to five selected points are left out: the last anchor lies 1 to 5 points
    // before the end of the selection.
    ptrvector<c_stroke_point> selected;
    select_fit_points(s.dense, selected);
    const c_dpoint last = path->items.back()->anchor;
    int index = -1;
    for (int k = 0; k < selected.size(); ++k)
        if (selected.at(k)->x == last.x && selected.at(k)->y == last.y)
            index = k;
    const int m = selected.size();
    EXPECT_GE(m - 1 - index, 1);
    EXPECT_LE(m - 1 - index, 5);
    EXPECT_TRUE(g_count_pruning);
}

TEST(StrokeFit, SegmentPressuresAreRaisedAndTheLastNodeKeepsItsOwn)
{
    c_stroke s;
    strokes::feed(s, strokes::make(80, [](int k) { return input{3.0 * k, 10 + 30 * std::sin(k * 0.1), 0.001}; }));
    std::unique_ptr<Path> path(s.make_path());
    ASSERT_NE(path, nullptr);
    const int n = path->items.size();
    for (int k = 0; k + 1 < n; ++k)
        for (double p : path->items.at(k)->segment_pressure)
            EXPECT_EQ(p, 0.02) << k;
    for (double p : path->items.at(n - 1)->segment_pressure)
        EXPECT_EQ(p, 1);
    EXPECT_EQ(path->items.at(0)->pressure, 0.001);
}

// Whole recorded strokes: far fewer nodes than input points, cubics that follow each other,
// node pressures that follow the pressure ramp, and the same fit every time.
TEST(StrokeFit, RecordedStrokesEndToEnd)
{
    const struct {
        const char* name;
        std::vector<input> points;
    } cases[] = {
        {"circle", strokes::circle(600, 200)},
        {"zig-zag", strokes::zig_zag(400)},
        {"line", strokes::straight(300, 1.5)},
    };
    for (const auto& c : cases) {
        c_stroke s;
        strokes::feed(s, c.points);
        std::unique_ptr<Path> path(s.make_path());
        ASSERT_NE(path, nullptr) << c.name;
        const int n = path->items.size();
        EXPECT_GE(n, 2) << c.name;
        EXPECT_LT(n, static_cast<int>(c.points.size()) / 4) << c.name;
        ASSERT_EQ(s.cubics.size(), n - 1) << c.name;
        for (int k = 0; k + 1 < s.cubics.size(); ++k) {
            // The next window starts at the dense point after the one this cubic ends at.
            const double gap = point_distance(s.cubics.at(k)->P3, s.cubics.at(k + 1)->P0);
            EXPECT_LT(gap, 3) << c.name << " " << k;
        }
        // The pressures rise with the input's; the last node lies in the taper towards the
        // phantom end (pressure 1), below the pressure of the last input point.
        for (int k = 0; k + 2 < n; ++k) {
            EXPECT_LT(path->items.at(k)->pressure, path->items.at(k + 1)->pressure) << c.name << " " << k;
            EXPECT_LE(path->items.at(k)->segment_pressure[0], path->items.at(k)->segment_pressure[2]) << c.name;
        }
        EXPECT_EQ(path->items.at(0)->pressure, c.points.front().pressure) << c.name;
        EXPECT_LT(path->items.at(n - 1)->pressure, c.points.back().pressure) << c.name;
        EXPECT_GT(path->items.at(n - 1)->pressure, 1) << c.name;

        c_stroke again;
        strokes::feed(again, c.points);
        std::unique_ptr<Path> second(again.make_path());
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(second->items.size(), n) << c.name;
        for (int k = 0; k < n; ++k) {
            const c_path_item *a = path->items.at(k), *b = second->items.at(k);
            EXPECT_TRUE(a->anchor.x == b->anchor.x && a->anchor.y == b->anchor.y && a->in.x == b->in.x &&
                        a->in.y == b->in.y && a->out.x == b->out.x && a->out.y == b->out.y &&
                        a->pressure == b->pressure)
                << c.name << " " << k;
        }
    }
}

// The windows of a stroke are those of fitting every grown window whole and testing its
// score, as the growing rule reads (most fits only ask whether the window may grow).
TEST(StrokeFit, WindowsMatchWholeFits)
{
    pruning_guard pruning(true);
    for (const auto& points : {strokes::circle(300, 120), strokes::zig_zag(200)}) {
        c_stroke s;
        strokes::feed(s, points);
        s.smooth_points();
        ptrvector<m_bezier> fast;
        fit_stroke_points(fast, s.dense);

        ptrvector<c_stroke_point> list;
        select_fit_points(s.dense, list);
        const int m = list.size();
        std::vector<std::unique_ptr<m_bezier>> whole;
        int start = 0, end = std::min(m / 10, 100);
        while (start < m - 1) {
            std::unique_ptr<m_bezier> cubic;
            if (start != end) {
                double e = 0.01;
                while (end < m) {
                    cubic.reset(fit_point_range(list, start, end, 0));
                    if (e > cubic->score / static_cast<double>(end - start))
                        break;
                    end += 5;
                    e += 2.0 / m;
                    if (m - start < 40)
                        e += 2.0 / m;
                }
            }
            if (cubic) {
                whole.push_back(std::move(cubic));
                start = end;
            }
            end = std::min(m - 1, start + 10);
        }
        ASSERT_EQ(fast.size(), static_cast<int>(whole.size()));
        for (int k = 0; k < fast.size(); ++k) {
            EXPECT_EQ(fast.at(k)->score, whole[k]->score) << k;
            EXPECT_TRUE(fast.at(k)->P1.x == whole[k]->P1.x && fast.at(k)->P2.y == whole[k]->P2.y &&
                        fast.at(k)->P3.x == whole[k]->P3.x)
                << k;
        }
        delete_all(fast);
    }
}
