// A bucket click on a 4000 x 3000 picture whose layer holds a closed outline around almost all
// of it, in milliseconds a click and the process's peak resident memory: with the plain
// options, with the gaps closed (the wand's 10109 and 10110) and with the selection as the area
// to fill (10210, a click inside a selection over the middle). Each click allocates its two picture-sized 8-bit
// bitmaps, finds the region and fills it into the layer as one paint operation.
//
// The reference does the same work plainly: two picture-sized bitmaps, a 4-connected flood
// fill with a queue of points over the composite into one of them, and the region's pixels
// written into the layer tile by tile.
//
// Run each case on its own (--benchmark_filter) for a peak memory of that case alone.

#include "bench/app_pools.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/dib.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace paint;

namespace {

constexpr int W = 4000, H = 3000;
// The outline: two pixels wide, from (40, 40) to (W - 40, H - 40).
constexpr int EDGE = 40;

using mask = c_bitmap<unsigned char>;

double peak_rss_mb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct BucketPicture {
    TileMgr tiles;
    ScTileMgr sc_tiles;
    std::unique_ptr<Pic> pic;
    Layer* layer = nullptr;
    std::unique_ptr<c_brush_mgr> mgr;
    c_brush brush;
    std::unique_ptr<BrushEngine> engine;

    BucketPicture()
    {
        use_app_pools(&tiles, &sc_tiles);
        pic = std::make_unique<Pic>(&tiles, W, H);
        layer = pic->new_layer(0);
        pic->set_current_layer(layer);
        pic->rebuild_layer_tree();
        mgr = std::make_unique<c_brush_mgr>();
        mgr->set_current_brush(&brush, false);
        engine = std::make_unique<BrushEngine>();
        engine->tool_id = 8;
        draw_outline();
    }
    ~BucketPicture()
    {
        engine.reset();
        mgr.reset();
    }
    void draw_outline()
    {
        auto dot = [&](int x, int y) {
            layer->image->raster->ensure_tile(x / 64, y / 64, 0);
            unsigned char* p = c_tile_access(layer->raster_tile(x / 64, y / 64)).pixel(x % 64, y % 64);
            std::memset(p, 0, PIXEL_BYTES);
            p[PIXEL_BYTES - 1] = 255;
        };
        for (int i = EDGE; i < W - EDGE; ++i)
            for (int k = 0; k < 2; ++k) {
                dot(i, EDGE + k);
                dot(i, H - EDGE - 1 - k);
            }
        for (int j = EDGE; j < H - EDGE; ++j)
            for (int k = 0; k < 2; ++k) {
                dot(EDGE + k, j);
                dot(W - EDGE - 1 - k, j);
            }
        pic->invalidate_layer(layer);
        pic->redraw_all();
        pic->paper->reset_tile_states(PAPER_NOT_LOADED);
        pic->clear_undo();
    }
};

BucketPicture& fixture()
{
    static BucketPicture f;
    use_app_pools(&f.tiles, &f.sc_tiles);
    return f;
}

enum bucket_case { PLAIN, CLOSE_GAPS, USE_SELECTION };

// The bucket's settings of the case; with the selection as the area, a 1000 x 1000 square in
// the middle is selected.
void prepare(BucketPicture& f, bucket_case c)
{
    prm::bucket_all_layers = true;
    prm::bucket_antialias = true;
    prm::bucket_expand = 0;
    prm::bucket_tolerance = 32;
    prm::bucket_size_limit_on = false;
    prm::bucket_contiguous = true;
    prm::bucket_target = 0;
    prm::bucket_opacity = 256;
    prm::close_gaps_on = c == CLOSE_GAPS;
    prm::close_gaps_width = 10;
    prm::bucket_use_selection = c == USE_SELECTION;
    f.pic->paper->clear_selection();
    f.pic->has_selection = false;
    if (c == USE_SELECTION) {
        c_bitmap_shift<unsigned char>* sel = f.pic->get_selection_mask();
        for (int y = H / 2 - 500; y < H / 2 + 500; ++y)
            std::memset(sel->at(W / 2 - 500, y), 255, 1000);
        f.pic->has_selection = true;
    }
}

void BM_BucketClick(benchmark::State& state)
{
    const bucket_case c = static_cast<bucket_case>(state.range(0));
    BucketPicture& f = fixture();
    prepare(f, c);
    // Inside the selection when it is the area to fill.
    const int x = c == USE_SELECTION ? W / 2 : 100, y = c == USE_SELECTION ? H / 2 : 100;
    for (auto _ : state) {
        f.engine->begin_paint(f.pic.get(), nullptr, 8);
        f.engine->bucket_click(x, y);
        f.engine->end_paint();
        state.PauseTiming();
        f.pic->undo();
        f.pic->clear_undo();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak_rss_mb();
}

// The reference: the same region found by a queue fill over the composite and written as
// pixels into a picture-sized buffer.
void BM_QueueBucketReference(benchmark::State& state)
{
    BucketPicture& f = fixture();
    prepare(f, PLAIN);
    const c_dib24* dib = f.pic->display;
    std::vector<unsigned char> out(static_cast<std::size_t>(W) * H * PIXEL_BYTES, 0);
    for (auto _ : state) {
        mask one(W, H), two(W, H);
        std::memset(one.pixels, 0, static_cast<std::size_t>(W) * H);
        std::memset(two.pixels, 0, static_cast<std::size_t>(W) * H);
        const unsigned char* s = dib->pixel(101, 101);
        auto accept = [&](int px, int py) {
            const unsigned char* p = dib->pixel(px + 1, py + 1);
            return std::abs(p[0] - s[0]) <= 32 && std::abs(p[1] - s[1]) <= 32 && std::abs(p[2] - s[2]) <= 32;
        };
        std::vector<std::uint32_t> queue;
        queue.reserve(1 << 20);
        auto visit = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= W || py >= H)
                return;
            unsigned char* o = one.pixel(px, py);
            if (*o || !accept(px, py))
                return;
            *o = 255;
            queue.push_back(static_cast<std::uint32_t>(py) * W + static_cast<std::uint32_t>(px));
        };
        visit(100, 100);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int px = static_cast<int>(queue[head] % W), py = static_cast<int>(queue[head] / W);
            visit(px - 1, py);
            visit(px + 1, py);
            visit(px, py - 1);
            visit(px, py + 1);
        }
        for (int y = 0; y < H; ++y) {
            const unsigned char* m = one.pixel(0, y);
            unsigned char* p = &out[static_cast<std::size_t>(y) * W * PIXEL_BYTES];
            for (int x = 0; x < W; ++x, p += PIXEL_BYTES)
                if (m[x]) {
                    std::memset(p, 0, PIXEL_BYTES - 1);
                    p[PIXEL_BYTES - 1] = m[x];
                }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["peak_MB"] = peak_rss_mb();
}

} // namespace

BENCHMARK(BM_BucketClick)->ArgName("case")->Arg(PLAIN)->Arg(CLOSE_GAPS)->Arg(USE_SELECTION)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueueBucketReference)->Unit(benchmark::kMillisecond)->UseRealTime();
