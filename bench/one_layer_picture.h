// A picture of one current layer on the benchmark's own pools, installed as the application's,
// with an empty undo history: what the edit and filter benchmarks start from.
#pragma once

#include "bench/app_pools.h"
#include "document/picture.h"
#include "raster/tile_mgr.h"

#include <memory>

struct OneLayerPicture {
    explicit OneLayerPicture(int side)
    {
        use_app_pools(&tiles, &sc_tiles);
        pic = std::make_unique<paint::Pic>(&tiles, side, side);
        layer = pic->new_layer(0);
        pic->set_current_layer(layer);
        pic->rebuild_layer_tree();
        pic->clear_undo();
    }
    // The pools are the application's again (another benchmark may have installed its own).
    void use() { use_app_pools(&tiles, &sc_tiles); }

    paint::TileMgr tiles;
    paint::ScTileMgr sc_tiles;
    std::unique_ptr<paint::Pic> pic;
    paint::Layer* layer;
};
