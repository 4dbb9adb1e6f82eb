// The picture view: construction, the picture, and the view transform.
#include "view/pic_view.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "platform/cursor.h"
#include "platform/mmsystem.h"
#include "toolkit/sgui/control.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
// Bounds the wrapping loops of normalize_view_angle, which move by one turn a pass: 10000π is 5000
// turns, so at most about 5000 passes.
constexpr double ABSURD_ANGLE = 10000 * PI;
constexpr double HALF_DEGREE = PI / 360;
} // namespace

// Out of line because the header only forward-declares SubPath while its inline add_ui_path has to
// delete one.
void CCanvasUI::delete_owned(SubPath* sub_path)
{
    delete_sub_path(sub_path);
}

// ---- Free helpers ------------------------------------------------------------------------------

int32_t angle_to_steps(double a)
{
    const double steps = a * 3600 / TWO_PI;
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0;
    // converting NaN or an out-of-range value to an int is undefined. In range, 1.0 radian is
    // 572.96 steps and becomes 572, and -1.0 becomes -572.
    if (!(steps > -2147483648.0 && steps < 2147483648.0))
        return 0;
    return static_cast<int32_t>(steps);
}

double normalize_view_angle(double a)
{
    // NaN fails both comparisons and so becomes 0 as well.
    if (!(a >= -ABSURD_ANGLE && a <= ABSURD_ANGLE))
        return 0;
    while (a < 0)
        a += TWO_PI;
    while (a > TWO_PI)
        a -= TWO_PI;
    // Runs after the wrapping, so an angle just below a full turn snaps like one just above 0. It
    // also catches exactly 2π, which the loop above leaves alone.
    if (a < HALF_DEGREE || a > TWO_PI - HALF_DEGREE)
        a = 0;
    return a;
}

c_dpoint rotate_point(double x, double y, double a)
{
    return c_dpoint(x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a));
}

