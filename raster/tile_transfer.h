// Pixels into and out of tile grids through device-independent bitmaps: clipboard images,
// images read by the image kit and pasted images arrive as 8-, 24- or 32-bit DIBs and are
// written into a colour grid; the clipboard export reads a grid back into a 24-bit DIB
// (composited over white) or a 32-bit DIB (with alpha).
//
// A transfer names a destination position, a width and a height and a source position, in
// pixels; the grid side is the grid's whole pixel area (across x 64 by down x 64).  The
// rectangle is clipped to both sides first: to what both can hold, then moved right (down)
// past any negative position on either side.  Only tiles the clipped rectangle overlaps on the
// grid side are visited; into a grid, a visited tile without buffer is made and cleared first.
// Pixels are replaced, never composited.  One-bit and eight-bit tiles keep only the alpha.
//
// In the grayscale edition a DIB pixel enters as its first (blue) byte, and a grey level
// leaves as blue = green = red.
#pragma once

#include "foundation/dib_fwd.h"
#include "foundation/edition.h"
#include "raster/tiles.h"

namespace paint {


using tile_pool = t_tile_mgr<64, PIXEL_BYTES>;

// 8-bit DIB (v) into the grid: (v, v, v, 255); grayscale edition (v, 255).
void copy_gray_to_tiles(tile_pool* pool, Tiles* grid, int x, int y, int width, int height,
                        const c_dib8b_base* dib, int src_x, int src_y);
// 24-bit DIB (B, G, R) into the grid: (B, G, R, 255); grayscale edition (B, 255).
void copy_dib24_to_tiles(tile_pool* pool, Tiles* grid, int x, int y, int width, int height,
                         const c_dib24_base* dib, int src_x, int src_y);
// 32-bit DIB (B, G, R, A) into the grid: (B, G, R, A) with keep_alpha, else alpha 255;
// grayscale edition (B, A) or (B, 255).
void copy_dib32_to_tiles(tile_pool* pool, Tiles* grid, int x, int y, int width, int height,
                         const c_dib32b_base* dib, int src_x, int src_y, bool keep_alpha);

// Grid into a 24-bit DIB, composited over white: each channel c of a pixel with alpha A
// becomes (A * c - 255 * A + 65025) / 255; tiles without pixels give white.
void copy_tiles_to_dib24(c_dib24_base* dib, int x, int y, int width, int height, const Tiles* grid,
                         int src_x, int src_y);
// Grid into a 32-bit DIB unchanged (grayscale edition: (g, g, g, A)); tiles without pixels
// give transparent black.
void copy_tiles_to_dib32(c_dib32b_base* dib, int x, int y, int width, int height, const Tiles* grid,
                         int src_x, int src_y);

// The per-tile steps of the copies above, given the clipped rectangle (x, y on the
// destination, width, height, source x, y) and the tile's column and row.  The export steps
// throw "error" when the tile's part of the rectangle falls outside the DIB, which a clipped
// rectangle never does.
void copy_gray_to_tile(tile_pool* pool, Tiles* grid, int x, int y, int width, int height,
                       const c_dib8b_base* dib, int src_x, int src_y, int tx, int ty);
void copy_dib24_to_tile(tile_pool* pool, Tiles* grid, int x, int y, int width, int height,
                        const c_dib24_base* dib, int src_x, int src_y, int tx, int ty);
void copy_dib32_to_tile(tile_pool* pool, Tiles* grid, int x, int y, int width, int height,
                        const c_dib32b_base* dib, int src_x, int src_y, bool keep_alpha, int tx,
                        int ty);
void copy_tile_to_dib24(c_dib24_base* dib, int x, int y, int width, int height, const Tiles* grid,
                        int src_x, int src_y, int tx, int ty);
void copy_tile_to_dib32(c_dib32b_base* dib, int x, int y, int width, int height, const Tiles* grid,
                        int src_x, int src_y, int tx, int ty);

} // namespace paint
