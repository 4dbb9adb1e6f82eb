// The tool controller of one canvas view: the state a tool keeps between the press, the drags
// and the release on that view, and the ten pluggable tool objects (curve, vector curve, vector
// freehand, ellipse, rectangle, four-point polygon, polygon, stroke move, vector trace,
// freehand shape).
//
// The canvas view owns one controller and routes every event of a tool to a tool family
// (view/tool_routes.h), or activates one of its tool objects and sends the gesture to it (the
// active tool).
// The controller reads its view (picture, canvas, transform) through the canvas seam
// (seams/tools/canvas_seam.h).  Each handler below is one phase of a tool family and forwards
// to that family (tools/tool_family.h, tools/ctools_handlers.cpp).  GUI thread only.
#pragma once

#include "document/command_handler.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"

#include <string>

class TCanvas;

namespace paint {

class CanvasView;
class CPicture;
class SubPath;
class c_conv_vec;
class c_ctools;
class c_pen_point;
class c_pen_points;

// Base of the pluggable tools: the slots do nothing.  The view, its canvas and the owning
// controller are set when the controller activates the tool.
class c_ctool {
public:
    c_ctool() = default;
    virtual ~c_ctool() = default;
    c_ctool(const c_ctool&) = delete;
    c_ctool& operator=(const c_ctool&) = delete;

    virtual void press(int x, int y, int flags) {}
    virtual void drag(int x, int y, int flags) {}
    virtual void release(int x, int y, int flags) {}
    virtual void hover(int x, int y, int flags) {}
    virtual void key_up(int key) {}
    virtual void finish() {}

    TCanvas* canvas = nullptr;
    CanvasView* view = nullptr;
    c_ctools* owner = nullptr;
};

// Brush mode 4 (unless the freehand shape tool is chosen), shape modes 5 and 6.
class c_curve_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
    // Renders the pending curve.
    void finish() override;
};

// Vector mode 6: press only.
class c_vec_curve_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
};

// Vector mode 7.
class c_vec_freehand_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
};

// Brush mode 5, shape modes 1 and 2, vector mode 2.  The release clears the controller's active
// tool before the shape is rendered.
class c_circle_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
};

// Brush mode 6, shape modes 3 and 4, vector mode 4.  The release clears the active tool first.
class c_rect_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
};

// Brush mode 9: the four-point polygon, built from presses and previewed from hovers.
class c_rect2_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void hover(int x, int y, int flags) override;
};

// Shape modes 7 and 8.
class c_poly_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
    // Renders the pending polygon.
    void finish() override;
};

// Brush mode 1 on a pen-stroke layer: mode 0 moves a stroke (shift), mode 1 its second mode
// (ctrl).
class c_vec_brush_move : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
    void key_up(int key) override;

    int mode = 0;
};

// Shape modes 9 and 10.  The release clears the controller's tracing flag.
class c_vec_trace_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
};

// Brush mode 4 with exactly ctrl held while the picture has no pending tool path: a freehand
// stroke.
class c_freehand_tool : public c_ctool {
public:
    void press(int x, int y, int flags) override;
    void drag(int x, int y, int flags) override;
    void release(int x, int y, int flags) override;
};

// The command ids that leave a pending curve pending: the continuous line (36003), the curve
// (36004) and 36007.
bool is_curve_command(int id);

// The pending-curve command of one tool controller: the curve tools register it as the
// picture's command handler while their points collect in the picture's tool path, so any other
// command that opens on the picture draws the pending curve first; command 0 drops it unpainted.
class c_curve_command : public c_command_handler {
public:
    c_curve_command() = default;
    // Nothing for the curve ids; otherwise render.
    void execute(int command, c_command_handler* next) override;
    // Draws the pending curve with the effective tool and discards it: a brush-like tool strokes
    // it at the shape pressure tapering to 1 % at both ends (on a vector layer the stroke keeps
    // the curve as its path), the shape tool fills (modes 6, 8, 10) or selects (5, 7, 9) its
    // area, the vector tool in mode 6 makes it a vector object.  A curve of fewer than two items
    // is discarded unpainted; with keep_as_guide the curve becomes a guide sub-path instead.
    // Always ends with the tool path empty, the view's UI paths cleared, command 0 and the
    // controller's trace state and line-following vertices reset.
    void render();
    // The undo command while the curve is pending: the trace tool's last step goes (as Esc
    // takes it back), else the curve's last point (the line-following polyline's last vertex,
    // the fit made again); a curve left without points is discarded unpainted.  The picture's
    // history is not touched.  Always true: the pending curve takes the undo.
    bool take_back() override;

