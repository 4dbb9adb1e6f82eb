// A window onto a plain bitmap: a rectangle of it addressed from its own (0, 0), rows at the
// underlying bitmap's pitch.  The working canvas keeps its selection mask in such a window
// over a slightly larger 8-bit bitmap, so that kernels may read a little past the edges.
#pragma once

#include "foundation/edition.h"
#include "raster/mask_growth.h"
#include "raster/bitmap.h"
#include "raster/tiles.h"

#include <algorithm>
#include <cstring>

namespace paint {

template <class T>
class c_bitmap_shift {
public:
    // The window of width x height pixels whose (0, 0) is pixel (x, y) of the bitmap; with
    // `owns` set the window deletes the bitmap when it is destroyed.
    c_bitmap_shift(c_bitmap<T>* bitmap_, int x, int y, int w, int h, bool owns_)
        : bitmap(bitmap_), x_offset(x), y_offset(y), origin(bitmap_->pixel(x, y)), width(w),
          height(h), stride(bitmap_->width), owns(owns_)
    {
    }
    virtual ~c_bitmap_shift()
    {
        if (owns)
            delete bitmap;
    }
    c_bitmap_shift(const c_bitmap_shift&) = delete;
    c_bitmap_shift& operator=(const c_bitmap_shift&) = delete;

    // Window pixel (x, y); not clipped.
    T* at(int x, int y) const { return origin + static_cast<long long>(y) * stride + x; }

    // Every value v of the window becomes 255 - v.
    void invert()
    {
        for (int y = 0; y < height; ++y) {
            T* p = at(0, y);
            for (int x = 0; x < width; ++x)
                p[x] = static_cast<T>(255 - p[x]);
        }
    }

    // The first or last row, or column over all rows, holding a non-zero value; -1 when the
    // window is all zero.
    int first_used_row() const
    {
        for (int y = 0; y < height; ++y)
            if (row_used(y))
                return y;
        return -1;
    }
    int last_used_row() const
    {
        for (int y = height - 1; y >= 0; --y)
            if (row_used(y))
                return y;
        return -1;
    }
    int first_used_column() const
    {
        int best = -1;
        for (int y = 0; y < height; ++y) {
            const T* p = at(0, y);
            const int limit = best < 0 ? width : best;
            for (int x = 0; x < limit; ++x)
                if (p[x]) {
                    best = x;
                    break;
                }
        }
        return best;
    }
    int last_used_column() const
    {
        int best = -1;
        for (int y = 0; y < height; ++y) {
            const T* p = at(0, y);
            for (int x = width - 1; x > best; --x)
                if (p[x]) {
                    best = x;
                    break;
                }
        }
        return best;
    }

    // The 64 x 64 block of tile (tx, ty), clipped to the window, into a one-channel tile's
    // rows of 64 values; the tile must have a buffer.  Rows and columns of the tile beyond the
    // window keep what they held.
    void copy_block_to_tile(int tx, int ty, ScTile* tile) const
    {
        int cols, rows;
        if (!block_extent(tx, ty, cols, rows))
            return;
        c_sc_tile_access w(tile);
        if (!w.pixels)
            return;
        for (int r = 0; r < rows; ++r)
            std::memcpy(w.row(r), at(tx * TILE_SIZE, ty * TILE_SIZE + r), static_cast<size_t>(cols));
    }
    // The reverse copy, with the same clipping; nothing for a tile without pixels.
    void copy_tile_to_block(int tx, int ty, const ScTile* tile)
    {
        int cols, rows;
        if (!block_extent(tx, ty, cols, rows))
            return;
        c_sc_tile_reader r(tile);
        if (!r.pixels)
            return;
        for (int y = 0; y < rows; ++y)
            std::memcpy(at(tx * TILE_SIZE, ty * TILE_SIZE + y), r.row(y), static_cast<size_t>(cols));
    }
    // True when the clipped block of tile (tx, ty) holds a non-zero value.
    bool block_has_content(int tx, int ty) const
    {
        int cols, rows;
        if (!block_extent(tx, ty, cols, rows))
            return false;
        for (int y = 0; y < rows; ++y) {
            const T* p = at(tx * TILE_SIZE, ty * TILE_SIZE + y);
            for (int x = 0; x < cols; ++x)
                if (p[x])
                    return true;
        }
        return false;
    }
    bool is_block_empty(int tx, int ty) const { return !block_has_content(tx, ty); }
    bool has_content_in_tile(int tx, int ty) const { return block_has_content(tx, ty); }

    // Over the common area of the window and an 8-bit bitmap, both from (0, 0): each bitmap
    // byte becomes the larger of itself and the window's (max_into) or the window's (copy_to).
    // Nothing outside the common area changes.
    void max_into(c_bitmap<T>* dest) const
    {
        static_assert(sizeof(T) == 1, "8-bit windows only");
        if (dest)
            mask_max_into(origin, stride, width, height, dest->pixels, dest->width, dest->width, dest->height);
    }
    void copy_to(c_bitmap<T>* dest) const
    {
        static_assert(sizeof(T) == 1, "8-bit windows only");
        if (dest)
            mask_copy_into(origin, stride, width, height, dest->pixels, dest->width, dest->width, dest->height);
    }

    c_bitmap<T>* bitmap;
    int x_offset;
    int y_offset;
    T* origin;
    int width;
    int height;
    int stride;
    bool owns;

private:
    bool row_used(int y) const
    {
        const T* p = at(0, y);
        for (int x = 0; x < width; ++x)
            if (p[x])
                return true;
        return false;
    }
    // Columns and rows of the block of tile (tx, ty) inside the window; false when none.
    bool block_extent(int tx, int ty, int& cols, int& rows) const
    {
        if (tx < 0 || ty < 0)
            return false;
        cols = std::min(TILE_SIZE, width - tx * TILE_SIZE);
        rows = std::min(TILE_SIZE, height - ty * TILE_SIZE);
        return cols > 0 && rows > 0;
    }
};

} // namespace paint
