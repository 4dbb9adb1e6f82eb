// Marking picture tiles changed: a tile's state record (display flags, change counter,
// sampling copy), one tile, every tile, and every tile where a layer shows.  A marked tile is
// reloaded by the working canvas, recomposited by the display and counts as changed in the
// layer (its thumbnail and caches).
#include "document/picture.h"

#include "document/paper.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_node.h"

namespace paint {

namespace {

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

} // namespace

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
    Layer* layer = dynamic_cast<Layer*>(clayer);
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

} // namespace paint
