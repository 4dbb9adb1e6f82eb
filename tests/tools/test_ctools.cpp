// The tool controller: what it takes from its view, activating a tool object, the point helpers
// through the canvas seam, the nearest trace point, the hook of a pending curve, and that it frees
// every tool object, trace step and guide line it holds; the handlers as phases of their
// families, and the registry of the families.
#include "tools/ctools.h"

#include "raster/pen_points.h"
#include "tests/support/alloc_meter.h"
#include "document/picture.h"
#include "tests/support/app_pools.h"
#include "tests/tools/family_recorder.h"
#include "tools/tool_family.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

// A token the controller only passes back to the seam.
CanvasView* const k_view = reinterpret_cast<CanvasView*>(0x1000);

using lines = std::vector<std::string>;

// Checks the state straight after construction, then activation, then which releases drop the
// active tool.
TEST(ToolController, TakesItsViewsPictureAndActivatesToolsForIt)
{
    qvtest::AppFixture seams;
    Pic pic(&seams.tiles, 16, 16);
    CPicture* const picture = &pic;
    // Set before the controller is made, because its `pic` and its curve command's picture are
    // expected to be filled in by construction alone.
    seams.canvas_picture = picture;
    c_ctools tools(k_view);
    EXPECT_EQ(tools.pic, picture);
    EXPECT_EQ(tools.view, k_view);
    EXPECT_EQ(tools.self, &tools);
    EXPECT_EQ(tools.curve_command.view, k_view);
    EXPECT_EQ(tools.curve_command.picture, picture);
    EXPECT_EQ(tools.dragged_item, -1);
    EXPECT_EQ(tools.active(), nullptr);

    // Ten distinct tool objects.
    const c_ctool* all[] = {tools.curve_tool, tools.vec_curve_tool, tools.vec_freehand_tool, tools.circle_tool,
                            tools.rect_tool, tools.rect2_tool, tools.poly_tool, tools.stroke_move_tool,
                            tools.trace_tool, tools.freehand_tool};
    // Compares each tool with the ones before it, which covers every pair once; a null stops the
    // test at once.
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(all[i], nullptr) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(all[i], all[j]) << i << " " << j;
    }

    tools.activate_tool(tools.rect_tool);
    EXPECT_EQ(tools.active(), tools.rect_tool);
    EXPECT_EQ(tools.rect_tool->owner, &tools);
    EXPECT_EQ(tools.rect_tool->view, k_view);

    // The release of the rectangle and the ellipse tools clears the active tool before the
    // shape is rendered.
    struct active_probe final : c_tool_family {
        // The flag starts out true, so the check below also fails if the release never reaches the
        // family.
        void up(c_ctools& t, const c_tool_event&) override { active_at_render = t.active() != nullptr; }
        bool active_at_render = true;
    };
    const std::pair<c_ctool*, tool_family_id> shapes[] = {{tools.rect_tool, tool_family_id::rect},
                                                          {tools.circle_tool, tool_family_id::ellipse}};
    for (const auto& shape : shapes) {
        active_probe probe;
        install_tool_family(shape.second, &probe);
        tools.activate_tool(shape.first);
        shape.first->release(1, 2, 0);
        // The probe lives for one turn of the loop, so the family is given up before the probe
        // goes out of scope.
        install_tool_family(shape.second, nullptr);
        EXPECT_FALSE(probe.active_at_render);
        EXPECT_EQ(tools.active(), nullptr);
    }
    // Other tools stay active after their release; the trace release clears the tracing flag.
    tools.activate_tool(tools.trace_tool);
    // Set by hand so that the release has a flag to clear.
    tools.tracing = 1;
    tools.trace_tool->release(1, 2, 0);
    EXPECT_EQ(tools.tracing, 0);
    EXPECT_EQ(tools.active(), tools.trace_tool);
}

// The picture outlives the controller here, while its command handler is a member of that
// controller. Unless destruction takes the hook away, the picture is left with a dangling pointer.
TEST(ToolController, AHookLeftPendingOnThePictureGoesWithTheController)
{
    qvtest::AppFixture seams;
    Pic pic(&seams.tiles, 16, 16);
    seams.canvas_picture = &pic;
    {
        c_ctools tools(k_view);
        pic.set_command(36004, &tools.curve_command);
    }
    EXPECT_EQ(pic.command_handler, nullptr);
    // Setting another command shows that the picture still works once the handler is gone.
    EXPECT_NO_THROW(pic.set_command(35841, nullptr));
}

