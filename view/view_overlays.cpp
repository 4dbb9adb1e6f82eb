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
#include "view/overlay_curves.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

// The window points of every segment of the sub-path, as curves of the colour.  Neighbouring
// points that are one canvas point (a handle on its anchor, the anchor a segment shares with the
// next) are mapped once.
void collect_sub_path(const c_view_transform& t, c_overlay_curves& out, const SubPath* sub_path, Rgb colour)
{
    // A segment needs two items, so a shorter sub-path adds nothing.
    if (!sub_path || sub_path->items.size() < 2)
        return;
    auto same = [](c_dpoint a, c_dpoint b) { return a.x == b.x && a.y == b.y; };
    const c_path_item* a = sub_path->items.at(0);
    c_dpoint anchor = view_transform_canvas_to_screen(t, a->anchor.x, a->anchor.y);
    // The items lie apart in memory, rarely in the cache when a render starts: fetched ahead.
    constexpr int AHEAD = 8;
    // Fetches items 1 to 7; the main loop then fetches item i + 8 at step i, beginning with item
    // 8, so that between them the two loops cover the rest of the sub-path.
    for (int i = 1; i < std::min(AHEAD, sub_path->items.size()); ++i)
        __builtin_prefetch(sub_path->items.at(i));
    for (int i = 0; i + 1 < sub_path->items.size(); ++i) {
        if (i + AHEAD < sub_path->items.size())
            __builtin_prefetch(sub_path->items.at(i + AHEAD));
        a = sub_path->items.at(i);
        const c_path_item* b = sub_path->items.at(i + 1);
        c_dpoint p[4];
        p[0] = anchor;
        // The comparison is exact, and a match reuses the mapped anchor. Five items joined by
        // straight segments with their handles on the anchors thus cost 5 mappings instead of 16.
        p[1] = same(a->out, a->anchor) ? p[0] : view_transform_canvas_to_screen(t, a->out.x, a->out.y);
        p[3] = view_transform_canvas_to_screen(t, b->anchor.x, b->anchor.y);
        p[2] = same(b->in, b->anchor) ? p[3] : view_transform_canvas_to_screen(t, b->in.x, b->in.y);
        out.add(p, colour);
        anchor = p[3];
    }
}

void collect_path(const c_view_transform& t, c_overlay_curves& out, const Path* path, Rgb colour)
{
    if (!path)
        return;
    for (int i = 0; i < path->sub_paths.size(); ++i)
        collect_sub_path(t, out, path->sub_paths.at(i), colour);
}

