// Dab throughput of the brush types that place their own dabs (the particle types, the dot
// chains, hatching, flat, ring and seek), beside the normal brush and libmypaint painting the
// same dab list, in the same run; and the sketch type's time a point.
//
// The work is bench/brush_dabs.cpp's: the 4096 x 4096 picture, the zig-zag passes and the brush
// ("円2", opacity by pressure, spacing 64), with the brush type changed; at radius 400 only the
// first 4 of the 40 passes (a type draws up to 26 dabs a step). Dabs are counted where they are
// rendered; Mpx/s is the rendered dab area (pi r^2 of each dab, taken from the recorded list).
//
// Arguments: the type (1 the normal brush, 10, 100, 11, 12, 13, 203, 204, 205, 206), the radius
// (2, 32, 400; the dot chains draw their own radii, 0.1 to 0.62, whatever the brush's; the ring
// draws dabs of the brush size, twice the radius; the seek type dabs of a fifth of the radius)
// and the processors (1 every processor, 0 one).
//
//   BM_TypeStrokes     the stroke calls alone (begin_paint and end_paint untimed)
//   BM_TypeOperations  the stroke calls and end_paint (the hatching draws its repeats there),
//                      for the normal brush and the hatching
//   BM_TypeReference   libmypaint's draw_dab on its fixed tiled surface replaying the centres,
//                      radii and opacities the type rendered (recorded in an untimed round), the
//                      surface's atomic bracket around the dabs of each step
//   BM_P3Placement     the followers with their dabs not rendered: the spacing walk, placement
//                      and the followers' walks alone (its time over BM_TypeStrokes' for type 12
//                      is the walks' share)
//   BM_T6Placement     the seek type with its dabs not rendered: the spacing walk and the scan
//                      of (2R / g)^2 cells a dab (its time over BM_TypeStrokes' for type 206 is
//                      the scan's share); cells/dab counted
//   BM_P3Jump          one followers' dab after a pen jump of 4000 px (radius 2), on an empty
//                      canvas (0) and with a marked band across every walk (1): ms a dab, probes
//   BM_SketchPoint     the sketch type (bt1 50, bt2 10, radius 2) with 1,000, 10,000 or 100,000
//                      points stored over the picture: a stroke of 64 points, us a point
#include "bench/brush_zigzag.h"
#include "bench/processors.h"
#include "brush/bt_p4.h"
#include "brush/bt_particle.h"
#include "brush/bt_normal.h"
#include "brush/bt_st.h"
#include "brush/bt_t.h"
#include "document/paper.h"
#include "raster/bitmap.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace qvbench;

constexpr int RECORDER_ID = 9100;

int passes_for(double radius)
{
    return radius >= 400 ? 4 : PASSES;
}

// A dab as rendered: centre, radius, opacity 0 .. 1; `step` marks the first dab of a step.
struct RecordedDab {
    float x, y, r, opaque;
    bool step;
};

// What a recording type keeps: every dab it hands to rendering.
struct DabRecord {
    virtual ~DabRecord() = default;
    std::vector<RecordedDab> dabs;
    bool new_step = true;
    bool record = true;
    bool render = true;
};

// The type T with every dab it hands to rendering recorded (and rendered, unless `render` is
// off).
template <class T>
class Recorder : public T, public DabRecord {
public:
    Recorder() { this->type_id = RECORDER_ID; }
    void place_dab(paint::c_paper* canvas, double x, double y, double r, const paint::Rgb16& colour) override
    {
        new_step = true;
        T::place_dab(canvas, x, y, r, colour);
    }
    void render_dab(paint::c_paper* canvas, double x, double y, double r, const paint::Rgb16& colour,
                    paint::paint_kernel kernel) override
    {
        if (record) {
            const double o = this->current_opacity * this->opacity_factor / 256;
            dabs.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(r),
                            static_cast<float>(o < 1 ? o : 1), new_step});
            new_step = false;
        }
        if (render)
            T::render_dab(canvas, x, y, r, colour, kernel);
    }
};

