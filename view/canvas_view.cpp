/*
 * Turns the mouse events of a canvas view into work on its picture. A left press is offered in
 * turn to a waiting script, the active mode, the ruler editing and last the current tool, and drag
 * and release go down the same ladder. The tool press settles on a plug-in, a tool object or a
 * route and keeps the choice in members that drag and release read, so they depend on the press
 * before them. The view also answers the tool controller through an adapter, registers itself for
 * scripts while it lives, and times its pop-ups in the idle step.
 */
#include "view/canvas_view.h"

#include "seams/app/app_seam.h"
#include "seams/app/canvas_registry.h"
#include "seams/app/command_ids.h"
#include "brush/view_geometry.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/params_table.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "foundation/tool_ids.h"
#include "platform/debug_output.h"
#include "platform/keyboard.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "seams/scripting/script_seam.h"
#include "seams/scripting/tool_names.h"
#include "tools/ctools.h"
#include "seams/tools/canvas_seam.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"
#include "toolkit/sgui/control.h"
#include "view/color_pick.h"
#include "view/tool_routes.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

bool exactly_held(const char* words)
{
    return modifier_words_match(key_state, words);
}

// The picture's command for one operation: opened with the id, closed (0) when it goes.
class command_bracket {
public:
    command_bracket(CPicture* picture, int id) : picture_(picture)
    {
        // A null picture is allowed and makes the bracket do nothing at either end.
        if (picture_)
            picture_->set_command(id, nullptr);
    }
    ~command_bracket()
    {
        if (picture_)
            picture_->set_command(0, nullptr);
    }
    // A copy would close the command a second time, and at the wrong moment.
    command_bracket(const command_bracket&) = delete;
    command_bracket& operator=(const command_bracket&) = delete;

private:
    CPicture* picture_;
};

// What the tool controller reads of its canvas view.
class canvas_services : public c_canvas_seam {
public:
    CPicture* picture(CanvasView* view) override { return view ? view->pic : nullptr; }
    TCanvas* view_canvas(CanvasView* view) override { return view ? view->host_canvas : nullptr; }
    c_dpoint to_canvas(CanvasView* view, double x, double y) override
    {
        // Without a view the point comes back unchanged, as if view and canvas coordinates were
        // the same; zoom 1 and angle 0 below go with that.
        return view ? view->screen_to_canvas(x, y) : c_dpoint(x, y);
    }
    c_dpoint to_view(CanvasView* view, double x, double y) override
    {
        return view ? view->canvas_to_screen(x, y) : c_dpoint(x, y);
    }
    double zoom(CanvasView* view) override { return view ? view->zoom : 1.0; }
    double angle(CanvasView* view) override { return view ? view->angle : 0.0; }
    void set_angle(CanvasView* view, double a) override
    {
        if (view)
            view->set_angle(a, true);
    }
    c_dpoint view_origin(CanvasView* view) override
    {
        // The top-left corner of the host's client area in screen pixels, or (0, 0) when there is
        // no view, host or window.
        POINT p{0, 0};
        if (HWND w = view && view->host && view->host->has_window() ? view->host->handle() : nullptr)
            ClientToScreen(w, &p);
        return c_dpoint(p.x, p.y);
    }
    c_tablet* tablet(CanvasView* view) override { return view ? view->get_tablet() : nullptr; }
    bool pen_in_proximity(CanvasView* view) override { return view && view->pen_in_proximity; }
    bool stroke_in_progress(CanvasView* view) override { return view && view->stroke_in_progress; }
    void set_stroke_in_progress(CanvasView* view, bool on) override
    {
        if (view)
            view->stroke_in_progress = on ? 1 : 0;
    }
    int press_tool(CanvasView* view) override { return view ? view->press_tool : 0; }
    bool add_guide_path(CanvasView* view, SubPath* sub_path) override
    {
        // False tells the caller that the sub-path was not passed on to a view; the other two add
        // methods answer in the same way.
        if (!view)
            return false;
        view->add_guide_path(sub_path);
        return true;
    }
    void clear_guide_paths(CanvasView* view) override
    {
        if (view)
            view->clear_guide_paths();
    }
    void clear_ui_paths(CanvasView* view) override
    {
        if (view)
            view->clear_ui_paths();
    }
    bool add_ui_path(CanvasView* view, SubPath* sub_path) override
    {
        if (!view)
            return false;
        view->add_ui_path(sub_path);
        return true;
    }
    void clear_ruler_paths(CanvasView* view) override
    {
        if (view)
            view->clear_ruler_paths();
    }
    bool add_ruler_path(CanvasView* view, SubPath* sub_path) override
    {
        if (!view)
            return false;
        view->add_ruler_path(sub_path);
        return true;
    }
    void ui_paths_changed(CanvasView* view) override
    {
        if (view)
            view->ui_paths_changed();
    }
    void set_press_tool(CanvasView* view, int tool) override
    {
        if (view)
            view->press_tool = tool;
    }
    void set_ants_paused(CanvasView* view, bool on) override
    {
        if (view)
            view->ants_paused = on ? 1 : 0;
    }
    bool pump_tablet_packets(CanvasView* view) override { return view && view->pump_tablet_packets(); }

