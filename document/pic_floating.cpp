// Floating selection and clips: lifting the selected pixels into a floating object, moving and
// committing it, copying, cutting, erasing and pasting.
//
// Every operation that moves pixels between the layer, the floating object and an undo record
// first makes everything that can fail (buffers, tile records, decompressed layer tiles) and
// only then changes the layer, so a failure leaves the picture as it was.
#include "document/clip_object.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo_floating.h"

#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace paint {

namespace {

constexpr int N = PIXEL_BYTES;
constexpr int ALPHA = PIXEL_BYTES - 1;

using tile_list = std::vector<std::pair<int, int>>;

// The tile takes the other's kind and colour (before it gets a buffer).
void take_kind(Tile* tile, const Tile* from)
{
    tile->kind = from->kind;
    std::memcpy(tile->color, from->color, sizeof tile->color);
}

// An encoded tile becomes raw now, so that writing it later cannot fail.
void make_writable(Tile* tile)
{
    c_tile_access w(tile);
}

// The selection's row of 64 bytes over row `row` of tile (tx, ty).
const unsigned char* selection_row(const c_paper* paper, int tx, int ty, int row)
{
    return paper->selection->at(tx * TILE_SIZE, ty * TILE_SIZE + row);
}

// Clip pixel: the colour, and the alpha scaled by the selection, rounded up.
void copy_rule(unsigned char* clip, const unsigned char* layer, const unsigned char* sel)
{
    for (int x = 0; x < TILE_SIZE; ++x, clip += N, layer += N) {
        std::memcpy(clip, layer, ALPHA);
        const unsigned a = layer[ALPHA];
        clip[ALPHA] = static_cast<unsigned char>((a * sel[x] * 257 + 255) >> 16);
    }
}

// Layer pixel: the alpha keeps the unselected share.
void erase_rule(unsigned char* layer, const unsigned char* sel)
{
    for (int x = 0; x < TILE_SIZE; ++x, layer += N)
        layer[ALPHA] = static_cast<unsigned char>(layer[ALPHA] * (255u - sel[x]) / 255u);
}

// The selected share of the alpha goes into the object, the rest stays in the layer.
void lift_rule(unsigned char* object, unsigned char* layer, const unsigned char* sel)
{
    for (int x = 0; x < TILE_SIZE; ++x, object += N, layer += N) {
        const unsigned a = layer[ALPHA];
        std::memcpy(object, layer, ALPHA);
        object[ALPHA] = static_cast<unsigned char>(a * sel[x] / 255u);
        layer[ALPHA] = static_cast<unsigned char>(a * (255u - sel[x]) / 255u);
    }
}

// Lifts the layer's selected pixels (all of them without a selection) into the object; the
// record, when there is one, saves a copy of every tile the lift changes.
void lift_into(Pic& pic, Layer* layer, FloatObject* object, UndoPaintData* record)
{
    Tiles* grid = layer->image->raster;
    const bool selection = pic.has_selection;
    TileMgr* pool = pic.tile_mgr;
    tile_list lifted;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            Tile* layer_tile = grid->find_tile(tx, ty);
            if (!tile_has_data(layer_tile) || (selection && !pic.paper->tile_has_selection(tx, ty)))
                continue;
            lifted.emplace_back(tx, ty);
            if (record) {
                Tile* saved = record->tile_at(tx, ty);
                take_kind(saved, layer_tile);
                pool->alloc_tile(saved);
                record->set_saved(tx, ty);
                copy_tile(saved, layer_tile);
            }
            Tile* moved = object->tiles->get_tile(tx, ty);
            take_kind(moved, layer_tile);
            if (selection) {
                pool->alloc_tile(moved);
                make_writable(layer_tile);
            }
        }
    // Nothing fails from here on.
    for (const auto& at : lifted) {
        const int tx = at.first, ty = at.second;
        Tile* layer_tile = grid->get_tile(tx, ty);
        Tile* moved = object->tiles->get_tile(tx, ty);
        if (!selection) {
            exchange_tile_contents(moved, layer_tile);
            continue;
        }
        c_tile_access from(layer_tile);
        c_tile_access to(moved);
        for (int row = 0; row < TILE_SIZE; ++row)
            lift_rule(to.row(row), from.row(row), selection_row(pic.paper, tx, ty, row));
    }
}

} // namespace

bool is_layer_inside(const Layer* folder, const Layer* layer)
{
    if (!folder || !layer)
        return false;
    for (const Layer* p = layer->parent; p; p = p->parent)
        if (p == folder)
            return true;
    return false;
}

// ---- Clips ---------------------------------------------------------------------------------------

