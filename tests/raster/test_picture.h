// Stand-in for the picture document in raster tests: only the fields that image objects and
// the tile-grid to bitmap conversion read of a picture.
#pragma once

#include "raster/tile_mgr.h"

namespace paint {

class CPicture {
public:
    TileMgr* tile_mgr = nullptr;
    int tiles_across = 0;
    int tiles_down = 0;
};

} // namespace paint
