// Dab throughput of the normal brush, beside libmypaint (an independent brush library) painting
// the same dab set in the same run.
//
// The work: a 4096 x 4096 picture with one layer; 40 zig-zag passes across it, each one paint
// operation of one stroke, with a stroke point every 4 px along x, a wave of 60 px in y and the
// pressure varying along the pass. The brush: normal blend, opacity 256, the soft round tip
// "円2", pressure to opacity only (the dab size stays fixed), spacing 64 (two dabs per radius,
// as libmypaint's default brush). Dabs are counted where they are rendered.
//
// Arguments: the radius (2, 32 or 400: sizes 4, 64 and 800, the largest the settings allow) and
// the processors (1 every processor of the machine, 0 one). Counters: dabs per second and
// megapixels of dab area (pi r^2) per second. Every case paints one untimed round of the 40
// passes first, so that no case times the first touch of its picture's memory.
//
//   BM_Strokes        the stroke calls alone (begin_paint and end_paint untimed)
//   BM_Passes         the whole pass: begin_paint, the stroke, refresh_view and end_paint;
//                     "outside%" is the share of begin_paint, refresh_view and end_paint,
//                     "begin%", "refresh%" and "end%" each one's
//   BM_Reference      libmypaint: one stroke per pass, one event per point, the surface's
//                     atomic bracket around each (where it renders), OpenMP threads limited
//                     to the same processor count
#include "bench/brush_zigzag.h"
#include "bench/processors.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <chrono>

namespace {

using namespace qvbench;

// The stroke calls alone: begin_paint and end_paint are outside the time.
void BM_Strokes(benchmark::State& state)
{
    const double radius = static_cast<double>(state.range(0));
    qvbench::processors_for(state.range(1));
    BrushRig rig(radius);
    rig.warm_up();
    const long long dabs = timed_strokes(state, rig);
    if (dabs == 0)
        state.SkipWithError("no dab was rendered");
    report(state, static_cast<double>(dabs), radius);
}

// The whole pass as the freehand tool and the packet pump make it: begin_paint, the points,
// refresh_view (the pump's after its points), the stroke's end and end_paint.
void BM_Passes(benchmark::State& state)
{
    const double radius = static_cast<double>(state.range(0));
    qvbench::processors_for(state.range(1));
    BrushRig rig(radius);
    rig.warm_up();
    long long dabs = 0;
    // The part of the time outside the stroke calls: begin_paint, refresh_view and end_paint.
    double outside = 0, total = 0, tb = 0, tr = 0, te = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int p = 0; p < PASSES; ++p) {
            const long long before = rig.rendered();
            const Clock::time_point start = Clock::now();
            rig.begin();
            const Clock::time_point begun = Clock::now();
            rig.stroke(p);
            const Clock::time_point stroked = Clock::now();
            rig.engine->refresh_view();
            const Clock::time_point refreshed = Clock::now();
            rig.stroke_end(p);
            const Clock::time_point ended = Clock::now();
            rig.engine->end_paint();
            const double pass = seconds_since(start);
            seconds += pass;
            outside += std::chrono::duration<double>((begun - start) + (refreshed - stroked)).count()
                       + seconds_since(ended);
            tb += std::chrono::duration<double>(begun - start).count();
            tr += std::chrono::duration<double>(refreshed - stroked).count();
            te += seconds_since(ended);
            dabs += rig.rendered() - before;
            rig.picture.pic->clear_undo();
        }
        total += seconds;
        state.SetIterationTime(seconds);
    }
    if (dabs == 0)
        state.SkipWithError("no dab was rendered");
    report(state, static_cast<double>(dabs), radius);
    state.counters["outside%"] = total > 0 ? 100.0 * outside / total : 0.0;
    state.counters["begin%"] = total > 0 ? 100.0 * tb / total : 0.0;
    state.counters["refresh%"] = total > 0 ? 100.0 * tr / total : 0.0;
    state.counters["end%"] = total > 0 ? 100.0 * te / total : 0.0;
}

void BM_Reference(benchmark::State& state)
{
    const double radius = static_cast<double>(state.range(0));
    const int processors = state.range(1) ? qvbench::all_processors() : 1;
    omp_set_num_threads(processors);
    MyPaintRig rig(static_cast<float>(radius));
    for (int p = 0; p < PASSES; ++p)
        rig.pass(p);
    mypaint_dabs = 0;
    for (auto _ : state)
        for (int p = 0; p < PASSES; ++p)
            rig.pass(p);
    report(state, static_cast<double>(mypaint_dabs), radius);
}

// Each radius and processor count in turn: the engine's two cases, then the reference, so that
// the three run close together on a machine whose load moves.
const bool registered = [] {
    for (int radius : {2, 32, 400})
        for (int all : {1, 0}) {
            auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
                return benchmark::RegisterBenchmark(name, fn)
                    ->ArgNames({"radius", "all"})
                    ->Args({radius, all})
                    ->Unit(benchmark::kMillisecond);
            };
            add("BM_Strokes", BM_Strokes)->UseManualTime();
            add("BM_Passes", BM_Passes)->UseManualTime();
            add("BM_Reference", BM_Reference)->UseRealTime();
        }
    return true;
}();

} // namespace