    c_view_state view_state(CanvasView* view) override
    {
        c_view_state s;
        // Without a view the caller gets the default state.
        if (!view)
            return s;
        s.center_x = view->center.x;
        s.center_y = view->center.y;
        s.zoom = view->zoom;
        s.angle = view->angle;
        s.width = view->width;
        s.height = view->height;
        s.hflip = view->hflip != 0;
        s.vflip = view->vflip != 0;
        return s;
    }
    void set_view(CanvasView* view, double cx, double cy, double zoom, double angle) override
    {
        if (view)
            view->set_view(cx, cy, zoom, angle);
    }
    void zoom_at(CanvasView* view, double zoom, double ax, double ay) override
    {
        if (view)
            view->zoom_at(zoom, c_dpoint(ax, ay));
    }
    void rotate_at(CanvasView* view, double delta, double ax, double ay) override
    {
        if (view)
            view->rotate_at(delta, c_dpoint(ax, ay));
    }
    void scroll_by(CanvasView* view, double dx, double dy) override
    {
        if (view)
            view->scroll_by(dx, dy);
    }
    void zoom_step_at(CanvasView* view, bool in, double x, double y) override
    {
        if (!view)
            return;
        if (in)
            view->zoom_in_at(x, y);
        else
            view->zoom_out_at(x, y);
    }
    void cursor_pos(CanvasView* view, double& x, double& y) override
    {
        const c_dpoint p = view ? view->cursor_pos() : c_dpoint(0, 0);
        x = p.x;
        y = p.y;
    }
    void to_canvas_about_center(CanvasView* view, double x, double y, double z, double a, double& cx,
                                double& cy) override
    {
        const c_dpoint p = view ? view->screen_to_canvas_about_center(x, y, z, a) : c_dpoint(x, y);
        cx = p.x;
        cy = p.y;
    }
    void set_nav_flag(CanvasView* view, view_nav_flag flag, bool on) override
    {
        if (!view)
            return;
        // A reference to the one byte to set. Any flag other than moving and panning falls through
        // to ants_paused, so a new flag needs its own branch here.
        BYTE& f = flag == view_nav_flag::moving    ? view->moving
                  : flag == view_nav_flag::panning ? view->panning
                                                   : view->ants_paused;
        f = on ? 1 : 0;
    }
    void mark_all_cells_dirty(CanvasView* view) override
    {
        if (view)
            view->mark_all_tiles_dirty();
    }
    c_pen_points* highlighted_stroke(CanvasView* view) override
    {
        return view ? view->hovered_trace_stroke : nullptr;
    }
    void repaint_and_notify(CanvasView* view) override
    {
        if (!view)
            return;
        view->invalidate_all();
        view->view_changed();
    }
    void show_guide_line(CanvasView* view, double x1, double y1, double x2, double y2) override
    {
        if (!view)
            return;
        view->clear_ui_paths();
        view->add_ui_path(make_line_sub_path(c_dpoint(x1, y1), c_dpoint(x2, y2), 1.0));
        view->ui_paths_changed();
    }
    void show_overlay_path(CanvasView* view, const SubPath* sub_path, int x0, int y0, int x1, int y1) override
    {
        if (!view)
            return;
        view->clear_ui_paths();
        // The caller's sub-path is const and stays the caller's, so the view gets a clone. Null
        // just clears what was shown.
        if (sub_path)
            view->add_ui_path(sub_path->clone());
        // The corners may come in either order, and both end pixels count: x0 = 10 and x1 = 4 give
        // left 4 and width 7. Only this rectangle is composed again, so it must cover the old path
        // as well as the new one.
        const int left = std::min(x0, x1), top = std::min(y0, y1);
        view->mark_rect_recompose(left, top, std::max(x0, x1) - left + 1, std::max(y0, y1) - top + 1);
    }
    void clear_guide_line(CanvasView* view) override
    {
        if (!view)
            return;
        view->clear_ui_paths();
        view->ui_paths_changed();
    }
};

} // namespace