// The parameters are plain ints and may lie outside a colour byte: 300 becomes 255 and -5 becomes
// 0.
Rgb param_colour(int r, int g, int b)
{
    return Rgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

c_dpoint midpoint(c_dpoint a, c_dpoint b)
{
    return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Limits the value before the cast, because converting a double that does not fit an int is
// undefined. The argument order matters for NaN: it fails the comparison in std::min and comes out
// as 1.0e9. The cast drops the fraction toward zero, so -0.5 gives 0.
int trunc_coordinate(double v)
{
    return static_cast<int>(std::max(-1.0e9, std::min(1.0e9, v)));
}

} // namespace

// Expects four window points in the order anchor, handle, handle, anchor, and clips the curve to
// the whole bitmap.
void plot_bezier(c_dib24_base* bitmap, const c_dpoint* points, Rgb colour)
{
    if (!bitmap || !bitmap->bits || !points)
        return;
    c_overlay_curves one;
    one.add(points, colour);
    one.plot(bitmap, TRect{0, 0, bitmap->width, bitmap->height});
}

// Walks the longer axis and sets one pixel every step pixels, the end excluded. From (0, 0) to
// (10, 5) with step 2 the slope is 0.5, so the pixels are (0, 0), (2, 1), (4, 2), (6, 3) and (8,
// 4). The result is the end coordinate on the longer axis, cut to the bitmap's size, here 10; a
// missing bitmap or a point that is not finite gives 0.
int plot_dotted_line(c_dib24_base* bitmap, double x0, double y0, double x1, double y1, Rgb colour, int step)
{
    if (!bitmap || !bitmap->bits)
        return 0;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return 0;
    // A step of 0 or less would keep the loop below from ever reaching its end.
    step = std::max(step, 1);
    const bool x_major = std::fabs(x1 - x0) > std::fabs(y1 - y0);
    // Along the major axis u, across it v; the pixel is (u, v) or (v, u).
    double u0 = x_major ? x0 : y0, v0 = x_major ? y0 : x0, u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
    const int along = x_major ? bitmap->width : bitmap->height;
    const int across = x_major ? bitmap->height : bitmap->width;
    // The loop only counts upward, so a line given backwards is turned round, both coordinates
    // together.
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const int end = std::min(along, trunc_coordinate(u1));
    // The longer axis has no length only when both points coincide; nothing is plotted, and the
    // division by zero below is avoided.
    if (u1 == u0)
        return end;
    const double slope = (v1 - v0) / (u1 - u0);
    double v = v0;
    // Skips the part before the bitmap's edge and moves v along the slope to match: from u0 = -10
    // with slope 0.5, v grows by 5. The dots are then counted from the edge.
    if (u0 < 0) {
        v += -u0 * slope;
        u0 = 0;
    }
    for (int u = trunc_coordinate(u0); u < end; u += step) {
        // Tested before the cast, since -0.5 would truncate to 0 and put a dot on the first row. A
        // point outside is skipped without ending the loop, because the line may still enter the
        // bitmap.
        if (v >= 0 && v < across) {
            const int iv = static_cast<int>(v);
            unsigned char* p = x_major ? bitmap->pixel(u, iv) : bitmap->pixel(iv, u);
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
        v += slope * step;
    }
    return end;
}

// Copies the segment's bounds, widened by a pixel, to the same coordinates they have in memory, so
// the memory bitmap must line up with the window. From (10, 20) to (14, 20) the copy starts at (9,
// 19) and is 6 by 2 pixels.
void blit_segment_bounds(HDC window, c_dpoint a, c_dpoint b, HDC memory)
{
    const int left = trunc_coordinate(std::min(a.x, b.x) - 1), top = trunc_coordinate(std::min(a.y, b.y) - 1);
    const int right = trunc_coordinate(std::max(a.x, b.x) + 1), bottom = trunc_coordinate(std::max(a.y, b.y) + 1);
    if (right > left && bottom > top)
        BitBlt(window, left, top, right - left, bottom - top, memory, left, top, SRCCOPY);
}

// ---- Segments announced by the picture ----------------------------------------------------------

void PicView::on_segment_changed(c_path_item* item, c_path_item* next, int, int)
{
    if (!item || !next || !cells)
        return;
    // The curve lies inside the hull of its four points; a pixel around it for the plot.
    const c_dpoint points[4] = {item->anchor, item->out, next->in, next->anchor};
    double left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        const c_dpoint p = canvas_to_screen(points[i].x, points[i].y);
        // One point that is not finite leaves no usable bounds, so nothing is marked.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        left = i == 0 ? p.x : std::min(left, p.x);
        right = i == 0 ? p.x : std::max(right, p.x);
        top = i == 0 ? p.y : std::min(top, p.y);
        bottom = i == 0 ? p.y : std::max(bottom, p.y);
    }
    // Clamping to -1 and the view's size keeps the casts in range while a curve wholly outside can
    // still be told apart: a right edge at -40 becomes -1 and is dropped below.
    const int x0 = static_cast<int>(std::clamp(left - 2, -1.0, double(width)));
    const int y0 = static_cast<int>(std::clamp(top - 2, -1.0, double(height)));
    const int x1 = static_cast<int>(std::clamp(right + 2, -1.0, double(width)));
    const int y1 = static_cast<int>(std::clamp(bottom + 2, -1.0, double(height)));
    if (x1 < 0 || y1 < 0 || x0 >= width || y0 >= height)
        return;
    // Both ends are inclusive, hence the 1 added: a curve from 10.5 to 20.2 across is padded to
    // 8.5 and 22.2, truncated to 8 and 22, and marks 15 pixels.
    mark_rect_recompose(std::max(x0, 0), std::max(y0, 0), x1 - std::max(x0, 0) + 1, y1 - std::max(y0, 0) + 1);
}

// ---- The lists ----------------------------------------------------------------------------------------

namespace {
// The list is made with its first sub-path, so a null list means that there is nothing to draw,
// which has_path_overlays relies on. The pointer itself is stored, so the sub-path must stay alive
// while it is listed.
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
    // Without the reset the next append would write to the deleted list.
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

// Adding to or clearing a list does not touch the cells, so a change shows reliably only after
// this call. All cells are flagged because nothing here records which ones the old outlines
// crossed.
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
    // A quick test that may answer true when nothing will be drawn, for instance when only cursor
    // paths exist and the tool is not a brush.
    if (guide_paths || ruler_paths || ui_paths || cursor_paths)
        return true;
    return pic && (pic->current_tool_sub_path || pic->named_path_count() > 0);
}

void PicView::draw_sub_path(c_dib24_base* bitmap, const SubPath* sub_path, Rgb colour)
{
    if (!bitmap || !bitmap->bits)
        return;
    // A local set, so that drawing a single sub-path leaves the shared overlay_curves alone.
    c_overlay_curves curves;
    collect_sub_path(get_transform(), curves, sub_path, colour);
    curves.plot(bitmap, TRect{0, 0, bitmap->width, bitmap->height});
}

void PicView::draw_path(c_dib24_base* bitmap, const Path* path, Rgb colour)
{
    if (!bitmap || !bitmap->bits)
        return;
    c_overlay_curves curves;
    collect_path(get_transform(), curves, path, colour);
    curves.plot(bitmap, TRect{0, 0, bitmap->width, bitmap->height});
}

// A sub-path takes precedence over a path; a source with neither adds nothing.
void collect_overlay_source(const c_view_transform& t, const c_overlay_source& source, c_overlay_curves& out)
{
    if (source.sub_path)
        collect_sub_path(t, out, source.sub_path, source.colour);
    else
        collect_path(t, out, source.path, source.colour);
}

// The array must hold c_overlay_cache::LISTS entries. Each list has a fixed slot, and
// collect_path_overlays takes the slots in index order.
void PicView::path_overlay_sources(c_overlay_source* out)
{
    // Steps 2 to 7 of the overlay pass.
    for (int i = 0; i < c_overlay_cache::LISTS; ++i)
        out[i] = c_overlay_source{};
    if (pic && pic->current_tool_sub_path)
        out[0] = c_overlay_source{pic->current_tool_sub_path, nullptr, Rgb(255, 0, 0)};
    out[1] = c_overlay_source{nullptr, ruler_paths,
                              param_colour(prm::overlay_outline_red, prm::overlay_outline_green, prm::overlay_outline_blue)};
    out[2] = c_overlay_source{nullptr, ui_paths, Rgb(227, 0, 0)};
    out[3] = c_overlay_source{nullptr, guide_paths, Rgb(67, 67, 185)};
    // Of the named paths only the first is shown.
    if (pic && pic->named_path_count() > 0)
        out[4] = c_overlay_source{nullptr, pic->named_path_at(0), Rgb(0, 0, 255)};
    // The tool seam's effective tool (qualified: a unity batch may bring the tool library's own).
    if (cursor_paths && is_brush_tool(::get_effective_tool()))
        out[5] = c_overlay_source{nullptr, cursor_paths,
                                  param_colour(prm::tool_outline_red, prm::tool_outline_green, prm::tool_outline_blue)};
}

void PicView::collect_path_overlays(c_overlay_curves& out)
{
    // Emptied before the early return, so that a caller reusing its curves does not plot the
    // outlines of an earlier pass.
    out.clear();
    if (!has_path_overlays())
        return;
    const c_view_transform t = get_transform();
    c_overlay_source sources[c_overlay_cache::LISTS];
    path_overlay_sources(sources);
    for (const c_overlay_source& source : sources)
        collect_overlay_source(t, source, out);
}

void PicView::draw_overlays(c_dib24* bitmap)
{
    if (!bitmap || !bitmap->bits)
        return;
    // Goes first, so that the path outlines lie on top of it.
    draw_overlay(bitmap);
    collect_path_overlays(overlay_curves);
    overlay_curves.plot(bitmap, TRect{0, 0, bitmap->width, bitmap->height});
}

void PicView::draw_path_overlays(const c_pixels32& window)
{
    if (!window.row0)
        return;
    // Unlike draw_overlays, this plots only the path outlines, and it keeps to the window's clip
    // rectangle.
    collect_path_overlays(overlay_curves);
    overlay_curves.plot(window,
                        TRect{window.clip_left, window.clip_top, window.clip_right, window.clip_bottom});
}

// ---- Strokes on the window ---------------------------------------------------------------------------

void PicView::draw_segment(c_dpoint a, c_dpoint b)
{
    if (!back_buffer1 || !host_canvas || !host_canvas->owner() || !host_canvas->owner()->has_window())
        return;
    // The quarter points: from (0, 0) to (8, 4) they are (2, 1), (4, 2) and (6, 3). erase_segment
    // splits at the same points, so its pieces follow the drawn line.
    const c_dpoint m = midpoint(a, b), q1 = midpoint(a, m), q3 = midpoint(m, b);
    c_canvas scope(host_canvas);
    HDC dc = host_canvas->handle();
    // The canvas's pen record in a pen of its own (the canvas's lines know only red and black).
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(host_canvas->pen().color()));
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, trunc_coordinate(a.x), trunc_coordinate(a.y), nullptr);
    // LineTo leaves out its end pixel; the next piece starts there and fills it, so only the pixel
    // at b stays undrawn.
    for (const c_dpoint& p : {q1, m, q3, b})
        LineTo(dc, trunc_coordinate(p.x), trunc_coordinate(p.y));
    // The pen must leave the device context before it is deleted, as GDI does not delete a
    // selected pen.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void PicView::erase_segment(c_dpoint a, c_dpoint b)
{
    if (!back_buffer1 || !back_buffer1->bitmap || !host_canvas || !host_canvas->owner() ||
        !host_canvas->owner()->has_window() || suspended)
        return;
    // Runs before the copy, which takes whatever back buffer 1 holds at that moment.
    fill_back_buffers();
    const c_dpoint m = midpoint(a, b), q1 = midpoint(a, m), q3 = midpoint(m, b);
    c_canvas scope(host_canvas);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, back_buffer1->bitmap);
    // Four small rectangles cover far less than one around a slanting segment: from (0, 0) to
    // (400, 400) they are 102 by 102 pixels each, 41616 in all, against 161604 for a single one of
    // 402 by 402.
    const c_dpoint pieces[5] = {a, q1, m, q3, b};
    for (int i = 0; i < 4; ++i)
        blit_segment_bounds(host_canvas->handle(), pieces[i], pieces[i + 1], memory);
    // Releases the bitmap, which can be selected into only one device context at a time.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

} // namespace paint
