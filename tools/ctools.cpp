#include "tools/ctools.h"

#include "document/picture.h"
#include "platform/debug_output.h"
#include "raster/pen_points.h"
#include "tools/services/canvas_seam.h"

#include <string>

namespace paint {

void report_unbuilt_handler(const char* name)
{
    OutputDebugStringA((std::string(name) + "\n").c_str());
}

// ---- The tool objects: each forwards its slots to the owner's handlers -----------------------

void c_curve_tool::press(int x, int y, int flags)
{
    owner->curve_down(x, y, flags);
}
void c_curve_tool::drag(int x, int y, int flags)
{
    owner->curve_drag(x, y, flags);
}
void c_curve_tool::release(int x, int y, int flags)
{
    owner->curve_up(x, y, flags);
}
void c_curve_tool::finish()
{
    owner->render_pending_curve();
}

void c_vec_curve_tool::press(int x, int y, int flags)
{
    owner->vec_curve_down(x, y, flags);
}

void c_vec_freehand_tool::press(int x, int y, int flags)
{
    owner->vec_freehand_down(x, y, flags);
}
void c_vec_freehand_tool::drag(int x, int y, int flags)
{
    owner->vec_freehand_drag(x, y, flags);
}
void c_vec_freehand_tool::release(int x, int y, int flags)
{
    owner->vec_freehand_up(x, y, flags);
}

void c_circle_tool::press(int x, int y, int flags)
{
    owner->ellipse_down(x, y, flags);
}
void c_circle_tool::drag(int x, int y, int flags)
{
    owner->ellipse_drag(x, y, flags);
}
void c_circle_tool::release(int x, int y, int flags)
{
    // Rendering may run a nested message loop (progress, redraw): no hover may reach this tool
    // from now on.
    c_ctools* o = owner;
    o->clear_active();
    o->ellipse_up(x, y, flags);
}

void c_rect_tool::press(int x, int y, int flags)
{
    owner->rect_down(x, y, flags);
}
void c_rect_tool::drag(int x, int y, int flags)
{
    owner->rect_drag(x, y, flags);
}
void c_rect_tool::release(int x, int y, int flags)
{
    c_ctools* o = owner;
    o->clear_active();
    o->rect_up(x, y, flags);
}

void c_rect2_tool::press(int x, int y, int flags)
{
    owner->quad_down(x, y, flags);
}
void c_rect2_tool::hover(int x, int y, int flags)
{
    owner->quad_hover(x, y, flags);
}

void c_poly_tool::press(int x, int y, int flags)
{
    owner->polygon_down(x, y, flags);
}
void c_poly_tool::drag(int x, int y, int flags)
{
    owner->polygon_drag(x, y, flags);
}
void c_poly_tool::release(int x, int y, int flags)
{
    owner->polygon_up(x, y, flags);
}
void c_poly_tool::finish()
{
    owner->render_pending_polygon();
}

void c_vec_brush_move::press(int x, int y, int flags)
{
    owner->stroke_move_down(mode, x, y, flags);
}
void c_vec_brush_move::drag(int x, int y, int flags)
{
    owner->stroke_move_drag(x, y, flags);
}
void c_vec_brush_move::release(int x, int y, int flags)
{
    owner->stroke_move_up(x, y, flags);
}

void c_vec_trace_tool::press(int x, int y, int flags)
{
    owner->trace_down(x, y, flags);
}
void c_vec_trace_tool::drag(int x, int y, int flags)
{
    owner->trace_drag(x, y, flags);
}
void c_vec_trace_tool::release(int x, int y, int flags)
{
    owner->tracing = 0;
    owner->trace_up(x, y, flags);
}

void c_freehand_tool::press(int x, int y, int flags)
{
    owner->freehand_down(x, y, flags);
}
void c_freehand_tool::drag(int x, int y, int flags)
{
    owner->freehand_drag(x, y, flags);
}
void c_freehand_tool::release(int x, int y, int flags)
{
    owner->freehand_up(x, y, flags);
}

// ---- The pending-curve hook ------------------------------------------------------------------

void c_curve_command::execute(int command, c_command_handler*)
{
    if (command == 36003 || command == 36004 || command == 36007)
        return;
    report_unbuilt_handler("c_curve_command::execute");
}

// ---- Panel guides ------------------------------------------------------------------------------

void c_koma_guide_data::add_line(const Pos2d& p1, const Pos2d& p2)
{
    lines.push_back(new ck_line{p1, p2});
}

void c_koma_guide_data::clear()
{
    delete_all(lines);
    delete_all(intersections);
}

// ---- The controller -----------------------------------------------------------------------------

c_ctools::c_ctools(CanvasView* owner_view) : view(owner_view)
{
    c_canvas_seam& seam = canvas_seam();
    pic = seam.picture(owner_view);
    canvas = seam.view_canvas(owner_view);
    curve_command.view = owner_view;
    curve_command.picture = pic;
    self = this;
    curve_tool = new c_curve_tool;
    vec_curve_tool = new c_vec_curve_tool;
    vec_freehand_tool = new c_vec_freehand_tool;
    circle_tool = new c_circle_tool;
    rect_tool = new c_rect_tool;
    rect2_tool = new c_rect2_tool;
    poly_tool = new c_poly_tool;
    stroke_move_tool = new c_vec_brush_move;
    trace_tool = new c_vec_trace_tool;
    freehand_tool = new c_freehand_tool;
    panel_guides = new c_koma_guide_data(this);
}

c_ctools::~c_ctools()
{
    active_tool = nullptr;
    delete_all(trace_undo);
    delete_all(points);
    delete panel_guides;
    delete curve_tool;
    delete vec_curve_tool;
    delete vec_freehand_tool;
    delete circle_tool;
    delete rect_tool;
    delete rect2_tool;
    delete poly_tool;
    delete stroke_move_tool;
    delete trace_tool;
    delete freehand_tool;
    delete airbrush;
    // A hook still pending on the picture would call into this controller after it is gone.
    if (pic && pic->command_handler == &curve_command)
        pic->command_handler = nullptr;
}

void c_ctools::activate(c_ctool* tool)
{
    active_tool = tool;
    if (!tool)
        return;
    tool->canvas = canvas;
    tool->owner = this;
    tool->view = view;
}

c_dpoint c_ctools::to_canvas(double x, double y) const
{
    return canvas_seam().to_canvas(view, x, y);
}

c_dpoint c_ctools::to_view(double x, double y) const
{
    return canvas_seam().to_view(view, x, y);
}

double c_ctools::view_length_to_canvas(double d) const
{
    return d / zoom();
}

double c_ctools::zoom() const
{
    return canvas_seam().zoom(view);
}

double c_ctools::angle() const
{
    return canvas_seam().angle(view);
}

void c_ctools::set_angle(double a)
{
    canvas_seam().set_angle(view, a);
}

c_pen_point* c_ctools::nearest_trace_point(const c_pen_points* stroke, c_dpoint p)
{
    if (!stroke)
        return nullptr;
    c_pen_point* best = nullptr;
    double best_d2 = 0;
    for (int i = 0; i < stroke->points.size(); ++i) {
        c_pen_point* q = stroke->points.at(i);
        const double dx = q->x - p.x, dy = q->y - p.y;
        const double d2 = dx * dx + dy * dy;
        if (!best || d2 < best_d2) {
            best = q;
            best_d2 = d2;
        }
    }
    return best;
}

void c_ctools::add_panel_guide(double x1, double y1, double x2, double y2)
{
    panel_guides->add_line(Pos2d(x1, y1), Pos2d(x2, y2));
}

void c_ctools::clear_panel_guides()
{
    panel_guides->clear();
}

// ---- Handlers of tools still to be built: one debug line each ----------------------------------

#define QV_UNBUILT_HANDLER(name)                                                                   \
    void c_ctools::name(int, int, int)                                                             \
    {                                                                                              \
        report_unbuilt_handler("c_ctools::" #name);                                                \
    }

QV_UNBUILT_HANDLER(line_down)
QV_UNBUILT_HANDLER(line_drag)
QV_UNBUILT_HANDLER(line_up)
QV_UNBUILT_HANDLER(move_down)
QV_UNBUILT_HANDLER(move_drag)
QV_UNBUILT_HANDLER(erase_stroke_click)
QV_UNBUILT_HANDLER(hand_down)
QV_UNBUILT_HANDLER(hand_drag)
QV_UNBUILT_HANDLER(hand_up)
QV_UNBUILT_HANDLER(rotate_down)
QV_UNBUILT_HANDLER(rotate_drag)
QV_UNBUILT_HANDLER(rotate_up)
QV_UNBUILT_HANDLER(rotate2_down)
QV_UNBUILT_HANDLER(rotate2_drag)
QV_UNBUILT_HANDLER(rotate2_up)
QV_UNBUILT_HANDLER(rotate3_down)
QV_UNBUILT_HANDLER(rotate3_drag)
QV_UNBUILT_HANDLER(rotate3_up)
QV_UNBUILT_HANDLER(rotate4_down)
QV_UNBUILT_HANDLER(rotate4_drag)
QV_UNBUILT_HANDLER(rotate4_up)
QV_UNBUILT_HANDLER(rotate4_hover)
QV_UNBUILT_HANDLER(rotate_zoom_down)
QV_UNBUILT_HANDLER(rotate_zoom_drag)
QV_UNBUILT_HANDLER(rotate_zoom_up)
QV_UNBUILT_HANDLER(zoom3_down)
QV_UNBUILT_HANDLER(zoom3_drag)
QV_UNBUILT_HANDLER(zoom3_up)
QV_UNBUILT_HANDLER(center_view_click)
QV_UNBUILT_HANDLER(zoom_down)
QV_UNBUILT_HANDLER(zoom_drag)
QV_UNBUILT_HANDLER(zoom_box_down)
QV_UNBUILT_HANDLER(zoom_box_drag)
QV_UNBUILT_HANDLER(zoom_box_up)
QV_UNBUILT_HANDLER(zoom_out_click)
QV_UNBUILT_HANDLER(lasso_down)
QV_UNBUILT_HANDLER(lasso_drag)
QV_UNBUILT_HANDLER(lasso_up)
QV_UNBUILT_HANDLER(lasso_hover)
QV_UNBUILT_HANDLER(gradation_down)
QV_UNBUILT_HANDLER(gradation_up)
QV_UNBUILT_HANDLER(vec_freehand_down)
QV_UNBUILT_HANDLER(vec_freehand_drag)
QV_UNBUILT_HANDLER(vec_freehand_up)
QV_UNBUILT_HANDLER(stroke_move_drag)
QV_UNBUILT_HANDLER(stroke_move_up)
QV_UNBUILT_HANDLER(path_down)
QV_UNBUILT_HANDLER(path_drag)
QV_UNBUILT_HANDLER(path_up)
QV_UNBUILT_HANDLER(bezier_point_down)
QV_UNBUILT_HANDLER(bezier_point_drag)
QV_UNBUILT_HANDLER(bezier_point_up)
QV_UNBUILT_HANDLER(polyline_down)
QV_UNBUILT_HANDLER(polyline_drag)
QV_UNBUILT_HANDLER(polyline_up)
QV_UNBUILT_HANDLER(polyline_hover)
QV_UNBUILT_HANDLER(quad_down)
QV_UNBUILT_HANDLER(quad_hover)
QV_UNBUILT_HANDLER(snap_polyline_down)
QV_UNBUILT_HANDLER(snap_polyline_drag)
QV_UNBUILT_HANDLER(curve_down)
QV_UNBUILT_HANDLER(curve_drag)
QV_UNBUILT_HANDLER(curve_up)
QV_UNBUILT_HANDLER(curve_hover)
QV_UNBUILT_HANDLER(polygon_down)
QV_UNBUILT_HANDLER(polygon_drag)
QV_UNBUILT_HANDLER(polygon_up)
QV_UNBUILT_HANDLER(ellipse_down)
QV_UNBUILT_HANDLER(ellipse_drag)
QV_UNBUILT_HANDLER(ellipse_up)
QV_UNBUILT_HANDLER(rect_down)
QV_UNBUILT_HANDLER(rect_drag)
QV_UNBUILT_HANDLER(rect_up)
QV_UNBUILT_HANDLER(vec_curve_down)
QV_UNBUILT_HANDLER(vector_fill_down)
QV_UNBUILT_HANDLER(trace_down)
QV_UNBUILT_HANDLER(trace_drag)
QV_UNBUILT_HANDLER(trace_up)
QV_UNBUILT_HANDLER(panel_line_down)
QV_UNBUILT_HANDLER(panel_line_drag)
QV_UNBUILT_HANDLER(panel_line_up)

QV_UNBUILT_HANDLER(polygon_right_down)

#undef QV_UNBUILT_HANDLER

#define QV_UNBUILT_KEY_HANDLER(name)                                                               \
    void c_ctools::name(int)                                                                       \
    {                                                                                              \
        report_unbuilt_handler("c_ctools::" #name);                                                \
    }

QV_UNBUILT_KEY_HANDLER(curve_key)
QV_UNBUILT_KEY_HANDLER(snap_polyline_key)
QV_UNBUILT_KEY_HANDLER(polygon_key)
QV_UNBUILT_KEY_HANDLER(trace_key)
QV_UNBUILT_KEY_HANDLER(polyline_key)
QV_UNBUILT_KEY_HANDLER(path_key)
QV_UNBUILT_KEY_HANDLER(lasso_key_up)
QV_UNBUILT_KEY_HANDLER(stroke_move_key_up)
QV_UNBUILT_KEY_HANDLER(curve_ruler_key_up)

#undef QV_UNBUILT_KEY_HANDLER

void c_ctools::stroke_move_down(int mode, int, int, int)
{
    report_unbuilt_handler(mode == 0 ? "c_ctools::stroke_move_down 0" : "c_ctools::stroke_move_down 1");
}

void c_ctools::lasso_finish()
{
    report_unbuilt_handler("c_ctools::lasso_finish");
}

void c_ctools::render_pending_curve()
{
    report_unbuilt_handler("c_ctools::render_pending_curve");
}

void c_ctools::render_pending_polygon()
{
    report_unbuilt_handler("c_ctools::render_pending_polygon");
}

} // namespace paint
