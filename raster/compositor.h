// The tile compositor: walks the compositing tree (raster/layer_node.h) to produce 64 x 64
// tiles of the picture's visible image.
//
// The tree mirrors the layer list: folders are inner nodes, clipped layers hang under their
// base, pass-through folders are dissolved into their parent (their members carry the folder's
// opacity, visibility and clipping in their effective_* fields).  Composites of folders and of
// clipping groups are cached per tile (a folder's in its own raster tile, a base's group in its
// group_tiles grid) and recomputed only when the tile's revision in that layer has moved past
// the revision the cache was built from.  The picture's two movable image objects (the
// floating selection and the pasted floating object) are laid over their layer's tile
// wherever that tile is fetched.
//
// One tile is composed on one thread (LayerNode::compose_tile).  Many tiles are composed as
// one batch of the worker pool (task group "blend"): every task composes whole tiles, taking
// runs of neighbouring tiles of the list (shorter towards its end) as it finishes one.
// Composing a tile writes only records of that tile position (folder caches, group tiles, a
// layer's composed tile, tile revisions); inside a batch each thread keeps its scratch
// buffers to itself and gives them back to the pool when the batch ends.  The group grids are
// made before the batch (LayerNode::prepare_batch).  Layers are blended in the same order on
// every thread count, so the result is the same byte for byte.
//
// Why whole tiles: blending one layer's tile takes a few microseconds, about what waking the
// workers for a batch costs, so a batch per layer and tile keeps the workers waking and
// waiting; one batch per recomposite keeps them busy.
#pragma once

#include "raster/layer_node.h"
#include "raster/tiles.h"

#include <atomic>
#include <functional>
#include <vector>

namespace paint {

// A picture tile position.
struct c_tile_pos {
    int tx;
    int ty;
};

// Receives the composite of tile (tx, ty); the tile is a scratch tile that lives for the call.
using compose_sink = std::function<void(int tx, int ty, const Tile& composite)>;

// Composites each listed tile over the background tile and hands the result to the sink.
// With more than one tile and a worker pool for "blend": the root's prepare_batch, then one
// batch; the sink is then called on the thread that composed the tile, for different tiles
// at the same time, and may only write what belongs to its tile.  Otherwise inline, in list
// order.  The list must not name a tile twice.  Called on the GUI thread, never from a task
// (a batch cannot run inside a batch).  Throws qv_bad_alloc when tile memory runs out
// (after the batch has finished).
void compose_tiles(LayerNode* root, const c_compose_context& pic, const Tile* background,
                   const std::vector<c_tile_pos>& tiles, const compose_sink& sink);

// compose_tiles over every tile of the picture, row by row from the top.
void compose_picture(LayerNode* root, const c_compose_context& pic, const Tile* background,
                     const compose_sink& sink);

// How often the caches were rebuilt since the counters were last reset (for tests and
// benchmarks; counted on every thread, a batch's counts added when it ends).  The counters have
// a cache line of their own.
struct alignas(64) c_compose_stats {
    std::atomic<long> folder_composites{0};
    std::atomic<long> group_composites{0};
};
c_compose_stats& compose_stats();
void reset_compose_stats();

} // namespace paint
