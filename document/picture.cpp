#include "document/picture.h"

#include "app/services/app_seam.h"
#include "app/services/pic_registry.h"
#include "document/alpha_channel.h"
#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/undo.h"
#include "foundation/app_config.h"
#include "foundation/dib.h"
#include "foundation/params.h"
#include "foundation/psd_resource.h"
#include "foundation/path_records.h"
#include "raster/blend.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "document/anime_logger.h"

#include <cstring>

namespace paint {

namespace {

// What every operation of a part of the document that is not built yet does.
[[noreturn]] void unbuilt()
{
    throw "program error";
}

Layer* as_layer(CLayer* layer)
{
    return dynamic_cast<Layer*>(layer);
}

// True when the object belongs to the layer and one of the tile's four corner pixels lies on
// an object tile with pixels.
bool object_touches(const FloatObject* object, const Layer* layer, int tx, int ty)
{
    return object && object->layer == layer && image_object_touches_tile(object, tx, ty);
}

// True when `layer` lies inside `folder`, at any depth.
bool is_inside(const Layer* folder, const Layer* layer)
{
    for (const Layer* p = layer->parent; p; p = p->parent)
        if (p == folder)
            return true;
    return false;
}

const char* const FOLDER_END_NAME = "</Layer group>";

} // namespace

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
        undo_stack.push_back(new c_undo_none);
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
    delete_all(undo_stack);
    vector_replay = false;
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

// ---- Picture interface: layers ----------------------------------------------------------------

int Pic::get_resolution()
{
    return xres_fix / 65536;
}

Rgb Pic::get_display_pixel(int x, int y)
{
    const unsigned char* p = display->pixel(x + 1, y + 1);
    return Rgb(p[2], p[1], p[0]);
}

int Pic::layer_count()
{
    return layers->count();
}

Layer* Pic::layer_at(int index)
{
    return layers->at(index);
}

int Pic::index_of_layer(const Layer* layer)
{
    return layers->layers.index_of(layer);
}

Layer* Pic::find_layer_at(int x, int y, int threshold)
{
    return layers->pick_layer(x, y, threshold);
}

Layer* Pic::find_paint_layer_at(int x, int y, int threshold)
{
    return layers->pick_paint_layer(x, y, threshold);
}

Layer* Pic::get_current_layer()
{
    return current_layer;
}

void Pic::set_current_layer(Layer* layer)
{
    if (edit_mode != 0)
        return;
    if (layer == current_layer || index_of_layer(layer) < 0)
        return;
    if (floating)
        commit_floating();
    Layer* old = current_layer;
    current_layer = layer;
    // The working canvas reloads its tiles from the new layer.
    paper->current_layer_changed(layer);
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_current_layer_changed(layer, old);
    if (show_current_layer_only) {
        mark_all_tiles();
        invalidate_all_tiles(2);
    }
}

Layer* Pic::get_reference_layer()
{
    return index_of_layer(reference_layer) >= 0 ? reference_layer : nullptr;
}

void Pic::set_reference_layer(Layer* layer)
{
    Layer* old = reference_layer;
    reference_layer = layer;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_reference_layer_changed(layer, old);
    // Refreshes the working canvas's sampling copy of the reference layer.
    if (paper)
        commit_area(0, 0, width, height);
}

Layer* Pic::new_layer(int index)
{
    Layer* layer = layers->insert_new_layer(index);
    layer->name = layers->new_layer_name();
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_layer_added(layer);
    push_undo(new UndoNewLayer(layer, current_layer), 0);
    return layer;
}

Layer* Pic::new_folder(int index)
{
    Layer* folder = new Layer(this);
    Layer* end = nullptr;
    try {
        end = new Layer(this);
    } catch (...) {
        delete folder;
        throw;
    }
    folder->name = layers->new_folder_name();
    folder->section = SECTION_OPEN_FOLDER;
    end->name = FOLDER_END_NAME;
    end->section = SECTION_FOLDER_END;
    const std::string mode = app_config_string("layer_folder_default_layer_mode", "pass");
    if (mode == "pass" || mode == "通過") {
        folder->blend_key = BLEND_PASS;
        folder->pass_through = 1;
    } else {
        folder->blend_key = BLEND_NORM;
        folder->pass_through = 0;
    }
    if (index < 0)
        index = 0;
    if (index > layers->count())
        index = layers->count();
    layers->layers.insert(index, folder);
    layers->layers.insert(index, end);
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_layer_added(folder);
    UndoNewLayer2* record = new UndoNewLayer2(current_layer);
    record->layers.push_back(folder);
    record->layers.push_back(end);
    push_undo(record, 0);
    return folder;
}

void Pic::set_layer_kind(Layer* layer, int section)
{
    if (!layer)
        return;
    layer->section = section;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_layer_kind_changed(layer);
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

// ---- Tile state -------------------------------------------------------------------------------

c_pic_tile_info* Pic::tile_info(int tx, int ty)
{
    return &tile_states->at(tx, ty);
}

int Pic::tile_counter(int tx, int ty)
{
    return tile_states->at(tx, ty).counter;
}

c_pic_tile_info* Pic::touch_tile(int tx, int ty)
{
    c_pic_tile_info* info = &tile_states->at(tx, ty);
    ++info->counter;
    return info;
}

void Pic::mark_tile(Layer* layer, int tx, int ty)
{
    // The working canvas forgets its copy of the tile.
    if (paper)
        paper->set_tile_state(tx, ty, PAPER_NOT_LOADED);
    c_pic_tile_info& info = tile_states->at(tx, ty);
    info.flags = 1;
    ++info.counter;
    if (layer)
        layer->set_tile_dirty(tx, ty, true);
}

void Pic::mark_all_tiles()
{
    for (int tx = 0; tx < tiles_across; ++tx)
        for (int ty = 0; ty < tiles_down; ++ty) {
            if (paper)
                paper->set_tile_state(tx, ty, PAPER_NOT_LOADED);
            c_pic_tile_info& info = tile_states->at(tx, ty);
            info.flags = 1;
            ++info.counter;
        }
}

void Pic::invalidate_tile(Layer* layer, int tx, int ty)
{
    if (!tile_states->contains(tx, ty))
        return;
    if (layer) {
        mark_tile(layer, tx, ty);
        return;
    }
    mark_tile(nullptr, tx, ty);
    for (int i = 0; i < layers->count(); ++i)
        layers->at(i)->set_tile_dirty(tx, ty, true);
}

void Pic::refresh_layer_tiles(Layer* layer)
{
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            if (!layer->image->tile_has_content(tx, ty) && !object_touches(floating, layer, tx, ty)
                && !object_touches(pasted_floating, layer, tx, ty))
                continue;
            for (LayerNode* node = layer->node; node && node->layer; node = node->parent)
                if (node->layer->has_tile(tx, ty))
                    ++node->layer->tile_info(tx, ty).revision;
            mark_tile(layer, tx, ty);
        }
}

void Pic::invalidate_layer(CLayer* clayer)
{
    Layer* layer = as_layer(clayer);
    if (!layer)
        throw "nop";
    refresh_layer_tiles(layer);
    if (!layer->pass_through || !layer->is_folder())
        return;
    for (int i = 0; i < layers->count(); ++i) {
        Layer* member = layers->at(i);
        if (!member->node || !is_inside(layer, member))
            continue;
        refresh_layer_tiles(member);
        if (member->node->parent && member->node->parent->layer)
            refresh_layer_tiles(member->node->parent->layer);
    }
}

void Pic::invalidate_all_tiles(int mask)
{
    update();
    update_tiles(mask);
}

// ---- Undo stack -------------------------------------------------------------------------------

void Pic::push_undo(UndoData* record, int)
{
    if (!record)
        return;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_about_to_change();
    while (undo_stack.size() > undo_count_in_force) {
        UndoData* oldest = undo_stack.at(0);
        undo_stack.erase_range(0, 1);
        delete oldest;
    }
    undo_stack.push_back(record);
    if (record->type != UNDO_SAVED)
        clear_redo();
}

void Pic::clear_redo()
{
    if (vector_replay)
        return;
    delete_all(redo_stack);
}

UndoData* Pic::pop_undo()
{
    UndoData* top = undo_stack.back();
    undo_stack.pop_back();
    return top;
}

void Pic::mark_saved()
{
    push_undo(new c_undo_saved, 0);
}

// ---- Listeners --------------------------------------------------------------------------------

void Pic::add_listener(PicListener* listener)
{
    listeners.push_back(listener);
}

void Pic::remove_listener(PicListener* listener)
{
    listeners.remove(listener);
}

int Pic::listener_count()
{
    return listeners.size();
}

PicListener* Pic::listener_at(int index)
{
    return listeners.at(index);
}

// ---- Base-type forms --------------------------------------------------------------------------

CLayer* Pic::get_current_clayer()
{
    return get_current_layer();
}

int Pic::index_of_clayer(CLayer* layer)
{
    return index_of_layer(as_layer(layer));
}

void Pic::set_current_clayer(CLayer* layer)
{
    set_current_layer(as_layer(layer));
}

void Pic::set_reference_clayer(CLayer* layer)
{
    set_reference_layer(as_layer(layer));
}

CLayer* Pic::get_reference_clayer()
{
    return get_reference_layer();
}

CLayer* Pic::clayer_at(int index)
{
    return layer_at(index);
}

void Pic::selection_from_clayer(CLayer* layer, bool add)
{
    selection_from_layer(as_layer(layer), add);
}

void Pic::selection_subtract_clayer(CLayer* layer)
{
    selection_subtract_layer(as_layer(layer));
}

CLayer* Pic::new_clayer(int index)
{
    return new_layer(index);
}

CLayer* CPicture::find_layer(std::string name)
{
    const int n = layer_count();
    for (int i = 0; i < n; ++i) {
        CLayer* layer = clayer_at(i);
        if (layer && layer->name == name)
            return layer;
    }
    return nullptr;
}

// ---- Operations of parts not built yet --------------------------------------------------------

void Pic::notify_segment_changed2(c_path_item*, c_path_item*, int, int) { unbuilt(); }
void Pic::notify_sub_path_shown(SubPath*, int, bool) { unbuilt(); }
void Pic::notify_path_shown(Path*, int, bool) { unbuilt(); }
void Pic::begin_named_sub_path() { unbuilt(); }
void Pic::float_selection() { unbuilt(); }
void Pic::commit_floating() { unbuilt(); }
Path* Pic::new_guide_path() { unbuilt(); }
void Pic::remove_guide_sub_path() { unbuilt(); }
void Pic::add_guide_sub_path(SubPath*) { unbuilt(); }
void Pic::begin_guide_sub_path() { unbuilt(); }
Path* Pic::new_tool_path() { unbuilt(); }
void Pic::begin_tool_sub_path() { unbuilt(); }
void Pic::set_tool_sub_path(SubPath*) { unbuilt(); }
ClipObject* Pic::copy_selection() { unbuilt(); }
ClipObject* Pic::cut_selection() { unbuilt(); }
Layer* Pic::paste_as_layer(ClipObject*) { unbuilt(); }
void Pic::clear_layer(Layer*) { unbuilt(); }
bool Pic::resize_canvas(int, int, int, int) { unbuilt(); }
void Pic::transform_vector_stroke(BrushEngine*, Layer*, CanvasView*, c_pen_points*, c_pen_points*) { unbuilt(); }
void Pic::move_floating(int, int) { unbuilt(); }
void Pic::redo_vector_stroke(Layer*, c_pen_points*) { unbuilt(); }
c_pen_points* Pic::nearest_vector_stroke(c_dpoint) { unbuilt(); }
UndoData* Pic::apply_vector_stroke(BrushEngine*, Layer*, c_pen_points*) { unbuilt(); }
void Pic::set_current_named_path(Path*) { unbuilt(); }
int Pic::named_path_count() { unbuilt(); }
Path* Pic::named_path_at(int) { unbuilt(); }
void Pic::erase_selection() { unbuilt(); }
void Pic::commit_floating_copy() { unbuilt(); }

// ---- Free functions ---------------------------------------------------------------------------

PicHandle* get_pic_handle(Pic* picture)
{
    return picture ? picture->handle : nullptr;
}

void pic_add_listener(CPicture* picture, PicListener* listener)
{
    if (picture && listener)
        picture->add_listener(listener);
}

void pic_remove_listener(CPicture* picture, PicListener* listener)
{
    if (picture && listener)
        picture->remove_listener(listener);
}

bool is_current_layer_visible(CPicture* picture)
{
    if (!picture)
        return false;
    Layer* layer = picture->get_current_layer();
    return layer && layer->visible;
}

} // namespace paint
