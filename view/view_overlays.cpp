// The picture view's overlays: the outlines drawn over the rendered picture into back buffer 2
// (never into back buffer 1, which keeps the clean picture a cell is recomposed from), the
// pixel plotters they use, and the strokes the navigator draws straight onto its window.
#include "view/pic_view.h"

#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/tool_ids.h"
#include "platform/gdi_draw.h"
#include "platform/wingdi.h"
#include "seams/tools/tool_seam.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"
#include "view/blit_kernels.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

// A segment across 65,536 pixels is below one pixel after 17 halvings: 24 levels end every
// curve that can reach a bitmap, and a malformed one (a huge or non-finite point) ends there too.
constexpr int MAX_BEZIER_DEPTH = 24;

// Where the plotters set their pixels: a 24-bit bitmap (rows from the top through `pixel`), or
// the window's 32-bit pixels within their clip.
struct dib_target {
    c_dib24_base* bitmap;
    int width() const { return bitmap->width; }
    int height() const { return bitmap->height; }
    void set(int x, int y, Rgb colour) const
    {
        unsigned char* p = bitmap->pixel(x, y);
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
    }
};

struct window_target {
    const c_pixels32* pixels;
    int view_width;
    int view_height;
    int width() const { return view_width; }
    int height() const { return view_height; }
    void set(int x, int y, Rgb colour) const
    {
        if (x < pixels->clip_left || x >= pixels->clip_right || y < pixels->clip_top || y >= pixels->clip_bottom)
            return;
        unsigned char* p = pixels->row0 + pixels->stride * y + std::ptrdiff_t(x) * 4;
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
        p[3] = pixels->fourth;
    }
};

// `inside`: all four points lie on the target, and so does every piece of the curve (it stays in
// their hull): the tests against the edges are left out below.
template <class Target>
void plot_bezier_at(const Target& t, const c_dpoint* p, Rgb colour, int depth, bool inside)
{
    const double W = t.width(), H = t.height();
    if (!inside) {
        if ((p[0].x < 0 && p[1].x < 0 && p[2].x < 0 && p[3].x < 0) ||
            (p[0].y < 0 && p[1].y < 0 && p[2].y < 0 && p[3].y < 0) ||
            (p[0].x > W && p[1].x > W && p[2].x > W && p[3].x > W) ||
            (p[0].y > H && p[1].y > H && p[2].y > H && p[3].y > H))
            return;
        inside = true;
        for (int i = 0; i < 4; ++i)
            inside = inside && p[i].x >= 0 && p[i].x < W && p[i].y >= 0 && p[i].y < H;
    }
    if ((std::fabs(p[3].x - p[0].x) < 1 && std::fabs(p[3].y - p[0].y) < 1) || depth >= MAX_BEZIER_DEPTH) {
        if (inside || (p[0].x >= 0 && p[0].x < W && p[0].y >= 0 && p[0].y < H))
            t.set(static_cast<int>(p[0].x), static_cast<int>(p[0].y), colour);
        return;
    }
    auto mid = [](c_dpoint a, c_dpoint b) { return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2); };
    const c_dpoint p01 = mid(p[0], p[1]), p12 = mid(p[1], p[2]), p23 = mid(p[2], p[3]);
    const c_dpoint p012 = mid(p01, p12), p123 = mid(p12, p23), m = mid(p012, p123);
    const c_dpoint first[4] = {p[0], p01, p012, m};
    const c_dpoint second[4] = {m, p123, p23, p[3]};
    plot_bezier_at(t, first, colour, depth + 1, inside);
    plot_bezier_at(t, second, colour, depth + 1, inside);
}

template <class Target>
void plot_curve(const Target& t, const c_dpoint* points, Rgb colour)
{
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return;
    plot_bezier_at(t, points, colour, 0, false);
}

