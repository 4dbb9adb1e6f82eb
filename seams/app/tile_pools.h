// The application's two tile pools, from which the raster, the picture document and the file
// formats take their tiles (slot `pools` of the seam table).
#pragma once

#include "seams/app/seams.h"

namespace paint {

class TileMgr;
class ScTileMgr;

class c_tile_pools {
public:
    // The colour tile pool and the one-channel tile pool; null before the application has
    // created them.
    virtual TileMgr* tile_mgr() = 0;
    virtual ScTileMgr* sc_tile_mgr() = 0;

protected:
    ~c_tile_pools() = default;
};

// The installed pools; throws "program error" when none are installed.
inline c_tile_pools& tile_pools()
{
    return require_seam(seams().pools, "pools");
}

} // namespace paint

inline paint::TileMgr* get_tile_mgr()
{
    return paint::tile_pools().tile_mgr();
}
inline paint::ScTileMgr* get_sc_tile_mgr()
{
    return paint::tile_pools().sc_tile_mgr();
}
