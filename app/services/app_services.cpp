/*
 * Holds the two pool pointers as last set; both are replaced together, and nothing here creates or
 * deletes a pool.
 */
#include "app/services/app_services.h"

namespace {
paint::TileMgr* g_tile_mgr = nullptr;
paint::ScTileMgr* g_sc_tile_mgr = nullptr;
}

paint::TileMgr* get_tile_mgr()
{
    return g_tile_mgr;
}

paint::ScTileMgr* get_sc_tile_mgr()
{
    return g_sc_tile_mgr;
}

namespace paint {
void set_app_tile_mgrs(TileMgr* tiles, ScTileMgr* sc_tiles)
{
    g_tile_mgr = tiles;
    g_sc_tile_mgr = sc_tiles;
}
}
