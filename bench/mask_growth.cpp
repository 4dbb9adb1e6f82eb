// Selection growth and shrink by a disc over a 2048 x 2048 mask: a large uniformly selected
// area (a filled ellipse with a soft rim) and a mask of scattered soft dots, at radii 1, 10 and 50.
#include "raster/mask_growth.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Two generators build byte masks, stored row by row without padding, and one template times
// either the dilation or the erosion of such a mask into a buffer of the same size. Each benchmark
// passes its mask and takes the disc radius from its registered argument. Sources are only read,
// so repeated runs see the same input.
constexpr int SIZE = 2048;
using bytes = std::vector<unsigned char>;

bytes ellipse_mask()
{
    bytes m(static_cast<std::size_t>(SIZE) * SIZE, 0);
    const double cx = SIZE / 2.0, cy = SIZE / 2.0, rx = SIZE * 0.4, ry = SIZE * 0.3;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
            // Scaled by the horizontal radius, 819.2: on the middle row, 819 pixels from the
            // centre gives 0.2 and a value near 51, while 818 gives 1.2 and so 255.
            const double edge = (1.0 - d) * rx; // pixels inside the rim
            m[static_cast<std::size_t>(y) * SIZE + x] =
                edge >= 1.0 ? 255 : edge <= 0.0 ? 0 : static_cast<unsigned char>(255 * edge);
        }
    return m;
}

bytes dots_mask()
{
    bytes m(static_cast<std::size_t>(SIZE) * SIZE, 0);
    std::mt19937 rng(7);
    for (int k = 0; k < 400; ++k) {
        const int cx = static_cast<int>(rng() % SIZE), cy = static_cast<int>(rng() % SIZE);
        for (int y = cy - 6; y <= cy + 6; ++y)
            for (int x = cx - 6; x <= cx + 6; ++x) {
                if (x < 0 || y < 0 || x >= SIZE || y >= SIZE)
                    continue;
                const double d = std::hypot(x - cx, y - cy);
                // The square's corners lie about 8.5 from the centre, where the formula would go
                // negative. Distance 3 gives 127; where dots overlap, the later one overwrites the
                // earlier.
                if (d < 6)
                    m[static_cast<std::size_t>(y) * SIZE + x] = static_cast<unsigned char>(255 * (1 - d / 6));
            }
    }
    return m;
}

template <bool Grow>
void run(benchmark::State& state, const bytes& src)
{
    const int r = static_cast<int>(state.range(0));
    bytes dst(src.size());
    for (auto _ : state) {
        // This refill is inside the timed loop, so its cost counts in every result.
        std::fill(dst.begin(), dst.end(), Grow ? 0 : 255);
        if (Grow)
            paint::dilate_by_disc(src.data(), SIZE, SIZE, SIZE, r, dst.data(), SIZE);
        else
            paint::erode_by_disc(src.data(), SIZE, SIZE, SIZE, r, dst.data(), SIZE);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

void BM_grow_uniform_area(benchmark::State& state)
{
    // Static, because the library may call this function several times while choosing an iteration
    // count.
    static const bytes src = ellipse_mask();
    run<true>(state, src);
}
void BM_shrink_uniform_area(benchmark::State& state)
{
    static const bytes src = ellipse_mask();
    run<false>(state, src);
}
void BM_grow_dots(benchmark::State& state)
{
    static const bytes src = dots_mask();
    run<true>(state, src);
}

BENCHMARK(BM_grow_uniform_area)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_shrink_uniform_area)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_grow_dots)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