template <class Target>
void plot_sub_path(PicView& view, const Target& t, const SubPath* sub_path, Rgb colour)
{
    if (!sub_path)
        return;
    for (int i = 0; i + 1 < sub_path->items.size(); ++i) {
        const c_path_item* a = sub_path->items.at(i);
        const c_path_item* b = sub_path->items.at(i + 1);
        const c_dpoint p[4] = {view.canvas_to_screen_point(a->anchor), view.canvas_to_screen_point(a->out),
                               view.canvas_to_screen_point(b->in), view.canvas_to_screen_point(b->anchor)};
        plot_curve(t, p, colour);
    }
}

template <class Target>
void plot_path(PicView& view, const Target& t, const Path* path, Rgb colour)
{
    if (!path)
        return;
    for (int i = 0; i < path->sub_paths.size(); ++i)
        plot_sub_path(view, t, path->sub_paths.at(i), colour);
}

Rgb param_colour(int r, int g, int b)
{
    return Rgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

c_dpoint midpoint(c_dpoint a, c_dpoint b)
{
    return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

int trunc_coordinate(double v)
{
    return static_cast<int>(std::max(-1.0e9, std::min(1.0e9, v)));
}

} // namespace

void plot_bezier(c_dib24_base* bitmap, const c_dpoint* points, Rgb colour)
{
    if (bitmap && bitmap->bits && points)
        plot_curve(dib_target{bitmap}, points, colour);
}

int plot_dotted_line(c_dib24_base* bitmap, double x0, double y0, double x1, double y1, Rgb colour, int step)
{
    if (!bitmap || !bitmap->bits)
        return 0;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return 0;
    step = std::max(step, 1);
    const bool x_major = std::fabs(x1 - x0) > std::fabs(y1 - y0);
    // Along the major axis u, across it v; the pixel is (u, v) or (v, u).
    double u0 = x_major ? x0 : y0, v0 = x_major ? y0 : x0, u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    const int along = x_major ? bitmap->width : bitmap->height;
    const int across = x_major ? bitmap->height : bitmap->width;
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const int end = std::min(along, trunc_coordinate(u1));
    if (u1 == u0)
        return end;
    const double slope = (v1 - v0) / (u1 - u0);
    double v = v0;
    if (u0 < 0) {
        v += -u0 * slope;
        u0 = 0;
    }
    const dib_target t{bitmap};
    for (int u = trunc_coordinate(u0); u < end; u += step) {
        if (v >= 0 && v < across) {
            const int iv = static_cast<int>(v);
            if (x_major)
                t.set(u, iv, colour);
            else
                t.set(iv, u, colour);
        }
        v += slope * step;
    }
    return end;
}

void blit_segment_bounds(HDC window, c_dpoint a, c_dpoint b, HDC memory)
{
    const int left = trunc_coordinate(std::min(a.x, b.x) - 1), top = trunc_coordinate(std::min(a.y, b.y) - 1);
    const int right = trunc_coordinate(std::max(a.x, b.x) + 1), bottom = trunc_coordinate(std::max(a.y, b.y) + 1);
    if (right > left && bottom > top)
        BitBlt(window, left, top, right - left, bottom - top, memory, left, top, SRCCOPY);
}

// ---- The lists ----------------------------------------------------------------------------------------

namespace {
void append_to(Path*& list, SubPath* sub_path)
{
    if (!sub_path)
        return;
    if (!list)
        list = new_path();
    list->sub_paths.push_back(sub_path);
}

void clear_list(Path*& list)
{
    delete_path(list);
    list = nullptr;
}
} // namespace

void PicView::clear_ui_paths()
{
    clear_list(ui_paths);
}

void PicView::add_ui_path(SubPath* sub_path)
{
    append_to(ui_paths, sub_path);
}

void PicView::add_guide_path(SubPath* sub_path)
{
    append_to(guide_paths, sub_path);
}

void PicView::clear_guide_paths()
{
    clear_list(guide_paths);
}

void PicView::add_ruler_path(SubPath* sub_path)
{
    append_to(ruler_paths, sub_path);
}

void PicView::clear_ruler_paths()
{
    clear_list(ruler_paths);
}

void PicView::add_cursor_path(SubPath* sub_path)
{
    append_to(cursor_paths, sub_path);
}

void PicView::clear_cursor_paths()
{
    clear_list(cursor_paths);
}

void PicView::ui_paths_changed()
{
    if (cells)
        for (int i = 0; i < cells_x * cells_y; ++i)
            cells[i].recompose = 1;
    repaint();
}

// ---- Drawing ----------------------------------------------------------------------------------------

bool PicView::has_path_overlays()
{
    if (guide_paths || ruler_paths || ui_paths || cursor_paths)
        return true;
    return pic && (pic->current_tool_sub_path || pic->named_path_count() > 0);
}

void PicView::draw_sub_path(c_dib24_base* bitmap, const SubPath* sub_path, Rgb colour)
{
    if (bitmap && bitmap->bits)
        plot_sub_path(*this, dib_target{bitmap}, sub_path, colour);
}

void PicView::draw_path(c_dib24_base* bitmap, const Path* path, Rgb colour)
{
    if (bitmap && bitmap->bits)
        plot_path(*this, dib_target{bitmap}, path, colour);
}

namespace {
// Steps 2 to 7 of the overlay pass.
template <class Target>
void plot_path_overlays(PicView& view, const Target& t)
{
    CPicture* pic = view.pic;
    if (pic && pic->current_tool_sub_path)
        plot_sub_path(view, t, pic->current_tool_sub_path, Rgb(255, 0, 0));
    plot_path(view, t, view.ruler_paths,
              param_colour(prm::overlay_outline_red, prm::overlay_outline_green, prm::overlay_outline_blue));
    plot_path(view, t, view.ui_paths, Rgb(227, 0, 0));
    plot_path(view, t, view.guide_paths, Rgb(67, 67, 185));
    if (pic && pic->named_path_count() > 0)
        plot_path(view, t, pic->named_path_at(0), Rgb(0, 0, 255));
    if (view.cursor_paths && is_brush_tool(get_effective_tool()))
        plot_path(view, t, view.cursor_paths,
                  param_colour(prm::tool_outline_red, prm::tool_outline_green, prm::tool_outline_blue));
}
} // namespace

void PicView::draw_overlays(c_dib24* bitmap)
{
    if (!bitmap || !bitmap->bits)
        return;
    draw_overlay(bitmap);
    if (has_path_overlays())
        plot_path_overlays(*this, dib_target{bitmap});
}

void PicView::draw_path_overlays(const c_pixels32& window)
{
    if (window.row0 && has_path_overlays())
        plot_path_overlays(*this, window_target{&window, width, height});
}

// ---- Strokes on the window ---------------------------------------------------------------------------

void PicView::draw_segment(c_dpoint a, c_dpoint b)
{
    if (!back_buffer1 || !host_canvas || !host_canvas->owner() || !host_canvas->owner()->has_window())
        return;
    const c_dpoint m = midpoint(a, b), q1 = midpoint(a, m), q3 = midpoint(m, b);
    c_canvas scope(host_canvas);
    HDC dc = host_canvas->handle();
    // The canvas's pen record in a pen of its own (the canvas's lines know only red and black).
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(host_canvas->pen().color()));
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, trunc_coordinate(a.x), trunc_coordinate(a.y), nullptr);
    for (const c_dpoint& p : {q1, m, q3, b})
        LineTo(dc, trunc_coordinate(p.x), trunc_coordinate(p.y));
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void PicView::erase_segment(c_dpoint a, c_dpoint b)
{
    if (!back_buffer1 || !back_buffer1->bitmap || !host_canvas || !host_canvas->owner() ||
        !host_canvas->owner()->has_window() || suspended)
        return;
    fill_back_buffers();
    const c_dpoint m = midpoint(a, b), q1 = midpoint(a, m), q3 = midpoint(m, b);
    c_canvas scope(host_canvas);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, back_buffer1->bitmap);
    const c_dpoint pieces[5] = {a, q1, m, q3, b};
    for (int i = 0; i < 4; ++i)
        blit_segment_bounds(host_canvas->handle(), pieces[i], pieces[i + 1], memory);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

} // namespace paint