    CanvasView* view = nullptr;
    CPicture* picture = nullptr;
    // Set by the curve ruler's press: the next render stores the curve as a guide sub-path.
    unsigned char keep_as_guide = 0;
    c_ctools* controller = nullptr;
};

// Marks an airbrush stroke in progress (from a freehand press to its release).
class c_airbrush_timer {
public:
    explicit c_airbrush_timer(c_ctools* owner) : owner_(owner) {}
    virtual ~c_airbrush_timer() = default;
    c_ctools* owner() const { return owner_; }

private:
    c_ctools* owner_;
};

// One line of the panel guides, in picture coordinates.
struct ck_line {
    Pos2d p1;
    Pos2d p2;
};

// The panel guide lines of one view (tool 29); the controller owns it.
class c_koma_guide_data {
public:
    explicit c_koma_guide_data(c_ctools* owner) : owner(owner) {}
    virtual ~c_koma_guide_data() { clear(); }
    c_koma_guide_data(const c_koma_guide_data&) = delete;
    c_koma_guide_data& operator=(const c_koma_guide_data&) = delete;

    // Stores a copy of the line, in the order added, and recomputes the intersections.
    void add_line(const Pos2d& p1, const Pos2d& p2);
    // The crossing of every pair of lines i < j, in order, as infinite lines: none for two
    // vertical or two horizontal lines (exact end coordinates).
    void recompute_intersections();
    // Moves the view point onto the intersection nearest to it in view pixels (the first of
    // equally near ones, truncated toward zero), however far; unchanged without intersections.
    void snap(int& x, int& y) const;
    // Deletes every line and intersection point.
    void clear();

    c_ctools* owner;
    ptrvector<ck_line> lines;
    ptrvector<Pos2d> intersections;
};

// What the view navigation tools keep from their press to their release (view points unless
// named canvas points).
struct c_nav_state {
    c_dpoint last_point;
    c_dpoint zoom_anchor;
    c_dpoint rotate_anchor;
    bool space_at_press = false;
    bool alt_at_press = false;
    // The travelled distance since the press and the point it was last measured from.
    double travel = 0;
    c_dpoint travel_anchor;
    c_dpoint press_point;
    c_dpoint press_canvas_point;
    c_dpoint current_canvas_point;
    double zoom_at_press = 1;
    double distance_at_press = 0;
    // The pen-tilt tools: the pen's azimuth and altitude they last measured from, and whether
    // the next drag is the first.
    int azimuth_at_press = 0;
    int altitude_at_press = 0;
    bool first_drag = false;
    // The two-point gesture: the canvas point under its anchor, the view angle at the press, and
    // the directions from the anchor to the press point and to the pointer now.
    c_dpoint anchor_canvas_point;
    double angle_at_press = 0;
    double press_vector_angle = 0;
    double current_vector_angle = 0;
};

// The zoom multiplied |a - b| times by 1 + 0.01 d when a > b, divided as often when a < b.
double zoom_by_steps(double zoom, int a, int b, double d);

// The two-point gesture's anchor becomes none: the next gesture turns about the window middle.
void reset_two_point_anchor();

class c_ctools {
public:
    // The trace state, and one undo step of the trace tool; copying shares the pointed-to
    // objects.
    class vec_trace_data {
    public:
        vec_trace_data() = default;
        vec_trace_data(const vec_trace_data&) = default;
        vec_trace_data& operator=(const vec_trace_data&) = default;
        virtual ~vec_trace_data() = default;

        // The stroke being followed and the point of it where the trace stands (none: the next
        // shift-press starts following the highlighted stroke).
        c_pen_points* stroke = nullptr;
        c_pen_point* point = nullptr;
        // The last followed stretch: its stroke and its first and last index there.
        c_pen_points* last_stroke = nullptr;
        int from = 0;
        int to = 0;
        // The last press, canvas pixels.
        Pos2d last_point;
        // Undo steps only: the pending curve's item count before the step.  A step only appends
        // to the curve, so cutting the curve back to the count undoes it.
        int curve_items = 0;
    };

    // Takes the view's picture and canvas, makes the ten tool objects and the panel guides; no
    // tool is active.
    explicit c_ctools(CanvasView* view);
    virtual ~c_ctools();
    c_ctools(const c_ctools&) = delete;
    c_ctools& operator=(const c_ctools&) = delete;

    // ---- The active tool --------------------------------------------------------------------
    // Makes the tool active and gives it this controller's view, canvas and self.
    void activate_tool(c_ctool* tool);
    c_ctool* active() const { return active_tool; }
    void clear_active() { active_tool = nullptr; }

