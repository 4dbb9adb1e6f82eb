#include "raster/compositor.h"

#include "raster/blend.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "raster/layer_storage.h"
#include "raster/pic_base.h"
#include "tasks/task_mgr.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace paint {

namespace {

constexpr int ALPHA = PIXEL_BYTES - 1;

// The longest run of neighbouring tiles one item of a compositing batch takes.
constexpr int COMPOSE_RUN_MAX = 16;

// A thread's spare tile buffers while it composes tiles of a batch.  Scratch tiles come and go
// several times per tile; taken from the shared pool they would pass the pool's lock each time
// and arrive from whichever processor freed them last, with their lines still in that
// processor's cache.  Kept per thread they stay in the thread's own cache.  The blocks are the
// pool's raw blocks and go back to it when the batch ends (c_compose_stashes).
// Each stash fills its own cache lines, since its owner writes it all the time.
struct alignas(64) c_compose_stash {
    TileMgr* pool = nullptr;
    std::vector<unsigned char*> blocks;
    // Cache rebuilds counted here and added to compose_stats() at the batch's end: one
    // counter written by every thread per tile would bounce between their caches.
    long folder_composites = 0;
    long group_composites = 0;

    // Gives the tile a raw buffer: a spare one, else one from the pool.
    void take(Tile* t)
    {
        if (t->data)
            return;
        if (blocks.empty()) {
            pool->alloc_tile(t);
            return;
        }
        t->data = blocks.back();
        t->size = Tile::RAW_SIZE;
        t->encoding = TILE_RAW;
        blocks.pop_back();
    }
    // Keeps the tile's buffer as a spare; buffers of another size, and any beyond the room
    // reserved (keeping never allocates), go back to the pool.
    void keep(Tile* t)
    {
        if (t->size != Tile::RAW_SIZE || t->kind != TILE_KIND_COLOR || blocks.size() == blocks.capacity()) {
            pool->free_tile(t);
            return;
        }
        blocks.push_back(t->data);
        t->data = nullptr;
        t->size = 0;
        t->encoding = TILE_RAW;
    }
};

// The stash of the batch item this thread is running, or null outside one.
thread_local c_compose_stash* t_compose_stash = nullptr;

// The stashes of one batch, one per thread that takes part; every block goes back to the pool
// when the batch ends, also when it failed.
class c_compose_stashes {
public:
    c_compose_stashes(TileMgr* pool, int threads)
        : serial_(next_serial().fetch_add(1, std::memory_order_relaxed) + 1),
          slots_(static_cast<std::size_t>(threads))
    {
        for (c_compose_stash& s : slots_) {
            s.pool = pool;
            s.blocks.reserve(STASH_BLOCKS);
        }
    }
    ~c_compose_stashes()
    {
        for (c_compose_stash& s : slots_) {
            compose_stats().folder_composites.fetch_add(s.folder_composites, std::memory_order_relaxed);
            compose_stats().group_composites.fetch_add(s.group_composites, std::memory_order_relaxed);
        }
        for (c_compose_stash& s : slots_)
            for (unsigned char* block : s.blocks) {
                Tile t;
                t.data = block;
                t.size = Tile::RAW_SIZE;
                s.pool->free_tile(&t);
            }
    }
    c_compose_stashes(const c_compose_stashes&) = delete;
    c_compose_stashes& operator=(const c_compose_stashes&) = delete;

