/*
 * Recycles tile buffers through three free lists and turns to tile_malloc only when the wanted
 * list is empty. alloc_tile and free_tile both choose the list from the tile's kind, so the kind
 * must not change while the tile holds a buffer, or the block would land among blocks of another
 * size. One mutex in each pool covers its lists and its count.
 */
#include "raster/tile_mgr.h"

#include <cstdlib>

namespace paint {

namespace {
// Read without a lock, so it must be set while no other thread is allocating.
tile_malloc_fn g_malloc_hook = nullptr;
}

void* tile_malloc(std::size_t bytes)
{
    if (g_malloc_hook)
        return g_malloc_hook(bytes);
    // A short encoded buffer, say 264 bytes, takes plain malloc; a bit plane with its spare pixel
    // is over 512 bytes and gets the alignment.
    if (bytes < 512)
        return std::malloc(bytes);
    void* block = nullptr;
    return posix_memalign(&block, TILE_BLOCK_ALIGN, bytes) == 0 ? block : nullptr;
}

void set_tile_malloc_hook(tile_malloc_fn hook)
{
    g_malloc_hook = hook;
}

template <int S, int N>
t_tile_mgr<S, N>::~t_tile_mgr()
{
    ptrvector<unsigned char>* lists[] = {&raw_, &bits_, &alpha_};
    for (ptrvector<unsigned char>* list : lists) {
        for (int i = 0; i < list->size(); ++i)
            std::free(list->at(i));
        list->resize(0);
    }
}

template <int S, int N>
ptrvector<unsigned char>* t_tile_mgr<S, N>::list_for(std::uint8_t kind, int* bytes)
{
    if (kind == TILE_KIND_1BIT) {
        *bytes = tile_type::BIT_PLANE_SIZE;
        return &bits_;
    }
    if (kind == TILE_KIND_8BIT) {
        *bytes = tile_type::ALPHA_PLANE_SIZE;
        return &alpha_;
    }
    *bytes = tile_type::RAW_SIZE;
    return &raw_;
}

template <int S, int N>
void t_tile_mgr<S, N>::alloc_tile(tile_type* tile)
{
    if (!tile || tile->data)
        return;
    int bytes;
    ptrvector<unsigned char>* list = list_for(tile->kind, &bytes);
    unsigned char* block = nullptr;
    {
        // The inner scope drops the lock before tile_malloc, so a slow heap call does not hold up
        // other threads.
        std::lock_guard<std::mutex> hold(lock_);
        if (!list->empty()) {
            block = list->back();
            list->pop_back();
        }
    }
    if (!block) {
        // One spare pixel past the end, never holding tile data.
        block = static_cast<unsigned char*>(tile_malloc(static_cast<std::size_t>(bytes + N)));
        if (!block)
            throw qv_bad_alloc();
        std::lock_guard<std::mutex> hold(lock_);
        ++allocated_;
    }
    tile->data = block;
    tile->size = bytes;
}

template <int S, int N>
void t_tile_mgr<S, N>::free_tile(tile_type* tile)
{
    if (!tile || !tile->data)
        return;
    int bytes;
    ptrvector<unsigned char>* list = list_for(tile->kind, &bytes);
    // Size alone tells encoded planes from raw blocks. Putting a shorter block on the raw list
    // would let a later alloc_tile hand it out as a full tile.
    if (list == &raw_ && tile->size != tile_type::RAW_SIZE) {
        std::free(tile->data); // encoded planes: exact-size blocks of the C runtime
    } else {
        std::lock_guard<std::mutex> hold(lock_);
        list->push_back(tile->data);
    }
    tile->data = nullptr;
    tile->size = 0;
    tile->encoding = TILE_RAW;
}

template <int S, int N>
int t_tile_mgr<S, N>::allocated_count() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return allocated_;
}

template <int S, int N>
int t_tile_mgr<S, N>::free_raw_blocks() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return raw_.size();
}

template <int S, int N>
int t_tile_mgr<S, N>::free_bit_plane_blocks() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return bits_.size();
}

template <int S, int N>
int t_tile_mgr<S, N>::free_alpha_plane_blocks() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return alpha_.size();
}

// These supply the instances that the header declares extern.
template class t_tile_mgr<64, 4>;
template class t_tile_mgr<64, 2>;
template class t_tile_mgr<64, 1>;

TileMgr::TileMgr() = default;
TileMgr::~TileMgr() = default;
ScTileMgr::ScTileMgr() = default;
ScTileMgr::~ScTileMgr() = default;

} // namespace paint
