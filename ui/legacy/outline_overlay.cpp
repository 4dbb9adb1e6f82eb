/*
 * Draws path outlines by shifting image bytes and keeps a count per pixel so that the shift can be
 * undone. Control runs from redraw_rect, which narrows the clip, through paths, sub-paths and
 * segments down to mark_pixel, where the clip, the image and the counts meet. The image and marks_
 * describe one state, so counts may be cleared just where the pixels were rendered afresh, and
 * scroll expects the image to have moved already.
 */
#include "ui/legacy/outline_overlay.h"

#include "document/picture.h"
#include "foundation/dib.h"
#include "foundation/path_records.h"
#include "view/pic_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paint {

namespace {

// A node without a positive width is flattened as one of the default width.
constexpr double DEFAULT_NODE_WIDTH = 2.0;
// Pieces of a finite curve fall below one pixel long before this; it only bounds the work.
constexpr int MAX_SUBDIVISION_DEPTH = 40;

c_dpoint midpoint(const c_dpoint& a, const c_dpoint& b)
{
    return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

bool all_finite(const c_dpoint* p)
{
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y))
            return false;
    return true;
}

} // namespace

c_ui_bitmap::c_ui_bitmap(PicView* view_, int width, int height)
    : view(view_), marks_(std::make_unique<c_bitmap<unsigned char>>(std::max(width, 0), std::max(height, 0)))
{
    marks_->fill_rect(0, 0, marks_->width, marks_->height, 0);
    whole_clip();
    // The saved view state starts as zeros, so this draws if the view differs from them, for
    // instance by a non-zero zoom. mark_total starts at -1, which makes that first redraw clear
    // the counts.
    refresh();
    whole_clip();
}

c_ui_bitmap::~c_ui_bitmap() = default;

void c_ui_bitmap::whole_clip()
{
    clip_left = 0;
    clip_top = 0;
    clip_right = marks_->width;
    clip_bottom = marks_->height;
}

// Calling this uses up the change: the new state is recorded, so a refresh that follows does
// nothing until the view moves again.
bool c_ui_bitmap::view_changed()
{
    if (!view)
        return false;
    if (view->center.x == center_x && view->center.y == center_y && view->zoom == zoom && view->angle == angle &&
        view->hflip == hflip && view->vflip == vflip)
        return false;
    center_x = view->center.x;
    center_y = view->center.y;
    zoom = view->zoom;
    angle = view->angle;
    hflip = view->hflip;
    vflip = view->vflip;
    return true;
}

void c_ui_bitmap::refresh()
{
    if (!view_changed())
        return;
    const bool clear = mark_total != 0;
    mark_total = 0;
    redraw_rect(0, 0, marks_->width, marks_->height, clear);
}

void c_ui_bitmap::mark_pixel(int x, int y, int step)
{
    if (x < clip_left || x >= clip_right || y < clip_top || y >= clip_bottom)
        return;
    c_dib24* image = view ? view->back_buffer1 : nullptr;
    // A mark bitmap larger than the view's image has cells with no pixel under them.
    if (!image || !image->bits || x >= image->width || y >= image->height)
        return;
    unsigned char* cell = marks_->pixel(x, y);
    // Taking a mark from a pixel that has none would shift it the wrong way; a count past the
    // cell's range could not be taken back.
    if (step < 0 && *cell < 2)
        return;
    const int v = *cell + step;
    if (v > 255)
        return;
    unsigned char* p = image->pixel(x, y);
    // A first mark takes a cell from 0 to v = 2, shifts the pixel and stores 3; a second stores 5
    // and leaves the pixel alone. Taking them away stores 3, then reaches v = 1, which shifts the
    // pixel back and stores 0. A byte of 200 becomes 328 - 256 = 72 and returns to 200.
    if (v != 0 && v % 2 == 0) {
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<unsigned char>(p[i] + delta);
        *cell = static_cast<unsigned char>(v + 1);
    } else if (v == 1) {
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<unsigned char>(p[i] - delta);
        *cell = 0;
    } else {
        *cell = static_cast<unsigned char>(v);
    }
    mark_total += step;
}