    // The calling thread's stash: its own slot from its first item of this batch on; null
    // when more threads came than slots (they use the pool).
    c_compose_stash* mine()
    {
        thread_local long seen_serial = 0;
        thread_local int slot = -1;
        if (seen_serial != serial_) {
            seen_serial = serial_;
            slot = claimed_.fetch_add(1, std::memory_order_relaxed);
        }
        return slot < static_cast<int>(slots_.size()) ? &slots_[static_cast<std::size_t>(slot)] : nullptr;
    }

private:
    // Room for the scratch tiles a thread holds at once (its output, two at every level of
    // folders and clipping groups being composed).
    static constexpr std::size_t STASH_BLOCKS = 16;
    static std::atomic<long>& next_serial()
    {
        static std::atomic<long> n{0};
        return n;
    }
    long serial_;
    std::atomic<int> claimed_{0};
    std::vector<c_compose_stash> slots_;
};

// Makes `stash` the calling thread's stash for its lifetime.
class c_compose_stash_scope {
public:
    explicit c_compose_stash_scope(c_compose_stash* stash) : saved_(t_compose_stash)
    {
        t_compose_stash = stash;
    }
    ~c_compose_stash_scope() { t_compose_stash = saved_; }
    c_compose_stash_scope(const c_compose_stash_scope&) = delete;
    c_compose_stash_scope& operator=(const c_compose_stash_scope&) = delete;

private:
    c_compose_stash* saved_;
};

// Counts a rebuilt folder or group cache: in the thread's stash inside a batch.
void count_folder_composite()
{
    if (c_compose_stash* stash = t_compose_stash)
        ++stash->folder_composites;
    else
        compose_stats().folder_composites.fetch_add(1, std::memory_order_relaxed);
}

void count_group_composite()
{
    if (c_compose_stash* stash = t_compose_stash)
        ++stash->group_composites;
    else
        compose_stats().group_composites.fetch_add(1, std::memory_order_relaxed);
}

// Two scratch tiles whose buffers come from the picture's pool and go back to it when the
// holder leaves scope.  Inside a batch item both get a buffer of the thread's stash at once
// (taking one there touches no memory) and give it back to the stash.
class c_scratch_tiles {
public:
    explicit c_scratch_tiles(TileMgr* pool) : pool_(pool)
    {
        c_compose_stash* stash = t_compose_stash;
        if (stash && stash->pool == pool_) {
            stash->take(&a);
            stash->take(&b);
        }
    }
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
        if (!t.data)
            return;
        c_compose_stash* stash = t_compose_stash;
        if (stash && stash->pool == pool_)
            stash->keep(&t);
        else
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
    layer->opacity_weights(packed, src + ALPHA, PIXEL_BYTES, TILE_PIXELS);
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

Tile* LayerNode::layer_tile(int tx, int ty) const
{
    Tile* visible = layer->visible_tile(tx, ty);
    if (tile_has_data(visible))
        return visible;
    return layer->find_raster_tile(tx, ty);
}

Tile* LayerNode::source_tile(int tx, int ty) const
{
    if (layer->group_tiles)
        return layer->group_tiles->get_tile(tx, ty);
    return layer_tile(tx, ty);
}

namespace {

// What tile_has_content finds on the node itself: a movable object of its layer over the tile,
// or, for a node without children, pixels of its layer.
bool own_content(const LayerNode* node, const c_compose_context& pic, int tx, int ty)
{
    const Layer* own = node->layer;
    if (belongs_to(pic.floating, own) && image_object_touches_tile(pic.floating, tx, ty))
        return true;
    if (belongs_to(pic.pasted, own) && image_object_touches_tile(pic.pasted, tx, ty))
        return true;
    return node->children.size() == 0 && own
        && (tile_has_data(own->visible_tile(tx, ty)) || tile_has_data(own->find_raster_tile(tx, ty)));
}

} // namespace

bool LayerNode::tile_has_content(const c_compose_context& pic, int tx, int ty) const
{
    // The members are visited from a list of their own rather than by recursion (folders may
    // nest deeper than a thread's stack holds frames); only members with children of their
    // own join it, so a folder of plain layers allocates nothing.
    if (own_content(this, pic, tx, ty))
        return true;
    std::vector<const LayerNode*> pending;
    for (const LayerNode* node = this;;) {
        for (int i = 0; i < node->children.size(); ++i) {
            const LayerNode* child = node->children.at(i);
            if (own_content(child, pic, tx, ty))
                return true;
            if (child->children.size() > 0)
                pending.push_back(child);
        }
        if (pending.empty())
            return false;
        node = pending.back();
        pending.pop_back();
    }
}

// ---- A layer's contribution --------------------------------------------------------------------

namespace {

// While a movable object lies over a folder, the folder's cache keeps what it showed before.
bool cache_frozen(const LayerNode* node, const c_compose_context& pic)
{
    const Layer* layer = node->layer;
    return layer->is_folder() && (belongs_to(pic.floating, layer) || belongs_to(pic.pasted, layer));
}

// What the node's layer adds to tile (tx, ty) of its container: its source tile (the group
// composite of a clipping base, else its own pixels), the movable objects that belong to it
// laid over, then its mask applied.  The result is the source tile itself or one of the
// scratch tiles; null or without data when the layer adds nothing.
Tile* contribution(const LayerNode* node, const c_compose_context& pic, c_scratch_tiles& scratch,
                   int tx, int ty)
{
    const Layer* layer = node->layer;
    Tile* src = node->source_tile(tx, ty);
    src = merge_movable(pic, layer, src, &scratch.a, tx, ty);
    return layer->apply_mask_to_tile(src, tx, ty, &scratch.b);
}

// Blends the contribution over `dst` keeping dst's alpha: each pixel weighted by its alpha,
// through the layer's opacity table below full effective opacity.
void blend_keeping_alpha(std::uint8_t* dst, const Tile* src, const Layer* layer)
{
    c_tile_reader reader(src);
    if (!reader.pixels)
        return;
    alignas(16) std::uint8_t packed[TILE_PIXELS];
    int step;
    const std::uint8_t* weights = layer_weights(layer, reader.pixels, packed, step);
    blend_row(dst, reader.pixels, weights, step, TILE_PIXELS, layer);
}

} // namespace

// ---- Picture composite ------------------------------------------------------------------------

void LayerNode::compose_tile(const c_compose_context& pic, Tile* dst, int tx, int ty)
{
    for (int i = 0; i < children.size(); ++i)
        children.at(i)->compose_folder(pic, tx, ty);

    c_scratch_tiles scratch(pic.picture->tile_mgr);
    c_tile_access writer(dst);
    if (!writer.pixels || writer.count < Tile::RAW_SIZE)
        return;
    for (int i = 0; i < children.size(); ++i) {
        const LayerNode* child = children.at(i);
        if (!child->layer->effective_visible)
            continue;
        const Tile* src = contribution(child, pic, scratch, tx, ty);
        if (tile_has_data(src))
            blend_keeping_alpha(writer.pixels, src, child->layer);
    }
}

// ---- Folder and clipping caches ---------------------------------------------------------------

namespace {

// The first part of a node's cache update, before its members': nothing for a frozen or hidden
// node; a plain layer brings its composed tile and clipping group up to date and is done.
// Otherwise the layer's composed tile is brought up to date, and the result is the tile's
// record when the caches have not yet seen its revision (null: nothing more to do).
LayerTileInfo* open_caches(LayerNode* node, const c_compose_context& pic, int tx, int ty)
{
    Layer* layer = node->layer;
    if (cache_frozen(node, pic))
        return nullptr;
    if (!layer->effective_visible)
        return nullptr;
    if (node->children.size() == 0 && node->clipped.size() == 0 && !layer->is_folder()) {
        // A plain layer keeps no cache: only its composed tile is brought up to date (an
        // empty layer gains no tile records here), and a clipping cache it no longer needs
        // goes.
        layer->compose_tile(tx, ty);
        node->compose_clipped(pic, tx, ty);
        return nullptr;
    }
    LayerTileInfo& info = layer->tile_info(tx, ty);
    layer->compose_tile(tx, ty);
    if (info.revision <= info.seen_revision)
        return nullptr;
    return &info;
}

// Rebuilds a folder's cache from its members, whose own caches are up to date: their
// contributions blended into the folder's raster tile, or no buffer when the node has no
// content at the tile (`content`, as tile_has_content finds it).
void compose_folder_cache(LayerNode* node, const c_compose_context& pic, int tx, int ty, bool content)
{
    Layer* layer = node->layer;
    Tile* cache = layer->raster_tile(tx, ty);
    // The cache is the folder's own raster tile: its buffer comes from the grid's pool.
    auto* raster_pool = layer->image->raster->pool();
    if (node->children.size() == 0) {
        // An empty folder shows nothing.
        if (layer->is_folder() && cache->data)
            raster_pool->free_tile(cache);
        return;
    }
    if (!content) {
        if (cache->data)
            raster_pool->free_tile(cache);
        return;
    }
    count_folder_composite();
    if (!cache->data)
        raster_pool->alloc_tile(cache);
    c_tile_access folder(cache);
    folder.fill(0);
    c_scratch_tiles scratch(pic.picture->tile_mgr);
    for (int i = 0; i < node->children.size(); ++i) {
        const LayerNode* child = node->children.at(i);
        if (!shows_in_cache(child))
            continue;
        const Tile* src = contribution(child, pic, scratch, tx, ty);
        if (!tile_has_data(src))
            continue;
        c_tile_reader reader(src);
        if (reader.pixels && folder.pixels)
            blend_tile_alpha(folder.pixels, reader.pixels, TILE_PIXELS, child->layer);
    }
}

// A node whose caches are being brought up to date, and how far the walk of its members has
// gone: its composited children first, then the layers clipped to it.  `content` gathers
// whether a child has content at the tile (tile_has_content), as the children are walked.
struct c_cache_frame {
    LayerNode* node;
    LayerTileInfo* info;
    int next;
    bool in_clipped;
    bool content;
};

} // namespace

void LayerNode::compose_folder(const c_compose_context& pic, int tx, int ty)
{
    // The nested folders and clipping groups are walked with a stack of their own, not by
    // recursion: folders may nest thousands deep, more frames than a thread's stack holds (and
    // the worker threads' stacks are smaller than the GUI thread's).  Each node is handled as
    // a call on it would: its members' caches, its folder cache, the caches of the layers
    // clipped to it, its clipping group, and the revision noted as seen.  Whether a folder has
    // content is gathered from its children as they finish, so that no level searches the
    // whole depth below it again.
    // The list keeps its room from one call to the next on the thread (a call made while
    // another runs would find no room kept, and make its own).
    thread_local std::vector<c_cache_frame> kept;
    std::vector<c_cache_frame> stack;
    stack.swap(kept);
    stack.clear();
    auto open = [&](LayerNode* node) {
        LayerTileInfo* info = open_caches(node, pic, tx, ty);
        if (info)
            stack.push_back(c_cache_frame{node, info, 0, false, false});
        return info != nullptr;
    };
    open(this);
    while (!stack.empty()) {
        c_cache_frame& top = stack.back();
        const ptrvector<LayerNode>& members = top.in_clipped ? top.node->clipped : top.node->children;
        if (top.next < members.size()) {
            LayerNode* member = members.at(top.next++);
            // An opened member moves the stack (`top` is not used after it) and tells its
            // content when it closes; any other child is asked now.
            if (shows_in_cache(member) && open(member))
                continue;
            if (!top.in_clipped && !top.content)
                top.content = member->tile_has_content(pic, tx, ty);
            continue;
        }
        if (!top.in_clipped) {
            compose_folder_cache(top.node, pic, tx, ty, top.content || own_content(top.node, pic, tx, ty));
            top.in_clipped = true;
            top.next = 0;
            continue;
        }
        const c_cache_frame done = top;
        stack.pop_back();
        done.node->compose_clipped(pic, tx, ty);
        done.info->seen_revision = done.info->revision;
        if (!stack.empty() && !stack.back().in_clipped && !stack.back().content)
            stack.back().content = own_content(done.node, pic, tx, ty) || (done.node->children.size() > 0 && done.content);
    }
    kept.swap(stack);
}

void LayerNode::compose_clipped(const c_compose_context& pic, int tx, int ty)
{
    if (!layer)
        return;
    if (clipped.size() == 0) {
        // Written only when there is a grid: prepared trees have none here, and tasks of a
        // batch must not write the shared field.
        if (layer->group_tiles) {
            delete layer->group_tiles;
            layer->group_tiles = nullptr;
        }
        return;
    }
    PicBase* picture = pic.picture;
    if (!layer->group_tiles)
        layer->group_tiles = new Tiles(picture->tile_mgr, picture->tiles_across, picture->tiles_down);
    Tiles* grid = layer->group_tiles;
    Tile* base = layer_tile(tx, ty);
    Tile* group = grid->get_tile(tx, ty);
    if (!group)
        return;
    if (!tile_has_data(base)) {
        if (group->data)
            grid->pool()->free_tile(group);
        return;
    }
    count_group_composite();
    if (!group->data)
        grid->pool()->alloc_tile(group);
    copy_tile(group, base);
    c_tile_access writer(group);
    if (!writer.pixels)
        return;
    c_scratch_tiles scratch(picture->tile_mgr);
    for (int i = 0; i < clipped.size(); ++i) {
        const LayerNode* member = clipped.at(i);
        if (!member->layer->effective_visible)
            continue;
        const Tile* src = contribution(member, pic, scratch, tx, ty);
        if (tile_has_data(src))
            blend_keeping_alpha(writer.pixels, src, member->layer);
    }
}

// ---- Batches ----------------------------------------------------------------------------------

void LayerNode::prepare_batch(const c_compose_context& pic)
{
    // Every node of the tree, from a list rather than by recursion (folders may nest deeper
    // than the stack holds frames).  compose_clipped makes or drops the grid of exactly the
    // nodes that compose_folder reaches: visible ones whose cache is not frozen.
    std::vector<LayerNode*> pending{this};
    while (!pending.empty()) {
        LayerNode* node = pending.back();
        pending.pop_back();
        Layer* own = node->layer;
        if (own && own->effective_visible && !cache_frozen(node, pic)) {
            if (node->clipped.size() == 0) {
                delete own->group_tiles;
                own->group_tiles = nullptr;
            } else if (!own->group_tiles) {
                PicBase* picture = pic.picture;
                own->group_tiles = new Tiles(picture->tile_mgr, picture->tiles_across, picture->tiles_down);
            }
        }
        for (int i = node->clipped.size() - 1; i >= 0; --i)
            pending.push_back(node->clipped.at(i));
        for (int i = node->children.size() - 1; i >= 0; --i)
            pending.push_back(node->children.at(i));
    }
}

void compose_tiles(LayerNode* root, const c_compose_context& pic, const Tile* background,
                   const std::vector<c_tile_pos>& tiles, const compose_sink& sink)
{
    const int count = static_cast<int>(tiles.size());
    if (count == 0)
        return;
    TileMgr* pool = pic.picture->tile_mgr;
    auto compose_one = [&](int i) {
        c_scratch_tiles out(pool);
        pool->alloc_tile(&out.a);
        copy_tile(&out.a, background);
        root->compose_tile(pic, &out.a, tiles[static_cast<std::size_t>(i)].tx,
                           tiles[static_cast<std::size_t>(i)].ty);
        sink(tiles[static_cast<std::size_t>(i)].tx, tiles[static_cast<std::size_t>(i)].ty, out.a);
    };
    c_task_mgr* mgr = count > 1 ? get_task_mgr("blend") : nullptr;
    if (!mgr) {
        for (int i = 0; i < count; ++i)
            compose_one(i);
        return;
    }
    root->prepare_batch(pic);
    // One item for each thread, which takes runs of neighbouring tiles from the list until
    // none is left.  The per-tile records that composing writes (revisions, folder and group
    // tile records) lie side by side, so tiles handed out one at a time would have threads
    // writing the same cache lines.  Runs shrink with what is left of the list, so that the
    // threads run out of work together; a thread that starts late finds less or nothing.
    const int threads = std::min(count, mgr->worker_count + 1);
    std::atomic<int> cursor{0};
    std::atomic<bool> failed{false};
    c_compose_stashes stashes(pool, threads);
    mgr->run_indexed(threads, [&](int) {
        c_compose_stash_scope scope(stashes.mine());
        try {
            int begin = cursor.load(std::memory_order_relaxed);
            for (;;) {
                if (begin >= count || failed.load(std::memory_order_relaxed))
                    return;
                const int run = std::max(1, std::min(COMPOSE_RUN_MAX, (count - begin) / (threads * 4)));
                if (!cursor.compare_exchange_weak(begin, begin + run, std::memory_order_relaxed))
                    continue;
                for (int i = begin; i < begin + run; ++i)
                    compose_one(i);
                begin = cursor.load(std::memory_order_relaxed);
            }
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
            throw;
        }
    });
}

void compose_picture(LayerNode* root, const c_compose_context& pic, const Tile* background,
                     const compose_sink& sink)
{
    std::vector<c_tile_pos> tiles;
    tiles.reserve(static_cast<std::size_t>(pic.picture->tiles_across) *
                  static_cast<std::size_t>(pic.picture->tiles_down));
    for (int ty = 0; ty < pic.picture->tiles_down; ++ty)
        for (int tx = 0; tx < pic.picture->tiles_across; ++tx)
            tiles.push_back(c_tile_pos{tx, ty});
    compose_tiles(root, pic, background, tiles, sink);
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
