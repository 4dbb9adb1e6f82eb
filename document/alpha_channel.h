// Alpha channels: named, saved selections kept in the picture's channel list (their undo
// records are in document/undo_alpha.h).
#pragma once

#include "raster/tiles.h"

#include <cstdint>

#include <string>

namespace paint {

class Pic;

// A one-channel mask of the picture's size; a tile without a buffer reads as 0.
class AlphaChannel {
public:
    // An unnamed, empty channel of the picture's tile grid on its one-channel pool. Throws
    // qv_bad_alloc.
    explicit AlphaChannel(Pic* picture);
    // Every buffer goes back to the pool.
    virtual ~AlphaChannel();
    AlphaChannel(const AlphaChannel&) = delete;
    AlphaChannel& operator=(const AlphaChannel&) = delete;

    ScTiles* tiles;   // owned; replaced whole by every write
    Pic* picture;     // the owner, not owned
    std::string name;
    // Unique in the run: a channel made later at the same address (after this one was freed)
    // is told apart by it.
    std::uint64_t serial;
};

} // namespace paint
