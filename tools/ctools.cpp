/*
 * Turns the gestures sent to a tool object into calls on the controller, which owns the tools and
 * the state shared between press, drag and release. A tool holds no gesture points itself: its
 * slots pass view coordinates and flags straight to the owner's handlers. The owner pointer is
 * filled in by activate_tool, so a tool has to be activated before its first slot is called. The
 * rest builds and tears down the controller, reads the view transform through the canvas seam and
 * searches strokes for their nearest point.
 */
#include "tools/ctools.h"

#include "document/pic_listener.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "geometry/trace_fit.h"
#include "raster/pen_points.h"
#include "seams/tools/canvas_seam.h"

namespace paint {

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
    // Cleared before rendering for the same reason as in the ellipse release: while rect_up runs,
    // active() already returns null.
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
    // Only the press passes the mode on, so it must be set before the press; the drag and release
    // handlers receive none.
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
void c_vec_brush_move::key_up(int key)
{
    owner->stroke_move_key_up(key);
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
    // The flag drops before the handler runs, so trace_up already sees tracing as 0.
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

// ---- The controller -----------------------------------------------------------------------------

c_ctools::c_ctools(CanvasView* owner_view) : view(owner_view)
{
    c_canvas_seam& seam = canvas_seam();
    pic = seam.picture(owner_view);
    canvas = seam.view_canvas(owner_view);
    // The command is only given its pointers here; it handles nothing until a curve tool registers
    // it with the picture.
    curve_command.view = owner_view;
    curve_command.picture = pic;
    curve_command.controller = this;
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
    conv_vec = new c_conv_vec;
    panel_guides = new c_koma_guide_data(this);
}

c_ctools::~c_ctools()
{
    // active_tool only borrows one of the tool objects deleted below, so it is reset rather than
    // deleted.
    active_tool = nullptr;
    // Deletes the undo steps alone; the strokes and points they refer to are shared and stay
    // alive.
    delete_all(trace_undo);
    delete_all(points);
    delete follow_sub_path;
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
    delete conv_vec;
    // Non-null only while a stroke move is uncommitted; moved_stroke belongs to the layer and is
    // left alone.
    delete moved_copy;
    // A curve still pending on the picture would call into this controller after it is gone
    // (another view of the picture stays open): it is dropped unpainted, as command 0 drops it.
    if (pic && pic->command_handler == &curve_command) {
        // curve_command is a member and outlives this body, so the picture can still be detached
        // from it here.
        pic->set_command(0, nullptr);
        // The erase is announced while the curve is still the current tool path; new_tool_path
        // then replaces it.
        if (SubPath* curve = pic->current_tool_sub_path)
            pic->notify_sub_path_shown(curve, SUB_PATH_ERASE, true);
        pic->new_tool_path();
    }
}

void c_ctools::activate_tool(c_ctool* tool)
{
    // The previous tool is dropped without its finish being called, so a pending shape is not
    // rendered by switching. Null just deactivates.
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
    // Rotation does not change a length, so the zoom alone matters: at zoom 2, 10 view pixels are
    // 5 canvas pixels. The zoom must not be 0.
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
        // Squared distances order the points as real distances do, so no root is needed.
        const double d2 = dx * dx + dy * dy;
        // The strict comparison keeps the earlier point on a tie: from (0, 0), the points (3, 4)
        // and (5, 0) both give 25, and (3, 4) stays.
        if (!best || d2 < best_d2) {
            best = q;
            best_d2 = d2;
        }
    }
    // The result points into the stroke, which keeps ownership.
    return best;
}

} // namespace paint