paint::c_brush_type* new_recorder(int id)
{
    using namespace paint;
    switch (id) {
    case BRUSH_TYPE_P1:
        return new Recorder<c_bt_p1>;
    case BRUSH_TYPE_P1B:
        return new Recorder<c_bt_p1b>;
    case BRUSH_TYPE_P2:
        return new Recorder<c_bt_p2>;
    case BRUSH_TYPE_P3:
        return new Recorder<c_bt_p3>;
    case BRUSH_TYPE_P4:
        return new Recorder<c_bt_p4>;
    case BRUSH_TYPE_T3:
        return new Recorder<c_bt_t3>;
    case BRUSH_TYPE_T4:
        return new Recorder<c_bt_t4>;
    case BRUSH_TYPE_T5:
        return new Recorder<c_bt_t5>;
    case BRUSH_TYPE_T6:
        return new Recorder<c_bt_t6>;
    default:
        return new Recorder<c_bt_normal>;
    }
}

const std::vector<RecordedDab>& recorded(paint::c_brush_type* t)
{
    return dynamic_cast<DabRecord*>(t)->dabs;
}

// The dabs the type renders over the passes, recorded in a rig of its own.
std::vector<RecordedDab> record_dabs(int id, double radius, int passes)
{
    BrushRig rig(radius, RECORDER_ID);
    paint::c_brush_type* t = new_recorder(id);
    rig.engine->add_brush_type(t);
    std::srand(1);
    for (int p = 0; p < passes; ++p) {
        rig.begin();
        rig.stroke(p);
        rig.stroke_end(p);
        rig.end();
    }
    return recorded(t);
}

double area_mpx(const std::vector<RecordedDab>& dabs)
{
    double a = 0;
    for (const RecordedDab& d : dabs)
        a += PI * d.r * d.r;
    return a / 1e6;
}

void report_area(benchmark::State& state, double dabs, const std::vector<RecordedDab>& list, int passes)
{
    // The recorded round's area a dab, times the dabs counted here.
    const double per_dab = list.empty() ? 0 : area_mpx(list) / static_cast<double>(list.size());
    state.counters["dabs"] = benchmark::Counter(dabs, benchmark::Counter::kAvgIterations);
    state.counters["dabs/s"] = benchmark::Counter(dabs, benchmark::Counter::kIsRate);
    state.counters["Mpx/s"] = benchmark::Counter(dabs * per_dab, benchmark::Counter::kIsRate);
    state.counters["passes"] = passes;
}

// The type's passes timed, end_paint with them when `with_end`.
void time_type(benchmark::State& state, bool with_end)
{
    const int id = static_cast<int>(state.range(0));
    const double radius = static_cast<double>(state.range(1));
    const int passes = passes_for(radius);
    const std::vector<RecordedDab> list = record_dabs(id, radius, passes);
    processors_for(state.range(2));
    BrushRig rig(radius, id);
    std::srand(1);
    rig.warm_up(passes);
    const long long dabs = timed_strokes(state, rig, passes, with_end);
    if (dabs == 0)
        state.SkipWithError("no dab was rendered");
    report_area(state, static_cast<double>(dabs), list, passes);
}

void BM_TypeStrokes(benchmark::State& state)
{
    time_type(state, false);
}

// The stroke calls and end_paint of every pass timed together.
void BM_TypeOperations(benchmark::State& state)
{
    time_type(state, true);
}

// The passes with T's dabs not rendered, the stroke calls timed: the walk and the placement
// alone. `start` is given the type before the timed rounds, `finish` the type and the passes
// timed after them (for the counters).
template <class T, class Start, class Finish>
void time_placement(benchmark::State& state, Start start, Finish finish)
{
    const double radius = static_cast<double>(state.range(1));
    const int passes = passes_for(radius);
    processors_for(state.range(2));
    BrushRig rig(radius, RECORDER_ID);
    auto* t = new Recorder<T>;
    t->record = false;
    t->render = false;
    rig.engine->add_brush_type(t);
    rig.warm_up(passes);
    start(*t);
    long long timed = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int p = 0; p < passes; ++p) {
            rig.begin();
            const Clock::time_point begin = Clock::now();
            rig.stroke(p);
            rig.stroke_end(p);
            seconds += seconds_since(begin);
            rig.end();
        }
        timed += passes;
        state.SetIterationTime(seconds);
    }
    finish(*t, static_cast<double>(timed));
}

