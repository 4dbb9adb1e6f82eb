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
// Walls and grown walls are 8-bit masks of the picture's size, non-zero for a wall; the search
// keeps to a rectangle (left, top, right, bottom, right and bottom exclusive).
#pragma once

#include "geometry/mask_ops.h"

#include <cstdint>

class c_set_cursor;

namespace paint {

// From a seed on the band, the nearest pixel of an open area (grown 0) reached through band
// pixels inside the rectangle: true with (x, y) moved there, false when the seed's band reaches
// none.  `grown` holds the grown walls; pixels it marks on the way are put back.
bool nearest_open_pixel(const mask8& walls, mask8* grown, int left, int top, int right, int bottom, int& x, int& y);

// `region` holds 255 on the seed's open area (0 on the rest of the rectangle) and `bounds`
// its bounds (left, right, top, bottom).  Adds the band pixels that are nearer the seed's open
// area than any other, widening the bounds.  `grown` holds the grown walls and is spoilt.
// Throws qv_bad_alloc when its work lists cannot grow.
void add_seed_side_band(const mask8& walls, mask8* grown, mask8* region, int left, int top, int right, int bottom,
                        std::int32_t bounds[4], c_set_cursor* cursor);

} // namespace paint
