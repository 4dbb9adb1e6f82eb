#include "raster/tile_mgr.h"

#include <cstdlib>

namespace paint {

namespace {
tile_malloc_fn g_malloc_hook = nullptr;
}

void* tile_malloc(std::size_t bytes)
{
    return g_malloc_hook ? g_malloc_hook(bytes) : std::malloc(bytes);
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
void t_tile_mgr<S, N>::alloc_tile(tile_type* tile)
{
    if (!tile || tile->data)
        return;
    int bytes;
    ptrvector<unsigned char>* list;
    if (tile->kind == TILE_KIND_1BIT) {
        bytes = tile_type::BIT_PLANE_SIZE;
        list = &bits_;
    } else if (tile->kind == TILE_KIND_8BIT) {
        bytes = tile_type::ALPHA_PLANE_SIZE;
        list = &alpha_;
    } else {
        bytes = tile_type::RAW_SIZE;
        list = &raw_;
    }
    unsigned char* block;
    if (!list->empty()) {
        block = list->back();
        list->pop_back();
    } else {
        // One spare pixel past the end, never holding tile data.
        block = static_cast<unsigned char*>(tile_malloc(static_cast<std::size_t>(bytes + N)));
        if (!block)
            throw qv_bad_alloc();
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
    if (tile->kind == TILE_KIND_1BIT)
        bits_.push_back(tile->data);
    else if (tile->kind == TILE_KIND_8BIT)
        alpha_.push_back(tile->data);
    else if (tile->size == tile_type::RAW_SIZE)
        raw_.push_back(tile->data);
    else
        std::free(tile->data); // encoded planes: exact-size blocks of the C runtime
    tile->data = nullptr;
    tile->size = 0;
    tile->encoding = TILE_RAW;
}

template class t_tile_mgr<64, 4>;
template class t_tile_mgr<64, 2>;
template class t_tile_mgr<64, 1>;

TileMgr::TileMgr() = default;
TileMgr::~TileMgr() = default;
ScTileMgr::ScTileMgr() = default;
ScTileMgr::~ScTileMgr() = default;

} // namespace paint
