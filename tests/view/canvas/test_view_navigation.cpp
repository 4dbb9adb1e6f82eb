// The view navigation tools on a real canvas view of a 300 x 200 picture in a 400 x 300 window
// (view point (x, y) shows canvas point (x, y) until a tool moves the view), with a test clock
// and the messages stamped with it.
#include "tests/view/canvas/canvas_test_util.h"

#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "foundation/params.h"
#include "seams/app/zoom_list.h"
#include "tests/support/angles.h"
#include "tools/stroke_tablet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace paint;
using qvtest::canvas_fixture;

namespace {

using qvtest::PI;

struct Navigation : ::testing::Test {
    Navigation() { set_message_time(clock.now); }
    ~Navigation() override
    {
        message_time.reset();
        platform::clear_key_states();
        set_zoom_list({});
    }
    // The clock moves on; the next message is stamped with the new time.
    void wait(DWORD ms)
    {
        clock.now += ms;
        set_message_time(clock.now);
    }
    void set_message_time(DWORD t)
    {
        message_time.reset();
        message_time = std::make_unique<platform::message_time_override>(t);
    }
    c_ctools& tools() { return *f.view->tools; }
    CanvasView& view() { return *f.view; }

    canvas_fixture f;
    qvtest::test_clock clock;
    std::unique_ptr<platform::message_time_override> message_time;
};

TEST_F(Navigation, TheZoomDragScalesByTheDistanceFromTheWindowMiddle)
{
    // From the middle itself there is no distance to scale.
    tools().zoom_down(200, 150, 0);
    tools().zoom_drag(300, 150, 0);
    EXPECT_EQ(view().zoom, 1.0);

    tools().zoom_down(250, 150, 0);
    tools().zoom_drag(300, 150, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 2.0);
    tools().zoom_drag(225, 150, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 0.5);

    // A drag message 100 ms staler than the press's is dropped.
    tools().zoom_down(250, 150, 0);
    clock.now += 100;
    tools().zoom_drag(300, 150, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 0.5);
}

TEST_F(Navigation, ShiftRotationSnapsToRightAngles)
{
    view().set_angle(0.1, true);
    platform::set_key_down(VK_SHIFT, true);
    tools().rotate_down(300, 150, 0);
    // A small turn from 0.1 lands on 0.
    tools().rotate_drag(300, 155, 0);
    EXPECT_EQ(view().angle, 0.0);
    EXPECT_EQ(view().moving, 1);
    // Under 45 degrees of sweep it stays there.
    tools().rotate_drag(300, 190, 0);
    EXPECT_EQ(view().angle, 0.0);
    // Past 45 degrees (the pointer straight above the middle) it jumps a right angle.
    tools().rotate_drag(200, 50, 0);
    EXPECT_NEAR(view().angle, PI / 2, 1e-12);
    wait(1000);
    tools().rotate_up(200, 50, 0);
    EXPECT_NEAR(view().angle, PI / 2, 1e-12);
    EXPECT_EQ(view().moving, 0);
}

TEST_F(Navigation, AQuickRotateClickResetsTheAngle)
{
    const struct {
        int travel;
        DWORD held_ms;
        bool resets;
    } cases[] = {{0, 2000, true}, {3, 429, true}, {3, 430, false}, {6, 100, false}};
    for (const auto& c : cases) {
        view().set_view(200, 150, 1.0, 1.0);
        tools().rotate_down(300, 150, 0);
        if (c.travel)
            tools().rotate_drag(300, 150 + c.travel, 0);
        wait(c.held_ms);
        tools().rotate_up(300, 150 + c.travel, 0);
        EXPECT_EQ(view().angle == 0.0, c.resets) << c.travel << " px " << c.held_ms << " ms";
    }
}

TEST_F(Navigation, Rotate2UnrotatesAboutThePressOrTurnsByTheDragDirection)
{
    view().set_view(200, 150, 1.0, 0.5);
    const c_dpoint q = view().screen_to_canvas(250, 100);
    tools().rotate2_down(250, 100, 0);
    tools().rotate2_up(252, 101, 0);
    EXPECT_EQ(view().angle, 0.0);
    const c_dpoint p = view().canvas_to_screen(q.x, q.y);
    EXPECT_NEAR(p.x, 250, 1e-9);
    EXPECT_NEAR(p.y, 100, 1e-9);

    // Straight down: the angle stays.
    view().set_view(200, 150, 1.0, 0.5);
    tools().rotate2_down(250, 100, 0);
    tools().rotate2_up(250, 200, 0);
    EXPECT_NEAR(view().angle, 0.5, 1e-12);
    // Dragged right: a quarter turn, the press point kept in place.
    const c_dpoint q2 = view().screen_to_canvas(250, 100);
    tools().rotate2_down(250, 100, 0);
    tools().rotate2_up(350, 100, 0);
    EXPECT_NEAR(std::fabs(std::remainder(view().angle - 0.5, 2 * PI)), PI / 2, 1e-9);
    const c_dpoint p2 = view().canvas_to_screen(q2.x, q2.y);
    EXPECT_NEAR(p2.x, 250, 1e-9);
    EXPECT_NEAR(p2.y, 100, 1e-9);
}

TEST_F(Navigation, TheZoomBoxFitsTheDraggedBoxToTheWindow)
{
    view().resize(1000, 600);
    view().set_view(500, 300, 1.0, 0.0);
    set_zoom_list({0.5, 1, 2, 4});

    // No height: nothing.
    tools().zoom_box_down(100, 100, 0);
    tools().zoom_box_drag(300, 100, 0);
    wait(1000);
    tools().zoom_box_up(300, 100, 0);
    EXPECT_EQ(view().zoom, 1.0);
    EXPECT_EQ(view().ants_paused, 0);

    // 200 x 100: the wider side fills the 1000-pixel width, about the box's middle.
    tools().zoom_box_down(100, 100, 0);
    EXPECT_EQ(view().ants_paused, 1);
    tools().zoom_box_drag(300, 200, 0);
    wait(1000);
    tools().zoom_box_up(300, 200, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 5.0);
    EXPECT_DOUBLE_EQ(view().center.x, 200);
    EXPECT_DOUBLE_EQ(view().center.y, 150);

    // A click zooms in one step of the list.
    view().set_view(500, 300, 1.0, 0.0);
    tools().zoom_box_down(100, 100, 0);
    tools().zoom_box_up(100, 100, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 2.0);
}

TEST_F(Navigation, ZoomOutAndCentreViewActAtThePointer)
{
    set_zoom_list({0.5, 1, 2});
    tools().zoom_out_click(100, 100, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 0.5);
    view().set_view(200, 150, 1.0, 0.0);
    tools().center_view_click(250, 180, 0);
    EXPECT_DOUBLE_EQ(view().center.x, 250);
    EXPECT_DOUBLE_EQ(view().center.y, 180);
}

TEST_F(Navigation, TheHandScrollsAndTurnsOnceAltIsHeld)
{
    tools().hand_down(100, 100, 0);
    EXPECT_EQ(view().panning, 1);
    tools().hand_drag(150, 120, 0);
    EXPECT_DOUBLE_EQ(view().center.x, 150);
    EXPECT_DOUBLE_EQ(view().center.y, 130);

    // Alt pressed midway: the first event only anchors, the later ones turn by (dx + dy) / 200 pi.
    platform::set_key_down(VK_MENU, true);
    tools().hand_drag(160, 120, 0);
    EXPECT_EQ(view().angle, 0.0);
    const c_dpoint anchor_canvas = view().screen_to_canvas(160, 120);
    tools().hand_drag(170, 130, 0);
    // A turn of the screen by 0.1 pi: unmirrored, the stored angle runs the other way.
    EXPECT_NEAR(view().angle, 2 * PI - 0.1 * PI, 1e-12);
    const c_dpoint p = view().canvas_to_screen(anchor_canvas.x, anchor_canvas.y);
    EXPECT_NEAR(p.x, 160, 1e-9);
    EXPECT_NEAR(p.y, 120, 1e-9);

    // Alt let go: the first scroll event only leaves the turn; a stale message is dropped.
    platform::set_key_down(VK_MENU, false);
    tools().hand_drag(180, 130, 0);
    const c_dpoint centre = view().center;
    clock.now += 150;
    tools().hand_drag(230, 130, 0);
    EXPECT_EQ(view().center.x, centre.x);
    set_message_time(clock.now);
    tools().hand_drag(190, 130, 0);
    EXPECT_NE(view().center.x, centre.x);
    tools().hand_up(190, 130, 0);
    EXPECT_EQ(view().panning, 0);
    EXPECT_EQ(view().moving, 0);
}

// A drag's end is honoured when the moves before the release came too late (the program was
// busy): the stale moves are dropped, and the release takes the view where the same drag with
// every move on time takes it.
TEST_F(Navigation, TheReleaseTakesTheViewToTheDragsEndAfterStaleMoves)
{
    struct drag_case {
        int tool;
        std::vector<POINT> points; // press, moves, release
        // Whether the centre depends on the way only through its end (the zoom tool zooms about
        // the pointer of each move, so only its zoom is the end's alone).
        bool centre_of_end;
    };
    std::vector<POINT> sweep; // 45 degrees about the window middle
    for (int a = 0; a <= 45; a += 5)
        sweep.push_back(POINT{static_cast<LONG>(std::lround(200 + 100 * std::cos(a * PI / 180))),
                              static_cast<LONG>(std::lround(150 + 100 * std::sin(a * PI / 180)))});
    const drag_case cases[] = {
        {1, {{100, 150}, {125, 150}, {150, 160}, {175, 150}, {200, 150}, {200, 150}}, true},
        {10, sweep, true},
        {9, {{250, 150}, {260, 150}, {270, 150}, {280, 150}, {290, 150}, {300, 150}}, false},
    };
    struct view_state {
        double x, y, zoom, angle;
    };
    auto state = [this] { return view_state{view().center.x, view().center.y, view().zoom, view().angle}; };
    // The system pointer (the zoom tool zooms about it) is where the message says.
    POINT pointer{0, 0};
    platform::set_cursor_pos_source([&pointer] { return pointer; });
    for (const drag_case& c : cases) {
        view_state before_release[2], end[2];
        for (const bool late : {false, true}) {
            view().set_view(200, 150, 1.0, 0.0);
            f.tool_data.set_selected_tool(c.tool);
            DWORD stamp = clock.now;
            set_message_time(stamp);
            pointer = c.points.front();
            view().on_mouse_down(0, pointer.x, pointer.y);
            for (std::size_t i = 1; i < c.points.size(); ++i) {
                pointer = c.points[i];
                stamp += 30;
                // Late: from the second move on, each message is handled 200 ms after it was sent.
                clock.now = stamp + (late && i > 1 ? 200 : 0);
                set_message_time(stamp);
                if (i + 1 < c.points.size())
                    view().on_mouse_move(c.points[i].x, c.points[i].y);
                else {
                    before_release[late] = state();
                    view().on_mouse_up(0, c.points[i].x, c.points[i].y);
                }
            }
            end[late] = state();
            EXPECT_EQ(view().moving, 0) << c.tool;
        }
        // The late moves were dropped: the view stopped short until the release.
        EXPECT_FALSE(before_release[1].x == before_release[0].x && before_release[1].y == before_release[0].y &&
                     before_release[1].zoom == before_release[0].zoom &&
                     before_release[1].angle == before_release[0].angle)
            << c.tool;
        if (c.centre_of_end) {
            EXPECT_NEAR(end[1].x, end[0].x, 1e-9) << c.tool;
            EXPECT_NEAR(end[1].y, end[0].y, 1e-9) << c.tool;
        }
        EXPECT_NEAR(end[1].zoom, end[0].zoom, 1e-12) << c.tool;
        EXPECT_NEAR(end[1].angle, end[0].angle, 1e-12) << c.tool;
    }
    platform::set_cursor_pos_source({});
}

} // namespace

