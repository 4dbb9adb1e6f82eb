// The canvas view: the main editing view of one picture.  It is a picture view (transform,
// screen cells, back buffers) hosted by a toolkit control, and the point where pointer and key
// input on a document view becomes work.
//
// It owns the tool controller (tools/ctools.h) and routes every left press, drag and release:
// to a script waiting for a click, else to an active view mode, else to the ruler editing, else
// to the tool family of the tool in effect at the press (`tool_down`, `tool_drag`, `tool_up`,
// through the routes of view/tool_routes.h); on a vector layer to the vector editing.  The tool,
// the brush stroke mode and the route are taken once at the press.  It answers the view commands of the 0x8B block (canvas_view_commands.cpp).  The tool
// controller reaches this view through the canvas seam, which `canvas_view_services`
// implements.
//
// The antialiasing and the two high-quality display switches are read from the main settings
// file (prm_id::view_antialias, view_hq_a and view_hq_b, default on) when the view is made and
// written back when it goes.  Handlers of view features still to be built write one debug line naming themselves.
// Its pop-ups (view/canvas_popups.h) are drawn into the window and closed by its idle tick.
// GUI thread only.
#pragma once

#include "view/canvas_popups.h"
#include "view/pic_view.h"
#include "view/vector_edit.h"
#include "view/view_modes.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace paint {

class BrushEngine;
class c_canvas_seam;
class c_brush;
class c_ctools;
class c_tablet;
class c_pen_points;
struct c_tool_route;
class Layer;
class SubPath;

// The right button's ruler operations (the press tools of rotate, move and scale).
enum : int {
    RULER_OP_ROTATE = 23,
    RULER_OP_MOVE = 24,
    RULER_OP_SCALE = 25,
};

class CanvasView : public PicView {
public:
    // Makes the tool controller for this view, reads the display switches, binds the view
    // modes and puts the mirror axis at (picture width / 2, 0) with angle 0.
    CanvasView(TControl* host, TCanvas* host_canvas, CPicture* picture);
    // Deletes the tool controller and writes the display switches back.
    ~CanvasView() override;

    // ---- Picture view hooks --------------------------------------------------------------------
    void repaint_all() override { invalidate_all(); }
    CanvasView* as_canvas_view() override { return this; }
    // While a pop-up is drawn the renders go through the back buffers, which hide it again;
    // so do they while the vector overlay has something to show.
    bool has_overlay() override { return popup_drawn || has_vector_overlay() || PicView::has_overlay(); }
    // The vector overlay (view/vector_editing.cpp): the nodes and handles of the edited paths,
    // the points of the stroke the trace tool follows, the marks on the join candidate.
    void draw_overlay(c_dib24* overlay) override;
    // Closes the layer pop-up 250 ms after the pick tool's release and the flashed brush-size
    // circle 300 ms after its stamp, runs the timed render, then draws the layer pop-up again
    // over it while the pick tool's button is down.
    void idle_render(int* budget, bool* done) override;
    // The idle tick's gamepad step: gamepad 0 pans (left stick), zooms (right stick up and
    // down, direction pad up and down) and turns (right stick sideways, direction pad left and
    // right) the view, held to zooms 0.001..32; nothing without a gamepad (view_devices.cpp).
    void gamepad_step();

