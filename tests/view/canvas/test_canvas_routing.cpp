// The canvas view's input routing: which family a press, a drag and a release reach for each
// tool and stroke mode (every family but the freehand brush is replaced by a recorder), the
// layers that stop a tool, the script click, the refused press, the right-button capture
// and the display switches kept in the settings.
#include "tests/view/canvas/canvas_test_util.h"

#include "brush/view_geometry.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "platform/keyboard.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "seams/app/canvas_registry.h"
#include "tests/tools/family_recorder.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_family.h"

#include <gtest/gtest.h>

#include <memory>

using namespace paint;
using qvtest::canvas_fixture;
using qvtest::debug_lines;
using qvtest::family_log;

namespace {

using lines = std::vector<std::string>;

// The lines of one gesture: press at (50, 40), a move to (60, 45), release there; the debug
// output first, then what the recorded families received.  A freehand stroke shows as "stroke
// open" after the press that opened it and "stroke closed" after the release that closed it.
struct gesture_lines {
    lines press, drag, release;
};

const char* const OPEN = "stroke open";
const char* const CLOSED = "stroke closed";

lines take_lines(debug_lines& out, family_log& families)
{
    lines all = out.take();
    for (const std::string& line : families.take())
        all.push_back(line);
    return all;
}

gesture_lines run_gesture(CanvasView& view, family_log& families)
{
    debug_lines out;
    gesture_lines g;
    view.on_mouse_down(0, 50, 40);
    g.press = take_lines(out, families);
    const bool opened = view.stroke_in_progress != 0;
    if (opened)
        g.press.push_back(OPEN);
    view.on_mouse_move(60, 45);
    g.drag = take_lines(out, families);
    view.on_mouse_up(0, 60, 45);
    g.release = take_lines(out, families);
    if (opened && !view.stroke_in_progress)
        g.release.push_back(CLOSED);
    return g;
}

// What a recorded family receives of the gesture.
std::string pressed(const char* family)
{
    return std::string(family) + " down 50 40";
}
std::string moved(const char* family)
{
    return std::string(family) + " move 60 45";
}
std::string dragged(const char* family)
{
    return std::string(family) + " drag 60 45";
}
std::string released(const char* family)
{
    return std::string(family) + " up 60 45";
}
// The whole gesture reaching the family: the move of the tool in effect comes before its drag.
gesture_lines routed(const char* family)
{
    return {{pressed(family)}, {moved(family), dragged(family)}, {released(family)}};
}
const gesture_lines FREEHAND{{OPEN}, {}, {CLOSED}};
const gesture_lines NOTHING{{}, {}, {}};

struct RoutingTest : ::testing::Test {
    family_log families{tool_family_id::freehand};
    canvas_fixture f;
    gesture_lines gesture() { return run_gesture(*f.view, families); }
};

TEST_F(RoutingTest, EveryBrushStrokeModeReachesItsFamily)
{
    struct row {
        int mode;
        const char* held; // exact modifiers at the press
        gesture_lines want;
    };
    const row rows[] = {
        {1, "", FREEHAND},
        {2, "", routed("line")},
        {3, "", routed("polyline")},
        {4, "", routed("curve")},
        // Ctrl draws a freehand stroke; the curve, the tool in effect, still hears the move.
        {4, "ctrl", {{OPEN}, {moved("curve")}, {CLOSED}}},
        {4, "ctrl shift", routed("curve")},
        {5, "", routed("ellipse")},
        {6, "", routed("rect")},
        {7, "", routed("bezier_point")},
        {8, "", routed("snap_polyline")},
        // The four-point polygon's tool object takes the press alone.
        {9, "", {{pressed("quad")}, {moved("quad")}, {}}},
    };
    for (int tool : {2, 3, 5, 6})
        for (const row& r : rows) {
            f.tool_data.set_selected_tool(tool);
            f.tool_data.set_brush_mode(r.mode);
            key_state = c_key_state();
            key_state.ctrl = std::string(r.held).find("ctrl") != std::string::npos;
            key_state.shift = std::string(r.held).find("shift") != std::string::npos;
            const gesture_lines g = gesture();
            EXPECT_EQ(g.press, r.want.press) << "tool " << tool << " mode " << r.mode << " " << r.held;
            EXPECT_EQ(g.drag, r.want.drag) << "tool " << tool << " mode " << r.mode << " " << r.held;
            EXPECT_EQ(g.release, r.want.release) << "tool " << tool << " mode " << r.mode << " " << r.held;
            EXPECT_EQ(f.view->press_tool, 0);
            EXPECT_EQ(f.view->press_mode, r.mode);
        }
}

TEST_F(RoutingTest, WithoutAnOpenStrokeTheFreehandDragAndReleaseHaveNothingToContinue)
{
    f.tool_data.set_brush_mode(1);
    f.view->on_mouse_down(0, 50, 40);
    ASSERT_EQ(f.view->stroke_in_progress, 1);
    c_tablet* tablet = f.view->get_tablet();
    f.view->stroke_in_progress = 0;
    const int queued = tablet->packet_count();
    f.view->on_mouse_move(60, 45);
    f.view->on_mouse_up(0, 60, 45);
    EXPECT_EQ(tablet->packet_count(), queued);
    f.view->stroke_in_progress = 1;
    f.view->close_open_stroke();
}

TEST_F(RoutingTest, EveryOtherToolReachesItsFamily)
{
    struct row {
        int tool;
        int mode; // shape mode for 15, vector mode for 16
        gesture_lines want;
    };
    const row rows[] = {
        {1, 0, routed("hand")},
        {4, 0, routed("move")},
        // The wand's and the bucket's clicks are one paint operation each (test_region_clicks).
        {7, 0, NOTHING},
        {8, 0, NOTHING},
        {9, 0, routed("zoom")},
        {10, 0, routed("rotate")},
        // The colour pick, the layer pick and the brush-size drag are the view's own
        // (test_color_pick, test_canvas_popups).
        {11, 0, NOTHING},
        {12, 0, routed("path")},
        {13, 0, routed("lasso")},
        {33, 0, routed("lasso")},
        {15, 1, routed("ellipse")},
        {15, 2, routed("ellipse")},
        {15, 3, routed("rect")},
        {15, 4, routed("rect")},
        {15, 5, routed("curve")},
        {15, 6, routed("curve")},
        {15, 7, routed("polygon")},
        {15, 8, routed("polygon")},
        {15, 9, routed("trace")},
        {15, 10, routed("trace")},
        {15, 11, NOTHING},
        {16, 2, routed("ellipse")},
        {16, 4, routed("rect")},
        // The vector curve's tool object takes the press alone.
        {16, 6, {{pressed("vec_curve")}, {moved("vec_curve")}, {}}},
        {16, 7, routed("vec_freehand")},
        {16, 20, routed("vector_fill")},
        {16, 3, NOTHING},
        {17, 0, routed("gradation")},
        {18, 0, routed("rotate2")},
        {19, 0, routed("center_view")},
        {20, 0, routed("rotate3")},
        {21, 0, routed("zoom3")},
        {22, 0, routed("rotate_zoom")},
        {26, 0, routed("rotate4")},
        {29, 0, routed("panel_line")},
        {37, 0, NOTHING},
        {38, 0, routed("zoom_box")},
        {39, 0, routed("zoom_out")},
        {TOOL_ERASE_VECTOR_STROKE, 0, routed("erase_stroke")},
        {0, 0, NOTHING},
        {34, 0, NOTHING},
    };
    for (const row& r : rows) {
        f.tool_data.set_selected_tool(r.tool);
        if (r.tool == 15)
            f.tool_data.set_shape_mode(r.mode);
        if (r.tool == 16)
            f.tool_data.set_vector_mode(r.mode);
        const gesture_lines g = gesture();
        EXPECT_EQ(g.press, r.want.press) << "tool " << r.tool << " mode " << r.mode;
        EXPECT_EQ(g.drag, r.want.drag) << "tool " << r.tool << " mode " << r.mode;
        EXPECT_EQ(g.release, r.want.release) << "tool " << r.tool << " mode " << r.mode;
        EXPECT_EQ(f.view->press_tool, 0) << r.tool;
    }
}

TEST_F(RoutingTest, AVectorLayerSendsTheGestureToTheVectorEditing)
{
    f.layer()->vector_restricted = 1;
    f.layer()->vector = 1;
    struct row {
        int tool;
        gesture_lines want;
    };
    // The brush draws freehand strokes, the navigation tools navigate (the zoom without its
    // release, the zoom-out with its click alone), the other tools get only the move.
    const row rows[] = {
        {2, FREEHAND},
        {1, routed("hand")},
        {9, {{pressed("zoom")}, {moved("zoom"), dragged("zoom")}, {}}},
        {26, routed("rotate4")},
        {39, {{pressed("zoom_out")}, {moved("zoom_out")}, {}}},
        {4, {{}, {moved("move")}, {}}},
        {13, {{}, {moved("lasso")}, {}}},
    };
    for (const row& r : rows) {
        f.tool_data.set_selected_tool(r.tool);
        const gesture_lines g = gesture();
        EXPECT_EQ(g.press, r.want.press) << r.tool;
        EXPECT_EQ(g.drag, r.want.drag) << r.tool;
        EXPECT_EQ(g.release, r.want.release) << r.tool;
        EXPECT_EQ(f.view->press_tool, 0) << r.tool;
    }
}

TEST_F(RoutingTest, APenStrokeLayerMovesStrokesWithShiftOrCtrl)
{
    f.layer()->vector = 1; // pen strokes, not a vector-edit layer
    f.tool_data.set_brush_mode(1);
    struct row {
        const char* held;
        lines press;
    };
    const row rows[] = {
        {"shift", {pressed("stroke_move") + " mode 0"}},
        {"ctrl", {pressed("stroke_move") + " mode 1"}},
        // Shift draws the straight line from the last stroke: no stroke opens.
        {"shift ctrl", {}},
        {"", {OPEN}},
    };
    for (const row& r : rows) {
        key_state = c_key_state();
        key_state.shift = std::string(r.held).find("shift") != std::string::npos;
        key_state.ctrl = std::string(r.held).find("ctrl") != std::string::npos;
        const gesture_lines g = gesture();
        EXPECT_EQ(g.press, r.press) << r.held;
        if (r.press.empty()) {
            EXPECT_EQ(f.tool_data.last_stroke().x, 50);
            EXPECT_EQ(f.tool_data.last_stroke().y, 40);
        } else if (r.press[0] != OPEN) {
            EXPECT_EQ(g.drag, lines{dragged("stroke_move")}) << r.held;
            EXPECT_EQ(g.release, lines{released("stroke_move")}) << r.held;
        }
    }
}

TEST_F(RoutingTest, ThePressFixesToolAndModeForTheWholeGesture)
{
    f.tool_data.set_brush_mode(4);
    debug_lines out;
    f.view->on_mouse_down(0, 50, 40);
    // Ctrl now would choose the freehand tool, and a new mode and tool would route elsewhere.
    key_state.ctrl = 1;
    f.tool_data.set_brush_mode(2);
    f.tool_data.set_selected_tool(1);
    f.view->on_mouse_move(60, 45);
    f.view->on_mouse_up(0, 60, 45);
    // The moves go to the tool in effect now.
    EXPECT_EQ(take_lines(out, families), (lines{pressed("curve"), moved("hand"), dragged("curve"), released("curve")}));

    f.tool_data.set_selected_tool(2);
    key_state = c_key_state();
    f.view->on_mouse_down(0, 50, 40);
    f.tool_data.set_brush_mode(7);
    f.tool_data.set_selected_tool(12);
    f.view->on_mouse_move(60, 45);
    f.view->on_mouse_up(0, 60, 45);
    EXPECT_EQ(take_lines(out, families), (lines{pressed("line"), moved("path"), dragged("line"), released("line")}));
}

TEST_F(RoutingTest, LayersThatStopATool)
{
    Layer* layer = f.layer();
    struct row {
        const char* what;
        int tool;
        lines press;
        lines after; // what the move and the release of a stopped press reach
    };
    const row rows[] = {
        {"hidden", 2, {}, {}},
        {"hidden", 3, {}, {}},
        {"hidden", 5, {OPEN}, {}},
        {"hidden", 6, {OPEN}, {}},
        {"hidden", 8, {}, {}},
        {"hidden", 4, {pressed("move")}, {}},
        {"folder", 2, {}, {}},
        {"folder", 3, {}, {}},
        {"folder", 5, {OPEN}, {}},
        {"folder", 4, {pressed("move")}, {}},
        // The move tool still hears the pointer's move, as its family of the tool in effect.
        {"pass-through folder", 4, {}, {moved("move")}},
    };
    for (const row& r : rows) {
        const std::string what = r.what;
        layer->visible = what != "hidden";
        layer->section = what.find("folder") != std::string::npos ? SECTION_OPEN_FOLDER : SECTION_LAYER;
        layer->pass_through = what == "pass-through folder";
        f.tool_data.set_selected_tool(r.tool);
        f.tool_data.set_brush_mode(1);
        debug_lines out;
        families.take();
        f.view->on_mouse_down(0, 50, 40);
        lines press = take_lines(out, families);
        if (f.view->stroke_in_progress)
            press.push_back(OPEN);
        EXPECT_EQ(press, r.press) << r.what << " tool " << r.tool;
        if (r.press.empty()) {
            EXPECT_EQ(f.view->press_tool, 0) << r.what << " tool " << r.tool;
            f.view->on_mouse_move(60, 45);
            f.view->on_mouse_up(0, 60, 45);
            EXPECT_EQ(take_lines(out, families), r.after) << r.what << " tool " << r.tool;
        } else {
            f.view->on_mouse_up(0, 60, 45);
        }
    }
}

TEST(CanvasRouting, WithoutACurrentLayerOnlyTheSelectionToolsGoOn)
{
    family_log families{tool_family_id::freehand};
    canvas_fixture f(300, 200, 0);
    ASSERT_EQ(f.layer(), nullptr);
    f.tool_data.set_brush_mode(1);
    for (int tool : {2, 3, 5, 6, 8}) {
        f.tool_data.set_selected_tool(tool);
        const gesture_lines g = run_gesture(*f.view, families);
        EXPECT_EQ(g.press, tool == 5 || tool == 6 ? lines{OPEN} : lines{}) << tool;
        EXPECT_TRUE(g.drag.empty()) << tool;
        EXPECT_EQ(g.release, tool == 5 || tool == 6 ? lines{CLOSED} : lines{}) << tool;
    }
}

TEST_F(RoutingTest, APlugInMappedToTheToolTakesTheWholeGesture)
{
    f.seams().plugin_tools["brush"] = "painter";
    const gesture_lines g = gesture();
    EXPECT_TRUE(g.press.empty() && g.drag.empty() && g.release.empty());
    EXPECT_EQ(f.seams().plugin_calls, (lines{"lbdown brush 50 40", "lbdrag brush 60 45", "lbup brush 60 45"}));
    EXPECT_EQ(f.view->tool_name, "brush");
    EXPECT_EQ(f.view->plugin_name, "painter");
}

TEST(CanvasRouting, TheLayerPickToolsMakeTheLayerUnderThePressCurrent)
{
    family_log families;
    canvas_fixture two(300, 200, 2);
    Pic* pic = two.picture.pic.get();
    Layer* bottom = pic->layer_at(0);
    Layer* top = pic->layer_at(1);
    for (int tool : {36, 1100}) {
        pic->set_current_layer(bottom);
        two.tool_data.set_selected_tool(tool);
        const gesture_lines g = run_gesture(*two.view, families);
        EXPECT_EQ(pic->get_current_layer(), top) << tool;
        EXPECT_TRUE(g.press.empty()) << tool;
        // Already current: nothing changes at the drag.
        EXPECT_TRUE(g.drag.empty()) << tool;
        // The release leaves the pop-up (not drawn: the view has no window) to the idle tick.
        EXPECT_FALSE(two.view->layer_popup.held) << tool;
        EXPECT_FALSE(two.view->layer_popup.shown) << tool;
    }
}

TEST(CanvasRouting, TheEllipseReleaseLeavesNoToolForTheNextHover)
{
    canvas_fixture f;
    f.tool_data.set_brush_mode(9);
    f.view->on_mouse_down(0, 50, 40);
    f.view->on_mouse_up(0, 50, 40);
    // The four-point polygon stays active between presses: the hover reaches it, and the overlay
    // shows the corner with the side to the pointer.
    EXPECT_EQ(f.view->tools->active(), f.view->tools->rect2_tool);
    f.view->on_mouse_move(70, 70);
    ASSERT_NE(f.view->ui_paths, nullptr);
    ASSERT_EQ(f.view->ui_paths->sub_paths.size(), 1);
    EXPECT_EQ(f.view->ui_paths->sub_paths.at(0)->items.size(), 2);
    f.picture.pic->set_command(0, nullptr); // drops the pending corner

    // The ellipse's tool object is no longer active when its family renders the release.
    struct release_probe final : c_tool_family {
        void down(c_ctools&, const c_tool_event&) override { calls.push_back("down"); }
        void drag(c_ctools&, const c_tool_event&) override { calls.push_back("drag"); }
        void up(c_ctools& tools, const c_tool_event&) override
        {
            calls.push_back("up");
            active_at_render = tools.active() != nullptr;
        }
        lines calls;
        bool active_at_render = true;
    } probe;
    c_tool_family* const before = install_tool_family(tool_family_id::ellipse, &probe);
    f.tool_data.set_brush_mode(5);
    f.view->on_mouse_down(0, 50, 40);
    f.view->on_mouse_up(0, 60, 45);
    f.view->on_mouse_move(70, 70);
    install_tool_family(tool_family_id::ellipse, before);
    EXPECT_EQ(probe.calls, (lines{"down", "up"}));
    EXPECT_FALSE(probe.active_at_render);
    EXPECT_EQ(f.view->tools->active(), nullptr);
}

TEST(CanvasRouting, TheTraceModesHighlightTheStrokeNearestToTheHover)
{
    canvas_fixture f;
    c_pen_points* left = new c_pen_points;
    left->add_point(20, 50, 1, 0);
    left->add_point(20, 60, 1, 0);
    c_pen_points* right = new c_pen_points;
    right->add_point(200, 50, 1, 0);
    f.layer()->strokes.push_back(left);
    f.layer()->strokes.push_back(right);
    f.tool_data.set_selected_tool(TOOL_SHAPE);
    f.tool_data.set_shape_mode(SHAPE_TRACE_FILL);
    f.view->on_mouse_move(30, 55);
    EXPECT_EQ(f.view->hovered_trace_stroke, left);
    // With shift the stroke stays highlighted wherever the pointer goes.
    key_state.shift = 1;
    f.view->on_mouse_move(190, 50);
    EXPECT_EQ(f.view->hovered_trace_stroke, left);
    key_state.shift = 0;
    f.view->on_mouse_move(190, 50);
    EXPECT_EQ(f.view->hovered_trace_stroke, right);
    // Another mode of the shape tool highlights none.
    f.tool_data.set_shape_mode(SHAPE_POLYGON_FILL);
    f.view->on_mouse_move(190, 50);
    EXPECT_EQ(f.view->hovered_trace_stroke, nullptr);
}

TEST_F(RoutingTest, AScriptWaitingForAClickTakesTheLeftButton)
{
    f.tool_data.set_brush_mode(2);
    CanvasView& view = *f.view;
    view.script_point_request = 1;
    view.script_prompt = "click";
    debug_lines out;
    view.on_mouse_down(0, 50, 40);
    view.on_mouse_move(60, 45);
    EXPECT_EQ(f.seams().scripts_resumed, 0);
    const c_dpoint expect = view.screen_to_canvas(50, 40);
    view.on_mouse_up(0, 60, 45);
    // Only the move reached the tool in effect.
    EXPECT_EQ(take_lines(out, families), lines{moved("line")});
    EXPECT_EQ(view.script_point_request, 0);
    EXPECT_EQ(view.script_prompt, "");
    EXPECT_EQ(view.script_status, 1);
    EXPECT_DOUBLE_EQ(view.script_point.x, expect.x);
    EXPECT_DOUBLE_EQ(view.script_point.y, expect.y);
    EXPECT_EQ(f.seams().scripts_resumed, 1);

    // Esc before the click: status 0, and the key still reaches the tool's key handler (here
    // the continuous line's).
    f.tool_data.set_brush_mode(3);
    view.script_point_request = 1;
    view.script_prompt = "click";
    view.key_down(VK_ESCAPE);
    EXPECT_EQ(view.script_point_request, 0);
    EXPECT_EQ(view.script_prompt, "");
    EXPECT_EQ(view.script_status, 0);
    EXPECT_EQ(f.seams().scripts_resumed, 2);
    EXPECT_EQ(take_lines(out, families), lines{"polyline key 27"});
    // Another key while nobody waits resumes nothing.
    view.key_down('A');
    EXPECT_EQ(f.seams().scripts_resumed, 2);
}

TEST_F(RoutingTest, APressDuringAStrokeClosesTheStrokeAndIsThenHandled)
{
    f.tool_data.set_brush_mode(2);
    f.view->stroke_in_progress = 1;
    debug_lines out;
    f.view->on_mouse_down(0, 50, 40);
    EXPECT_EQ(take_lines(out, families), (lines{"error mousedown drawing", pressed("line")}));
    EXPECT_EQ(f.view->stroke_in_progress, 0);
    EXPECT_EQ(f.view->left_is_down, 1);
    f.view->on_mouse_up(0, 50, 40);
    take_lines(out, families);
    f.view->stroke_in_progress = 1;
    f.view->on_mouse_down(1, 50, 40);
    // The right press reaches the family of the tool in effect.
    EXPECT_EQ(take_lines(out, families), (lines{"error mousedown drawing", "line right_down 50 40"}));
    EXPECT_EQ(f.view->right_is_down, 1);
}

TEST_F(RoutingTest, AViewModeTakesEveryButton)
{
    f.view->active_mode = &f.view->mirror_mode;
    f.tool_data.set_brush_mode(2);
    debug_lines out;
    f.view->on_mouse_down(0, 50, 40);
    f.view->on_mouse_move(60, 45);
    f.view->on_mouse_up(0, 60, 45);
    EXPECT_EQ(f.view->active_mode, nullptr);
    EXPECT_DOUBLE_EQ(f.view->mirror_mode.axis_end.x, 60);
    f.view->active_mode = &f.view->mirror_mode;
    f.view->on_mouse_down(1, 50, 40);
    f.view->on_mouse_move(60, 45);
    f.view->on_mouse_up(1, 60, 45);
    EXPECT_EQ(f.view->active_mode, nullptr);
    // No tool and no pick saw the buttons: the tool in effect heard only the pointer's moves.
    EXPECT_EQ(take_lines(out, families), (lines{moved("line"), moved("line")}));
}

TEST_F(RoutingTest, ExceptionsOfAHandlerAreDroppedAndTheNextReleaseRecovers)
{
    f.tool_data.set_brush_mode(2);
    struct throwing_press final : c_tool_family {
        void down(c_ctools&, const c_tool_event&) override { throw "error"; }
    } thrower;
    c_tool_family* const before = install_tool_family(tool_family_id::line, &thrower);
    EXPECT_NO_THROW(f.view->on_mouse_down(0, 50, 40));
    EXPECT_EQ(f.view->left_is_down, 1);
    install_tool_family(tool_family_id::line, before);
    EXPECT_NO_THROW(f.view->on_mouse_up(0, 50, 40));
    EXPECT_EQ(f.view->left_is_down, 0);
    EXPECT_EQ(f.view->press_tool, 0);
}

TEST_F(RoutingTest, FinishToolClosesTheLassoAndFinishesTheActiveShapeTool)
{
    debug_lines out;
    f.tool_data.set_selected_tool(13);
    f.view->finish_tool();
    EXPECT_EQ(take_lines(out, families), lines{"lasso finish"});

    f.tool_data.set_selected_tool(15);
    f.tool_data.set_shape_mode(7);
    f.view->on_mouse_down(0, 50, 40);
    f.view->on_mouse_up(0, 50, 40);
    take_lines(out, families);
    f.view->abort_tool();
    EXPECT_EQ(take_lines(out, families), lines{"polygon finish"});
}

TEST(CanvasViewSettings, TheDisplaySwitchesAreReadAndWrittenBack)
{
    c_config_file file(0);
    file.set_int("n30006", 0);
    file.set_int("n30008", 1);
    set_app_config_files(&file, nullptr);
    {
        canvas_fixture f;
        EXPECT_EQ(f.view->antialias, 0);
        EXPECT_EQ(f.view->hq_a, 1); // absent: on
        EXPECT_EQ(f.view->hq_b, 1);
        f.view->view_command(35618);
        f.view->view_command(35623);
    }
    EXPECT_EQ(file.get_int_or("n30006", -1), 1);
    EXPECT_EQ(file.get_int_or("n30007", -1), 1);
    EXPECT_EQ(file.get_int_or("n30008", -1), 0);
    set_app_config_files(nullptr, nullptr);
}

} // namespace

