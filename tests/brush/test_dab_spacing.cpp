// Where the dabs of a stroke fall: spacing by distance and by time, pressure-driven radius and
// spacing, the brush stamp, the curve through the last four points, the single-pixel rule,
// the lattice, strokes that paint nothing, and cubics that could never end.
#include "brush/brush_options.h"
#include "tests/brush/dab_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace paint;
using qvtest::DabRig;

namespace {

struct Spacing : ::testing::Test {
    // The logging type takes the place of the normal one, so the tests see each dab's position,
    // radius and kernel as it was requested.
    Spacing() { rig.use_log(); }
    const std::vector<qvtest::DabCall>& dabs() const { return rig.log->dabs; }
    DabRig rig;
};

} // namespace

TEST_F(Spacing, HundredPixelsAtSpacingTwentyGiveDabsEveryRadiusTimesTwentyOver128)
{
    rig.stroke({{50, 100}, {150, 100}});
    // S = 10 x 20 / 128 = 1.5625, walked in steps of W = S / 32 from rest.
    ASSERT_EQ(dabs().size(), 63u);
    // The first dab lies one spacing after the start, not on it. 100 / 1.5625 is 64, but the last
    // dab is the 63rd, at 148.4375: none falls on the end point itself.
    for (std::size_t i = 0; i < dabs().size(); ++i) {
        EXPECT_DOUBLE_EQ(dabs()[i].x, 50 + 1.5625 * (i + 1)) << i;
        EXPECT_DOUBLE_EQ(dabs()[i].y, 100);
        EXPECT_DOUBLE_EQ(dabs()[i].r, 10);
    }
}

