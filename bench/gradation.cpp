// Gradations over a 4096 x 4096 layer from black to white (the colour model's defaults), with
// the normal kernel: a horizontal and a diagonal linear ramp and a radial one, each without and
// with a selection (a rectangle of 3072 x 3072 in the middle, its inside fully selected).
//
//   Whole/<ramp>/<sel>:  begin_paint, gradation_linear or gradation_radial, end_paint: the ramp,
//                        the kernel, the working canvas's tiles and the undo record that keeps
//                        the old tiles; undone outside the timing.
//   Ramp/<ramp>/<sel>:   gradation_* alone inside an open paint operation whose tiles are already
//                        in the working canvas: the ramp rows and the kernel.
//   Qt/<ramp>/<sel>:     the reference: QPainter::fillRect of the whole image with a
//                        QLinearGradient or QRadialGradient brush (pad spread) between the same
//                        points, into a 4096 x 4096 ARGB32 premultiplied image, clipped to the
//                        selected rectangle in the selection cases.
//
// Whole and Ramp run on one processor (all:0) and on every processor (all:1: the rows go to
// the worker pool in bands), Qt on one; times are wall-clock.  Whole also reports the average
// milliseconds of its three phases (begin_ms, paint_ms, end_ms: end_paint's write-back, display
// refresh and undo step).  Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=n and compare the medians
// of Ramp and Whole with Qt.

#include "bench/one_layer_picture.h"
#include "bench/processors.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "document/bitmap_shift.h"
#include "foundation/params.h"
#include "foundation/points.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
constexpr int SEL_LEFT = 512, SEL_SIZE = 3072;
constexpr int GRADATION_MODE = 34;

enum ramp_kind { HORIZONTAL, DIAGONAL, RADIAL };

struct ramp_ends {
    c_dpoint p, q;
};

ramp_ends ends(ramp_kind kind)
{
    switch (kind) {
    case HORIZONTAL: return {c_dpoint(300.5, 2000.0), c_dpoint(3800.5, 2000.0)};
    case DIAGONAL: return {c_dpoint(400.25, 300.75), c_dpoint(3700.5, 3900.25)};
    default: return {c_dpoint(2048.5, 2047.5), c_dpoint(2048.5 + 1700.0, 2047.5 + 900.0)};
    }
}

struct GradationPicture : OneLayerPicture {
    GradationPicture() : OneLayerPicture(SIDE)
    {
        mgr = std::make_unique<c_brush_mgr>();
        mgr->set_current_brush(&brush, false);
        engine = std::make_unique<BrushEngine>();
        engine->tool_id = 2;
        prm::gradation_opacity = 256;
        prm::gradation_color_mode = 1;
        prm::gradation_blend_mode = 1;
    }
    ~GradationPicture()
    {
        engine.reset();
        mgr.reset();
    }
    // The selection: the middle rectangle fully selected, or none.
    void select(bool on)
    {
        c_bitmap_shift<unsigned char>* s = pic->get_selection_mask();
        for (int y = 0; y < SIDE; ++y) {
            unsigned char* row = s->at(0, y);
            for (int x = 0; x < SIDE; ++x)
                row[x] = on && x >= SEL_LEFT && x < SEL_LEFT + SEL_SIZE && y >= SEL_LEFT && y < SEL_LEFT + SEL_SIZE
                             ? 255
                             : 0;
        }
        pic->has_selection = on;
    }
    void paint(ramp_kind kind)
    {
        const ramp_ends e = ends(kind);
        if (kind == RADIAL)
            engine->gradation_radial(e.p, e.q);
        else
            engine->gradation_linear(e.p, e.q);
    }
    void undo()
    {
        pic->undo();
        pic->clear_redo();
    }

    c_brush brush;
    std::unique_ptr<c_brush_mgr> mgr;
    std::unique_ptr<BrushEngine> engine;
};

GradationPicture& picture()
{
    static GradationPicture f;
    f.use();
    return f;
}

