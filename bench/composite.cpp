// Full recomposite of a 4096 x 4096 layered picture (folders, a pass-through folder, clipping
// groups, a mask, several blend modes) with 10 and with 30 layers, on one processor and on
// all of them, in megapixels a second; beside it, as the limit, a plain copy of the same
// bytes tile by tile on one and on all processors.
//
// Every iteration starts from a rebuilt tree, so every folder and clipping cache is recomputed
// as after opening a file.  The first composite runs before timing starts (the tile pools
// then hold every buffer the caches need), and every case runs a fixed number of iterations.
// Compare the all_cpus:1 rows with the all_cpus:0 rows of the same run, or read
// BM_RecompositeAgainstLimit, which runs both and the two limits in turn and prints the share
// of the compute limit's speed-up.
//
// The recomposite and the compute limit also report what their processors did over each
// batch (bench/batch_timeline.h): processor time, share of the processors, the last thread's
// late start and the tail spent waiting for the last items.  Pin the runs (taskset) to read
// them against a known number of processors.

#include "bench/app_pools.h"
#include "bench/batch_timeline.h"
#include "bench/processors.h"
#include "document/picture.h"
#include "raster/compositor.h"
#include "raster/tile_mgr.h"
#include "tests/document/sample_picture.h"
#include "tasks/task_mgr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
constexpr int TILES = (SIDE / TILE_SIZE) * (SIDE / TILE_SIZE);
// One tile in four of every layer has pixels.
constexpr int SPARSITY = 4;
constexpr int ITERATIONS = 8;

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

// The whole picture from a fresh tree: one batch on all processors, inline on one.
void recomposite(Pic& pic)
{
    pic.rebuild_layer_tree();
    compose_picture(pic.tree, pic.compose_context(), &pic.background,
                    [](int, int, const Tile& tile) { benchmark::DoNotOptimize(tile.data); });
}

