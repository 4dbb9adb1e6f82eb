// The ruler editing of the canvas view, end to end with the real brush engine: showing and
// hiding the rulers, the shift gestures that define each kind, the previews that follow the
// pointer, the perspective grid's four clicks and its snap, the right button's transforms,
// the right-angle turn and what a stroke does on the ruler.
#include "tests/view/stroke/stroke_test_util.h"

#include "document/pic_listener.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/perspective_grid.h"
#include "foundation/ruler_set.h"
#include "seams/app/command_ids.h"
#include "view/canvas_rulers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace paint;
using qvtest::stroke_fixture;

namespace {

struct message_listener : PicListener {
    message_listener() : PicListener("ruler test") {}
    void on_message(std::string text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// A 300 x 200 picture in a view whose view points are canvas points, the ruler settings at
// the kind under test with the fixed angle off.
struct CanvasRulers : ::testing::Test {
    CanvasRulers()
        : saved_kind(prm::ruler_kind), saved_angle(prm::ruler_angle), saved_angle_on(prm::ruler_angle_on),
          saved_divisions{prm::perspective_divisions1, prm::perspective_divisions2}
    {
        prm::perspective_divisions1 = 4;
        prm::perspective_divisions2 = 4;
        prm::ruler_angle_on = false;
        prm::ruler_angle = 0;
        f.doc.pic.add_listener(&listener);
        f.doc.pools.active = &f.doc.pic;
        f.doc.pools.view = f.view.get();
    }
    ~CanvasRulers() override
    {
        f.doc.pic.remove_listener(&listener);
        prm::ruler_kind = saved_kind;
        prm::ruler_angle = saved_angle;
        prm::ruler_angle_on = saved_angle_on;
        prm::perspective_divisions1 = saved_divisions[0];
        prm::perspective_divisions2 = saved_divisions[1];
    }
    CanvasView& view() { return *f.view; }
    Pic& pic() { return f.doc.pic; }
    BrushEngine& engine() { return *f.rig.engine; }
    // The rulers shown with this kind current.
    void show(int kind)
    {
        prm::ruler_kind = kind;
        if (!pic().rulers_shown)
            view().view_command(CMD_RULER);
    }
    void hold(bool shift, bool ctrl = false, bool alt = false, bool space = false)
    {
        key_state = c_key_state();
        key_state.shift = shift;
        key_state.ctrl = ctrl;
        key_state.alt = alt;
        key_state.space = space;
    }
    // A left press, drags and release with shift held.
    void shift_gesture(const std::vector<POINT>& points)
    {
        hold(true);
        f.mouse_stroke(points);
        hold(false);
    }
    void right_drag(POINT from, POINT to)
    {
        view().on_mouse_down(1, from.x, from.y);
        view().on_mouse_move(to.x, to.y);
        view().on_mouse_up(1, to.x, to.y);
        hold(false);
    }
    const c_path_item* guide_item(int i) { return pic().current_guide_sub_path->items.at(i); }

    stroke_fixture f;
    message_listener listener;
    int saved_kind;
    double saved_angle;
    bool saved_angle_on;
    int saved_divisions[2];
};

void expect_point(const c_dpoint& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// The y of a logged brush-type call ("point x y p").
int call_y(const std::string& call)
{
    int x = 0, y = 0, p = 0;
    char what[16] = {};
    std::sscanf(call.c_str(), "%15s %d %d %d", what, &x, &y, &p);
    return y;
}

// A freehand drag that wobbles about y = 100 from x = 60 to x = 240.
std::vector<POINT> wobbly_drag()
{
    std::vector<POINT> points;
    for (int i = 0; i <= 12; ++i)
        points.push_back(POINT{60 + 15 * i, 100 + (i % 2 ? 14 : -11)});
    return points;
}

TEST_F(CanvasRulers, ALineRulerDrawnWithShiftMakesStrokesStraightUntilTheRulersAreHidden)
{
    EXPECT_TRUE(CanvasView::is_view_command_enabled(&view(), CMD_RULER));
    EXPECT_FALSE(CanvasView::is_view_command_enabled(&view(), CMD_RULER_CHANGE_AXIS));
    show(RULER_LINE);
    EXPECT_TRUE(pic().rulers_shown);
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"ruler_on"}));
    EXPECT_EQ(f.doc.pools.rulers_toggled, 1);
    EXPECT_TRUE(CanvasView::is_view_command_enabled(&view(), CMD_RULER_CHANGE_AXIS));

