// The Qt-native view's model: the zoom ladder, the view transform and its angle rules, the cell
// grid, the picture link, fitting and scrolling, the mouse routing and the click recogniser.
#include "tests/view/qv2/qv2_test_util.h"
#include "tests/view/pic_view/view_test_util.h"

#include "document/picture.h"
#include "tests/support/angles.h"

#include <gtest/gtest.h>

#include <cmath>

using qvtest::test_qv2_view;

namespace {

using qvtest::PI;
constexpr double TWO_PI = 2 * PI;

TEST(Qv2ZoomLadder, StepsCompareAtATenThousandth)
{
    // The view has no picture; zoom_step_up and zoom_step_down get their result from the zoom
    // passed in and the ladder, not from the zoom the view holds.
    test_qv2_view view(nullptr);
    struct row {
        double zoom, up, down;
    };
    // 1.00001 truncates to 10000 ten-thousandths and so counts as step 1 itself: up gives 2, down
    // 0.75. Past either end there is no further step and the zoom comes back unchanged, so 40
    // stays 40 going up, yet going down it joins the ladder at 16.
    const row rows[] = {
        {0.3, 0.3333, 0.25},
        // trunc(3333.3) = 3333 is not below the step 0.3333.
        {0.33333, 0.5, 0.25},
        {16, 16, 8},
        {1.00001, 2, 0.75},
        {0.0625, 0.125, 0.0625},
        {0.01, 0.0625, 0.01},
        {40, 40, 16},
    };
    for (const row& r : rows) {
        EXPECT_EQ(view.zoom_step_up(r.zoom), r.up) << r.zoom;
        EXPECT_EQ(view.zoom_step_down(r.zoom), r.down) << r.zoom;
    }
    EXPECT_EQ(view.min_zoom(), 0.0625);
    EXPECT_EQ(view.max_zoom(), 16);
    // With an empty ladder the steps and both limits fall back to 1.0 instead of reading a first
    // or last entry.
    view.impl()->zoom_ladder.clear();
    EXPECT_EQ(view.zoom_step_up(3), 1.0);
    EXPECT_EQ(view.zoom_step_down(3), 1.0);
    EXPECT_EQ(view.min_zoom(), 1.0);
    EXPECT_EQ(view.max_zoom(), 1.0);
}

TEST(Qv2ViewTransform, SetViewClampsTheZoomAndNormalisesTheAngle)
{
    test_qv2_view view(nullptr, 200, 100);
    view.set_view(5, 6, 100, 0);
    EXPECT_EQ(view.zoom(), 16);
    view.set_view(5, 6, 0.01, 0);
    EXPECT_EQ(view.zoom(), 0.0625);
    struct row {
        double asked, stored;
    };
    // Angles are wrapped into one turn, so 7 becomes about 0.717. Within 0.004 of a full turn or
    // of 0 the stored angle is exactly 0. A huge angle is not wrapped: 40000 would leave about
    // 1.24, but 0 is stored, as for NAN.
    const row rows[] = {
        {-0.1, TWO_PI - 0.1}, {TWO_PI - 0.004, 0}, {0.004, 0}, {40000, 0}, {-40000, 0}, {7, 7 - TWO_PI},
        {TWO_PI, 0},          {3 * PI, PI},        {NAN, 0},
    };
    for (const row& r : rows) {
        view.set_view(5, 6, 1, r.asked);
        EXPECT_NEAR(view.angle(), r.stored, 1e-12) << r.asked;
        const qv2::ViewTransform t = view.transform();
        // The sine and cosine kept in the transform must belong to the stored angle, not to the
        // one asked for, or drawing and point conversion would disagree with angle().
        EXPECT_NEAR(t.sin_angle, std::sin(r.stored), 1e-12);
        EXPECT_NEAR(t.cos_neg_angle, std::cos(-r.stored), 1e-12);
    }
}

TEST(Qv2ViewTransform, OnlyAChangedViewRepaintsAndTwoPiAlwaysDoes)
{
    test_qv2_view view(nullptr, 200, 100);
    view.set_view(10, 20, 2, 0.5);
    view.repaints = 0;
    view.set_view(10, 20, 2, 0.5);
    EXPECT_EQ(view.repaints, 0);
    // The stored angle is 0, which is not the 2π asked for.
    view.set_view(10, 20, 2, TWO_PI);
    view.set_view(10, 20, 2, TWO_PI);
    EXPECT_EQ(view.repaints, 2);
    // Angle and zoom setters never compare.
    view.set_angle(0);
    view.set_zoom(2);
    // Two repaints come from the 2π calls and two from the setters, although the angle was already
    // 0 and the zoom already 2.
    EXPECT_EQ(view.repaints, 4);
}

TEST(Qv2ViewTransform, ViewAndCanvasPointsAreInverseUnderMirrorsAndRotation)
{
    test_qv2_view view(nullptr, 301, 157);
    struct row {
        double zoom, angle;
        bool mirror_h, mirror_v;
    };
    const row rows[] = {{1, 0, false, false}, {2.5, 0.7, true, false},  {0.3, 4.1, false, true},
                        {16, 3.0, true, true}, {0.0625, 1.2, true, true}};
    for (const row& r : rows) {
        view.set_view(123.25, -40.5, r.zoom, r.angle);
        // set_view takes no mirror arguments, so the flags are written straight into the
        // transform; the conversions read them from there at each call.
        view.impl()->transform.mirror_h = r.mirror_h;
        view.impl()->transform.mirror_v = r.mirror_v;
        for (const c_dpoint p : {c_dpoint(0, 0), c_dpoint(1000.5, -3), c_dpoint(-77.125, 512)}) {
            const c_dpoint v = view.canvas_to_view(p.x, p.y);
            const c_dpoint back = view.view_to_canvas(v.x, v.y);
            EXPECT_NEAR(back.x, p.x, 1e-9) << r.zoom << " " << r.angle;
            EXPECT_NEAR(back.y, p.y, 1e-9) << r.zoom << " " << r.angle;
        }
    }
    // The centre shows at the middle of the view; a mirror turns the picture's left to the right.
    view.set_view(50, 60, 2, 0);
    view.impl()->transform.mirror_h = true;
    view.impl()->transform.mirror_v = false;
    EXPECT_NEAR(view.canvas_to_view(50, 60).x, 150.5, 1e-12);
    // Canvas x 60 lies 10 right of the centre, which is 20 view pixels at zoom 2; mirrored, that
    // is 150.5 - 20 = 130.5.
    EXPECT_NEAR(view.canvas_to_view(60, 60).x, 130.5, 1e-12);
    // A zoom of 0 (only set_zoom stores one) becomes 1 at the next conversion.
    view.set_zoom(0);
    view.view_to_canvas(0, 0);
    EXPECT_EQ(view.zoom(), 1);
}

TEST(Qv2Cells, EveryResizeMakesANewGridOfDirtyCells)
{
    test_qv2_view view(nullptr, 100, 50);
    // Cells are 64 view pixels wide and high, and a part cell counts as a whole one: 100 needs two
    // across, 50 needs one down.
    EXPECT_EQ(view.cells_across(), 2);
    EXPECT_EQ(view.cells_down(), 1);
    EXPECT_EQ(view.cell(2, 0), nullptr);
    EXPECT_EQ(view.cell(-1, 0), nullptr);
    *view.cell(1, 0) = qv2::ViewCell{3, 3};
    // Even an unchanged size drops the old cells; the 3s written above must come back as 0,
    // meaning nothing rendered or copied.
    view.set_size(100, 50);
    EXPECT_EQ(view.cell(1, 0)->rendered, 0);
    EXPECT_EQ(view.cell(1, 0)->copied, 0);
    view.set_size(0, 0);
    EXPECT_EQ(view.cells_across(), 0);
    EXPECT_EQ(view.cells_down(), 0);
    EXPECT_EQ(view.cell(0, 0), nullptr);
    // There is no cell left to mark, so this only has to return without touching memory.
    view.invalidate_all();
}

TEST(Qv2Cells, InvalidateRectReachesTheCellOfItsFarEdge)
{
    test_qv2_view view(nullptr, 200, 200);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            *view.cell(x, y) = qv2::ViewCell{3, 3};
    // The far edge counts as inside: 64 / 64 = 1, so columns and rows 0 and 1 are both reset, not
    // just the first cell.
    view.invalidate_rect(0, 0, 64, 64);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(view.cell(x, y)->rendered == 0, x <= 1 && y <= 1) << x << "," << y;
    // Beyond the grid nothing is touched and nothing fails.
    view.invalidate_rect(-500, 180, 10000, 10000);
    // The top edge 180 falls in row 2 (180 / 64), so rows 2 and 3 are reset while row 1 keeps its
    // 3.
    EXPECT_EQ(view.cell(3, 3)->rendered, 0);
    EXPECT_EQ(view.cell(3, 1)->rendered, 3);
}

struct Qv2Picture : ::testing::Test {
    // Both sides are odd so that an integer half (50, 25) can be told from an exact one (50.5,
    // 25.5).
    qvtest::view_picture picture{101, 51};
    paint::Pic* pic() { return picture.pic.get(); }
};

TEST_F(Qv2Picture, AttachingListensAndCentresOnTheIntegerHalfSize)
{
    const int before = pic()->listener_count();
    test_qv2_view view(pic(), 300, 200);
    EXPECT_EQ(pic()->listener_count(), before + 1);
    // New listeners go to the end of the list, so the old count is the index of the view's own.
    EXPECT_EQ(pic()->listener_at(before)->name, "qv2::PicViewImpl");
    EXPECT_EQ(view.transform().center_x, 50.0);
    EXPECT_EQ(view.transform().center_y, 25.0);
    ASSERT_NE(view.impl()->picture_data, nullptr);
    EXPECT_EQ(view.impl()->picture_data->tiles.columns, 2);
    EXPECT_EQ(view.impl()->picture_data->tiles.rows, 1);

    // The attached picture again changes nothing: the moved centre stays.
    view.set_view(10, 10, 1, 0);
    view.set_picture(pic());
    EXPECT_EQ(view.transform().center_x, 10.0);
    EXPECT_EQ(pic()->listener_count(), before + 1);

    view.set_picture(nullptr);
    EXPECT_EQ(pic()->listener_count(), before);
    EXPECT_EQ(view.impl()->picture_data, nullptr);
    view.change_picture(pic());
    EXPECT_EQ(view.updates, 1);
    EXPECT_EQ(pic()->listener_count(), before + 1);
}

TEST_F(Qv2Picture, ADestroyedViewLeavesNoListenerBehind)
{
    const int before = pic()->listener_count();
    { test_qv2_view view(pic(), 10, 10); }
    // The picture outlives the view here, so the view's destructor has to detach, or the picture
    // would keep a listener whose view is gone.
    EXPECT_EQ(pic()->listener_count(), before);
}

TEST_F(Qv2Picture, FittingScrollingAndTheRotatedExtents)
{
    EXPECT_NEAR(qv2::rotated_width(100, 50, PI / 2), 50, 1e-9);
    EXPECT_NEAR(qv2::rotated_height(100, 50, PI / 2), 100, 1e-9);
    EXPECT_NEAR(qv2::rotated_width(100, 0, PI / 4), 100 / std::sqrt(2.0), 1e-9);

    test_qv2_view view(pic(), 202, 51);
    view.fit_whole();
    EXPECT_EQ(view.transform().center_x, 50.5);
    // The tighter side decides: 202 / 101 = 2 across, 51 / 51 = 1 down, so the zoom is 1.
    EXPECT_EQ(view.zoom(), 1.0);
    EXPECT_TRUE(view.is_fit_whole());
    view.set_angle(PI / 2);
    EXPECT_FALSE(view.is_fit_whole());
    view.fit_whole_rotated();
    // After the quarter turn the picture takes 51 x 101, so the height limits it: 51 / 101,
    // against 202 / 51 across.
    EXPECT_NEAR(view.zoom(), 51.0 / 101, 1e-12);
    EXPECT_TRUE(view.is_fit_whole_rotated());

    // Scrolling moves by whole view pixels: the picture follows the pointer.
    view.set_view(50, 25, 2, 0);
    view.scroll_by(10.7, -4.2);
    // The drag is truncated to 10 and -4, divided by the zoom 2 and subtracted from the centre: 50
    // - 5 = 45 and 25 + 2 = 27.
    EXPECT_DOUBLE_EQ(view.transform().center_x, 45);
    EXPECT_DOUBLE_EQ(view.transform().center_y, 27);
    view.repaints = 0;
    // Both parts truncate towards zero, so the centre does not move and nothing is repainted.
    view.scroll_by(0.9, -0.9);
    EXPECT_EQ(view.repaints, 0);

    test_qv2_view empty(nullptr, 100, 100);
    empty.fit_whole();
    EXPECT_EQ(empty.repaints, 0);
    // Without a picture fitting does nothing, and both questions answer yes.
    EXPECT_TRUE(empty.is_fit_whole());
    EXPECT_TRUE(empty.is_fit_whole_rotated());
}

// A tool that records the protocol's calls.
struct RecordingTool : qv2::Tool {
    void on_press(const qv2::ViewMouseEvent&) override { calls += "P"; }
    void on_drag(const qv2::ViewMouseEvent&) override { calls += "D"; }
    void on_release(const qv2::ViewMouseEvent&) override { calls += "R"; }
    const char* name() const override { return "recording"; }
    std::string calls;
};

struct ToolView : test_qv2_view {
    using test_qv2_view::test_qv2_view;
    // Stands in for the view's choice of tool; changing offered in mid-press shows whether events
    // go to the captured tool or to a newly chosen one.
    qv2::Tool* tool_for_event(const qv2::ViewMouseEvent&) override { return offered; }
    qv2::Tool* offered = nullptr;
};

// Button 1 is the left, 2 the right and 0 none; keep sets the flag that makes a release hold on to
// the capture.
qv2::ViewMouseEvent event_of(int button, bool keep = false)
{
    qv2::ViewMouseEvent e;
    e.button = button;
    e.flag2 = keep;
    return e;
}

TEST(Qv2MouseRouting, APressCapturesNoToolAndChangesNothing)
{
    test_qv2_view view(nullptr, 100, 100);
    *view.cell(0, 0) = qv2::ViewCell{3, 3};
    view.on_mouse_down(event_of(1));
    view.on_mouse_move(event_of(1));
    view.on_mouse_up(event_of(1));
    EXPECT_EQ(view.captured_tool(), nullptr);
    EXPECT_EQ(view.cell(0, 0)->rendered, 3);
    // Neither counter may move, so their sum is enough to check both.
    EXPECT_EQ(view.updates + view.repaints, 0);
}

TEST(Qv2MouseRouting, TheCapturedToolFollowsTheDefaultPressProtocol)
{
    ToolView view(nullptr, 100, 100);
    RecordingTool tool, other;
    view.offered = &tool;
    // Only the left button presses.
    view.on_mouse_down(event_of(2));
    view.on_mouse_move(event_of(2));
    EXPECT_EQ(tool.calls, "");
    view.on_mouse_down(event_of(1));
    EXPECT_EQ(view.captured_tool(), &tool);
    view.offered = &other;
    view.on_mouse_move(event_of(1));
    // A release with a flag keeps the capture; a right release does not end the press.
    view.on_mouse_up(event_of(2, true));
    EXPECT_EQ(view.captured_tool(), &tool);
    view.on_mouse_up(event_of(1));
    EXPECT_EQ(view.captured_tool(), nullptr);
    // One P, D and R: the right press, the move after it and the right release left no letter, and
    // the drag reached this tool although the view was already offering the other.
    EXPECT_EQ(tool.calls, "PDR");
    EXPECT_FALSE(tool.pressed);
    // Without a capture, hovering goes to the tool for the event.
    view.on_mouse_move(event_of(0));
    // The other tool was never pressed, so the default protocol does not turn the hover into a
    // drag.
    EXPECT_EQ(other.calls, "");
}

TEST(Qv2ClickTracker, ABriefShortPressIsAClick)
{
    qvtest::fake_elapsed_clock clock;
    struct row {
        int x, y;
        std::int64_t held_ms;
        bool click;
    };
    // A press that never moved is a click however long it is held. Once moved, it must end before
    // 430 ms and stay short: (3, 4) is too far even at 10 ms, (4, 2) is not.
    const row rows[] = {
        {0, 0, 100000, true}, {3, 0, 429, true}, {3, 0, 430, false}, {3, 4, 10, false}, {4, 2, 10, true},
    };
    for (const row& r : rows) {
        qv2::ClickTracker t;
        // The clock is set before start, which takes the starting time; a start other than 0 shows
        // that the held time is a difference.
        clock.now = 5000;
        t.start(10, 10);
        t.move_to(10 + r.x, 10 + r.y);
        clock.now = 5000 + r.held_ms;
        EXPECT_EQ(t.is_click(), r.click) << r.x << "," << r.y << " " << r.held_ms;
    }
    // The distance adds up along the way.
    qv2::ClickTracker t;
    t.start(0, 0);
    t.move_to(3, 0);
    t.move_to(0, 0);
    // 3 out and 3 back make 6, although the pointer ends where it began.
    EXPECT_EQ(t.travelled, 6);
}

TEST(Qv2Clock, TheTimerStartsAtZeroAndRuns)
{
    const std::int64_t first = qv2::elapsed_ms();
    EXPECT_GE(first, 0);
    // Equal readings are allowed, since both calls can fall within the same millisecond.
    EXPECT_GE(qv2::elapsed_ms(), first);
}

} // namespace
