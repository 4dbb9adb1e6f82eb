// The trace tool (shape modes 9 and 10): a closed outline built in the picture's pending curve,
// click by click, by dragging, or with shift by following the points of the vector stroke the
// view highlights.  Two presses less than 351 ms apart, a ctrl-press or Enter finish it: the
// curve command then selects (9) or fills (10) its area.
//
// Every press and every drag event is one step that Esc or Delete undoes.  A step only appends
// to the curve, so it keeps the trace state and the curve's item count from before it, and
// undoing it cuts a copy of the curve back to that count.
#include "tools/ctools.h"

#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "platform/mmsystem.h"
#include "raster/pen_points.h"
#include "seams/tools/canvas_seam.h"
#include "tools/curve_edit.h"
#include "tools/tool_family.h"

#include <memory>

namespace paint {

namespace {

// Presses closer together than this finish the trace.
constexpr DWORD DOUBLE_PRESS_MS = 351;
constexpr double CORNER_PRESSURE = 4095;
constexpr double CORNER_WIDTH = 2.0;
constexpr int KEY_ENTER = 13;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_DELETE = 46;

void mark_view_dirty(c_ctools& tools)
{
    canvas_seam().mark_all_cells_dirty(tools.view);
}

// An undo step for the curve as it is, when there is one.
void push_trace_step(c_ctools& tools)
{
    const SubPath* curve = current_curve(tools);
    if (!curve)
        return;
    std::unique_ptr<c_ctools::vec_trace_data> step(new c_ctools::vec_trace_data(tools.trace_step));
    step->curve_items = curve->items.size();
    tools.trace_undo.push_back(step.get());
    step.release();
}

void add_corner(c_ctools& tools, SubPath* curve, const c_dpoint& p)
{
    curve->add_item(p, p, p, CORNER_PRESSURE, CORNER_WIDTH);
    mark_view_dirty(tools);
}

// The last step taken back: its trace state, and the curve as it was before it.
void undo_trace_step(c_ctools& tools)
{
    std::unique_ptr<c_ctools::vec_trace_data> step(tools.trace_undo.back());
    tools.trace_undo.pop_back();
    tools.trace_step = *step;
    tools.trace_step.curve_items = 0;
    const SubPath* curve = current_curve(tools);
    if (!curve || !tools.pic)
        return;
    std::unique_ptr<SubPath> before(curve->clone());
    const int keep = step->curve_items;
    while (before->items.size() > keep) {
        delete before->items.back();
        before->items.pop_back();
    }
    tools.pic->set_tool_sub_path(before.get());
    before.release();
}

class c_trace_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event&) override { tools.tracing = 0; }
    void key(c_ctools& tools, const c_tool_event& e) override;
    // The stroke nearest to the pointer, or with shift the one shown.
    c_pen_points* hover_stroke(c_ctools& tools, const c_tool_event& e, c_pen_points* shown) override
    {
        return key_state.shift ? shown : tools.pic->nearest_vector_stroke(tools.to_canvas(e.x, e.y));
    }
};

void c_trace_family::down(c_ctools& tools, const c_tool_event& e)
{
    if (!tools.pic)
        return;
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    const DWORD now = timeGetTime();
    if (now - static_cast<DWORD>(tools.last_trace_press_time) < DOUBLE_PRESS_MS || key_state.ctrl) {
        tools.curve_command.render();
        tools.trace_step.last_point = Pos2d(p.x, p.y);
        return;
    }
    tools.last_trace_press_time = static_cast<int>(now);
    push_trace_step(tools);
    open_curve_command(tools);
    SubPath* curve = pending_curve(tools);
    c_pen_points* highlighted = canvas_seam().highlighted_stroke(tools.view);
    if (key_state.shift && highlighted) {
        c_pen_point* q = c_ctools::nearest_trace_point(highlighted, p);
        c_ctools::vec_trace_data& state = tools.trace_step;
        if (!state.stroke) {
            state.stroke = highlighted;
            state.point = q;
        }
        tools.append_stroke_points(curve, state.stroke, state.point, q);
        // Following another stroke only moves the start: the stretch ran along the old one.
        state.stroke = highlighted;
        state.point = q;
    } else {
        add_corner(tools, curve, p);
    }
    tools.tracing = 1;
    tools.trace_step.last_point = Pos2d(p.x, p.y);
}

void c_trace_family::drag(c_ctools& tools, const c_tool_event& e)
{
    if (!tools.tracing || !tools.pic)
        return;
    push_trace_step(tools);
    SubPath* curve = pending_curve(tools);
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    c_ctools::vec_trace_data& state = tools.trace_step;
    if (key_state.shift && state.stroke) {
        c_pen_point* q = c_ctools::nearest_trace_point(state.stroke, p);
        tools.append_stroke_points(curve, state.stroke, state.point, q);
        state.point = q;
    } else {
        add_corner(tools, curve, p);
    }
}

void c_trace_family::key(c_ctools& tools, const c_tool_event& e)
{
    switch (e.key) {
    case KEY_SHIFT:
        mark_view_dirty(tools);
        break;
    case KEY_ENTER:
        if (!tools.tracing)
            tools.curve_command.render();
        break;
    case KEY_ESCAPE:
    case KEY_DELETE:
        if (!tools.trace_undo.empty())
            undo_trace_step(tools);
        mark_view_dirty(tools);
        break;
    default:
        break;
    }
}

} // namespace

void c_ctools::append_stroke_points(SubPath* curve, c_pen_points* stroke, c_pen_point* from, c_pen_point* to)
{
    if (!curve || !stroke)
        return;
    const int a = stroke->points.index_of(from);
    const int b = stroke->points.index_of(to);
    if (a < 0 || b < 0)
        return;
    const int step = a <= b ? 1 : -1;
    for (int i = a;; i += step) {
        const c_pen_point* q = stroke->points.at(i);
        const c_dpoint at(q->x, q->y);
        c_path_item* item = curve->add_item(at, at, at, CORNER_PRESSURE, CORNER_WIDTH);
        if (i != a && i != b)
            item->key = 0;
        draw_last_segment(curve, SEGMENT_DRAW, 1);
        if (i == b)
            break;
    }
    trace_step.last_stroke = stroke;
    trace_step.from = a;
    trace_step.to = b;
    mark_view_dirty(*this);
}

c_tool_family& trace_family()
{
    static c_trace_family family;
    return family;
}

} // namespace paint
