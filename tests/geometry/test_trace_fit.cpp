// The trace fitter: the point chain it keeps, the candidates' handles, the choice among equal
// candidates, the window halving, where the chain's cubics begin and end, and a freehand
// spiral.
#include "geometry/trace_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using paint::c_conv_vec;
using paint::c_cv_bezier;

namespace {

struct pt {
    double x, y;
};

void feed(c_conv_vec& cv, const std::vector<pt>& points)
{
    for (const pt& p : points)
        cv.add_point(p.x, p.y, 0.5);
}

double px(std::int32_t v)
{
    return v / 256.0;
}

// Distance from (x, y) to the cubic, by dense sampling.
double distance_to(const c_cv_bezier* c, double x, double y)
{
    double best = 1e300;
    for (int k = 0; k <= 2000; ++k) {
        const double t = k / 2000.0, m = 1 - t;
        const double bx = px(c->x0) * m * m * m + 3 * px(c->x1) * t * m * m + 3 * px(c->x2) * t * t * m + px(c->x3) * t * t * t;
        const double by = px(c->y0) * m * m * m + 3 * px(c->y1) * t * m * m + 3 * px(c->y2) * t * t * m + px(c->y3) * t * t * t;
        best = std::fmin(best, std::hypot(bx - x, by - y));
    }
    return best;
}

} // namespace

TEST(TraceFit, PointsOnTheSameSubpixelAndNotFiniteAreDropped)
{
    c_conv_vec cv;
    cv.add_point(10.001, 20.002, 0.5);
    cv.add_point(10.003, 20.0035, 0.7); // both truncate to (2560, 5120)
    cv.add_point(std::numeric_limits<double>::quiet_NaN(), 1, 0.5);
    cv.add_point(1, std::numeric_limits<double>::infinity(), 0.5);
    cv.add_point(10.01, 20.0, 0.9);
    cv.add_point(-1.5, -0.001, 0.9); // toward zero: (-384, 0)
    ASSERT_EQ(cv.points.size(), 3);
    EXPECT_EQ(cv.points.at(0)->x, 2560);
    EXPECT_EQ(cv.points.at(0)->pressure, 0.5);
    EXPECT_EQ(cv.points.at(1)->x, 2562);
    EXPECT_EQ(cv.points.at(2)->x, -384);
    EXPECT_EQ(cv.points.at(2)->y, 0);
    cv.clear();
    EXPECT_EQ(cv.points.size(), 0);
}

TEST(TraceFit, HandlesArePercentsOfTheChord)
{
    c_conv_vec cv;
    feed(cv, {{0, 0}, {10, 8}, {20, 10}, {40, 0}});
    cv.compute_tangents();
    cv.window_start = 0;
    cv.window_end = 4;
    std::int32_t zero[8], full[8];
    cv.candidate_points(0, 0, zero);
    EXPECT_EQ(zero[2], zero[0]);
    EXPECT_EQ(zero[3], zero[1]);
    EXPECT_EQ(zero[4], zero[6]);
    EXPECT_EQ(zero[5], zero[7]);
    cv.candidate_points(100, 100, full);
    const double chord = 40 * 256;
    EXPECT_NEAR(std::hypot(full[2] - full[0], full[3] - full[1]), chord, 2);
    EXPECT_NEAR(std::hypot(full[6] - full[4], full[7] - full[5]), chord, 2);
}

