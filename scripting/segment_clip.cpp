#include "scripting/segment_clip.h"

#include <algorithm>
#include <cmath>

namespace paint {
namespace qas {

namespace {

// Below this size (pixels, either axis) a piece that straddles the box's edge is painted as
// it is; past this depth a piece that still straddles it is dropped (its coordinates are
// beyond what the view and the engine hold anyway).
constexpr double small_piece = 2.0;
constexpr int max_depth = 80;

struct c_bounds {
    double x0, y0, x1, y1;
};

c_bounds bounds_of(const Pos2d p[4])
{
    c_bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < 4; ++i) {
        b.x0 = std::min(b.x0, p[i].x);
        b.y0 = std::min(b.y0, p[i].y);
        b.x1 = std::max(b.x1, p[i].x);
        b.y1 = std::max(b.y1, p[i].y);
    }
    return b;
}

Pos2d middle(const Pos2d& a, const Pos2d& b)
{
    return Pos2d((a.x + b.x) / 2, (a.y + b.y) / 2);
}

void clip_piece(const Pos2d p[4], const c_clip_box& box, double t0, double t1, int depth,
                const std::function<void(const Pos2d piece[4], double t0, double t1)>& paint)
{
    const c_bounds b = bounds_of(p);
    // The curve lies inside the hull of its four points.
    if (b.x1 < box.x0 || b.x0 > box.x1 || b.y1 < box.y0 || b.y0 > box.y1)
        return;
    const bool inside = b.x0 >= box.x0 && b.x1 <= box.x1 && b.y0 >= box.y0 && b.y1 <= box.y1;
    const bool small = b.x1 - b.x0 <= small_piece && b.y1 - b.y0 <= small_piece;
    if (inside || small) {
        paint(p, t0, t1);
        return;
    }
    if (depth >= max_depth)
        return;
    // De Casteljau halving.
    const Pos2d p01 = middle(p[0], p[1]), p12 = middle(p[1], p[2]), p23 = middle(p[2], p[3]);
    const Pos2d p012 = middle(p01, p12), p123 = middle(p12, p23);
    const Pos2d mid = middle(p012, p123);
    const Pos2d first[4] = {p[0], p01, p012, mid};
    const Pos2d second[4] = {mid, p123, p23, p[3]};
    const double tm = (t0 + t1) / 2;
    clip_piece(first, box, t0, tm, depth + 1, paint);
    clip_piece(second, box, tm, t1, depth + 1, paint);
}

} // namespace

bool clip_segment(const Pos2d& a, const Pos2d& b, const c_clip_box& box, double& s0, double& s1)
{
    s0 = 0;
    s1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Liang-Barsky: each edge of the box as p * s <= q.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            s0 = std::max(s0, r);
        else
            s1 = std::min(s1, r);
        if (s0 > s1)
            return false;
    }
    return true;
}

double eased_parameter(double s)
{
    s = std::min(1.0, std::max(0.0, s));
    const double t = 0.5 - std::sin(std::asin(1.0 - 2.0 * s) / 3.0);
    return std::min(1.0, std::max(0.0, t));
}

void clip_cubic(const Pos2d p[4], const c_clip_box& box,
                const std::function<void(const Pos2d piece[4], double t0, double t1)>& paint)
{
    clip_piece(p, box, 0.0, 1.0, 0, paint);
}

} // namespace qas
} // namespace paint
