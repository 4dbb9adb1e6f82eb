// Area fill of closed outlines on a 4096 x 4096 picture, with antialias on and off, for three
// outlines: a circle of radius 1800 (four cubic segments), a star polygon of 2,000 vertices
// and a lasso-like closed outline of 20,000 short straight segments.
//
//   Mask/<outline>/<aa>:  build + make_mask into a cleared picture-sized mask.
//   Fill/<outline>/<aa>:  the whole fill through the brush engine (mask, paint operation, undo
//                         record), undone outside the timing.
//   Qt/<outline>/<aa>:    the reference: the same outline as a QPainterPath (odd-even fill)
//                         filled by QPainter::fillPath into a cleared QImage::Format_Alpha8 of the
//                         picture's size, with antialiasing as the case says.
//
// Clearing the mask and the image is outside the timing in both, and each case runs once
// before its timing. Compare Mask with Qt; run
// with --benchmark_enable_random_interleaving=true --benchmark_repetitions=n for medians.

#include "bench/app_pools.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/paint_kernels.h"
#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "tools/fill_path_data.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
constexpr double CX = 2048.3, CY = 2047.6;

enum outline_kind { CIRCLE, STAR, LASSO };

std::unique_ptr<SubPath> make_outline(outline_kind kind)
{
    std::unique_ptr<SubPath> s(new SubPath);
    if (kind == CIRCLE) {
        SubPath::set_ellipse(s.get(), c_dpoint(CX - 1800, CY - 1800), c_dpoint(CX + 1800, CY + 1800));
        return s;
    }
    const int n = kind == STAR ? 2000 : 20000;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = kind == STAR ? (i % 2 ? 900.0 : 1800.0)
                                      : 1500 + 200 * std::sin(7 * a) + 60 * std::sin(31 * a + 1) + 3 * std::sin(997 * a);
        const c_dpoint p(CX + r * std::cos(a), CY + r * std::sin(a));
        s->add_item(p, p, p, 1.0, 2.0);
    }
    return s;
}

const SubPath* outline(outline_kind kind)
{
    static std::unique_ptr<SubPath> made[3];
    if (!made[kind])
        made[kind] = make_outline(kind);
    return made[kind].get();
}

// The outline as Qt's path: cubic segments where it has curves, straight ones where its
// control points lie on the anchors.
QPainterPath qt_path(const SubPath* s)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const int n = s->items.size();
    path.moveTo(s->items.at(0)->anchor.x, s->items.at(0)->anchor.y);
    for (int i = 0; i < n; ++i) {
        const c_path_item* a = s->items.at(i);
        const c_path_item* b = s->items.at((i + 1) % n);
        const bool straight = a->out.x == a->anchor.x && a->out.y == a->anchor.y && b->in.x == b->anchor.x &&
                              b->in.y == b->anchor.y;
        if (straight)
            path.lineTo(b->anchor.x, b->anchor.y);
        else
            path.cubicTo(a->out.x, a->out.y, b->in.x, b->in.y, b->anchor.x, b->anchor.y);
    }
    path.closeSubpath();
    return path;
}

struct FillPicture {
    TileMgr tiles;
    ScTileMgr sc_tiles;
    std::unique_ptr<Pic> pic;
    std::unique_ptr<c_brush_mgr> mgr;
    c_brush brush;
    std::unique_ptr<BrushEngine> engine;

    FillPicture()
    {
        use_app_pools(&tiles, &sc_tiles);
        pic = std::make_unique<Pic>(&tiles, SIDE, SIDE);
        Layer* layer = pic->new_layer(0);
        pic->set_current_layer(layer);
        pic->rebuild_layer_tree();
        pic->clear_undo();
        mgr = std::make_unique<c_brush_mgr>();
        mgr->set_current_brush(&brush, false);
        engine = std::make_unique<BrushEngine>();
        engine->tool_id = 2;
    }
    ~FillPicture()
    {
        engine.reset();
        mgr.reset();
    }
};

FillPicture& picture()
{
    static FillPicture f;
    use_app_pools(&f.tiles, &f.sc_tiles);
    return f;
}

void BM_Mask(benchmark::State& state)
{
    const SubPath* s = outline(static_cast<outline_kind>(state.range(0)));
    const bool aa = state.range(1) != 0;
    FillPicture& f = picture();
    c_bitmap<unsigned char>* bitmap = new c_bitmap<unsigned char>(SIDE + 2, SIDE + 2);
    c_bitmap_shift<unsigned char> window(bitmap, 1, 1, SIDE, SIDE, true);
    const size_t bytes = static_cast<size_t>(SIDE + 2) * (SIDE + 2);
    {
        // One pass before the timing, so that the timed ones find their memory mapped.
        c_fill_path_data warm(nullptr, f.pic.get());
        warm.build(s);
        warm.make_mask(&window, aa);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(bitmap->pixel(0, 0), 0, bytes);
        state.ResumeTiming();
        c_fill_path_data data(nullptr, f.pic.get());
        data.build(s);
        data.make_mask(&window, aa);
        benchmark::DoNotOptimize(*window.at(SIDE / 2, SIDE / 2));
    }
    double sum = 0;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            sum += *window.at(x, y);
    state.counters["area"] = sum / 255;
}

void BM_Qt(benchmark::State& state)
{
    const SubPath* s = outline(static_cast<outline_kind>(state.range(0)));
    const bool aa = state.range(1) != 0;
    QImage image(SIDE, SIDE, QImage::Format_Alpha8);
    {
        QPainter warm(&image);
        warm.fillPath(qt_path(s), QColor(0, 0, 0, 255));
    }
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(0);
        state.ResumeTiming();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, aa);
        painter.fillPath(qt_path(s), QColor(0, 0, 0, 255));
        painter.end();
        benchmark::DoNotOptimize(image.constScanLine(SIDE / 2)[SIDE / 2]);
    }
    double sum = 0;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            sum += image.constScanLine(y)[x];
    state.counters["area"] = sum / 255;
}

void BM_Fill(benchmark::State& state)
{
    const SubPath* s = outline(static_cast<outline_kind>(state.range(0)));
    const bool aa = state.range(1) != 0;
    FillPicture& f = picture();
    const auto fill_once = [&] {
        c_fill_path_data data(nullptr, f.pic.get());
        data.build(s);
        data.fill(256, aa, nullptr, kernel_normal);
    };
    fill_once();
    f.pic->undo();
    f.pic->clear_redo();
    for (auto _ : state) {
        fill_once();
        state.PauseTiming();
        f.pic->undo();
        f.pic->clear_redo();
        state.ResumeTiming();
    }
}

void cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"outline", "aa"});
    for (int kind : {CIRCLE, STAR, LASSO})
        for (int aa : {0, 1})
            b->Args({kind, aa});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Mask)->Apply(cases);
BENCHMARK(BM_Qt)->Apply(cases);
BENCHMARK(BM_Fill)->Apply(cases);
