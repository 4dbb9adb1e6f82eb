// Natural cubic spline through control points (pen-pressure and tone curves), with its text form:
// the points' x and y times 4,096 as integers separated by single spaces.
#pragma once

#include "foundation/ptrvector.h"

#include <string>
#include <vector>

struct c_spline_point {
    double x;
    double y;
    c_spline_point(double x_, double y_) : x(x_), y(y_) {}
};

// The points must stand in the order of increasing x.  Two points never share an x: `add_point`
// and `insert_point` refuse a second point at an x already present, so `value` never divides by
// a zero-width interval.  Coefficients follow the points only after `update`.
class c_spline {
public:
    c_spline() = default;
    virtual ~c_spline();
    c_spline(const c_spline&) = delete;
    c_spline& operator=(const c_spline&) = delete;

    // False, and nothing added, when a point with this x exists.
    bool add_point(double x, double y);
    // Inserts before `index` (0..count); false, and nothing inserted, for a duplicate x.
    bool insert_point(double x, double y, int index);
    // Removes an inner point; the end points and indexes out of range are left alone.
    void remove_point(int index);

    int point_count() const { return points_.size(); }
    const c_spline_point& point(int index) const { return *points_.at(index); }
    // Moves a point; the caller keeps the x strictly between its neighbours'.  Coefficients
    // follow after the next `update`.
    void set_point(int index, double x, double y)
    {
        points_.at(index)->x = x;
        points_.at(index)->y = y;
    }

    // Rebuilds the coefficients (second derivative 0 at both ends).
    virtual void update();
    // The curve at x, by the points of the last `update`: x itself before any `update` or with
    // fewer than two points; the line from (0, y0) to (1, y1) with two; otherwise the cubic of
    // the interval holding x, the end intervals extended beyond the end points.
    virtual double value(double x) const;

private:
    bool has_x(double x) const;

    ptrvector<c_spline_point> points_;
    // Built by `update` for n_ points, n_ + 3 entries each: coordinates, z (a sixth of the second
    // derivative), interval widths and the work array of slopes and diagonal.
    std::vector<double> x_, y_, z_, h_, d_;
    int n_ = 0;
};

// The text form; empty for a null spline.  Coordinates are truncated toward zero.
std::string spline_to_string(const c_spline* spline);
// A new, updated spline read from the text form; the empty text gives (0, 0) and (1, 1).  Text
// that is not pairs of unsigned integers throws boost::bad_lexical_cast.  A pair repeating an
// earlier x is dropped (the earlier point stays).
c_spline* string_to_spline(const std::string& text);
