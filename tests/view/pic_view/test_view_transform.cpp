// The view transform: normalisation of zoom and angle, the two mappings and their inverse, the
// operations about an anchor, fitting, and the magnification ramp.
#include "tests/support/angles.h"
#include "tests/view/pic_view/view_test_util.h"

#include <cmath>
#include <random>

using namespace paint;
using qvtest::counting_view;
using qvtest::view_picture;

namespace {

using qvtest::PI;

// The picture is declared before the view, so it is destroyed after it and outlives the view that
// points to it. The 800 x 600 size puts the middle of the view at (400, 300), which the anchor
// tests rely on.
struct TransformTest : ::testing::Test {
    TransformTest() : picture(300, 200), view(nullptr, nullptr, picture.pic.get()) { view.resize(800, 600); }
    view_picture picture;
    counting_view view;
};

} // namespace

TEST_F(TransformTest, SetViewClampsTheZoomAndNormalisesTheAngle)
{
    struct row {
        double zoom, angle;
        double want_zoom, want_angle;
        int want_steps;
    };
    // An angle of 0.3 degrees on either side of a full turn is expected to snap to 0, while the
    // step count still records it.
    const double tiny = 0.3 * PI / 180;
    // Steps are 3600 to a turn, cut towards zero and taken from the angle as passed in, before
    // wrapping: -0.1 gives -57.3, so -57, although the stored angle becomes 2 PI - 0.1. An angle
    // of 40000 is about 6366.2 turns, yet the row expects 0 and not the remainder.
    const row rows[] = {
        {100, 0, 16, 0, 0},
        {0.01, 0, 0.0625, 0, 0},
        {40, 0, 16, 0, 0},
        {1, -PI / 2, 1, 3 * PI / 2, -900},
        {1, tiny, 1, 0, 3},
        {1, 2 * PI - tiny, 1, 0, 3597},
        {1, -0.1, 1, 2 * PI - 0.1, -57},
        {1, 40000, 1, 0, static_cast<int>(40000 * 3600 / (2 * PI))},
    };
    for (const row& r : rows) {
        view.set_view(10, 20, r.zoom, r.angle);
        EXPECT_DOUBLE_EQ(view.zoom, r.want_zoom) << r.zoom;
        EXPECT_NEAR(view.angle, r.want_angle, 1e-12) << r.angle;
        EXPECT_EQ(view.angle_steps, r.want_steps) << r.angle;
        EXPECT_DOUBLE_EQ(view.cos_angle, std::cos(view.angle));
        EXPECT_DOUBLE_EQ(view.sin_neg_angle, std::sin(-view.angle));
    }
}

TEST_F(TransformTest, RepeatingTheViewOnlyChangesTheAngleSteps)
{
    view.set_view(50, 60, 2, 1.0);
    const int invalidations = view.invalidations, changes = view.changes;
    // A wrong count is planted here, so the repeated call passes only if it writes the steps even
    // when zoom, centre and angle are unchanged.
    view.angle_steps = 7;
    view.set_view(50, 60, 2, 1.0);
    EXPECT_EQ(view.angle_steps, angle_to_steps(1.0));
    EXPECT_EQ(view.invalidations, invalidations);
    EXPECT_EQ(view.changes, changes);
    view.set_view(51, 60, 2, 1.0);
    EXPECT_GT(view.invalidations, invalidations);
    EXPECT_GT(view.changes, changes);
}

TEST_F(TransformTest, MirroredCentreAndInverseMappings)
{
    // Odd sizes show that the middle is a true half: 801 - 400.5 is 400.5, where an integer half
    // would give 401.
    view.resize(801, 601);
    view.set_view(100, 80, 1.5, 0);
    view.set_hflip(true);
    const c_dpoint c = view.canvas_to_screen(100, 80);
    EXPECT_DOUBLE_EQ(c.x, 801 - 801 / 2.0);
    EXPECT_DOUBLE_EQ(c.y, 601 / 2.0);

    std::mt19937 rng(5);
    // The range reaches well outside the 300 x 200 canvas, so neither mapping may clamp its
    // points. The fixed seed repeats the same points in every run.
    std::uniform_real_distribution<double> d(-500, 1500);
    for (double a : {0.0, 0.3, PI / 2, 2.5})
        for (int flips = 0; flips < 4; ++flips) {
            // Bit 0 mirrors horizontally and bit 1 vertically, so 0 to 3 cover the four
            // combinations.
            view.set_hflip(flips & 1);
            view.set_vflip(flips & 2);
            view.set_view(120, 70, 0.7, a);
            for (int i = 0; i < 20; ++i) {
                const double x = d(rng), y = d(rng);
                const c_dpoint s = view.canvas_to_screen(x, y);
                const c_dpoint back = view.screen_to_canvas(s.x, s.y);
                EXPECT_NEAR(back.x, x, 1e-9);
                EXPECT_NEAR(back.y, y, 1e-9);
                // The record maps the same way.
                c_view_transform t = view.get_transform();
                const c_dpoint r = view_transform_canvas_to_screen(t, x, y);
                EXPECT_DOUBLE_EQ(r.x, s.x);
                EXPECT_DOUBLE_EQ(r.y, s.y);
            }
        }
}

