// Applying undo records: each kind changes the picture back and returns the record that would
// undo what it just did (the inverse).
//
// Pixel and selection records are applied all or nothing: everything that can fail (the
// inverse record, mask grids, tile buffers) is made before the first tile changes hands, and
// the exchange itself only moves buffers.  A group that fails part-way takes back the members
// it had applied.
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo.h"

#include "raster/layer.h"
#include "raster/layer_storage.h"

#include <memory>
#include <utility>
#include <vector>

namespace paint {

namespace {

// The three marks of a tile whose layer content changed outside an edit: the canvas reloads
// it, the display recomposites it, and the layer's tile counts as changed.
void mark_exchanged(Pic* pic, Layer* layer, int tx, int ty)
{
    if (pic->paper)
        pic->paper->set_tile_state(tx, ty, PAPER_NOT_LOADED);
    pic->tile_info(tx, ty)->flags = 1;
    layer->set_tile_dirty(tx, ty, true);
}

// The inverse takes the layer tile's content and the layer tile the saved one's.
template <int S, int N>
void rotate_contents(t_tile<S, N>* inverse, t_tile<S, N>* layer_tile, t_tile<S, N>* saved)
{
    exchange_tile_contents(inverse, layer_tile);
    exchange_tile_contents(layer_tile, saved);
}

} // namespace

UndoData* Pic::apply_undo(UndoData* record)
{
    switch (record->type) {
    case UNDO_PAINT: {
        // Pending canvas tiles go into the layer before its tiles change hands, so that
        // nothing painted is lost and nothing can fail once the exchange has begun.
        update();
        return apply_paint_record(static_cast<UndoPaintData*>(record));
    }
    case UNDO_SELECT:
        update();
        return apply_select_record(static_cast<UndoSelectData*>(record));
    case UNDO_SET: {
        auto* group = static_cast<UndoSet*>(record);
        std::unique_ptr<UndoSet> inverse(new UndoSet);
        // Which member each inverse came from, to take them back after a failure.
        std::vector<int> sources;
        sources.reserve(static_cast<size_t>(group->records.size()));
        for (int i = group->records.size() - 1; i >= 0; --i) {
            try {
                std::unique_ptr<UndoData> member_inverse(apply_undo(group->records.at(i)));
                if (member_inverse) {
                    inverse->records.push_back(member_inverse.get());
                    member_inverse.release();
                    sources.push_back(i);
                }
            } catch (...) {
                // Applying a member used up its data; applying its inverse gives a record of
                // the same effect, which takes the member's place in the group.
                for (int k = static_cast<int>(sources.size()) - 1; k >= 0; --k) {
                    UndoData* back = inverse->records.at(k);
                    try {
                        UndoData* again = apply_undo(back);
                        if (again) {
                            delete group->records.at(sources[k]);
                            group->records.at(sources[k]) = again;
                        }
                    } catch (...) {
                        // The rest is taken back as far as it goes.
                    }
                }
                throw;
            }
        }
        return inverse.release();
    }
    case UNDO_SELECT_REVERSE:
    case UNDO_CHANNEL_NAME:
    case UNDO_ALPHA_SAVE_SELECT:
    case UNDO_NEW_ALPHA:
    case UNDO_DEL_ALPHA:
        return apply_selection_channel_record(record);
    default:
        // The empty record, the saved marker, codes no record uses, and kinds applied by
        // their own operations once those exist.
        throw "error";
    }
}

void Pic::exchange_undo_tile(int tx, int ty, UndoPaintData* record, UndoPaintData* inverse)
{
    Layer* layer = record->layer;
    if (record->has_mask_grids() || inverse->has_mask_grids()) {
        record->ensure_mask_grids(sc_tile_mgr);
        inverse->ensure_mask_grids(sc_tile_mgr);
        if (!layer->mask)
            layer->mask = new LayerMask(layer);
    }
    if (record->is_mask_saved(tx, ty)) {
        rotate_contents(inverse->mask_tiles->get_tile(tx, ty), layer->mask->get_tile(tx, ty),
                        record->mask_tiles->get_tile(tx, ty));
        inverse->set_mask_saved(tx, ty);
        mark_exchanged(this, layer, tx, ty);
    }
    if (record->is_saved(tx, ty)) {
        rotate_contents(inverse->tile_at(tx, ty), layer->raster_tile(tx, ty), record->tile_at(tx, ty));
        inverse->set_saved(tx, ty);
        mark_exchanged(this, layer, tx, ty);
    }
}

UndoData* Pic::apply_paint_record(UndoPaintData* record)
{
    if (record->stroke) {
        // A stroke added to a vector layer is taken back by the vector stroke edits.
        throw "error";
    }
    std::unique_ptr<UndoPaintData> inverse(new UndoPaintData(tile_mgr, tiles_across, tiles_down));
    inverse->layer = record->layer;
    Layer* layer = record->layer;
    if (!layer)
        return inverse.release();
    // Everything that allocates, before the first tile moves.
    if (record->has_mask_grids()) {
        record->ensure_mask_grids(sc_tile_mgr);
        inverse->ensure_mask_grids(sc_tile_mgr);
        if (!layer->mask)
            layer->mask = new LayerMask(layer);
    }
    // Folder and clipping composites above the layer follow through the tile revisions that
    // the marks raise.
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            exchange_undo_tile(tx, ty, record, inverse.get());
    return inverse.release();
}

UndoData* Pic::apply_select_record(UndoSelectData* record)
{
    if (!paper || !paper->selection)
        throw "error";
    std::unique_ptr<UndoSelectData> inverse(new UndoSelectData(sc_tile_mgr, tiles_across, tiles_down));
    // Buffers for every tile first; after that nothing can fail.
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            if (record->is_saved(tx, ty)) {
                sc_tile_mgr->alloc_tile(inverse->tiles->get_tile(tx, ty));
                inverse->set_saved(tx, ty);
            }
    c_bitmap_shift<unsigned char>* selection = paper->selection;
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            if (!record->is_saved(tx, ty))
                continue;
            ScTile* keep = inverse->tiles->get_tile(tx, ty);
            fill_sc_tile(keep, 0);
            selection->copy_block_to_tile(tx, ty, keep);
            selection->copy_tile_to_block(tx, ty, record->tiles->get_tile(tx, ty));
            touch_tile(tx, ty);
        }
    inverse->has_selection = has_selection ? 1 : 0;
    has_selection = record->has_selection != 0;
    return inverse.release();
}

} // namespace paint
