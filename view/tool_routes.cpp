// The canvas view's tool routes, and the families of the tools the view answers itself (the
// magic wand and the bucket, the colour pick, the layer pick, the brush-size drag), which reach
// the view's own operations.
#include "view/tool_routes.h"

#include "foundation/tool_ids.h"
#include "tools/ctools.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"
#include "view/canvas_view.h"

#include <iterator>

namespace paint {

namespace {

// ---- The tools the view answers itself ----------------------------------------------------------

// Tools 7 and 8: one click.
class c_region_click_tool final : public c_tool_family {
public:
    // The method pointer is the only difference between the two tools, so one class serves both.
    // Only the press is overridden; a drag or a release falls to the base class, whose plain
    // object also serves the ids that do nothing.
    explicit c_region_click_tool(void (CanvasView::*click)(int x, int y)) : click_(click) {}
    void down(c_ctools& tools, const c_tool_event& e) override { (tools.view->*click_)(e.x, e.y); }

private:
    void (CanvasView::*click_)(int x, int y);
};

// Tool 11: the pick follows the pointer.
class c_color_pick_tool final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override { tools.view->pick_color(e.x, e.y); }
    void drag(c_ctools& tools, const c_tool_event& e) override { tools.view->pick_color(e.x, e.y); }
};

// Tools 36 and 1100: the layer under the pointer becomes current, at the press and while
// dragging, shown in the layer-choice pop-up until a while after the release.
class c_layer_pick_tool final : public c_tool_family {
public:
    // The flag is fixed for the object's lifetime and handed on at the press and at each drag
    // step, so a gesture cannot change its kind of pick halfway.
    explicit c_layer_pick_tool(bool paint_layers_only) : paint_layers_only_(paint_layers_only) {}
    void down(c_ctools& tools, const c_tool_event& e) override
    {
        tools.view->select_layer_press(e.x, e.y, paint_layers_only_);
    }
    void drag(c_ctools& tools, const c_tool_event& e) override
    {
        tools.view->select_layer_at(e.x, e.y, paint_layers_only_);
    }
    void up(c_ctools& tools, const c_tool_event&) override { tools.view->select_layer_release(); }

private:
    bool paint_layers_only_;
};

// Tool 37.
class c_brush_size_tool final : public c_tool_family {
public:
    // The object holds nothing between the calls; what the gesture must remember is kept by the
    // view, which therefore needs press, drag and release in that order.
    void down(c_ctools& tools, const c_tool_event& e) override { tools.view->brush_size_press(e.x, e.y); }
    void drag(c_ctools& tools, const c_tool_event& e) override { tools.view->brush_size_drag(e.x, e.y); }
    void up(c_ctools& tools, const c_tool_event&) override { tools.view->brush_size_release(); }
};

// The object is a function-local static: built on the first call, kept until the program ends and
// returned by reference, so callers never own it. The table can then hold plain function pointers
// and needs no tool object to exist when ROUTES is initialised. The other accessors here work the
// same way.
c_tool_family& magic_wand_tool()
{
    static c_region_click_tool tool(&CanvasView::magic_wand_click);
    return tool;
}

c_tool_family& bucket_tool()
{
    static c_region_click_tool tool(&CanvasView::bucket_click);
    return tool;
}

c_tool_family& color_pick_tool()
{
    static c_color_pick_tool tool;
    return tool;
}

c_tool_family& layer_pick_tool()
{
    static c_layer_pick_tool tool(false);
    return tool;
}

// A separate accessor because the flag is a constructor argument: this object is built with true,
// the one of layer_pick_tool with false.
c_tool_family& paint_layer_pick_tool()
{
    static c_layer_pick_tool tool(true);
    return tool;
}

c_tool_family& brush_size_tool()
{
    static c_brush_size_tool tool;
    return tool;
}

// The ids that are no pointer tool.
c_tool_family& no_pointer_tool()
{
    // A plain base object gives these ids a callable family, so they differ from a tool without a
    // route, for which find_tool_route returns null.
    static c_tool_family tool;
    return tool;
}

// ---- The table ------------------------------------------------------------------------------------

template <tool_family_id F>
c_tool_family& family()
{
    // The id is a template argument because a route stores a function without parameters; each id
    // used in the table yields its own function.
    return tool_family(F);
}

// The template argument is a pointer to a member of c_ctools, such as &c_ctools::curve_tool. The
// table can stay constant this way, while the tool object is read at call time from the controller
// passed in.
template <auto M>
c_ctool* object(c_ctools& tools)
{
    return tools.*M;
}

using F = tool_family_id;

// clang-format off
const c_tool_route ROUTES[] = {
    // The brush-like tools by brush stroke mode.
    {TOOL_GROUP_BRUSHES, BRUSH_FREEHAND,      family<F::freehand>,      nullptr},
    {TOOL_GROUP_BRUSHES, BRUSH_LINE,          family<F::line>,          nullptr},
    {TOOL_GROUP_BRUSHES, BRUSH_POLYLINE,      family<F::polyline>,      nullptr},
    {TOOL_GROUP_BRUSHES, BRUSH_CURVE,         family<F::curve>,         object<&c_ctools::curve_tool>},
    {TOOL_GROUP_BRUSHES, BRUSH_ELLIPSE,       family<F::ellipse>,       object<&c_ctools::circle_tool>},
    {TOOL_GROUP_BRUSHES, BRUSH_RECTANGLE,     family<F::rect>,          object<&c_ctools::rect_tool>},
    {TOOL_GROUP_BRUSHES, BRUSH_BEZIER_POINTS, family<F::bezier_point>,  nullptr},
    {TOOL_GROUP_BRUSHES, BRUSH_SNAP_POLYLINE, family<F::snap_polyline>, nullptr},
    {TOOL_GROUP_BRUSHES, BRUSH_RECTANGLE2,    family<F::quad>,          object<&c_ctools::rect2_tool>},
    // The shape tool by shape mode: odd modes select, even ones fill.
    {TOOL_SHAPE, SHAPE_ELLIPSE_SELECT,    family<F::ellipse>, object<&c_ctools::circle_tool>},
    {TOOL_SHAPE, SHAPE_ELLIPSE_FILL,      family<F::ellipse>, object<&c_ctools::circle_tool>},
    {TOOL_SHAPE, SHAPE_RECT_SELECT,       family<F::rect>,    object<&c_ctools::rect_tool>},
    {TOOL_SHAPE, SHAPE_RECT_FILL,         family<F::rect>,    object<&c_ctools::rect_tool>},
    {TOOL_SHAPE, SHAPE_CURVE_SELECT,      family<F::curve>,   object<&c_ctools::curve_tool>},
    {TOOL_SHAPE, SHAPE_CURVE_FILL,        family<F::curve>,   object<&c_ctools::curve_tool>},
    {TOOL_SHAPE, SHAPE_POLYGON_SELECT,    family<F::polygon>, object<&c_ctools::poly_tool>},
    {TOOL_SHAPE, SHAPE_POLYGON_FILL,      family<F::polygon>, object<&c_ctools::poly_tool>},
    {TOOL_SHAPE, SHAPE_TRACE_SELECT,      family<F::trace>,   object<&c_ctools::trace_tool>},
    {TOOL_SHAPE, SHAPE_TRACE_FILL,        family<F::trace>,   object<&c_ctools::trace_tool>},
    // The vector tool by vector mode.
    {TOOL_VECTOR, VECTOR_ELLIPSE,         family<F::ellipse>,      object<&c_ctools::circle_tool>},
    {TOOL_VECTOR, VECTOR_RECT,            family<F::rect>,         object<&c_ctools::rect_tool>},
    {TOOL_VECTOR, VECTOR_CURVE,           family<F::vec_curve>,    object<&c_ctools::vec_curve_tool>},
    {TOOL_VECTOR, VECTOR_FREEHAND,        family<F::vec_freehand>, object<&c_ctools::vec_freehand_tool>},
    {TOOL_VECTOR, VECTOR_FILL,            family<F::vector_fill>,  nullptr},
    // The other tools.
    {TOOL_HAND,                0, family<F::hand>,         nullptr},
    {TOOL_MOVE,                0, family<F::move>,         nullptr},
    {TOOL_MAGIC_WAND,          0, magic_wand_tool,         nullptr},
    {TOOL_BUCKET,              0, bucket_tool,             nullptr},
    {TOOL_ZOOM,                0, family<F::zoom>,         nullptr},
    {TOOL_ROTATE,              0, family<F::rotate>,       nullptr},
    {TOOL_SPUIT,               0, color_pick_tool,         nullptr},
    {TOOL_PATH,                0, family<F::path>,         nullptr},
    {TOOL_LASSO,               0, family<F::lasso>,        nullptr},
    {TOOL_GRADATION,           0, family<F::gradation>,    nullptr},
    {TOOL_ROTATE2,             0, family<F::rotate2>,      nullptr},
    {TOOL_CENTER_VIEW,         0, family<F::center_view>,  nullptr},
    {TOOL_ROTATE3,             0, family<F::rotate3>,      nullptr},
    {TOOL_ZOOM3,               0, family<F::zoom3>,        nullptr},
    {TOOL_ROTATE_ZOOM,         0, family<F::rotate_zoom>,  nullptr},
    {TOOL_ROTATE4,             0, family<F::rotate4>,      nullptr},
    {TOOL_PANEL_GUIDE,         0, family<F::panel_line>,   nullptr},
    {TOOL_LASSO_FILL,          0, family<F::lasso>,        nullptr},
    {TOOL_SELECT_LAYER,        0, layer_pick_tool,         nullptr},
    {TOOL_BRUSH_SIZE,          0, brush_size_tool,         nullptr},
    {TOOL_ZOOM_BOX,            0, family<F::zoom_box>,     nullptr},
    {TOOL_ZOOM_OUT,            0, family<F::zoom_out>,     nullptr},
    {TOOL_ERASE_VECTOR_STROKE, 0, family<F::erase_stroke>, nullptr},
    {TOOL_SELECT_LAYER_IN_FOLDERS, 0, paint_layer_pick_tool, nullptr},
    // No pointer tools.
    {TOOL_PIXEL_OPERATION,     0, no_pointer_tool,         nullptr},
    {TOOL_SELECTION_OPERATION, 0, no_pointer_tool,         nullptr},
    {TOOL_ERASER_OF_SELECTED,  0, no_pointer_tool,         nullptr},
    {TOOL_GROUP_VECTOR_BRUSH,  0, no_pointer_tool,         nullptr},
};
// clang-format on

bool has_modes(int tool)
{
    // This has to name each tool whose rows carry a mode other than 0. For a tool left out,
    // find_tool_route would turn the mode into 0 and its other rows could not be reached.
    return tool == TOOL_GROUP_BRUSHES || tool == TOOL_SHAPE || tool == TOOL_VECTOR;
}

} // namespace

// Both inputs are normalised before the table is searched. A brush tool in BRUSH_LINE, for
// example, becomes TOOL_GROUP_BRUSHES with BRUSH_LINE and gets the line family without a tool
// object. The result points into the constant table, so it stays valid and must not be deleted.
const c_tool_route* find_tool_route(int tool, int mode)
{
    // The group id has to replace the brush id before the mode is judged, because has_modes knows
    // the group and not the single brush tools.
    if (is_brush_tool(tool))
        tool = TOOL_GROUP_BRUSHES;
    // Callers may pass whatever mode is current: TOOL_HAND with mode 3 is looked up with mode 0,
    // the only row it has.
    if (!has_modes(tool))
        mode = 0;
    // The first matching row wins, so a second row with the same tool and mode would never be
    // reached.
    for (const c_tool_route& route : ROUTES)
        if (route.tool == tool && route.mode == mode)
            return &route;
    // Reached for an id without a row and for a mode its tool has no row for; callers must test
    // for it before they use the route.
    return nullptr;
}

c_tool_route_list tool_routes()
{
    // The end pointer is one past the final row and comes from the array itself, so a new row is
    // included without a count to update.
    return {std::begin(ROUTES), std::end(ROUTES)};
}

} // namespace paint