void c_ui_bitmap::mark_line(int x0, int y0, int x1, int y1, int step)
{
    // Without this case the horizontal branch below would divide by x1 - x0 = 0.
    if (x0 == x1 && y0 == y1) {
        mark_pixel(x0, y0, step);
        return;
    }
    if (std::abs(y1 - y0) > std::abs(x1 - x0)) {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const long long slope = static_cast<long long>(x1 - x0) * 4096 / (y1 - y0);
        long long acc = static_cast<long long>(x0) * 4096;
        for (int y = y0; y < y1; ++y, acc += slope)
            mark_pixel(static_cast<int>(acc / 4096), y, step);
    } else {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        // From (0, 0) to (4, 2) the slope is 2 * 4096 / 4 = 2048, so x = 0, 1, 2, 3 get y = 0, 0,
        // 1, 1. After a swap the end left out is the one with the larger x, whichever argument it
        // came from.
        const long long slope = static_cast<long long>(y1 - y0) * 4096 / (x1 - x0);
        long long acc = static_cast<long long>(y0) * 4096;
        for (int x = x0; x < x1; ++x, acc += slope)
            mark_pixel(x, static_cast<int>(acc / 4096), step);
    }
}

void c_ui_bitmap::mark_bezier(const c_dpoint* p, int step, double threshold)
{
    // A NaN fails the clip and threshold comparisons of mark_bezier_at, so splitting would run to
    // the depth limit, at up to 2^40 pieces.
    if (!all_finite(p))
        return;
    mark_bezier_at(p, step, std::max(threshold, 1.0), 0);
}

void c_ui_bitmap::mark_bezier_at(const c_dpoint* p, int step, double threshold, int depth)
{
    const auto all = [p](auto test) { return test(p[0]) && test(p[1]) && test(p[2]) && test(p[3]); };
    // A Bezier curve stays inside the hull of its control points, so four points beyond one side
    // of the clip mean that nothing of it shows. The exact test for each pixel is left to
    // mark_pixel.
    if (all([this](const c_dpoint& q) { return q.x < clip_left; }) ||
        all([this](const c_dpoint& q) { return q.y < clip_top; }) ||
        all([this](const c_dpoint& q) { return q.x > clip_right; }) ||
        all([this](const c_dpoint& q) { return q.y > clip_bottom; }))
        return;
    if ((threshold > std::fabs(p[3].y - p[0].y) && threshold > std::fabs(p[3].x - p[0].x)) ||
        depth >= MAX_SUBDIVISION_DEPTH) {
        // The end point is left to the piece or segment that starts there, so a joint is not
        // counted twice.
        mark_pixel(static_cast<int>(p[0].x), static_cast<int>(p[0].y), step);
        return;
    }
    // De Casteljau's split at the middle: the halves meet in mid and together trace the same
    // curve. The split points do not depend on the clip, so a stripe is cut at the same places as
    // a full redraw.
    const c_dpoint m01 = midpoint(p[0], p[1]);
    const c_dpoint m12 = midpoint(p[1], p[2]);
    const c_dpoint m23 = midpoint(p[2], p[3]);
    const c_dpoint m012 = midpoint(m01, m12);
    const c_dpoint m123 = midpoint(m12, m23);
    const c_dpoint mid = midpoint(m012, m123);
    const c_dpoint first[4] = {p[0], m01, m012, mid};
    const c_dpoint second[4] = {mid, m123, m23, p[3]};
    mark_bezier_at(first, step, threshold, depth + 1);
    mark_bezier_at(second, step, threshold, depth + 1);
}

void c_ui_bitmap::mark_segment(const c_path_item* a, const c_path_item* b, int step)
{
    if (!a || !b || !view)
        return;
    const c_dpoint points[4] = {view->canvas_to_screen_point(a->anchor), view->canvas_to_screen_point(a->out),
                                view->canvas_to_screen_point(b->in), view->canvas_to_screen_point(b->anchor)};
    mark_bezier(points, step, a->width > 0 ? a->width : DEFAULT_NODE_WIDTH);
    // An inner key node gets its handle from both segments that meet in it. The counts absorb this
    // as long as the marks are taken away by the same calls.
    if (a->key)
        mark_handle(a, step);
    if (b->key)
        mark_handle(b, step);
}

void c_ui_bitmap::mark_handle(const c_path_item* node, int step)
{
    if (!node || !view)
        return;
    const c_dpoint p = view->canvas_to_screen_point(node->anchor);
    // Converting a double outside the range of int is undefined; the limit of 1e9 also leaves room
    // for the 2 pixels added below.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e9 || std::fabs(p.y) > 1e9)
        return;
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    for (int i = x - 2; i <= x + 2; ++i) {
        mark_pixel(i, y - 2, step);
        mark_pixel(i, y + 2, step);
    }
    // Both loops cross the corners, so on unmarked pixels a corner cell ends at 5 and a side cell
    // at 3.
    for (int j = y - 2; j <= y + 2; ++j) {
        mark_pixel(x - 2, j, step);
        mark_pixel(x + 2, j, step);
    }
}

void c_ui_bitmap::mark_sub_path(const SubPath* sub_path, int step)
{
    if (!sub_path)
        return;
    for (int i = 0; i + 1 < sub_path->items.size(); ++i)
        mark_segment(sub_path->items.at(i), sub_path->items.at(i + 1), step);
}

