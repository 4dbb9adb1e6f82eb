// The application's seams for a benchmark: the application's installation, with the given tile
// pools in the pools slot (nulls when the benchmark's pools go).
#pragma once

#include "app/app_install.h"

inline void use_app_pools(paint::TileMgr* tiles, paint::ScTileMgr* sc_tiles)
{
    struct bench_pools : paint::c_tile_pools {
        paint::TileMgr* tile_mgr() override { return tiles; }
        paint::ScTileMgr* sc_tile_mgr() override { return sc_tiles; }
        paint::TileMgr* tiles = nullptr;
        paint::ScTileMgr* sc_tiles = nullptr;
    };
    static bench_pools pools;
    paint::install_app_seams();
    pools.tiles = tiles;
    pools.sc_tiles = sc_tiles;
    paint::c_seams table = paint::seams();
    table.pools = &pools;
    paint::install_seams(table);
}
