/*
 * Computes with plane vectors, slope-form lines and angles, and holds a heap-allocated grid of
 * ints. The curve handles combine unit vectors for direction with chord lengths and corner angles
 * for size, and take those angles from the signed angle function. Degenerate input such as zero
 * vectors, parallel lines or coincident points is caught before the divisions and gets a fixed
 * answer.
 */
#include "foundation/geometry.h"

#include <cmath>
#include <cstdlib>
#include <new>

void c_dpoint_set(c_dpoint& p, double x, double y)
{
    p.x = x;
    p.y = y;
}

double c_dpoint_length(const c_dpoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

c_dpoint c_dpoint_add(const c_dpoint& a, const c_dpoint& b)
{
    return c_dpoint(a.x + b.x, a.y + b.y);
}

c_dpoint c_dpoint_plus(const c_dpoint& a, const c_dpoint& b)
{
    return c_dpoint_add(a, b);
}

c_dpoint c_dpoint_minus(const c_dpoint& a, const c_dpoint& b)
{
    return c_dpoint(b.x - a.x, b.y - a.y);
}

c_dpoint c_dpoint_unit(const c_dpoint& v)
{
    // The zero vector would otherwise be divided by its zero length and give NaN.
    if (v.x == 0 && v.y == 0)
        return c_dpoint(0, 0);
    double l = c_dpoint_length(v);
    return c_dpoint(v.x / l, v.y / l);
}

c_dpoint c_dpoint_rotate(const c_dpoint& v, double t)
{
    double c = std::cos(t), s = std::sin(t);
    return c_dpoint(v.x * c - v.y * s, v.x * s + v.y * c);
}

namespace {
// The corner angle at the vertex, folded into 0 to pi.
double corner_angle(const c_dpoint& a, const c_dpoint& b, const c_dpoint& vertex)
{
    double t = std::fabs(paint::signed_angle(a.x, a.y, b.x, b.y, vertex.x, vertex.y));
    // Two directions of 350 and 10 degrees differ by 340, but the corner between them is 20.
    if (t > M_PI)
        t = 2 * M_PI - t;
    return t;
}

double corner_scale(double angle)
{
    // Scales linearly below a right angle: 45 degrees gives 0.5. An angle of 0, which signed_angle
    // also returns for a leg without length, keeps the full scale.
    if (angle > 0 && angle < M_PI / 2)
        return angle / (M_PI / 2);
    return 1.0;
}
} // namespace

void curve_handles(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                   c_dpoint& out1, c_dpoint& out2)
{
    c_dpoint d0 = c_dpoint_minus(p0, p1);
    c_dpoint d1 = c_dpoint_minus(p1, p2);
    c_dpoint d2 = c_dpoint_minus(p2, p3);
    c_dpoint u0 = c_dpoint_unit(d0), u1 = c_dpoint_unit(d1), u2 = c_dpoint_unit(d2);
    // Adding unit vectors makes the sum point halfway between the segments whatever their lengths.
    // If the path turns straight back, the sum is zero and the handle falls onto its point.
    c_dpoint t1 = c_dpoint_unit(c_dpoint_add(u0, u1));
    c_dpoint t2 = c_dpoint_unit(c_dpoint_add(u1, u2));
    double len = c_dpoint_length(d1);
    double a1 = corner_angle(p0, p2, p1);
    double a2 = corner_angle(p3, p1, p2);
    // With chords of 10 and 4 meeting at a right angle the handle is 0.3889 * 4 = 1.5556 long.
    double r1 = 0.3889 * std::fmin(len, c_dpoint_length(d0)) * corner_scale(a1);
    double r2 = 0.3889 * std::fmin(len, c_dpoint_length(d2)) * corner_scale(a2);
    out1 = c_dpoint(p1.x + t1.x * r1, p1.y + t1.y * r1);
    // t2 points forward along the curve, so the second handle is laid backwards from p2.
    out2 = c_dpoint(p2.x - t2.x * r2, p2.y - t2.y * r2);
}

c_line2d c_line2d::vertical_at(double x)
{
    c_line2d l;
    l.vertical = true;
    l.x = x;
    return l;
}

c_line2d c_line2d::through(const paint::Pos2d& p, const paint::Pos2d& q)
{
    // Equal x values have no finite slope and would divide by zero below.
    if (p.x == q.x)
        return vertical_at(p.x);
    double slope = (q.y - p.y) / (q.x - p.x);
    return c_line2d(slope, p.y - slope * p.x);
}

c_line2d c_line2d::parallel_through(const c_line2d& line, const paint::Pos2d& p)
{
    if (line.vertical)
        return vertical_at(p.x);
    return c_line2d(line.slope, p.y - line.slope * p.x);
}

c_line2d c_line2d::perpendicular_through(const c_line2d& line, const paint::Pos2d& p)
{
    if (line.vertical)
        return c_line2d(0, p.y);
    if (line.slope == 0)
        return vertical_at(p.x);
    // For slope 2 through (4, 1) this gives slope -0.5 and intercept 1 + 4 / 2 = 3, and at x = 4
    // the line is back at 1.
    return c_line2d(-1 / line.slope, p.y + p.x / line.slope);
}

paint::Pos2d c_line2d::point_at(const c_line2d& line, double x)
{
    if (line.vertical)
        return paint::Pos2d();
    return paint::Pos2d(x, line.slope * x + line.intercept);
}

paint::Pos2d c_line2d::intersection(const c_line2d& a, const c_line2d& b)
{
    if (a.vertical && b.vertical)
        return paint::Pos2d();
    if (a.vertical)
        return point_at(b, a.x);
    if (b.vertical)
        return point_at(a, b.x);
    // Parallel lines must leave here, because the slope difference is the divisor below.
    if (a.slope == b.slope)
        return point_at(a, 0);
    // For y = 2x + 1 and y = -x + 4 this is -(1 - 4) / (2 + 1) = 1, and the lines meet at (1, 3).
    double x = -(a.intercept - b.intercept) / (a.slope - b.slope);
    return point_at(a, x);
}

c_int_grid::c_int_grid(int width_, int height_) : width(width_), height(height_), cells(nullptr)
{
    // Negative sizes count as zero cells; the fields keep the values given, and the loops in fill
    // then do nothing.
    std::size_t n = static_cast<std::size_t>(width_ > 0 ? width_ : 0) *
                    static_cast<std::size_t>(height_ > 0 ? height_ : 0);
    // At least one cell is requested, so a null result can only mean that memory ran out.
    cells = static_cast<int*>(std::calloc(n ? n : 1, sizeof(int)));
    if (!cells)
        throw std::bad_alloc();
}

c_int_grid::~c_int_grid()
{
    free();
}

void c_int_grid::fill(int value)
{
    if (!cells)
        return;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            cells[col + row * width] = value;
}

void c_int_grid::free()
{
    std::free(cells);
    // Clearing the pointer lets the destructor run after an explicit free without releasing the
    // block twice, and turns fill into a no-op.
    cells = nullptr;
}

namespace paint {
namespace {
// Direction of (dx, dy) in 0 to 2 pi, from acos of the normalised x.
double direction(double dx, double dy, double length)
{
    double c = dx / length;
    // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    double a = std::acos(c);
    // acos covers only 0 to pi, so the lower half is mirrored: (0, -1) gives pi / 2 and becomes 3
    // pi / 2.
    if (dy < 0)
        a = 2 * M_PI - a;
    return a;
}
} // namespace

double signed_angle(double ax, double ay, double bx, double by, double cx, double cy)
{
    double ux = ax - cx, uy = ay - cy;
    double vx = bx - cx, vy = by - cy;
    double lu = std::sqrt(ux * ux + uy * uy);
    double lv = std::sqrt(vx * vx + vy * vy);
    if (lu == 0 || lv == 0)
        return 0;
    return direction(vx, vy, lv) - direction(ux, uy, lu);
}

double point_distance(double ax, double ay, double bx, double by)
{
    double dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

double point_distance(const Pos2d& a, const Pos2d& b)
{
    return point_distance(a.x, a.y, b.x, b.y);
}

c_dpoint reflect_point(const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& q)
{
    const c_dpoint m((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
    const double vx = p2.x - m.x;
    const double vy = p2.y - m.y;
    const double len = std::sqrt(vx * vx + vy * vy);
    // Written as a negation so that a NaN length also returns q.
    if (!(len > 0))
        return q;
    double theta = std::acos(vx / len);
    if (vy < 0)
        theta = -theta;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    // Into the frame of the segment, mirror, and back.
    const double tx = q.x - m.x;
    const double ty = q.y - m.y;
    // Turning by -theta lays the segment along the x axis, where the mirror is a change of sign of
    // x. With p1 (0, 0), p2 (2, 0) and q (3, 1), the offset (2, 1) becomes (-2, 1) and the result
    // is (-1, 1).
    const double rx = tx * cs + ty * sn;
    const double ry = -tx * sn + ty * cs;
    const double mx = -rx;
    return c_dpoint(mx * cs - ry * sn + m.x, mx * sn + ry * cs + m.y);
}

} // namespace paint