void c_ui_bitmap::mark_path(const Path* path, int step)
{
    if (!view || !view->pic || !path)
        return;
    for (int i = 0; i < path->sub_path_count(); ++i)
        mark_sub_path(path->sub_path_at(i), step);
}

void c_ui_bitmap::redraw_rect(int x, int y, int width, int height, bool clear)
{
    const int left = std::max(x, 0);
    const int right = std::min(x + width, marks_->width);
    const int top = std::max(y, 0);
    const int bottom = std::min(y + height, marks_->height);
    if (left >= right || top >= bottom)
        return;
    clip_left = left;
    clip_right = right;
    clip_top = top;
    clip_bottom = bottom;
    // The counts are forgotten without shifting the pixels back, so pixels still carrying the
    // shift would be shifted again and lose their outline.
    if (clear)
        marks_->fill_rect(left, top, right - left, bottom - top, 0);
    if (CPicture* picture = view ? view->pic : nullptr) {
        mark_path(picture->tool_path);
        mark_path(picture->current_named_path);
        if (picture->rulers_shown)
            mark_path(picture->guide_path);
    }
    whole_clip();
}

void c_ui_bitmap::scroll(int dx, int dy)
{
    if (mark_total > 0)
        shift_counts(dx, dy);
    const int w = marks_->width;
    const int h = marks_->height;
    if (dy > 0) {
        // The side stripe leaves out the corner it shares with this one. With w = 100, h = 80, dx
        // = 10 and dy = 5 the stripes are 100 x 5 at (0, 0) and 10 x 75 at (0, 5). An overlap
        // would clear the counts of pixels just shifted and then shift them back.
        redraw_rect(0, 0, w, dy, true);
        if (dx > 0)
            redraw_rect(0, dy, dx, h - dy, true);
        else if (dx < 0)
            redraw_rect(w + dx, dy, -dx, h - dy, true);
    } else if (dy < 0) {
        redraw_rect(0, h + dy, w, -dy, true);
        if (dx > 0)
            redraw_rect(0, 0, dx, h + dy, true);
        else if (dx < 0)
            redraw_rect(w + dx, 0, -dx, h + dy, true);
    } else if (dx > 0) {
        redraw_rect(0, 0, dx, h, true);
    } else if (dx < 0) {
        redraw_rect(w + dx, 0, -dx, h, true);
    }
}

void c_ui_bitmap::shift_counts(int dx, int dy)
{
    const int w = marks_->width;
    const int h = marks_->height;
    if (std::abs(dx) >= w || std::abs(dy) >= h || (dx == 0 && dy == 0))
        return;
    // Rows are copied in place, so each must be read before it is overwritten: from the top when
    // moving up, from the bottom when moving down. Uncovered cells keep old counts until
    // redraw_rect clears them.
    if (dy < 0) {
        for (int i = -dy; i < h; ++i)
            shift_row(i + dy, i, dx);
    } else if (dy > 0) {
        for (int i = h - dy - 1; i >= 0; --i)
            shift_row(i + dy, i, dx);
    } else {
        for (int i = 0; i < h; ++i)
            shift_row(i, i, dx);
    }
}

void c_ui_bitmap::shift_row(int destination_row, int source_row, int dx)
{
    const int w = marks_->width;
    unsigned char* to = marks_->pixel(0, destination_row);
    const unsigned char* from = marks_->pixel(0, source_row);
    if (dx <= 0) {
        for (int i = -dx; i < w; ++i)
            to[i + dx] = from[i];
    } else {
        // With w = 5 and dx = 2, cells 2, 1, 0 go to 4, 3, 2. Within one row, starting from the
        // left would overwrite cell 2 before it was read.
        for (int i = w - dx - 1; i >= 0; --i)
            to[i + dx] = from[i];
    }
}

void c_ui_bitmap::reapply(c_dib24_base* other, int x, int y, int width, int height)
{
    if (!other || !other->bits || mark_total == 0)
        return;
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min({x + width, other->width, marks_->width});
    const int bottom = std::min({y + height, other->height, marks_->height});
    for (int j = top; j < bottom; ++j)
        for (int i = left; i < right; ++i) {
            unsigned char* cell = marks_->pixel(i, j);
            if (*cell == 0)
                continue;
            unsigned char* p = other->pixel(i, j);
            // A second call on the same pixels would add 128 again, 256 in all, and remove the
            // outline, so the rectangle has to be freshly rendered each time.
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<unsigned char>(p[k] + delta);
            *cell |= 1;
        }
}

} // namespace paint
