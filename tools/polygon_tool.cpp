// The polygon tool (shape modes 7 and 8): presses add corners to the picture's pending curve, so
// its sides stay straight; shift inserts a corner on the nearest side, alt moves the nearest
// corner, drags move the corner pressed, ctrl or Enter fills or selects the polygon through the
// curve command.
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "tools/ctools.h"
#include "tools/curve_edit.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

constexpr int KEY_ENTER = 13;
// An appended corner's pressure (only the fill and the selection draw polygons).
constexpr double CORNER_PRESSURE = 4095;

class c_polygon_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event&) override { tools.dragged_item = -1; }
    void key(c_ctools& tools, const c_tool_event& e) override
    {
        if (e.key == KEY_ENTER)
            tools.curve_command.render();
    }
    void finish(c_ctools& tools, const c_tool_event&) override { tools.curve_command.render(); }
    // The right press with alt maps its point and does nothing more.
    void right_down(c_ctools& tools, const c_tool_event& e) override
    {
        if (key_state.alt)
            tools.to_canvas(e.x, e.y);
    }
};

void place_corner(c_path_item* item, const c_dpoint& p)
{
    item->in = item->out = item->anchor = p;
}

void c_polygon_family::down(c_ctools& tools, const c_tool_event& e)
{
    if (!tools.pic)
        return;
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    if (key_state.ctrl) {
        tools.curve_command.render();
        return;
    }
    open_curve_command(tools);
    SubPath* curve = pending_curve(tools);
    if (curve->items.size() >= 2 && key_state.shift) {
        const int i = SubPath::nearest_segment(curve, p);
        if (i < 0)
            return;
        announce_segment(tools, curve, i, SEGMENT_ERASE);
        curve->insert_item(i + 1, p, p, p, curve_point_pressure());
        tools.dragged_item = i + 1;
        announce_segments(tools, curve, i, i + 1, SEGMENT_DRAW);
    } else if (curve->items.size() >= 2 && key_state.alt) {
        const int i = SubPath::nearest_anchor(curve, p);
        if (i < 0)
            return;
        tools.dragged_item = i;
        announce_segments(tools, curve, i - 1, i, SEGMENT_ERASE);
        place_corner(curve->items.at(i), p);
        announce_segments(tools, curve, i - 1, i, SEGMENT_DRAW);
    } else {
        curve->add_item(p, p, p, CORNER_PRESSURE, 2.0);
        tools.draw_last_segment(curve, SEGMENT_DRAW, 1);
    }
    show_curve(tools, curve, curve_overlay::ui);
}

void c_polygon_family::drag(c_ctools& tools, const c_tool_event& e)
{
    SubPath* curve = current_curve(tools);
    const int c = tools.dragged_item;
    if (!curve || c < 0 || c >= curve->items.size())
        return;
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    announce_segments(tools, curve, c - 1, c, SEGMENT_ERASE);
    move_curve_item(curve, c, p.x, p.y);
    announce_segments(tools, curve, c - 1, c, SEGMENT_DRAW);
}

} // namespace

c_tool_family& polygon_family()
{
    static c_polygon_family family;
    return family;
}

} // namespace paint