TEST_F(Spacing, CasesThatChangeTheCountOrTheRadius)
{
    struct Case {
        const char* name;
        double spacing;
        int pressure_flags;
        int antialias;
        int by_pressure;
        double pressure;
        // Limits for the number of dabs. Halving the pressure with spacing by pressure about
        // doubles the count, from 63 to 126 or 127.
        int min_dabs, max_dabs;
        // Compared with every logged dab, so it has no effect in the cases that expect none.
        double radius;
    };
    const Case cases[] = {
        // Spacing 0.7 truncates to 0: no dab at all.
        {"spacing below one", 0.7, 0, 1, 0, 4096, 0, 0, 0},
        // Size by pressure with minimum 0 at pressure 0: radius 0, spacing 0.
        {"no pressure, antialiased", 20, PRESSURE_SIZE_BIT, 1, 0, 0, 0, 0, 0},
        // Without antialiasing the radius is raised to 0.5 (single-pixel dabs).
        {"no pressure, hard", 20, PRESSURE_SIZE_BIT, 0, 0, 0, 1, 1000, 0.5},
        // Spacing by pressure at half pressure: the accumulator grows half as fast.
        {"spacing by pressure", 20, 0, 1, 1, 2048, 126, 127, 10},
        {"full spacing at half pressure", 20, 0, 1, 0, 2048, 63, 63, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig for each case, because the settings and the log would otherwise carry over from
        // the one before.
        DabRig r;
        r.use_log();
        r.brush.param_slots[BP_SPACING].d = c.spacing;
        r.brush.pressure_flags = c.pressure_flags;
        r.brush.antialias = static_cast<std::uint8_t>(c.antialias);
        r.brush.param_slots[42].i = c.by_pressure;
        // In this mode a pending single-pixel dab is drawn when the operation ends, which matters
        // to the case without antialiasing.
        r.doc.pools.draw_mode = 2;
        r.stroke({{50, 100}, {150, 100}}, c.pressure);
        const int n = static_cast<int>(r.log->dabs.size());
        EXPECT_GE(n, c.min_dabs);
        EXPECT_LE(n, c.max_dabs);
        for (const qvtest::DabCall& d : r.log->dabs)
            EXPECT_DOUBLE_EQ(d.r, c.radius);
    }
}

TEST_F(Spacing, SprayPlacesDabsByTime)
{
    rig.brush.param_slots[23].i = 1;
    for (double size : {20.0, 4.0}) {
        SCOPED_TRACE(size);
        DabRig r;
        r.use_log();
        r.brush.param_slots[23].i = 1;
        r.brush.size = size;
        r.engine->begin_paint(&r.doc.pic, nullptr, 2);
        r.engine->stroke_begin(10, 10, 4096, 1);
        // The last argument is the time: 20 pixels in 20 units, so one pixel per unit, and
        // distances can be read as times.
        r.engine->stroke_point(30, 10, 4096, 21);
        r.engine->end_paint();
        // R = 10: every 20 x 10 / 100 = 2 units; R = 2: 0.4, raised to 1.
        const std::size_t expected = size == 20 ? 10 : 20;
        ASSERT_EQ(r.log->dabs.size(), expected);
        // The first dab falls on the start. Steps of 2 give x = 10 .. 28, steps of 1 give 10 ..
        // 29; the end point at 30 gets none.
        const double step = size == 20 ? 2 : 1;
        for (std::size_t i = 0; i < expected; ++i)
            EXPECT_NEAR(r.log->dabs[i].x, 10 + i * step, 1e-9);
    }
}

TEST_F(Spacing, BrushStampPutsTheFirstDabOnTheFirstPoint)
{
    brush_stamp = 1;
    rig.stroke({{50, 100}, {60, 100}, {70, 100}});
    // The setting is global, so it is put back before the first assertion that could leave the
    // test early.
    brush_stamp = 0;
    ASSERT_GT(dabs().size(), 2u);
    EXPECT_DOUBLE_EQ(dabs()[0].x, 50);
    // After the dab on the first point the normal spacing of 1.5625 applies again.
    EXPECT_NEAR(dabs()[1].x - dabs()[0].x, 1.5625, 1e-9);
}

namespace {

// The normal type with the cubics of the curve step logged.
class CurveLog : public c_bt_normal {
public:
    // The same number goes into BP_BRUSH_TYPE below, so that the engine picks this type for the
    // stroke.
    CurveLog() { type_id = 92; }
    // Keeps the end and control points and draws nothing; the four pressure and time values are
    // ignored.
    void bezier_segment(double x0, double y0, double c1x, double c1y, double c2x, double c2y, double x3,
                        double y3, double, double, double, double) override
    {
        pieces.push_back({x0, y0, c1x, c1y, c2x, c2y, x3, y3});
    }
    struct Piece {
        double x0, y0, c1x, c1y, c2x, c2y, x3, y3;
    };
    std::vector<Piece> pieces;
};

} // namespace

TEST_F(Spacing, CurveTangentsFollowTheShorterChordAndTheCorner)
{
    auto* curve = new CurveLog;
    rig.engine->add_brush_type(curve);
    rig.brush.param_slots[BP_BRUSH_TYPE].i = 92;
    rig.brush.param_slots[BP_CURVE_INTERPOLATION].i = 1;
    BrushEngine& e = *rig.engine;
    // Sine and cosine of 45 degrees; the last point then lies 10 away from (20, 10), so every
    // chord has the same length and only the corners differ.
    const double c45 = std::sqrt(0.5);
    e.begin_paint(&rig.doc.pic, nullptr, 2);
    e.stroke_begin(0, 0, 4096, 0);
    e.stroke_point(10, 0, 4096, 1);
    // A piece comes out one point late, since the tangent at its end needs the point after it.
    // Five points therefore give three pieces, and the last chord is never drawn.
    e.stroke_point(20, 0, 4096, 2);      // piece (0,0)-(10,0), straight
    e.stroke_point(20, 10, 4096, 3);     // piece (10,0)-(20,0), right angle at its end
    e.stroke_point(20 - 10 * c45, 10 - 10 * c45, 4096, 4); // piece (20,0)-(20,10), 45 degrees at its end
    e.end_paint();
    ASSERT_EQ(curve->pieces.size(), 3u);
    const auto& a = curve->pieces[0];
    // On a straight run with chords of 10 the handles are 3.889 long and lie on the line.
    EXPECT_NEAR(a.c1x, 3.889, 1e-9);
    EXPECT_NEAR(a.c1y, 0, 1e-9);
    EXPECT_NEAR(a.c2x, 10 - 3.889, 1e-9);
    const auto& b = curve->pieces[1];
    // Only the handle's length is compared, not its direction: the right angle still has the full
    // 3.889.
    EXPECT_NEAR(std::hypot(b.c2x - b.x3, b.c2y - b.y3), 3.889, 1e-9);
    const auto& c = curve->pieces[2];
    // The sharp turn of 45 degrees halves the handle to 1.9445.
    EXPECT_NEAR(std::hypot(c.c2x - c.x3, c.c2y - c.y3), 3.889 / 2, 1e-9);
}

TEST_F(Spacing, TwoPointCurveStrokeDrawsNothingAndCoincidentPointsPaintNothing)
{
    rig.brush.param_slots[BP_CURVE_INTERPOLATION].i = 1;
    // With two points there is no third to release the piece between them, so the stroke ends
    // without a dab.
    rig.stroke({{10, 10}, {60, 10}});
    EXPECT_TRUE(dabs().empty());
    rig.brush.param_slots[BP_CURVE_INTERPOLATION].i = 0;
    for (std::uint8_t stamp : {0, 1}) {
        brush_stamp = stamp;
        // The points have no distance between them to walk, and even the stamp on the first point
        // must not appear.
        rig.stroke({{40, 40}, {40, 40}, {40, 40}});
        brush_stamp = 0;
        EXPECT_TRUE(dabs().empty());
    }
}

TEST(Placement, BrushTypesThatAreNotRegisteredPaintNothing)
{
    for (int id : {202, 2, 1}) {
        SCOPED_TRACE(id);
        DabRig rig;
        rig.brush.param_slots[BP_BRUSH_TYPE].i = id;
        const auto before = qvtest::layer_bytes(rig.doc.pic, rig.doc.layer);
        rig.stroke({{20, 20}, {120, 80}});
        // Type 1 is the control: it must change the layer, which proves that the same stroke would
        // show if 202 or 2 painted.
        EXPECT_EQ(qvtest::layer_bytes(rig.doc.pic, rig.doc.layer) == before, id != 1);
    }
}

TEST(Placement, SinglePixelDabsDropTheCornerOfAnL)
{
    struct Case {
        // Pixels in the order they are placed; drawn is what reaches the log. A pixel waits for
        // the next one: in the L, (11, 10) is dropped because (10, 10) and (11, 11) already touch
        // diagonally, while on the straight line it is kept.
        std::vector<std::pair<int, int>> at;
        int draw_mode;
        std::vector<std::pair<int, int>> drawn;
    };
    const Case cases[] = {
        {{{10, 10}, {11, 10}, {11, 11}}, 2, {{10, 10}, {10, 10}, {11, 11}}},
        {{{10, 10}, {11, 10}, {12, 10}}, 2, {{10, 10}, {10, 10}, {11, 10}, {12, 10}}},
        // Freehand: the pending pixel is not flushed at the end.
        {{{10, 10}, {11, 10}, {12, 10}}, 1, {{10, 10}, {10, 10}, {11, 10}}},
    };
    for (const Case& c : cases) {
        DabRig rig;
        rig.use_log();
        // Together with the radius of 0.5 below, this selects the single-pixel rule.
        rig.brush.antialias = 0;
        rig.doc.pools.draw_mode = c.draw_mode;
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        for (const auto& p : c.at)
            rig.log->place_dab(rig.doc.pic.get_paper(), p.first + 0.3, p.second + 0.6, 0.5, set_color16(0, 0, 0));
        // Must come before the log is read, as ending the operation may still add the pending
        // pixel.
        rig.engine->end_paint();
        std::vector<std::pair<int, int>> drawn;
        for (const qvtest::DabCall& d : rig.log->dabs)
            drawn.push_back({static_cast<int>(d.x), static_cast<int>(d.y)});
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST(Placement, LatticeSnapsToTheRotatedGridOrOffsetsByHalfThePitch)
{
    for (double snap : {1.0, 0.0}) {
        SCOPED_TRACE(snap);
        DabRig rig;
        rig.use_log();
        rig.brush.param_slots[35].d = 20;
        rig.brush.param_slots[36].d = snap;
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        const double points[][2] = {{12.3, 40.7}, {100, 100}, {55.5, 3.25}, {200.9, 180.1}};
        for (const auto& p : points)
            rig.log->place_dab(rig.doc.pic.get_paper(), p[0], p[1], 5, set_color16(0, 0, 0));
        rig.engine->end_paint();
        ASSERT_EQ(rig.log->dabs.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const qvtest::DabCall& d = rig.log->dabs[i];
            if (snap == 0) {
                // With snapping off the points keep their places, moved by 5, half of the grid's
                // step of 10.
                EXPECT_NEAR(d.x, points[i][0] + 5, 1e-9);
                EXPECT_NEAR(d.y, points[i][1] + 5, 1e-9);
                continue;
            }
            const double c = std::sqrt(0.5);
            // Position along axes turned by 45 degrees, in steps of 10. On the grid both are
            // whole: (0, 14.142) gives u = -1 and v = 1.
            const double u = (d.x - d.y) * c / 10, v = (d.x + d.y) * c / 10;
            EXPECT_NEAR(u, std::round(u), 1e-9);
            EXPECT_NEAR(v, std::round(v), 1e-9);
        }
    }
}

TEST(Placement, CubicsWithPointsThatAreNotFiniteEnd)
{
    DabRig rig;
    rig.use_log();
    rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Through the engine they are dropped; straight to the type, the halving stops.
    rig.engine->bezier_with_pressure(10, 10, inf, 10, 30, 30, 40, 40, 4096, 4096, 0, 0);
    rig.engine->stroke_begin(10, 10, 4096, 0);
    rig.engine->stroke_point(nan, 10, 4096, 1);
    // The stroke has to go on from (10, 10) as if the point before had not been sent, which is why
    // dabs are expected here.
    rig.engine->stroke_point(30, 10, 4096, 2);
    const std::size_t after_stroke = rig.log->dabs.size();
    EXPECT_GT(after_stroke, 0u);
    // Returning at all is the main check for these calls: a cubic split until its pieces are short
    // would never finish on such points.
    rig.log->bezier_segment(10, 10, nan, 10, 30, 30, 40, 40, 4096, 4096, 0, 0);
    rig.log->bezier_segment(10, 10, 1e12, 10, 1e12, -1e12, 40, 40, 4096, 4096, 0, 0);
    // A far point from a script: only the part that reaches the picture is walked.
    rig.engine->stroke_point(1e15, 10, 4096, 3);
    // Both ends are inside the picture while the control points lie far outside, so the curve
    // leaves it and comes back.
    rig.log->bezier_segment(10, 10, 5e5, 20, -5e5, 30, 40, 40, 4096, 4096, 0, 0);
    rig.engine->end_paint();
    // Covers the dabs of all the calls above, since the log is never emptied in between.
    for (const qvtest::DabCall& d : rig.log->dabs) {
        EXPECT_TRUE(std::isfinite(d.x));
        EXPECT_TRUE(std::isfinite(d.y));
    }
}