    // ---- Point helpers ------------------------------------------------------------------------
    c_dpoint to_canvas(double x, double y) const;
    c_dpoint to_view(double x, double y) const;
    double view_length_to_canvas(double d) const;
    double zoom() const;
    double angle() const;
    void set_angle(double a);
    // Among the dense points of the stroke the one nearest to p by Euclidean distance (the
    // first of equally near ones); null for a null or empty stroke.
    static c_pen_point* nearest_trace_point(const c_pen_points* stroke, c_dpoint p);

    // ---- Freehand brush -----------------------------------------------------------------------
    void freehand_down(int x, int y, int flags);
    void freehand_drag(int x, int y, int flags);
    void freehand_up(int x, int y, int flags);
    // ---- Line, move, stroke erase ---------------------------------------------------------------
    void line_down(int x, int y, int flags);
    void line_drag(int x, int y, int flags);
    void line_up(int x, int y, int flags);
    void move_down(int x, int y, int flags);
    void move_drag(int x, int y, int flags);
    void erase_stroke_click(int x, int y, int flags);
    // ---- View navigation ------------------------------------------------------------------------
    void hand_down(int x, int y, int flags);
    void hand_drag(int x, int y, int flags);
    void hand_up(int x, int y, int flags);
    // The hand as the two-point gesture (option 30550), space being its turn key.
    void hand_gesture_down(int x, int y, int flags);
    void hand_gesture_drag(int x, int y, int flags);
    void hand_gesture_up(int x, int y, int flags);
    void hand_gesture_apply(int x, int y, int flags);
    void rotate_down(int x, int y, int flags);
    void rotate_drag(int x, int y, int flags);
    void rotate_up(int x, int y, int flags);
    void rotate2_down(int x, int y, int flags);
    void rotate2_drag(int x, int y, int flags);
    void rotate2_up(int x, int y, int flags);
    void rotate3_down(int x, int y, int flags);
    void rotate3_drag(int x, int y, int flags);
    void rotate3_up(int x, int y, int flags);
    void rotate4_down(int x, int y, int flags);
    void rotate4_drag(int x, int y, int flags);
    void rotate4_up(int x, int y, int flags);
    void rotate4_hover(int x, int y, int flags);
    void rotate_zoom_down(int x, int y, int flags);
    void rotate_zoom_drag(int x, int y, int flags);
    void rotate_zoom_up(int x, int y, int flags);
    void zoom3_down(int x, int y, int flags);
    void zoom3_drag(int x, int y, int flags);
    void zoom3_up(int x, int y, int flags);
    void center_view_click(int x, int y, int flags);
    void zoom_down(int x, int y, int flags);
    void zoom_drag(int x, int y, int flags);
    void zoom_box_down(int x, int y, int flags);
    void zoom_box_drag(int x, int y, int flags);
    void zoom_box_up(int x, int y, int flags);
    void zoom_out_click(int x, int y, int flags);
    // The navigation's shared steps: the travelled distance reset at a press (with the press
    // time) and grown by a drag; a quick click (no travel, or under 5 pixels within 430 ms);
    // the end of a navigation drag (flags cleared, the whole view redrawn and announced).
    void reset_travel(int x, int y);
    void track_travel(int x, int y);
    bool is_quick_click() const;
    void end_navigation();
    // The time lag of the press's message; whether a drag's message waited 100 ms longer.
    void store_time_lag();
    bool is_stale_message() const;
    // ---- Lasso and gradation --------------------------------------------------------------------
    void lasso_down(int x, int y, int flags);
    void lasso_drag(int x, int y, int flags);
    void lasso_up(int x, int y, int flags);
    void lasso_hover(int x, int y, int flags);
    void lasso_finish();
    void gradation_down(int x, int y, int flags);
    void gradation_up(int x, int y, int flags);
    // ---- Vector freehand and stroke move ----------------------------------------------------------
    void vec_freehand_down(int x, int y, int flags);
    void vec_freehand_drag(int x, int y, int flags);
    void vec_freehand_up(int x, int y, int flags);
    void stroke_move_down(int mode, int x, int y, int flags);
    void stroke_move_drag(int x, int y, int flags);
    void stroke_move_up(int x, int y, int flags);
    // Forgets the moved stroke and deletes a working copy not committed.
    void forget_moved_stroke();
    // ---- Path and Bezier points -----------------------------------------------------------------
    void path_down(int x, int y, int flags);
    void path_drag(int x, int y, int flags);
    void path_up(int x, int y, int flags);
    void bezier_point_down(int x, int y, int flags);
    void bezier_point_drag(int x, int y, int flags);
    void bezier_point_up(int x, int y, int flags);
    // ---- Continuous line, four-point polygon, line-following polyline -----------------------------
    void polyline_down(int x, int y, int flags);
    void polyline_drag(int x, int y, int flags);
    void polyline_up(int x, int y, int flags);
    void polyline_hover(int x, int y, int flags);
    void quad_down(int x, int y, int flags);
    // The hover of the four-point polygon's tool object: the pending corners and the side to the
    // pointer (tools/polyline_tool.cpp).
    void quad_hover(int x, int y, int flags);
    void snap_polyline_down(int x, int y, int flags);
    void snap_polyline_drag(int x, int y, int flags);
    // A new sub-path: a copy of the vertices whose handles are fitted to the dark lines of the
    // picture (a segment with a handle of length 0 stays as it is).
    SubPath* fit_polyline(const SubPath* vertices);
    // The sub-path (taken) becomes the picture's pending curve in place of the one there.
    void set_pending_curve(SubPath* sub_path);
    // The pressure factor of the darkness around the canvas point over the current brush's
    // size: the shape pressure setting over lines (average darkness 63 and above), 0.4 of it
    // over paper; 1.0 where no pixel is covered.
    double pressure_at(const c_dpoint& point);
    // ---- Curve and polygon --------------------------------------------------------------------
    void curve_down(int x, int y, int flags);
    void curve_drag(int x, int y, int flags);
    void curve_up(int x, int y, int flags);
    void curve_hover(int x, int y, int flags);
    void render_pending_curve();
    void polygon_down(int x, int y, int flags);
    void polygon_drag(int x, int y, int flags);
    void polygon_up(int x, int y, int flags);
    void render_pending_polygon();
    // The automatic handles of segment i (items i and i + 1, when item i + 1 is smooth) from the
    // anchors around it; the view point (x, y), mapped, stands for the anchor past the end.
    // erase_first announces the segment erased before the change.
    void update_segment_handles(SubPath* sub_path, int i, int x, int y, bool erase_first);
    // The last segment bent toward the view point (x, y) (nothing for fewer than two items or a
    // last item that is not smooth), announced, and shown as the view's UI path.
    void update_last_segment(SubPath* sub_path, int x, int y, bool erase_first);
    // Where a curve press may move its point; leaves it as it is.
    void snap_point_hook(int& x, int& y);
    // ---- Rectangle and ellipse ------------------------------------------------------------------
    void ellipse_down(int x, int y, int flags);
    void ellipse_drag(int x, int y, int flags);
    void ellipse_up(int x, int y, int flags);
    void rect_down(int x, int y, int flags);
    void rect_drag(int x, int y, int flags);
    void rect_up(int x, int y, int flags);
    // ---- Vector objects and trace ---------------------------------------------------------------
    void vec_curve_down(int x, int y, int flags);
    void vector_fill_down(int x, int y, int flags);
    void trace_down(int x, int y, int flags);
    void trace_drag(int x, int y, int flags);
    void trace_up(int x, int y, int flags);
    // The current vector object of the current layer gets an anchor at the view point on the
    // segment of its outline nearest to it, and is filled again at full opacity.
    void vec_object_insert_point(int x, int y);
    // Appends to the curve the stroke's points from `from` to `to` inclusive (upwards or
    // downwards) as corner items, the inner ones no key points, announcing each new segment;
    // the stretch becomes the trace state's last one.  Nothing when either point is not the
    // stroke's.
    void append_stroke_points(SubPath* curve, c_pen_points* stroke, c_pen_point* from, c_pen_point* to);
    // ---- Keys and the right button of the shape and path tools ------------------------------------
    void curve_key(int key);
    void snap_polyline_key(int key);
    void polygon_key(int key);
    void trace_key(int key);
    void polyline_key(int key);
    void path_key(int key);
    void lasso_key_up(int key);
    void stroke_move_key_up(int key);
    void curve_ruler_key_up(int key);
    // ---- The curve ruler (ruler type 5 in the view's ruler editing) ------------------------------
    void curve_ruler_down(int x, int y, int flags);
    void curve_ruler_drag(int x, int y, int flags);
    void curve_ruler_up(int x, int y, int flags);
    void curve_ruler_hover(int x, int y, int flags);
    void curve_ruler_enter_key(int key);
    void polygon_right_down(int x, int y, int flags);
    // ---- Panel guides ---------------------------------------------------------------------------
    void panel_line_down(int x, int y, int flags);
    void panel_line_drag(int x, int y, int flags);
    void panel_line_up(int x, int y, int flags);
    // Remove the rubber band of the box or line tools when one is drawn.
    void erase_rect_band();
    void erase_ellipse_band();
    void erase_line_band();
    // Tells the picture's listeners to draw (mode 2) or erase (mode -2) the sub-path's last
    // segment; nothing for fewer than two items or without a picture.
    void draw_last_segment(SubPath* sub_path, int mode, int last);
    // Moves a view point onto the nearest panel guide intersection (none: unchanged).
    void snap_to_koma(int& x, int& y) const;
    // Adds a guide (picture coordinates).
    void add_panel_guide(double x1, double y1, double x2, double y2);
    // Removes every guide.
    void clear_panel_guides();

