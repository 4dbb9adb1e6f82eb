// Full recomposite of a 4096 x 4096 layered picture (folders, a pass-through folder, clipping
// groups, a mask, several blend modes) with 10 and with 30 layers, on one processor and on
// all of them, in megapixels a second; beside it a plain copy of the same number of bytes.
//
// Every iteration starts from a rebuilt tree, so every folder and clipping cache is recomputed
// as after opening a file.

#include "bench/app_pools.h"
#include "document/picture.h"
#include "raster/compositor.h"
#include "raster/tile_mgr.h"
#include "tests/document/sample_picture.h"
#include "view/tasks/task_mgr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
// One tile in four of every layer has pixels.
constexpr int SPARSITY = 4;

struct Fixture {
    TileMgr tiles;
    ScTileMgr sc_tiles;
    std::unique_ptr<Pic> pic;
};

// The picture with `layers` layers and folders (end markers not counted), built once.
Fixture& fixture(int layers)
{
    static std::unique_ptr<Fixture> made[2];
    const int slot = layers > 10 ? 1 : 0;
    if (!made[slot]) {
        auto f = std::make_unique<Fixture>();
        use_app_pools(&f->tiles, &f->sc_tiles);
        f->pic = std::make_unique<Pic>(&f->tiles, SIDE, SIDE);
        qvtest::build_sample_picture(*f->pic, SPARSITY, layers - 10);
        made[slot] = std::move(f);
    }
    use_app_pools(&made[slot]->tiles, &made[slot]->sc_tiles);
    return *made[slot];
}

int all_processors()
{
    const int n = static_cast<int>(std::thread::hardware_concurrency());
    return n > 1 ? n : 2;
}

void use_processors(int n)
{
    reset_task_mgr_for_test();
    setenv("QV_PROCESSORS", std::to_string(n).c_str(), 1);
    get_task_mgr("blend");
}

void BM_Recomposite(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    const int processors = state.range(1) ? all_processors() : 1;
    use_processors(processors);
    Pic& pic = *f.pic;
    Tile out;
    pic.tile_mgr->alloc_tile(&out);
    for (auto _ : state) {
        state.PauseTiming();
        pic.rebuild_layer_tree();
        state.ResumeTiming();
        const c_compose_context context = pic.compose_context();
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx) {
                std::memcpy(out.data, pic.background.data, Tile::RAW_SIZE);
                compose_tile(pic.tree, context, &out, tx, ty);
                benchmark::DoNotOptimize(out.data);
            }
    }
    pic.tile_mgr->free_tile(&out);
    state.counters["processors"] = processors;
    state.counters["MP/s"] = benchmark::Counter(double(SIDE) * SIDE / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    reset_task_mgr_for_test();
}
BENCHMARK(BM_Recomposite)
    ->ArgNames({"layers", "all_cpus"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The composite's bytes copied tile by tile from the background: what merely producing the
// picture costs.
void BM_PlainCopy(benchmark::State& state)
{
    TileMgr pool;
    Tile background;
    pool.alloc_tile(&background);
    std::memset(background.data, 255, Tile::RAW_SIZE);
    const int count = (SIDE / TILE_SIZE) * (SIDE / TILE_SIZE);
    std::vector<unsigned char> picture(static_cast<std::size_t>(count) * Tile::RAW_SIZE);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            std::memcpy(picture.data() + static_cast<std::size_t>(i) * Tile::RAW_SIZE,
                        background.data, Tile::RAW_SIZE);
        benchmark::ClobberMemory();
    }
    pool.free_tile(&background);
    state.counters["MP/s"] = benchmark::Counter(double(SIDE) * SIDE / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

} // namespace
