// What the tool controller calls of the canvas view that owns it: the view transform, the
// view's picture and drawing canvas.  The canvas view lies above the tools (it owns a
// controller and routes its input to it), so the tools reach it through this interface; the
// canvas view implements it (view/canvas_view.h, `canvas_view_services`) and the application
// installs it in the `canvas` slot of the seam table (seams/app/seams.h).  Every operation
// names the view it asks about; a null view answers identity mappings, zoom 1 and nulls.
#pragma once

#include "seams/app/seams.h"

class TCanvas;
// foundation/points.h; callers and the implementation include it.
struct c_dpoint;

namespace paint {

class CanvasView;
class CPicture;
class SubPath;
class c_pen_points;
class c_tablet;

// The view transform as the navigation tools read it: the canvas point at the window middle,
// the zoom, the angle in radians, the client size and the mirror flags.
struct c_view_state {
    double center_x = 0;
    double center_y = 0;
    double zoom = 1;
    double angle = 0;
    int width = 0;
    int height = 0;
    bool hflip = false;
    bool vflip = false;
};

// The view's flags the navigation sets while it drags: a drag of any navigation tool, a drag of
// the hand, and the marching ants held still (the zoom box).
enum class view_nav_flag { moving, panning, ants_paused };

class c_canvas_seam {
public:
    // The picture the view shows and the toolkit canvas of its host control; null when none.
    virtual CPicture* picture(CanvasView* view) = 0;
    virtual TCanvas* view_canvas(CanvasView* view) = 0;
    // A view point (client pixels) to a canvas point (picture pixels), and back.
    virtual c_dpoint to_canvas(CanvasView* view, double x, double y) = 0;
    virtual c_dpoint to_view(CanvasView* view, double x, double y) = 0;
    // The zoom factor (1 is 100 %) and the rotation angle in radians.
    virtual double zoom(CanvasView* view) = 0;
    virtual double angle(CanvasView* view) = 0;
    // Sets the angle in radians and repaints.
    virtual void set_angle(CanvasView* view, double a) = 0;
    // Screen position of the origin of the view's host window (turns screen points into view
    // points); (0, 0) without a host window.
    virtual c_dpoint view_origin(CanvasView* view) = 0;

    // ---- The freehand stroke's share of the view ----
    // The view's stroke input, made on first use; null without a view.
    virtual c_tablet* tablet(CanvasView* view) = 0;
    // Whether a pen near the tablet carries the view's input (its packets, not the mouse).
    virtual bool pen_in_proximity(CanvasView* view) = 0;
    // Set while a freehand stroke is open on the view.
    virtual bool stroke_in_progress(CanvasView* view) = 0;
    virtual void set_stroke_in_progress(CanvasView* view, bool on) = 0;
    // The effective tool the view recorded at the press.
    virtual int press_tool(CanvasView* view) = 0;
    // Replaces it (0: the drags and the release of the gesture are ignored).
    virtual void set_press_tool(CanvasView* view, int tool) = 0;
    // Sets or clears the view's pause of the selection outline (while a line, box or move
    // gesture shows its own outline on the window).
    virtual void set_ants_paused(CanvasView* view, bool on) = 0;
    // The view's guide overlay: adds one sub-path (true when the view took it; otherwise the
    // caller keeps it), deletes them all, and repaints the overlay after a change.
    virtual bool add_guide_path(CanvasView* view, SubPath* sub_path) = 0;
    virtual void clear_guide_paths(CanvasView* view) = 0;
    // The view's tool overlays: the UI paths (the rubber segments of the curve tools) and the
    // ruler paths (a curve ruler being edited).  An add takes the sub-path (true; otherwise the
    // caller keeps it); ui_paths_changed repaints both.
    virtual void clear_ui_paths(CanvasView* view) = 0;
    virtual bool add_ui_path(CanvasView* view, SubPath* sub_path) = 0;
    virtual void clear_ruler_paths(CanvasView* view) = 0;
    virtual bool add_ruler_path(CanvasView* view, SubPath* sub_path) = 0;
    virtual void ui_paths_changed(CanvasView* view) = 0;
    // Hands the queued packets to the brush engine; true when a point reached it.
    virtual bool pump_tablet_packets(CanvasView* view) = 0;

    // ---- The navigation tools' share ----
    virtual c_view_state view_state(CanvasView* view) = 0;
    // The whole transform at once (the zoom clamped by the view).
    virtual void set_view(CanvasView* view, double cx, double cy, double zoom, double angle) = 0;
    // Zoom or turn keeping the canvas point under the view point (ax, ay) in place.
    virtual void zoom_at(CanvasView* view, double zoom, double ax, double ay) = 0;
    virtual void rotate_at(CanvasView* view, double delta, double ax, double ay) = 0;
    // Moves the picture by (dx, dy) view pixels.
    virtual void scroll_by(CanvasView* view, double dx, double dy) = 0;
    // The next larger (in) or smaller zoom of the zoom list, keeping the view point in place.
    virtual void zoom_step_at(CanvasView* view, bool in, double x, double y) = 0;
    // The mouse cursor's view point.
    virtual void cursor_pos(CanvasView* view, double& x, double& y) = 0;
    // The canvas point of the view point (x, y) were the zoom z and the angle a.
    virtual void to_canvas_about_center(CanvasView* view, double x, double y, double z, double a, double& cx,
                                        double& cy) = 0;
    virtual void set_nav_flag(CanvasView* view, view_nav_flag flag, bool on) = 0;
    // Every screen cell drawn again at the next render.
    virtual void mark_all_cells_dirty(CanvasView* view) = 0;
    // The vector stroke the view highlights for the trace tool (the one nearest to the pointer,
    // kept while shift is held); null when none.
    virtual c_pen_points* highlighted_stroke(CanvasView* view) = 0;
    // The window repainted and the view's listeners told of the new transform.
    virtual void repaint_and_notify(CanvasView* view) = 0;
    // The overlay becomes a copy of the sub-path (canvas points), and the view rectangle between
    // the view points (x0, y0) and (x1, y1) is composed again.
    virtual void show_overlay_path(CanvasView* view, const SubPath* sub_path, int x0, int y0, int x1, int y1) = 0;
    // The overlay becomes one guide line between two canvas points.
    virtual void show_guide_line(CanvasView* view, double x1, double y1, double x2, double y2) = 0;
    // The overlay emptied (whatever it shows) and the view redrawn.
    virtual void clear_guide_line(CanvasView* view) = 0;

protected:
    ~c_canvas_seam() = default;
};

// The installed canvas seam; throws "program error" when none is installed.
inline c_canvas_seam& canvas_seam()
{
    return require_seam(seams().canvas, "canvas");
}

} // namespace paint
