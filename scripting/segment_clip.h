// Clipping of the segments scripts paint: a script may hand any coordinates, and a segment
// that runs far outside the picture must cost no more than its part near the picture, since
// the brush engine lays dabs along the whole length it is given.
//
// The box is the picture widened by the brush's reach; what lies outside it cannot leave a
// mark.  Straight segments are cut exactly; curved ones are halved until each piece lies
// inside the box, outside it, or is too small to matter.
#pragma once

#include "foundation/points.h"

#include <functional>

namespace paint {
namespace qas {

struct c_clip_box {
    double x0, y0, x1, y1;
};

// The part of the straight segment a -> b inside the box as fractions s0 <= s1 of its length
// (0 and 1 when it lies wholly inside); false when no part lies inside.  A segment of length
// 0 is inside when its point is.
bool clip_segment(const Pos2d& a, const Pos2d& b, const c_clip_box& box, double& s0, double& s1);

// The Bezier parameter at which the cubic a, a, b, b (a straight segment with both controls
// on its ends) has covered the fraction s of its length: the inverse of 3t^2 - 2t^3.
double eased_parameter(double s);

// Hands every piece of the cubic p[0..3] that may touch the box to `paint`, with the
// parameter range of the piece on the whole cubic; pieces wholly outside are dropped.  A cubic
// wholly inside comes back as itself, in one piece.
void clip_cubic(const Pos2d p[4], const c_clip_box& box,
                const std::function<void(const Pos2d piece[4], double t0, double t1)>& paint);

} // namespace qas
} // namespace paint