c_canvas_seam& canvas_view_services()
{
    // One object serves all views, which works because it has no state of its own: each call names
    // its view.
    static canvas_services services;
    return services;
}

// ---- Construction --------------------------------------------------------------------------------

namespace {

// Resumes the waiting script from the event loop, with no view: it runs after the view that
// it waited on is gone.  Nothing without an event loop, or when the script seam went meanwhile.
void post_script_resume()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The zero delay queues the call for the event loop instead of running it here. The seam is
    // tested inside the lambda because it may go between the posting and the call.
    QTimer::singleShot(0, app, [] {
        if (seams().scripts)
            qas::resume_script(nullptr);
    });
}

} // namespace

bool CanvasView::is_live(const CanvasView* view)
{
    return app_is_live_canvas(view);
}

CanvasView::CanvasView(TControl* host_control, TCanvas* canvas, CPicture* picture)
    : PicView(host_control, canvas, picture)
{
    tools = new c_ctools(this);
    // A setting missing from the file counts as on. Without a file the members keep their initial
    // values.
    if (c_config_file* file = get_main_config_file()) {
        antialias = file->get_int_or(settings_key(prm_id::view_antialias), 1) != 0;
        hq_a = file->get_int_or(settings_key(prm_id::view_hq_a), 1) != 0;
        hq_b = file->get_int_or(settings_key(prm_id::view_hq_b), 1) != 0;
    }
    // The modes and the key controls hold a plain pointer back to the view and are set up before
    // the view is registered below.
    rot_center_mode.view = this;
    mirror_mode.view = this;
    key_ctrls.view = this;
    // The mirror line starts at the middle of the picture's top edge, (400, 0) for a picture 800
    // wide, and at the origin without a picture.
    mirror_mode.axis_start = c_dpoint(pic ? pic->width / 2.0 : 0.0, 0);
    mirror_mode.axis_angle = 0;
    // The view's script handle, and what tells the plug-in tables that the view still lives.
    registry_index = app_register_canvas(this);
}

CanvasView::~CanvasView()
{
    // Scripts see the view gone from here on: a drawing bracket a script left open on it is
    // closed while the picture still lives, and a script waiting for a click on it goes on
    // from the event loop as after Esc (never inside this destructor), finding its handle dead.
    app_unregister_canvas(registry_index);
    qas::canvas_closing(this);
    if (script_point_request) {
        script_point_request = 0;
        script_prompt.clear();
        script_status = 0;
        post_script_resume();
    }
    // An open stroke is closed while the tablet and the tools still exist; both are deleted
    // further down.
    close_open_stroke();
    if (pending_key_ctrls)
        pending_key_ctrls->hide();
    delete tablet;
    tablet = nullptr;
    delete tools;
    tools = nullptr;
    // Each view writes its own flags as it closes, so the view closed last decides what the next
    // one opened starts with.
    if (c_config_file* file = get_main_config_file()) {
        file->set_int(settings_key(prm_id::view_antialias), antialias ? 1 : 0);
        file->set_int(settings_key(prm_id::view_hq_a), hq_a ? 1 : 0);
        file->set_int(settings_key(prm_id::view_hq_b), hq_b ? 1 : 0);
    }
    delete ruler_snapshot;
    ruler_snapshot = nullptr;
}

HWND CanvasView::host_window()
{
    return host ? host->handle() : nullptr;
}

