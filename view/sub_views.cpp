// The navigator and the layer view.
#include "view/sub_views.h"

#include "document/picture.h"
#include "foundation/params.h"
#include "toolkit/sgui/canvas.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {
constexpr double PI = 3.14159265358979323846;
// The follow navigator leaves room for the picture turned by any angle.
constexpr double FOLLOW_ROOM = 1.4;

double distance(c_dpoint a, c_dpoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

// ---- Sub view and layer view ------------------------------------------------------------------------

c_sub_view::c_sub_view(TControl* host, TCanvas* host_canvas, CPicture* picture)
    : PicView(host, host_canvas, picture)
{
}

c_layer_view::c_layer_view(TControl* host, TCanvas* host_canvas, CPicture* picture)
    : c_sub_view(host, host_canvas, picture)
{
    layer_source = 1;
}

// Brings the view in line with the current layer, the flip option and the target before the base
// class renders, so that the rendering already uses the new state.
void c_layer_view::idle_render(int* budget, bool* done)
{
    CLayer* layer = pic ? pic->get_current_clayer() : nullptr;
    // The remembered pointer serves to notice a switch of layer, after which the tiles show the
    // wrong one.
    if (layer != shown_layer) {
        mark_all_tiles_dirty();
        shown_layer = layer;
    }
    if (BYTE(prm::picture_view_option) != hflip)
        set_hflip(prm::picture_view_option);
    // The 64-bit products cannot overflow, and the test keeps the division below from a zero area.
    // The zoom goes by the square root of the area ratio: a 200 x 100 view beside an 800 x 400
    // target has a sixteenth of its area and takes a quarter of its zoom.
    if (target && int64_t(target->width) * target->height > 0 && int64_t(width) * height > 0) {
        const double own = double(width) * height, theirs = double(target->width) * target->height;
        set_view(target->center.x, target->center.y, target->zoom * std::sqrt(own / theirs), target->angle);
    }
    c_sub_view::idle_render(budget, done);
}

// ---- Navigator ----------------------------------------------------------------------------------------

NaviView::NaviView(TControl* host, TCanvas* host_canvas, CPicture* picture) : PicView(host, host_canvas, picture) {}

void NaviView::on_canvas_resized(CPicture* picture)
{
    if (picture == pic && pic && pic->width > 0 && pic->height > 0 && host) {
        center = c_dpoint(pic->width / 2, pic->height / 2);
        // The smaller ratio fits the whole picture: a 1000 x 1000 picture in a 200 x 100 window
        // gets zoom 0.1.
        zoom = std::min(double(host->client_width()) / pic->width, double(host->client_height()) / pic->height);
        build_ramp();
    }
    PicView::on_canvas_resized(picture);
}

void NaviView::resize(int w, int h)
{
    PicView::resize(w, h);
    // Keeps the next draw_view_frame from erasing segments at places that date from the old size.
    frame_drawn = false;
    if (pic && pic->width > 0 && pic->height > 0) {
        const double z = std::min(double(w) / pic->width, double(h) / pic->height);
        apply_zoom(follow ? z / FOLLOW_ROOM : z);
    }
}

void NaviView::invalidate_all()
{
    PicView::invalidate_all();
    // Cleared before the call below, so that the frame is drawn afresh without erasing the old
    // one.
    frame_drawn = false;
    draw_view_frame();
}

void NaviView::update_changed_tiles()
{
    PicView::update_changed_tiles();
    // Comes after the tiles, so that tiles updated here cannot cover the frame.
    draw_view_frame();
}

void NaviView::set_target_view(PicView* view)
{
    if (view != target)
        target = view;
}

void NaviView::fit_to_window()
{
    if (!pic || !host || pic->width <= 0 || pic->height <= 0)
        return;
    const double z = std::min(double(host->client_width()) / pic->width, double(host->client_height()) / pic->height);
    // The follow navigator keeps the room for the turned picture that resize gave it.
    apply_zoom(follow ? z / FOLLOW_ROOM : z);
}

// Maps a navigator pixel to the target's pixel by way of the canvas point under it. The caller
// must have checked that target is not null.
c_dpoint NaviView::target_point(double x, double y)
{
    const c_dpoint c = screen_to_canvas(x, y);
    return target->canvas_to_screen(c.x, c.y);
}

void NaviView::draw_view_frame()
{
    // The angle and flips are matched before the corners are mapped, since the mapping depends on
    // them.
    if (follow && pic && target) {
        if (target->angle != angle)
            set_angle(target->angle, true);
        if (target->hflip != hflip)
            set_hflip(target->hflip);
        if (target->vflip != vflip)
            set_vflip(target->vflip);
    }
    if (!pic || !target || !host_canvas)
        return;
    const double W = target->width, H = target->height;
    const c_dpoint corners[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    c_dpoint c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = canvas_to_screen_point(target->screen_to_canvas(corners[i].x, corners[i].y));
    // The frame drawn at another place before would stay on the window: nothing else erases it.
    bool moved = false;
    for (int i = 0; i < 4; ++i)
        moved = moved || points_differ(c[i], frame[i]);
    if (moved && frame_drawn)
        erase_view_frame();
    // The side from c[0] to c[1] is the target's top edge; its own colour shows which way up the
    // view is.
    host_canvas->pen().set_color(NAVI_FRAME_TOP_COLOR);
    draw_segment(c[0], c[1]);
    host_canvas->pen().set_color(NAVI_FRAME_COLOR);
    draw_segment(c[1], c[2]);
    draw_segment(c[2], c[3]);
    draw_segment(c[3], c[0]);
    for (int i = 0; i < 4; ++i)
        frame[i] = c[i];
    // Without a back buffer or a window the flag stays false, and the next call draws without
    // erasing.
    frame_drawn = back_buffer1 && host && host->has_window();
}

void NaviView::erase_view_frame()
{
    // The remainder closes the outline: the last side runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i)
        erase_segment(frame[i], frame[(i + 1) % 4]);
    frame_drawn = false;
}

int NaviView::hit_test(int x, int y)
{
    if (!target)
        return DRAG_NONE;
    const double W = target->width, H = target->height;
    const c_dpoint p = target_point(x, y);
    // Six navigator pixels expressed in target pixels, so that the grab margin keeps its size
    // under the pointer. At navigator zoom 0.1 and target zoom 1 it is 60.
    const double h = target->canvas_length_to_screen(screen_length_to_canvas(6));
    if (-h < p.x && p.x < W + h && -h < p.y && p.y < H + h) {
        const double c = 1.5 * h;
        // Corners are tested before edges because the two zones overlap. With h at 60, a corner
        // reaches 90 pixels into the view and an edge band 60.
        if (prm::corner_zones_on && ((p.x < c && p.y < c) || (p.x > W - c && p.y < c) ||
                                     (p.x > W - c && p.y > H - c) || (p.x < c && p.y > H - c)))
            return DRAG_ZOOM;
        if (prm::corner_zones_option && (p.x < h || p.y < h || p.x > W - h || p.y > H - h))
            return DRAG_ROTATE;
    }
    // Also decides for points in the margin when no zone took them: outside the view they jump,
    // inside they move.
    return 0 <= p.x && p.x < W && 0 <= p.y && p.y < H ? DRAG_MOVE : DRAG_JUMP;
}

void NaviView::centre_target_at(int x, int y)
{
    const c_dpoint m = target->canvas_to_screen_point(target->center);
    const c_dpoint t = target_point(x, y);
    // The scroll is the centre minus the wanted point: with the centre at 400 and the click at
    // 500, it is -100 across.
    target->scroll_clamped(m.x - t.x, m.y - t.y);
}

bool NaviView::offset_angle(int x, int y, double& a)
{
    const c_dpoint q = screen_to_canvas(x, y);
    const double dx = std::trunc(q.x - target->center.x), dy = std::trunc(q.y - target->center.y);
    // Offsets are cut to whole canvas pixels, so a point less than one pixel from the centre both
    // ways has no direction. Returning here avoids dividing zero by zero and leaves a untouched.
    if (dx == 0 && dy == 0)
        return false;
    a = std::acos(dx / std::sqrt(dx * dx + dy * dy));
    // acos covers only 0 to pi, so the sign of dy picks the other half: (0, -5) gives pi / 2, then
    // 3 pi / 2.
    if (dy < 0)
        a = 2 * PI - a;
    return true;
}

void NaviView::mouse_down(int x, int y, int)
{
    if (!target)
        return;
    // The mode is fixed at the press, so a drag keeps its action when the pointer crosses into
    // another zone.
    drag_mode = hit_test(x, y);
    if (drag_mode == DRAG_NONE)
        return;
    target->moving = 1;
    switch (drag_mode) {
    case DRAG_JUMP: centre_target_at(x, y); break;
    case DRAG_MOVE: last_mouse = c_dpoint(x, y); break;
    case DRAG_ZOOM: corner_distance = distance(target->center, screen_to_canvas(x, y)); break;
    case DRAG_ROTATE: {
        double a = 0;
        offset_angle(x, y, a);
        edge_angle = a;
        break;
    }
    default: break;
    }
}

void NaviView::mouse_drag(int x, int y, int)
{
    if (!target)
        return;
    switch (drag_mode) {
    case DRAG_JUMP: centre_target_at(x, y); break;
    case DRAG_MOVE: {
        // Both ends are mapped through the same target state, before the scroll changes it. That
        // is why last_mouse is kept in navigator pixels.
        const c_dpoint a = target_point(last_mouse.x, last_mouse.y), b = target_point(x, y);
        target->scroll_by(-(b.x - a.x), -(b.y - a.y));
        last_mouse = c_dpoint(x, y);
        break;
    }
    case DRAG_ZOOM: {
        const double f = distance(target->center, screen_to_canvas(x, y));
        if (f != 0) {
            // Pulling a corner from 100 to 50 canvas pixels from the centre doubles the zoom, as a
            // smaller frame shows less canvas. A zero distance is skipped and the old one kept.
            target->apply_zoom(corner_distance / f * target->zoom);
            corner_distance = f;
        }
        break;
    }
    case DRAG_ROTATE: {
        double a = 0;
        if (!offset_angle(x, y, a))
            break;
        // Adds only the turn since the last event. Going from 6.2 to 0.1 adds -6.1, the same
        // direction as about +0.18.
        target->set_angle(target->angle + a - edge_angle, true);
        edge_angle = a;
        break;
    }
    default: break;
    }
}

void NaviView::mouse_up(int, int, int)
{
    if (!target || drag_mode < DRAG_MOVE || drag_mode > DRAG_ROTATE)
        return;
    // Cleared first, so that the repaint runs with the flag already off.
    target->moving = 0;
    target->mark_all_tiles_dirty();
    target->repaint();
    drag_mode = DRAG_NONE;
}

void NaviView::hover(int x, int y, int)
{
    // Indexed by the value hit_test returns, so the entries must follow the numeric order of the
    // DRAG_ constants, none of which may exceed 4.
    static const int kinds[5] = {0, 3, 0, 1, 2};
    if (host)
        host->set_cursor_kind(kinds[hit_test(x, y)]);
}

} // namespace paint
