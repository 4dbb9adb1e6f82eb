// Vector stroke joining: a line drawn on a vector layer in several pen strokes becomes one
// stroke.  G over a stroke switches the joining on with that stroke chosen; from then on each
// new stroke becomes the candidate for the next, and a new stroke that continues the
// candidate is merged with it into one new stroke (the chosen stroke without any test).  A
// press or a hover far from the candidate drops it; Esc and B switch the joining off.
//
// Distances of the tests are view pixels (canvas distances times the zoom), angles degrees.
#include "view/canvas_view.h"

#include "brush/brush_engine.h"
#include "document/pic_command.h"
#include "document/picture.h"
#include "foundation/strings.h"
#include "geometry/stroke_join.h"
#include "geometry/vector_path.h"
#include "raster/join_points.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "seams/app/tool_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paint {

namespace {

// Press rule: the candidate stays while the press lies this near one of its key points, or
// its last key point.
constexpr double PRESS_NEAR_POINT = 13;
constexpr double PRESS_NEAR_END = 100;
// Hover rule: the candidate goes when no key point lies this near the pointer.
constexpr double HOVER_NEAR_POINT = 120;
// Smallest side of the grown box.
constexpr int MIN_BOX_SIDE = 20;
// Continuation test.
constexpr double SAME_ENDS = 16;
constexpr double FAR_START = 70;
constexpr double NEAR_START = 40;
constexpr double FAR_ANGLE = 16;
constexpr double NEAR_ANGLE = 50;
constexpr double CLOSE_ANGLE = 90;
constexpr double ALONGSIDE = 6;
// Key points between the candidate's marks: a sixteenth of them, at least 8.
constexpr int MARK_DIVISOR = 16;
constexpr int MIN_MARK_STEP = 8;
constexpr double PI = 3.14159265358979323846;

c_dpoint key_point(const c_pen_points* stroke, int i)
{
    const c_pen_point* p = stroke->key_points.at(i);
    return c_dpoint(p->x, p->y);
}

// The index of the stroke's key point nearest to the point (the first of equal distances).
int nearest_key_index(const c_pen_points* stroke, const c_dpoint& p)
{
    int best = 0;
    double best_d = 0;
    for (int i = 0; i < stroke->key_points.size(); ++i) {
        const double d = vec::point_distance(key_point(stroke, i), p);
        if (i == 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

double direction_degrees(const c_dpoint& from, const c_dpoint& to)
{
    return std::atan2(to.y - from.y, to.x - from.x) * 180 / PI;
}

bool axis_parallel(const c_dpoint& a, const c_dpoint& b)
{
    return a.x == b.x || a.y == b.y;
}

} // namespace

c_view_box grow_candidate_box(c_view_box b)
{
    c_view_box g{2 * b.left - b.right, 2 * b.right - b.left, 2 * b.top - b.bottom, 2 * b.bottom - b.top};
    if (g.right - g.left < MIN_BOX_SIDE) {
        const int half = (MIN_BOX_SIDE - (g.right - g.left)) / 2;
        g.left -= half;
        g.right += half;
    }
    if (g.bottom - g.top < MIN_BOX_SIDE) {
        const int half = (MIN_BOX_SIDE - (g.bottom - g.top)) / 2;
        g.top -= half;
        g.bottom += half;
    }
    return g;
}

c_view_box CanvasView::candidate_box(const c_pen_points* stroke)
{
    const double l = vec::points_min_x(stroke), t = vec::points_min_y(stroke), r = vec::points_max_x(stroke),
                 b = vec::points_max_y(stroke);
    const c_dpoint corners[4] = {canvas_to_screen(l, t), canvas_to_screen(r, t), canvas_to_screen(l, b),
                                 canvas_to_screen(r, b)};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const c_dpoint& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return grow_candidate_box(
        c_view_box{static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y0), static_cast<int>(y1)});
}

bool CanvasView::is_stroke_continuation()
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    const int count = layer ? layer->strokes.size() : 0;
    if (count < 2)
        return false;
    const c_pen_points* b = layer->strokes.at(count - 1);
    const c_pen_points* a = join_candidate && Layer::contains_stroke(layer, join_candidate) ? join_candidate
                                                                                            : layer->strokes.at(count - 2);
    if (a == b || a->key_points.size() < 2 || b->key_points.size() < 2)
        return false;
    const int m = b->key_points.size();
    const c_dpoint b1 = key_point(b, std::min(2, m - 1));
    const c_dpoint b2 = key_point(b, std::min(std::max(m / 7, 8), m - 1));
    const int last_a = a->key_points.size() - 1;
    const int j = nearest_key_index(a, b1);
    const c_dpoint a1 = key_point(a, std::max(j - 3, 0));
    const c_dpoint a2 = key_point(a, std::min(j + 3, last_a));
    if (axis_parallel(a1, a2) || axis_parallel(b1, b2))
        return false;
    const double turn = std::fabs(direction_degrees(a1, a2) - direction_degrees(b1, b2));
    const double d_ss = vec::point_distance(key_point(b, 0), key_point(a, 0)) * zoom;
    const double d_se = vec::point_distance(key_point(b, 0), key_point(a, last_a)) * zoom;
    const double d_ee = vec::point_distance(key_point(b, m - 1), key_point(a, last_a)) * zoom;
    if (j == last_a)
        return true;
    if (d_ss < SAME_ENDS && d_ee < SAME_ENDS) {
        debug_print_line("@1");
        return false;
    }
    if (d_se > FAR_START) {
        if (turn > FAR_ANGLE) {
            debug_print_line("@2");
            return false;
        }
        // A's key points against B's points.
        if (c_pen_points::distance_between(b, a) * zoom <= ALONGSIDE)
            return true;
        debug_print_line("@3");
        return false;
    }
    if (d_se > NEAR_START) {
        if (turn <= NEAR_ANGLE)
            return true;
        debug_print_line("@4");
        return false;
    }
    if (turn <= CLOSE_ANGLE)
        return true;
    debug_print_line("@5");
    return false;
}

void CanvasView::join_last_strokes()
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    BrushEngine* engine = get_app_brush_engine();
    const int count = layer ? layer->strokes.size() : 0;
    if (count < 2 || !engine)
        return;
    if (join_candidate && !Layer::contains_stroke(layer, join_candidate))
        join_candidate = nullptr;
    c_pen_points* a = join_candidate ? join_candidate : layer->strokes.at(count - 2);
    c_pen_points* b = layer->strokes.at(count - 1);
    // The candidate is the newest stroke itself when the release recorded none.
    if (a == b)
        return;
    {
        // A join is recorded under the straight line's command.
        c_pic_set_cmd bracket(pic, CMD_BRUSH_LINE);
        c_points buffer;
        vec::append_stroke_points(buffer, a, true, false, zoom);
        vec::append_stroke_points(buffer, b, false, true, zoom);
        vec::smooth_joined_points(buffer);
        const int n = buffer.size();
        if (n == 0)
            return;
        engine->begin_paint(pic, this, TOOL_BRUSH);
        c_pen_points* joined = nullptr;
        try {
            const c_points::c_point* first = buffer.at(0);
            engine->stroke_begin(first->x, first->y, first->pressure, first->time);
            for (int i = 1; i + 1 < n; ++i) {
                const c_points::c_point* p = buffer.at(i);
                engine->stroke_point(p->x, p->y, p->pressure, p->time);
            }
            const c_points::c_point* last = buffer.at(n - 1);
            engine->stroke_end(last->x, last->y, last->pressure, last->time);
            joined = engine->capture();
            engine->end_paint();
        } catch (...) {
            engine->abort_paint();
            throw;
        }
        if (!Layer::contains_stroke(layer, joined))
            return;
        if (vec::Path* path = stroke_path_from_points(joined, zoom)) {
            delete joined->path;
            joined->path = path;
            rerender_stroke(joined, false);
        }
    }
    for (c_pen_points* s : {a, b}) {
        edited_strokes.erase(std::remove(edited_strokes.begin(), edited_strokes.end(), s), edited_strokes.end());
        pic->redo_vector_stroke(layer, s);
    }
    forget_lost_strokes();
}

