// The curve tool (brush mode 4, shape modes 5 and 6) and the curve ruler: presses add smooth
// points to the picture's pending curve with automatic handles, shift inserts a point on the
// nearest segment (ctrl for the ruler), alt moves the nearest point, drags move the point
// pressed, the hover bends the last segment toward the cursor; ctrl (the curve tool) or Enter
// draws the curve through the curve command, and ctrl with shift continues the curve along the
// vector stroke nearest to the press.  The ruler's curve becomes a guide sub-path instead of
// being drawn.
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/geometry.h"
#include "foundation/path_records.h"
#include "raster/pen_points.h"
#include "tools/ctools.h"
#include "tools/curve_edit.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

constexpr int KEY_ENTER = 13;
constexpr int KEY_SHIFT = 16;
// The scale of a vector stroke's pressures (a curve item's pressure is a fraction).
constexpr double STROKE_PRESSURE_SCALE = 4095;

// Inserts a smooth point at P after segment i (the nearest to P) and makes it the dragged one,
// then recomputes the handles of the segments around it.
void insert_curve_point(c_ctools& tools, SubPath* curve, int i, int x, int y, const c_dpoint& p)
{
    announce_segments(tools, curve, i - 1, i + 1, SEGMENT_ERASE);
    c_path_item* item = curve->insert_item(i + 1, p, p, p, curve_point_pressure());
    item->smooth = 1;
    tools.dragged_item = i + 1;
    for (int k = i - 1; k <= i + 2; ++k)
        tools.update_segment_handles(curve, k, x, y, false);
}

// Moves point i to P and recomputes the handles of the segments that meet it.
void move_curve_point(c_ctools& tools, SubPath* curve, int i, int x, int y, const c_dpoint& p)
{
    announce_segments(tools, curve, i - 1, i + 1, SEGMENT_ERASE);
    move_curve_item(curve, i, p.x, p.y);
    for (int k = i - 1; k <= i + 1; ++k)
        tools.update_segment_handles(curve, k, x, y, false);
}

// Appends a smooth point at P and bends the last segment toward it.
void append_curve_point(c_ctools& tools, SubPath* curve, int x, int y, const c_dpoint& p)
{
    curve->add_item(p, p, p, curve_point_pressure(), 2.0)->smooth = 1;
    tools.update_last_segment(curve, x, y, false);
}

double distance(const c_pen_point* a, const c_dpoint& b)
{
    return point_distance(a->x, a->y, b.x, b.y);
}

// Continues the curve along the vector stroke nearest to P: its points are appended from the
// end nearer to the curve's last point (to P while the curve has fewer than two points).
void append_nearest_stroke(c_ctools& tools, SubPath* curve, const c_dpoint& p)
{
    c_pen_points* stroke = tools.pic->nearest_vector_stroke(p);
    if (!stroke || stroke->points.size() == 0)
        return;
    const c_pen_point* first = stroke->points.at(0);
    const c_pen_point* last = stroke->points.back();
    c_dpoint reference;
    if (curve->items.size() >= 2)
        reference = curve->items.back()->anchor;
    else
        reference = distance(first, p) <= distance(last, p) ? c_dpoint(first->x, first->y) : c_dpoint(last->x, last->y);
    const bool forward = distance(last, reference) > distance(first, reference);
    const int n = stroke->points.size();
    for (int k = 0; k < n; ++k) {
        const c_pen_point* q = stroke->points.at(forward ? k : n - 1 - k);
        const c_dpoint at(q->x, q->y);
        curve->add_item(at, at, at, q->pressure / STROKE_PRESSURE_SCALE, 2.0);
        tools.draw_last_segment(curve, SEGMENT_DRAW, 1);
    }
}

class c_curve_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event&) override { tools.dragged_item = -1; }
    void hover(c_ctools& tools, const c_tool_event& e) override
    {
        tools.update_last_segment(current_curve(tools), e.x, e.y, true);
    }
    void key(c_ctools& tools, const c_tool_event& e) override
    {
        if (e.key == KEY_ENTER)
            tools.curve_command.render();
    }
    void finish(c_ctools& tools, const c_tool_event&) override { tools.curve_command.render(); }
};

