// The application object's accessors that the lower subsystems call.
//
// The application object publishes what it creates at start-up here (the tile pools first);
// until then, and in tests that build no application object, the accessors give what was
// installed with the setters below.
#pragma once

namespace paint {
class TileMgr;
class ScTileMgr;
}

// The colour tile pool and the one-channel tile pool of the application.
paint::TileMgr* get_tile_mgr();
paint::ScTileMgr* get_sc_tile_mgr();

namespace paint {
// Called by the application object when it creates (or, with nulls, destroys) its pools.
void set_app_tile_mgrs(TileMgr* tiles, ScTileMgr* sc_tiles);
}
