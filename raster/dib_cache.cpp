#include "raster/dib_cache.h"

#include "foundation/geometry.h"
#include "raster/tile_mgr.h"

#include <algorithm>
#include <memory>
#include <new>

namespace paint {

void fill_dib24_row(c_dib24* dib, int row, Rgb color)
{
    if (!dib || !dib->bits || row < 0 || row >= dib->height)
        return;
    unsigned char* p = dib->pixel(0, row);
    for (int x = 0; x < dib->width; ++x, p += 3) {
        p[0] = color.b;
        p[1] = color.g;
        p[2] = color.r;
    }
}

void fill_dib24_column(c_dib24* dib, int column, Rgb color)
{
    if (!dib || !dib->bits || column < 0 || column >= dib->width)
        return;
    for (int y = 0; y < dib->height; ++y) {
        unsigned char* p = dib->pixel(column, y);
        p[0] = color.b;
        p[1] = color.g;
        p[2] = color.r;
    }
}

c_dib24* new_framed_dib24(int width, int height)
{
    std::unique_ptr<c_dib24> dib(new (std::nothrow) c_dib24);
    if (!dib || !dib->create(width, height))
        throw qv_bad_alloc();
    const Rgb white = display_white();
    dib->fill(white.r, white.g, white.b);
    const Rgb grey = display_frame_grey();
    const int w = dib->width;
    const int h = dib->height;
    fill_dib24_column(dib.get(), 0, grey);
    fill_dib24_column(dib.get(), w - 1, grey);
    fill_dib24_column(dib.get(), w - 2, grey);
    fill_dib24_row(dib.get(), 0, grey);
    fill_dib24_row(dib.get(), h - 1, grey);
    fill_dib24_row(dib.get(), h - 2, grey);
    return dib.release();
}

c_dib_cache::c_dib_cache(const c_display_source* picture_, int width, int height, int factor_)
    : picture(picture_), factor(factor_), stamps(nullptr), bitmap(nullptr), width_(width),
      height_(height)
{
    const int f = factor > 0 ? factor : 1;
    try {
        stamps = new c_int_grid((width + 63) / 64, (height + 63) / 64);
    } catch (const std::bad_alloc&) {
        throw qv_bad_alloc();
    }
    stamps->fill(-1);
    try {
        bitmap = new_framed_dib24(width / f + 3, height / f + 3);
    } catch (...) {
        delete stamps;
        throw;
    }
}

c_dib_cache::~c_dib_cache()
{
    delete bitmap;
    delete stamps;
}

void c_dib_cache::update_tile(int tx, int ty)
{
    if (tx < 0 || ty < 0 || tx >= stamps->width || ty >= stamps->height || !picture)
        return;
    const int revision = picture->display_tile_revision(tx, ty);
    if (stamps->get(tx, ty) == revision)
        return;
    stamps->set(tx, ty, revision);
    switch (factor) {
    case 2:
        reduce_from_full(tx, ty);
        break;
    case 4:
        reduce_from_half(tx, ty);
        break;
    case 8:
        reduce_from_quarter(tx, ty);
        break;
    default:
        throw "error";
    }
}

void c_dib_cache::reduce_from_full(int tx, int ty)
{
    reduce(picture ? picture->display_bitmap() : nullptr, tx, ty);
}

void c_dib_cache::reduce_from_half(int tx, int ty)
{
    const c_dib_cache* half = picture ? picture->reduced_copy(2) : nullptr;
    reduce(half ? half->bitmap : nullptr, tx, ty);
}

void c_dib_cache::reduce_from_quarter(int tx, int ty)
{
    const c_dib_cache* quarter = picture ? picture->reduced_copy(4) : nullptr;
    reduce(quarter ? quarter->bitmap : nullptr, tx, ty);
}

void c_dib_cache::reduce(const c_dib24* source, int tx, int ty)
{
    if (!source || !source->bits || !bitmap || !bitmap->bits)
        return;
    const int step = 64 / factor;
    const int x0 = step * tx;
    const int y0 = step * ty;
    const int x1 = std::min((width_ + factor - 1) / factor, x0 + step);
    const int y1 = std::min((height_ + factor - 1) / factor, y0 + step);
    // The source rows and columns read, 2X + 1 and 2X + 2 in bitmap coordinates, must lie in
    // the source; they do for every source built for the same picture, and a smaller one
    // (never made by the picture) only loses the part beyond it.
    const int sx_end = (source->width - 1) / 2; // X with 2X + 2 <= width - 1
    const int sy_end = (source->height - 1) / 2;
    const int xe = std::min({x1, sx_end, bitmap->width - 1});
    const int ye = std::min({y1, sy_end, bitmap->height - 1});
    for (int y = y0; y < ye; ++y) {
        const unsigned char* s0 = source->pixel(2 * x0 + 1, 2 * y + 1);
        const unsigned char* s1 = source->pixel(2 * x0 + 1, 2 * y + 2);
        unsigned char* d = bitmap->pixel(x0 + 1, y + 1);
        for (int x = x0; x < xe; ++x, s0 += 6, s1 += 6, d += 3) {
            d[0] = static_cast<unsigned char>((s0[0] + s0[3] + s1[0] + s1[3]) >> 2);
            d[1] = static_cast<unsigned char>((s0[1] + s0[4] + s1[1] + s1[4]) >> 2);
            d[2] = static_cast<unsigned char>((s0[2] + s0[5] + s1[2] + s1[5]) >> 2);
        }
    }
}

} // namespace paint