    // ---- The view's own operations, in slot order ---------------------------------------------
    // Moves the floating selection by a canvas offset (lifting the selection first when nothing
    // floats), under command 35904.
    virtual void nudge_selection(int dx, int dy);
    // Command "ruler change axis": a line or parallel ruler turns by a right angle about A; a
    // perspective grid's other family snaps (view/canvas_rulers.cpp).
    virtual void switch_ruler_axis();
    // The vector-layer editing (view/vector_editing.cpp): the left button draws new strokes
    // with the brush tools (the navigation tools work as on any layer) or, in the path
    // editing, drags a node point or a node's pressure; keys pick a stroke for the path
    // editing (F, W), insert and remove nodes (C, V, R), give a stroke the current brush (T),
    // delete it (E), and switch the stroke joining (G, Esc, B).  Strokes that left the current
    // layer (an undo took them off, the layer changed) are forgotten first by each of them.
    virtual void vector_tool_down(int x, int y, int flags);
    virtual void vector_tool_drag(int x, int y, int flags);
    virtual void vector_tool_up(int x, int y, int flags);
    virtual void vector_key_down(int key);
    virtual void vector_key_up(int key) {}
    // Remembers the hover point; ends the path editing when the pointer went far from the
    // edited path or left the edit box (setting 30590 on); applies the joining's hover rule.
    virtual void vector_hover(int x, int y, int flags);
    // The edit box grows to hold the path's view box with a 40-pixel margin; with reset it is
    // that box and the hover point's 40-pixel square.
    virtual void vector_highlight(vec::Path* path, bool reset);
    // Marks on every few key points of the stroke (the join candidate).
    virtual void draw_vector_handles(c_dib24* overlay, c_pen_points* stroke);
    // The left button for the tool in effect on a raster layer.
    virtual void tool_down(int x, int y, int flags);
    virtual void tool_drag(int x, int y, int flags);
    virtual void tool_up(int x, int y, int flags);
    // The left button entry: script click, view mode, ruler editing, tool.
    virtual void left_down(int x, int y, int flags);
    virtual void left_drag(int x, int y, int flags);
    virtual void left_up(int x, int y, int flags);
    // Pointer moves without a button.
    virtual void hover(int x, int y, int flags);
    // Keys; Esc cancels a script's wait for a click.
    virtual void on_key_down(int key);
    virtual void on_key_up(int key);
    virtual void right_down(int x, int y, int flags);
    virtual void right_drag(int x, int y, int flags);
    virtual void right_up(int x, int y, int flags);
    // One zoom-list step per message: down for a delta below 1, else up, about the centre.
    virtual void wheel(int x, int y, int delta);
    virtual void pen_hover(int x, int y, int flags);
    // The view commands of the 0x8B block (canvas_view_commands.cpp).
    virtual void view_command(int id);
    virtual void tool_key_down(int key);
    virtual void tool_key_up(int key);
    // Records a gesture point (view coordinates, the time and whether the pen is in use); at
    // most 1001 are kept.
    virtual void gesture_point(int x, int y, int flags);
    // Reads the recorded points as a gesture, runs its command and answers its text (empty for
    // none); see view/canvas_gestures.cpp.
    std::string recognize_gesture();
    void clear_gestures();

    // ---- Entry points of the host control, the main window and the application ----------------
    // Button 0 is the left one, 1 the right one (captured to the host's window while down).
    // Exceptions below are dropped; a press while a stroke is in progress is refused.
    void on_mouse_down(int button, int x, int y);
    void on_mouse_move(int x, int y);
    void on_mouse_up(int button, int x, int y);
    void key_down(int key) { on_key_down(key); }
    void key_up(int key) { on_key_up(key); }
    // Completes the pending action of the tool in effect: its family finishes (a pending lasso is
    // closed) unless its route has a tool object, then an active tool object finishes (a pending
    // curve or polygon is rendered).  Aborts nothing.
    virtual void finish_tool();
    // The view's stroke input (tablet context), made on first use for the host's window.
    c_tablet* get_tablet();
    // Drains the stroke input's packets into the brush engine's stroke, raw or through the
    // stroke correction, and refreshes the picture's views; true when a point reached the
    // engine.  Nothing (false) while no freehand stroke is open.
    bool pump_tablet_packets();
    // Closes a freehand stroke that cannot finish normally (an exception escaped a handler, or
    // a press came while it was open): the stroke input's stroke ends, the engine's operation
    // is flushed and closed (its edit closes), the button flags, the press tool and the
    // picture's command are cleared.  Nothing without an open stroke.
    void close_open_stroke();
    // The brush outline around the pointer: a circle of the brush size kept as the picture's
    // outline sub-path and, when the brush shows its circle, in the cursor paths.
    void update_brush_outline(int x, int y);
    // ---- Vector-layer editing (view/vector_editing.cpp) --------------------------------------------
    // The first node of the edited strokes whose anchor / in- or out-control point (view
    // point) lies in the rectangle, bounds included; an empty record when none does.
    c_vec_hit hit_anchor(double x0, double y0, double x1, double y1);
    c_vec_hit hit_handle(double x0, double y0, double x1, double y1);
    // A path fitted to the stroke's key points and trimmed at its start for the zoom; null
    // when nothing was fitted.  The caller owns it.
    static vec::Path* stroke_path_from_points(const c_pen_points* stroke, double zoom);
    // The stroke's path is deleted and replaced; every screen cell is redrawn.  Nothing when
    // either is null.
    void replace_stroke_path(c_pen_points* stroke, vec::Path* path);
    // A node on the nearest stroke of the current layer where its path passes nearest to the
    // canvas point, splitting that segment so that the curve keeps its shape.  No undo step.
    void insert_node_at(double x, double y);
    // The stroke takes the path, the brush and the colour (it owns them from then on) as one
    // undo step of command 36900.
    void apply_brush_to_stroke(Layer* layer, c_pen_points* stroke, vec::Path* path, c_brush* brush,
                               const std::uint16_t colour[3]);
    // The stroke's rendering on the current layer is painted again from its path, in the same
    // place among the layer's objects; with `refresh` a timed refresh of 200 ms follows.
    void rerender_stroke(c_pen_points* stroke, bool refresh);
    // The nodes of the path (red squares) and, unless pressure editing, its handles (blue).
    void draw_path_handles(c_dib24_base* overlay, const vec::Path* path);
    // Forgets the edited strokes, the hit, the join candidate and the chosen stroke that are no
    // longer strokes of the current layer.
    void forget_lost_strokes();
    // Whether draw_overlay has something to draw.
    bool has_vector_overlay();