ClipObject* Pic::copy_selection()
{
    Layer* layer = current_layer;
    if (!layer)
        throw "error";
    if (!has_selection)
        return nullptr;
    std::unique_ptr<ClipObject> clip(new ClipObject(this));
    clip->layer = layer;
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            const Tile* layer_tile = layer->find_raster_tile(tx, ty);
            if (!tile_has_data(layer_tile) || !paper->tile_has_selection(tx, ty))
                continue;
            Tile* tile = clip->tiles->get_tile(tx, ty);
            tile_mgr->alloc_tile(tile);
            c_tile_reader from(layer_tile);
            c_tile_access to(tile);
            for (int row = 0; row < TILE_SIZE; ++row)
                copy_rule(to.row(row), from.row(row), selection_row(paper, tx, ty, row));
        }
    return clip.release();
}

void Pic::erase_selection()
{
    Layer* layer = current_layer;
    if (!layer)
        throw "error";
    std::unique_ptr<UndoPaintData> record(new UndoPaintData(tile_mgr, tiles_across, tiles_down));
    record->layer = layer;
    tile_list erased;
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            Tile* layer_tile = layer->find_raster_tile(tx, ty);
            if (!tile_has_data(layer_tile) || !paper->tile_has_selection(tx, ty))
                continue;
            erased.emplace_back(tx, ty);
            // The saved copy is a colour tile whatever the layer's kind.
            Tile* saved = record->tile_at(tx, ty);
            tile_mgr->alloc_tile(saved);
            record->set_saved(tx, ty);
            copy_tile(saved, layer_tile);
            make_writable(layer_tile);
        }
    for (const auto& at : erased) {
        const int tx = at.first, ty = at.second;
        invalidate_tile(layer, tx, ty);
        c_tile_access w(layer->raster_tile(tx, ty));
        for (int row = 0; row < TILE_SIZE; ++row)
            erase_rule(w.row(row), selection_row(paper, tx, ty, row));
    }
    push_undo(record.get(), 0);
    record.release();
}

ClipObject* Pic::cut_selection()
{
    if (!current_layer)
        throw "error";
    std::unique_ptr<ClipObject> clip(copy_selection());
    // Nothing is erased unless something was copied: a cut never loses pixels that did not
    // reach the clip.
    bool copied = false;
    if (clip)
        for (int ty = 0; ty < clip->tiles_down() && !copied; ++ty)
            for (int tx = 0; tx < clip->tiles_across() && !copied; ++tx)
                copied = tile_has_data(clip->tiles->find_tile(tx, ty));
    if (copied)
        erase_selection();
    return clip.release();
}

Layer* Pic::paste_as_layer(ClipObject* clip)
{
    if (!current_layer || !clip)
        throw "error";
    Layer* layer = new_layer(index_of_layer(current_layer) + 1);
    const int down = std::min(clip->tiles_down(), tiles_down);
    const int across = std::min(clip->tiles_across(), tiles_across);
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            const Tile* from = clip->tiles->find_tile(tx, ty);
            if (!tile_has_data(from))
                continue;
            layer->image->raster->ensure_tile(tx, ty);
            copy_tile(layer->raster_tile(tx, ty), from);
            invalidate_tile(layer, tx, ty);
        }
    set_current_layer(layer);
    return layer;
}

// ---- Lifting ---------------------------------------------------------------------------------------

void Pic::float_selection()
{
    if (!current_layer)
        return;
    if (floating)
        commit_floating();
    if (current_layer->is_folder()) {
        float_folder();
        return;
    }
    std::unique_ptr<UndoMoveSelect> record(do_float_selection());
    try {
        push_undo(record.get(), 0);
    } catch (...) {
        // Without its record on the stack the lift is taken back.
        restore_saved_tiles(record.get());
        delete floating;
        floating = nullptr;
        history.floating_record = nullptr;
        throw;
    }
    record.release();
}

UndoMoveSelect* Pic::do_float_selection()
{
    Layer* layer = current_layer;
    if (!layer)
        throw "error";
    if (floating)
        commit_floating();
    update();
    std::unique_ptr<UndoMoveSelect> record(new UndoMoveSelect(tile_mgr, tiles_across, tiles_down));
    record->layer = layer;
    std::unique_ptr<FloatObject> object(new FloatObject(this));
    object->layer = layer;
    lift_into(*this, layer, object.get(), record.get());
    floating = object.release();
    history.floating_record = record.get();
    invalidate_layer(layer);
    return record.release();
}

void Pic::float_folder()
{
    Layer* folder = current_layer;
    update();
    // The folder's own tiles hold its composite; its members are moved at the commit.
    std::unique_ptr<FloatObject> object(new FloatObject(this));
    object->layer = folder;
    lift_into(*this, folder, object.get(), nullptr);
    floating = object.release();
    history.floating_record = nullptr;
    invalidate_layer(folder);
}

// ---- Moving and committing -------------------------------------------------------------------------

void Pic::move_floating(int x, int y)
{
    if (!floating || (floating->x == x && floating->y == y))
        return;
    invalidate_layer(floating->layer);
    floating->x = x;
    floating->y = y;
    invalidate_layer(floating->layer);
    update();
    if (history.floating_record) {
        auto* record = static_cast<UndoMoveSelect*>(history.floating_record);
        record->x = x;
        record->y = y;
    }
}

