// The application's seams for a benchmark: the application's installation, with the given tile
// pools as the application's (nulls when the benchmark's pools go).
#pragma once

#include "app/app_install.h"

inline void use_app_pools(paint::TileMgr* tiles, paint::ScTileMgr* sc_tiles)
{
    paint::install_app_seams();
    paint::app_state().set_tile_mgrs(tiles, sc_tiles);
}