    // ---- Vector stroke joining (view/stroke_joining.cpp) -------------------------------------------
    // Whether the newest stroke of the current layer continues the candidate (or, without
    // one, the stroke before it).
    bool is_stroke_continuation();
    // Replaces the candidate (or the stroke before the last) and the last stroke by one new
    // stroke through both, as three undo steps: the new stroke (command 36002), the removal of
    // the first, the removal of the second.
    void join_last_strokes();
    // The rules applied after a brush press started a stroke, after its release ended it, and
    // on every hover (view points).
    void join_press_rule(int x, int y);
    void join_release_rule();
    void join_hover_rule(int x, int y);
    // The candidate's grown box (view pixels).
    c_view_box candidate_box(const c_pen_points* stroke);

    // Cancels the current tool action (a switch of tool by key calls it).
    void abort_tool() { finish_tool(); }
    // Hands this view's zoom, rotation, flip, rotation centre and mirror line to the brush
    // types (done at every tool press on a picture).
    void publish_geometry() const;
    void resize_to(int w, int h) { resize(w, h); }

    // ---- The tools the view answers itself (their families are in view/tool_routes.cpp) -------
    // The colour pick at the view point.
    void pick_color(int x, int y);
    // One click of the magic wand or the bucket.
    void magic_wand_click(int x, int y);
    void bucket_click(int x, int y);
    // Tools 36 and 1100 (the second looks only at painting layers): the press shows the
    // layer-choice pop-up for the layer under the view point (alpha 10 or more), which becomes
    // current; a drag onto another layer moves the pop-up and makes that layer current; the
    // release lets the idle tick close the pop-up.
    void select_layer_press(int x, int y, bool paint_layers_only);
    void select_layer_at(int x, int y, bool paint_layers_only);
    void select_layer_release();
    // The brush-size drag: the brush size becomes twice the canvas distance from the press, shown
    // as a circle about the press point; the release hides it.
    void brush_size_press(int x, int y);
    void brush_size_drag(int x, int y);
    void brush_size_release();
    // The brush-size circle of a canvas diameter in the middle of the view (hidden without
    // `show`); the flash hides it again after 300 ms.
    static void show_brush_size_preview(CanvasView* view, double diameter, bool show);
    static void flash_brush_size_preview(CanvasView* view, double diameter);

    // Whether the view command is enabled; the view may be null.  The picture consulted is the
    // application's active picture.
    static bool is_view_command_enabled(CanvasView* view, int id);
    // The view commands' rows, one a command with its work and its enabled state; null for an id
    // without one (canvas_view_commands.cpp).
    struct view_command_row;
    static const view_command_row* find_view_command(int id);

