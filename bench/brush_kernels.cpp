// Painting kernels over whole dabs, and the tip factory's requests.
//
// Dabs: a round tip at full opacity turned into coverage (tip x opacity, the coverage of a
// dab without selection or texture) row by row and composited with the normal, multiply and
// erase kernels over a 64 x 64 and a 1024 x 1024 patch of working canvas, on one core. A plain
// copy of the same cells stands beside them for scale. "Mpx/s" counts dab pixels.
//
// Tips: time per request at 4 and 60 pixels (resampled per dab), 64 (a cache hit) and 64
// rotated, and set_src_bitmap for a 400 x 400 source.
#include "brush/bitmap_factory.h"
#include "brush/paint_kernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace paint;

namespace {

BrushBitmap* disc(int n)
{
    BrushBitmap* b = new BrushBitmap(n);
    const double c = (n - 1) / 2.0, r = n / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double d = std::hypot(x - c, y - c) / r;
            const double v = d >= 1 ? 0 : (d < 0.8 ? 1 : (1 - d) / 0.2);
            *b->at(x, y) = static_cast<std::uint16_t>(v * 255);
        }
    return b;
}

struct Dab {
    int n;
    std::unique_ptr<BrushBitmap> tip;
    std::vector<std::uint16_t> cells, spare, coverage;
    std::uint16_t colour[3] = {12800, 40000, 52000};

    explicit Dab(int side) : n(side), tip(disc(side)), cells(std::size_t(side) * side * CELL_VALUES),
                             spare(cells.size()), coverage(side)
    {
        std::mt19937 gen(99);
        for (std::size_t i = 0; i < cells.size(); i += CELL_VALUES) {
            cells[i] = static_cast<std::uint16_t>((gen() % 256) << 8);
            for (int c = 1; c < 4; ++c)
                cells[i + c] = static_cast<std::uint16_t>((gen() % 256) << 8);
        }
    }

    void paint(paint_kernel kernel)
    {
        const int opacity = 256;
        c_dab_row row;
        row.coverage = coverage.data();
        row.colour_source = colour;
        row.count = n;
        for (int y = 0; y < n; ++y) {
            const std::uint16_t* t = tip->at(0, y);
            for (int x = 0; x < n; ++x)
                coverage[x] = static_cast<std::uint16_t>(t[x] * opacity);
            row.y = y;
            row.cells = cells.data() + std::size_t(y) * n * CELL_VALUES;
            kernel(&row);
        }
    }
};

void mpx(benchmark::State& state, int n)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(double(n) * n * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void bm_dab(benchmark::State& state, paint_kernel kernel)
{
    Dab dab(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dab.paint(kernel);
        benchmark::ClobberMemory();
    }
    mpx(state, dab.n);
}

void bm_dab_copy(benchmark::State& state)
{
    Dab dab(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::memcpy(dab.spare.data(), dab.cells.data(), dab.cells.size() * sizeof(std::uint16_t));
        benchmark::ClobberMemory();
    }
    mpx(state, dab.n);
}

BENCHMARK(bm_dab_copy)->Arg(64)->Arg(1024);
BENCHMARK_CAPTURE(bm_dab, normal, kernel_normal)->Arg(64)->Arg(1024);
BENCHMARK_CAPTURE(bm_dab, multiply, kernel_multiply)->Arg(64)->Arg(1024);
BENCHMARK_CAPTURE(bm_dab, erase, kernel_erase)->Arg(64)->Arg(1024);

struct Tips {
    std::unique_ptr<BrushBitmap> a{disc(400)}, b{disc(400)};
    BrushBitmap_factory factory;
    Tips() { factory.set_src_bitmap(a.get()); }
};

void bm_tip(benchmark::State& state)
{
    Tips tips;
    const double size = static_cast<double>(state.range(0));
    double f = 0;
    for (auto _ : state) {
        f += 0.37;
        if (f >= 1)
            f -= 1;
        benchmark::DoNotOptimize(tips.factory.tip_for_size(size, f, 1 - f));
    }
}

void bm_tip_rotated(benchmark::State& state)
{
    Tips tips;
    double angle = 0;
    int margin = 0;
    for (auto _ : state) {
        angle += 0.1;
        benchmark::DoNotOptimize(tips.factory.rotated(64, 0.25, 0.5, angle, tips.factory.scratch, &margin));
    }
}

void bm_set_src_bitmap(benchmark::State& state)
{
    Tips tips;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        tips.factory.set_src_bitmap(flip ? tips.b.get() : tips.a.get());
    }
}

BENCHMARK(bm_tip)->Arg(4)->Arg(60)->Arg(64);
BENCHMARK(bm_tip_rotated);
BENCHMARK(bm_set_src_bitmap)->Unit(benchmark::kMillisecond);

} // namespace