namespace {
// max(0, corners) - min(0, corners) of one coordinate of the rotated rectangle.
double rotated_extent(double w, double h, double a, bool along_x)
{
    // The fourth corner is the origin, which the rotation leaves in place; starting lo and hi at 0
    // accounts for it. A 200 x 100 rectangle turned by a quarter has x values 0, -100 and -100,
    // hence an extent of 100 along x, and 200 along y.
    const c_dpoint c[3] = {rotate_point(w, 0, a), rotate_point(w, h, a), rotate_point(0, h, a)};
    double lo = 0, hi = 0;
    for (const c_dpoint& p : c) {
        const double v = along_x ? p.x : p.y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return hi - lo;
}
} // namespace

double rotated_extent_x(double w, double h, double a)
{
    return rotated_extent(w, h, a, true);
}

double rotated_extent_y(double w, double h, double a)
{
    return rotated_extent(w, h, a, false);
}

void build_view_ramp(int32_t* ramp, double zoom)
{
    // Below 1.2 the ramp is the smooth curve 3t² - 2t³ on a 0 to 255 scale, in integers: entry 128
    // is -64 + 192 = 128, and entry 255 is -510 + 765 = 255.
    if (zoom < 1.2) {
        for (int i = 0; i < 256; ++i)
            ramp[i] = i * -2 * i * i / 65025 + i * 3 * i / 255;
        return;
    }
    for (int i = 0; i < 256; ++i)
        ramp[i] = i < 128 ? 0 : 255;
    // From 1.2 up, a hard step at 128 is overlaid with a straight slope about 256 / zoom entries
    // wide, centred on the step. Zoom 4 gives n = 64 and o = 96: entries 96 to 159 rise from 0 to
    // 252 by fours, with 0 before them and 255 after.
    const int n = static_cast<int>(256 / zoom);
    const int o = (256 - n) / 2;
    for (int b = 0; b < n; ++b)
        ramp[o + b] = static_cast<int32_t>(std::min(b * zoom, 255.0));
}

bool is_simple_zoom(double z)
{
    // Exact comparison works here because these powers of two have no rounding error in a double.
    return z == 1.0 || z == 0.5 || z == 0.25 || z == 0.125;
}

bool points_differ(c_dpoint a, c_dpoint b)
{
    return !(a.x == b.x && a.y == b.y);
}

// Undoes view_transform_canvas_to_screen in reverse order: mirrors, then the window middle and
// zoom, then the rotation and centre. In an 800 x 600 window at zoom 2, unrotated, with centre
// (100, 50), window point (500, 300) gives u = 50, v = 0 and so (150, 50). A zoom of 0 is replaced
// by 1 in the caller's transform too.
c_dpoint view_transform_screen_to_canvas(c_view_transform& t, double sx, double sy)
{
    const double W = t.width, H = t.height;
    if (t.vflip)
        sy = H - sy;
    if (t.hflip)
        sx = W - sx;
    if (t.zoom == 0)
        t.zoom = 1;
    const double u = (sx - W / 2) / t.zoom, v = (sy - H / 2) / t.zoom;
    return c_dpoint(u * t.cos_angle - v * t.sin_angle + t.center_x, u * t.sin_angle + v * t.cos_angle + t.center_y);
}

void view_transform_scroll_by(c_view_transform& t, double dx, double dy)
{
    // Whole pixels only: the fractions are dropped, so a move below one pixel on both axes does
    // nothing.
    const int ix = static_cast<int>(-dx), iy = static_cast<int>(-dy);
    if (ix == 0 && iy == 0)
        return;
    // Subtracting the mapped origin cancels the centre and window offsets, leaving the pixel step
    // turned, mirrored and scaled into canvas units. At zoom 2, unturned and unmirrored, dx = 10
    // moves the centre by -5, which shifts the picture 10 pixels right.
    const c_dpoint a = view_transform_screen_to_canvas(t, ix, iy);
    const c_dpoint b = view_transform_screen_to_canvas(t, 0, 0);
    t.center_x += a.x - b.x;
    t.center_y += a.y - b.y;
}

// ---- Construction and the picture ---------------------------------------------------------------

PicView::PicView(TControl* host_control, TCanvas* canvas, CPicture* picture)
    : PicListener("pic_view"), host(host_control), host_canvas(canvas)
{
    store_angle(0);
    if (host && host->parent()) {
        const int w = host->client_width(), h = host->client_height();
        back_buffer1 = new c_dib24;
        back_buffer2 = new c_dib24;
        back_buffer1->create(w, h);
        back_buffer2->create(w, h);
    }
    // A virtual call from a constructor reaches PicView's own set_picture, never a derived view's
    // override.
    set_picture(picture);
    // The ramp has no initial value, so it must be filled here even when there is no picture.
    build_ramp();
}

PicView::~PicView()
{
    pic_remove_listener(pic, this);
    delete_path(guide_paths);
    delete_path(ruler_paths);
    delete_path(ui_paths);
    delete_path(cursor_paths);
    delete back_buffer1;
    delete back_buffer2;
    delete[] cells;
    delete[] tile_revs;
}

void PicView::set_picture(CPicture* picture)
{
    if (picture == pic)
        return;
    pic_remove_listener(pic, this);
    pic = picture;
    // Needed here for a null picture, when rebuild_tile_revs is not called. Zoom, angle and
    // mirrors carry over to the new picture; only the centres are reset.
    delete[] tile_revs;
    tile_revs = nullptr;
    if (pic) {
        rebuild_tile_revs();
        pic_add_listener(pic, this);
        center = c_dpoint(pic->width / 2, pic->height / 2);
        rotation_center = center;
    }
    if (host)
        host->invalidate();
}

void PicView::rebuild_tile_revs()
{
    delete[] tile_revs;
    // Cleared before the allocation, so that if new throws, the destructor does not delete the old
    // table again.
    tile_revs = nullptr;
    if (pic)
        tile_revs = new c_tile_rev[static_cast<size_t>(pic->tiles_across) * pic->tiles_down]();
}

void PicView::on_redrawn()
{
    // The null test matters: as_canvas_view answers null for a plain view, which would otherwise
    // match a picture without an edit tool.
    if (pic && pic->edit_tool && pic->edit_tool == as_canvas_view())
        redraw_changed_visible();
}

void PicView::on_canvas_resized(CPicture* picture)
{
    if (picture != pic)
        return;
    // The table is sized by the picture's tile grid, so it is replaced before the redraw is
    // requested.
    rebuild_tile_revs();
    invalidate_all();
}

void PicView::on_message(std::string text)
{
    if (text != "ruler_off")
        return;
    clear_guide_paths();
    clear_ruler_paths();
    clear_ui_paths();
    // The clear operations do not redraw, so one notification follows all three. The cursor paths
    // are kept.
    ui_paths_changed();
}

void PicView::view_changed()
{
    app_sync_view(this);
}

// ---- Coordinates -------------------------------------------------------------------------------

c_view_transform PicView::get_transform() const
{
    c_view_transform t;
    t.width = width;
    t.height = height;
    t.zoom = zoom;
    t.vflip = vflip;
    t.hflip = hflip;
    t.cos_angle = cos_angle;
    t.sin_angle = sin_angle;
    t.cos_neg_angle = cos_neg_angle;
    t.sin_neg_angle = sin_neg_angle;
    t.center_x = center.x;
    t.center_y = center.y;
    return t;
}

c_dpoint PicView::canvas_to_screen(double x, double y) const
{
    return view_transform_canvas_to_screen(get_transform(), x, y);
}

c_dpoint PicView::screen_to_canvas(double x, double y)
{
    // Mends the view's own zoom, not just the copy below, which is why this method is not const.
    if (zoom == 0)
        zoom = 1;
    c_view_transform t = get_transform();
    return view_transform_screen_to_canvas(t, x, y);
}

c_dpoint PicView::screen_to_canvas_about_center(double x, double y, double z, double a) const
{
    c_view_transform t = get_transform();
    t.zoom = z == 0 ? 1 : z;
    // Only this pair is replaced, as the inverse mapping does not read the negated-angle pair; the
    // copy is therefore unfit for canvas-to-screen mapping.
    t.cos_angle = std::cos(a);
    t.sin_angle = std::sin(a);
    return view_transform_screen_to_canvas(t, x, y);
}

c_dpoint PicView::cursor_pos() const
{
    POINT p{0, 0};
    GetCursorPos(&p);
    if (host)
        p = host->screen_to_client(p);
    return c_dpoint(p.x, p.y);
}

// ---- Changing the transform -----------------------------------------------------------------------

void PicView::store_angle(double a)
{
    // The sines and cosines follow the normalised angle. The coordinate mappings read them and not
    // `angle`, so writing `angle` alone does not turn the view.
    angle = normalize_view_angle(a);
    cos_angle = std::cos(angle);
    sin_angle = std::sin(angle);
    cos_neg_angle = std::cos(-angle);
    sin_neg_angle = std::sin(-angle);
}

void PicView::build_ramp()
{
    build_view_ramp(ramp, zoom);
}

void PicView::redraw_everything()
{
    mark_all_tiles_dirty();
    invalidate_all();
}

void PicView::set_view(double cx, double cy, double z, double a)
{
    // Taken from the angle as given, before normalising and even when nothing else changes: -1
    // radian stores -572 steps, while `angle` becomes about 5.28.
    angle_steps = angle_to_steps(a);
    // NaN is replaced first because std::clamp would let it through.
    z = std::clamp(std::isnan(z) ? zoom : z, MIN_VIEW_ZOOM, MAX_VIEW_ZOOM);
    // An exact comparison that knows nothing of the mirrors. Callers that have already stored part
    // of the change must spoil a field first, or the redraw below is skipped.
    if (cx == center.x && cy == center.y && z == zoom && a == angle)
        return;
    center = c_dpoint(cx, cy);
    zoom = z;
    store_angle(a);
    mark_all_tiles_dirty();
    build_ramp();
    invalidate_all();
    view_changed();
    last_change_ms = timeGetTime();
}

void PicView::set_view_on_picture(double cx, double cy, double z, double a)
{
    if (!(std::isfinite(cx) && std::isfinite(cy) && std::isfinite(z) && std::isfinite(a)))
        return;
    // Without a picture both limits are 0, which puts the centre at (0, 0).
    const double w = pic ? pic->width : 0, h = pic ? pic->height : 0;
    set_view(std::clamp(cx, 0.0, w), std::clamp(cy, 0.0, h), z, a);
}

void PicView::apply_angle(double a, bool redraw)
{
    // Leaves angle_steps to the caller. With `redraw` false the caller must also see to the
    // redraw, as rotate_at does through set_view.
    store_angle(a);
    if (redraw) {
        redraw_everything();
        view_changed();
    }
}

void PicView::set_angle(double a, bool redraw)
{
    angle_steps = angle_to_steps(a);
    apply_angle(a, redraw);
}

void PicView::apply_angle_steps(int steps)
{
    // Stored as given: set_angle would derive the steps from the angle again, and truncation could
    // lose one.
    angle_steps = steps;
    apply_angle(TWO_PI * steps / 3600, true);
}

void PicView::apply_zoom(double z)
{
    // The helpers that convert lengths divide by the zoom. Other values are taken without
    // set_view's limits.
    if (z == 0)
        return;
    if (z != zoom) {
        zoom = z;
        mark_all_tiles_dirty();
        build_ramp();
    }
    view_changed();
    last_change_ms = timeGetTime();
}

void PicView::zoom_at(double z, c_dpoint anchor)
{
    if (z == 0 || z == zoom)
        return;
    // The canvas point under the anchor is read at the old and the new zoom, and the centre moves
    // back by the difference. In an 800-pixel-wide unturned view with centre x 100 and anchor x
    // 500, going from zoom 1 to 2 gives p.x = 200 and q.x = 150; the centre becomes 150 and the
    // anchor shows 200 again.
    const c_dpoint p = screen_to_canvas(anchor.x, anchor.y);
    zoom = z;
    const c_dpoint q = screen_to_canvas(anchor.x, anchor.y);
    // The zoom is stored already: set_view would see no change when the centre stays.
    zoom = -1;
    set_view(center.x - (q.x - p.x), center.y - (q.y - p.y), z, angle);
}

void PicView::rotate_at(double delta, c_dpoint anchor)
{
    const c_dpoint p = screen_to_canvas(anchor.x, anchor.y);
    // Keeps a positive delta clockwise on screen. A single mirror reverses the sense of rotation,
    // while two together amount to a half turn and do not.
    if ((hflip != 0) == (vflip != 0))
        delta = -delta;
    // Stored without a redraw so that the next mapping already uses the new sines and cosines.
    set_angle(angle + delta, false);
    const c_dpoint q = screen_to_canvas(anchor.x, anchor.y);
    const double a = angle;
    // A turn about the middle keeps the centre: make set_view see the change anyway.
    angle = -1;
    set_view(center.x - (q.x - p.x), center.y - (q.y - p.y), zoom, a);
}

void PicView::rotate_by(double delta)
{
    if ((hflip != 0) == (vflip != 0))
        delta = -delta;
    set_angle(angle + delta, true);
}

void PicView::set_hflip(bool f)
{
    set_flip(hflip, f);
}

void PicView::set_vflip(bool f)
{
    set_flip(vflip, f);
}

void PicView::set_hflip_at(bool f, c_dpoint anchor)
{
    set_flip_at(hflip, f, anchor);
}

void PicView::set_vflip_at(bool f, c_dpoint anchor)
{
    set_flip_at(vflip, f, anchor);
}

void PicView::set_flip(BYTE& flag, bool f)
{
    if (BYTE(f) == flag)
        return;
    flag = f;
    redraw_everything();
    view_changed();
}

// The canvas point under the anchor stays where it is.
void PicView::set_flip_at(BYTE& flag, bool f, c_dpoint anchor)
{
    if (BYTE(f) == flag)
        return;
    const c_dpoint p = screen_to_canvas(anchor.x, anchor.y);
    flag = f;
    const c_dpoint q = screen_to_canvas(anchor.x, anchor.y);
    const double a = angle;
    // set_view does not compare the mirrors, and an anchor at the window middle leaves the centre
    // unchanged. A normalised angle is never negative, so -1 forces the change through.
    angle = -1;
    set_view(center.x - (q.x - p.x), center.y - (q.y - p.y), zoom, a);
}

void PicView::set_antialias(bool f)
{
    if (BYTE(f) == antialias)
        return;
    antialias = f;
    // The transform is unchanged, so view_changed is not called.
    redraw_everything();
}

void PicView::set_hq_a(bool f)
{
    if (BYTE(f) == hq_a)
        return;
    hq_a = f;
    redraw_everything();
}

void PicView::set_hq_b(bool f)
{
    if (BYTE(f) == hq_b)
        return;
    hq_b = f;
    redraw_everything();
}

void PicView::fit()
{
    const double w = pic->width, h = pic->height;
    // The smaller ratio makes both sides fit: 4000 x 3000 in an 800 x 800 client area gives
    // min(0.2, 0.267) = 0.2. Needs both a picture and a host.
    const double z = std::min(host->client_width() / w, host->client_height() / h);
    set_view(std::trunc(w / 2), std::trunc(h / 2), z, 0);
}

void PicView::fit_rotated()
{
    const double w = pic->width, h = pic->height;
    const double ex = rotated_extent_x(w, h, angle), ey = rotated_extent_y(w, h, angle);
    const double z = std::min(host->client_width() / ex, host->client_height() / ey);
    set_view(std::trunc(w / 2), std::trunc(h / 2), z, angle);
}

bool PicView::is_fit() const
{
    const double w = pic->width, h = pic->height;
    const double z = std::min(host->client_width() / w, host->client_height() / h);
    // The comparisons are exact, so these expressions must stay the same as those in fit.
    return center.x == std::trunc(w / 2) && center.y == std::trunc(h / 2) && angle == 0 && zoom == z;
}

bool PicView::is_fit_rotated() const
{
    const double w = pic->width, h = pic->height;
    const double ex = rotated_extent_x(w, h, angle), ey = rotated_extent_y(w, h, angle);
    const double z = std::min(host->client_width() / ex, host->client_height() / ey);
    // The angle needs no test of its own, as the extents are already computed from it.
    return center.x == std::trunc(w / 2) && center.y == std::trunc(h / 2) && zoom == z;
}

} // namespace paint
