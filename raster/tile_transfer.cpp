/*
 * Copies rectangles of pixels between tile grids and DIBs, one tile at a time. Each whole-grid
 * function rejects unusable arguments, clips the rectangle once against both sides, then visits
 * the overlapped tiles and hands the same clipped rectangle to its per-tile step. That step
 * intersects the rectangle with one tile and runs a small lambda that converts the pixels, so the
 * DIB formats differ only in their lambdas. The grid is the destination in one direction and the
 * source in the other, which decides whether x, y or sx, sy selects the tiles.
 */
#include "raster/tile_transfer.h"

#include "foundation/dib.h"

#include <algorithm>

namespace paint {

namespace {

// Must equal the side of Tile, because the accessors lay out their rows for that size.
constexpr int SIDE = 64;

// A transfer rectangle: x, y on the destination, width, height, source x, y.
struct span {
    int x, y, w, h, sx, sy;
};

// Clips the rectangle to both sides; false when nothing is left.
bool clip(span& r, int dst_w, int dst_h, int src_w, int src_h)
{
    // The far edges are limited before the start moves, so subtracting the shift below leaves the
    // right edge in place. With x = -10, sx = 0, w = 100, a 64-wide destination and a 200-wide
    // source, w becomes 74, the shift is 10, and the result is x = 0, sx = 10, w = 64.
    r.w = std::min({r.w, dst_w - r.x, src_w - r.sx});
    r.h = std::min({r.h, dst_h - r.y, src_h - r.sy});
    // One shift is applied to both sides, so destination and source pixels stay paired; the larger
    // overhang decides it.
    const int ox = std::max({0, -r.x, -r.sx});
    r.x += ox;
    r.sx += ox;
    r.w -= ox;
    const int oy = std::max({0, -r.y, -r.sy});
    r.y += oy;
    r.sy += oy;
    r.h -= oy;
    return r.w > 0 && r.h > 0;
}

// The tiles a grid-side rectangle (gx, gy, w, h) overlaps, rows outer and columns inner.
template <class F>
void for_tiles(const Tiles* grid, int gx, int gy, int w, int h, F&& visit)
{
    // Division truncates towards zero, so gx and gy must not be negative, which clipping ensures.
    // The last tile comes from the last pixel inside: gx = 60 with w = 10 ends at pixel 69 and
    // covers tiles 0 and 1.
    const int tx0 = gx / SIDE, tx1 = std::min((gx + w - 1) / SIDE, grid->across() - 1);
    const int ty0 = gy / SIDE, ty1 = std::min((gy + h - 1) / SIDE, grid->down() - 1);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            visit(tx, ty);
}

// The part of a grid-side rectangle inside tile (tx, ty), in grid pixels; false when empty.
bool tile_part(int gx, int gy, int w, int h, int tx, int ty, int& x0, int& y0, int& x1, int& y1)
{
    x0 = std::max(gx, tx * SIDE);
    y0 = std::max(gy, ty * SIDE);
    // x1 and y1 are exclusive, so neighbouring tiles share no pixel.
    x1 = std::min(gx + w, tx * SIDE + SIDE);
    y1 = std::min(gy + h, ty * SIDE + SIDE);
    return x0 < x1 && y0 < y1;
}

// Into a tile: `put(dst, src_x, src_y)` writes the converted source pixel (src_x, src_y).
template <class Put>
void into_tile(tile_pool* pool, Tiles* grid, int x, int y, int w, int h, int sx, int sy, int tx,
               int ty, Put&& put)
{
    int x0, y0, x1, y1;
    if (!tile_part(x, y, w, h, tx, ty, x0, y0, x1, y1))
        return;
    Tile* t = grid->get_tile(tx, ty);
    if (!t)
        return;
    if (!t->data) {
        (pool ? pool : grid->pool())->alloc_tile(t);
        // The transfer may cover only part of the tile, so the rest must not show what the block
        // held before. This accessor closes with the if block, which packs the zeros into a
        // one-bit or eight-bit tile before the next accessor expands it.
        c_tile_access clear(t);
        clear.fill(0);
    }
    c_tile_access a(t);
    if (!a.pixels)
        return;
    for (int gy = y0; gy < y1; ++gy) {
        unsigned char* d = a.pixel(x0 - tx * SIDE, gy - ty * SIDE);
        const int src_row = sy + (gy - y);
        for (int gx = x0; gx < x1; ++gx, d += PIXEL_BYTES)
            put(d, sx + (gx - x), src_row);
    }
}

// Alpha is the last byte in both pixel layouts; with two-byte pixels only b and a are stored, and
// g and r are dropped.
inline void store(unsigned char* d, int b, int g, int r, int a)
{
    if (PIXEL_BYTES == 4) {
        d[0] = static_cast<unsigned char>(b);
        d[1] = static_cast<unsigned char>(g);
        d[2] = static_cast<unsigned char>(r);
    } else {
        d[0] = static_cast<unsigned char>(b);
    }
    d[PIXEL_BYTES - 1] = static_cast<unsigned char>(a);
}

// Out of a tile: `emit(dst row, first column, count, tile row or null)` writes one row span
// of the DIB; with no tile pixels the row pointer is null.
template <class Dib, class Emit>
void out_of_tile(Dib* dib, int x, int y, int w, int h, const Tiles* grid, int sx, int sy, int tx,
                 int ty, Emit&& emit)
{
    int x0, y0, x1, y1;
    if (!tile_part(sx, sy, w, h, tx, ty, x0, y0, x1, y1))
        return;
    c_tile_reader r(grid->get_tile(tx, ty));
    const int dx0 = x + (x0 - sx);
    const int dx1 = x + (x1 - sx);
    // dx1 is one past the last column, so it may equal the width. Columns are the same for each
    // row and are tested once; rows are tested one by one below.
    if (dx0 < 0 || dx0 >= dib->width || dx1 < 0 || dx1 > dib->width)
        throw "error";
    for (int gy = y0; gy < y1; ++gy) {
        const int dy = y + (gy - sy);
        if (dy < 0 || dy >= dib->height)
            throw "error";
        // A tile without pixels still emits its rows, so that the DIB's old contents are
        // overwritten with blank pixels.
        const unsigned char* s = r.pixels ? r.pixel(x0 - tx * SIDE, gy - ty * SIDE) : nullptr;
        emit(dib->pixel(dx0, dy), dx1 - dx0, s);
    }
}

inline int over_white(int a, int c)
{
    // This is a * c + (255 - a) * 255 over 255, rounded down: a = 255 gives c, a = 0 gives 255,
    // and a = 128 with c = 0 gives 32385 / 255 = 127. For byte inputs the result stays within 0 to
    // 255.
    return (a * c - 255 * a + 65025) / 255;
}

template <class Dib>
bool usable(const Dib* dib)
{
    // Callers test this before clip, whose arguments already read the DIB's width and height.
    return dib && dib->bits && dib->width > 0 && dib->height > 0;
}

int grid_width(const Tiles* grid)
{
    return grid->across() * SIDE;
}

int grid_height(const Tiles* grid)
{
    return grid->down() * SIDE;
}

} // namespace

// --- Per tile ------------------------------------------------------------------------------------

void copy_gray_to_tile(tile_pool* pool, Tiles* grid, int x, int y, int w, int h, const c_dib8b_base* dib,
                       int sx, int sy, int tx, int ty)
{
    into_tile(pool, grid, x, y, w, h, sx, sy, tx, ty, [dib](unsigned char* d, int px, int py) {
        const int v = *dib->pixel(px, py);
        store(d, v, v, v, 255);
    });
}

void copy_dib24_to_tile(tile_pool* pool, Tiles* grid, int x, int y, int w, int h,
                        const c_dib24_base* dib, int sx, int sy, int tx, int ty)
{
    into_tile(pool, grid, x, y, w, h, sx, sy, tx, ty, [dib](unsigned char* d, int px, int py) {
        const unsigned char* s = dib->pixel(px, py);
        store(d, s[0], s[1], s[2], 255);
    });
}

void copy_dib32_to_tile(tile_pool* pool, Tiles* grid, int x, int y, int w, int h,
                        const c_dib32b_base* dib, int sx, int sy, bool keep_alpha, int tx, int ty)
{
    into_tile(pool, grid, x, y, w, h, sx, sy, tx, ty, [dib, keep_alpha](unsigned char* d, int px, int py) {
        const unsigned char* s = dib->pixel(px, py);
        store(d, s[0], s[1], s[2], keep_alpha ? s[3] : 255);
    });
}

void copy_tile_to_dib24(c_dib24_base* dib, int x, int y, int w, int h, const Tiles* grid, int sx,
                        int sy, int tx, int ty)
{
    out_of_tile(dib, x, y, w, h, grid, sx, sy, tx, ty, [](unsigned char* d, int n, const unsigned char* s) {
        if (!s) {
            // The same white that over_white yields for alpha 0, so missing and fully transparent
            // tiles export alike.
            std::fill(d, d + 3 * n, static_cast<unsigned char>(255));
            return;
        }
        for (int i = 0; i < n; ++i, d += 3, s += PIXEL_BYTES) {
            const int a = s[PIXEL_BYTES - 1];
            if (PIXEL_BYTES == 4) {
                d[0] = static_cast<unsigned char>(over_white(a, s[0]));
                d[1] = static_cast<unsigned char>(over_white(a, s[1]));
                d[2] = static_cast<unsigned char>(over_white(a, s[2]));
            } else {
                d[0] = d[1] = d[2] = static_cast<unsigned char>(over_white(a, s[0]));
            }
        }
    });
}

void copy_tile_to_dib32(c_dib32b_base* dib, int x, int y, int w, int h, const Tiles* grid, int sx,
                        int sy, int tx, int ty)
{
    out_of_tile(dib, x, y, w, h, grid, sx, sy, tx, ty, [](unsigned char* d, int n, const unsigned char* s) {
        if (!s) {
            std::fill(d, d + 4 * n, static_cast<unsigned char>(0));
            return;
        }
        for (int i = 0; i < n; ++i, d += 4, s += PIXEL_BYTES) {
            if (PIXEL_BYTES == 4) {
                // Colour is copied as stored, without weighting by alpha, even where alpha is 0.
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            } else {
                d[0] = d[1] = d[2] = s[0];
            }
            d[3] = s[PIXEL_BYTES - 1];
        }
    });
}

// --- Whole grids ---------------------------------------------------------------------------------

void copy_gray_to_tiles(tile_pool* pool, Tiles* grid, int x, int y, int w, int h, const c_dib8b_base* dib,
                        int sx, int sy)
{
    span r{x, y, w, h, sx, sy};
    if (!grid || !usable(dib) || !clip(r, grid_width(grid), grid_height(grid), dib->width, dib->height))
        return;
    // The lambda must use the clipped r, not the original arguments: the per-tile step does not
    // check DIB coordinates when reading.
    for_tiles(grid, r.x, r.y, r.w, r.h, [&](int tx, int ty) {
        copy_gray_to_tile(pool, grid, r.x, r.y, r.w, r.h, dib, r.sx, r.sy, tx, ty);
    });
}

void copy_dib24_to_tiles(tile_pool* pool, Tiles* grid, int x, int y, int w, int h,
                         const c_dib24_base* dib, int sx, int sy)
{
    span r{x, y, w, h, sx, sy};
    if (!grid || !usable(dib) || !clip(r, grid_width(grid), grid_height(grid), dib->width, dib->height))
        return;
    for_tiles(grid, r.x, r.y, r.w, r.h, [&](int tx, int ty) {
        copy_dib24_to_tile(pool, grid, r.x, r.y, r.w, r.h, dib, r.sx, r.sy, tx, ty);
    });
}

void copy_dib32_to_tiles(tile_pool* pool, Tiles* grid, int x, int y, int w, int h,
                         const c_dib32b_base* dib, int sx, int sy, bool keep_alpha)
{
    span r{x, y, w, h, sx, sy};
    if (!grid || !usable(dib) || !clip(r, grid_width(grid), grid_height(grid), dib->width, dib->height))
        return;
    for_tiles(grid, r.x, r.y, r.w, r.h, [&](int tx, int ty) {
        copy_dib32_to_tile(pool, grid, r.x, r.y, r.w, r.h, dib, r.sx, r.sy, keep_alpha, tx, ty);
    });
}

void copy_tiles_to_dib24(c_dib24_base* dib, int x, int y, int w, int h, const Tiles* grid, int sx,
                         int sy)
{
    span r{x, y, w, h, sx, sy};
    // Here the DIB is the destination, so the sides go to clip in the opposite order from the
    // imports.
    if (!grid || !usable(dib) || !clip(r, dib->width, dib->height, grid_width(grid), grid_height(grid)))
        return;
    // Tiles are chosen by the source position, since the grid is what is being read.
    for_tiles(grid, r.sx, r.sy, r.w, r.h, [&](int tx, int ty) {
        copy_tile_to_dib24(dib, r.x, r.y, r.w, r.h, grid, r.sx, r.sy, tx, ty);
    });
}

void copy_tiles_to_dib32(c_dib32b_base* dib, int x, int y, int w, int h, const Tiles* grid, int sx,
                         int sy)
{
    span r{x, y, w, h, sx, sy};
    if (!grid || !usable(dib) || !clip(r, dib->width, dib->height, grid_width(grid), grid_height(grid)))
        return;
    for_tiles(grid, r.sx, r.sy, r.w, r.h, [&](int tx, int ty) {
        copy_tile_to_dib32(dib, r.x, r.y, r.w, r.h, grid, r.sx, r.sy, tx, ty);
    });
}

} // namespace paint
