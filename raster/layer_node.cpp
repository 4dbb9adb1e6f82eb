#include "raster/layer_node.h"

#include "raster/layer.h"

#include <cstdint>
#include <vector>

namespace paint {

LayerNode::~LayerNode()
{
    // The subtree is taken apart here, node by node, rather than by each node's destructor
    // deleting its own: folders may nest deeper than the stack holds destructor frames.  Every
    // node is emptied of its owned nodes before it is deleted.
    std::vector<LayerNode*> doomed;
    for (int i = 0; i < owned.size(); ++i)
        doomed.push_back(owned.at(i));
    owned.resize(0);
    while (!doomed.empty()) {
        LayerNode* node = doomed.back();
        doomed.pop_back();
        for (int i = 0; i < node->owned.size(); ++i)
            doomed.push_back(node->owned.at(i));
        node->owned.resize(0);
        delete node;
    }
    clipped.resize(0);
    children.resize(0);
}

void delete_all_layer_nodes(ptrvector<LayerNode>& nodes)
{
    delete_all(nodes);
}

void LayerNode::mark_tile(int tx, int ty, bool flag)
{
    // Up the tree in a loop rather than by a call on each parent: the chain is as long as the
    // folders are deep, longer than the stack holds frames.
    for (const LayerNode* at = this; at->layer && at->layer->has_tile(tx, ty);) {
        ++at->layer->tile_info(tx, ty).revision;
        Layer* up = at->parent ? at->parent->layer : nullptr;
        if (!up || !up->note_tile_changed(tx, ty, flag) || !up->node)
            return;
        at = up->node;
    }
}

// ---- Building the tree ------------------------------------------------------------------------

namespace {

// A level being filled while the layer list is walked from the top down: the node that its
// members go into and the values they inherit.  A pass-through folder opens a level into the
// same node, with its opacity, visibility and clipping folded in; a normal folder opens one
// into its own node, starting again from full opacity.
struct c_open_level {
    LayerNode* node;
    int opacity;
    bool visible;
    bool clipped;
    // The node is a folder's own, which joins the level list when the level closes.
    bool folder;
};

LayerNode* add_layer_node(LayerNode* level, Layer* layer)
{
    LayerNode* node = new LayerNode;
    node->layer = layer;
    layer->node = node;
    level->owned.push_back(node);
    return node;
}

// The bottom member is a base; going up, a clipped member joins the clip list of the latest
// base, any other becomes the next composited child.
void link_level(LayerNode* level)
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

    // Levels, then links.  The open levels are kept in a list of their own, not on the call
    // stack: folders may nest deeper than the stack holds frames.
    LayerNode* root = new LayerNode;
    std::vector<c_open_level> open{c_open_level{root, 255, true, false, false}};
    auto close_level = [&] {
        if (open.back().folder)
            levels->push_back(open.back().node);
        open.pop_back();
    };
    for (int i = n - 1; i >= 0; --i) {
        const c_open_level level = open.back();
        Layer* layer = list->at(i);
        layer->effective_opacity = static_cast<std::uint8_t>(level.opacity * layer->opacity / 255);
        layer->effective_visible = level.visible && layer->visible;
        layer->update_opacity_table();
        layer->effective_clip = layer->group_prev || level.clipped;
        if (layer->is_folder_end()) {
            // An unbalanced end marker at the top level closes nothing.
            if (open.size() > 1)
                close_level();
        } else if (!layer->is_folder()) {
            add_layer_node(level.node, layer);
        } else if (layer->pass_through) {
            open.push_back(c_open_level{level.node, level.opacity * layer->opacity / 255,
                                        level.visible && layer->visible, level.clipped || layer->group_prev,
                                        false});
        } else {
            open.push_back(c_open_level{add_layer_node(level.node, layer), 255, true, false, true});
        }
    }
    // Folders left open at the bottom close there, the innermost first.
    while (open.size() > 1)
        close_level();
    levels->push_back(root);
    for (int k = 0; k < levels->size(); ++k)
        link_level(levels->at(k));
    return root;
}

} // namespace paint