void CanvasView::idle_render(int* budget, bool* done)
{
    // The differences below are unsigned, so they stay right when the millisecond counter wraps:
    // from 0xFFFFFFF0 to 0x10 is 32. The limits must be exceeded, so a pop-up released 250 ms ago
    // is still shown and one released 251 ms ago goes.
    const DWORD now = timeGetTime();
    if (layer_popup.shown && !layer_popup.held && now - layer_popup.close_time > LAYER_POPUP_HOLD_MS)
        layer_popup.hide();
    // A stamp of 0 means that no time limit runs, so a circle drawn by a size drag stays until the
    // release hides it.
    if (brush_preview.stamp && now - brush_preview.stamp > BRUSH_PREVIEW_HOLD_MS)
        brush_preview.hide();
    PicView::idle_render(budget, done);
    if (layer_popup.held)
        layer_popup.reshow();
    gamepad_step();
}

// ---- Entry points -------------------------------------------------------------------------------

void CanvasView::on_mouse_down(int button, int x, int y)
{
    if (!pic)
        return;
    if (stroke_in_progress) {
        // The release of the open stroke never came: close it, then take this press.
        OutputDebugStringA("error mousedown drawing\n");
        close_open_stroke();
    }
    try {
        if (button == 0) {
            left_is_down = 1;
            left_down(x, y, 0);
        } else if (button == 1) {
            // Capture makes the release of the right button arrive even when the pointer has left
            // the window by then.
            SetCapture(host_window());
            right_is_down = 1;
            right_down(x, y, 0);
        }
    } catch (...) {
        // An exception from a tool ends here: the stroke it may have left open is closed, and
        // nothing is thrown on into the caller.
        close_open_stroke();
    }
}

void CanvasView::on_mouse_move(int x, int y)
{
    try {
        // The tool in force now hears of each move before the gesture does, whether or not a
        // button is down and whoever owns the drag.
        if (const c_tool_route* route = effective_route())
            route->family().move(*tools, c_tool_event{x, y, 0});
        // Frozen while the left button is down, so during a drag it still holds the last position
        // before the press.
        if (!left_is_down)
            last_hover = c_dpoint(x, y);
        update_brush_outline(x, y);
        // With both buttons down the left one gets the move.
        if (left_is_down)
            left_drag(x, y, 0);
        else if (right_is_down)
            right_drag(x, y, 0);
        else
            hover(x, y, 0);
    } catch (...) {
        close_open_stroke();
    }
}

void CanvasView::on_mouse_up(int button, int x, int y)
{
    if (!pic)
        return;
    try {
        if (button == 0) {
            // The flag falls before the release is handled, so code reached from left_up already
            // sees the button as up.
            left_is_down = 0;
            left_up(x, y, 0);
        } else if (button == 1) {
            ReleaseCapture();
            right_is_down = 0;
            right_up(x, y, 0);
        }
    } catch (...) {
        close_open_stroke();
    }
}

void CanvasView::finish_tool()
{
    // A tool object finishes itself, so a route that has one leaves it to the active object.
    const c_tool_route* route = effective_route();
    if (route && !route->object)
        route->family().finish(*tools, c_tool_event{});
    // Runs after the route's finish. For a route with a tool object this is the one call that
    // finishes it, and without an active object nothing is left to do.
    if (c_ctool* shape = tools->active())
        shape->finish();
}

// The brush types read the zoom, rotation, flip, rotation centre and mirror line of the view
// being painted in; a press on a picture makes this that view.
void CanvasView::publish_geometry() const
{
    // The values are those of the moment of the call; tool_down publishes before any tool sees the
    // press.
    c_view_geometry g;
    g.zoom = zoom;
    g.rotation = angle;
    g.flipped = hflip != 0;
    g.center_x = rotation_center.x;
    g.center_y = rotation_center.y;
    g.mirror_x = mirror_mode.axis_start.x;
    g.mirror_y = mirror_mode.axis_start.y;
    g.mirror_angle = mirror_mode.axis_angle;
    set_current_view_geometry(g);
}

// ---- Left button ---------------------------------------------------------------------------------

void CanvasView::left_down(int x, int y, int flags)
{
    if (script_point_request) {
        // The press only records the point. The request stays set, so the drag is swallowed and
        // the release is what wakes the script.
        script_point = screen_to_canvas(x, y);
        return;
    }
    if (active_mode) {
        active_mode->left_down(x, y, flags);
        return;
    }
    // The ruler editing comes before the tool, and its false means that the press is not a ruler
    // gesture.
    if (!ruler_left_down(x, y, flags))
        tool_down(x, y, flags);
}

