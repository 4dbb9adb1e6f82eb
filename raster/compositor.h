// The tile compositor: walks the compositing tree (raster/layer_node.h) to produce one 64 x 64
// tile of the picture's visible image.
//
// The tree mirrors the layer list: folders are inner nodes, clipped layers hang under their
// base, pass-through folders are dissolved into their parent (their members carry the folder's
// opacity, visibility and clipping in their effective_* fields).  Composites of folders and of
// clipping groups are cached per tile (a folder's in its own raster tile, a base's group in its
// group_tiles grid) and recomputed only when the tile's revision in that layer has moved past
// the revision the cache was built from.
//
// The picture's two movable image objects (the floating selection and the pasted floating
// object) are laid over their layer's tile wherever that tile is fetched.
//
// Blending a layer's tile into the picture composite is split into tasks of the worker pool
// (task group "blend") when there is more than one processor; layers are still blended one
// after the other.  Everything else runs on the calling thread.
#pragma once

#include "raster/tiles.h"
#include "view/tasks/task.h"

#include <atomic>
#include <cstdint>

namespace paint {

class FloatObject;
class Layer;
class LayerNode;
class PicBase;
class c_task_mgr;

// What the compositor reads of the picture: its size and colour pool (scratch tiles and group
// grids) and its movable image objects (either may be null).
struct c_compose_context {
    PicBase* picture;
    const FloatObject* floating;
    const FloatObject* pasted;
};

// Composites the whole picture into `dst`, which the caller has filled with the background.
// The composite keeps the background's alpha.  Folder and clipping caches of the root's
// members are brought up to date first.  Throws qv_bad_alloc when tile memory runs out.
void compose_tile(LayerNode* root, const c_compose_context& pic, Tile* dst, int tx, int ty);

// Brings the cached composites of a node for tile (tx, ty) up to date: a folder's composite of
// its members and a clipping base's group composite.  Does nothing for a hidden node, and
// nothing more once the cache has seen the tile's current revision.
void compose_folder(LayerNode* node, const c_compose_context& pic, int tx, int ty);

// Rebuilds a base's clipping-group tile: the base's own pixels with every visible clipped
// layer blended over them, keeping the base's alpha.  A node with nothing clipped to it loses
// its group grid.
void compose_clipped(LayerNode* node, const c_compose_context& pic, int tx, int ty);

// True when a movable object of the node's layer touches the tile, or, for a node with
// children, when any child has content there, or, for a node without, when the layer's visible
// or raster tile has pixels.
bool tile_has_content(const LayerNode* node, const c_compose_context& pic, int tx, int ty);

// The layer's visible tile when it has pixels, else its raster tile.
Tile* layer_tile(const LayerNode* node, int tx, int ty);
// The group composite when the layer has a group grid, else layer_tile.
Tile* source_tile(const LayerNode* node, int tx, int ty);

// One chunk of a layer's row blended into the composite: blend_row over the stored values.
class c_blend_tile : public c_task {
public:
    c_blend_tile(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* weights,
                 int weight_step, int count, const Layer* layer);
    void run() override;

    std::uint8_t* dst;
    const std::uint8_t* src;
    const std::uint8_t* weights;
    int weight_step;
    int count;
    const Layer* layer;
};

// Queues tasks of at most `chunk` pixels covering `count` pixels of the row and runs them all;
// returns when every one has run.  The tasks live in the frames of the recursion until the
// batch is over.
void queue_blend_chunks(c_task_mgr* pool, std::uint8_t* dst, const std::uint8_t* src,
                        const std::uint8_t* weights, int weight_step, int count,
                        const Layer* layer, int chunk);

// How often the caches were rebuilt since the counters were last reset (for tests and
// benchmarks; counted on every thread).
struct c_compose_stats {
    std::atomic<long> folder_composites{0};
    std::atomic<long> group_composites{0};
};
c_compose_stats& compose_stats();
void reset_compose_stats();

} // namespace paint
