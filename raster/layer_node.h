// The nodes of the compositing tree that the picture builds from its layer list: folders are
// inner nodes, clipped layers hang under their base, the root stands for the picture.
//
// A change of a layer's tile travels up this tree: marking the tile raises its revision in
// the layer and in every folder and clipping base above it, which is how the cached folder
// and clipping-group composites learn that they are stale.
#pragma once

#include "foundation/ptrvector.h"

namespace paint {

class Layer;

class LayerNode {
public:
    LayerNode() = default;
    // Deletes the nodes of `owned` (and so the whole subtree) and empties the other lists.
    virtual ~LayerNode();
    LayerNode(const LayerNode&) = delete;
    LayerNode& operator=(const LayerNode&) = delete;

    // Raises the revision of tile (tx, ty) of this node's layer, then marks the tile changed
    // in the layer of the parent node (Layer::set_tile_dirty), which carries the change on to
    // the top.  Nothing for the root, which has no layer.
    void mark_tile(int tx, int ty, bool flag);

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

} // namespace paint
