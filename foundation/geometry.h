// Small geometry shared by the subsystems: vector arithmetic on c_dpoint, the curve handles of
// a smooth stroke, straight lines in slope form and a zeroed grid of ints.
#pragma once

#include "foundation/points.h"

// Vector functions.  `c_dpoint_minus` is the second minus the first.
void c_dpoint_set(c_dpoint& p, double x, double y);
double c_dpoint_length(const c_dpoint& v);
c_dpoint c_dpoint_add(const c_dpoint& a, const c_dpoint& b);
c_dpoint c_dpoint_plus(const c_dpoint& a, const c_dpoint& b);
c_dpoint c_dpoint_minus(const c_dpoint& a, const c_dpoint& b);
// v divided by its length; the zero vector gives (0, 0).
c_dpoint c_dpoint_unit(const c_dpoint& v);
// Rotation about the origin by t radians.
c_dpoint c_dpoint_rotate(const c_dpoint& v, double t);

namespace paint {
// The direction of (b - c) minus the direction of (a - c); each direction is acos(dx / length),
// replaced by 2 pi minus it when dy < 0, so it lies in 0 to 2 pi.  The result lies between
// -2 pi and 2 pi; 0 when either leg has length 0.
double signed_angle(double ax, double ay, double bx, double by, double cx, double cy);

// Euclidean distance between two points.
double point_distance(const Pos2d& a, const Pos2d& b);
double point_distance(double ax, double ay, double bx, double by);

// Q mirrored across the perpendicular bisector of P1 P2; Q itself when P1 = P2 (a repeated
// stroke point has no bisector).
c_dpoint reflect_point(const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& q);
} // namespace paint

// The two inner control points of the cubic Bezier segment from p1 to p2 of a smooth curve
// through p0, p1, p2, p3: each handle lies along the direction halfway between the incoming
// and the outgoing segment, 0.3889 of the shorter neighbouring chord long, shortened at corners
// sharper than a right angle.
void curve_handles(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                   c_dpoint& out1, c_dpoint& out2);

// A straight line: y = slope * x + intercept, or the vertical line at x.
struct c_line2d {
    double slope;
    double intercept;
    bool vertical;
    double x;

    c_line2d() : slope(0), intercept(0), vertical(false), x(0) {}
    c_line2d(double slope_, double intercept_) : slope(slope_), intercept(intercept_), vertical(false), x(0) {}

    static c_line2d vertical_at(double x);
    static c_line2d through(const paint::Pos2d& p, const paint::Pos2d& q);
    static c_line2d parallel_through(const c_line2d& line, const paint::Pos2d& p);
    static c_line2d perpendicular_through(const c_line2d& line, const paint::Pos2d& p);
    // (x, slope * x + intercept); the origin for a vertical line.
    static paint::Pos2d point_at(const c_line2d& line, double x);
    // Both vertical: the origin; one vertical: the other line at its x; equal slopes: the
    // first line at x = 0; otherwise the crossing point.
    static paint::Pos2d intersection(const c_line2d& a, const c_line2d& b);
};

// A grid of ints, zeroed at construction, row after row.  Indices are not checked.  The cells
// are released by `free` (the destructor releases them too).
struct c_int_grid {
    int width;
    int height;
    int* cells;

    c_int_grid(int width, int height);
    ~c_int_grid();
    c_int_grid(const c_int_grid&) = delete;
    c_int_grid& operator=(const c_int_grid&) = delete;

    int get(int column, int row) const { return cells[column + row * width]; }
    void set(int column, int row, int value) { cells[column + row * width] = value; }
    void fill(int value);
    void free();
};
