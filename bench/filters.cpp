// Per-tile filters on a 4096 x 4096 layer (megapixels a second): the tone-curve filter running a
// whole preview pass (every tile from the backup into the layer, with the tile bookkeeping), the
// HSV filter doing the same, and the reference: a plain lookup of every byte through one table a
// channel over the same bytes laid out flat.

#include "bench/one_layer_picture.h"
#include "document/filter.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
constexpr double PIXELS = double(SIDE) * SIDE;

// The layer filled with noise; `flat` holds its tiles' bytes one after another.
struct Fixture : OneLayerPicture {
    Fixture() : OneLayerPicture(SIDE)
    {
        std::mt19937 rng(5);
        for (int ty = 0; ty < pic->tiles_down; ++ty)
            for (int tx = 0; tx < pic->tiles_across; ++tx) {
                layer->image->raster->ensure_tile(tx, ty, 0);
                c_tile_access w(layer->raster_tile(tx, ty));
                for (int i = 0; i < w.count; i += 4) {
                    const std::uint32_t r = rng();
                    for (int k = 0; k < 4 && i + k < w.count; ++k)
                        w.pixels[i + k] = static_cast<unsigned char>(r >> (8 * k));
                }
                flat.insert(flat.end(), w.pixels, w.pixels + w.count);
            }
    }
    std::vector<unsigned char> flat;
};

Fixture& fixture()
{
    static Fixture f;
    f.use();
    return f;
}

// An S-shaped tone curve and per-channel curves, as a tone dialog might set them.
void tone_tables(Filter& f)
{
    for (int i = 0; i < 256; ++i) {
        const int s = i < 128 ? i * i / 128 : 255 - (255 - i) * (255 - i) / 128;
        f.master[i] = static_cast<unsigned char>(s);
        f.red[i] = static_cast<unsigned char>(i * 9 / 10 + 20);
        f.green[i] = static_cast<unsigned char>(i);
        f.blue[i] = static_cast<unsigned char>(255 - i);
        f.alpha[i] = static_cast<unsigned char>(i);
    }
}

void run_preview(benchmark::State& state, Filter& filter)
{
    for (auto _ : state) {
        filter.invalidate();
        int budget = INT_MAX / 2;
        bool done = true;
        filter.update_preview(budget, done);
        benchmark::DoNotOptimize(done);
    }
    state.counters["MP/s"] = benchmark::Counter(PIXELS / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ToneCurveFilter(benchmark::State& state)
{
    Fixture& f = fixture();
    Filter filter(f.layer);
    tone_tables(filter);
    run_preview(state, filter);
    filter.cancel();
}
BENCHMARK(BM_ToneCurveFilter)->Unit(benchmark::kMillisecond);

void BM_HsvFilter(benchmark::State& state)
{
    Fixture& f = fixture();
    c_filter_hsv filter(f.layer);
    for (int i = 0; i < 360; ++i)
        filter.hue[i] = (i + 30) % 360;
    for (int i = 0; i < 256; ++i) {
        filter.saturation[i] = static_cast<unsigned char>(i * 3 / 4);
        filter.value[i] = static_cast<unsigned char>(i);
    }
    run_preview(state, filter);
    filter.cancel();
}
BENCHMARK(BM_HsvFilter)->Unit(benchmark::kMillisecond);

// The reference: the same bytes, one table a channel, from one flat buffer into another.
void BM_TableLookupReference(benchmark::State& state)
{
    Fixture& f = fixture();
    unsigned char map[PIXEL_BYTES][256];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < PIXEL_BYTES; ++c)
            map[c][i] = static_cast<unsigned char>((i * (c + 3)) & 255);
    std::vector<unsigned char> out(f.flat.size());
    const unsigned char* in = f.flat.data();
    const size_t n = f.flat.size();
    for (auto _ : state) {
        unsigned char* o = out.data();
        for (size_t i = 0; i < n; i += PIXEL_BYTES)
            for (int c = 0; c < PIXEL_BYTES; ++c)
                o[i + c] = map[c][in[i + c]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] = benchmark::Counter(PIXELS / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TableLookupReference)->Unit(benchmark::kMillisecond);

} // namespace