void BM_Whole(benchmark::State& state)
{
    const auto kind = static_cast<ramp_kind>(state.range(0));
    qvbench::processors_for(state.range(2));
    GradationPicture& f = picture();
    f.select(state.range(1) != 0);
    // The three phases' wall times, summed over the timed runs.
    double phase[3] = {0, 0, 0};
    const auto once = [&] {
        using clock = std::chrono::steady_clock;
        const clock::time_point t0 = clock::now();
        f.engine->begin_paint(f.pic.get(), nullptr, GRADATION_MODE);
        const clock::time_point t1 = clock::now();
        f.paint(kind);
        const clock::time_point t2 = clock::now();
        f.engine->end_paint();
        const clock::time_point t3 = clock::now();
        phase[0] += std::chrono::duration<double, std::milli>(t1 - t0).count();
        phase[1] += std::chrono::duration<double, std::milli>(t2 - t1).count();
        phase[2] += std::chrono::duration<double, std::milli>(t3 - t2).count();
    };
    once();
    f.undo();
    phase[0] = phase[1] = phase[2] = 0;
    for (auto _ : state) {
        once();
        state.PauseTiming();
        f.undo();
        state.ResumeTiming();
    }
    // Milliseconds a run in begin_paint, in the gradation and in end_paint.
    const char* names[3] = {"begin_ms", "paint_ms", "end_ms"};
    for (int i = 0; i < 3; ++i)
        state.counters[names[i]] = benchmark::Counter(phase[i], benchmark::Counter::kAvgIterations);
}

void BM_Ramp(benchmark::State& state)
{
    const auto kind = static_cast<ramp_kind>(state.range(0));
    qvbench::processors_for(state.range(2));
    GradationPicture& f = picture();
    f.select(state.range(1) != 0);
    for (auto _ : state) {
        // The operation opened and its tiles taken into the working canvas outside the timing.
        state.PauseTiming();
        f.engine->begin_paint(f.pic.get(), nullptr, GRADATION_MODE);
        f.pic->commit_area(0, 0, SIDE, SIDE);
        state.ResumeTiming();
        f.paint(kind);
        state.PauseTiming();
        f.engine->end_paint();
        f.undo();
        state.ResumeTiming();
    }
}

void BM_Qt(benchmark::State& state)
{
    const auto kind = static_cast<ramp_kind>(state.range(0));
    const bool selection = state.range(1) != 0;
    const ramp_ends e = ends(kind);
    QImage image(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QGradient* gradient = nullptr;
    QLinearGradient linear(e.p.x, e.p.y, e.q.x, e.q.y);
    QRadialGradient radial(e.p.x, e.p.y, std::hypot(e.q.x - e.p.x, e.q.y - e.p.y));
    gradient = kind == RADIAL ? static_cast<QGradient*>(&radial) : &linear;
    gradient->setSpread(QGradient::PadSpread);
    gradient->setColorAt(0, QColor(0, 0, 0));
    gradient->setColorAt(1, QColor(255, 255, 255));
    const QBrush brush(*gradient);
    const auto once = [&] {
        QPainter painter(&image);
        if (selection)
            painter.setClipRect(SEL_LEFT, SEL_LEFT, SEL_SIZE, SEL_SIZE);
        painter.fillRect(0, 0, SIDE, SIDE, brush);
    };
    once();
    for (auto _ : state) {
        once();
        benchmark::DoNotOptimize(image.constScanLine(SIDE / 2)[SIDE / 2]);
    }
}

// The ramps with and without the selection; with `processors`, on one and on every processor.
void cases(benchmark::internal::Benchmark* b, bool processors)
{
    b->ArgNames({"ramp", "sel", "all"});
    for (int kind : {HORIZONTAL, DIAGONAL, RADIAL})
        for (int sel : {0, 1})
            for (int all : {0, 1})
                if (processors || all == 0)
                    b->Args({kind, sel, all});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Whole)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true); });
BENCHMARK(BM_Ramp)->Apply([](benchmark::internal::Benchmark* b) { cases(b, true); });
BENCHMARK(BM_Qt)->Apply([](benchmark::internal::Benchmark* b) { cases(b, false); });