void CanvasView::join_press_rule(int x, int y)
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    if (!join_candidate || !Layer::contains_stroke(layer, join_candidate))
        return;
    const c_dpoint press(x, y);
    const int n = join_candidate->key_points.size();
    bool keep = false;
    for (int i = 0; i < n && !keep; ++i) {
        const double d = vec::point_distance(canvas_to_screen_point(key_point(join_candidate, i)), press);
        keep = d < PRESS_NEAR_POINT || (i == n - 1 && d < PRESS_NEAR_END);
    }
    if (!keep) {
        join_state = 1;
        join_candidate = nullptr;
    }
}

void CanvasView::join_release_rule()
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    if (!layer)
        return;
    if (join_state != 0 && join_candidate && layer->strokes.size() >= 2 &&
        Layer::contains_stroke(layer, join_candidate)) {
        if (join_candidate == chosen_stroke) {
            join_last_strokes();
            chosen_stroke = layer->strokes.empty() ? nullptr : layer->strokes.back();
        } else if (is_stroke_continuation()) {
            join_last_strokes();
        }
        join_candidate = layer->strokes.empty() ? nullptr : layer->strokes.back();
    }
    if (join_state != 0) {
        ++join_state;
        if (!layer->strokes.empty())
            join_candidate = layer->strokes.back();
    }
}

void CanvasView::join_hover_rule(int x, int y)
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    if (!join_candidate || join_state <= 0 || !Layer::contains_stroke(layer, join_candidate))
        return;
    const c_dpoint pointer(x, y);
    bool near = false;
    for (int i = 0; i < join_candidate->key_points.size() && !near; ++i)
        near = vec::point_distance(canvas_to_screen_point(key_point(join_candidate, i)), pointer) < HOVER_NEAR_POINT;
    if (near && candidate_box(join_candidate).contains(x, y))
        return;
    join_candidate = nullptr;
    join_state = 1;
    mark_all_tiles_dirty();
}

void CanvasView::draw_vector_handles(c_dib24* overlay, c_pen_points* stroke)
{
    const int c = stroke ? stroke->key_points.size() : 0;
    const int step = std::max(c / MARK_DIVISOR, MIN_MARK_STEP);
    for (int i = step; i < c - step; i += step) {
        const c_dpoint v = canvas_to_screen_point(key_point(stroke, i));
        draw_point_marker(overlay, v.x, v.y);
    }
}

} // namespace paint
