// A layered sample picture for the compositing tests and benchmarks: folders, a pass-through
// folder, clipping groups, a masked layer, a hidden layer, several blend modes and opacities,
// with sparse deterministic content.
#pragma once

#include "document/picture.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tiles.h"

#include <cstdint>
#include <cstring>

namespace qvtest {

// Whether layer `seed` has pixels in tile (tx, ty): about one tile in `sparsity`.
inline bool sample_has_tile(int seed, int tx, int ty, int sparsity)
{
    std::uint32_t h = static_cast<std::uint32_t>(seed) * 73856093u
                      ^ static_cast<std::uint32_t>(tx) * 19349663u
                      ^ static_cast<std::uint32_t>(ty) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % static_cast<std::uint32_t>(sparsity) == 0;
}

// Fills the tile with a pattern of colours and alphas that depends on the seed and the tile.
inline void sample_fill(paint::Tile* tile, int seed, int tx, int ty)
{
    paint::c_tile_access w(tile);
    for (int y = 0; y < paint::TILE_SIZE; ++y) {
        unsigned char* p = w.row(y);
        for (int x = 0; x < paint::TILE_SIZE; ++x, p += paint::PIXEL_BYTES) {
            const int v = x * 3 + y * 5 + seed * 41 + tx * 7 + ty * 11;
            p[0] = static_cast<unsigned char>(v);
            if (paint::PIXEL_BYTES == 4) {
                p[1] = static_cast<unsigned char>(v * 3 + 17);
                p[2] = static_cast<unsigned char>(255 - v);
            }
            const int a = (x + y + seed * 29) & 255;
            p[paint::PIXEL_BYTES - 1] = static_cast<unsigned char>(a < 64 ? 0 : a > 200 ? 255 : a);
        }
    }
}

// Gives a layer sparse content over the whole picture.
inline void sample_content(paint::Pic& pic, paint::Layer* layer, int seed, int sparsity)
{
    paint::Tiles* grid = layer->image->raster;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            if (!sample_has_tile(seed, tx, ty, sparsity))
                continue;
            paint::Tile* t = grid->get_tile(tx, ty);
            grid->pool()->alloc_tile(t);
            sample_fill(t, seed, tx, ty);
            layer->set_tile_dirty(tx, ty, true);
        }
}

// A mask with default 0 whose tiles (where present) hold a diagonal ramp.
inline void sample_mask(paint::Pic& pic, paint::Layer* layer, int sparsity)
{
    paint::LayerMask* mask = new paint::LayerMask(layer);
    mask->default_value = 0;
    layer->mask = mask;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            if ((tx + ty) % sparsity == 0)
                continue; // no tile: the default hides the layer there
            paint::ScTile* t = mask->tiles->get_tile(tx, ty);
            mask->tiles->pool()->alloc_tile(t);
            paint::c_sc_tile_access w(t);
            for (int y = 0; y < paint::TILE_SIZE; ++y)
                for (int x = 0; x < paint::TILE_SIZE; ++x)
                    w.row(y)[x] = static_cast<unsigned char>((x + y) * 2);
        }
}

// Appends a layer at the top of the list.
inline paint::Layer* sample_layer(paint::Pic& pic, int section = paint::SECTION_LAYER)
{
    paint::Layer* layer = pic.layers->insert_new_layer(pic.layer_count());
    layer->section = section;
    return layer;
}

// Twelve entries, bottom first:
//   base; folder A (normal, opacity 200): a1, a2 clipped to a1, end;
//   pass-through folder P (opacity 128): p1 multiply, p2 clipped to p1 (screen, opacity 180), end;
//   a masked layer; a hidden layer; a top layer at opacity 90.
// Then `extra` more layers on top, alternating normal, clipped and overlay.
inline void build_sample_picture(paint::Pic& pic, int sparsity, int extra = 0)
{
    using namespace paint;
    int seed = 1;
    sample_content(pic, sample_layer(pic), seed++, sparsity);

    sample_layer(pic, SECTION_FOLDER_END);
    Layer* a1 = sample_layer(pic);
    sample_content(pic, a1, seed++, sparsity);
    Layer* a2 = sample_layer(pic);
    a2->group_prev = 1;
    sample_content(pic, a2, seed++, sparsity);
    Layer* folder = sample_layer(pic, SECTION_OPEN_FOLDER);
    folder->opacity = 200;

    sample_layer(pic, SECTION_FOLDER_END);
    Layer* p1 = sample_layer(pic);
    p1->blend_key = BLEND_MUL;
    sample_content(pic, p1, seed++, sparsity);
    Layer* p2 = sample_layer(pic);
    p2->group_prev = 1;
    p2->blend_key = BLEND_SCRN;
    p2->opacity = 180;
    sample_content(pic, p2, seed++, sparsity);
    Layer* pass = sample_layer(pic, SECTION_OPEN_FOLDER);
    pass->pass_through = 1;
    pass->blend_key = BLEND_PASS;
    pass->opacity = 128;

    Layer* masked = sample_layer(pic);
    sample_content(pic, masked, seed++, sparsity);
    sample_mask(pic, masked, 5);
    Layer* hidden = sample_layer(pic);
    hidden->visible = 0;
    sample_content(pic, hidden, seed++, sparsity);
    Layer* top = sample_layer(pic);
    top->opacity = 90;
    sample_content(pic, top, seed++, sparsity);

    for (int i = 0; i < extra; ++i) {
        Layer* layer = sample_layer(pic);
        if (i % 3 == 1)
            layer->group_prev = 1;
        if (i % 3 == 2)
            layer->blend_key = BLEND_OVER;
        sample_content(pic, layer, seed++, sparsity);
    }
    pic.rebuild_layer_tree();
}

} // namespace qvtest
