/*
 * Copies pixels row by row between 64 by 64 tiles and a work surface that holds four bytes a
 * pixel. The whole-layer functions walk the grid through each_tile and call the one-tile
 * functions, which ask covered for the overlap and leave out tiles beyond the surface. The row
 * functions hold the difference between the editions: two bytes a tile pixel in grayscale, four
 * otherwise.
 */
#include "geometry/surface_transfer.h"

#include "foundation/edition.h"
#include "geometry/work_surface.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/pic_base.h"
#include "raster/tiles.h"

#include <cstring>

namespace {

// The part of tile (tx, ty) that the surface covers: columns and rows from 0.
bool covered(const pdn::WorkSurface* s, int tx, int ty, int& columns, int& rows)
{
    const int x = tx * 64, y = ty * 64;
    if (x >= s->width || y >= s->height)
        return false;
    // On a surface 150 wide, tile 2 starts at 128 and gets 22 columns; tile 3 starts at 192 and is
    // refused above, with columns and rows left unset.
    columns = s->width - x < 64 ? s->width - x : 64;
    rows = s->height - y < 64 ? s->height - y : 64;
    return true;
}

void row_to_surface(const unsigned char* tile_row, unsigned char* out, int columns)
{
#if QV_GRAY
    for (int i = 0; i < columns; ++i, out += 4, tile_row += 2) {
        out[0] = tile_row[0];
        out[1] = tile_row[1];
        out[2] = 0;
        out[3] = 0;
    }
#else
    std::memcpy(out, tile_row, static_cast<std::size_t>(columns) * 4);
#endif
}

void row_from_surface(const unsigned char* in, unsigned char* tile_row, int columns)
{
#if QV_GRAY
    // Only the first two bytes go back; whatever bytes 2 and 3 of the surface pixel hold is
    // dropped.
    for (int i = 0; i < columns; ++i, in += 4, tile_row += 2) {
        tile_row[0] = in[0];
        tile_row[1] = in[1];
    }
#else
    std::memcpy(tile_row, in, static_cast<std::size_t>(columns) * 4);
#endif
}

template <class Each>
void each_tile(const paint::Layer* layer, Each each)
{
    // A null layer or one without a picture makes the whole-layer copies do nothing; the one-tile
    // functions that take a layer expect a real one.
    const paint::PicBase* pic = layer ? layer->picture() : nullptr;
    if (!pic)
        return;
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx)
            each(tx, ty);
}

} // namespace

void copy_tile_to_surface(const paint::Layer* layer, pdn::WorkSurface* surface, int tx, int ty)
{
    int columns, rows;
    if (!covered(surface, tx, ty, columns, rows))
        return;
    paint::c_tile_reader r(layer->find_raster_tile(tx, ty));
    for (int y = 0; y < rows; ++y) {
        unsigned char* out = surface->pixel(tx * 64, ty * 64 + y);
        if (r.pixels)
            row_to_surface(r.row(y), out, columns);
        else
            std::memset(out, 0, static_cast<std::size_t>(columns) * 4);
    }
}

void copy_surface_to_tile(const pdn::WorkSurface* surface, paint::Layer* layer, int tx, int ty)
{
    int columns, rows;
    // Checked before the tile is fetched, so a tile outside the surface is not given a buffer.
    if (!covered(surface, tx, ty, columns, rows))
        return;
    copy_surface_into_tile(surface, layer->image->raster->ensure_tile_unfilled(tx, ty), tx, ty);
}

void copy_surface_into_tile(const pdn::WorkSurface* surface, paint::Tile* tile, int tx, int ty)
{
    int columns, rows;
    if (!covered(surface, tx, ty, columns, rows))
        return;
    paint::c_tile_access w(tile);
    if (!w.pixels)
        return;
    // Columns and rows past the surface's edge keep what the tile buffer held.
    for (int y = 0; y < rows; ++y)
        row_from_surface(surface->pixel(tx * 64, ty * 64 + y), w.row(y), columns);
}

void copy_layer_to_surface(const paint::Layer* layer, pdn::WorkSurface* surface)
{
    each_tile(layer, [&](int tx, int ty) { copy_tile_to_surface(layer, surface, tx, ty); });
}

void copy_surface_to_layer(const pdn::WorkSurface* surface, paint::Layer* layer)
{
    each_tile(layer, [&](int tx, int ty) { copy_surface_to_tile(surface, layer, tx, ty); });
}
