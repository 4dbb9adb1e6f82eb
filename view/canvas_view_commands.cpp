// The view commands of the 0x8B block: new views, zoom, fit, rotation, mirroring, scrolling,
// display switches, the rulers and the six stored vanishing-point pairs.
#include "view/canvas_view.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "seams/app/zoom_list.h"
#include "brush/brush_engine.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "view/canvas_rulers.h"
#include "view/rotation_steps.h"

#include <string>

namespace paint {

namespace {

constexpr double TURN_SMALL = 0.19634954084936207; // pi / 16
constexpr double TURN_LARGE = 0.7853981633974483;  // pi / 4
constexpr double TURN_HALF = 3.141592653589793;
// Scroll commands this much older than their message are dropped (queued key repeats).
constexpr DWORD STALE_SCROLL_MS = 100;

bool is_scroll_command(int id)
{
    return id >= CMD_SCROLL_LEFT && id <= CMD_SCROLL_DOWN;
}

int scroll_step()
{
    return g_config ? g_config->scroll_step : 100;
}

// The settings keys of vanishing-point pair n (1 to 6), point A (p1) or B (p2).
std::string vp_key(int n, int point, const char* axis)
{
    return "vp" + std::to_string(n) + "_p" + std::to_string(point) + axis;
}

c_dpoint load_vp(c_config_file* file, int n, int point)
{
    if (!file)
        return c_dpoint(0, 0);
    return c_dpoint(file->get_double_or(vp_key(n, point, ".x"), 0.0),
                    file->get_double_or(vp_key(n, point, ".y"), 0.0));
}

void save_vp(c_config_file* file, int n, int point, c_dpoint p)
{
    if (!file)
        return;
    file->set_double(vp_key(n, point, ".x"), p.x);
    file->set_double(vp_key(n, point, ".y"), p.y);
}

// A new view of the view's picture: in a new main window (form) or as a page of the current
// one; kind 1 is the Qt-native view.
void open(CanvasView& view, bool form, int kind)
{
    if (form)
        new_form();
    open_view(dynamic_cast<Pic*>(view.pic), kind);
}

// The enabled states of the commands that need a view, and of those that need none.
bool with_view(CanvasView* view)
{
    return view != nullptr;
}

bool with_picture(CanvasView* view)
{
    return view && get_active_pic();
}

bool with_shown_rulers(CanvasView* view)
{
    CPicture* picture = with_picture(view) ? get_active_pic() : nullptr;
    return picture && picture->rulers_shown;
}

bool always(CanvasView*)
{
    return true;
}

// The ruler's points from or to the stored pair of a vanishing-point command.
void load_vanishing_points(CanvasView& view, int id)
{
    c_config_file* file = get_main_config_file();
    const int n = id - CMD_LOAD_VANISHING_POINTS1 + 1;
    view.ruler_a = load_vp(file, n, 1);
    view.ruler_b = load_vp(file, n, 2);
    if (BrushEngine* engine = get_app_brush_engine()) {
        engine->ruler_point1 = view.ruler_a;
        engine->ruler_point2 = view.ruler_b;
    }
}

void save_vanishing_points(CanvasView& view, int id)
{
    c_config_file* file = get_main_config_file();
    const int n = id - CMD_SAVE_VANISHING_POINTS1 + 1;
    save_vp(file, n, 1, view.ruler_a);
    save_vp(file, n, 2, view.ruler_b);
}

// The view sits at the picture's integer centre, zoom 1, angle 0.
bool is_reset(const CanvasView* view)
{
    const CPicture* picture = view->pic;
    return view->zoom == 1.0 && view->angle == 0.0 && view->center.x == picture->width / 2 &&
           view->center.y == picture->height / 2;
}

} // namespace

void exec_view_command(CanvasView* view, int id)
{
    if (view)
        view->view_command(id);
}

bool is_view_dragging()
{
    const CanvasView* view = get_active_canvas_view2();
    return view && view->left_is_down;
}

void CanvasView::zoom_step_in()
{
    apply_zoom(zoom_step_up(zoom));
}

void CanvasView::zoom_step_out()
{
    apply_zoom(zoom_step_down(zoom));
}

void CanvasView::zoom_in_about(c_dpoint p)
{
    zoom_at(zoom_step_up(zoom), p);
}

void CanvasView::zoom_out_about(c_dpoint p)
{
    zoom_at(zoom_step_down(zoom), p);
}

// A view command: its work on the view (none for a command this view leaves to others) and
// whether it is enabled, for a view that may be null.
struct CanvasView::view_command_row {
    int id;
    void (*exec)(CanvasView& view, int id);
    bool (*enabled)(CanvasView* view);
};

const CanvasView::view_command_row* CanvasView::find_view_command(int id)
{
    using V = CanvasView;
    using P = CanvasView*;
    static const view_command_row rows[] = {
        {CMD_NEW_VIEW, [](V& v, int) { open(v, true, 0); }, with_view},
        {CMD_NEW_MIRROR_VIEW,
         [](V& v, int) {
             open(v, true, 0);
             CanvasView* partner = get_active_canvas_view2();
             if (partner && partner != &v) {
                 v.mirror_partner = partner;
                 partner->hflip = v.hflip ? 0 : 1;
                 partner->set_view(v.center.x, v.center.y, v.zoom, v.angle);
                 partner->redraw_everything();
             }
         },
         with_view},
        {CMD_NEW_TAB, [](V& v, int) { open(v, false, 0); }, with_view},
        {CMD_NEW_QT_VIEW, [](V& v, int) { open(v, true, 1); }, with_view},
        {CMD_NEW_QT_TAB, [](V& v, int) { open(v, false, 1); }, with_view},
        {CMD_RESET_VIEW,
         [](V& v, int) {
             if (!v.pic)
                 return;
             v.hflip = 0;
             v.vflip = 0;
             v.set_view(v.pic->width / 2, v.pic->height / 2, 1.0, 0.0);
             v.mark_all_tiles_dirty();
             v.repaint();
             v.view_changed();
         },
         [](P v) { return v && get_active_pic() && v->pic && !is_reset(v); }},
        {CMD_ZOOM_IN, [](V& v, int) { v.zoom_step_in(); }, [](P v) { return v && v->zoom < zoom_max(); }},
        {CMD_ZOOM_OUT, [](V& v, int) { v.zoom_step_out(); }, [](P v) { return v && v->zoom > zoom_min(); }},
        {CMD_ZOOM_100, [](V& v, int) { v.apply_zoom(1.0); }, [](P v) { return v && v->zoom != 1.0; }},
        // Fitting needs the picture and the host's client size.
        {CMD_FIT_ROTATED,
         [](V& v, int) {
             if (v.pic && v.host)
                 v.fit_rotated();
         },
         [](P v) { return v && v->pic && v->host && !v->is_fit_rotated(); }},
        {CMD_FIT,
         [](V& v, int) {
             if (v.pic && v.host)
                 v.fit();
         },
         [](P v) { return v && v->pic && v->host && !v->is_fit(); }},
        {CMD_RESET_ROTATION, [](V& v, int) { v.set_angle(0.0, true); }, [](P v) { return v && v->angle != 0.0; }},
        {CMD_ZOOM_IN_AT_CURSOR, [](V& v, int) { v.zoom_in_about(v.cursor_pos()); },
         [](P v) { return v && v->zoom < zoom_max(); }},
        {CMD_ZOOM_OUT_AT_CURSOR, [](V& v, int) { v.zoom_out_about(v.cursor_pos()); },
         [](P v) { return v && v->zoom > zoom_min(); }},
        {CMD_FLIP_VIEW_H, [](V& v, int) { v.set_hflip(!v.hflip); }, with_view},
        {CMD_FLIP_VIEW_V, [](V& v, int) { v.set_vflip(!v.vflip); }, with_view},
        {CMD_VIEW_ANTIALIAS, [](V& v, int) { v.set_antialias(!v.antialias); }, with_view},
        // The application switches to the next view.
        {CMD_NEXT_VIEW, nullptr, [](P) { return view_host().document_view_count() > 1; }},
        {CMD_VIEW_HQ_A, [](V& v, int) { v.set_hq_a(!v.hq_a); }, with_view},
        {CMD_VIEW_HQ_B, [](V& v, int) { v.set_hq_b(!v.hq_b); }, with_view},
        {CMD_FLIP_VIEW_H_AT_CURSOR, [](V& v, int) { v.set_hflip_at(!v.hflip, v.cursor_pos()); },
         with_view},
        {CMD_FLIP_VIEW_V_AT_CURSOR, [](V& v, int) { v.set_vflip_at(!v.vflip, v.cursor_pos()); },
         with_view},
        {CMD_SCROLL_LEFT, [](V& v, int) { v.scroll_clamped(scroll_step(), 0); }, with_view},
        {CMD_SCROLL_RIGHT, [](V& v, int) { v.scroll_clamped(-scroll_step(), 0); }, with_view},
        {CMD_SCROLL_UP, [](V& v, int) { v.scroll_clamped(0, scroll_step()); }, with_view},
        {CMD_SCROLL_DOWN, [](V& v, int) { v.scroll_clamped(0, -scroll_step()); }, with_view},
        {CMD_ROTATE_CW, [](V& v, int) { v.rotate_by(TURN_SMALL); }, with_view},
        {CMD_ROTATE_CCW, [](V& v, int) { v.rotate_by(-TURN_SMALL); }, with_view},
        {CMD_ROTATE_LARGE_CW, [](V& v, int) { v.rotate_by(TURN_LARGE); }, with_view},
        {CMD_ROTATE_LARGE_CCW, [](V& v, int) { v.rotate_by(-TURN_LARGE); }, with_view},
        {CMD_ROTATE_CW_AT_CURSOR, [](V& v, int) { v.rotate_at(TURN_SMALL, v.cursor_pos()); },
         with_view},
        {CMD_ROTATE_CCW_AT_CURSOR, [](V& v, int) { v.rotate_at(-TURN_SMALL, v.cursor_pos()); },
         with_view},
        {CMD_ROTATE_LARGE_CW_AT_CURSOR, [](V& v, int) { v.rotate_at(TURN_LARGE, v.cursor_pos()); },
         with_view},
        {CMD_ROTATE_LARGE_CCW_AT_CURSOR, [](V& v, int) { v.rotate_at(-TURN_LARGE, v.cursor_pos()); },
         with_view},
        {CMD_ROTATE_HALF_AT_CURSOR, [](V& v, int) { v.rotate_at(TURN_HALF, v.cursor_pos()); },
         with_view},
        // The six stored vanishing-point pairs: the ruler's points are loaded from or saved to
        // pair n, with or without a view.
        {CMD_LOAD_VANISHING_POINTS1, load_vanishing_points, always},
        {CMD_LOAD_VANISHING_POINTS2, load_vanishing_points, always},
        {CMD_LOAD_VANISHING_POINTS3, load_vanishing_points, always},
        {CMD_LOAD_VANISHING_POINTS4, load_vanishing_points, always},
        {CMD_LOAD_VANISHING_POINTS5, load_vanishing_points, always},
        {CMD_LOAD_VANISHING_POINTS6, load_vanishing_points, always},
        {CMD_SAVE_VANISHING_POINTS1, save_vanishing_points, always},
        {CMD_SAVE_VANISHING_POINTS2, save_vanishing_points, always},
        {CMD_SAVE_VANISHING_POINTS3, save_vanishing_points, always},
        {CMD_SAVE_VANISHING_POINTS4, save_vanishing_points, always},
        {CMD_SAVE_VANISHING_POINTS5, save_vanishing_points, always},
        {CMD_SAVE_VANISHING_POINTS6, save_vanishing_points, always},
        {CMD_ROTATE_STEP_CW, [](V& v, int) { v.rotate_snap_forward(); }, with_view},
        {CMD_ROTATE_STEP_CCW, [](V& v, int) { v.rotate_snap_back(); }, with_view},
        {CMD_ROTATION_SYMMETRY_CENTER, [](V& v, int) { v.active_mode = &v.rot_center_mode; }, with_picture},
        {CMD_MIRROR_SYMMETRY_AXIS, [](V& v, int) { v.active_mode = &v.mirror_mode; }, with_picture},
        {CMD_RULER, [](V& v, int) { toggle_rulers(v.pic); }, with_picture},
        {CMD_RULER_CHANGE_AXIS, [](V& v, int) { v.switch_ruler_axis(); }, with_shown_rulers},
        // The symmetry points at the cursor have no row until their feature exists: they are
        // disabled.
    };
    for (const view_command_row& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// One 15-degree step in the same screen direction whatever the mirroring: with one mirror flag
// the angle runs the other way on the screen.
void CanvasView::rotate_snap_forward()
{
    const bool one_flip = (hflip != 0) != (vflip != 0);
    apply_angle_steps(one_flip ? next_snap_angle_steps(angle_steps) : prev_snap_angle_steps(angle_steps));
}

void CanvasView::rotate_snap_back()
{
    const bool one_flip = (hflip != 0) != (vflip != 0);
    apply_angle_steps(one_flip ? prev_snap_angle_steps(angle_steps) : next_snap_angle_steps(angle_steps));
}

void CanvasView::view_command(int id)
{
    const DWORD since_message = timeGetTime() - static_cast<DWORD>(GetMessageTime());
    if (is_scroll_command(id) && since_message >= STALE_SCROLL_MS)
        return;
    const view_command_row* row = find_view_command(id);
    if (row && row->exec)
        row->exec(*this, id);
}

bool CanvasView::is_view_command_enabled(CanvasView* view, int id)
{
    const view_command_row* row = find_view_command(id);
    return row && row->enabled(view);
}

} // namespace paint
