// The continuous straight line (brush mode 3) and the four-point polygon (brush mode 9): presses
// add corners to the picture's pending curve, shown on the view's overlay.  The line is stroked
// by Enter or a ctrl-click; the polygon closes and is stroked at its fourth corner, and its hover
// shows the side to the cursor.
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "seams/tools/canvas_seam.h"
#include "tools/ctools.h"
#include "tools/curve_edit.h"
#include "tools/tool_family.h"

#include <memory>

namespace paint {

namespace {

constexpr int KEY_ENTER = 13;
constexpr int QUAD_CORNERS = 4;

// Opens the line's command, appends a corner at the view point and shows the curve.
SubPath* add_corner(c_ctools& tools, int x, int y)
{
    open_curve_command(tools, CMD_BRUSH_POLYLINE);
    SubPath* curve = pending_curve(tools);
    const c_dpoint p = tools.to_canvas(x, y);
    curve->add_item(p, p, p, curve_point_pressure(), 2.0);
    tools.draw_last_segment(curve, SEGMENT_DRAW, 1);
    show_curve(tools, curve, curve_overlay::ui);
    return curve;
}

class c_polyline_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override
    {
        if (!tools.pic)
            return;
        if (key_state.ctrl) {
            tools.curve_command.render();
            return;
        }
        int x = e.x, y = e.y;
        tools.snap_to_koma(x, y);
        add_corner(tools, x, y);
    }
    void key(c_ctools& tools, const c_tool_event& e) override
    {
        if (e.key == KEY_ENTER)
            tools.curve_command.render();
    }
};

class c_quad_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override
    {
        if (!tools.pic)
            return;
        if (!key_state.ctrl) {
            SubPath* curve = add_corner(tools, e.x, e.y);
            if (curve->items.size() != QUAD_CORNERS)
                return;
            const c_dpoint first = curve->items.at(0)->anchor;
            curve->add_item(first, first, first, curve_point_pressure(), 2.0);
        }
        tools.curve_command.render();
    }
};

} // namespace

// While corners are pending, the overlay shows them with the side to the cursor.  The hover of
// the four-point polygon's tool object, not of its family: the view's hover reaches the family of
// the tool in effect whether the object is active or not.
void c_ctools::quad_hover(int x, int y, int)
{
    const SubPath* curve = current_curve(*this);
    if (!curve || curve->items.size() == 0)
        return;
    const c_dpoint p = to_canvas(x, y);
    std::unique_ptr<SubPath> shown(curve->clone());
    shown->add_item(p, p, p, curve_point_pressure(), 2.0);
    show_curve(*this, shown.get(), curve_overlay::ui);
}

c_tool_family& polyline_family()
{
    static c_polyline_family family;
    return family;
}

c_tool_family& quad_family()
{
    static c_quad_family family;
    return family;
}

} // namespace paint