void BM_P3Placement(benchmark::State& state)
{
    time_placement<paint::c_bt_p3>(
        state, [](paint::c_bt_p3& t) { t.probes = 0; },
        [&](paint::c_bt_p3& t, double passes) {
            state.counters["probes/pass"] = benchmark::Counter(static_cast<double>(t.probes) / passes);
        });
}

void BM_T6Placement(benchmark::State& state)
{
    long long cells = 0;
    time_placement<paint::c_bt_t6>(
        state, [&](paint::c_bt_t6& t) { cells = t.cells_scored; },
        [&](paint::c_bt_t6& t, double passes) {
            state.counters["cells/pass"] = benchmark::Counter(static_cast<double>(t.cells_scored - cells) / passes);
        });
}

// libmypaint: the recorded dabs through the surface's own draw_dab, dark red, hardness 0.8.
void BM_TypeReference(benchmark::State& state)
{
    const int id = static_cast<int>(state.range(0));
    const double radius = static_cast<double>(state.range(1));
    const int passes = passes_for(radius);
    const std::vector<RecordedDab> list = record_dabs(id, radius, passes);
    omp_set_num_threads(state.range(2) ? all_processors() : 1);
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(SIDE, SIDE);
    MyPaintSurface* surface = reinterpret_cast<MyPaintSurface*>(mypaint_fixed_tiled_surface_interface(fixed));
    auto replay = [&] {
        bool open = false;
        for (const RecordedDab& d : list) {
            if (d.step) {
                if (open)
                    mypaint_surface_end_atomic(surface, nullptr);
                mypaint_surface_begin_atomic(surface);
                open = true;
            }
            surface->draw_dab(surface, d.x, d.y, d.r, 0.5f, 0.0f, 0.0f, d.opaque, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f,
                              0.0f);
        }
        if (open)
            mypaint_surface_end_atomic(surface, nullptr);
    };
    replay();
    long long dabs = 0;
    for (auto _ : state) {
        replay();
        dabs += static_cast<long long>(list.size());
    }
    mypaint_surface_unref(surface);
    report_area(state, static_cast<double>(dabs), list, passes);
}

// One dab of the followers 4000 px from where they stand.
void BM_P3Jump(benchmark::State& state)
{
    using namespace paint;
    const bool blocked = state.range(0) != 0;
    processors_for(1);
    BrushRig rig(2, BRUSH_TYPE_P3);
    auto* t = static_cast<c_bt_p3*>(rig.engine->find_brush_type(BRUSH_TYPE_P3));
    rig.begin();
    Pic* pic = rig.picture.pic.get();
    c_paper* canvas = pic->get_paper();
    if (blocked) {
        // Marked cells across the picture at x 4000 .. 4003: every walk stops there.
        pic->commit_area(3968, 0, 64, SIDE);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 4000; x < 4004; ++x)
                canvas->bitmap->pixel(x, y)[CELL_MARK] = 60;
    }
    const Rgb16 colour = set_color16(0x8000, 0, 0);
    t->place_dab(canvas, 48, 48, 2, colour);
    t->probes = 0;
    long long n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t->place_dab(canvas, 48, 48, 2, colour);
        for (int i = 0; i < t->particles.size(); ++i)
            t->particles[i]->position = c_dpoint(48, 48);
        const long long before = t->probes;
        state.ResumeTiming();
        t->place_dab(canvas, 4048, 48, 2, colour);
        state.PauseTiming();
        n += t->probes - before;
        state.ResumeTiming();
    }
    rig.end();
    state.counters["probes"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
}

