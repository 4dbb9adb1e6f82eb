// Seed fills on a 4096 x 4096 picture, in megapixels of the region a second: a flat picture
// filled from the composite, from the working canvas (its tiles loaded), from the composite
// with antialias and expand 16, a maze of one-pixel walls, and the simple magic wand writing
// into the selection with its tile backups.  Each has its reference beside it: a plain
// 4-connected flood fill with a queue of points over the same pixels, writing the same result
// bitmap.

#include "bench/one_layer_picture.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/dib.h"
#include "foundation/params.h"
#include "geometry/fill_entry.h"
#include "raster/layer.h"
#include "raster/tiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
using mask = c_bitmap<unsigned char>;

// The picture with its display bitmap either flat grey or a maze, and its layer flat grey.
struct FillPicture {
    OneLayerPicture base{SIDE};
    std::unique_ptr<mask> one{new mask(SIDE, SIDE)};
    std::unique_ptr<mask> two{new mask(SIDE, SIDE)};

    FillPicture()
    {
        Layer* layer = base.layer;
        for (int ty = 0; ty < base.pic->tiles_down; ++ty)
            for (int tx = 0; tx < base.pic->tiles_across; ++tx) {
                layer->image->raster->ensure_tile(tx, ty, 0);
                c_tile_access(layer->raster_tile(tx, ty)).fill(120);
            }
        flat();
        // The working canvas holds the layer, as after the views have shown it.
        for (int ty = 0; ty < base.pic->tiles_down; ++ty)
            for (int tx = 0; tx < base.pic->tiles_across; ++tx)
                base.pic->load_paper_tile(tx, ty);
        base.pic->paper->reset_tile_states(PAPER_LOADED);
    }
    Pic& pic() { return *base.pic; }
    // The composite a flat grey.
    void flat() { base.pic->display->fill(120, 120, 120); }
    // A perfect maze of one-pixel black walls on white: cells on even rows and columns, each
    // open to the north or the east (chosen at random, fixed seed).
    void maze()
    {
        base.pic->display->fill(0, 0, 0);
        std::mt19937 rng(37);
        auto open = [&](int x, int y) {
            unsigned char* p = base.pic->display->pixel(x + 1, y + 1);
            p[0] = p[1] = p[2] = 255;
        };
        for (int y = 0; y < SIDE; y += 2)
            for (int x = 0; x < SIDE; x += 2) {
                open(x, y);
                const bool north = y > 0 && (x + 2 >= SIDE || (rng() & 1));
                if (north)
                    open(x, y - 1);
                else if (x + 2 < SIDE)
                    open(x + 1, y);
            }
    }
};

FillPicture& fixture()
{
    static FillPicture f;
    f.base.use();
    return f;
}

// ---- The reference: a queue of points ----------------------------------------------------------

// Flood fill from (x, y) over the pixels `accept` takes, 4-connected, into the result bitmap;
// the pixels filled.
template <class Accept>
long long queue_fill(mask& out, int x, int y, Accept accept)
{
    std::memset(out.pixels, 0, static_cast<std::size_t>(SIDE) * SIDE);
    std::vector<std::uint32_t> queue;
    queue.reserve(1 << 20);
    auto visit = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= SIDE || py >= SIDE)
            return;
        unsigned char* o = out.pixel(px, py);
        if (*o || !accept(px, py))
            return;
        *o = 255;
        queue.push_back(static_cast<std::uint32_t>(py) * SIDE + static_cast<std::uint32_t>(px));
    };
    visit(x, y);
    long long filled = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int px = static_cast<int>(queue[head] % SIDE), py = static_cast<int>(queue[head] / SIDE);
        ++filled;
        visit(px - 1, py);
        visit(px + 1, py);
        visit(px, py - 1);
        visit(px, py + 1);
    }
    return filled;
}

// The composite's pixels within the tolerance of the seed's colour.
auto composite_accept(Pic& pic, int x, int y, int tolerance)
{
    const unsigned char* s = pic.display->pixel(x + 1, y + 1);
    const int b = s[0], g = s[1], r = s[2];
    const c_dib24* dib = pic.display;
    return [=](int px, int py) {
        const unsigned char* p = dib->pixel(px + 1, py + 1);
        return std::abs(p[0] - b) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - r) <= tolerance;
    };
}

// The working canvas's pixels within the tolerance (times 256) of the seed's values.
auto canvas_accept(Pic& pic, int x, int y, int tolerance)
{
    const be_bitmap* canvas = pic.paper->bitmap;
    const std::uint16_t* s = canvas->pixel(x, y);
    const int a = s[0], b = s[1], g = s[2], r = s[3], t = tolerance * 256;
    return [=](int px, int py) {
        const std::uint16_t* p = canvas->pixel(px, py);
        return p[0] >= 1 && std::abs(p[0] - a) <= t && std::abs(p[1] - b) <= t && std::abs(p[2] - g) <= t &&
               std::abs(p[3] - r) <= t;
    };
}

