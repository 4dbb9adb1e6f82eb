// The application's seams with its two tile pools, for the tests of one edition.
#pragma once

#include "raster/tile_mgr.h"
#include "tests/support/app_fixture.h"

namespace qvtest {

class AppFixture : public AppSeams {
public:
    AppFixture()
    {
        tile_pool = &tiles;
        sc_tile_pool = &sc_tiles;
    }

    paint::TileMgr tiles;
    paint::ScTileMgr sc_tiles;
};

} // namespace qvtest
