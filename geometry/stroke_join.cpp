/*
 * Builds one run of points out of two pen strokes. append_stroke_points works on a copy of the key
 * pressures and hands new points to add_join_point, which asks nearest_join_segment for a place to
 * merge before it drops or appends. Each point carries its stroke's pointer, and
 * smooth_joined_points, run once both strokes are in, compares these to tell the seam from the
 * inside of a stroke.
 */
#include "geometry/stroke_join.h"

#include "foundation/geometry.h"
#include "raster/pen_points.h"

#include <vector>

namespace vec {

namespace {

double distance(const paint::c_points::c_point& a, const paint::c_points::c_point& b)
{
    return paint::point_distance(a.x, a.y, b.x, b.y);
}

} // namespace

void append_stroke_points(paint::c_points& buffer, const paint::c_pen_points* stroke, bool keep_start,
                          bool keep_end, double zoom)
{
    if (!stroke)
        return;
    const ptrvector<paint::c_pen_point>& keys = stroke->key_points;
    const int n = keys.size();
    std::vector<double> pressure(static_cast<std::size_t>(n));
    double max_pressure = 0;
    for (int k = 0; k < n; ++k) {
        pressure[k] = keys.at(k)->pressure;
        if (pressure[k] > max_pressure)
            max_pressure = pressure[k];
    }
    // Pressures before the first peak rise strictly, so pressure[r] is the largest of them: 10,
    // 40, 70, 60 becomes 70, 70, 70, 60.
    if (!keep_start)
        for (int r = 0; r < n - 1; ++r)
            if (pressure[r] >= pressure[r + 1]) {
                for (int k = 0; k < r; ++k)
                    pressure[k] = pressure[r];
                break;
            }
    // The same from the back: 50, 80, 60, 20 becomes 50, 80, 80, 80, while pressures that only
    // fall stay as they are.
    if (!keep_end)
        for (int r = n - 1; r >= 1; --r)
            if (pressure[r] >= pressure[r - 1]) {
                for (int k = r + 1; k < n; ++k)
                    pressure[k] = pressure[r];
                break;
            }
    for (int k = 0; k < n; ++k) {
        const paint::c_pen_point* p = keys.at(k);
        paint::c_points::c_point* q = new paint::c_points::c_point;
        q->x = p->x;
        q->y = p->y;
        q->pressure = pressure[k];
        q->time = p->time;
        q->stroke = const_cast<paint::c_pen_points*>(stroke);
        add_join_point(buffer, q, max_pressure, zoom);
    }
}

void add_join_point(paint::c_points& buffer, paint::c_points::c_point* point, double max_pressure, double zoom)
{
    const int k = nearest_join_segment(buffer, *point);
    // The buffer point keeps its own stroke and time. With max_pressure 100, a buffer pressure of
    // 50 and a new one of 20 merge to 50 * 0.4 + (80 + 4) * 0.6 = 70.4.
    if (k >= 0) {
        paint::c_points::c_point* b = buffer.at(k);
        b->x = b->x * 0.2 + point->x * 0.8;
        b->y = b->y * 0.2 + point->y * 0.8;
        b->pressure = b->pressure * 0.4 + (max_pressure * 0.8 + point->pressure * 0.2) * 0.6;
        delete point;
        return;
    }
    if (buffer.size() == 1 && distance(*point, *buffer.at(0)) * zoom < 2) {
        delete point;
        return;
    }
    buffer.points.push_back(point);
}

int nearest_join_segment(const paint::c_points& buffer, const paint::c_points::c_point& point)
{
    const int n = buffer.size();
    if (n == 0)
        return -1;
    const double a = distance(point, *buffer.at(n - 1));
    // A segment wins only when c + d is below the distance to the last point, so the last segment,
    // where d equals a, cannot. With points at x = 0, 10 and 100, a point at 5 has a = 95 and c +
    // d = 10, giving 0; one at 110 gives -1.
    double best = a;
    int answer = -1;
    for (int k = 0; k + 1 < n; ++k) {
        const double c = distance(point, *buffer.at(k));
        const double d = distance(point, *buffer.at(k + 1));
        const double f = distance(*buffer.at(k + 1), *buffer.at(k));
        const double g = c + d;
        if (d < f || c < f) {
            if (best > g) {
                answer = k;
                best = g;
            }
        } else if (a > c && a > d && best > g) {
            answer = k;
            best = g;
        }
    }
    return answer;
}

void smooth_joined_points(paint::c_points& buffer)
{
    const int n = buffer.size();
    double a = 0.05;
    double b = 0.02;
    // a and b carry over from call to call, so the strong seam weight fades over the points that
    // follow: 0.2, 0.18, 0.162, down to the floor 0.03; b has no floor. The first and last buffer
    // points never move.
    auto smooth = [&](int k, bool forward) {
        paint::c_points::c_point* p0 = buffer.at(k);
        paint::c_points::c_point* p1 = buffer.at(k + 1);
        paint::c_points::c_point* p2 = buffer.at(k + 2);
        if (p0->stroke == p1->stroke && p1->stroke == p2->stroke) {
            a = a * 0.9 > 0.03 ? a * 0.9 : 0.03;
            b = b * 0.9;
        } else {
            // Across the seam: the position weight 0.2 both ways, the pressure weight 0.1
            // forward and 0.05 backward.
            a = 0.2;
            b = forward ? 0.1 : 0.05;
        }
        p1->x = p0->x * a + p1->x * (1 - 2 * a) + p2->x * a;
        p1->y = p0->y * a + p1->y * (1 - 2 * a) + p2->y * a;
        p1->pressure = p0->pressure * b + p1->pressure * (1 - 2 * b) + p2->pressure * b;
    };
    for (int pass = 0; pass < 30; ++pass) {
        for (int k = 0; k <= n - 3; ++k)
            smooth(k, true);
        for (int k = n - 3; k >= 0; --k)
            smooth(k, false);
    }
}

} // namespace vec