void report(benchmark::State& state, long long pixels)
{
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// ---- The fills ---------------------------------------------------------------------------------

enum fill_case { FLAT_COMPOSITE, FLAT_CANVAS, ANTIALIAS_EXPAND, MAZE };

seed_fill_options options_for(fill_case c)
{
    seed_fill_options o;
    o.antialias = 0;
    o.use_all_layers = c != FLAT_CANVAS;
    if (c == ANTIALIAS_EXPAND) {
        o.antialias = 1;
        o.expand = 16;
    }
    return o;
}

void prepare(FillPicture& f, fill_case c)
{
    if (c == MAZE)
        f.maze();
    else
        f.flat();
}

void BM_SeedFill(benchmark::State& state)
{
    const fill_case c = static_cast<fill_case>(state.range(0));
    FillPicture& f = fixture();
    prepare(f, c);
    long long region = 0;
    {
        // One fill before the timing: the result bitmaps' pages are touched once.
        seed_fill_options o = options_for(c);
        seed_fill(nullptr, &f.pic(), 0, 0, f.one.get(), f.two.get(), &o);
    }
    for (auto _ : state) {
        seed_fill_options o = options_for(c);
        mask* result = seed_fill(nullptr, &f.pic(), 0, 0, f.one.get(), f.two.get(), &o);
        benchmark::DoNotOptimize(result);
        region = static_cast<long long>(o.result_bounds[1] - o.result_bounds[0]) * (o.result_bounds[3] - o.result_bounds[2]);
    }
    report(state, c == MAZE ? static_cast<long long>(SIDE) * SIDE : region);
}

void BM_QueueFillReference(benchmark::State& state)
{
    const fill_case c = static_cast<fill_case>(state.range(0));
    FillPicture& f = fixture();
    prepare(f, c);
    long long filled = 0;
    for (auto _ : state) {
        if (c == FLAT_CANVAS)
            filled = queue_fill(*f.one, 0, 0, canvas_accept(f.pic(), 0, 0, 32));
        else
            filled = queue_fill(*f.one, 0, 0, composite_accept(f.pic(), 0, 0, 32));
        benchmark::DoNotOptimize(filled);
    }
    report(state, c == MAZE ? static_cast<long long>(SIDE) * SIDE : filled);
}

// The simple wand into the selection inside a magic-wand edit, each touched tile saved; the
// edit is opened and closed (and the selection cleared) outside the timing.
void BM_MagicWandSimple(benchmark::State& state)
{
    FillPicture& f = fixture();
    f.flat();
    prm::wand_all_layers = true;
    prm::wand_size_limit_on = false;
    prm::wand_contiguous = true;
    prm::wand_tolerance = 32;
    Pic& pic = f.pic();
    for (auto _ : state) {
        state.PauseTiming();
        pic.paper->clear_selection();
        pic.clear_undo();
        pic.begin_edit(nullptr, 7);
        state.ResumeTiming();
        magic_wand_simple(&pic, 0, 0);
        state.PauseTiming();
        pic.end_edit();
        state.ResumeTiming();
    }
    pic.paper->clear_selection();
    pic.clear_undo();
    report(state, static_cast<long long>(SIDE) * SIDE);
}

void BM_MagicWandQueueReference(benchmark::State& state)
{
    FillPicture& f = fixture();
    f.flat();
    Pic& pic = f.pic();
    c_bitmap_shift<unsigned char>* sel = pic.get_selection_mask();
    long long filled = 0;
    for (auto _ : state) {
        // The queue fill marks a bitmap of its own; its region then goes into the selection.
        filled = queue_fill(*f.one, 0, 0, composite_accept(pic, 0, 0, 32));
        for (int y = 0; y < SIDE; ++y)
            std::memcpy(sel->at(0, y), f.one->pixel(0, y), SIDE);
        benchmark::DoNotOptimize(filled);
    }
    pic.paper->clear_selection();
    report(state, filled);
}

} // namespace

BENCHMARK(BM_SeedFill)->Arg(FLAT_COMPOSITE)->Arg(FLAT_CANVAS)->Arg(ANTIALIAS_EXPAND)->Arg(MAZE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueFillReference)->Arg(FLAT_COMPOSITE)->Arg(FLAT_CANVAS)->Arg(ANTIALIAS_EXPAND)->Arg(MAZE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicWandSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicWandQueueReference)->Unit(benchmark::kMillisecond);
