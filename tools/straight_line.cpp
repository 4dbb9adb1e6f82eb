// The straight line of the brush-like tools (brush stroke mode 2): a rubber band follows the
// drag, and the release paints one straight cubic at the shape pressure as one undoable edit.
#include "tools/ctools.h"

#include "document/picture.h"
#include "foundation/path_records.h"
#include "seams/app/command_ids.h"
#include "seams/tools/canvas_seam.h"
#include "tools/rubber_band.h"
#include "tools/shape_paint.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

// The shift constraint against the press point, then the panel-guide snap.
void constrain_line_point(const c_ctools& tools, int& x, int& y)
{
    snap_to_45_degrees(static_cast<int>(tools.press_view_point.x), static_cast<int>(tools.press_view_point.y), x,
                       y);
    tools.snap_to_koma(x, y);
}

class c_line_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event& e) override;
};

void c_line_family::down(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    if (tools.pic)
        tools.pic->set_command(CMD_BRUSH_LINE, nullptr);
    tools.snap_to_koma(x, y);
    start_band_gesture(tools, x, y);
}

void c_line_family::drag(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    constrain_line_point(tools, x, y);
    move_line_band(tools, x, y);
}

void c_line_family::up(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    constrain_line_point(tools, x, y);
    // The band drawn is the one to the last drag point: remove it before the point moves on.
    tools.erase_line_band();
    tools.current_canvas_point = tools.to_canvas(x, y);
    end_shape_gesture end(tools);
    const c_dpoint s = tools.press_canvas_point, t = tools.current_canvas_point;
    if (s.x == t.x && s.y == t.y)
        return;
    const c_dpoint line[1][4] = {{s, s, t, t}};
    paint_cubics(tools, line, 1, shape_pressure());
}

} // namespace

void c_ctools::erase_line_band()
{
    if (!rubber_band)
        return;
    const c_dpoint a = to_view(press_canvas_point.x, press_canvas_point.y);
    const c_dpoint b = to_view(current_canvas_point.x, current_canvas_point.y);
    draw_line_band(canvas, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                   static_cast<int>(b.y));
    rubber_band = 0;
}

void c_ctools::draw_last_segment(SubPath* sub_path, int mode, int last)
{
    if (!pic || !sub_path || sub_path->items.size() < 2)
        return;
    const int n = sub_path->items.size();
    pic->notify_segment_changed2(sub_path->items.at(n - 2), sub_path->items.at(n - 1), mode, last);
}

c_tool_family& line_family()
{
    static c_line_family family;
    return family;
}

} // namespace paint