void c_curve_family::down(c_ctools& tools, const c_tool_event& e)
{
    tools.dragged_item = -1;
    if (!tools.pic)
        return;
    if (key_state.ctrl && !key_state.shift) {
        tools.curve_command.render();
        return;
    }
    open_curve_command(tools);
    int x = e.x, y = e.y;
    if (key_state.ctrl) {
        append_nearest_stroke(tools, pending_curve(tools), tools.to_canvas(x, y));
        return;
    }
    tools.snap_point_hook(x, y);
    const c_dpoint p = tools.to_canvas(x, y);
    SubPath* curve = pending_curve(tools);
    if (curve->items.size() >= 2 && key_state.shift) {
        const int i = SubPath::nearest_segment(curve, p);
        if (i >= 0)
            insert_curve_point(tools, curve, i, x, y, p);
    } else if (curve->items.size() >= 2 && key_state.alt) {
        const int i = SubPath::nearest_anchor(curve, p);
        if (i >= 0) {
            tools.dragged_item = i;
            move_curve_point(tools, curve, i, x, y, p);
        }
    } else {
        append_curve_point(tools, curve, x, y, p);
    }
}

void c_curve_family::drag(c_ctools& tools, const c_tool_event& e)
{
    SubPath* curve = current_curve(tools);
    const int c = tools.dragged_item;
    if (!curve || c < 0 || c >= curve->items.size())
        return;
    move_curve_point(tools, curve, c, e.x, e.y, tools.to_canvas(e.x, e.y));
}

// The curve ruler: the same editing, shown on the view's ruler overlay; the finished curve is
// kept as a guide sub-path.
class c_curve_ruler_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event&) override { tools.dragged_item = -1; }
    void hover(c_ctools& tools, const c_tool_event& e) override
    {
        update_last_ruler_segment(tools, current_curve(tools), e.x, e.y, true);
    }
    // Enter (curve_ruler_enter_key) and releasing shift end the editing and keep the curve.
    void key(c_ctools& tools, const c_tool_event& e) override { end_editing(tools, e.key == KEY_ENTER); }
    void key_up(c_ctools& tools, const c_tool_event& e) override { end_editing(tools, e.key == KEY_SHIFT); }

private:
    static void end_editing(c_ctools& tools, bool key_ends)
    {
        if (!key_ends || !tools.curve_ruler_editing)
            return;
        tools.curve_ruler_editing = 0;
        tools.curve_command.render();
    }
};

void c_curve_ruler_family::down(c_ctools& tools, const c_tool_event& e)
{
    tools.dragged_item = -1;
    if (!tools.pic)
        return;
    tools.curve_ruler_editing = 1;
    open_curve_command(tools);
    tools.curve_command.keep_as_guide = 1;
    int x = e.x, y = e.y;
    tools.snap_point_hook(x, y);
    const c_dpoint p = tools.to_canvas(x, y);
    SubPath* curve = pending_curve(tools);
    if (curve->items.size() >= 2 && (key_state.ctrl || key_state.alt)) {
        const int i = key_state.ctrl ? SubPath::nearest_segment(curve, p) : SubPath::nearest_anchor(curve, p);
        if (i < 0)
            return;
        if (key_state.ctrl) {
            insert_curve_point(tools, curve, i, x, y, p);
        } else {
            tools.dragged_item = i;
            move_curve_point(tools, curve, i, x, y, p);
        }
        show_curve(tools, curve, curve_overlay::ruler);
        return;
    }
    append_curve_point(tools, curve, x, y, p);
}

void c_curve_ruler_family::drag(c_ctools& tools, const c_tool_event& e)
{
    SubPath* curve = current_curve(tools);
    const int c = tools.dragged_item;
    if (!curve || c < 0 || c >= curve->items.size())
        return;
    move_curve_point(tools, curve, c, e.x, e.y, tools.to_canvas(e.x, e.y));
    show_curve(tools, curve, curve_overlay::ruler);
}

} // namespace

c_tool_family& curve_family()
{
    static c_curve_family family;
    return family;
}

c_tool_family& curve_ruler_family()
{
    static c_curve_ruler_family family;
    return family;
}

} // namespace paint
