#include "raster/layer_node.h"

#include "raster/layer.h"

#include <cstdint>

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

// ---- Building the tree ------------------------------------------------------------------------

namespace {

struct c_tree_builder {
    c_layer_list* list;
    // Every level node (the root and each normal folder's node), inner levels first.
    ptrvector<LayerNode>* levels;

    // Walks layers from index i downward into `level` until the end marker that closes the
    // level (or the bottom); returns the index below the last layer walked.  A pass-through
    // folder gets no node: its members join the level with its opacity, visibility and
    // clipping folded into theirs.  A normal folder's members start again from full opacity.
    int walk(LayerNode* level, int i, int opacity, bool visible, bool clipped)
    {
        while (i >= 0) {
            Layer* layer = list->at(i);
            layer->effective_opacity = static_cast<std::uint8_t>(opacity * layer->opacity / 255);
            layer->effective_visible = visible && layer->visible;
            layer->update_opacity_table();
            layer->effective_clip = layer->group_prev || clipped;
            if (layer->is_folder_end())
                return i - 1;
            if (!layer->is_folder()) {
                add_node(level, layer);
                --i;
            } else if (layer->pass_through) {
                i = walk(level, i - 1, opacity * layer->opacity / 255, visible && layer->visible,
                         clipped || layer->group_prev);
            } else {
                LayerNode* folder = add_node(level, layer);
                i = walk(folder, i - 1, 255, true, false);
                levels->push_back(folder);
            }
        }
        return i;
    }

    static LayerNode* add_node(LayerNode* level, Layer* layer)
    {
        LayerNode* node = new LayerNode;
        node->layer = layer;
        layer->node = node;
        level->owned.push_back(node);
        return node;
    }

    // The bottom member is a base; going up, a clipped member joins the clip list of the
    // latest base, any other becomes the next composited child.
    static void link(LayerNode* level)
    {
        for (int i = level->owned.size() - 1; i >= 0; --i) {
            LayerNode* node = level->owned.at(i);
            const bool first = level->children.size() == 0;
            if (!first && node->layer->effective_clip) {
                LayerNode* base = level->children.back();
                base->clipped.push_back(node);
                node->parent = base;
            } else {
                level->children.push_back(node);
                node->parent = level;
            }
        }
    }
};

} // namespace

LayerNode* build_layer_tree(c_layer_list* list, ptrvector<LayerNode>* levels)
{
    const int n = list->count();
    for (int i = 0; i < n; ++i) {
        Layer* layer = list->at(i);
        layer->node = nullptr;
        layer->parent = nullptr;
    }

    // Nesting: depth and enclosing folder, from the top down.
    {
        ptrvector<Layer> stack;
        stack.push_back(nullptr);
        int depth = 0;
        for (int i = n - 1; i >= 0; --i) {
            Layer* layer = list->at(i);
            layer->depth = depth;
            layer->parent = stack.back();
            if (layer->is_folder()) {
                ++depth;
                stack.push_back(layer);
            } else if (layer->is_folder_end() && stack.size() > 1) {
                --depth;
                stack.pop_back();
            }
        }
    }

    // Levels, then links.
    LayerNode* root = new LayerNode;
    c_tree_builder builder{list, levels};
    int i = n - 1;
    while (i >= 0) // an unbalanced end marker at the top level closes nothing
        i = builder.walk(root, i, 255, true, false);
    levels->push_back(root);
    for (int k = 0; k < levels->size(); ++k)
        c_tree_builder::link(levels->at(k));
    return root;
}

} // namespace paint
