#include "raster/compositor.h"

#include "raster/blend.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "raster/layer_storage.h"
#include "raster/pic_base.h"
#include "view/tasks/task_mgr.h"

namespace paint {

namespace {

constexpr int ALPHA = PIXEL_BYTES - 1;

// Two scratch tiles whose buffers come from the picture's pool and go back to it when the
// holder leaves scope.
class c_scratch_tiles {
public:
    explicit c_scratch_tiles(TileMgr* pool) : pool_(pool) {}
    ~c_scratch_tiles()
    {
        release(a);
        release(b);
    }
    c_scratch_tiles(const c_scratch_tiles&) = delete;
    c_scratch_tiles& operator=(const c_scratch_tiles&) = delete;

    Tile a;
    Tile b;

private:
    void release(Tile& t)
    {
        if (t.data)
            pool_->free_tile(&t);
    }
    TileMgr* pool_;
};

bool belongs_to(const FloatObject* object, const Layer* layer)
{
    return object && layer && object->layer == layer;
}

// The layer's tile with the movable objects that belong to the layer laid over it, the
// floating object first; the result is `tile` itself or the scratch tile.
Tile* merge_movable(const c_compose_context& pic, const Layer* layer, Tile* tile, Tile* scratch,
                    int tx, int ty)
{
    TileMgr* pool = pic.picture->tile_mgr;
    if (belongs_to(pic.floating, layer))
        tile = ImageObject::compose_tile(pool, scratch, tile, tx, ty, pic.floating);
    if (belongs_to(pic.pasted, layer))
        tile = ImageObject::compose_tile(pool, scratch, tile, tx, ty, pic.pasted);
    return tile;
}

// The weights of a layer's source pixels: their alpha bytes at the pixel stride, or, below
// full effective opacity, the alphas mapped through the opacity table into `packed`.
const std::uint8_t* layer_weights(const Layer* layer, const std::uint8_t* src,
                                  std::uint8_t* packed, int& step)
{
    if (layer->effective_opacity == 255) {
        step = PIXEL_BYTES;
        return src + ALPHA;
    }
    map_bytes(layer->opacity_table, packed, src + ALPHA, PIXEL_BYTES, TILE_PIXELS);
    step = 1;
    return packed;
}

// A member of a folder or a clipping group takes part in that cache when it is visible and
// not hidden by an enclosing pass-through folder.
bool shows_in_cache(const LayerNode* node)
{
    return node->layer->visible && node->layer->effective_visible;
}

} // namespace

Tile* layer_tile(const LayerNode* node, int tx, int ty)
{
    Tile* visible = node->layer->visible_tile(tx, ty);
    if (tile_has_data(visible))
        return visible;
    return node->layer->find_raster_tile(tx, ty);
}

Tile* source_tile(const LayerNode* node, int tx, int ty)
{
    const Layer* layer = node->layer;
    if (layer->group_tiles)
        return layer->group_tiles->get_tile(tx, ty);
    return layer_tile(node, tx, ty);
}

bool tile_has_content(const LayerNode* node, const c_compose_context& pic, int tx, int ty)
{
    const Layer* layer = node->layer;
    if (belongs_to(pic.floating, layer) && image_object_touches_tile(pic.floating, tx, ty))
        return true;
    if (belongs_to(pic.pasted, layer) && image_object_touches_tile(pic.pasted, tx, ty))
        return true;
    if (node->children.size() > 0) {
        for (int i = 0; i < node->children.size(); ++i)
            if (tile_has_content(node->children.at(i), pic, tx, ty))
                return true;
        return false;
    }
    if (!layer)
        return false;
    return tile_has_data(layer->visible_tile(tx, ty)) || tile_has_data(layer->find_raster_tile(tx, ty));
}

// ---- Blend tasks ------------------------------------------------------------------------------

c_blend_tile::c_blend_tile(std::uint8_t* dst_, const std::uint8_t* src_,
                           const std::uint8_t* weights_, int weight_step_, int count_,
                           const Layer* layer_)
    : dst(dst_), src(src_), weights(weights_), weight_step(weight_step_), count(count_),
      layer(layer_)
{
}

void c_blend_tile::run()
{
    blend_row(dst, src, weights, weight_step, count, layer);
}

void queue_blend_chunks(c_task_mgr* pool, std::uint8_t* dst, const std::uint8_t* src,
                        const std::uint8_t* weights, int weight_step, int count,
                        const Layer* layer, int chunk)
{
    if (count <= 0) {
        pool->run_all();
        return;
    }
    const int k = chunk < count ? chunk : count;
    c_blend_tile task(dst, src, weights, weight_step, k, layer);
    task.caller_owned = 1;
    pool->push_task(&task);
    queue_blend_chunks(pool, dst + k * PIXEL_BYTES, src + k * PIXEL_BYTES,
                       weights + weight_step * k, weight_step, count - k, layer, chunk);
}

// ---- Picture composite ------------------------------------------------------------------------

void compose_tile(LayerNode* root, const c_compose_context& pic, Tile* dst, int tx, int ty)
{
    for (int i = 0; i < root->children.size(); ++i)
        compose_folder(root->children.at(i), pic, tx, ty);

    c_task_mgr* pool = get_task_mgr("blend");
    c_scratch_tiles scratch(pic.picture->tile_mgr);
    alignas(16) std::uint8_t packed[TILE_PIXELS];

    for (int i = 0; i < root->children.size(); ++i) {
        const LayerNode* node = root->children.at(i);
        const Layer* layer = node->layer;
        if (!layer->effective_visible)
            continue;
        Tile* src = source_tile(node, tx, ty);
        src = merge_movable(pic, layer, src, &scratch.a, tx, ty);
        src = layer->apply_mask_to_tile(src, tx, ty, &scratch.b);
        if (!tile_has_data(src))
            continue;
        c_tile_reader reader(src);
        c_tile_access writer(dst);
        if (!reader.pixels || !writer.pixels)
            continue;
        const int n = writer.count / PIXEL_BYTES;
        int step;
        const std::uint8_t* weights = layer_weights(layer, reader.pixels, packed, step);
        if (!pool) {
            blend_row(writer.pixels, reader.pixels, weights, step, n, layer);
        } else {
            const int chunk = n / get_processor_count() + 1;
            queue_blend_chunks(pool, writer.pixels, reader.pixels, weights, step, n, layer, chunk);
        }
    }
}

// ---- Folder and clipping caches ---------------------------------------------------------------

void compose_folder(LayerNode* node, const c_compose_context& pic, int tx, int ty)
{
    Layer* layer = node->layer;
    // While a movable object lies over a folder its cache keeps what it showed before.
    if (layer->is_folder() && (belongs_to(pic.floating, layer) || belongs_to(pic.pasted, layer)))
        return;
    if (!layer->effective_visible)
        return;
    if (node->children.size() == 0 && node->clipped.size() == 0 && !layer->is_folder()) {
        // A plain layer keeps no cache: only its composed tile is brought up to date (an
        // empty layer gains no tile records here), and a clipping cache it no longer needs
        // goes.
        layer->compose_tile(tx, ty);
        compose_clipped(node, pic, tx, ty);
        return;
    }
    LayerTileInfo& info = layer->tile_info(tx, ty);
    layer->compose_tile(tx, ty);
    if (info.revision <= info.seen_revision)
        return;

    Tile* cache = layer->raster_tile(tx, ty);
    // The cache is the folder's own raster tile: its buffer comes from the grid's pool.
    auto* raster_pool = layer->image->raster->pool();
    if (node->children.size() > 0) {
        for (int i = 0; i < node->children.size(); ++i) {
            LayerNode* child = node->children.at(i);
            if (shows_in_cache(child))
                compose_folder(child, pic, tx, ty);
        }
        if (tile_has_content(node, pic, tx, ty)) {
            compose_stats().folder_composites.fetch_add(1, std::memory_order_relaxed);
            if (!cache->data)
                raster_pool->alloc_tile(cache);
            c_tile_access folder(cache);
            folder.fill(0);
            c_scratch_tiles scratch(pic.picture->tile_mgr);
            for (int i = 0; i < node->children.size(); ++i) {
                const LayerNode* child = node->children.at(i);
                if (!shows_in_cache(child))
                    continue;
                const Layer* member = child->layer;
                Tile* src = source_tile(child, tx, ty);
                src = merge_movable(pic, member, src, &scratch.a, tx, ty);
                src = member->apply_mask_to_tile(src, tx, ty, &scratch.b);
                if (!tile_has_data(src))
                    continue;
                c_tile_reader reader(src);
                if (reader.pixels && folder.pixels)
                    blend_tile_alpha(folder.pixels, reader.pixels, TILE_PIXELS, member);
            }
        } else if (cache->data) {
            raster_pool->free_tile(cache);
        }
    } else if (layer->is_folder() && cache->data) {
        // An empty folder shows nothing.
        raster_pool->free_tile(cache);
    }

    for (int i = 0; i < node->clipped.size(); ++i) {
        LayerNode* clipped = node->clipped.at(i);
        if (shows_in_cache(clipped))
            compose_folder(clipped, pic, tx, ty);
    }
    compose_clipped(node, pic, tx, ty);
    info.seen_revision = info.revision;
}

void compose_clipped(LayerNode* node, const c_compose_context& pic, int tx, int ty)
{
    Layer* layer = node->layer;
    if (!layer)
        return;
    if (node->clipped.size() == 0) {
        delete layer->group_tiles;
        layer->group_tiles = nullptr;
        return;
    }
    PicBase* picture = pic.picture;
    if (!layer->group_tiles)
        layer->group_tiles = new Tiles(picture->tile_mgr, picture->tiles_across, picture->tiles_down);
    Tiles* grid = layer->group_tiles;
    Tile* base = layer_tile(node, tx, ty);
    Tile* group = grid->get_tile(tx, ty);
    if (!group)
        return;
    if (!tile_has_data(base)) {
        if (group->data)
            grid->pool()->free_tile(group);
        return;
    }
    compose_stats().group_composites.fetch_add(1, std::memory_order_relaxed);
    if (!group->data)
        grid->pool()->alloc_tile(group);
    copy_tile(group, base);
    c_tile_access writer(group);
    c_scratch_tiles scratch(picture->tile_mgr);
    alignas(16) std::uint8_t packed[TILE_PIXELS];
    for (int i = 0; i < node->clipped.size(); ++i) {
        const LayerNode* clipped = node->clipped.at(i);
        Layer* member = clipped->layer;
        if (!member->effective_visible)
            continue;
        Tile* src = member->compose_tile(tx, ty);
        src = merge_movable(pic, member, src, &scratch.a, tx, ty);
        src = member->apply_mask_to_tile(src, tx, ty, &scratch.b);
        if (!tile_has_data(src))
            continue;
        c_tile_reader reader(src);
        if (!reader.pixels || !writer.pixels)
            continue;
        int step;
        const std::uint8_t* weights = layer_weights(member, reader.pixels, packed, step);
        blend_row(writer.pixels, reader.pixels, weights, step, TILE_PIXELS, member);
    }
}

// ---- Counters ---------------------------------------------------------------------------------

c_compose_stats& compose_stats()
{
    static c_compose_stats stats;
    return stats;
}

void reset_compose_stats()
{
    compose_stats().folder_composites.store(0);
    compose_stats().group_composites.store(0);
}

} // namespace paint
