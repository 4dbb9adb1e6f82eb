// The 15-degree rotation steps and the two modes that point out the rotation centre and the
// mirror axis on a view of a 301 x 201 picture (view point (x, y) shows canvas point (x, y)).
#include "tests/view/canvas/canvas_test_util.h"

#include "view/rotation_steps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace paint;
using qvtest::canvas_fixture;

namespace {

constexpr double PI = 3.14159265358979323846;

TEST(RotationSteps, RadiansStepToTheNeighbouringTwelfthOfPiAndWrapAtTheEnds)
{
    const struct {
        double x, next, prev;
    } cases[] = {
        {0, PI / 12, -PI / 12},
        {PI / 12, PI / 6, 0},
        {0.1, PI / 12, 0},
        {-2 * PI, -23 * PI / 12, 2 * PI},    // nothing below -2 pi: prev wraps
        {2 * PI, -2 * PI, 23 * PI / 12},     // nothing above 23 pi / 12: next wraps
        {23 * PI / 12, -2 * PI, 22 * PI / 12},
        {-7, -2 * PI, 2 * PI},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(next_snap_angle(c.x), c.next, 1e-12) << c.x;
        EXPECT_NEAR(prev_snap_angle(c.x), c.prev, 1e-12) << c.x;
    }
}

TEST(RotationSteps, AngleStepsMoveBy150AndTreatAFullTurnAsTheOtherEnd)
{
    const struct {
        int a, next, prev;
    } cases[] = {
        {0, 150, -150},       {3600, -3450, 3450}, {-3600, -3450, 3450}, {3450, -3600, 3300},
        {-3450, -3300, 3600}, {75, 150, 0},        {-75, 0, -150},       {3500, -3600, 3450},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_snap_angle_steps(c.a), c.next) << c.a;
        EXPECT_EQ(prev_snap_angle_steps(c.a), c.prev) << c.a;
    }
}

struct ViewModes : ::testing::Test {
    ViewModes() : f(301, 201) { f.seams().active = f.picture.pic.get(); }
    CanvasView& view() { return *f.view; }
    canvas_fixture f;
};

TEST_F(ViewModes, TheRotationCentreFollowsTheLeftButtonAndTheReleaseEndsTheMode)
{
    view().active_mode = &view().rot_center_mode;
    view().set_view(200, 150, 2.0, 0.0); // view point (x, y) shows canvas ((x - 200) / 2 + 200, ...)
    view().on_mouse_down(0, 100, 50);
    EXPECT_DOUBLE_EQ(view().rotation_center.x, 150);
    EXPECT_DOUBLE_EQ(view().rotation_center.y, 100);
    view().on_mouse_move(120, 70);
    EXPECT_DOUBLE_EQ(view().rotation_center.x, 160);
    EXPECT_DOUBLE_EQ(view().rotation_center.y, 110);
    EXPECT_EQ(view().active_mode, &view().rot_center_mode);
    view().on_mouse_up(0, 120, 70);
    EXPECT_EQ(view().active_mode, nullptr);

    // A right click resets the centre to the picture's middle in whole pixels.
    view().active_mode = &view().rot_center_mode;
    view().on_mouse_down(1, 10, 10);
    view().on_mouse_up(1, 10, 10);
    EXPECT_DOUBLE_EQ(view().rotation_center.x, 150);
    EXPECT_DOUBLE_EQ(view().rotation_center.y, 100);
    EXPECT_EQ(view().active_mode, nullptr);
}

TEST_F(ViewModes, TheMirrorAxisRunsFromThePressToTheRelease)
{
    c_ui_mode_set_mirror& m = view().mirror_mode;
    view().active_mode = &m;
    view().on_mouse_down(0, 100, 100);
    view().on_mouse_move(300, 300); // the drag sets nothing
    EXPECT_DOUBLE_EQ(m.axis_start.x, 100);
    view().on_mouse_up(0, 100, 50);
    EXPECT_DOUBLE_EQ(m.axis_end.y, 50);
    EXPECT_NEAR(m.axis_angle, -PI / 2, 1e-12);
    EXPECT_EQ(view().active_mode, nullptr);

    // A click without a drag keeps the angle.
    view().active_mode = &m;
    view().on_mouse_down(0, 30, 30);
    view().on_mouse_up(0, 30, 30);
    EXPECT_NEAR(m.axis_angle, -PI / 2, 1e-12);

    // A right click: the top centre with angle 0, the end point kept.
    view().active_mode = &m;
    view().on_mouse_down(1, 5, 5);
    view().on_mouse_up(1, 5, 5);
    EXPECT_DOUBLE_EQ(m.axis_start.x, 150);
    EXPECT_DOUBLE_EQ(m.axis_start.y, 0);
    EXPECT_DOUBLE_EQ(m.axis_angle, 0);
    EXPECT_DOUBLE_EQ(m.axis_end.x, 30);
    EXPECT_EQ(view().active_mode, nullptr);
}

TEST(ViewModesAlone, AModeWithoutAViewDoesNothing)
{
    c_ui_mode_set_mirror m;
    m.left_down(5, 5, 0);
    m.left_up(9, 9, 0);
    m.right_up(1, 1, 0);
    c_ui_mode_set_rot_center r;
    r.left_down(5, 5, 0);
    r.right_up(1, 1, 0);
    EXPECT_DOUBLE_EQ(m.axis_start.x, 0);
    EXPECT_DOUBLE_EQ(m.axis_end.x, 0);
}

} // namespace
