// The pull of stroke move: the points of a working copy of a vector stroke drawn toward the
// pen, most at the grabbed point and less and less along the stroke on both sides, then
// smoothed most strongly around the grabbed point.
#pragma once

#include "foundation/points.h"

namespace paint {

class c_pen_points;

// The first divisor of the pull and the factor it grows by from one point to the next, for a
// pen pressure w (0 to 4096): d = 500 / max(w + 1, 200) + 1.5, r = 100 / max(w, 20) + 1.
struct c_pull_divisors {
    double d;
    double r;
};
c_pull_divisors pull_divisors(double w);

// Moves the copy's points toward q with pressure w.  The grabbed point b is the stroke's point
// nearest to q (on its own, unmoved points), or `grab` when the mode is 1 (ctrl).  Point b moves
// by (q - point) / d, the points after it by the same over d r, d r^2 ... and the points before
// it over d r, d r^2 ... (the divisor stops growing once it reaches 1e8); then 50 smoothing
// passes.  The copy has the stroke's points, one for one; nothing for an empty stroke.
void pull_stroke_points(c_pen_points& copy, const c_pen_points& stroke, c_dpoint q, double w, int mode, int grab);

} // namespace paint