void CanvasView::left_drag(int x, int y, int flags)
{
    if (script_point_request)
        return;
    if (active_mode) {
        active_mode->left_drag(x, y, flags);
        return;
    }
    if (!ruler_left_drag(x, y, flags))
        tool_drag(x, y, flags);
}

void CanvasView::left_up(int x, int y, int flags)
{
    if (script_point_request) {
        // The request is cleared before the script resumes: clearing it afterwards would wipe a
        // new request that the script makes at once. Status 1 marks a click, where the destructor
        // leaves 0 as after Esc.
        script_point_request = 0;
        script_prompt.clear();
        script_status = 1;
        qas::resume_script(this);
        return;
    }
    if (active_mode) {
        active_mode->left_up(x, y, flags);
        return;
    }
    if (!ruler_left_up(x, y, flags))
        tool_up(x, y, flags);
}

// ---- Tool routing ----------------------------------------------------------------------------------

void CanvasView::tool_down(int x, int y, int flags)
{
    if (!pic)
        return;
    publish_geometry();
    // Reset before the returns below, so a press that ends early cannot leave its drag to the
    // route of an earlier press.
    press_route = nullptr;
    Layer* layer = pic->get_current_layer();
    // Such a layer has handlers of its own for press, drag and release; tool_drag and tool_up make
    // the same test on the layer current at that time.
    if (layer && layer->vector_restricted) {
        vector_tool_down(x, y, flags);
        return;
    }
    layer_popup.hide();
    brush_preview.hide();
    // Fixed for the whole gesture, so a key pressed or let go during the drag does not change the
    // tool that gets the rest of it.
    press_tool = get_effective_tool();
    if (BrushEngine* engine = get_app_brush_engine()) {
        engine->pen_state[0] = 0;
        engine->tool_id = press_tool;
    }
    // tool_drag and tool_up ask the active object before the route, so one left from an earlier
    // press would take over this gesture.
    tools->clear_active();

    tool_name = tool_name_en(press_tool);
    plugin_name = plugin_for_tool(tool_name);
    // A plug-in comes before the built-in tools. The name stays set after the press because drag
    // and release test it to find their way to the same plug-in.
    if (!plugin_name.empty()) {
        plugin_tool_lbdown(tool_name, x, y, flags);
        return;
    }

    c_tool_data* tool_data = get_tool_data();
    // The mode picks among the variants of one tool in the route table. Brush tools take theirs
    // from the draw mode below, and 0 is used when there is no tool data.
    int mode = tool_data ? tool_data->tool_mode(press_tool) : 0;
    if (is_brush_tool(press_tool)) {
        if (!brush_tool_press(layer, x, y, flags))
            return;
        mode = press_mode;
    } else if ((press_tool == TOOL_BUCKET && !(layer && layer->visible)) ||
               (press_tool == TOOL_MOVE && layer && layer->is_folder() && layer->pass_through)) {
        // The bucket on a hidden layer and the move tool on a pass-through folder do nothing.
        press_tool = 0;
        return;
    }
    press_route = find_tool_route(press_tool, mode);
    if (!press_route)
        return;
    // A route works in one of two ways. With an object, the object is made active and gets press,
    // drag and release itself; without one, the family's handlers get each event and press_route
    // is what leads the later ones there.
    if (press_route->object) {
        tools->activate_tool(press_route->object(*tools));
        tools->active()->press(x, y, flags);
    } else {
        press_route->family().down(*tools, c_tool_event{x, y, flags});
    }
}