    shift_gesture({{50, 100}, {120, 100}, {250, 100}});
    expect_point(view().ruler_a, 50, 100);
    expect_point(view().ruler_b, 250, 100);
    EXPECT_EQ(engine().ruler_mode, RULER_LINE);
    expect_point(engine().ruler_point2, 250, 100);
    ASSERT_NE(pic().current_guide_sub_path, nullptr);
    EXPECT_EQ(pic().current_guide_sub_path->items.size(), 2);
    ASSERT_NE(view().ruler_paths, nullptr);
    EXPECT_EQ(view().ruler_paths->sub_path_count(), 1);
    EXPECT_TRUE(f.disc->calls.empty()); // the definition painted nothing

    f.mouse_stroke(wobbly_drag());
    ASSERT_FALSE(f.disc->calls.empty());
    for (const std::string& call : f.disc->calls)
        EXPECT_EQ(call_y(call), 100) << call;

    view().view_command(CMD_RULER);
    EXPECT_FALSE(pic().rulers_shown);
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"ruler_on", "ruler_off"}));
    f.disc->calls.clear();
    f.mouse_stroke(wobbly_drag());
    bool off_the_line = false;
    for (const std::string& call : f.disc->calls)
        off_the_line = off_the_line || std::abs(call_y(call) - 100) > 5;
    EXPECT_TRUE(off_the_line);
}

TEST_F(CanvasRulers, LineGesturesClickFixedAngleAndTheRightAngleTurn)
{
    show(RULER_LINE);
    // A shift-click without a drag: both engine points at the click, the view's B as it was.
    view().ruler_b = c_dpoint(7, 8);
    hold(true);
    view().on_mouse_down(0, 40, 60);
    view().on_mouse_up(0, 40, 60);
    expect_point(engine().ruler_point1, 40, 60);
    expect_point(engine().ruler_point2, 40, 60);
    expect_point(view().ruler_b, 7, 8);

    // The fixed angle at 0 keeps the line horizontal; at 90 vertical (upwards on the screen).
    prm::ruler_angle_on = true;
    shift_gesture({{100, 100}, {170, 160}, {200, 160}});
    expect_point(view().ruler_b, 200, 100);
    expect_point(engine().ruler_point2, 200, 100);
    prm::ruler_angle = 90;
    shift_gesture({{100, 100}, {140, 60}});
    expect_point(engine().ruler_point2, 100, 60, 1e-9);
    prm::ruler_angle_on = false;

    // "ruler change axis": B' = A + the rotation of A - B by -pi/2.
    shift_gesture({{100, 100}, {150, 100}});
    view().view_command(CMD_RULER_CHANGE_AXIS);
    expect_point(view().ruler_b, 100, 150);
    expect_point(engine().ruler_point1, 100, 100);
    expect_point(engine().ruler_point2, 100, 150);
    expect_point(guide_item(1)->anchor, 100, 150);
    EXPECT_EQ(engine().ruler_mode, RULER_LINE);
}

TEST_F(CanvasRulers, TheRightButtonScalesRotatesAndMovesTheDrawnRuler)
{
    EXPECT_DOUBLE_EQ(ruler_scale_factor(0), 1);
    EXPECT_DOUBLE_EQ(ruler_scale_factor(100), std::pow(1.0101010101010102, 100));
    EXPECT_DOUBLE_EQ(ruler_scale_factor(-100), std::pow(0.99, 100));
    show(RULER_LINE);
    shift_gesture({{100, 100}, {150, 100}});

    // Ctrl: 100 pixels down from the pivot at the press.
    hold(false, true);
    right_drag({100, 100}, {100, 200});
    expect_point(guide_item(1)->anchor, 100 + 50 * std::pow(1.0101010101010102, 100), 100, 1e-6);
    expect_point(engine().ruler_point2, guide_item(1)->anchor.x, 100);
    hold(false, true);
    right_drag({100, 100}, {100, 0});
    expect_point(guide_item(1)->anchor, 100 + 50 * std::pow(1.0101010101010102, 100) * std::pow(0.99, 100), 100, 1e-6);

    // Alt: 180 pixels down turn the ruler by pi / 2 about the press point.
    shift_gesture({{100, 100}, {150, 100}});
    hold(false, false, true);
    right_drag({100, 100}, {100, 280});
    expect_point(guide_item(1)->anchor, 100, 150, 1e-9);
    expect_point(engine().ruler_point2, 100, 150, 1e-9);

    // Space: moved by the drag.
    hold(false, false, false, true);
    right_drag({10, 10}, {30, 5});
    expect_point(guide_item(0)->anchor, 120, 95);
    expect_point(engine().ruler_point1, 120, 95);

    // The previews that follow the pointer are never transformed.
    prm::ruler_kind = RULER_PARALLEL;
    const c_dpoint before = guide_item(0)->anchor;
    hold(false, true);
    right_drag({100, 100}, {100, 200});
    expect_point(guide_item(0)->anchor, before.x, before.y);
}

