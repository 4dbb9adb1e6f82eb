// Stroke geometry of the brush engine: snapping a stroke point to a straight ruler or to the
// nearest point of a curve ruler (a sub-path of cubic segments).  The reflection that
// extrapolates a phantom point beyond the ends of a curve-interpolated stroke is
// `reflect_point` of foundation/geometry.h, which the vector-stroke fitter shares.
#pragma once

#include "foundation/geometry.h" // reflect_point
#include "foundation/points.h"

namespace paint {

class SubPath;

// The point moved onto the line through p1 and p2: x replaced on a vertical line, y on a
// horizontal one, otherwise the foot of the perpendicular.
void snap_to_straight_ruler(const c_dpoint& p1, const c_dpoint& p2, double& x, double& y);

// Searches the cubic p[0] .. p[3] for a point nearer the target than `best` (a squared
// distance) by halving it until a piece is shorter than 0.05 in x and y, visiting the half
// with the nearer end first and pruning halves whose ends and control points all lie farther
// than the best so far. Updates best and result when it finds one.
void nearest_point_on_bezier(const c_dpoint p[4], const c_dpoint& target, double& best, c_dpoint& result);

// The nearest point of the sub-path's segments to the target (anchor i, out-control i,
// in-control i + 1, anchor i + 1); false, result untouched, for a sub-path of fewer than two
// items or when nothing lies within a squared distance of 1e10.
bool nearest_point_on_sub_path(const SubPath& sub_path, const c_dpoint& target, c_dpoint& result);

} // namespace paint
