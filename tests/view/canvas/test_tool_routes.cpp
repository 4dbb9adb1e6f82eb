// The canvas view's tool routes: every id of the tool table (in each of its modes) routes to a
// family, the controller's or the view's own; the tool object a route activates forwards to the
// route's family; and a family put in the registry receives the gestures of its tools.
#include "tests/view/canvas/canvas_test_util.h"

#include "seams/app/tool_table.h"
#include "tests/tools/family_recorder.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"
#include "view/tool_routes.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::canvas_fixture;
using qvtest::debug_lines;
using qvtest::family_recorder;

namespace {

using lines = std::vector<std::string>;

std::vector<int> modes_of(int tool)
{
    if (is_brush_tool(tool) || tool == TOOL_GROUP_BRUSHES)
        return {1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (tool == TOOL_SHAPE)
        return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    if (tool == TOOL_VECTOR)
        return {2, 4, 6, 7, 20};
    return {0};
}

// The controller's family that is the given one; count for a family of the view's own.
tool_family_id controller_family(const c_tool_family& family)
{
    for (int i = 0; i < static_cast<int>(tool_family_id::count); ++i)
        if (&tool_family(static_cast<tool_family_id>(i)) == &family)
            return static_cast<tool_family_id>(i);
    return tool_family_id::count;
}

TEST(ToolRoutes, EveryRowOfTheToolTableRoutesToAFamily)
{
    canvas_fixture f;
    c_ctools& tools = *f.view->tools;
    for (const tool_row& row : TOOL_ROWS)
        for (int mode : modes_of(row.id)) {
            const c_tool_route* route = find_tool_route(row.id, mode);
            ASSERT_NE(route, nullptr) << "tool " << row.id << " mode " << mode;
            const tool_family_id id = controller_family(route->family());
            if (route->object) {
                // The press goes to the object, which forwards to the route's family.
                ASSERT_NE(id, tool_family_id::count) << "tool " << row.id << " mode " << mode;
                family_recorder recorder(id);
                c_ctool* object = route->object(tools);
                ASSERT_NE(object, nullptr);
                tools.activate_tool(object);
                object->press(1, 2, 0);
                EXPECT_EQ(recorder.take(), lines{"down 1 2"}) << "tool " << row.id << " mode " << mode;
                tools.clear_active();
            }
        }
    for (const c_tool_route& route : tool_routes()) {
        EXPECT_NE(find_tool_row(route.tool), nullptr) << route.tool;
        // One route a key.
        EXPECT_EQ(find_tool_route(route.tool, route.mode), &route) << route.tool << " mode " << route.mode;
    }
    // Modes without a route, and an id outside the table.
    EXPECT_EQ(find_tool_route(TOOL_SHAPE, 11), nullptr);
    EXPECT_EQ(find_tool_route(TOOL_VECTOR, 3), nullptr);
    EXPECT_EQ(find_tool_route(TOOL_BRUSH, 0), nullptr);
    EXPECT_EQ(find_tool_route(0, 0), nullptr);
    // A tool without modes is found whatever mode is asked.
    EXPECT_EQ(find_tool_route(TOOL_LASSO, 2), find_tool_route(TOOL_LASSO, 0));
}

TEST(ToolRoutes, ARegisteredFamilyReceivesTheGesturesOfItsTools)
{
    struct row {
        tool_family_id family;
        int tool;
        int mode; // brush stroke mode, shape mode or vector mode
        lines calls;
    };
    // The move goes to the family of the tool in effect before the drag.
    const lines plain{"down 50 40", "move 60 45", "drag 60 45", "up 60 45"};
    const row rows[] = {
        {tool_family_id::line, TOOL_BRUSH, BRUSH_LINE, plain},
        {tool_family_id::line, TOOL_ERASER, BRUSH_LINE, plain},
        {tool_family_id::line, TOOL_SELECT_BRUSH, BRUSH_LINE, plain},
        {tool_family_id::line, TOOL_SELECT_ERASER, BRUSH_LINE, plain},
        // Through the tool object the press activates.
        {tool_family_id::ellipse, TOOL_BRUSH, BRUSH_ELLIPSE, plain},
        {tool_family_id::ellipse, TOOL_SHAPE, 2, plain},
        {tool_family_id::ellipse, TOOL_VECTOR, 2, plain},
        {tool_family_id::hand, TOOL_HAND, 0, plain},
        // A release goes to the family even when its tool has no release handler.
        {tool_family_id::zoom, TOOL_ZOOM, 0, plain},
        {tool_family_id::lasso, TOOL_LASSO, 0, plain},
        {tool_family_id::lasso, TOOL_LASSO_FILL, 0, plain},
        {tool_family_id::rotate4, TOOL_ROTATE4, 0, plain},
        // The freehand family opens no stroke here, so its drag and release are not routed.
        {tool_family_id::freehand, TOOL_BRUSH, BRUSH_FREEHAND, {"down 50 40", "move 60 45"}},
    };
    canvas_fixture f;
    for (const row& r : rows) {
        f.tool_data.set_selected_tool(r.tool);
        if (is_brush_tool(r.tool))
            f.tool_data.set_brush_mode(r.mode);
        if (r.tool == TOOL_SHAPE)
            f.tool_data.set_shape_mode(r.mode);
        if (r.tool == TOOL_VECTOR)
            f.tool_data.set_vector_mode(r.mode);
        family_recorder recorder(r.family);
        debug_lines out;
        f.view->on_mouse_down(0, 50, 40);
        f.view->on_mouse_move(60, 45);
        f.view->on_mouse_up(0, 60, 45);
        EXPECT_EQ(recorder.take(), r.calls) << tool_family_name(r.family) << " tool " << r.tool << " mode " << r.mode;
        EXPECT_EQ(out.take(), lines{}) << tool_family_name(r.family) << " tool " << r.tool;
        EXPECT_EQ(f.view->press_tool, 0);
        EXPECT_EQ(f.view->press_route, nullptr);
    }
}

} // namespace
