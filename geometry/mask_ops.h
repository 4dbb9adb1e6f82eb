// Operations on 8-bit masks of the picture's size that the fills run on wall bitmaps and fill
// results: growth and shrink by a disc, tile by tile with empty neighbourhoods skipped; the
// edge antialias that gives a region of 0 and 255 a soft one-pixel rim; and rectangle
// operations that combine masks.
//
// The grey dilation and erosion of one tile are the raster's (raster/mask_growth.h); here they
// run over tile ranges with one flag a tile.  Rectangles are left, top, right, bottom with right
// and bottom exclusive; the rectangle operations clip them to the mask on the right and bottom
// (callers pass left and top of 0 or more).
#pragma once

#include "foundation/geometry.h"
#include "raster/bitmap.h"

namespace paint {

using mask8 = c_bitmap<unsigned char>;

// ---- Growth and shrink ---------------------------------------------------------------------

// True when any of the nine tiles around (tx, ty) that lie inside the grid has its flag set.
bool tile_near_content(int tx, int ty, const c_int_grid& flags);
// Tile (tx, ty), clipped to the mask, becomes 0.
void clear_mask_tile(mask8* mask, int tx, int ty);

// The destination becomes 0 everywhere; the tiles from max(0, left / 64) to
// min(columns - 1, (right - 1) / 64) (rows likewise, both ends included) that lie near content
// are grown by the radius into it; then the whole destination is copied into the source.
void grow_mask_window(mask8* source, int radius, mask8* dest, int left, int top, int right, int bottom);
// The destination becomes 255 everywhere; the same tiles are shrunk into it when near content
// and set to 0 when not; then the whole destination is copied into the source.
void shrink_mask_window(mask8* source, int radius, mask8* dest, int left, int top, int right, int bottom);
// Only the destination changes: the tiles from left / 64 to min(columns, right / 64 + 1)
// (exclusive; rows likewise) become 0, and those near content receive the source grown by the
// radius.
void grow_mask_rect(mask8* dest, const mask8* source, int radius, int left, int top, int right, int bottom);

// ---- Edge antialias ------------------------------------------------------------------------

// From a source of 0 and 255, writes the destination inside the rectangle: region pixels 255,
// the one-pixel band around the region between 0 and 255, everything else 0.
void antialias_mask_edges(mask8* dest, const mask8* source, int left, int top, int right, int bottom);
// Destination 255 inside the rectangle where the source pixel or one of its four neighbours is
// non-zero, else 0.  The left neighbour of the first column and the right neighbour of the last
// are not read; above and below are read outside the rectangle too, within the mask.
void dilate_cross_rect(mask8* dest, const mask8* source, int left, int top, int right, int bottom);
// Lowers the band pixel at dest / src (picture pixel (x, y)) and the band pixels in line with it
// by ramps between the stops of its eight walks; 127 when no ramp applies.
void antialias_edge_pixel(unsigned char* dest, const unsigned char* src, int x, int y, int width, int height,
                          int stride);
// Lowers the pixels from first to last (step apart, last reachable from first) towards a ramp
// between the values a before and b after them.
void antialias_ramp(unsigned char* first, unsigned char* last, int a, int b, int step);

// ---- Rectangle operations -----------------------------------------------------------------

// mask := other inside the rectangle.
void mask_copy_rect(mask8* mask, const mask8* other, int left, int top, int right, int bottom);
// mask := 0 wherever other is 0, inside the rectangle.
void mask_and_rect(mask8* mask, const mask8* other, int left, int top, int right, int bottom);
// mask := other wherever other is non-zero, inside the rectangle.
void mask_or_rect(mask8* mask, const mask8* other, int left, int top, int right, int bottom);
// 0 becomes 255 and any other value 0, inside the rectangle.
void mask_invert_rect(mask8* mask, int left, int top, int right, int bottom);
// The rectangle, clipped to the mask, takes the value.
void mask_fill_corners(mask8* mask, int left, int top, int right, int bottom, unsigned char value);

} // namespace paint
