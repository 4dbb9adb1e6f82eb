// The picture's display and working canvas: the memory a 4096 x 4096 picture holds for them,
// recompositing marked tiles into the display and its reduced copies, and writing changed
// canvas tiles back into the layer.  The compositing cases run on one processor (all_cpus:0)
// and on all of them (all_cpus:1), after a warm-up, a fixed number of iterations.
#include "bench/app_pools.h"
#include "bench/processors.h"
#include "document/paper.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

using namespace paint;

// Resident memory of the process in bytes.
double resident_bytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

constexpr double MB = 1024.0 * 1024.0;

struct Pools {
    Pools() { use_app_pools(&tiles, &sc_tiles); }
    ~Pools() { use_app_pools(nullptr, nullptr); }
    TileMgr tiles;
    ScTileMgr sc_tiles;
};

// Layers with a different colour in every tile, the upper ones half transparent.
void fill_layers(Pic& pic, int count)
{
    for (int i = 0; i < count; ++i) {
        Layer* layer = pic.layers->insert_new_layer(i);
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx) {
                layer->image->raster->ensure_tile(tx, ty);
                fill_tile(layer->raster_tile(tx, ty), 40 * i + tx, 90 + ty, 200 - 30 * i, i == 0 ? 255 : 128);
            }
    }
    pic.set_current_layer(pic.layer_at(count - 1));
    pic.rebuild_layer_tree();
}

// What a 4096 x 4096 picture holds for its display and working canvas: reported as counters
// (megabytes), both as allocated and as resident once every canvas tile has been loaded.
void BM_DisplayMemory4096(benchmark::State& state)
{
    Pools pools;
    for (auto _ : state) {
        const double before = resident_bytes();
        auto pic = std::make_unique<Pic>(&pools.tiles, 4096, 4096);
        const double built = resident_bytes();
        c_paper* paper = pic->get_paper();
        for (int ty = 0; ty < pic->tiles_down; ++ty)
            for (int tx = 0; tx < pic->tiles_across; ++tx)
                paper->load_tile(nullptr, tx * TILE_SIZE, ty * TILE_SIZE);
        const double loaded = resident_bytes();
        const be_bitmap* b = paper->bitmap;
        const c_bitmap<unsigned char>* sel = paper->selection->bitmap;
        state.counters["working_bitmap_MB"] =
            static_cast<double>(b->pitch) * (b->height + 2) * BE_PIXEL_VALUES * 2 / MB;
        state.counters["selection_MB"] = static_cast<double>(sel->width) * (sel->height + 1) / MB;
        double display = static_cast<double>(pic->display->stride) * pic->display->height;
        for (const c_dib_cache* copy : pic->reduced)
            display += static_cast<double>(copy->bitmap->stride) * copy->bitmap->height;
        state.counters["display_and_copies_MB"] = display / MB;
        state.counters["resident_after_build_MB"] = (built - before) / MB;
        state.counters["resident_after_loading_MB"] = (loaded - before) / MB;
        pic->release_display();
        state.counters["resident_after_release_MB"] = (resident_bytes() - before) / MB;
        benchmark::DoNotOptimize(pic.get());
    }
}
BENCHMARK(BM_DisplayMemory4096)->Iterations(1)->Unit(benchmark::kMillisecond);

// Recompositing every tile of a picture of range(0) x range(0) pixels with three layers into
// the display and the reduced copies, as after a change everywhere (update_tiles).
void BM_UpdateTiles(benchmark::State& state)
{
    Pools pools;
    const int size = static_cast<int>(state.range(0));
    const int processors = qvbench::processors_for(state.range(1));
    Pic pic(&pools.tiles, size, size);
    fill_layers(pic, 3);
    const int tiles = pic.tiles_across * pic.tiles_down;
    auto mark_all = [&]() {
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx)
                pic.invalidate_tile(nullptr, tx, ty);
    };
    mark_all();
    pic.update_tiles(1); // warm-up
    for (auto _ : state) {
        state.PauseTiming();
        mark_all();
        state.ResumeTiming();
        pic.update_tiles(1);
    }
    state.SetItemsProcessed(state.iterations() * tiles);
    state.counters["tiles"] = tiles;
    state.counters["processors"] = processors;
    reset_task_mgr_for_test();
}
BENCHMARK(BM_UpdateTiles)
    ->ArgNames({"size", "all_cpus"})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Args({4096, 0})
    ->Args({4096, 1})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The stroke being painted: changed canvas tiles written back and recomposited at once
// (redraw_all), over a picture of 1024 x 1024 pixels.
void BM_WriteBackAndRedraw(benchmark::State& state)
{
    Pools pools;
    const int processors = qvbench::processors_for(state.range(0));
    Pic pic(&pools.tiles, 1024, 1024);
    fill_layers(pic, 3);
    pic.stroke_opacity_mode = false;
    c_paper* paper = pic.get_paper();
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx)
            paper->load_tile(pic.current_layer->raster_tile(tx, ty), tx * TILE_SIZE, ty * TILE_SIZE);
    const int tiles = pic.tiles_across * pic.tiles_down;
    paper->reset_tile_states(PAPER_CHANGED);
    pic.redraw_all(); // warm-up
    for (auto _ : state) {
        paper->reset_tile_states(PAPER_CHANGED);
        pic.redraw_all();
    }
    state.SetItemsProcessed(state.iterations() * tiles);
    state.counters["processors"] = processors;
    reset_task_mgr_for_test();
}
BENCHMARK(BM_WriteBackAndRedraw)
    ->ArgNames({"all_cpus"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole-picture composite after opening a file (two passes, the first timed).
void BM_RedrawAllTimed(benchmark::State& state)
{
    Pools pools;
    const int processors = qvbench::processors_for(state.range(0));
    Pic pic(&pools.tiles, 2048, 2048);
    fill_layers(pic, 3);
    pic.redraw_all_timed(); // warm-up
    for (auto _ : state)
        benchmark::DoNotOptimize(pic.redraw_all_timed());
    state.counters["processors"] = processors;
    reset_task_mgr_for_test();
}
BENCHMARK(BM_RedrawAllTimed)
    ->ArgNames({"all_cpus"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