void BM_Recomposite(benchmark::State& state)
{
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    const int processors = qvbench::processors_for(state.range(1));
    Pic& pic = *f.pic;
    recomposite(pic); // warm-up
    qvbench::batch_timeline timeline;
    for (auto _ : state) {
        state.PauseTiming();
        pic.rebuild_layer_tree();
        state.ResumeTiming();
        timeline.begin();
        compose_picture(pic.tree, pic.compose_context(), &pic.background, [&](int, int, const Tile& tile) {
            benchmark::DoNotOptimize(tile.data);
            timeline.item_done();
        });
        timeline.end();
    }
    timeline.report(state, processors);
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
    ->Iterations(ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The composite's bytes copied tile by tile from the background into a picture-sized buffer,
// as one batch of the pool like the recomposite: what merely producing the picture costs on
// that many processors (a memory-bound limit).
// The background tile copied into every tile of a picture-sized buffer, as one batch.
class PlainCopy {
public:
    PlainCopy() : picture_(static_cast<std::size_t>(TILES) * Tile::RAW_SIZE)
    {
        pool_.alloc_tile(&background_);
        std::memset(background_.data, 255, Tile::RAW_SIZE);
    }
    ~PlainCopy() { pool_.free_tile(&background_); }
    PlainCopy(const PlainCopy&) = delete;
    PlainCopy& operator=(const PlainCopy&) = delete;

    void run()
    {
        run_indexed("blend", TILES, [&](int i) {
            std::memcpy(picture_.data() + static_cast<std::size_t>(i) * Tile::RAW_SIZE,
                        background_.data, Tile::RAW_SIZE);
        });
        benchmark::ClobberMemory();
    }

private:
    TileMgr pool_;
    Tile background_;
    std::vector<unsigned char> picture_;
};

void BM_PlainCopy(benchmark::State& state)
{
    const int processors = qvbench::processors_for(state.range(0));
    PlainCopy copy;
    copy.run(); // warm-up: the buffer's pages
    for (auto _ : state)
        copy.run();
    state.counters["processors"] = processors;
    state.counters["MP/s"] = benchmark::Counter(double(SIDE) * SIDE / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    reset_task_mgr_for_test();
}
BENCHMARK(BM_PlainCopy)
    ->ArgNames({"all_cpus"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(ITERATIONS * 8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The compute-bound limit: the same number of items as tiles, each a fixed run of integer
// arithmetic, as one batch.  On a machine shared with other work the all_cpus:1 / all_cpus:0
// ratio of this case is what the processors free at that moment can give.  Every batch pays
// the same fixed costs on a busy machine (the workers' wake-up, a preempted last item: see
// start_lag_ms and tail_ms), which weigh more in a shorter batch: BM_ComputeLimitShort runs
// items of 8,000 steps, a batch about as long as the 10-layer recomposite on one processor,
// to read that row against.
void compute_limit(benchmark::State& state, int steps)
{
    const int processors = qvbench::processors_for(state.range(0));
    std::vector<std::uint32_t> results(TILES);
    auto work = [&](qvbench::batch_timeline& timeline) {
        timeline.begin();
        run_indexed("blend", TILES, [&](int i) {
            std::uint32_t x = static_cast<std::uint32_t>(i) + 1;
            for (int k = 0; k < steps; ++k)
                x = x * 1664525u + 1013904223u;
            results[static_cast<std::size_t>(i)] = x;
            timeline.item_done();
        });
        timeline.end();
        benchmark::DoNotOptimize(results.data());
    };
    qvbench::batch_timeline warm_up, timeline;
    work(warm_up);
    for (auto _ : state)
        work(timeline);
    timeline.report(state, processors);
    state.counters["processors"] = processors;
    reset_task_mgr_for_test();
}

// One processor and all, timed as the recomposites are.
void compute_limit_runs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"all_cpus"})->Arg(0)->Arg(1)->Iterations(ITERATIONS)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_ComputeLimit(benchmark::State& state)
{
    compute_limit(state, 20000);
}
BENCHMARK(BM_ComputeLimit)->Apply(compute_limit_runs);

void BM_ComputeLimitShort(benchmark::State& state)
{
    compute_limit(state, 8000);
}
BENCHMARK(BM_ComputeLimitShort)->Apply(compute_limit_runs);

// The row to read the recomposite's gain from processors by: one processor and all, the
// recomposite and the compute limit, the four runs in turn in every iteration, so that a host
// that gets busier or quieter during the run moves both sides alike.  Counters: each side's
// milliseconds on one processor and on all, "speedup" (the recomposite's one-processor time
// over its all-processor time), "limit_speedup" (the same for the compute limit), "share",
// the first over the second (the aim: at least 0.9), and "copy_speedup", the same for the
// plain copy of BM_PlainCopy, a limit for work bound by memory traffic.
void BM_RecompositeAgainstLimit(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    Fixture& f = fixture(static_cast<int>(state.range(0)));
    Pic& pic = *f.pic;
    std::vector<std::uint32_t> results(TILES);
    auto compose = [&] {
        compose_picture(pic.tree, pic.compose_context(), &pic.background,
                        [](int, int, const Tile& tile) { benchmark::DoNotOptimize(tile.data); });
    };
    auto limit = [&] {
        run_indexed("blend", TILES, [&](int i) {
            std::uint32_t x = static_cast<std::uint32_t>(i) + 1;
            for (int k = 0; k < 20000; ++k)
                x = x * 1664525u + 1013904223u;
            results[static_cast<std::size_t>(i)] = x;
        });
        benchmark::DoNotOptimize(results.data());
    };
    PlainCopy copy;
    // [all][0: recomposite, 1: compute limit, 2: plain copy]
    double secs[2][3] = {{0, 0, 0}, {0, 0, 0}};
    for (auto _ : state) {
        for (int all = 0; all < 2; ++all) {
            qvbench::processors_for(all);
            // Untimed: starts the pool's threads, and the timed recomposite finds the tile
            // pools as one on the same processors left them.
            pic.rebuild_layer_tree();
            compose();
            pic.rebuild_layer_tree();
            auto t0 = clock::now();
            compose();
            secs[all][0] += std::chrono::duration<double>(clock::now() - t0).count();
            t0 = clock::now();
            limit();
            secs[all][1] += std::chrono::duration<double>(clock::now() - t0).count();
            t0 = clock::now();
            copy.run();
            secs[all][2] += std::chrono::duration<double>(clock::now() - t0).count();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["one_ms"] = 1e3 * secs[0][0] / n;
    state.counters["all_ms"] = 1e3 * secs[1][0] / n;
    state.counters["limit_one_ms"] = 1e3 * secs[0][1] / n;
    state.counters["limit_all_ms"] = 1e3 * secs[1][1] / n;
    const double speedup = secs[0][0] / secs[1][0], limit_speedup = secs[0][1] / secs[1][1];
    state.counters["speedup"] = speedup;
    state.counters["limit_speedup"] = limit_speedup;
    state.counters["share"] = speedup / limit_speedup;
    state.counters["copy_speedup"] = secs[0][2] / secs[1][2];
    state.counters["processors"] = qvbench::all_processors();
    reset_task_mgr_for_test();
}
BENCHMARK(BM_RecompositeAgainstLimit)
    ->ArgNames({"layers"})
    ->Arg(10)
    ->Arg(30)
    ->Iterations(3 * ITERATIONS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
