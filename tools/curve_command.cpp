// The pending-curve command: draws the picture's pending curve with the effective tool when the
// user finishes it or another command opens on the picture, and discards it.
#include "tools/ctools.h"

#include "brush/brush_engine.h"
#include "brush/fill_textures.h"
#include "document/pic_listener.h"
#include "seams/app/command_ids.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "document/undo_vector.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/tool_ids.h"
#include "platform/keyboard.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "seams/tools/canvas_seam.h"
#include "seams/tools/tool_seam.h"
#include "tools/fill_path_data.h"
#include "tools/shape_paint.h"
#include "tools/tool_data.h"

#include <algorithm>
#include <memory>

namespace paint {

namespace {

constexpr int VECTOR_OBJECT_OPACITY = 256;
// The pressure at both ends of a stroked curve, as a fraction of the shape pressure.
constexpr double END_PRESSURE = 0.01;
// A captured key point's pressure scale and time.
constexpr double KEY_POINT_SCALE = 4095;
constexpr double KEY_POINT_TIME = 0.1;

// The stroke's path kept on a vector layer: every item of the curve with its three points and
// the pressures at its anchor and at 1/4, 1/2 and 3/4 of the segment leaving it, all at the
// base pressure except for the taper: rising from 1 % over the first segment, falling over the
// last one to 1 % at the last anchor.
void capture_curve_path(c_pen_points* capture, const SubPath* curve, double base)
{
    delete capture->path;
    capture->path = new vec::Path;
    const int n = curve->items.size();
    for (int i = 0; i < n; ++i) {
        const c_path_item* item = curve->items.at(i);
        capture->add_key_point(item->anchor.x, item->anchor.y, item->pressure * KEY_POINT_SCALE, KEY_POINT_TIME);
        std::unique_ptr<c_path_item> kept(new c_path_item);
        kept->in = item->in;
        kept->anchor = item->anchor;
        kept->out = item->out;
        double p[4] = {1, 1, 1, 1};
        if (i == 0) {
            const double rise[4] = {END_PRESSURE, 0.25, 0.5, 0.75};
            std::copy(rise, rise + 4, p);
        } else if (i == n - 2) {
            const double fall[4] = {1, 0.75, 0.5, 0.25};
            std::copy(fall, fall + 4, p);
        } else if (i == n - 1) {
            p[0] = END_PRESSURE;
        }
        kept->pressure = base * p[0];
        for (int k = 0; k < 3; ++k)
            kept->segment_pressure[k] = base * p[k + 1];
        capture->path->items.push_back(kept.release());
    }
}

// Strokes every segment with the current brush as one paint operation, at the shape pressure
// times each item's pressure, the first and the last anchor at 1 %.
void stroke_curve(c_curve_command& command, SubPath* curve, int tool)
{
    BrushEngine* engine = get_brush_engine();
    if (!engine)
        return;
    engine->begin_paint(command.picture, command.view, tool);
    c_pen_points* capture = nullptr;
    try {
        capture = engine->capture();
        const double base = shape_pressure();
        if (capture)
            capture_curve_path(capture, curve, base);
        const int n = curve->items.size();
        for (int j = 0; j + 1 < n; ++j) {
            c_path_item* a = curve->items.at(j);
            c_path_item* b = curve->items.at(j + 1);
            if (j == 0)
                a->pressure = END_PRESSURE;
            if (j + 1 == n - 1)
                b->pressure = END_PRESSURE;
            engine->bezier_segment(Pos2d(a->anchor.x, a->anchor.y), Pos2d(a->out.x, a->out.y),
                                   Pos2d(b->in.x, b->in.y), Pos2d(b->anchor.x, b->anchor.y), base * a->pressure,
                                   base * b->pressure);
        }
        if (capture)
            capture->rebuild();
        engine->end_paint();
    } catch (...) {
        engine->abort_paint();
        throw;
    }
    engine->refresh_view();
}

// The shape tool fills the curve's area (its curve, polygon and trace fill modes) or selects it (their select modes); its alternate
// action does not apply to a pending curve.
void fill_curve(c_curve_command& command, const SubPath* curve)
{
    const c_tool_data* state = get_tool_data();
    const int mode = state ? state->shape_mode() : 0;
    const bool fills = mode == SHAPE_CURVE_FILL || mode == SHAPE_POLYGON_FILL || mode == SHAPE_TRACE_FILL;
    const bool selects = mode == SHAPE_CURVE_SELECT || mode == SHAPE_POLYGON_SELECT || mode == SHAPE_TRACE_SELECT;
    if (!fills && !selects)
        return;
    c_fill_path_data data(command.view, command.picture);
    data.build(curve);
    if (fills)
        data.fill(prm::shape_opacity, prm::shape_antialias, shape_texture(), current_fill_kernel());
    else
        data.select(prm::shape_opacity, prm::shape_antialias, shape_texture(), false);
}

// The vector tool's curve mode makes the curve a vector object of the current layer, painted in
// the selected colour and keeping a copy of the curve as its outline; one undo step.
void make_curve_object(c_curve_command& command, const SubPath* curve)
{
    const c_tool_data* state = get_tool_data();
    if (!state || state->vector_mode() != VECTOR_CURVE)
        return;
    Layer* layer = command.picture->get_current_layer();
    if (!layer)
        return;
    std::unique_ptr<c_vec_object> object(new c_vec_object(command.picture));
    c_fill_path_data data(command.view, command.picture);
    data.build(curve);
    data.render_to_tiles(object->tiles, get_select_color(), VECTOR_OBJECT_OPACITY, true);
    object->path = curve->clone();
    std::unique_ptr<c_undo_vec_object> record(new c_undo_vec_object(layer, object.get()));
    layer->add_vec_object(object.release());
    command.picture->push_undo(record.release(), 0);
}

// What the controller keeps of the pending curve's tools goes with the curve: the trace state
// and its steps, the line-following polyline's vertices.
void reset_curve_tools(c_ctools* tools)
{
    if (!tools)
        return;
    tools->trace_step = c_ctools::vec_trace_data();
    delete_all(tools->trace_undo);
    delete tools->follow_sub_path;
    tools->follow_sub_path = nullptr;
}

// The picture's tool path emptied and its command closed, whatever happened before.
class end_pending_curve {
public:
    explicit end_pending_curve(c_curve_command& command) : command_(command) {}
    ~end_pending_curve()
    {
        CPicture* pic = command_.picture;
        if (SubPath* curve = pic->current_tool_sub_path)
            pic->notify_sub_path_shown(curve, SUB_PATH_ERASE, true);
        pic->new_tool_path();
        canvas_seam().clear_ui_paths(command_.view);
        canvas_seam().ui_paths_changed(command_.view);
        pic->set_command(0, nullptr);
        reset_curve_tools(command_.controller);
    }
    end_pending_curve(const end_pending_curve&) = delete;
    end_pending_curve& operator=(const end_pending_curve&) = delete;

private:
    c_curve_command& command_;
};

// The copies of the curve the view shows over the picture go; the picture's own tool path
// shows what is pending, and the next hover draws the segment to the pointer again.
void clear_curve_overlays(c_curve_command& command)
{
    c_canvas_seam& seam = canvas_seam();
    seam.clear_ui_paths(command.view);
    if (command.keep_as_guide)
        seam.clear_ruler_paths(command.view);
    seam.ui_paths_changed(command.view);
}

// The pending curve discarded unpainted, with the overlays that showed it.
void discard_curve(c_curve_command& command)
{
    clear_curve_overlays(command);
    command.keep_as_guide = 0;
    end_pending_curve end(command);
}

// A copy of the sub-path without its last item (which must exist).
SubPath* without_last_item(const SubPath* sub_path)
{
    std::unique_ptr<SubPath> shorter(sub_path->clone());
    delete shorter->items.back();
    shorter->items.pop_back();
    return shorter.release();
}

} // namespace

bool is_curve_command(int id)
{
    return id == CMD_BRUSH_POLYLINE || id == CMD_BRUSH_CURVE || id == CMD_BRUSH_BEZIER;
}

void c_curve_command::execute(int command, c_command_handler*)
{
    if (!is_curve_command(command))
        render();
}

void c_curve_command::render()
{
    CPicture* pic = picture;
    if (!pic)
        return;
    SubPath* curve = pic->current_tool_sub_path;
    if (!curve || curve->items.size() < 2) {
        keep_as_guide = 0; // a ruler of one point must not turn the next curve into a guide
        pic->new_tool_path();
        pic->set_command(0, nullptr);
        return;
    }
    if (keep_as_guide) {
        keep_as_guide = 0;
        pic->add_guide_sub_path(curve);
        pic->new_tool_path();
        pic->set_command(0, nullptr);
        return;
    }
    end_pending_curve end(*this);
    const int tool = get_effective_tool();
    if (is_brush_tool(tool))
        stroke_curve(*this, curve, tool);
    else if (tool == TOOL_SHAPE)
        fill_curve(*this, curve);
    else if (tool == TOOL_VECTOR)
        make_curve_object(*this, curve);
}

bool c_curve_command::take_back()
{
    CPicture* pic = picture;
    if (!pic)
        return false;
    c_ctools* tools = controller;
    if (tools && !tools->trace_undo.empty()) {
        tools->trace_key(VK_ESCAPE);
        return true;
    }
    const SubPath* curve = pic->current_tool_sub_path;
    SubPath* vertices = tools ? tools->follow_sub_path : nullptr;
    const int points = vertices ? vertices->items.size() : curve ? curve->items.size() : 0;
    if (points <= 1) {
        discard_curve(*this);
        return true;
    }
    if (vertices) {
        delete vertices->items.back();
        vertices->items.pop_back();
        tools->set_pending_curve(tools->fit_polyline(vertices));
    } else {
        std::unique_ptr<SubPath> shorter(without_last_item(curve));
        pic->set_tool_sub_path(shorter.get());
        shorter.release();
    }
    if (tools)
        tools->dragged_item = -1;
    clear_curve_overlays(*this);
    return true;
}

} // namespace paint