    // Whether the pointer is a canvas view that has been built and not yet destroyed (a view
    // made later at the same address counts as that view).  Plug-in handles are checked so.
    static bool is_live(const CanvasView* view);

    // ---- View state ---------------------------------------------------------------------------
    double get_rotation() const { return angle; }
    double get_angle() const { return angle; }
    void set_rotation(double a) { set_angle(a, true); }
    int get_angle_steps() const { return angle_steps; }
    void set_angle_steps(int steps) { apply_angle_steps(steps); }
    double get_zoom() const { return zoom; }
    void set_zoom(double z) { apply_zoom(z); }
    bool is_hflipped() const { return hflip != 0; }
    bool is_vflipped() const { return vflip != 0; }
    // The next larger / smaller zoom-list entry about the view centre.
    // View commands 35640 and 35641: one 15-degree step forward or back.
    void rotate_snap_forward();
    void rotate_snap_back();
    void zoom_step_in();
    void zoom_step_out();
    void zoom_in() { zoom_step_in(); }
    void zoom_out() { zoom_step_out(); }
    // The same keeping the canvas point under the view point fixed.
    void zoom_in_about(c_dpoint p);
    void zoom_out_about(c_dpoint p);
    void zoom_in_at(double x, double y) { zoom_in_about(c_dpoint(x, y)); }
    void zoom_out_at(double x, double y) { zoom_out_about(c_dpoint(x, y)); }

    // ---- Fields ---------------------------------------------------------------------------------
    // 1 while a script waits for a click on this view; the prompt the script gave with the
    // request (kept, shown nowhere, cleared when the request ends); the canvas point of the
    // click and the answer (1 clicked, 0 cancelled with Esc).
    int script_point_request = 0;
    std::string script_prompt;
    c_dpoint script_point;
    int script_status = 0;
    int registry_index = -1;
    // Owned; made by get_tablet.
    c_tablet* tablet = nullptr;
    // The view rectangle of the brush outline in the cursor paths (x, y, width, height).
    RECT outline_rect{0, 0, 0, 0};
    c_dpoint last_stroke_point;
    int last_stroke_pressure = 0;
    // Set while a freehand stroke of the brush tools is drawn.
    BYTE stroke_in_progress = 0;
    c_ctools* tools = nullptr;
    SubPath* ruler_snapshot = nullptr;
    double rotation_accumulator = 0;
    c_dpoint pivot;
    // The vector stroke under the pointer while the shape tool traces.
    c_pen_points* hovered_trace_stroke = nullptr;
    // The English name of the press's tool and the plug-in mapped to it.
    std::string tool_name;
    std::string plugin_name;
    c_dpoint last_hover;
    // The tool and the brush stroke mode taken at the left press; tool 0 while none is active.
    int press_tool = 0;
    int press_mode = 0;
    // The route taken at the left press (view/tool_routes.h), null when none.
    const c_tool_route* press_route = nullptr;
    BYTE left_is_down = 0;
    BYTE right_is_down = 0;
    int perspective_edit = 0;
    BYTE pen_in_proximity = 0;
    c_dpoint ruler_a;
    c_dpoint ruler_b;
    c_dpoint ruler_c;
    c_dpoint ruler_d;
    // Set while a shift-drag defines a line, circle or ellipse ruler.
    BYTE ruler_drag = 0;
    // Set from a left press the ruler editing took to its release, whose drag and release go
    // to no tool.
    BYTE ruler_press = 0;
    // The right button's ruler operation from its press to its release (RULER_OP_*, 0 none),
    // and the view point of the press (of the last step for the rotation and the move).
    int right_operation = 0;
    POINT right_press{0, 0};
    // When set, it takes every mouse button.
    c_ui_mode* active_mode = nullptr;
    c_ui_mode_set_rot_center rot_center_mode;
    c_ui_mode_set_mirror mirror_mode;
    c_layer_popup layer_popup{this};
    c_brush_preview brush_preview{this};
    // Set while the layer pop-up is drawn into the window.
    BYTE popup_drawn = 0;
    // The size slider while the brush tool's key is held (then `pending_key_ctrls` points to it).
    c_key_down_ctrls key_ctrls;
    c_key_down_ctrls* pending_key_ctrls = nullptr;

