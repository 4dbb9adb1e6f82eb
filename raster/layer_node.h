// The nodes of the compositing tree that the picture builds from its layer list: folders are
// inner nodes, clipped layers hang under their base, the root stands for the picture.
//
// A change of a layer's tile travels up this tree: marking the tile raises its revision in
// the layer and in every folder and clipping base above it, which is how the cached folder
// and clipping-group composites learn that they are stale.
//
// The compositing operations of a node (compose_tile and what it calls) are defined in
// raster/compositor.cpp; the batch entry points that compose many tiles on the worker pool
// are in raster/compositor.h.
#pragma once

#include "foundation/ptrvector.h"
#include "raster/tiles.h"

namespace paint {

class FloatObject;
class Layer;
class PicBase;
class c_layer_list;

// What the compositor reads of the picture: its size and colour pool (scratch tiles and group
// grids) and its movable image objects (either may be null).
struct c_compose_context {
    PicBase* picture;
    const FloatObject* floating;
    const FloatObject* pasted;
};

class LayerNode {
public:
    LayerNode() = default;
    // Deletes the nodes of `owned` (and so the whole subtree) and empties the other lists.
    virtual ~LayerNode();
    LayerNode(const LayerNode&) = delete;
    LayerNode& operator=(const LayerNode&) = delete;

    // Raises the revision of tile (tx, ty) of this node's layer, then marks the tile changed
    // in the layer of the parent node (as Layer::set_tile_dirty does) and goes on so up to the
    // top.  Nothing for the root, which has no layer.
    void mark_tile(int tx, int ty, bool flag);

    // --- Compositing one tile (raster/compositor.cpp)
    //
    // One tile position is only ever composed by one thread at a time; different positions
    // may be composed at the same time once prepare_batch has run on the root.

    // On the root: composites the whole picture into `dst`, which the caller has filled with
    // the background.  The composite keeps the background's alpha.  Folder and clipping
    // caches of the root's members are brought up to date first.  Throws qv_bad_alloc when
    // tile memory runs out.
    void compose_tile(const c_compose_context& pic, Tile* dst, int tx, int ty);
    // Brings the cached composites of this node for tile (tx, ty) up to date: a folder's
    // composite of its members and a clipping base's group composite.  Does nothing for a
    // hidden node, and nothing more once the cache has seen the tile's current revision.
    void compose_folder(const c_compose_context& pic, int tx, int ty);
    // Rebuilds this base's clipping-group tile: the base's own pixels with every visible
    // clipped layer blended over them, keeping the base's alpha.  A node with nothing clipped
    // to it loses its group grid.
    void compose_clipped(const c_compose_context& pic, int tx, int ty);
    // True when a movable object of the node's layer touches the tile, or, for a node with
    // children, when any child has content there, or, for a node without, when the layer's
    // visible or raster tile has pixels.
    bool tile_has_content(const c_compose_context& pic, int tx, int ty) const;
    // The layer's visible tile when it has pixels, else its raster tile.
    Tile* layer_tile(int tx, int ty) const;
    // The group composite when the layer has a group grid, else layer_tile.
    Tile* source_tile(int tx, int ty) const;

    // On the root, before tiles are composed on several threads: every clipping base that a
    // composite can reach gets its group grid (a node with nothing clipped to it loses it),
    // so that composing a tile only touches records of that tile.
    void prepare_batch(const c_compose_context& pic);

    // The node whose composite this node goes into; null for the root.
    LayerNode* parent = nullptr;
    // The layer the node stands for; null for the root.
    Layer* layer = nullptr;
    // Nodes of the layers clipped to this node's layer, bottom first; not owning.
    ptrvector<LayerNode> clipped;
    // Nodes composited into this one, bottom first, clipped nodes excluded; not owning.
    ptrvector<LayerNode> children;
    // Every node made directly under this one; owning.
    ptrvector<LayerNode> owned;
};

// Deletes every node of the list (with its subtree) and empties it.
void delete_all_layer_nodes(ptrvector<LayerNode>& nodes);

// Builds the compositing tree of a layer list (index 0 the bottom layer) and returns its root,
// which the caller owns.  Writes every layer's nesting depth, enclosing folder, node and
// effective opacity, visibility and clipping, and refreshes its opacity table.  `levels`
// receives every level node (each normal folder's node, inner levels first, then the root),
// whose `owned` lists hold every node made.  Folders and end markers are expected balanced;
// an end marker that closes nothing at the top level is skipped.
LayerNode* build_layer_tree(c_layer_list* list, ptrvector<LayerNode>* levels);

} // namespace paint
