// The join buffer: the points of two pen strokes merged into one, on their way to being
// replayed as a single stroke.  Each point remembers the stroke it came from (not owned), so
// that the smoothing can tell the seam between the two strokes from the inside of either.
#pragma once

#include "foundation/ptrvector.h"

namespace paint {

class c_pen_points;

class c_points {
public:
    struct c_point {
        double x = 0;
        double y = 0;
        double pressure = 0;
        double time = 0;
        c_pen_points* stroke = nullptr; // the stroke the point came from; not owned
    };

    c_points() = default;
    // Deletes every point.
    virtual ~c_points();
    c_points(const c_points&) = delete;
    c_points& operator=(const c_points&) = delete;

    int size() const { return points.size(); }
    c_point* at(int i) const { return points.at(i); }
    // A new point at the end; returns it.
    c_point* add(double x, double y, double pressure, double time, c_pen_points* stroke);
    // Deletes every point; the buffer is empty again.
    void clear();

    ptrvector<c_point> points; // owned, in stroke order
};

} // namespace paint
