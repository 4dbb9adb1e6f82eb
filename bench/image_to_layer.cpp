// A rendered 4096 x 4096 ARGB image copied into layer tiles: into an empty layer (every tile
// takes a buffer from the pool first) and into a full one (every tile already holds pixels),
// beside the reference that copies the same image rows with memcpy into one plain buffer of
// the image's size.
#include "raster/tiles.h"
#include "scripting/image_to_layer.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int SIDE = 4096;

QImage noise_image()
{
    QImage image(SIDE, SIDE, QImage::Format_ARGB32);
    std::mt19937 rng(3);
    for (int y = 0; y < SIDE; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < SIDE; ++x)
            row[x] = rng();
    }
    return image;
}

void count_bytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * SIDE * SIDE * 4);
}

void bm_reference_memcpy_rows(benchmark::State& state)
{
    const QImage image = noise_image();
    std::vector<unsigned char> plain(static_cast<std::size_t>(SIDE) * SIDE * 4);
    for (auto _ : state) {
        for (int y = 0; y < SIDE; ++y)
            std::memcpy(&plain[static_cast<std::size_t>(y) * SIDE * 4], image.constScanLine(y), SIDE * 4);
        benchmark::ClobberMemory();
    }
    count_bytes(state);
}
BENCHMARK(bm_reference_memcpy_rows)->Unit(benchmark::kMillisecond);

void bm_copy_into_empty_layer(benchmark::State& state)
{
    const QImage image = noise_image();
    paint::TileMgr pool;
    paint::Tiles grid(&pool, SIDE / 64, SIDE / 64);
    // The pool's blocks once taken from the C runtime, as in a program that has painted before.
    paint::copy_image_to_tiles(&pool, &grid, 0, 0, SIDE, SIDE, image, 0, 0, true);
    for (auto _ : state) {
        state.PauseTiming();
        grid.release_all();
        state.ResumeTiming();
        paint::copy_image_to_tiles(&pool, &grid, 0, 0, SIDE, SIDE, image, 0, 0, true);
        benchmark::ClobberMemory();
    }
    count_bytes(state);
}
BENCHMARK(bm_copy_into_empty_layer)->Unit(benchmark::kMillisecond);

void bm_copy_into_full_layer(benchmark::State& state)
{
    const QImage image = noise_image();
    paint::TileMgr pool;
    paint::Tiles grid(&pool, SIDE / 64, SIDE / 64);
    for (int ty = 0; ty < grid.down(); ++ty)
        for (int tx = 0; tx < grid.across(); ++tx)
            grid.ensure_tile(tx, ty, 0x40);
    for (auto _ : state) {
        paint::copy_image_to_tiles(&pool, &grid, 0, 0, SIDE, SIDE, image, 0, 0, true);
        benchmark::ClobberMemory();
    }
    count_bytes(state);
}
BENCHMARK(bm_copy_into_full_layer)->Unit(benchmark::kMillisecond);

} // namespace