// Three to five points make one cubic whatever its count.
TEST(TraceFit, ShortChainsAreOneCubic)
{
    const std::vector<std::vector<pt>> chains = {
        {{0, 0}, {10, 0}, {20, 0}},
        {{0, 0}, {10, 30}, {20, -30}, {30, 0}},
        {{0, 0}, {10, 40}, {20, -40}, {30, 40}, {40, 0}},
    };
    for (const auto& chain : chains) {
        c_conv_vec cv;
        feed(cv, chain);
        cv.compute_tangents();
        ASSERT_EQ(cv.cubics.size(), 1) << chain.size();
        const c_cv_bezier* c = cv.cubics.at(0);
        EXPECT_EQ(px(c->x0), chain.front().x);
        EXPECT_EQ(px(c->x3), chain.back().x);
        EXPECT_EQ(c->points.size(), static_cast<int>(chain.size()));
    }
    // Points 1/256 pixel apart: no piece is split, every candidate holds all three points,
    // and the first one tried, (100, 100), stays.
    c_conv_vec tiny;
    feed(tiny, {{0, 0}, {1 / 256.0, 0}, {2 / 256.0, 0}});
    tiny.compute_tangents();
    ASSERT_EQ(tiny.cubics.size(), 1);
    EXPECT_EQ(tiny.cubics.at(0)->start_percent, 100);
    EXPECT_EQ(tiny.cubics.at(0)->end_percent, 100);
    EXPECT_EQ(tiny.cubics.at(0)->count, 3);
}

TEST(TraceFit, TooFewPointsFitNothing)
{
    c_conv_vec cv;
    cv.compute_tangents();
    cv.add_point(1, 1, 0.5);
    cv.compute_tangents();
    EXPECT_EQ(cv.cubics.size(), 0);
    cv.add_point(5, 1, 0.5);
    cv.compute_tangents();
    EXPECT_EQ(cv.cubics.size(), 0);
    EXPECT_EQ(cv.points.at(0)->tangent_x, 1);
}

// A window of six points whose best candidate holds under 95 % of them is halved to three,
// accepted; the next window runs from the third point to the end.
TEST(TraceFit, AFailingWindowOfSixIsHalved)
{
    c_conv_vec cv;
    feed(cv, {{0, 0}, {10, 30}, {20, -30}, {30, 30}, {40, -30}, {50, 0}});
    cv.compute_tangents();
    ASSERT_EQ(cv.cubics.size(), 2);
    EXPECT_EQ(cv.cubics.at(0)->points.size(), 3);
    EXPECT_EQ(px(cv.cubics.at(0)->x3), 20);
    EXPECT_EQ(px(cv.cubics.at(1)->x0), 20);
    EXPECT_EQ(px(cv.cubics.at(1)->x3), 50);
}

// The chain's cubics each start where the one before ends; the last ends at the chain's
// last point unless only two points were left.
TEST(TraceFit, FreehandSpiral)
{
    std::vector<pt> track;
    for (int k = 0; k < 300; ++k) {
        const double a = k * 0.05, r = 20 + 0.8 * k;
        track.push_back({400 + r * std::cos(a) + 0.3 * std::sin(k * 1.7), 400 + r * std::sin(a)});
    }
    c_conv_vec cv;
    feed(cv, track);
    cv.compute_tangents();
    ASSERT_GE(cv.cubics.size(), 2);
    const int n = cv.points.size();
    EXPECT_EQ(cv.cubics.at(0)->x0, cv.points.at(0)->x);
    for (int k = 0; k + 1 < cv.cubics.size(); ++k) {
        EXPECT_EQ(cv.cubics.at(k)->x3, cv.cubics.at(k + 1)->x0);
        EXPECT_EQ(cv.cubics.at(k)->y3, cv.cubics.at(k + 1)->y0);
    }
    const c_cv_bezier* last = cv.cubics.back();
    const bool ends = last->x3 == cv.points.at(n - 1)->x && last->y3 == cv.points.at(n - 1)->y;
    const bool two_left = last->x3 == cv.points.at(n - 2)->x && last->y3 == cv.points.at(n - 2)->y;
    EXPECT_TRUE(ends || two_left);
    double worst = 0;
    for (int k = 0; k < cv.cubics.size(); ++k)
        for (int i = 0; i < cv.cubics.at(k)->points.size(); ++i) {
            const paint::c_cv_point* p = cv.cubics.at(k)->points.at(i);
            worst = std::fmax(worst, distance_to(cv.cubics.at(k), px(p->x), px(p->y)));
        }
    RecordProperty("largest_distance", std::to_string(worst));
    EXPECT_LT(worst, 10);
}
