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
class c_tablet;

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

    // ---- The freehand stroke's share of the view (a view that takes no strokes keeps the
    // defaults: no tablet, no flags, no pump) ----
    // The view's stroke input, made on first use; null without a view.
    virtual c_tablet* tablet(CanvasView* view) { return nullptr; }
    // Whether a pen near the tablet carries the view's input (its packets, not the mouse).
    virtual bool pen_in_proximity(CanvasView* view) { return false; }
    // Set while a freehand stroke is open on the view.
    virtual bool stroke_in_progress(CanvasView* view) { return false; }
    virtual void set_stroke_in_progress(CanvasView* view, bool on) {}
    // The effective tool the view recorded at the press.
    virtual int press_tool(CanvasView* view) { return 0; }
    // Replaces it (0: the drags and the release of the gesture are ignored).
    virtual void set_press_tool(CanvasView* view, int tool) {}
    // Sets or clears the view's pause of the selection outline (while a line, box or move
    // gesture shows its own outline on the window).
    virtual void set_ants_paused(CanvasView* view, bool on) {}
    // The view's guide overlay: adds one sub-path (true when the view took it; otherwise the
    // caller keeps it), deletes them all, and repaints the overlay after a change.
    virtual bool add_guide_path(CanvasView* view, SubPath* sub_path) { return false; }
    virtual void clear_guide_paths(CanvasView* view) {}
    virtual void ui_paths_changed(CanvasView* view) {}
    // Hands the queued packets to the brush engine; true when a point reached it.
    virtual bool pump_tablet_packets(CanvasView* view) { return false; }

protected:
    ~c_canvas_seam() = default;
};

// The installed canvas seam; throws "program error" when none is installed.
inline c_canvas_seam& canvas_seam()
{
    return require_seam(seams().canvas, "canvas");
}

} // namespace paint
