// Joining two pen strokes into one: their key points go into one join buffer, where points
// of the second stroke that fall alongside the buffer merge into it, and the buffer is then
// smoothed lightly inside each stroke and strongly across the seam between them.
//
// The caller fills the buffer from the first stroke with keep-start set and keep-end clear,
// then from the second with keep-start clear and keep-end set, smooths it and replays it as a
// new stroke: so the end taper of the first stroke and the start ramp of the second are
// flattened, and the seam keeps full pressure.
#pragma once

#include "raster/join_points.h"

namespace paint {
class c_pen_points;
}

namespace vec {

// Adds the stroke's key points to the buffer (add_join_point, at the largest key pressure).
// Unless keep_start is set, the points before the first r with pressure(r) >= pressure(r + 1)
// take pressure(r) (a pressure that only rises changes nothing); unless keep_end is set, the
// points from the last r with pressure(r) >= pressure(r - 1) on take pressure(r).  The stroke
// itself is not changed.  zoom turns picture distances into screen pixels.
void append_stroke_points(paint::c_points& buffer, const paint::c_pen_points* stroke, bool keep_start,
                          bool keep_end, double zoom);
// Merges the point into the buffer point that starts the segment it lies alongside (k), or
// appends it; the second point of a buffer is dropped within 2 screen pixels of the first.
// The point is the buffer's from then on (deleted when merged or dropped).
void add_join_point(paint::c_points& buffer, paint::c_points::c_point* point, double max_pressure, double zoom);
// The buffer segment (k, k + 1) whose end distances from the point add up least, among the
// segments the point lies alongside or is nearer than the buffer's last point; -1 for none.
int nearest_join_segment(const paint::c_points& buffer, const paint::c_points::c_point& point);
// 30 passes of three-point smoothing forward and backward over positions and pressures.
void smooth_joined_points(paint::c_points& buffer);

} // namespace vec
