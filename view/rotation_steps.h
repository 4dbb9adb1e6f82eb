// The 15-degree rotation steps of the view: the next and the previous multiple of pi / 12 (in
// radians) or of 150 angle steps (1/3600 turns) beside an angle.
#pragma once

namespace paint {

// The smallest k pi / 12 above x for k = -24 .. 23; -2 pi when none is.
double next_snap_angle(double x);
// The largest k pi / 12 below x for k = 24 .. -23; 2 pi when none is.
double prev_snap_angle(double x);
// The smallest multiple of 150 in -3600 .. 3450 above a (3600 counting as -3600); -3600 when
// none is.
int next_snap_angle_steps(int a);
// The largest multiple of 150 in 3600 .. -3450 below a (-3600 counting as 3600); 3600 when none
// is.
int prev_snap_angle_steps(int a);

} // namespace paint
