// The 15-degree rotation steps and the two modes that point out the rotation centre and the
// mirror axis on a view of a 301 x 201 picture (view point (x, y) shows canvas point (x, y)).
#include "tests/view/canvas/canvas_test_util.h"

#include "seams/app/app_commands.h"
#include "tests/support/angles.h"
#include "view/rotation_steps.h"

#include <vector>

#include <gtest/gtest.h>

#include <cmath>

using namespace paint;
using qvtest::canvas_fixture;

namespace {

using qvtest::PI;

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


// The gesture recognizer on recorded points.  A gesture is written oldest run first as (code,
// milliseconds) pairs; each run is two points at the code's place around the newest point
// (100, 100): 5 on it, 4 left, 6 right, 2 above, 8 below, 0 far off.
struct command_log : c_command_host {
    void exec_command(int id) override { ids.push_back(id); }
    bool is_command_enabled(int) override { return true; }
    std::vector<int> ids;
};

struct Gestures : ViewModes {
    Gestures()
    {
        c_seams table = seams();
        table.command_host = &commands;
        install_seams(table);
    }
    void record(const std::vector<std::pair<int, int>>& runs)
    {
        for (const auto& run : runs) {
            const int dx = run.first == 4 ? -50 : run.first == 6 ? 50 : run.first == 0 ? 300 : 0;
            const int dy = run.first == 2 ? -50 : run.first == 8 ? 50 : 0;
            view().gesture_point(100 + dx, 100 + dy, 0);
            clock.now += run.second;
            view().gesture_point(100 + dx, 100 + dy, 0);
            clock.now += 10;
        }
    }
    command_log commands;
    qvtest::test_clock clock;
};

TEST_F(Gestures, RecordedRunsSpellTheGestureAndRunItsCommand)
{
    f.tool_data.set_selected_tool(TOOL_BRUSH);
    const struct {
        std::vector<std::pair<int, int>> runs;
        const char* text;
        std::vector<int> commands;
        bool cleared;
    } cases[] = {
        {{{5, 300}, {4, 50}, {5, 50}, {4, 50}, {5, 50}}, "5454", {35616}, true},
        {{{6, 200}, {8, 50}, {4, 50}, {5, 50}, {8, 50}, {4, 50}, {5, 50}}, "548548", {34058}, true},
        {{{5, 300}, {4, 50}, {2, 50}, {4, 50}, {8, 50}, {5, 50}}, "58424", {35602}, false},
        {{{4, 300}, {6, 50}, {5, 50}, {6, 50}, {5, 50}}, "5656", {35842}, true},
        // The run that ends the gesture must last 200 ms.
        {{{5, 199}, {4, 50}, {5, 50}, {4, 50}, {5, 50}}, "", {}, false},
        {{{4, 50}, {5, 50}}, "", {}, false},
        // The newest run may last at most 1000 ms.
        {{{4, 300}, {5, 1001}}, "", {}, false},
        {{{4, 300}, {5, 1000}}, "5", {}, false},
        // Points farther than 200 pixels count for nothing.
        {{{4, 300}, {0, 500}, {6, 50}, {5, 50}, {6, 50}, {5, 50}}, "5656", {35842}, true},
    };
    for (const auto& c : cases) {
        view().clear_gestures();
        view().last_gesture.clear();
        commands.ids.clear();
        record(c.runs);
        EXPECT_EQ(view().recognize_gesture(), c.text) << c.text;
        EXPECT_EQ(commands.ids, c.commands) << c.text;
        EXPECT_EQ(view().gesture_points.empty(), c.cleared) << c.text;
    }
    // Another tool's "5656" chooses the brush.
    f.tool_data.set_selected_tool(TOOL_HAND);
    view().clear_gestures();
    commands.ids.clear();
    record({{4, 300}, {6, 50}, {5, 50}, {6, 50}, {5, 50}});
    view().recognize_gesture();
    EXPECT_EQ(commands.ids, std::vector<int>{35841});
}

TEST_F(Gestures, A58IsRememberedAndARepeatOfTheRememberedGestureUndoes)
{
    EXPECT_EQ(view().recognize_gesture(), "");
    EXPECT_TRUE(commands.ids.empty());
    record({{4, 300}, {8, 50}, {5, 50}});
    EXPECT_EQ(view().recognize_gesture(), "58");
    EXPECT_EQ(view().last_gesture, "5858");
    EXPECT_TRUE(commands.ids.empty());
    view().clear_gestures();
    record({{4, 300}, {8, 50}, {5, 50}, {8, 50}, {5, 50}});
    EXPECT_EQ(view().recognize_gesture(), "5858");
    EXPECT_EQ(commands.ids, std::vector<int>{33537});
    EXPECT_EQ(view().last_gesture, "585858");
}

TEST_F(Gestures, OnlyTheNewest1001PointsAreKept)
{
    for (int i = 0; i < 1005; ++i)
        view().gesture_point(i, 0, 0);
    EXPECT_EQ(view().gesture_points.size(), 1001u);
    EXPECT_DOUBLE_EQ(view().gesture_points.front().x, 4);
    EXPECT_FALSE(view().gesture_points.back().pen);
}

} // namespace