    // ---- Shared by the line and box tools ----------------------------------------------------------
    // With shift held, makes the box from (sx, sy) to (x, y) square: the shorter side wins and
    // the longer one is cut to it on its own side of the start.
    void constrain_square(int sx, int sy, int& x, int& y) const;

    // ---- Fields, in the order of their tools ----------------------------------------------------
    // The line-following polyline's vertices with their user handles (owned), and every vertex
    // clicked in this view (`points`, for landing on earlier vertices).
    SubPath* follow_sub_path = nullptr;
    int dragged_item = -1;
    unsigned char curve_ruler_editing = 0;
    unsigned char tracing = 0;
    int last_trace_press_time = 0;
    ptrvector<Pos2d> points;
    vec_trace_data trace_step;
    ptrvector<vec_trace_data> trace_undo;
    c_airbrush_timer* airbrush = nullptr;
    // The canvas point of the freehand press and the stroke's last pressure (0 at the press).
    c_dpoint last_point;
    double last_pressure = 0;
    // Stroke move: the stroke being moved (the layer's), its working copy (owned until a
    // release commits it) and the index of its point nearest to the press.
    c_pen_points* moved_stroke = nullptr;
    c_pen_points* moved_copy = nullptr;
    int grab_index = 0;
    c_koma_guide_data* panel_guides = nullptr;
    // The line and box tools: the press point in view pixels (whole pixels) and in canvas
    // pixels, and the last drag point in canvas pixels.
    c_dpoint press_view_point;
    c_dpoint press_canvas_point;
    c_dpoint current_canvas_point;
    // The lasso and the lasso fill: the tool of the outline's last press (13 or 33), the
    // outline's start in view pixels, and flags: the pointer went more than 5 pixels from the
    // start, an outline is open, its last point is the temporary one following the pointer, the
    // button is down.  The outline itself is the picture's current tool sub-path.
    int lasso_tool = 0;
    int lasso_start_x = 0;
    int lasso_start_y = 0;
    unsigned char lasso_moved = 0;
    unsigned char lasso_active = 0;
    unsigned char lasso_hover_shown = 0;
    unsigned char lasso_button_down = 0;
    // The move tool: the floating object's position at the press (its press canvas point is
    // press_canvas_point).
    int float_start_x = 0;
    int float_start_y = 0;
    CPicture* pic = nullptr;
    CanvasView* view = nullptr;
    int time_lag = 0;
    int press_time = 0;
    int hand_mode = 0;
    unsigned char rubber_band = 0;
    c_nav_state nav;
    TCanvas* canvas = nullptr;
    c_curve_command curve_command;
    c_ctools* self = nullptr;

    c_curve_tool* curve_tool = nullptr;
    c_vec_curve_tool* vec_curve_tool = nullptr;
    c_vec_freehand_tool* vec_freehand_tool = nullptr;
    c_circle_tool* circle_tool = nullptr;
    c_rect_tool* rect_tool = nullptr;
    c_rect2_tool* rect2_tool = nullptr;
    c_poly_tool* poly_tool = nullptr;
    c_vec_brush_move* stroke_move_tool = nullptr;
    c_vec_trace_tool* trace_tool = nullptr;
    c_freehand_tool* freehand_tool = nullptr;
    c_ctool* active_tool = nullptr;
    // The vector freehand tool's point chain, from its press to its release (owned).
    c_conv_vec* conv_vec = nullptr;
};

// With shift held, moves (x, y) onto the nearest of the eight points at its distance d from
// (a, b) in the directions left, up-left, up, up-right, right, down-right, down, down-left (the
// earlier of equally near ones), truncated toward zero.
void snap_to_45_degrees(int a, int b, int& x, int& y);

} // namespace paint
