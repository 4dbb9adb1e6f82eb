// Closing gaps in outlines: the band that the walls grown by the gap radius cover.
//
// Walls grown by a disc of radius r seal every gap up to about 2r pixels wide, in thin lines
// as in thick ones, and cut the free pixels into open areas and a band: the free pixels within
// r of a wall.  A fill over the grown walls finds the seed's open area, which keeps r pixels
// away from every outline.  The band is then shared out between the open areas: each band
// pixel goes to the nearest one, counted in 4-connected steps through the free pixels of the
// walls as they are (ties go to the seed's side).  The seed's open area with its share reaches
// the outlines all along, fills the corners and the narrow pockets that only it reaches, and
// stops in the middle of a bridged gap, where the two sides meet.  Where nothing competes for
// the band, the result is the plain fill over the walls.
//
// A seed on the band stands for the nearest open area it sees (the straight line to it crosses
// no wall) within a reach of about r times the square root of two, so that a click beside an
// outline or in a right-angled corner fills the area around it.  A seed that sees none lies
// in a narrow area, where no disc of radius r that fits between the walls reaches (a shape
// smaller than the gap closing, a strand, a sharp tip): that area alone is the region, so that
// a small shape stops at its gap too.  (From a click closer than that reach to a small shape's
// gap the area beyond the gap is in view: such a click fills that area.)
//
// Walls and grown walls are 8-bit masks of the picture's size, non-zero for a wall; the search
// keeps to a rectangle (left, top, right, bottom, right and bottom exclusive).
#pragma once

#include "geometry/mask_ops.h"

#include <cstdint>

class c_set_cursor;

namespace paint {

// The nearest pixel of an open area (grown 0) within the reach of (x, y) that it sees, the
// straight line to it taken in 4-connected steps crossing no wall, inside the rectangle: true
// with (x, y) moved there, false when there is none.  Throws qv_bad_alloc when its list of
// candidates cannot grow.
bool open_pixel_in_view(const mask8& walls, const mask8& grown, int left, int top, int right, int bottom,
                        int reach, int& x, int& y);

// The narrow area of the free seed (x, y): the 4-connected free pixels inside the rectangle
// with no open pixel within the radius.  It becomes 255 in `region` (0 on the rest of the
// rectangle) and its bounds (left, right, top, bottom) go to `bounds`; `marks`, a copy of the
// grown walls, marks it on the way.  Throws qv_bad_alloc when its work list cannot grow.
void mark_narrow_area(const mask8& walls, const mask8& grown, mask8* marks, mask8* region, int radius, int left,
                      int top, int right, int bottom, int x, int y, std::int32_t bounds[4]);

// `region` holds 255 on the seed's open area (0 on the rest of the rectangle) and `bounds` its
// bounds (left, right, top, bottom).  Adds the band pixels that are nearer the seed's open
// area than any other, widening the bounds.  `marks` holds the grown walls and is spoilt.  Throws qv_bad_alloc when its work
// lists cannot grow.
void add_seed_side_band(const mask8& walls, mask8* marks, mask8* region, int left, int top, int right, int bottom,
                        std::int32_t bounds[4], c_set_cursor* cursor);

} // namespace paint