namespace {

TEST(ZoomBySteps, MultipliesOrDividesOncePerStep)
{
    EXPECT_DOUBLE_EQ(zoom_by_steps(1, 5, 3, 1), 1.01 * 1.01);
    EXPECT_DOUBLE_EQ(zoom_by_steps(1, 3, 5, 1), 1 / 1.01 / 1.01);
    EXPECT_DOUBLE_EQ(zoom_by_steps(2, 4, 4, 1), 2);
    EXPECT_DOUBLE_EQ(zoom_by_steps(1, 1, 0, 0.5), 1.005);
}

// The pen's state as the view's stroke input reports it after a read.
void set_pen(CanvasView& v, double pressure, int azimuth, int altitude)
{
    c_tablet* tablet = v.get_tablet();
    tablet->pressure = pressure;
    tablet->azimuth = azimuth;
    tablet->altitude = altitude;
}

TEST_F(Navigation, PenTiltTapsResetTheView)
{
    // 80 % of 400 x 300 for 300 x 200: the width decides.
    const double fit = 400.0 / 300 * 0.8;
    view().set_view(10, 20, 2.0, 0.5);
    tools().zoom3_down(100, 100, 0);
    tools().zoom3_up(100, 100, 0);
    EXPECT_DOUBLE_EQ(view().zoom, fit);
    EXPECT_DOUBLE_EQ(view().angle, 0.5);
    EXPECT_DOUBLE_EQ(view().center.x, 150);
    EXPECT_DOUBLE_EQ(view().center.y, 100);

    view().set_view(10, 20, 2.0, 0.5);
    tools().rotate_zoom_down(100, 100, 0);
    wait(249);
    tools().rotate_zoom_up(100, 100, 0);
    EXPECT_DOUBLE_EQ(view().zoom, fit);
    EXPECT_EQ(view().angle, 0.0);

    // Held longer, the view stays.
    view().set_view(10, 20, 2.0, 0.5);
    tools().zoom3_down(100, 100, 0);
    wait(220);
    tools().zoom3_up(100, 100, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 2.0);

    // rotate3's tap unrotates about the pointer.
    view().set_view(200, 150, 1.0, 0.5);
    const c_dpoint q = view().screen_to_canvas(120, 80);
    tools().rotate3_down(120, 80, 0);
    tools().rotate3_up(120, 80, 0);
    EXPECT_EQ(view().angle, 0.0);
    const c_dpoint p = view().canvas_to_screen(q.x, q.y);
    EXPECT_NEAR(p.x, 120, 1e-9);
    EXPECT_NEAR(p.y, 80, 1e-9);
    EXPECT_EQ(view().moving, 0);
}

TEST_F(Navigation, PenTiltZoomsWithTheAltitudeAndTurnsWithTheAzimuth)
{
    set_pen(view(), 300, 0, 500);
    tools().zoom3_down(100, 100, 0);
    set_pen(view(), 300, 0, 490);
    tools().zoom3_drag(100, 100, 0);
    EXPECT_NEAR(view().zoom, std::pow(1.01, 10), 1e-12);
    // A pointer movement re-bases: the zoom stays where it is.
    tools().zoom3_drag(120, 100, 0);
    EXPECT_NEAR(view().zoom, std::pow(1.01, 10), 1e-12);
    tools().zoom3_up(120, 100, 0);

    // rotate3: the first drag only takes the azimuth; then 750 tenths of a degree at full
    // pressure make a whole turn.
    view().set_view(200, 150, 1.0, 0.0);
    set_pen(view(), 300, 100, 400);
    tools().rotate3_down(200, 150, 0);
    set_pen(view(), 300, 200, 400);
    tools().rotate3_drag(200, 150, 0);
    EXPECT_EQ(view().angle, 0.0);
    set_pen(view(), 300, 200 + 375, 400);
    tools().rotate3_drag(200, 150, 0);
    EXPECT_NEAR(view().angle, PI, 1e-9);
    // At the lowest pressure the same change turns 15 times less.
    set_pen(view(), 0, 200 + 375 + 375, 400);
    tools().rotate3_drag(200, 150, 0);
    EXPECT_NEAR(view().angle, PI - PI / 15, 1e-9);
}

TEST_F(Navigation, TheTwoPointGestureKeepsTheCanvasPointUnderItsAnchor)
{
    reset_two_point_anchor();
    platform::set_key_down(VK_MENU, true);
    const auto under = [&](double x, double y) { return view().screen_to_canvas(x, y); };
    const auto expect_at = [&](c_dpoint q, double x, double y) {
        const c_dpoint p = view().canvas_to_screen(q.x, q.y);
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
    };
    // The first gesture turns about the window middle: a quarter turn and twice the distance.
    const c_dpoint middle = under(200, 150);
    tools().rotate4_down(300, 150, 0);
    tools().rotate4_drag(200, 350, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 2.0);
    EXPECT_NEAR(view().angle, normalize_view_angle(-PI / 2), 1e-9);
    expect_at(middle, 200, 150);
    tools().rotate4_up(200, 350, 0);

    // The next one turns about the last release point.
    const c_dpoint anchor = under(200, 350);
    const double angle = view().angle;
    tools().rotate4_down(300, 350, 0);
    tools().rotate4_drag(200, 300, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 1.0);
    EXPECT_NEAR(std::fabs(std::remainder(view().angle - angle, 2 * PI)), PI / 2, 1e-9);
    expect_at(anchor, 200, 350);

    // Without alt it pans: the canvas point under the pointer follows it.
    platform::set_key_down(VK_MENU, false);
    const c_dpoint grabbed = under(200, 300);
    tools().rotate4_drag(230, 320, 0);
    expect_at(grabbed, 230, 320);
    tools().rotate4_up(230, 320, 0);
    EXPECT_EQ(view().moving, 0);
    reset_two_point_anchor();
}

TEST_F(Navigation, WithOption30550TheHandIsTheTwoPointGestureTurningWithSpace)
{
    reset_two_point_anchor();
    prm::hand_multi_touch = true;
    platform::set_key_down(VK_SPACE, true);
    const auto under = [&](double x, double y) { return view().screen_to_canvas(x, y); };
    const auto expect_at = [&](c_dpoint q, double x, double y) {
        const c_dpoint p = view().canvas_to_screen(q.x, q.y);
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
    };
    // About the window middle the hand only pans, space or not.
    const c_dpoint grabbed = under(100, 100);
    tools().hand_down(100, 100, 0);
    tools().hand_drag(150, 120, 0);
    expect_at(grabbed, 150, 120);
    EXPECT_EQ(view().zoom, 1.0);
    tools().hand_up(150, 120, 0);

    // Released with space held, the release point anchors the next gesture, which scales.
    const c_dpoint anchor = under(150, 120);
    tools().hand_down(250, 120, 0);
    tools().hand_drag(350, 120, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 2.0);
    expect_at(anchor, 150, 120);
    platform::set_key_down(VK_SPACE, false);
    tools().hand_up(350, 120, 0);

    // Released without space the anchor is gone: the next gesture pans again.
    platform::set_key_down(VK_SPACE, true);
    tools().hand_down(300, 200, 0);
    tools().hand_drag(300, 250, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 2.0);
    tools().hand_up(300, 250, 0);
    prm::hand_multi_touch = false;
    reset_two_point_anchor();
}

} // namespace