void Pic::merge_object(FloatObject* object, UndoPaintData* record, bool keep_layer_kind)
{
    Layer* layer = object->layer;
    // The composites first, each in a scratch tile; the layer is not touched yet.
    Tiles scratch(tile_mgr, tiles_across, tiles_down);
    tile_list reached;
    record->tile_at(0, 0); // the record's tile records exist before the first exchange
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            Tile* layer_tile = layer->raster_tile(tx, ty);
            Tile* composite = scratch.get_tile(tx, ty);
            if (keep_layer_kind)
                take_kind(composite, layer_tile);
            if (ImageObject::compose_tile(tile_mgr, composite, layer_tile, tx, ty, object) == composite &&
                composite->has_data())
                reached.emplace_back(tx, ty);
        }
    // Only buffers change hands from here on.
    for (const auto& at : reached) {
        const int tx = at.first, ty = at.second;
        Tile* layer_tile = layer->raster_tile(tx, ty);
        if (!record->is_saved(tx, ty)) {
            exchange_tile_contents(record->tile_at(tx, ty), layer_tile);
            record->set_saved(tx, ty);
        }
        exchange_tile_contents(layer_tile, scratch.get_tile(tx, ty));
        invalidate_tile(layer, tx, ty);
    }
    // The scratch grid gives the replaced buffers back to the pool.
}

void Pic::commit_floating()
{
    if (!floating)
        return;
    Layer* target = floating->layer;
    if (is_folder_layer(target)) {
        layer_tree(); // the folder membership comes from the tree
        std::unique_ptr<UndoSet> group(new UndoSet);
        const int x = floating->x, y = floating->y;
        try {
            for (int i = 0; i < layers->count(); ++i) {
                Layer* layer = layers->at(i);
                if (!is_layer_inside(target, layer))
                    continue;
                std::unique_ptr<UndoData> member(move_layer_selection(layer, x, y));
                group->records.push_back(member.get());
                member.release();
            }
        } catch (...) {
            // The layers moved so far go back; the floating object stays for another try.
            try {
                std::unique_ptr<UndoData> back(apply_undo(group.get()));
            } catch (...) {
            }
            throw;
        }
        drop_floating();
        push_undo(group.get(), 0);
        group.release();
    } else {
        const bool own = history.floating_record != nullptr;
        UndoPaintData* record = own ? static_cast<UndoMoveSelect*>(history.floating_record) : open_paint_record;
        if (!record)
            throw "error";
        merge_object(floating, record, own);
        drop_floating();
    }
    update();
}

c_undo_move_select2* Pic::move_layer_selection(Layer* layer, int x, int y)
{
    if (!layer)
        throw "error";
    invalidate_layer(layer);
    std::unique_ptr<c_undo_move_select2> record(new c_undo_move_select2(tile_mgr, tiles_across, tiles_down));
    record->layer = layer;
    std::unique_ptr<FloatObject> object(new FloatObject(this));
    object->layer = layer;
    lift_into(*this, layer, object.get(), record.get());
    object->x = x;
    object->y = y;
    record->x = x;
    record->y = y;
    try {
        merge_object(object.get(), record.get(), true);
    } catch (...) {
        restore_saved_tiles(record.get());
        throw;
    }
    object.reset();
    update();
    invalidate_layer(layer);
    return record.release();
}

void Pic::commit_floating_copy()
{
    if (!pasted_floating)
        return;
    if (!open_paint_record)
        throw "error";
    merge_object(pasted_floating, open_paint_record, true);
    drop_pasted_floating();
    // The record is the caller's (it pushes it); the picture keeps no reference to it, unless
    // it is the record of the edit still open.
    if (open_paint_record != history.open_record)
        open_paint_record = nullptr;
    update();
}

void Pic::drop_floating()
{
    if (!floating)
        return;
    if (floating->layer)
        invalidate_layer(floating->layer);
    delete floating;
    floating = nullptr;
    update();
}

void Pic::drop_pasted_floating()
{
    if (!pasted_floating)
        return;
    if (pasted_floating->layer)
        invalidate_layer(pasted_floating->layer);
    delete pasted_floating;
    pasted_floating = nullptr;
    update();
}

void Pic::restore_saved_tiles(UndoPaintData* record)
{
    Layer* layer = record ? record->layer : nullptr;
    if (!layer)
        return;
    for (int ty = 0; ty < record->down(); ++ty)
        for (int tx = 0; tx < record->across(); ++tx) {
            if (!record->is_saved(tx, ty))
                continue;
            exchange_tile_contents(layer->raster_tile(tx, ty), record->tile_at(tx, ty));
            invalidate_tile(layer, tx, ty);
        }
}

} // namespace paint