TEST_F(RoutingTest, APressHandsTheViewsGeometryToTheBrushTypes)
{
    set_current_view_geometry(c_view_geometry());
    f.view->set_view(120, 80, 2.0, 0.5);
    f.view->set_hflip(true);
    f.tool_data.set_selected_tool(2);
    f.tool_data.set_brush_mode(1);
    gesture();
    const c_view_geometry& g = current_view_geometry();
    EXPECT_DOUBLE_EQ(g.zoom, 2.0);
    EXPECT_DOUBLE_EQ(g.rotation, f.view->angle);
    EXPECT_TRUE(g.flipped);
    EXPECT_DOUBLE_EQ(g.center_x, f.view->rotation_center.x);
    EXPECT_DOUBLE_EQ(g.center_y, f.view->rotation_center.y);
    // The mirror line starts upright through the middle of the 300-pixel picture.
    EXPECT_DOUBLE_EQ(g.mirror_x, 150.0);
    EXPECT_DOUBLE_EQ(g.mirror_angle, 0.0);
    set_current_view_geometry(c_view_geometry());
}

namespace {

TEST(CanvasViewHandles, AViewTakesTheNextCanvasEntryAndMarksItRemovedWhenItGoes)
{
    qvtest::canvas_fixture f;
    paint::c_canvas_registry canvases;
    f.seams().canvases = &canvases;
    EXPECT_EQ(f.view->registry_index, -1); // made while there was no registry
    auto first = std::make_unique<paint::CanvasView>(nullptr, nullptr, f.picture.pic.get());
    auto second = std::make_unique<paint::CanvasView>(nullptr, nullptr, f.picture.pic.get());
    EXPECT_EQ(first->registry_index, 0);
    EXPECT_EQ(second->registry_index, 1);
    first.reset();
    ASSERT_EQ(canvases.entries.size(), 2u);
    EXPECT_TRUE(canvases.entries[0].removed);
    EXPECT_FALSE(canvases.entries[1].removed);
    EXPECT_EQ(canvases.entries[1].canvas, second.get());
    second.reset();
    f.seams().canvases = nullptr;
}

} // namespace