bool CanvasView::brush_tool_press(Layer* layer, int x, int y, int flags)
{
    // Tools that edit the layer need a visible one that is not a folder. Zeroing press_tool makes
    // gesture_route return null, so the drag and the release do nothing either. False means that
    // the press is settled here, true that tool_down goes on to the route.
    if (is_layer_edit_tool(press_tool) && (!layer || !layer->visible || layer->is_folder())) {
        press_tool = 0;
        return false;
    }
    // Kept for the gesture: gesture_route must judge by the mode of the press even if the setting
    // changes before the release.
    press_mode = get_brush_draw_mode();
    const bool pen_strokes = layer && layer->vector;
    // On a vector layer, shift or ctrl alone turns a freehand press into moving strokes instead of
    // drawing one. The tool's mode is 0 for shift and 1 for ctrl and must be set before its press.
    if (press_mode == BRUSH_FREEHAND && pen_strokes && (exactly_held("shift") || exactly_held("ctrl"))) {
        tools->stroke_move_tool->mode = exactly_held("shift") ? 0 : 1;
        tools->activate_tool(tools->stroke_move_tool);
    } else if (press_mode == BRUSH_CURVE && exactly_held("ctrl") && !pic->current_tool_sub_path) {
        // Ctrl draws freehand in curve mode, but only while no curve has been started; with one
        // open the press goes on to the curve's own route.
        tools->activate_tool(tools->freehand_tool);
    } else {
        return true;
    }
    // Reached only when a tool object was activated above. press_route stays null, and drag and
    // release find the object through active().
    tools->active()->press(x, y, flags);
    return false;
}

const c_tool_route* CanvasView::gesture_route() const
{
    if (!press_tool || !press_route)
        return nullptr;
    // A freehand drag counts only while its stroke is open. Once the stroke has been closed, for
    // example after an exception, the rest of the gesture is dropped instead of adding points to
    // no stroke.
    if (is_brush_tool(press_tool) && press_mode == BRUSH_FREEHAND && !stroke_in_progress)
        return nullptr;
    return press_route;
}

const c_tool_route* CanvasView::effective_route() const
{
    // Looks the route up afresh from the current tool and mode, where gesture_route returns the
    // one kept from the press. That makes it usable when no button is down, for moves and for
    // finish_tool.
    const int tool = get_effective_tool();
    if (is_brush_tool(tool))
        return find_tool_route(tool, get_brush_draw_mode());
    const c_tool_data* tool_data = get_tool_data();
    return find_tool_route(tool, tool_data ? tool_data->tool_mode(tool) : 0);
}

void CanvasView::tool_drag(int x, int y, int flags)
{
    if (!pic)
        return;
    Layer* layer = pic->get_current_layer();
    if (layer && layer->vector_restricted) {
        vector_tool_drag(x, y, flags);
        return;
    }
    // The order is that of the press: plug-in, then tool object, then route. It must stay the same
    // here and in tool_up, or one gesture would be split between two owners.
    if (!plugin_name.empty()) {
        plugin_tool_lbdrag(tool_name, x, y, flags);
        return;
    }
    if (c_ctool* shape = tools->active())
        shape->drag(x, y, flags);
    else if (const c_tool_route* route = gesture_route())
        route->family().drag(*tools, c_tool_event{x, y, flags});
}

void CanvasView::tool_up(int x, int y, int flags)
{
    if (!pic)
        return;
    // Cleared before the branches, so the ants go on again whichever of them takes the release.
    ants_paused = 0;
    Layer* layer = pic->get_current_layer();
    if (layer && layer->vector_restricted) {
        vector_tool_up(x, y, flags);
        return;
    }
    if (!plugin_name.empty()) {
        plugin_tool_lbup(tool_name, x, y, flags);
        return;
    }
    if (c_ctool* shape = tools->active())
        shape->release(x, y, flags);
    else if (const c_tool_route* route = gesture_route())
        route->family().up(*tools, c_tool_event{x, y, flags});
    // Cleared after the release was handled, as gesture_route needs both; from then on it returns
    // null until the next press.
    press_tool = 0;
    press_route = nullptr;
}

// ---- The tools the view answers itself ----------------------------------------------------------------

// The topmost layer under the view point whose alpha there reaches 10.
static Layer* layer_under(CanvasView& view, int x, int y, bool paint_layers_only)
{
    const c_dpoint p = view.screen_to_canvas(x, y);
    // The cast drops the fraction, so 12.9 means pixel 12, the one that holds the point.
    const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
    return paint_layers_only ? view.pic->find_paint_layer_at(cx, cy, 10) : view.pic->find_layer_at(cx, cy, 10);
}

