// Edits on a 4096 x 4096 layer: a long brush stroke announced dab by dab through commit_area
// and closed as one undo step (dabs a second), announcing a dab over tiles already loaded and
// saved in the open edit (the cost of one state test per tile), and undo plus redo of a stroke
// that touched a few hundred tiles (the tiles only change hands).

#include "bench/one_layer_picture.h"
#include "document/edit_scope.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
constexpr int RADIUS = 20;

OneLayerPicture& fixture()
{
    static OneLayerPicture f(SIDE);
    f.use();
    return f;
}

struct Dab {
    int x, y;
};

// A wave across the picture, one dab every 4 pixels.
std::vector<Dab> wave()
{
    std::vector<Dab> dabs;
    for (int x = 0; x < SIDE; x += 4)
        dabs.push_back({x, static_cast<int>(SIDE * (0.5 + 0.4 * std::sin(x * 6.2831853 * 2.0 / SIDE)))});
    return dabs;
}

void paint_disc(Pic& pic, const Dab& d)
{
    pic.commit_area(d.x - RADIUS, d.y - RADIUS, 2 * RADIUS + 1, 2 * RADIUS + 1);
    be_bitmap* bmp = pic.paper->bitmap;
    for (int y = d.y - RADIUS; y <= d.y + RADIUS; ++y) {
        if (y < 0 || y >= SIDE)
            continue;
        for (int x = d.x - RADIUS; x <= d.x + RADIUS; ++x) {
            if (x < 0 || x >= SIDE || (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) > RADIUS * RADIUS)
                continue;
            std::uint16_t* p = bmp->pixel(x, y);
            p[PAPER_ALPHA] = 65280;
            p[PAPER_BLUE] = 200 << 8;
            p[PAPER_GREEN] = 100 << 8;
            p[PAPER_RED] = 50 << 8;
        }
    }
}

void BM_StrokeAsOneEdit(benchmark::State& state)
{
    OneLayerPicture& f = fixture();
    const std::vector<Dab> dabs = wave();
    for (auto _ : state) {
        c_edit_scope edit(f.pic.get(), nullptr, 2);
        for (const Dab& d : dabs)
            paint_disc(*f.pic, d);
        edit.end();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dabs.size()));
    f.pic->clear_undo();
}
BENCHMARK(BM_StrokeAsOneEdit)->Unit(benchmark::kMillisecond);

void BM_AnnounceLoadedTiles(benchmark::State& state)
{
    OneLayerPicture& f = fixture();
    c_edit_scope edit(f.pic.get(), nullptr, 2);
    f.pic->commit_area(1000, 1000, 2 * RADIUS + 1, 2 * RADIUS + 1);
    for (auto _ : state)
        f.pic->commit_area(1000, 1000, 2 * RADIUS + 1, 2 * RADIUS + 1);
    edit.end();
    state.SetItemsProcessed(state.iterations());
    f.pic->clear_undo();
}
BENCHMARK(BM_AnnounceLoadedTiles);

void BM_UndoRedoStroke(benchmark::State& state)
{
    OneLayerPicture& f = fixture();
    {
        c_edit_scope edit(f.pic.get(), nullptr, 2);
        for (const Dab& d : wave())
            paint_disc(*f.pic, d);
        edit.end();
    }
    const int tiles = static_cast<UndoPaintData*>(f.pic->history.undo_stack.back())->saved_count();
    for (auto _ : state) {
        f.pic->undo();
        f.pic->redo();
    }
    state.counters["tiles"] = tiles;
    f.pic->clear_undo();
}
BENCHMARK(BM_UndoRedoStroke)->Unit(benchmark::kMicrosecond);

} // namespace
