// The tile pools: released tile buffers wait on free lists, one list per buffer size, and are
// handed out again last in, first out, so that the C runtime heap is asked only when a list is
// empty. The application owns exactly two: the colour pool TileMgr for picture pixels and the
// one-channel pool ScTileMgr for selections, alpha channels and layer masks.
//
// Threads: compositing tasks take and return scratch, cache and group tiles on several threads
// at once, so each pool guards its lists with a lock held only for the push or pop itself
// (the C runtime is called outside it).
#pragma once

#include "foundation/bad_alloc.h"
#include "foundation/edition.h"
#include "foundation/ptrvector.h"
#include "raster/tile.h"

#include <cstddef>
#include <mutex>

namespace paint {

// The allocator behind every tile buffer, encoded buffer and grid record array: the C runtime
// malloc, or the hook installed below. Gives null on failure; blocks go back with std::free.
// Blocks of 512 bytes or more (every tile buffer) start at TILE_BLOCK_ALIGN.
void* tile_malloc(std::size_t bytes);

// Replaces malloc under tile_malloc (null restores it). Lets tests make allocation fail; the
// hook must return blocks that std::free accepts, or null.
using tile_malloc_fn = void* (*)(std::size_t bytes);
void set_tile_malloc_hook(tile_malloc_fn hook);

template <int S, int N>
class t_tile_mgr {
public:
    using tile_type = t_tile<S, N>;

    t_tile_mgr() = default;
    // Releases every block on the lists; blocks still held by tiles are their owners' affair.
    virtual ~t_tile_mgr();
    t_tile_mgr(const t_tile_mgr&) = delete;
    t_tile_mgr& operator=(const t_tile_mgr&) = delete;

    // Gives the tile a buffer of the size its kind needs (raw tile, 512-byte bit plane or
    // alpha plane) unless it already has one. The content is whatever the block last held.
    // Throws qv_bad_alloc, leaving the tile without buffer, when memory runs out.
    void alloc_tile(tile_type* tile);
    // Takes the tile's buffer back: plane and raw blocks onto their lists, encoded buffers to
    // the C runtime. The tile is left with no buffer, size 0 and encoding 0; kind and colour
    // stay.
    void free_tile(tile_type* tile);

    // Blocks ever obtained from the C runtime (a statistic, never decremented).
    int allocated_count() const;
    int free_raw_blocks() const;
    int free_bit_plane_blocks() const;
    int free_alpha_plane_blocks() const;

private:
    // The free list for a tile of this kind, and its block size.
    ptrvector<unsigned char>* list_for(std::uint8_t kind, int* bytes);

    mutable std::mutex lock_;        // guards the three lists and the count
    ptrvector<unsigned char> raw_;   // tile_type::RAW_SIZE bytes
    ptrvector<unsigned char> bits_;  // tile_type::BIT_PLANE_SIZE bytes
    ptrvector<unsigned char> alpha_; // tile_type::ALPHA_PLANE_SIZE bytes
    int allocated_ = 0;
};

extern template class t_tile_mgr<64, 4>;
extern template class t_tile_mgr<64, 2>;
extern template class t_tile_mgr<64, 1>;

// The colour pool of this edition's picture pixels.
class TileMgr : public t_tile_mgr<64, PIXEL_BYTES> {
public:
    TileMgr();
    ~TileMgr() override;
};

// The pool of one-channel tiles.
class ScTileMgr : public t_tile_mgr<64, 1> {
public:
    ScTileMgr();
    ~ScTileMgr() override;
    void free_tile_data(t_tile<64, 1>* tile) { free_tile(tile); }
};

} // namespace paint