void CanvasView::select_layer_press(int x, int y, bool paint_layers_only)
{
    Layer* found = layer_under(*this, x, y, paint_layers_only);
    layer_popup.held = true;
    if (!found)
        return;
    // The press shows the pop-up for the current layer too, as an answer to the click; the picture
    // is told only when the layer really changes.
    layer_popup.show(found, x, y);
    if (found != pic->get_current_layer())
        pic->set_current_layer(found);
}

void CanvasView::select_layer_at(int x, int y, bool paint_layers_only)
{
    Layer* found = layer_under(*this, x, y, paint_layers_only);
    // Nothing happens while the pointer stays over the current layer, so the pop-up is not drawn
    // again at each move.
    if (!found || found == pic->get_current_layer())
        return;
    // The new boxes can lie elsewhere or be smaller, so the old ones are wiped first; show would
    // otherwise leave parts of them behind.
    layer_popup.hide();
    layer_popup.show(found, x, y);
    pic->set_current_layer(found);
}

void CanvasView::select_layer_release()
{
    // The hold time counts from here; idle_render starts comparing once held is false.
    layer_popup.close_time = timeGetTime();
    layer_popup.held = false;
}

void CanvasView::pick_color(int x, int y)
{
    pick_color_at(this, x, y);
}

// One click of the magic wand (mode 7) or the bucket (mode 8) as one paint operation at the
// canvas pixel under the view point; a failure closes the operation and passes on.
void CanvasView::region_click(int x, int y, int command, int mode, void (BrushEngine::*click)(int, int))
{
    // Made first, so its destructor closes the command on each way out, including the early return
    // and the rethrow.
    command_bracket bracket(pic, command);
    BrushEngine* engine = get_app_brush_engine();
    if (!engine || !pic)
        return;
    const c_dpoint p = screen_to_canvas(x, y);
    engine->begin_paint(pic, this, mode);
    try {
        (engine->*click)(static_cast<int>(p.x), static_cast<int>(p.y));
        engine->end_paint();
    } catch (...) {
        // begin_paint must be matched by exactly one of end_paint and abort_paint, and the rethrow
        // leaves the failure to the caller.
        engine->abort_paint();
        throw;
    }
}

void CanvasView::magic_wand_click(int x, int y)
{
    region_click(x, y, CMD_MAGIC_WAND_TOOL, TOOL_MAGIC_WAND, &BrushEngine::magic_wand_click);
}

void CanvasView::bucket_click(int x, int y)
{
    region_click(x, y, CMD_BUCKET_TOOL, TOOL_BUCKET, &BrushEngine::bucket_click);
}

void CanvasView::brush_size_press(int x, int y)
{
    // Kept in canvas coordinates, so the drag measures from the same spot of the picture even when
    // the view moves.
    brush_preview.press_point = screen_to_canvas(x, y);
    brush_preview.center = c_dpoint(x, y);
}

void CanvasView::brush_size_drag(int x, int y)
{
    c_brush* brush = current_brush();
    if (!brush)
        return;
    const c_dpoint p = screen_to_canvas(x, y);
    // The distance from the press is the radius and the brush size is a diameter: a press at (100,
    // 100) and a pointer at (103, 104) on the canvas are 5 apart and ask for size 10.
    brush->set_size(2 * std::hypot(p.x - brush_preview.press_point.x, p.y - brush_preview.press_point.y), true);
    brush_preview.center = canvas_to_screen_point(brush_preview.press_point);
    // Uses the size read back from the brush, so the circle shows what set_size made of the
    // request. Only the distance from the centre matters, so the edge point is simply put to its
    // right.
    brush_preview.edge = c_dpoint(brush_preview.center.x + canvas_length_to_screen(brush->size) / 2,
                                  brush_preview.center.y);
    brush_preview.draw();
}

void CanvasView::brush_size_release()
{
    brush_preview.hide();
}

void CanvasView::nudge_selection(int dx, int dy)
{
    if (!pic)
        return;
    pic->set_command(CMD_MOVE_TOOL, nullptr);
    // A selection is lifted once and then moved: later nudges find it floating and only shift it.
    // The second test is needed because there may still be nothing floating after the attempt.
    if (!pic->floating)
        pic->float_selection();
    if (pic->floating)
        pic->move_floating(pic->floating->x + dx, pic->floating->y + dy);
}


} // namespace paint
