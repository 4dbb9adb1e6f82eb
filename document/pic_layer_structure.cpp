// Layer structure edits: moving a layer or a whole folder, deleting a layer or a folder with
// its content, duplicating a layer or a folder, removing a run of layers; and the picture's
// helpers for them, the one routine through which the current layer changes among them.
#include "document/layer_ops.h"

#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/undo_layer.h"
#include "document/undo_layer_ops.h"
#include "raster/layer.h"

#include <algorithm>
#include <memory>

namespace paint {

const char* const DUPLICATE_SUFFIX = " のコピー";

// ---- Picture helpers ---------------------------------------------------------------------------

void Pic::change_current_layer(Layer* layer)
{
    // Has to come first, while current_layer still names the layer that was being worked on.
    commit_floating();
    Layer* old = current_layer;
    current_layer = layer;
    // The canvas may hold tiles of the former layer: every tile is loaded again.
    if (paper)
        paper->reset_tile_states(PAPER_NOT_LOADED);
    // Setting the same layer again has already committed the floating object and reset the tile
    // states by this point; only the listeners and the view are spared.
    if (layer == old)
        return;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_current_layer_changed(layer, old);
    // In this mode the picture on view depends on which layer is current, so a switch makes every
    // tile stale and not just those of one layer.
    if (show_current_layer_only) {
        mark_all_tiles();
        invalidate_all_tiles(2);
    }
}

// A folder's header lies above its content and its end marker below, so the search runs down from
// the header. Depth starts at 1 for the folder itself, a nested header adds one and an end marker
// takes one away. With headers at 5 and 4 and end markers at 2 and 0, the search from 5 counts 2,
// 1, 0 and returns entry 0. Null means the folder is not in the list or has no matching end
// marker.
Layer* Pic::find_folder_end(Layer* folder)
{
    const int h = index_of_layer(folder);
    if (h < 0)
        return nullptr;
    int depth = 1;
    for (int i = h - 1; i >= 0; --i) {
        Layer* layer = layer_at(i);
        if (layer->is_folder())
            ++depth;
        else if (layer->is_folder_end() && --depth == 0)
            return layer;
    }
    return nullptr;
}

// Looks upward from the index, with a negative one taken as 0. When no entry from there on is
// listed, the topmost entry is returned even though it is not listed itself; null comes back only
// for an empty list.
Layer* Pic::first_listed_layer_from(int index)
{
    const int n = layer_count();
    if (n == 0)
        return nullptr;
    for (int i = std::max(index, 0); i < n; ++i)
        if (layer_at(i)->listed)
            return layer_at(i);
    return layer_at(n - 1);
}

Layer* Pic::insert_named_layer(int index)
{
    Layer* layer = layers->insert_new_layer(index);
    layer->name = layers->new_layer_name();
    return layer;
}

namespace {

// A layer that left the list keeps no link into the tree, which the next rebuild deletes.
void detach(Layer* layer)
{
    layer->node = nullptr;
    layer->parent = nullptr;
}

void tell_removed(Pic& pic, Layer* layer)
{
    for (int i = 0; i < pic.listeners.size(); ++i)
        pic.listeners.at(i)->on_layer_removed(layer);
}

void tell_added(Pic& pic, Layer* layer)
{
    for (int i = 0; i < pic.listeners.size(); ++i)
        pic.listeners.at(i)->on_layer_added(layer);
}

void tell_moved(Pic& pic, Layer* layer)
{
    for (int i = 0; i < pic.listeners.size(); ++i)
        pic.listeners.at(i)->on_layer_moved(layer);
}

// Invalidates the entry at the index and takes it out of the list.
Layer* take_out(Pic& pic, int index)
{
    Layer* layer = pic.layer_at(index);
    // Invalidated while the layer is still in the list and linked to the tree. Afterwards every
    // entry above the index moves down by one, so indices the caller holds may be out of date. The
    // layer is not deleted: the caller puts it back or hands it to a record.
    pic.invalidate_layer(layer);
    pic.layers->layers.erase_range(index, index + 1);
    detach(layer);
    return layer;
}

} // namespace

// ---- Moving ------------------------------------------------------------------------------------

void Paint::move_layer(PicHandle* handle, Layer* layer, int target)
{
    Pic& pic = *handle->pic;
    const int index = pic.index_of_layer(layer);
    if (!layer || index < 0 || target == index)
        return;
    if (layer->is_folder()) {
        Layer* end = pic.find_folder_end(layer);
        if (!end)
            return;
        // A folder cannot go inside itself. With the end marker at 2 and the header at 5, targets
        // 2 to 5 are ignored, while 1 and 6 are carried out.
        if (target < pic.index_of_layer(end) || target > index)
            pic.push_undo(do_move_folder(handle, layer, target), 0);
        return;
    }
    pic.push_undo(do_move_layer(handle, layer, target), 0);
}

UndoData* Paint::do_move_layer(PicHandle* handle, Layer* layer, int target)
{
    Pic& pic = *handle->pic;
    const int before = pic.index_of_layer(layer);
    if (before < 0)
        throw "error";
    take_out(pic, before);
    // The limit is taken after the removal, so target is the index the layer ends up with. Of five
    // layers four remain here, and a target of 9 becomes 4, the top.
    target = std::min(std::max(target, 0), pic.layer_count());
    pic.layers->layers.insert(target, layer);
    pic.rebuild_layer_tree();
    pic.invalidate_layer(layer);
    tell_moved(pic, layer);
    pic.update();
    // Repeated moves of one layer share the first record, which holds the index from before all of
    // them: 2 to 3 to 4 leaves one record with 2.
    if (pic.history.undo_stack.size() > 0) {
        UndoData* top = pic.history.undo_stack.back();
        if (top->type == UNDO_MOVE_LAYER && static_cast<UndoMoveLayer*>(top)->layer == layer)
            return nullptr;
    }
    return new UndoMoveLayer(layer, before);
}

UndoData* Paint::do_move_folder(PicHandle* handle, Layer* folder, int target)
{
    Pic& pic = *handle->pic;
    Layer* end = pic.find_folder_end(folder);
    if (!end)
        throw "error";
    // Scripts reach this through move_layer: the target is kept inside the list.
    target = std::min(std::max(target, 0), pic.layer_count() - 1);
    const int h = pic.index_of_layer(folder);
    const int e = pic.index_of_layer(end);
    const int n = h - e + 1;
    std::unique_ptr<UndoMoveFolder> record(new UndoMoveFolder(folder));
    ptrvector<Layer> run; // end marker first, header last
    // The index stays at e on purpose: each removal brings the next entry of the folder down to
    // that place.
    for (int k = 0; k < n; ++k)
        run.push_back(take_out(pic, e));
    int at;
    // Moving up, the header lands on target; moving down, the end marker does. With e 2, h 4 and
    // target 6, n is 3 and at is 4, so the folder fills 4 to 6. The recorded index is the target
    // that brings the folder back through this same arithmetic: e after a move up, h after a move
    // down.
    if (h < target) {
        record->index = e;
        at = target - n + 1;
    } else {
        record->index = h;
        at = target;
    }
    at = std::min(std::max(at, 0), pic.layer_count());
    // Header first, end marker last, all at the same index: each insertion pushes the earlier ones
    // up, which restores the folder's order.
    for (int k = n - 1; k >= 0; --k)
        pic.layers->layers.insert(at, run.at(k));
    pic.rebuild_layer_tree();
    // Waits for the rebuild, because take_out has cut these layers' links into the tree.
    for (int k = 0; k < n; ++k)
        pic.invalidate_layer(run.at(k));
    tell_moved(pic, folder);
    pic.update();
    return record.release();
}

// ---- Deleting ----------------------------------------------------------------------------------

bool Paint::can_delete_layer(PicHandle* handle, Layer* layer)
{
    Pic& pic = *handle->pic;
    if (!layer)
        return false;
    if (layer->is_folder()) {
        Layer* end = pic.find_folder_end(layer);
        // A folder that spans the whole list is refused, since deleting it would leave the picture
        // without a layer.
        if (end && pic.index_of_layer(end) == 0 && pic.index_of_layer(layer) == pic.layer_count() - 1)
            return false;
    }
    // An end marker goes only together with its folder; alone, its removal would leave a header
    // that find_folder_end cannot match.
    if (layer->is_folder_end())
        return false;
    if (pic.layer_count() == 1)
        return false;
    return pic.index_of_layer(layer) >= 0;
}

void Paint::delete_layer(PicHandle* handle, Layer* layer)
{
    handle->pic->commit_floating();
    handle->pic->push_undo(do_delete_layer(handle, layer), 0);
}

UndoData* Paint::do_delete_layer(PicHandle* handle, Layer* layer)
{
    Pic& pic = *handle->pic;
    const int i = pic.index_of_layer(layer);
    // Returning nullptr here means that the list has not been touched.
    if (!layer || i < 0 || pic.layer_count() == 1)
        return nullptr;
    Layer* current = pic.get_current_layer();

    if (!layer->is_folder()) {
        std::unique_ptr<UndoDelLayer> record(new UndoDelLayer(current, layer, i));
        take_out(pic, i);
        // The nearest listed layer from just below the deleted one upward.
        Layer* next = pic.first_listed_layer_from(i - 1);
        // The nearest layer becomes current in both cases, even if the deleted layer was not the
        // current one. The record was given the former current layer before this.
        if (current == layer)
            pic.change_current_layer(next);
        else
            pic.set_current_layer(next);
        tell_removed(pic, layer);
        pic.rebuild_layer_tree();
        pic.update();
        return record.release();
    }

    Layer* end = pic.find_folder_end(layer);
    if (!end)
        return nullptr; // a folder without its end marker is not taken apart
    const int j = pic.index_of_layer(end);
    std::unique_ptr<UndoDelLayer2> record(new UndoDelLayer2(current, j));
    // Taken from the header down, so removing one entry does not shift those still to be taken.
    // The record therefore lists the header first and the end marker last, with j as the lowest
    // index of the gap.
    for (int k = i; k >= j; --k)
        record->layers.push_back(take_out(pic, k));
    pic.rebuild_layer_tree();
    tell_removed(pic, layer);
    // Unlike the single-layer case, the current layer changes only if it went away with the
    // folder.
    if (pic.index_of_layer(current) < 0) {
        const int count = pic.layer_count();
        Layer* next = nullptr;
        if (count > 0) {
            // After the removal, j is the entry that lay just above the folder, or is past the end
            // if the folder was on top. With 2 to 4 removed from six entries, three remain and the
            // search starts at 2, formerly 5, going down to a listed layer.
            int k = std::min(j, count - 1);
            while (k > 0 && !pic.layer_at(k)->listed)
                --k;
            // The search down can stop at 0 on an entry that is not listed. Climbing past end
            // markers avoids making one of them current, unless nothing else is found up to the
            // top.
            if (k == 0)
                while (k < count - 1 && pic.layer_at(k)->is_folder_end())
                    ++k;
            next = pic.layer_at(k);
        }
        pic.change_current_layer(next);
    }
    pic.update();
    return record.release();
}

UndoData* Paint::do_delete_layers(PicHandle* handle, const ptrvector<Layer>& layers, Layer* make_current)
{
    Pic& pic = *handle->pic;
    // An empty list has nothing to take back; a full one would leave no layer.
    if (layers.size() == 0 || layers.size() >= pic.layer_count())
        return nullptr;
    Layer* current = pic.get_current_layer();
    // The list must be ordered from the highest layer to the lowest, as the last one gives the
    // index of the gap.
    const int lowest = pic.index_of_layer(layers.at(layers.size() - 1));
    std::unique_ptr<UndoDelLayer2> record(new UndoDelLayer2(current, lowest));
    // All layers are looked up before the first is removed, so the throw leaves the picture as it
    // was.
    for (int k = 0; k < layers.size(); ++k) {
        const int at = pic.index_of_layer(layers.at(k));
        if (at < 0)
            throw "error";
    }
    // The index is looked up anew for each layer, because earlier removals may have shifted it.
    for (int k = 0; k < layers.size(); ++k)
        record->layers.push_back(take_out(pic, pic.index_of_layer(layers.at(k))));
    pic.rebuild_layer_tree();
    tell_removed(pic, layers.at(0));
    if (pic.index_of_layer(current) < 0) {
        // The caller's choice counts only if it is still in the list; otherwise the search starts
        // just below the gap.
        Layer* next = pic.index_of_layer(make_current) >= 0 ? make_current
                                                            : pic.first_listed_layer_from(lowest - 1);
        pic.change_current_layer(next);
    }
    pic.update();
    return record.release();
}

// ---- Duplicating -------------------------------------------------------------------------------

void Paint::copy_layer_tiles(PicHandle* handle, Layer* dst, Tiles* dst_tiles, Tiles* src_tiles)
{
    Pic& pic = *handle->pic;
    // Only the area both tile grids share is copied, so grids of different size are allowed.
    const int across = std::min(dst_tiles->across(), src_tiles->across());
    const int down = std::min(dst_tiles->down(), src_tiles->down());
    for (int y = 0; y < down; ++y)
        for (int x = 0; x < across; ++x) {
            const Tile* from = src_tiles->find_tile(x, y);
            // Empty source tiles are passed over and do not clear the destination, so dst_tiles
            // should start out empty. The callers here pass a newly inserted layer.
            if (tile_has_data(from)) {
                Tile* to = dst_tiles->get_tile(x, y);
                if (!to->data)
                    pic.tile_mgr->alloc_tile(to);
                copy_tile(to, from);
            }
            pic.invalidate_tile(dst, x, y);
        }
}

// Copies the pixels as well, and replaces the name the new layer was given on insertion. The tree
// is not rebuilt here; that is left to the caller.
void Paint::copy_layer_properties(PicHandle* handle, Layer* dst, Layer* src)
{
    dst->name = src->name;
    dst->section = src->section;
    dst->visible = src->visible;
    dst->preserve_transparency = src->preserve_transparency;
    dst->group_prev = src->group_prev;
    dst->blend_key = src->blend_key;
    dst->pass_through = src->pass_through;
    dst->set_opacity(src->opacity);
    copy_layer_tiles(handle, dst, dst->image->raster, src->image->raster);
}

Layer* Paint::duplicate_layer(PicHandle* handle, Layer* layer)
{
    if (!layer)
        return nullptr;
    handle->pic->commit_floating();
    UndoData* record = do_duplicate_layer(handle, layer);
    // Read from the record before push_undo takes it over. The cast relies on do_duplicate_layer
    // returning an UndoDuplicateLayer whenever it returns.
    Layer* copy = static_cast<UndoDuplicateLayer*>(record)->layer;
    handle->pic->push_undo(record, 0);
    return copy;
}

UndoData* Paint::do_duplicate_layer(PicHandle* handle, Layer* layer)
{
    Pic& pic = *handle->pic;
    if (!layer)
        throw "error";
    Layer* copy = pic.insert_named_layer(pic.index_of_layer(layer) + 1);
    copy->name = layer->name + DUPLICATE_SUFFIX;
    copy->visible = layer->visible;
    copy->preserve_transparency = layer->preserve_transparency;
    copy->group_prev = layer->group_prev;
    copy->blend_key = layer->blend_key;
    copy->pass_through = layer->pass_through;
    copy->set_opacity(layer->opacity);
    copy_layer_tiles(handle, copy, copy->image->raster, layer->image->raster);
    // The copy shows at once: the tree takes it in now.
    pic.rebuild_layer_tree();
    tell_added(pic, copy);
    // Made before the copy becomes current, so that it holds the layer that was current until now.
    UndoDuplicateLayer* record = new UndoDuplicateLayer(copy, layer, pic.get_current_layer());
    pic.set_current_layer(copy);
    pic.update();
    return record;
}

void Paint::duplicate_folder(PicHandle* handle, Layer* folder, bool visible_only)
{
    if (!folder)
        return;
    handle->pic->commit_floating();
    handle->pic->push_undo(do_duplicate_folder(handle, folder, visible_only), 0);
}

UndoData* Paint::do_duplicate_folder(PicHandle* handle, Layer* folder, bool visible_only)
{
    Pic& pic = *handle->pic;
    if (!folder || !folder->is_folder())
        throw "error";
    Layer* end = pic.find_folder_end(folder);
    if (!end)
        throw "error";
    std::unique_ptr<UndoNewLayer2> record(new UndoNewLayer2(pic.get_current_layer()));
    const int h = pic.index_of_layer(folder);
    const int e = pic.index_of_layer(end);
    // Every copy goes in at h + 1, above the source folder, so h, e and k stay valid during the
    // loop. Each new copy pushes the earlier ones up and the order is kept: with e 2 and h 4, the
    // copies of 4, 3 and 2 end at 7, 6 and 5.
    for (int k = h; k >= e; --k) {
        Layer* source = pic.layer_at(k);
        // A hidden folder is skipped with all its content by jumping to its end marker, from which
        // the loop steps one further down. If it is the folder being duplicated, the loop ends
        // with nothing copied.
        if (visible_only && source->is_folder() && !source->visible) {
            Layer* inner_end = pic.find_folder_end(source);
            if (inner_end)
                k = pic.index_of_layer(inner_end); // continue below it
            continue;
        }
        // Headers and end markers are exempt from this test, so that the copied folders keep both
        // of their ends.
        if (visible_only && !source->effective_visible && !source->is_folder() && !source->is_folder_end())
            continue;
        Layer* copy = pic.insert_named_layer(h + 1);
        copy_layer_properties(handle, copy, source);
        // The first copy is that of the outer header, the only one to get the suffix; the content
        // keeps its names.
        if (record->layers.size() == 0)
            copy->name += DUPLICATE_SUFFIX;
        record->layers.push_back(copy);
    }
    // A hidden folder copied with its visible layers only: nothing was copied, nothing to
    // announce or to record.
    if (record->layers.size() == 0)
        return nullptr;
    pic.drop_layer_tree();
    pic.rebuild_layer_tree();
    tell_added(pic, pic.layer_at(h + 1));
    return record.release();
}

// ---- Drag and drop, picture accessors ----------------------------------------------------------

namespace {

// Null unless both layers exist, differ and belong to the same picture. The cast also gives null
// when that picture is not a Pic.
Pic* shared_picture(Layer* a, Layer* b)
{
    if (!a || !b || a == b || a->pic != b->pic)
        return nullptr;
    return dynamic_cast<Pic*>(a->pic);
}

} // namespace

void move_layer_before(Layer* a, Layer* b)
{
    Pic* pic = shared_picture(a, b);
    if (!pic)
        return;
    const int ia = pic->index_of_layer(a);
    const int ib = pic->index_of_layer(b);
    // The target counts the list without a. With a at 1 and b at 4, b drops to 3 and a goes in
    // there, directly below b. With a above b, b keeps its index until a takes it and pushes b up.
    Paint::move_layer(pic->handle, a, ia < ib ? ib - 1 : ib);
}

void move_layer_after(Layer* a, Layer* b)
{
    Pic* pic = shared_picture(a, b);
    if (!pic)
        return;
    const int ia = pic->index_of_layer(a);
    const int ib = pic->index_of_layer(b);
    // The mirror case, directly above b: with a at 4 and b at 1 the target is 2; with a at 1 and b
    // at 4, b drops to 3 and a goes to 4.
    Paint::move_layer(pic->handle, a, ia > ib ? ib + 1 : ib);
}

int pic_layer_count(CPicture* picture)
{
    return picture ? picture->layer_count() : 0;
}

Layer* pic_layer_at(CPicture* picture, int index)
{
    return picture ? picture->layer_at(index) : nullptr;
}

CLayer* pic_layer_at2(CPicture* picture, int index)
{
    return picture ? picture->clayer_at(index) : nullptr;
}

} // namespace paint