TEST_F(CanvasRulers, PreviewsFollowThePointer)
{
    // Parallel: the preview runs through the pointer between the perpendiculars at A and B.
    show(RULER_PARALLEL);
    shift_gesture({{100, 100}, {200, 100}});
    view().on_mouse_move(130, 40);
    expect_point(guide_item(0)->anchor, 100, 40);
    expect_point(guide_item(1)->anchor, 200, 40);
    expect_point(engine().ruler_point1, 100, 40);
    expect_point(engine().ruler_point2, 200, 40);

    // Concentrated lines about A: to the first step point outside the picture, or to the
    // pointer when it is outside.
    prm::ruler_kind = RULER_CONCENTRATED;
    shift_gesture({{100, 100}, {100, 100}});
    EXPECT_EQ(engine().ruler_mode, RULER_CONCENTRATED);
    view().on_mouse_move(150, 100);
    expect_point(guide_item(1)->anchor, 350, 100);
    expect_point(engine().ruler_point2, 150, 100);
    view().on_mouse_move(350, 150);
    expect_point(guide_item(1)->anchor, 350, 150);
    EXPECT_EQ(pic().guide_path->sub_path_count(), 1);

    // Concentric circles: one preview circle through the pointer, the engine snapping to it.
    prm::ruler_kind = RULER_CONCENTRIC;
    shift_gesture({{150, 100}, {150, 100}});
    for (POINT p : {POINT{180, 100}, POINT{150, 60}, POINT{190, 130}}) {
        view().on_mouse_move(p.x, p.y);
        ASSERT_EQ(pic().guide_path->sub_path_count(), 1);
        EXPECT_EQ(pic().current_guide_sub_path->items.size(), 5);
    }
    expect_point(guide_item(0)->anchor, 150, 50); // radius 50, from the top
    EXPECT_EQ(engine().ruler_mode, RULER_CIRCLE);
    EXPECT_EQ(view().ruler_paths->sub_path_count(), 1);
}

TEST_F(CanvasRulers, CircleAndEllipseRulersAreDraggedAboutTheirCentre)
{
    show(RULER_CIRCLE);
    shift_gesture({{150, 100}, {170, 100}, {180, 140}});
    const double r = std::hypot(30, 40);
    EXPECT_EQ(pic().guide_path->sub_path_count(), 1);
    expect_point(guide_item(0)->anchor, 150, 100 - r);
    EXPECT_EQ(engine().ruler_mode, RULER_CIRCLE);
    prm::ruler_kind = RULER_ELLIPSE;
    shift_gesture({{150, 100}, {190, 130}});
    EXPECT_EQ(pic().guide_path->sub_path_count(), 1);
    expect_point(guide_item(0)->anchor, 150, 70);
    EXPECT_EQ(engine().ruler_mode, RULER_ELLIPSE);
}

TEST_F(CanvasRulers, APerspectiveGridTakesFourClicksThenSnapsTheNearestLine)
{
    show(RULER_GRID2);
    // Without shift the first click is the tool's.
    f.mouse_stroke({{20, 20}, {20, 20}});
    EXPECT_EQ(view().perspective_edit, 0);
    EXPECT_FALSE(f.disc->calls.empty());
    f.disc->calls.clear();
    shift_gesture({{20, 20}, {20, 20}});
    EXPECT_EQ(view().perspective_edit, 1);
    for (POINT p : {POINT{280, 30}, POINT{260, 180}, POINT{40, 170}})
        f.mouse_stroke({p, p});
    EXPECT_TRUE(f.disc->calls.empty()); // the corners reached no tool
    EXPECT_EQ(view().perspective_edit, 0);
    ASSERT_NE(pic().perspective_grid, nullptr);
    EXPECT_EQ(pic().guide_path->sub_path_count(), 10);
    EXPECT_EQ(view().ruler_paths->sub_path_count(), 10);

    // Hovering snaps the engine to the nearest line of set 0 (the edge Q0-Q3 here).
    view().on_mouse_move(25, 100);
    EXPECT_EQ(engine().ruler_mode, RULER_LINE);
    expect_point(engine().ruler_point1, 20, 20);
    expect_point(engine().ruler_point2, 40, 170);
    EXPECT_EQ(pic().guide_path->sub_path_count(), 11);
    // The other family after "ruler change axis": the edge Q0-Q1.
    view().view_command(CMD_RULER_CHANGE_AXIS);
    view().on_mouse_move(150, 28);
    expect_point(engine().ruler_point1, 20, 20);
    expect_point(engine().ruler_point2, 280, 30);
    EXPECT_EQ(pic().guide_path->sub_path_count(), 11);
}

} // namespace
