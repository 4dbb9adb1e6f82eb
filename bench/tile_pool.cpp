// What the tile pools' lock costs: taking a raw tile buffer from the colour pool and giving it
// back, on one thread and on several threads sharing the pool, beside the same pop and push on
// an unlocked free list.  A recomposited tile takes and returns two to six buffers.

#include "foundation/ptrvector.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <benchmark/benchmark.h>

namespace {

using namespace paint;

TileMgr& shared_pool()
{
    static TileMgr pool;
    return pool;
}

// One take and one return a loop, through the pool (one thread, or the benchmark's threads
// sharing the pool).
void BM_PoolTakeAndReturn(benchmark::State& state)
{
    TileMgr& pool = shared_pool();
    Tile tile;
    for (auto _ : state) {
        pool.alloc_tile(&tile);
        benchmark::DoNotOptimize(tile.data);
        pool.free_tile(&tile);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolTakeAndReturn)->ThreadRange(1, 8)->UseRealTime();

// The reference: the same pop and push on a free list of the thread's own, without a lock.
void BM_UnlockedFreeList(benchmark::State& state)
{
    ptrvector<unsigned char> list;
    list.push_back(new unsigned char[Tile::RAW_SIZE]);
    for (auto _ : state) {
        unsigned char* block = list.back();
        list.pop_back();
        benchmark::DoNotOptimize(block);
        list.push_back(block);
    }
    delete[] list.back();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnlockedFreeList)->ThreadRange(1, 8)->UseRealTime();

} // namespace