TEST_F(TransformTest, RotateByTurnsAgainstTheFlipCount)
{
    const struct {
        bool h, v;
        double sign;
    } rows[] = {{false, false, -1}, {true, false, 1}, {false, true, 1}, {true, true, -1}};
    // One mirror reverses the sense of the turn and two cancel out: from 1.0, PI / 16 leads to
    // about 0.804 with none or both, and to about 1.196 with one.
    for (const auto& r : rows) {
        view.set_hflip(r.h);
        view.set_vflip(r.v);
        view.set_view(10, 10, 1, 1.0);
        view.rotate_by(PI / 16);
        EXPECT_NEAR(view.angle, 1.0 + r.sign * PI / 16, 1e-12);
    }
}

TEST_F(TransformTest, ZoomAtTheMiddleKeepsTheCentreAndRedraws)
{
    view.set_view(100, 50, 1, 0);
    const int invalidations = view.invalidations, changes = view.changes;
    view.zoom_at(2, c_dpoint(400, 300));
    EXPECT_DOUBLE_EQ(view.zoom, 2);
    EXPECT_DOUBLE_EQ(view.center.x, 100);
    EXPECT_DOUBLE_EQ(view.center.y, 50);
    EXPECT_GT(view.invalidations, invalidations);
    EXPECT_GT(view.changes, changes);
    // An anchor off the middle stays over the same canvas point.
    const c_dpoint before = view.screen_to_canvas(10, 20);
    // The anchor shows canvas (100 - 390 / 2, 50 - 280 / 2) = (-95, -90). To keep it there at zoom
    // 3 the centre has to move to about (35, 3.33).
    view.zoom_at(3, c_dpoint(10, 20));
    const c_dpoint after = view.screen_to_canvas(10, 20);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    const c_dpoint p = view.screen_to_canvas(30, 40);
    view.rotate_at(0.4, c_dpoint(30, 40));
    const c_dpoint q = view.screen_to_canvas(30, 40);
    EXPECT_NEAR(q.x, p.x, 1e-9);
    EXPECT_NEAR(q.y, p.y, 1e-9);
}

TEST_F(TransformTest, ApplyZoomDoesNotClampAndZeroIsIgnored)
{
    // The same 40 passed to set_view ends at 16.
    view.apply_zoom(40);
    EXPECT_DOUBLE_EQ(view.zoom, 40);
    view.apply_zoom(0);
    EXPECT_DOUBLE_EQ(view.zoom, 40);
}

TEST_F(TransformTest, FitPutsTheCanvasInTheHostWindow)
{
    view_picture wide(1000, 500);
    TControl host;
    host.set_bounds(0, 0, 800, 600);
    PicView v(&host, nullptr, wide.pic.get());
    v.resize(800, 600);
    // Centre, zoom and angle all start away from the fitted values, so fit has to replace each of
    // them.
    v.set_view(3, 4, 2, 1);
    EXPECT_FALSE(v.is_fit());
    v.fit();
    // The tighter side decides: 800 / 1000 is 0.8 and 600 / 500 is 1.2.
    EXPECT_DOUBLE_EQ(v.zoom, 0.8);
    EXPECT_EQ(v.angle, 0);
    EXPECT_DOUBLE_EQ(v.center.x, 500);
    EXPECT_DOUBLE_EQ(v.center.y, 250);
    EXPECT_TRUE(v.is_fit());
    // A quarter turn swaps the sides of the canvas to 500 x 1000, so the height now limits the
    // zoom to 0.6.
    v.set_angle(PI / 2, false);
    v.fit_rotated();
    EXPECT_NEAR(v.zoom, std::min(800.0 / 500, 600.0 / 1000), 1e-12);
    EXPECT_TRUE(v.is_fit_rotated());
}

TEST(ViewRamp, SmoothStepBelowAndLinearRiseAbove)
{
    int32_t ramp[256];
    build_view_ramp(ramp, 1);
    EXPECT_EQ(ramp[0], 0);
    // A smooth step 3t² - 2t³ at a quarter of the range is 0.156, about 40 of 256, below the 64 of
    // a straight line.
    EXPECT_EQ(ramp[64], 40);
    EXPECT_EQ(ramp[128], 128);
    EXPECT_EQ(ramp[255], 255);
    build_view_ramp(ramp, 16);
    EXPECT_EQ(ramp[119], 0);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(ramp[120 + b], 16 * b) << b;
    // The rise takes the 16 entries around the middle, 120 to 135, and ends at 240. The next step
    // would be 256, so the ramp stays at 255 from there.
    EXPECT_EQ(ramp[136], 255);
}

TEST(ViewPicture, AttachingCentresOnTheCanvasAndListens)
{
    view_picture picture(601, 300);
    PicView v(nullptr, nullptr, picture.pic.get());
    // The width of 601 is halved as an integer, giving 300 and not 300.5.
    EXPECT_DOUBLE_EQ(v.center.x, 300);
    EXPECT_DOUBLE_EQ(v.rotation_center.y, 150);
    EXPECT_EQ(picture.pic->listener_count(), 1);
    v.set_picture(nullptr);
    EXPECT_EQ(picture.pic->listener_count(), 0);
}