// At zoom 4 a view point is divided by 4 to reach the picture, (40, 8) to (10, 2), and multiplied
// on the way back; a length of 12 becomes 3. These values are exact in binary, so plain equality
// will do.
TEST(ToolController, PointHelpersGoThroughTheCanvasSeam)
{
    qvtest::AppSeams seams;
    seams.canvas_zoom = 4;
    c_ctools tools(k_view);
    const c_dpoint c = tools.to_canvas(40, 8);
    EXPECT_EQ(c.x, 10);
    EXPECT_EQ(c.y, 2);
    const c_dpoint v = tools.to_view(10, 2);
    EXPECT_EQ(v.x, 40);
    EXPECT_EQ(v.y, 8);
    EXPECT_EQ(tools.view_length_to_canvas(12), 3);
    EXPECT_EQ(tools.zoom(), 4);
    // Set last, since a turned view would change the point conversions above.
    tools.set_angle(0.5);
    EXPECT_EQ(tools.angle(), 0.5);
}

// Distance ties go to the lowest index, and a null or empty stroke gives null.
TEST(ToolController, NearestTracePointIsTheFirstOfTheNearest)
{
    c_pen_points stroke;
    EXPECT_EQ(c_ctools::nearest_trace_point(nullptr, c_dpoint(0, 0)), nullptr);
    EXPECT_EQ(c_ctools::nearest_trace_point(&stroke, c_dpoint(0, 0)), nullptr);
    stroke.add_point(0, 0, 1, 0);
    stroke.add_point(10, 0, 1, 0);
    stroke.add_point(0, 10, 1, 0);
    stroke.add_point(10, 0, 1, 0); // as near as the second
    struct row {
        double x, y;
        int want;
    };
    // From (9, 1) the second and fourth points are equally near, so index 1 is wanted; from (5, 5)
    // all four tie and index 0 wins. (-100, -100) shows that there is no distance limit. Pointers
    // are compared, which tells the two points at (10, 0) apart.
    const row rows[] = {{1, 1, 0}, {9, 1, 1}, {20, 0, 1}, {1, 9, 2}, {5, 5, 0}, {-100, -100, 0}};
    for (const row& r : rows)
        EXPECT_EQ(c_ctools::nearest_trace_point(&stroke, c_dpoint(r.x, r.y)), stroke.points.at(r.want))
            << r.x << "," << r.y;
}

// Fills the controller with objects it is to own, destroys it and expects the meter to show
// nothing still held.
TEST(ToolController, DestructionFreesTraceStepsGuidesAndToolObjects)
{
    qvtest::AppSeams seams;
    // Started after the seams, so that what they allocated at construction is not counted.
    qvtest::AllocMeter meter;
    {
        auto tools = std::make_unique<c_ctools>(k_view);
        for (int i = 0; i < 50; ++i) {
            // Ownership of each raw pointer passes to the controller; the test deletes none of
            // them.
            tools->trace_undo.push_back(new c_ctools::vec_trace_data(tools->trace_step));
            tools->points.push_back(new Pos2d(i, i));
            tools->add_panel_guide(0, i, 100, i);
        }
        tools->airbrush = new c_airbrush_timer(tools.get());
        EXPECT_EQ(tools->panel_guides->lines.size(), 50);
        // Guards against a meter that counts nothing: the 150 objects must come to more than 50 *
        // 3 * 16 = 2400 before the final check means anything.
        EXPECT_GT(meter.held(), 50 * 3 * 16);
    }
    EXPECT_LE(meter.held(), 0);
}

