// The picture: construction and destruction of everything it owns, and the compositing tree
// it derives from its flat layer list.  The rest of the picture lives by concern:
// pic_layers.cpp (layer list, current and reference layer, new layers and folders),
// pic_tiles.cpp (marking tiles changed), pic_listeners.cpp, pic_display.cpp (compositing and
// the display), pic_paper.cpp (the working canvas's write-back), pic_edit.cpp (edits),
// undo_stack.cpp and undo_apply.cpp (the history), pic_selection.cpp, pic_alpha.cpp, and the
// files of the operations not built yet: pic_paths.cpp, pic_floating.cpp,
// pic_canvas_size.cpp, pic_layer_pixels.cpp, pic_vector.cpp.
#include "document/picture.h"

#include "app/services/app_services.h"
#include "app/services/pic_registry.h"
#include "document/alpha_channel.h"
#include "document/paper.h"
#include "document/undo.h"
#include "foundation/dib.h"
#include "formats/services/psd_resource.h"
#include "geometry/services/path.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "tools/picture_services/anime_logger.h"

namespace paint {

// ---- Construction -----------------------------------------------------------------------------

CPicture::CPicture(TileMgr* pool, int w, int h) : PicBase(pool, w, h)
{
    registry_index = app_register_pic(this);
}

CPicture::~CPicture()
{
    delete recorder;
    recorder = nullptr;
    app_unregister_pic(registry_index);
}

Pic::Pic(TileMgr* pool, int w, int h) : CPicture(pool, w, h)
{
    try {
        handle = new PicHandle{this};
        tile_mgr->alloc_tile(&background);
        {
            c_tile_access white(&background);
            white.fill(255);
        }
        create_display_bitmaps();
        paper = new c_paper(this, width, height);
        tile_states = new PicTilesInfo(tiles_across, tiles_down);
        layers = new c_layer_list(this);
        history.undo_stack.push_back(new c_undo_none);
        tool_path = new_path();
        guide_path = new_path();
        layers->resize_all(width, height);
        recorder = new c_anime_logger;
    } catch (...) {
        release();
        throw;
    }
}

Pic::~Pic()
{
    release();
}

void Pic::release()
{
    drop_layer_tree();
    delete_sub_path(brush_outline);
    brush_outline = nullptr;
    delete_path(tool_path);
    tool_path = nullptr;
    current_tool_sub_path = nullptr;
    delete_path(guide_path);
    guide_path = nullptr;
    current_guide_sub_path = nullptr;
    delete_all(history.undo_stack);
    history.vector_replay = false;
    clear_redo();
    delete_all(alpha_channels);
    current_alpha_channel = nullptr;
    delete layers;
    layers = nullptr;
    current_layer = nullptr;
    delete floating;
    floating = nullptr;
    delete paper;
    paper = nullptr;
    delete tile_states;
    tile_states = nullptr;
    delete_all(named_paths);
    delete display;
    display = nullptr;
    for (c_dib_cache*& copy : reduced) {
        delete copy;
        copy = nullptr;
    }
    delete_all(psd_resources);
    if (background.data)
        tile_mgr->free_tile(&background);
    delete handle;
    handle = nullptr;
}

// ---- Resolution and display pixel -------------------------------------------------------------

int Pic::get_resolution()
{
    return xres_fix / 65536;
}

Rgb Pic::get_display_pixel(int x, int y)
{
    const unsigned char* p = display->pixel(x + 1, y + 1);
    return Rgb(p[2], p[1], p[0]);
}

// ---- Layer tree -------------------------------------------------------------------------------

namespace {

struct c_tree_builder {
    c_layer_list* list;
    // Every level node (the root and each normal folder's node), inner levels first.
    ptrvector<LayerNode> levels;

    // Walks layers from index i downward into `level` until the end marker that closes the
    // level (or the bottom); returns the index below the last layer walked.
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
                levels.push_back(folder);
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

LayerNode* Pic::rebuild_layer_tree()
{
    const int n = layers->count();
    for (int i = 0; i < n; ++i) {
        Layer* layer = layers->at(i);
        layer->node = nullptr;
        layer->parent = nullptr;
    }

    // Nesting: depth and enclosing folder, from the top down.
    {
        ptrvector<Layer> stack;
        stack.push_back(nullptr);
        int depth = 0;
        for (int i = n - 1; i >= 0; --i) {
            Layer* layer = layers->at(i);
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
    c_tree_builder builder{layers, {}};
    int i = n - 1;
    while (i >= 0) // an unbalanced end marker at the top level closes nothing
        i = builder.walk(root, i, 255, true, false);
    builder.levels.push_back(root);
    for (int k = 0; k < builder.levels.size(); ++k)
        c_tree_builder::link(builder.levels.at(k));

    LayerNode* old = tree;
    tree = root;
    delete old;

    // Every member of every level is recomposited.  This runs once all levels are linked, so
    // the marks reach the enclosing folders up to the top.
    for (int k = 0; k < builder.levels.size(); ++k) {
        LayerNode* level = builder.levels.at(k);
        for (int m = level->owned.size() - 1; m >= 0; --m)
            invalidate_layer(level->owned.at(m)->layer);
    }

    // Caches.
    for (int k = n - 1; k >= 0; --k) {
        Layer* layer = layers->at(k);
        layer->update_listed();
        if (!layer->node || layer->node->clipped.size() == 0) {
            delete layer->group_tiles;
            layer->group_tiles = nullptr;
        }
    }

    // Layers whose folder or clipping base changed are recomposited with their new parent.
    ptrvector<Layer> parents;
    for (int k = 0; k < n; ++k) {
        Layer* layer = layers->at(k);
        Layer* parent = layer->node && layer->node->parent ? layer->node->parent->layer : nullptr;
        parents.push_back(parent);
        if (k >= previous_parents.size() || previous_parents.at(k) != parent) {
            if (parent)
                invalidate_layer(parent);
            invalidate_layer(layer);
        }
    }
    previous_parents.swap(parents);
    return tree;
}

void Pic::drop_layer_tree()
{
    delete tree;
    tree = nullptr;
    if (!layers)
        return;
    for (int i = 0; i < layers->count(); ++i) {
        Layer* layer = layers->at(i);
        delete layer->group_tiles;
        layer->group_tiles = nullptr;
        layer->node = nullptr;
    }
}

LayerNode* Pic::layer_tree()
{
    if (!tree)
        rebuild_layer_tree();
    return tree;
}

c_compose_context Pic::compose_context() const
{
    return c_compose_context{const_cast<Pic*>(this), floating, pasted_floating};
}

PicHandle* get_pic_handle(Pic* picture)
{
    return picture ? picture->handle : nullptr;
}

} // namespace paint
