// The picture: construction and destruction of everything it owns, and the compositing tree
// it derives from its flat layer list.  The rest of the picture lives by concern:
// pic_layers.cpp (layer list, current and reference layer, new layers and folders),
// pic_tiles.cpp (marking tiles changed), pic_listeners.cpp, pic_display.cpp (compositing and
// the display), pic_paper.cpp (the working canvas's write-back), pic_edit.cpp (edits),
// undo_stack.cpp and undo_apply.cpp (the history), pic_selection.cpp, pic_alpha.cpp, the
// layer edits (layer_ops.h: pic_layer_props.cpp, pic_layer_structure.cpp, pic_merge_down.cpp,
// pic_layer_pixels.cpp, with their records in undo_layer_ops.cpp), pic_thumbnails.cpp,
// pic_paths.cpp, pic_floating.cpp (floating selections and clips), pic_canvas_size.cpp,
// pic_vector.cpp (vector stroke edits, with their records in undo_vector.cpp) and
// temp_files.cpp (undo swap files).
#include "document/picture.h"

#include "seams/app/app_seam.h"
#include "seams/app/pic_registry.h"
#include "document/alpha_channel.h"
#include "document/paper.h"
#include "document/undo.h"
#include "foundation/dib.h"
#include "foundation/params.h"
#include "foundation/psd_resource.h"
#include "foundation/path_records.h"
#include "raster/blend.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "document/anime_logger.h"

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
        written_back.reserve(static_cast<size_t>(tiles_across) * tiles_down);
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
    // A current tool sub-path outside the tool path's list belongs to the picture alone.
    if (current_tool_sub_path && tool_path && tool_path->sub_paths.index_of(current_tool_sub_path) < 0)
        delete_sub_path(current_tool_sub_path);
    delete_path(tool_path);
    tool_path = nullptr;
    current_tool_sub_path = nullptr;
    delete_path(guide_path);
    guide_path = nullptr;
    set_perspective_grid(nullptr);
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

LayerNode* Pic::rebuild_layer_tree()
{
    const int n = layers->count();
    ptrvector<LayerNode> levels;
    LayerNode* root = build_layer_tree(layers, &levels);

    LayerNode* old = tree;
    tree = root;
    delete old;

    // Every member of every level is recomposited.  This runs once all levels are linked, so
    // the marks reach the enclosing folders up to the top.
    for (int k = 0; k < levels.size(); ++k) {
        LayerNode* level = levels.at(k);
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
