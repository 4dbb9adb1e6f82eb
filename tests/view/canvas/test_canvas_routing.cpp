// The canvas view's input routing: which handler a press, a drag and a release reach for each
// tool and stroke mode (every family but the freehand brush is replaced by a stand-in that names
// the handler in the debug output),
// the layers that stop a tool, the script click, the refused press, the right-button capture
// and the display switches kept in the settings.
#include "tests/view/canvas/canvas_test_util.h"

#include "brush/view_geometry.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "platform/keyboard.h"
#include "raster/layer.h"
#include "seams/app/canvas_registry.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_family.h"

#include <gtest/gtest.h>

#include <memory>

using namespace paint;
using qvtest::canvas_fixture;
using qvtest::debug_lines;

namespace {

using lines = std::vector<std::string>;

// The lines of one gesture: press at (50, 40), a move to (60, 45), release there.  A freehand
// stroke shows as "stroke open" after the press that opened it and "stroke closed" after the
// release that closed it.
struct gesture_lines {
    lines press, drag, release;
};

const char* const OPEN = "stroke open";
const char* const CLOSED = "stroke closed";

gesture_lines run_gesture(CanvasView& view)
{
    debug_lines out;
    gesture_lines g;
    view.on_mouse_down(0, 50, 40);
    g.press = out.take();
    const bool opened = view.stroke_in_progress != 0;
    if (opened)
        g.press.push_back(OPEN);
    view.on_mouse_move(60, 45);
    g.drag = out.take();
    view.on_mouse_up(0, 60, 45);
    g.release = out.take();
    if (opened && !view.stroke_in_progress)
        g.release.push_back(CLOSED);
    return g;
}

std::string c(const char* name)
{
    return std::string("c_ctools::") + name;
}
std::string v(const char* name)
{
    return std::string("CanvasView::") + name;
}

// Every family but the freehand brush answered by its naming stand-in while it lives, so that
// the route shows whether the family is built or not.
struct naming_families {
    naming_families()
    {
        for (int i = 0; i < static_cast<int>(tool_family_id::count); ++i) {
            const auto id = static_cast<tool_family_id>(i);
            if (id == tool_family_id::freehand)
                continue;
            stand_ins.emplace_back(new c_unbuilt_tool(id));
            install_tool_family(id, stand_ins.back().get());
        }
    }
    ~naming_families()
    {
        for (const auto& s : stand_ins)
            install_tool_family(s->id(), nullptr);
    }
    std::vector<std::unique_ptr<c_unbuilt_tool>> stand_ins;
};

struct RoutingTest : ::testing::Test {
    naming_families names;
    canvas_fixture f;
    gesture_lines gesture() { return run_gesture(*f.view); }
};

TEST_F(RoutingTest, EveryBrushStrokeModeReachesItsHandlers)
{
    struct row {
        int mode;
        const char* held; // exact modifiers at the press
        lines press, drag, release;
    };
    const row rows[] = {
        {1, "", {OPEN}, {}, {CLOSED}},
        {2, "", {c("line_down")}, {c("line_drag")}, {c("line_up")}},
        {3, "", {c("polyline_down")}, {c("polyline_drag")}, {c("polyline_up")}},
        {4, "", {c("curve_down")}, {c("curve_drag")}, {c("curve_up")}},
        {4, "ctrl", {OPEN}, {}, {CLOSED}},
        {4, "ctrl shift", {c("curve_down")}, {c("curve_drag")}, {c("curve_up")}},
        {5, "", {c("ellipse_down")}, {c("ellipse_drag")}, {c("ellipse_up")}},
        {6, "", {c("rect_down")}, {c("rect_drag")}, {c("rect_up")}},
        {7, "", {c("bezier_point_down")}, {c("bezier_point_drag")}, {c("bezier_point_up")}},
        // The line-following polyline has no release handler.
        {8, "", {c("snap_polyline_down")}, {c("snap_polyline_drag")}, {}},
        {9, "", {c("quad_down")}, {}, {}},
    };
    for (int tool : {2, 3, 5, 6})
        for (const row& r : rows) {
            f.tool_data.set_selected_tool(tool);
            f.tool_data.set_brush_mode(r.mode);
            key_state = c_key_state();
            key_state.ctrl = std::string(r.held).find("ctrl") != std::string::npos;
            key_state.shift = std::string(r.held).find("shift") != std::string::npos;
            const gesture_lines g = gesture();
            EXPECT_EQ(g.press, r.press) << "tool " << tool << " mode " << r.mode << " " << r.held;
            EXPECT_EQ(g.drag, r.drag) << "tool " << tool << " mode " << r.mode << " " << r.held;
            EXPECT_EQ(g.release, r.release) << "tool " << tool << " mode " << r.mode << " " << r.held;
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

// While it lives, the built families of the view navigation, the gradation, the lasso and the
// path tool answer as not-built ones, which name the handler each phase reached.
struct navigation_stand_ins {
    navigation_stand_ins()
    {
        for (tool_family_id id : ids)
            objects.emplace_back(new c_unbuilt_tool(id));
        for (size_t i = 0; i < objects.size(); ++i)
            install_tool_family(ids[i], objects[i].get());
    }
    ~navigation_stand_ins()
    {
        for (tool_family_id id : ids)
            install_tool_family(id, nullptr);
    }
    const std::vector<tool_family_id> ids{tool_family_id::hand,     tool_family_id::zoom,
                                          tool_family_id::zoom_box, tool_family_id::zoom_out,
                                          tool_family_id::rotate,   tool_family_id::rotate2,
                                          tool_family_id::center_view, tool_family_id::rotate3,
                                          tool_family_id::zoom3,    tool_family_id::rotate_zoom,
                                          tool_family_id::rotate4,  tool_family_id::gradation,
                                          tool_family_id::lasso,    tool_family_id::path};
    std::vector<std::unique_ptr<c_unbuilt_tool>> objects;
};

TEST_F(RoutingTest, EveryOtherToolReachesItsHandlers)
{
    navigation_stand_ins stand_ins;
    struct row {
        int tool;
        int mode; // shape mode for 15, vector mode for 16
        lines press, drag, release;
    };
    const row rows[] = {
        {1, 0, {c("hand_down")}, {c("hand_drag")}, {c("hand_up")}},
        {4, 0, {c("move_down")}, {c("move_drag")}, {}},
        // The wand's and the bucket's clicks are one paint operation each (test_region_clicks).
        {7, 0, {}, {}, {}},
        {8, 0, {}, {}, {}},
        {9, 0, {c("zoom_down")}, {c("zoom_drag")}, {}},
        {10, 0, {c("rotate_down")}, {c("rotate_drag")}, {c("rotate_up")}},
        // The colour pick, the layer pick and the brush-size drag are the view's own
        // (test_color_pick, test_canvas_popups).
        {11, 0, {}, {}, {}},
        {12, 0, {c("path_down")}, {c("path_drag")}, {c("path_up")}},
        // The lasso's hover runs on every move before the drag.
        {13, 0, {c("lasso_down")}, {c("lasso_hover"), c("lasso_drag")}, {c("lasso_up")}},
        {33, 0, {c("lasso_down")}, {c("lasso_hover"), c("lasso_drag")}, {c("lasso_up")}},
        {15, 1, {c("ellipse_down")}, {c("ellipse_drag")}, {c("ellipse_up")}},
        {15, 2, {c("ellipse_down")}, {c("ellipse_drag")}, {c("ellipse_up")}},
        {15, 3, {c("rect_down")}, {c("rect_drag")}, {c("rect_up")}},
        {15, 4, {c("rect_down")}, {c("rect_drag")}, {c("rect_up")}},
        {15, 5, {c("curve_down")}, {c("curve_drag")}, {c("curve_up")}},
        {15, 6, {c("curve_down")}, {c("curve_drag")}, {c("curve_up")}},
        {15, 7, {c("polygon_down")}, {c("polygon_drag")}, {c("polygon_up")}},
        {15, 8, {c("polygon_down")}, {c("polygon_drag")}, {c("polygon_up")}},
        {15, 9, {c("trace_down")}, {c("trace_drag")}, {c("trace_up")}},
        {15, 10, {c("trace_down")}, {c("trace_drag")}, {c("trace_up")}},
        {15, 11, {}, {}, {}},
        {16, 2, {c("ellipse_down")}, {c("ellipse_drag")}, {c("ellipse_up")}},
        {16, 4, {c("rect_down")}, {c("rect_drag")}, {c("rect_up")}},
        {16, 6, {c("vec_curve_down")}, {}, {}},
        {16, 7, {c("vec_freehand_down")}, {c("vec_freehand_drag")}, {c("vec_freehand_up")}},
        {16, 20, {c("vector_fill_down")}, {}, {}},
        {16, 3, {}, {}, {}},
        {17, 0, {c("gradation_down")}, {}, {c("gradation_up")}},
        {18, 0, {c("rotate2_down")}, {c("rotate2_drag")}, {c("rotate2_up")}},
        {19, 0, {c("center_view_click")}, {}, {}},
        {20, 0, {c("rotate3_down")}, {c("rotate3_drag")}, {c("rotate3_up")}},
        {21, 0, {c("zoom3_down")}, {c("zoom3_drag")}, {c("zoom3_up")}},
        {22, 0, {c("rotate_zoom_down")}, {c("rotate_zoom_drag")}, {c("rotate_zoom_up")}},
        {26, 0, {c("rotate4_down")}, {c("rotate4_hover"), c("rotate4_drag")}, {c("rotate4_up")}},
        {29, 0, {c("panel_line_down")}, {c("panel_line_drag")}, {c("panel_line_up")}},
        {37, 0, {}, {}, {}},
        {38, 0, {c("zoom_box_down")}, {c("zoom_box_drag")}, {c("zoom_box_up")}},
        {39, 0, {c("zoom_out_click")}, {}, {}},
        {TOOL_ERASE_VECTOR_STROKE, 0, {c("erase_stroke_click")}, {}, {}},
        {0, 0, {}, {}, {}},
        {34, 0, {}, {}, {}},
    };
    for (const row& r : rows) {
        f.tool_data.set_selected_tool(r.tool);
        if (r.tool == 15)
            f.tool_data.set_shape_mode(r.mode);
        if (r.tool == 16)
            f.tool_data.set_vector_mode(r.mode);
        const gesture_lines g = gesture();
        EXPECT_EQ(g.press, r.press) << "tool " << r.tool << " mode " << r.mode;
        EXPECT_EQ(g.drag, r.drag) << "tool " << r.tool << " mode " << r.mode;
        EXPECT_EQ(g.release, r.release) << "tool " << r.tool << " mode " << r.mode;
        EXPECT_EQ(f.view->press_tool, 0) << r.tool;
    }
}

TEST_F(RoutingTest, AVectorLayerSendsTheGestureToTheVectorEditing)
{
    navigation_stand_ins stand_ins;
    f.layer()->vector_restricted = 1;
    f.layer()->vector = 1;
    struct row {
        int tool;
        lines press, drag, release;
    };
    // The brush draws freehand strokes, the navigation tools navigate (the zoom without its
    // release, the zoom-out with its click alone), the other tools do nothing.
    const row rows[] = {
        {2, {OPEN}, {}, {CLOSED}},
        {1, {c("hand_down")}, {c("hand_drag")}, {c("hand_up")}},
        {9, {c("zoom_down")}, {c("zoom_drag")}, {}},
        {26, {c("rotate4_down")}, {c("rotate4_hover"), c("rotate4_drag")}, {c("rotate4_up")}},
        {39, {c("zoom_out_click")}, {}, {}},
        {4, {}, {}, {}},
        {13, {}, {c("lasso_hover")}, {}},
    };
    for (const row& r : rows) {
        f.tool_data.set_selected_tool(r.tool);
        const gesture_lines g = gesture();
        EXPECT_EQ(g.press, r.press) << r.tool;
        EXPECT_EQ(g.drag, r.drag) << r.tool;
        EXPECT_EQ(g.release, r.release) << r.tool;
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
        {"shift", {c("stroke_move_down 0"), }},
        {"ctrl", {c("stroke_move_down 1")}},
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
            EXPECT_EQ(g.drag, lines{c("stroke_move_drag")}) << r.held;
            EXPECT_EQ(g.release, lines{c("stroke_move_up")}) << r.held;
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
    EXPECT_EQ(out.take(), (lines{c("curve_down"), c("curve_drag"), c("curve_up")}));

    f.tool_data.set_selected_tool(2);
    key_state = c_key_state();
    f.view->on_mouse_down(0, 50, 40);
    f.tool_data.set_brush_mode(7);
    f.tool_data.set_selected_tool(12);
    f.view->on_mouse_move(60, 45);
    f.view->on_mouse_up(0, 60, 45);
    EXPECT_EQ(out.take(), (lines{c("line_down"), c("line_drag"), c("line_up")}));
}

TEST_F(RoutingTest, LayersThatStopATool)
{
    Layer* layer = f.layer();
    struct row {
        const char* what;
        int tool;
        lines press;
    };
    const row rows[] = {
        {"hidden", 2, {}},
        {"hidden", 3, {}},
        {"hidden", 5, {OPEN}},
        {"hidden", 6, {OPEN}},
        {"hidden", 8, {}},
        {"hidden", 4, {c("move_down")}},
        {"folder", 2, {}},
        {"folder", 3, {}},
        {"folder", 5, {OPEN}},
        {"folder", 4, {c("move_down")}},
        {"pass-through folder", 4, {}},
    };
    for (const row& r : rows) {
        const std::string what = r.what;
        layer->visible = what != "hidden";
        layer->section = what.find("folder") != std::string::npos ? SECTION_OPEN_FOLDER : SECTION_LAYER;
        layer->pass_through = what == "pass-through folder";
        f.tool_data.set_selected_tool(r.tool);
        f.tool_data.set_brush_mode(1);
        debug_lines out;
        f.view->on_mouse_down(0, 50, 40);
        lines press = out.take();
        if (f.view->stroke_in_progress)
            press.push_back(OPEN);
        EXPECT_EQ(press, r.press) << r.what << " tool " << r.tool;
        if (r.press.empty()) {
            EXPECT_EQ(f.view->press_tool, 0) << r.what << " tool " << r.tool;
            f.view->on_mouse_move(60, 45);
            f.view->on_mouse_up(0, 60, 45);
            EXPECT_EQ(out.take(), lines{}) << r.what << " tool " << r.tool;
        } else {
            f.view->on_mouse_up(0, 60, 45);
        }
    }
}

TEST(CanvasRouting, WithoutACurrentLayerOnlyTheSelectionToolsGoOn)
{
    canvas_fixture f(300, 200, 0);
    ASSERT_EQ(f.layer(), nullptr);
    f.tool_data.set_brush_mode(1);
    for (int tool : {2, 3, 5, 6, 8}) {
        f.tool_data.set_selected_tool(tool);
        const gesture_lines g = run_gesture(*f.view);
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
    canvas_fixture two(300, 200, 2);
    Pic* pic = two.picture.pic.get();
    Layer* bottom = pic->layer_at(0);
    Layer* top = pic->layer_at(1);
    for (int tool : {36, 1100}) {
        pic->set_current_layer(bottom);
        two.tool_data.set_selected_tool(tool);
        const gesture_lines g = run_gesture(*two.view);
        EXPECT_EQ(pic->get_current_layer(), top) << tool;
        EXPECT_TRUE(g.press.empty()) << tool;
        // Already current: nothing changes at the drag.
        EXPECT_TRUE(g.drag.empty()) << tool;
        // The release leaves the pop-up (not drawn: the view has no window) to the idle tick.
        EXPECT_FALSE(two.view->layer_popup.held) << tool;
        EXPECT_FALSE(two.view->layer_popup.shown) << tool;
    }
}

TEST_F(RoutingTest, TheEllipseReleaseLeavesNoToolForTheNextHover)
{
    f.tool_data.set_brush_mode(9);
    debug_lines out;
    f.view->on_mouse_down(0, 50, 40);
    f.view->on_mouse_up(0, 50, 40);
    // The four-point polygon stays active between presses: the hover reaches it.
    f.view->on_mouse_move(70, 70);
    EXPECT_EQ(out.take(), (lines{c("quad_down"), c("quad_hover")}));

    f.tool_data.set_brush_mode(5);
    bool active_at_render = true;
    platform::set_debug_output_hook([&](const std::string& s) {
        out.lines.push_back(s.substr(0, s.size() - 1));
        if (s == c("ellipse_up") + "\n")
            active_at_render = f.view->tools->active() != nullptr;
    });
    f.view->on_mouse_down(0, 50, 40);
    f.view->on_mouse_up(0, 60, 45);
    f.view->on_mouse_move(70, 70);
    EXPECT_EQ(out.take(), (lines{c("ellipse_down"), c("ellipse_up")}));
    EXPECT_FALSE(active_at_render);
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
    EXPECT_TRUE(out.take().empty());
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
    EXPECT_EQ(out.take(), lines{c("polyline_key")});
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
    EXPECT_EQ(out.take(), (lines{"error mousedown drawing", c("line_down")}));
    EXPECT_EQ(f.view->stroke_in_progress, 0);
    EXPECT_EQ(f.view->left_is_down, 1);
    f.view->on_mouse_up(0, 50, 40);
    out.take();
    f.view->stroke_in_progress = 1;
    f.view->on_mouse_down(1, 50, 40);
    EXPECT_EQ(out.take(), (lines{"error mousedown drawing"}));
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
    // No tool and no pick saw the buttons.
    EXPECT_EQ(out.take(), lines{});
}

TEST_F(RoutingTest, ExceptionsOfAHandlerAreDroppedAndTheNextReleaseRecovers)
{
    f.tool_data.set_brush_mode(2);
    platform::set_debug_output_hook([](const std::string& s) {
        if (s == "c_ctools::line_down\n")
            throw "error";
    });
    EXPECT_NO_THROW(f.view->on_mouse_down(0, 50, 40));
    EXPECT_EQ(f.view->left_is_down, 1);
    platform::set_debug_output_hook({});
    EXPECT_NO_THROW(f.view->on_mouse_up(0, 50, 40));
    EXPECT_EQ(f.view->left_is_down, 0);
    EXPECT_EQ(f.view->press_tool, 0);
}

TEST_F(RoutingTest, FinishToolClosesTheLassoAndFinishesTheActiveShapeTool)
{
    navigation_stand_ins stand_ins;
    debug_lines out;
    f.tool_data.set_selected_tool(13);
    f.view->finish_tool();
    EXPECT_EQ(out.take(), lines{c("lasso_finish")});

    f.tool_data.set_selected_tool(15);
    f.tool_data.set_shape_mode(7);
    f.view->on_mouse_down(0, 50, 40);
    f.view->on_mouse_up(0, 50, 40);
    out.take();
    f.view->abort_tool();
    EXPECT_EQ(out.take(), lines{c("render_pending_polygon")});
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
