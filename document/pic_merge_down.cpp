// Merge down: a layer folded into the layer below it, tile by tile, as the picture shows the
// two, and taken out of the list.  The lower layer's mask and opacity are baked into the
// merged pixels.
//
// Each layer is baked with its own opacity, not with its effective one: the merged layer is
// still composited through the enclosing pass-through folders, which would otherwise apply
// their opacity a second time.
#include "document/layer_ops.h"

#include "document/pic_listener.h"
#include "document/undo_layer_ops.h"
#include "document/undo_paint.h"
#include "foundation/geometry.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"

#include <cstring>
#include <memory>

namespace paint {

namespace {

bool holds_objects(const Layer* layer)
{
    return layer->image && layer->image->objects.size() > 0;
}

// entry i = i * opacity / 255, as the compositor's tables are made from the effective opacity.
void own_opacity_table(std::uint8_t* table, int opacity)
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i * opacity / 255);
}

void take_kind(Tile* tile, const Layer* layer)
{
    tile->kind = layer->kind_record[0];
    for (int i = 0; i < 3; ++i)
        tile->color[i] = layer->kind_record[1 + i];
}

// A scratch tile whose buffer comes from the picture's pool and goes back there.
struct PoolTile {
    explicit PoolTile(TileMgr* p) : pool(p) {}
    ~PoolTile()
    {
        if (tile.data)
            pool->free_tile(&tile);
    }
    TileMgr* pool;
    Tile tile;
};

constexpr int MERGE_ALPHA = PIXEL_BYTES - 1;
constexpr int MERGE_COLOR_CHANNELS = PIXEL_BYTES == 4 ? 3 : 1;

} // namespace

bool Paint::can_merge_down(PicHandle* handle, Layer* upper)
{
    Pic& pic = *handle->pic;
    if (!upper || pic.layer_count() <= 1)
        return false;
    const int i = pic.index_of_layer(upper);
    if (i <= 0)
        return false;
    Layer* lower = pic.layer_at(i - 1);
    if (!upper->visible || !lower->visible || holds_objects(upper) || holds_objects(lower))
        return false;
    // An end marker below: the layer is the lowest inside a folder.  An end marker above
    // would take its folder's end with it.
    if (lower->is_folder_end() || upper->is_folder_end())
        return false;
    return !upper->is_folder() && !lower->is_folder()
           && std::memcmp(upper->kind_record, lower->kind_record, 4) == 0;
}

void Paint::merge_down(PicHandle* handle, Layer* upper)
{
    if (!can_merge_down(handle, upper))
        return;
    handle->pic->push_undo(do_merge_down(handle, upper), 0);
}

UndoData* Paint::do_merge_down(PicHandle* handle, Layer* upper)
{
    Pic& pic = *handle->pic;
    const int i = pic.index_of_layer(upper);
    if (!upper || i <= 0 || pic.layer_count() <= 1)
        return nullptr;
    Layer* lower = pic.layer_at(i - 1);
    pic.finish_edit();

    std::unique_ptr<UndoMergeDown> record(new UndoMergeDown(pic.tile_mgr, pic.tiles_across, pic.tiles_down));
    record->current = pic.get_current_layer();
    record->lower = lower;
    record->lower_opacity = lower->opacity;
    record->upper_index = i;
    const bool clipped = upper->group_prev && (i - 1 == 0 || !lower->group_prev);

    std::uint8_t upper_table[256];
    std::uint8_t lower_table[256];
    own_opacity_table(upper_table, upper->opacity);
    own_opacity_table(lower_table, lower->opacity);
    const c_blend_func_data* plug = upper->blend_func;

    alignas(TILE_BLOCK_ALIGN) static const unsigned char empty[Tile::RAW_SIZE] = {};
    alignas(TILE_BLOCK_ALIGN) unsigned char merged[Tile::RAW_SIZE];
    std::uint8_t upper_weights[TILE_PIXELS];
    std::uint8_t lower_weights[TILE_PIXELS];
    PoolTile upper_scratch(pic.tile_mgr);
    PoolTile lower_scratch(pic.tile_mgr);

    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            Tile* a = upper->find_raster_tile(tx, ty);
            Tile* b = lower->find_raster_tile(tx, ty);
            const bool has_a = tile_has_data(a);
            const bool has_b = tile_has_data(b);
            if (!has_a && !has_b)
                continue;
            if (!has_b && clipped)
                continue;
            Tile* am = has_a ? upper->apply_mask_to_tile(a, tx, ty, &upper_scratch.tile) : nullptr;
            Tile* bm = has_b ? lower->apply_mask_to_tile(b, tx, ty, &lower_scratch.tile) : nullptr;
            {
                c_tile_reader ra(am);
                c_tile_reader rb(bm);
                const unsigned char* up = ra.pixels ? ra.pixels : empty;
                const unsigned char* low = rb.pixels ? rb.pixels : empty;
                if (clipped) {
                    std::memcpy(merged, low, sizeof merged);
                    map_bytes(upper_table, upper_weights, up + MERGE_ALPHA, PIXEL_BYTES, TILE_PIXELS);
                    blend_row(merged, up, upper_weights, 1, TILE_PIXELS, upper->blend_key, plug);
                } else if (plug && plug->tile_func) {
                    map_bytes(upper_table, upper_weights, up + MERGE_ALPHA, PIXEL_BYTES, TILE_PIXELS);
                    map_bytes(lower_table, lower_weights, low + MERGE_ALPHA, PIXEL_BYTES, TILE_PIXELS);
                    plug->tile_func(merged, up, low, upper_weights, lower_weights, PIXEL_BYTES, 1, 1,
                                    MERGE_COLOR_CHANNELS, TILE_PIXELS, plug->param);
                } else {
                    blend_row_alpha(merged, low, up, TILE_PIXELS, lower_table, upper_table, upper->blend_key);
                }
            }
            if (upper_scratch.tile.data)
                pic.tile_mgr->free_tile(&upper_scratch.tile);
            if (lower_scratch.tile.data)
                pic.tile_mgr->free_tile(&lower_scratch.tile);

            PoolTile fresh(pic.tile_mgr);
            take_kind(&fresh.tile, upper);
            pic.tile_mgr->alloc_tile(&fresh.tile);
            {
                c_tile_access w(&fresh.tile);
                std::memcpy(w.pixels, merged, static_cast<std::size_t>(w.count));
            }
            Tile* saved = record->tiles->get_tile(tx, ty);
            take_kind(saved, upper);
            Tile* target = lower->raster_tile(tx, ty);
            exchange_tile_contents(saved, target);
            exchange_tile_contents(target, &fresh.tile);
            record->flags->set(tx, ty, 1);
            pic.invalidate_tile(lower, tx, ty);
        }

    // The mask is baked into the merged pixels.
    record->lower_mask = lower->mask;
    lower->mask = nullptr;
    if (!clipped)
        set_layer_opacity(handle, lower, 255);

    if (pic.get_current_layer() != lower)
        pic.change_current_layer(lower);
    pic.invalidate_layer(upper);
    pic.layers->layers.erase_range(i, i + 1);
    upper->node = nullptr;
    upper->parent = nullptr;
    record->upper = upper;
    for (int k = 0; k < pic.listeners.size(); ++k)
        pic.listeners.at(k)->on_layer_removed(upper);
    pic.rebuild_layer_tree();
    pic.invalidate_layer(lower);
    pic.update();
    return record.release();
}

} // namespace paint
