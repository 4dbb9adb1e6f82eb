/*
 * Maintains the two point lists of a brush stroke, measures distances to them, and exchanges
 * contents between strokes or vector objects. rebuild turns the stroke's bezier path into points
 * by repeated halving in subdivide, and every point it makes goes through add_key_point into both
 * lists. Hit tests then look only at the points, not at the path. Adding or rebuilding points
 * leaves the bounds alone, so update_bounds is a separate call afterwards.
 */
#include "raster/pen_points.h"

#include "seams/app/app_seam.h"
#include "foundation/geometry.h"
#include "foundation/path_records.h"

#include <cmath>
#include <utility>
#include <vector>

namespace paint {

c_vec_object::~c_vec_object()
{
    delete_sub_path(path);
}

void exchange_image_objects(ImageObject* a, ImageObject* b)
{
    // The offsets move together with the grids, so the pixels keep their place in the picture
    // while the two objects keep theirs in the list.
    std::swap(a->x, b->x);
    std::swap(a->y, b->y);
    std::swap(a->tiles, b->tiles);
}

void exchange_vec_objects(c_vec_object* a, c_vec_object* b)
{
    exchange_image_objects(a, b);
    std::swap(a->path, b->path);
}

c_pen_points::~c_pen_points()
{
    delete_all(key_points);
    delete_all(points);
    if (brush)
        stroke_replay().delete_brush(brush);
    delete path;
}

void c_pen_points::update_bounds()
{
    for (int i = 0; i < points.size(); ++i) {
        const c_pen_point* p = points.at(i);
        // Minimum and maximum are tested independently, not with else, because the first point may
        // have to set both against the inverted starting bounds.
        if (p->x < min_x)
            min_x = p->x;
        if (p->y < min_y)
            min_y = p->y;
        if (p->x > max_x)
            max_x = p->x;
        if (p->y > max_y)
            max_y = p->y;
    }
}

void c_pen_points::add_key_point(double x, double y, double pressure, double time)
{
    // Two separate allocations, since each list deletes its own points.
    key_points.push_back(new c_pen_point(x, y, pressure, time));
    add_point(x, y, pressure, time);
}

void c_pen_points::add_point(double x, double y, double pressure, double time)
{
    points.push_back(new c_pen_point(x, y, pressure, time));
}

void c_pen_points::rebuild()
{
    if (!path)
        return;
    // The lists are emptied before the item count is checked, so a path with fewer than two items
    // leaves the stroke without points.
    delete_all(key_points);
    delete_all(points);
    const ptrvector<vec::c_path_item>& items = path->items;
    const int n = items.size();
    if (n < 2)
        return;
    for (int i = 0; i + 1 < n; ++i) {
        const vec::c_path_item* a = items.at(i);
        const vec::c_path_item* b = items.at(i + 1);
        subdivide(a->anchor, a->out, b->in, b->anchor, a->pressure, b->pressure);
    }
    // subdivide emits only the start of each piece, so the end of the last segment has to be added
    // here; inner joints come from the next segment's start.
    const vec::c_path_item* last = items.at(n - 1);
    add_key_point(last->anchor.x, last->anchor.y, last->pressure, 0);
}

// Recursion depth is bounded by the coordinates: each halving shortens the chord, and a piece
// of doubles stops halving once its end points meet (at most about a thousand levels for any
// finite coordinates; the depth limit guards against non-finite ones).
void c_pen_points::subdivide(c_dpoint p0, c_dpoint p1, c_dpoint p2, c_dpoint p3, double pressure0,
                             double pressure3)
{
    struct piece {
        c_dpoint p0, p1, p2, p3;
        double q0, q3;
        int depth;
    };
    // Depth first, the first half before the second, so that points come out in path order.
    std::vector<piece> stack;
    stack.push_back({p0, p1, p2, p3, pressure0, pressure3, 0});
    while (!stack.empty()) {
        const piece c = stack.back();
        stack.pop_back();
        // A straight segment from (0, 0) to (10, 0) with evenly spaced handles is halved to
        // lengths 5 and then 2.5, giving points at x = 0, 2.5, 5 and 7.5.
        if ((std::fabs(c.p3.y - c.p0.y) < 3 && std::fabs(c.p3.x - c.p0.x) < 3) || c.depth >= 64 ||
            !std::isfinite(c.p3.x - c.p0.x) || !std::isfinite(c.p3.y - c.p0.y)) {
            add_key_point(c.p0.x, c.p0.y, c.q0, 0);
            continue;
        }
        // De Casteljau's halving: the midpoints of midpoints give the control points of both
        // halves, which together trace the same curve and meet at m.
        auto mid = [](c_dpoint a, c_dpoint b) { return c_dpoint((a.x + b.x) / 2.0, (a.y + b.y) / 2.0); };
        const c_dpoint p01 = mid(c.p0, c.p1);
        const c_dpoint p12 = mid(c.p1, c.p2);
        const c_dpoint p23 = mid(c.p2, c.p3);
        const c_dpoint p012 = mid(p01, p12);
        const c_dpoint p123 = mid(p12, p23);
        const c_dpoint m = mid(p012, p123);
        // Pressure has no handles, so it is interpolated linearly between the ends.
        const double qm = (c.q0 + c.q3) / 2.0;
        stack.push_back({m, p123, p23, c.p3, qm, c.q3, c.depth + 1});
        // Pushed last so that it is popped next.
        stack.push_back({c.p0, p01, p012, m, c.q0, qm, c.depth + 1});
    }
}

double c_pen_points::distance_to(const c_pen_points* stroke, c_dpoint point)
{
    double best = 10000000.0;
    if (!stroke)
        return best;
    bool any = false;
    for (int i = 0; i < stroke->points.size(); ++i) {
        const c_pen_point* p = stroke->points.at(i);
        const double d = point_distance(point.x, point.y, p->x, p->y);
        // The flag lets the first point replace the starting value even when it is farther away
        // than that.
        if (!any || d < best) {
            best = d;
            any = true;
        }
    }
    return best;
}

double c_pen_points::distance_between(const c_pen_points* a, const c_pen_points* b)
{
    if (!a || !b)
        return -1;
    double best = 1e11;
    for (int i = 0; i < b->key_points.size(); ++i) {
        const c_pen_point* p = b->key_points.at(i);
        // The measure is not symmetric: key points of b against dense points of a. If a has no
        // points, each call returns 10,000,000, which then becomes the result.
        const double d = distance_to(a, c_dpoint(p->x, p->y));
        if (d < best)
            best = d;
    }
    return best;
}

void c_pen_points::swap_geometry(c_pen_points* a, c_pen_points* b)
{
    // Because the paths stay behind, a later rebuild of a stroke that has one replaces the
    // exchanged points with those of its own path.
    std::swap(a->vec_object, b->vec_object);
    std::swap(a->min_x, b->min_x);
    std::swap(a->min_y, b->min_y);
    std::swap(a->max_x, b->max_x);
    std::swap(a->max_y, b->max_y);
    a->key_points.swap(b->key_points);
    a->points.swap(b->points);
}

} // namespace paint
