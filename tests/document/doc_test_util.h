// Helpers shared by the document tests: the application's tile pools, painting layer tiles and
// compositing picture tiles.
#pragma once

#include "tests/support/app_pools.h"
#include "document/picture.h"
#include "raster/blend.h"
#include "raster/compositor.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace qvtest {

// A pixel as the tiles hold it: B, G, R, A (grayscale edition: grey, A).
using Pixel = std::array<unsigned char, paint::PIXEL_BYTES>;

inline Pixel make_pixel(int blue, int green, int red, int alpha)
{
    Pixel p{};
    p[0] = static_cast<unsigned char>(blue);
    if (paint::PIXEL_BYTES == 4) {
        p[1] = static_cast<unsigned char>(green);
        p[2] = static_cast<unsigned char>(red);
    }
    p[paint::PIXEL_BYTES - 1] = static_cast<unsigned char>(alpha);
    return p;
}

// Gives the layer's raster tile a buffer filled with the pixel and marks the tile changed.
inline void paint_tile(paint::Layer* layer, int tx, int ty, const Pixel& px)
{
    paint::Tile* tile = layer->raster_tile(tx, ty);
    if (!tile->data)
        layer->image->raster->pool()->alloc_tile(tile);
    {
        paint::c_tile_access w(tile);
        for (int i = 0; i < paint::TILE_PIXELS; ++i)
            std::memcpy(w.pixels + i * paint::PIXEL_BYTES, px.data(), px.size());
    }
    layer->set_tile_dirty(tx, ty, true);
}

// Fills the left `columns` columns of the layer's tile with the pixel, the rest transparent.
inline void paint_left(paint::Layer* layer, int tx, int ty, int columns, const Pixel& px)
{
    paint_tile(layer, tx, ty, make_pixel(0, 0, 0, 0));
    {
        paint::c_tile_access w(layer->raster_tile(tx, ty));
        for (int y = 0; y < paint::TILE_SIZE; ++y)
            for (int x = 0; x < columns; ++x)
                std::memcpy(w.pixel(x, y), px.data(), px.size());
    }
    layer->set_tile_dirty(tx, ty, true);
}

// The picture composite of tile (tx, ty) over the background, as the display gets it.
class Composite {
public:
    Composite(paint::Pic& pic, int tx, int ty) : pool_(pic.tile_mgr)
    {
        pool_->alloc_tile(&tile);
        paint::copy_tile(&tile, &pic.background);
        pic.layer_tree()->compose_tile(pic.compose_context(), &tile, tx, ty);
    }
    ~Composite() { pool_->free_tile(&tile); }
    Composite(const Composite&) = delete;
    Composite& operator=(const Composite&) = delete;

    Pixel at(int x, int y) const
    {
        paint::c_tile_reader r(&tile);
        Pixel p;
        std::memcpy(p.data(), r.pixel(x, y), p.size());
        return p;
    }
    std::vector<unsigned char> bytes() const
    {
        paint::c_tile_reader r(&tile);
        return std::vector<unsigned char>(r.pixels, r.pixels + r.count);
    }

    paint::Tile tile;

private:
    paint::TileMgr* pool_;
};

// The composite of every tile, row by row of tiles, as one run of bytes.
inline std::vector<unsigned char> composite_bytes(paint::Pic& pic)
{
    std::vector<unsigned char> bytes;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            const std::vector<unsigned char> tile = Composite(pic, tx, ty).bytes();
            bytes.insert(bytes.end(), tile.begin(), tile.end());
        }
    return bytes;
}

// `src` blended over `dst` with the 'norm' kernel at the weight, as the compositor blends a
// layer into the picture composite.
inline Pixel blended(const Pixel& dst, const Pixel& src, int weight)
{
    Pixel out = dst;
    const unsigned char w = static_cast<unsigned char>(weight);
    paint::blend_row(out.data(), src.data(), &w, 1, 1, paint::BLEND_NORM, nullptr);
    return out;
}

} // namespace qvtest
