// Stroke move (brush stroke mode 1 on a layer that keeps pen strokes, with exactly shift or
// exactly ctrl held): the pen pulls the points of the layer's vector stroke nearest to the press
// toward itself (tools/stroke_pull.h), and the release paints the stroke again with the moved
// points as one undoable stroke transform of the picture.
//
// The moved stroke stays chosen from press to press while shift is held, so that one stroke can
// be shaped by several pulls; releasing shift forgets it.  A working copy of its points is made
// at every press; the release hands it to the picture's undo record.  The mouse moves nothing:
// the pull is measured by pen pressure, and a release that moved nothing records nothing.
#include "tools/ctools.h"

#include "brush/brush_engine.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "seams/tools/canvas_seam.h"
#include "tools/stroke_pull.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_family.h"

#include <memory>

namespace paint {

namespace {

constexpr int SHIFT_KEY = 16;

// Every queued pen packet with pressure pulls the working copy.
void apply_pen_packets(c_ctools& tools, int x, int y)
{
    c_canvas_seam& seam = canvas_seam();
    c_tablet* tablet = seam.tablet(tools.view);
    if (!tablet)
        return;
    tablet->read_packets(x, y);
    if (!seam.pen_in_proximity(tools.view))
        return;
    const c_dpoint origin = seam.view_origin(tools.view);
    while (tablet->next_packet()) {
        if (tablet->pressure < 1 || !tools.moved_stroke || !tools.moved_copy)
            continue;
        const c_dpoint q = tools.to_canvas(tablet->x - origin.x, tablet->y - origin.y);
        const int mode = tools.stroke_move_tool ? tools.stroke_move_tool->mode : 0;
        pull_stroke_points(*tools.moved_copy, *tools.moved_stroke, q, tablet->pressure, mode, tools.grab_index);
    }
}

// A new working copy: every dense point of the stroke as a key point.
c_pen_points* working_copy(const c_pen_points* stroke)
{
    std::unique_ptr<c_pen_points> copy(new c_pen_points);
    for (int i = 0; i < stroke->points.size(); ++i) {
        const c_pen_point* p = stroke->points.at(i);
        copy->add_key_point(p->x, p->y, p->pressure, p->time);
    }
    return copy.release();
}

// True when no pull moved a point of the working copy away from the stroke's.
bool pulled_nothing(const c_pen_points* copy, const c_pen_points* stroke)
{
    if (copy->points.size() != stroke->points.size())
        return false;
    for (int i = 0; i < copy->points.size(); ++i) {
        const c_pen_point* a = copy->points.at(i);
        const c_pen_point* b = stroke->points.at(i);
        if (a->x != b->x || a->y != b->y)
            return false;
    }
    return true;
}

class c_stroke_move_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override { apply_pen_packets(tools, e.x, e.y); }
    void up(c_ctools& tools, const c_tool_event& e) override;
    void key_up(c_ctools& tools, const c_tool_event& e) override
    {
        if (e.key == SHIFT_KEY)
            tools.forget_moved_stroke();
    }
};

void c_stroke_move_family::down(c_ctools& tools, const c_tool_event& e)
{
    Layer* layer = tools.pic ? tools.pic->get_current_layer() : nullptr;
    if (!layer)
        return;
    const c_dpoint q = tools.to_canvas(e.x, e.y);
    // The stroke kept from the last press may have left the layer since (an undo or a redo
    // with shift still held, another layer made current): then it is chosen again.
    if (tools.moved_stroke && !Layer::contains_stroke(layer, tools.moved_stroke))
        tools.forget_moved_stroke();
    if (!tools.moved_stroke)
        tools.moved_stroke = Layer::nearest_stroke(layer, q);
    c_pen_points* stroke = tools.moved_stroke;
    tools.grab_index = stroke ? stroke->points.index_of(c_ctools::nearest_trace_point(stroke, q)) : 0;
    delete tools.moved_copy;
    tools.moved_copy = nullptr;
    if (stroke)
        tools.moved_copy = working_copy(stroke);
}

void c_stroke_move_family::up(c_ctools& tools, const c_tool_event& e)
{
    apply_pen_packets(tools, e.x, e.y);
    Layer* layer = tools.pic ? tools.pic->get_current_layer() : nullptr;
    if (!layer || !tools.moved_stroke || !tools.moved_copy)
        return;
    // A release that moved nothing (the mouse, or a pen without pressure) changes nothing and
    // leaves no undo step.
    if (pulled_nothing(tools.moved_copy, tools.moved_stroke)) {
        delete tools.moved_copy;
        tools.moved_copy = nullptr;
        return;
    }
    tools.moved_copy->update_bounds();
    tools.pic->transform_vector_stroke(get_brush_engine(), layer, tools.view, tools.moved_stroke, tools.moved_copy);
    // The picture's undo record owns the copy now; the next press makes a new one.
    tools.moved_copy = nullptr;
}

} // namespace

void c_ctools::forget_moved_stroke()
{
    moved_stroke = nullptr;
    delete moved_copy;
    moved_copy = nullptr;
    grab_index = 0;
}

c_tool_family& stroke_move_family()
{
    static c_stroke_move_family family;
    return family;
}

} // namespace paint