// The line at index 1 ends at (7, 8), which shows that lines keep the order they were added in and
// that the last two arguments are the end point. The list itself remains after clearing and can
// still be read.
TEST(ToolController, ClearingThePanelGuidesDeletesTheLines)
{
    qvtest::AppSeams seams;
    c_ctools tools(k_view);
    tools.add_panel_guide(1, 2, 3, 4);
    tools.add_panel_guide(5, 6, 7, 8);
    ASSERT_EQ(tools.panel_guides->lines.size(), 2);
    EXPECT_EQ(tools.panel_guides->lines.at(1)->p2.x, 7);
    EXPECT_EQ(tools.panel_guides->lines.at(1)->p2.y, 8);
    tools.clear_panel_guides();
    EXPECT_EQ(tools.panel_guides->lines.size(), 0);
}

// Each block puts recorders in place of the families it exercises and compares the whole list of
// calls, so a missing, extra or misrouted call fails the test.
TEST(ToolController, EveryHandlerIsAPhaseOfItsFamily)
{
    qvtest::AppSeams seams;
    c_ctools tools(k_view);
    {
        // The tool object's slots and the family's other handlers reach the same family.
        qvtest::family_recorder curve(tool_family_id::curve);
        // Activated before the press, since activation is what the first test relies on for the
        // tool's owner and view.
        tools.activate_tool(tools.curve_tool);
        tools.curve_tool->press(1, 2, 0);
        tools.curve_tool->drag(3, 4, 0);
        tools.curve_tool->release(5, 6, 0);
        tools.curve_tool->finish();
        tools.curve_hover(7, 8, 0);
        tools.curve_key(65);
        EXPECT_EQ(curve.take(), (lines{"down 1 2", "drag 3 4", "up 5 6", "finish", "hover 7 8", "key 65"}));
    }
    {
        qvtest::family_recorder move(tool_family_id::stroke_move);
        qvtest::family_recorder polygon(tool_family_id::polygon);
        // The press has no mode argument, so the tool object carries it; the recorded line ends in
        // "mode 1".
        tools.stroke_move_tool->mode = 1;
        tools.activate_tool(tools.stroke_move_tool);
        tools.stroke_move_tool->press(3, 4, 0);
        tools.stroke_move_key_up(16);
        // The polygon handlers reach their own family although the stroke move tool is the active
        // one. Rendering a pending polygon arrives there as its finish phase.
        tools.polygon_right_down(9, 10, 0);
        tools.render_pending_polygon();
        EXPECT_EQ(move.take(), (lines{"down 3 4 mode 1", "key_up 16"}));
        EXPECT_EQ(polygon.take(), (lines{"right_down 9 10", "finish"}));
    }
    {
        // The vector curve's object, the moded press and a key of a family without an object.
        qvtest::family_recorder vec_curve(tool_family_id::vec_curve);
        qvtest::family_recorder stroke_move(tool_family_id::stroke_move);
        qvtest::family_recorder trace(tool_family_id::trace);
        tools.activate_tool(tools.vec_curve_tool);
        tools.vec_curve_tool->press(1, 2, 0);
        // Here the mode is an argument, and the family receives the same call as from the tool
        // object with its mode set to 1.
        tools.stroke_move_down(1, 3, 4, 0);
        tools.trace_key(65);
        EXPECT_EQ(vec_curve.take(), lines{"down 1 2"});
        EXPECT_EQ(stroke_move.take(), lines{"down 3 4 mode 1"});
        EXPECT_EQ(trace.take(), lines{"key 65"});
    }
}

// Walks the ids from 0 up to `count`, which is one past the last family and so serves as the id
// outside the table.
TEST(ToolFamilies, EveryFamilyHasANameAndAnIdOutsideTheTableHasNoFamily)
{
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(tool_family_id::count); ++i) {
        const std::string name = tool_family_name(static_cast<tool_family_id>(i));
        EXPECT_NE(name, "") << i;
        // Only earlier names are compared, as a name is added after its own check.
        for (const std::string& earlier : names)
            EXPECT_NE(name, earlier) << i;
        names.push_back(name);
    }
    EXPECT_EQ(std::string(tool_family_name(tool_family_id::count)), "");
    // The name lookup answers a bad id with an empty string, but these two throw a C string, which
    // a handler for `std::exception` would not catch.
    EXPECT_THROW(tool_family(tool_family_id::count), const char*);
    EXPECT_THROW(install_tool_family(tool_family_id::count, nullptr), const char*);
}

} // namespace
