// Applying the layer records: property records call the edit that made them with the saved
// value; additions are taken back by deleting; deletions and merge down put the layers they
// hold back into the list.  Every change of the current layer goes through
// Pic::change_current_layer, so the working canvas reloads and the listeners hear of it.
#include "document/undo_layer_ops.h"

#include "document/layer_ops.h"
#include "document/pic_listener.h"
#include "document/undo_layer.h"
#include "document/undo_paint.h"
#include "foundation/geometry.h"
#include "foundation/rgb.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"

#include <algorithm>
#include <memory>

namespace paint {

namespace {

bool in_list(Pic& pic, Layer* layer)
{
    return layer && pic.index_of_layer(layer) >= 0;
}

void tell_added(Pic& pic, Layer* layer)
{
    for (int i = 0; i < pic.listeners.size(); ++i)
        pic.listeners.at(i)->on_layer_added(layer);
}

// After layers came back: the saved current layer when it is in the list again, else the
// fallback.
void restore_current(Pic& pic, Layer* saved, Layer* fallback)
{
    pic.change_current_layer(in_list(pic, saved) ? saved : fallback);
}

} // namespace

// ---- Properties --------------------------------------------------------------------------------

UndoData* UndoLayerVisible::apply(Pic& pic)
{
    return Paint::do_set_layer_visible(pic.handle, layer, visible != 0);
}

UndoData* UndoLayersVisible::apply(Pic& pic)
{
    return Paint::toggle_layers_visible(pic.handle, layers);
}

UndoData* UndoLayerOpacity::apply(Pic& pic)
{
    return Paint::do_set_layer_opacity(pic.handle, layer, opacity);
}

UndoData* UndoLayerBlendMode::apply(Pic& pic)
{
    return Paint::do_set_layer_blend_mode(pic.handle, layer, blend_key, blend_func);
}

UndoData* UndoLayerGroupPrev::apply(Pic& pic)
{
    return Paint::do_set_layer_group_prev(pic.handle, layer, group_prev != 0);
}

UndoData* UndoLayerName::apply(Pic& pic)
{
    return Paint::do_rename_layer(pic.handle, layer, name);
}

UndoData* UndoLayerColor::apply(Pic& pic)
{
    return Paint::do_set_layer_color(pic.handle, layer, Rgb(color[0], color[1], color[2]));
}

// ---- Moves -------------------------------------------------------------------------------------

UndoData* UndoMoveLayer::apply(Pic& pic)
{
    return Paint::do_move_layer(pic.handle, layer, index);
}

UndoData* UndoMoveFolder::apply(Pic& pic)
{
    return Paint::do_move_folder(pic.handle, folder, index);
}

// ---- Additions ---------------------------------------------------------------------------------

UndoData* UndoNewLayer::apply(Pic& pic)
{
    // The deletion's record keeps the layer current now; the one current before the addition
    // is current again afterwards.
    UndoData* inverse = Paint::do_delete_layer(pic.handle, layer);
    if (inverse && in_list(pic, current))
        pic.change_current_layer(current);
    return inverse;
}

UndoData* UndoNewLayer2::apply(Pic& pic)
{
    return Paint::do_delete_layers(pic.handle, layers, current);
}

UndoData* UndoDuplicateLayer::apply(Pic& pic)
{
    UndoData* inverse = Paint::do_delete_layer(pic.handle, layer);
    if (inverse && in_list(pic, current))
        pic.change_current_layer(current);
    return inverse;
}

// ---- Deletions ---------------------------------------------------------------------------------

UndoDelLayer::~UndoDelLayer()
{
    delete layer;
}

UndoData* UndoDelLayer::apply(Pic& pic)
{
    if (!layer)
        throw "error";
    std::unique_ptr<UndoNewLayer> inverse(new UndoNewLayer(layer, pic.get_current_layer()));
    Layer* back = layer;
    pic.layers->layers.insert(std::min(std::max(index, 0), pic.layer_count()), back);
    layer = nullptr;
    pic.rebuild_layer_tree();
    pic.invalidate_layer(back);
    tell_added(pic, back);
    pic.update();
    restore_current(pic, current, back);
    return inverse.release();
}

UndoDelLayer2::~UndoDelLayer2()
{
    delete_all(layers);
}

UndoData* UndoDelLayer2::apply(Pic& pic)
{
    if (layers.size() == 0)
        throw "error";
    std::unique_ptr<UndoNewLayer2> inverse(new UndoNewLayer2(pic.get_current_layer()));
    const int at = std::min(std::max(index, 0), pic.layer_count());
    for (int k = 0; k < layers.size(); ++k) {
        pic.layers->layers.insert(at, layers.at(k));
        inverse->layers.push_back(layers.at(k));
    }
    layers.resize(0);
    pic.rebuild_layer_tree();
    for (int k = 0; k < inverse->layers.size(); ++k)
        pic.invalidate_layer(inverse->layers.at(k));
    tell_added(pic, inverse->layers.at(0));
    pic.update();
    Layer* fallback = pic.get_current_layer() ? pic.get_current_layer() : inverse->layers.at(0);
    restore_current(pic, current, fallback);
    return inverse.release();
}

// ---- Merge down --------------------------------------------------------------------------------

UndoMergeDown::UndoMergeDown(TileMgr* pool, int across, int down)
{
    type = UNDO_MERGE_DOWN;
    std::unique_ptr<Tiles> t(new Tiles(pool, across, down));
    flags = new_undo_flag_grid(across, down);
    tiles = t.release();
}

UndoMergeDown::~UndoMergeDown()
{
    delete lower_mask;
    delete flags;
    delete tiles;
    delete upper;
}

UndoData* UndoMergeDown::apply(Pic& pic)
{
    if (!upper || !lower || pic.index_of_layer(lower) < 0)
        throw "error";
    std::unique_ptr<RedoMergeDown> inverse(new RedoMergeDown(upper));
    pic.update();
    for (int ty = 0; ty < tiles->down(); ++ty)
        for (int tx = 0; tx < tiles->across(); ++tx) {
            if (!flags->get(tx, ty))
                continue;
            exchange_tile_contents(lower->raster_tile(tx, ty), tiles->get_tile(tx, ty));
            pic.invalidate_tile(lower, tx, ty);
        }
    delete lower->mask;
    lower->mask = lower_mask;
    lower_mask = nullptr;
    Layer* back = upper;
    pic.layers->layers.insert(std::min(std::max(upper_index, 0), pic.layer_count()), back);
    upper = nullptr;
    // The merge's own opacity step, right below this record on the undo stack, stays a step
    // of its own; the opacity is restored here without pushing anything, so that the redo
    // history survives whatever lies below.
    if (lower->opacity != lower_opacity) {
        lower->set_opacity(static_cast<std::uint8_t>(lower_opacity));
        for (int i = 0; i < pic.listeners.size(); ++i)
            pic.listeners.at(i)->on_layer_changed(lower, LAYER_CHANGED_OPACITY);
    }
    // Both layers are composited again, whatever the opacity step did.
    pic.rebuild_layer_tree();
    pic.invalidate_layer(lower);
    pic.invalidate_layer(back);
    tell_added(pic, back);
    restore_current(pic, current, back);
    pic.update();
    return inverse.release();
}

UndoData* RedoMergeDown::apply(Pic& pic)
{
    return Paint::do_merge_down(pic.handle, layer);
}

// ---- Mirroring ---------------------------------------------------------------------------------

UndoData* UndoHReverseLayer::apply(Pic& pic)
{
    UndoData* inverse = pic.do_flip_layer_horizontal(layer);
    pic.update();
    return inverse;
}

UndoData* UndoVReverseLayer::apply(Pic& pic)
{
    UndoData* inverse = pic.do_flip_layer_vertical(layer);
    pic.update();
    return inverse;
}

} // namespace paint