    // Gesture points and the direction runs read from them, newest run first.
    struct c_ges_data {
        double x = 0;
        double y = 0;
        int64_t time = 0;
        bool pen = false;
    };
    struct c_ges_push_data {
        int code;
        int64_t start;
        int64_t end;
        int64_t duration() const { return end - start; }
    };
    std::deque<c_ges_data> gesture_points;
    std::vector<c_ges_push_data> gesture_runs;
    c_dpoint gesture_start;
    std::string last_gesture;

    // The vector-layer editing: VEC_EDIT_DRAW or VEC_EDIT_PATH; in the path editing the
    // pointer shows and changes node pressures instead of handles.
    int edit_mode = VEC_EDIT_DRAW;
    BYTE pressure_editing = 0;
    int drag_kind = VEC_DRAG_NONE;
    c_vec_hit hit;
    // The strokes whose paths are edited (one in practice); not owned.
    std::vector<c_pen_points*> edited_strokes;
    c_vec_edit_box edit_box;
    // Canvas distance from the pointer to the path when the editing began.
    double entry_distance = 0;
    // The press of a pressure drag, the node's pressure then, and how long the press waited in
    // the queue (clock minus message time, milliseconds).
    POINT press_point{0, 0};
    double press_pressure = 0;
    int press_latency = 0;
    // The stroke joining: 0 off, 1 on without a candidate, 2 and more on with one (counting
    // strokes); the candidate the next stroke may join, and the stroke chosen with G, which the
    // next stroke joins without tests.  Not owned.
    int join_state = 0;
    c_pen_points* join_candidate = nullptr;
    c_pen_points* chosen_stroke = nullptr;

private:
    // The ruler editing's share of the left button; true when it took the event.
    bool ruler_left_down(int x, int y, int flags);
    bool ruler_left_drag(int x, int y, int flags);
    bool ruler_left_up(int x, int y, int flags);
    // The press of a brush-like tool before its route: false when the layer stops the tool (the
    // press tool becomes 0) or the press activated the stroke move or the freehand shape tool.
    bool brush_tool_press(Layer* layer, int x, int y, int flags);
    // The route of the press tool's drag and release: the press's, while a press tool is set,
    // and for the freehand stroke only while the stroke is open.
    const c_tool_route* gesture_route() const;
    // The route of the tool in effect in its mode now, which gets the pointer moves, the hover,
    // the keys, the right press and the finishing; null when it has none.
    const c_tool_route* effective_route() const;
    // Pump steps: one packet's position to the canvas and on to the engine.
    void send_packet_point(double sx, double sy, double pressure, double time, int status, int azimuth,
                           int altitude, bool raw);
    // The ruler editing's share of the pointer moves without a button: the previews of the
    // parallel, concentrated and concentric rulers, the curve ruler's hover and the grid's snap.
    void ruler_hover(int x, int y, int flags);
    // The corners of a perspective grid; false when the press goes to the tool.
    bool perspective_left_down(int kind, const c_dpoint& p, bool shift);
    // The view's ruler overlay becomes a copy of the picture's current guide sub-path.
    void refresh_ruler_overlay();
    void drop_ruler_preview();
    void set_line_ruler_end(SubPath* sub, const c_dpoint& b);
    // The right button's ruler rotation, move and scaling (view/canvas_rulers.cpp).
    void ruler_right_down(int operation, int x, int y);
    void ruler_right_drag(int x, int y);
    // The wand's and the bucket's bracket: the picture's command, one paint operation in the
    // mode, the engine's click at the view point's canvas pixel.
    void region_click(int x, int y, int command, int mode, void (BrushEngine::*click)(int, int));
    // The host control's window (created when needed), null without a host.
    HWND host_window();
};

// The dispatcher's entry for the 0x8B block: view_command on the view, nothing for null.
void exec_view_command(CanvasView* view, int id);

// True while the active canvas view has its left button down (a stroke or a drag in progress);
// false without an active canvas view.  The commands that need an idle canvas ask it.
bool is_view_dragging();

// The canvas view's answers to the tool controller (the `canvas` slot of the seam table).
c_canvas_seam& canvas_view_services();

} // namespace paint