// The sketch type's stroke points with `stored` points already kept, spread over the picture
// (on empty cells: no join is drawn, each point is compared with every stored one).
void BM_SketchPoint(benchmark::State& state)
{
    using namespace paint;
    const std::size_t stored = static_cast<std::size_t>(state.range(0));
    constexpr int STROKE_POINTS = 64;
    processors_for(1);
    BrushRig rig(2, BRUSH_TYPE_ST);
    rig.mgr.set_param(&rig.brush, BP_TYPE_VALUE_1, 50);
    rig.mgr.set_param(&rig.brush, BP_TYPE_VALUE_2, 10);
    auto* t = static_cast<c_bt_ST*>(rig.engine->find_brush_type(BRUSH_TYPE_ST));
    std::srand(1);
    rig.begin();
    std::vector<STPoint> kept;
    for (std::size_t i = 0; i < stored; ++i)
        kept.push_back({static_cast<double>(std::rand() % SIDE), static_cast<double>(std::rand() % SIDE), 2048});
    long long points = 0;
    double seconds = 0;
    for (auto _ : state) {
        t->sketch_points.points = kept;
        const Clock::time_point start = Clock::now();
        rig.engine->stroke_begin(1000, 1000, 2048, 0);
        for (int i = 1; i <= STROKE_POINTS; ++i)
            rig.engine->stroke_point(1000 + 4 * i, 1000 + 2 * i, 2048, 4 * i);
        const double s = seconds_since(start);
        state.SetIterationTime(s);
        seconds += s;
        points += STROKE_POINTS;
    }
    rig.end();
    state.counters["stored"] = static_cast<double>(stored);
    state.counters["us/point"] = points ? seconds * 1e6 / static_cast<double>(points) : 0;
}

// Each type, radius and processor count in turn beside the normal brush and the reference, so
// that the three run close together on a machine whose load moves.
const bool registered = [] {
    using namespace paint;
    for (int radius : {2, 32, 400})
        for (int all : {1, 0}) {
            auto add = [&](const char* name, void (*fn)(benchmark::State&), int id) {
                return benchmark::RegisterBenchmark(name, fn)
                    ->ArgNames({"type", "radius", "all"})
                    ->Args({id, radius, all})
                    ->Unit(benchmark::kMillisecond);
            };
            add("BM_TypeStrokes", BM_TypeStrokes, BRUSH_TYPE_NORMAL)->UseManualTime();
            for (int id : {BRUSH_TYPE_P1, BRUSH_TYPE_P1B, BRUSH_TYPE_P2, BRUSH_TYPE_P3, BRUSH_TYPE_P4,
                           BRUSH_TYPE_T4, BRUSH_TYPE_T5, BRUSH_TYPE_T6}) {
                add("BM_TypeStrokes", BM_TypeStrokes, id)->UseManualTime();
                add("BM_TypeReference", BM_TypeReference, id)->UseRealTime();
            }
            add("BM_P3Placement", BM_P3Placement, BRUSH_TYPE_P3)->UseManualTime();
            add("BM_T6Placement", BM_T6Placement, BRUSH_TYPE_T6)->UseManualTime();
            add("BM_TypeOperations", BM_TypeOperations, BRUSH_TYPE_NORMAL)->UseManualTime();
            add("BM_TypeOperations", BM_TypeOperations, BRUSH_TYPE_T3)->UseManualTime();
            add("BM_TypeReference", BM_TypeReference, BRUSH_TYPE_T3)->UseRealTime();
        }
    for (int stored : {1000, 10000, 100000})
        benchmark::RegisterBenchmark("BM_SketchPoint", BM_SketchPoint)
            ->ArgNames({"stored"})
            ->Args({stored})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (int blocked : {0, 1})
        benchmark::RegisterBenchmark("BM_P3Jump", BM_P3Jump)
            ->ArgNames({"blocked"})
            ->Args({blocked})
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
