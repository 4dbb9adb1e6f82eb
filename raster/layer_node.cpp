#include "raster/layer_node.h"

#include "raster/layer.h"

namespace paint {

LayerNode::~LayerNode()
{
    delete_all_layer_nodes(owned);
    clipped.resize(0);
    children.resize(0);
}

void delete_all_layer_nodes(ptrvector<LayerNode>& nodes)
{
    delete_all(nodes);
}

void LayerNode::mark_tile(int tx, int ty, bool flag)
{
    if (!layer || !layer->has_tile(tx, ty))
        return;
    ++layer->tile_info(tx, ty).revision;
    if (parent && parent->layer)
        parent->layer->set_tile_dirty(tx, ty, flag);
}

} // namespace paint
