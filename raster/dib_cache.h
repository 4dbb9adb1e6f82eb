// Reduced copies of a picture's display bitmap at 1/2, 1/4 and 1/8 of its size, for views
// zoomed out that far and for the navigator.
//
// Every display bitmap of a w x h picture, full-size or reduced by f, is a 24-bit DIB of
// (w / f + 3) x (h / f + 3) pixels: reduced pixel (X, Y) lies at (X + 1, Y + 1); column 0,
// row 0 and the two last columns and rows are a grey frame.  A copy is refreshed one picture
// tile at a time, only when the tile's revision moved on since its last reduction, each copy
// from the next larger one (half from the full bitmap, quarter from half, eighth from
// quarter), so the picture refreshes them in that order.
#pragma once

#include "foundation/rgb.h"
#include "foundation/dib.h"

struct c_int_grid;

namespace paint {

class c_dib_cache;

// White, and the grey of the frame around every display bitmap.
inline Rgb display_white() { return Rgb(255, 255, 255); }
inline Rgb display_frame_grey() { return Rgb(117, 117, 117); }

// What a reduced copy reads of the picture it belongs to.
class c_display_source {
public:
    // The full-size display bitmap; null while there is none.
    virtual const c_dib24* display_bitmap() const = 0;
    // The picture's reduced copy for factor 2 or 4; null while there is none.
    virtual const c_dib_cache* reduced_copy(int factor) const = 0;
    // The change counter of picture tile (tx, ty); the caller keeps inside the tile grid.
    virtual int display_tile_revision(int tx, int ty) const = 0;

protected:
    ~c_display_source() = default;
};

// Paints one whole row (counted from the top) or column of a 24-bit DIB in a colour; nothing
// for a null DIB or a row or column outside it.
void fill_dib24_row(c_dib24* dib, int row, Rgb color);
void fill_dib24_column(c_dib24* dib, int column, Rgb color);

// A new 24-bit DIB of width x height pixels, white with the grey frame (columns 0, W - 1 and
// W - 2, rows 0, H - 1 and H - 2).  Throws qv_bad_alloc when the DIB cannot be made.
c_dib24* new_framed_dib24(int width, int height);

class c_dib_cache {
public:
    // A copy of a width x height picture reduced by factor; every stamp -1, so the first
    // update of each tile reduces it.  Throws qv_bad_alloc when memory runs out.
    c_dib_cache(const c_display_source* picture, int width, int height, int factor);
    virtual ~c_dib_cache();
    c_dib_cache(const c_dib_cache&) = delete;
    c_dib_cache& operator=(const c_dib_cache&) = delete;

    // Reduces the pixels of picture tile (tx, ty) when its revision differs from the stamp;
    // tiles outside the grid are ignored.  Throws the text "error" for a factor other than
    // 2, 4 and 8.
    void update_tile(int tx, int ty);
    // A copy keeps the size it was built with.
    void resize(int width, int height) {}

    // The 2 x 2 box filter of one tile for factors 2, 4 and 8.
    void reduce_from_full(int tx, int ty);
    void reduce_from_half(int tx, int ty);
    void reduce_from_quarter(int tx, int ty);

    const c_display_source* picture;
    int factor;
    c_int_grid* stamps;
    c_dib24* bitmap;

private:
    void reduce(const c_dib24* source, int tx, int ty);

    // The picture's size at construction.
    int width_;
    int height_;
};

} // namespace paint
