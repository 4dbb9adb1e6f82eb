// Plain, untiled bitmaps.
//
// c_bitmap<T>: rows of T, the row pitch equal to the width, with one spare row in front of
// row 0. c_bitmap<unsigned char> is the 8-bit bitmap of selection masks, mask operations,
// brush tips and file channels; other element types share its layout and rules. Its block
// comes from task_malloc, so worker tasks may create and destroy such bitmaps while a batch
// runs. Contents start uninitialised and nothing is clipped unless an operation says so.
//
// be_bitmap: the working canvas's bitmap of six 16-bit values a pixel with a one-pixel border
// on every side; the values carry no meaning here (the working canvas defines them).
#pragma once

#include "raster/pic_base.h"

#include "foundation/edition.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"
#include "tasks/task_mgr.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace paint {

template <class T>
class c_bitmap {
public:
    using value_type = T;

    // A width x height bitmap, contents uninitialised. Throws qv_bad_alloc when the block
    // cannot be had (also for sizes no block can hold).
    c_bitmap(int w, int h) : width(w), height(h), pitch(w), stride(w)
    {
        if (w < 0 || h < 0)
            throw qv_bad_alloc();
        const long long bytes =
            (static_cast<long long>(h) + 1) * w * static_cast<long long>(sizeof(T));
        if (bytes > INT_MAX)
            throw qv_bad_alloc();
        block = static_cast<T*>(task_malloc(bytes > 0 ? static_cast<int>(bytes) : 1));
        if (!block)
            throw qv_bad_alloc();
        pixels = block + w;
    }
    virtual ~c_bitmap() { task_free(block); }
    c_bitmap(const c_bitmap&) = delete;
    c_bitmap& operator=(const c_bitmap&) = delete;

    // Address of pixel (x, y); no clipping.
    T* pixel(int x, int y) const { return pixels + static_cast<long long>(y) * width + x; }
    T* at(int x, int y) const { return pixel(x, y); }

    // Sets the pixels of the rectangle that lie inside the bitmap to value.
    void fill_rect(int x, int y, int w, int h, T value)
    {
        const int x0 = x > 0 ? x : 0;
        const int y0 = y > 0 ? y : 0;
        const long long x1 =
            static_cast<long long>(x) + w < width ? static_cast<long long>(x) + w : width;
        const long long y1 =
            static_cast<long long>(y) + h < height ? static_cast<long long>(y) + h : height;
        if (x0 >= x1 || y0 >= y1)
            return;
        for (int row = y0; row < y1; ++row) {
            T* p = pixel(x0, row);
            for (int col = x0; col < x1; ++col)
                *p++ = value;
        }
    }

    // Pixel (x, y) becomes 1 where (x - r)^2 + (y - r)^2 <= r^2 and 0 elsewhere: on a bitmap of
    // (2r + 1) x (2r + 1), the filled disc of radius r centred at (r, r).
    void fill_disc(int r)
    {
        const long long r2 = static_cast<long long>(r) * r;
        for (int y = 0; y < height; ++y) {
            const long long dy = y - static_cast<long long>(r);
            T* p = pixel(0, y);
            for (int x = 0; x < width; ++x) {
                const long long dx = x - static_cast<long long>(r);
                p[x] = dx * dx + dy * dy <= r2 ? T(1) : T(0);
            }
        }
    }

    // True when every byte of the 64 x 64 block at tile position (tx, ty), clipped to the
    // bitmap, is 0.
    bool is_block_empty(int tx, int ty) const
    {
        long long x0 = static_cast<long long>(tx) * TILE_SIZE;
        long long y0 = static_cast<long long>(ty) * TILE_SIZE;
        const long long x1 = x0 + TILE_SIZE < width ? x0 + TILE_SIZE : width;
        const long long y1 = y0 + TILE_SIZE < height ? y0 + TILE_SIZE : height;
        if (x0 < 0)
            x0 = 0;
        if (y0 < 0)
            y0 = 0;
        if (x0 >= x1 || y0 >= y1)
            return true;
        const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(T);
        for (long long row = y0; row < y1; ++row) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(
                pixel(static_cast<int>(x0), static_cast<int>(row)));
            for (std::size_t i = 0; i < bytes; ++i)
                if (p[i])
                    return false;
        }
        return true;
    }

    // The whole allocation: (height + 1) x width elements.
    T* block = nullptr;
    // Row 0, one row into the block.
    T* pixels = nullptr;
    // Pixels a row, also the row pitch.
    std::int32_t width;
    std::int32_t height;
    // Both the width; kept for callers that read the pitch of a row under these names.
    std::int32_t pitch;
    std::int32_t stride;
};

// Values of one be_bitmap pixel.
constexpr int BE_PIXEL_VALUES = 6;

class be_bitmap {
public:
    // A width x height bitmap with its one-pixel border. Only value 0 of the pixels of the top
    // border row is set (to 0); everything else is left uninitialised. When the block cannot
    // be had, writes the width, the height and the pixel size to the debug output and throws
    // the text "error".
    be_bitmap(int width, int height);
    virtual ~be_bitmap();
    be_bitmap(const be_bitmap&) = delete;
    be_bitmap& operator=(const be_bitmap&) = delete;

    // The six values of pixel (x, y); x and y may be -1 and width or height (the border).
    std::uint16_t* pixel(int x, int y) const
    {
        return origin + (static_cast<long long>(y) * pitch + x) * BE_PIXEL_VALUES;
    }

    // (width + 2) x (height + 2) pixels.
    std::uint16_t* block = nullptr;
    // Pixel (0, 0): block pixel (1, 1).
    std::uint16_t* origin = nullptr;
    // Pixels a row: width + 2.
    std::int32_t pitch;
    std::int32_t width;
    std::int32_t height;
};

// Writes a one-channel grid into an 8-bit bitmap, tile by tile over across x down tile
// positions (rows outer): each tile's area of the bitmap, clipped to the bitmap, receives the
// tile's bytes, or the fill value where the grid has no pixels (no buffer, or a position
// outside the grid). Nothing when the grid or the bitmap is null.
void sc_tiles_to_bitmap(int across, int down, const ScTiles* grid, c_bitmap<unsigned char>* bitmap,
                        unsigned char fill);

// The same over the tile positions of a picture. Nothing when the picture is null.
inline void sc_tiles_to_bitmap(const PicBase* picture, const ScTiles* grid,
                               c_bitmap<unsigned char>* bitmap, unsigned char fill)
{
    if (!picture)
        return;
    sc_tiles_to_bitmap(picture->tiles_across, picture->tiles_down, grid, bitmap, fill);
}

} // namespace paint
