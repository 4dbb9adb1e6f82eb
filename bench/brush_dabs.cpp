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
#include "bench/one_layer_picture.h"
#include "bench/processors.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "brush/bt_normal.h"
#include "brush/library_pictures.h"
#include "foundation/params.h"

#include <benchmark/benchmark.h>
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <omp.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

constexpr int SIDE = 4096;
constexpr int PASSES = 40;
constexpr int STEP = 4;
constexpr int POINTS = SIDE / STEP + 1;
constexpr double PI = 3.14159265358979323846;

// Point i of pass p of the zig-zag: left to right on even passes, back on odd ones; pressure
// 0.1 to 0.9 of full. Single precision, as the reference harness computes it.
struct ZigZagPoint {
    float x, y, pressure;
};

ZigZagPoint zig_zag_point(int pass, int i)
{
    const float y0 = (pass + 0.5f) * SIDE / PASSES;
    ZigZagPoint p;
    p.x = (pass & 1) ? SIDE - static_cast<float>(STEP) * i : static_cast<float>(STEP) * i;
    p.y = y0 + 60.0f * std::sin(i * 0.05f);
    p.pressure = 0.5f + 0.4f * std::sin(i * 0.013f);
    return p;
}

// The counters every case reports, from the dabs and the seconds measured.
void report(benchmark::State& state, double dabs, double radius)
{
    state.counters["dabs"] = benchmark::Counter(dabs, benchmark::Counter::kAvgIterations);
    state.counters["dabs/s"] = benchmark::Counter(dabs, benchmark::Counter::kIsRate);
    state.counters["Mpx/s"] = benchmark::Counter(dabs * PI * radius * radius / 1e6, benchmark::Counter::kIsRate);
}

// ---- The brush engine ----------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The picture, the brush manager with the tip library's "円2", the brush made current and the
// engine, for dabs of the radius; the maximum brush size in force is 800 (the settings' limit),
// so the largest dab fits the engine's buffers.
struct BrushRig {
    explicit BrushRig(double radius) : saved_max(paint::max_brush_size_in_force), picture(SIDE)
    {
        using namespace paint;
        max_brush_size_in_force = 800;
        mgr.add_tip_bitmap("円2", QV_SOURCE_DIR "/resources/brush_bitmap/円2.png", "/");
        brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
        brush.set_size(2 * radius, false);
        mgr.set_param(&brush, BP_OPACITY, 256);
        mgr.set_param(&brush, BP_SPACING, 64);
        // Straight pieces between the points, as the reference interpolates them.
        mgr.set_param(&brush, BP_CURVE_INTERPOLATION, 0);
        brush.pressure_flags = PRESSURE_OPACITY_BIT;
        mgr.set_current_brush(&brush, false);
        engine = std::make_unique<BrushEngine>();
        engine->tool_id = 2;
        brush.set_tip_bitmap_by_name("円2", "/", false);
        if (!brush.tip || !brush.tip->tip)
            throw std::runtime_error("the tip picture did not load");
    }
    ~BrushRig()
    {
        engine.reset();
        paint::max_brush_size_in_force = saved_max;
    }
    BrushRig(const BrushRig&) = delete;
    BrushRig& operator=(const BrushRig&) = delete;

    void begin() { engine->begin_paint(picture.pic.get(), nullptr, 2); }
    // The pass as one stroke: every point a stroke point (the engine draws up to each one),
    // the last one repeated at the stroke's end. Pressure on the engine's scale, time in
    // milliseconds (4 per point, the reference's 0.004 s).
    void stroke(int p)
    {
        paint::BrushEngine& e = *engine;
        const ZigZagPoint first = zig_zag_point(p, 0);
        e.stroke_begin(first.x, first.y, first.pressure * 4096.0, 0);
        for (int i = 1; i < POINTS; ++i) {
            const ZigZagPoint z = zig_zag_point(p, i);
            e.stroke_point(z.x, z.y, z.pressure * 4096.0, i * 4.0);
        }
    }
    void stroke_end(int p)
    {
        const ZigZagPoint last = zig_zag_point(p, POINTS - 1);
        engine->stroke_end(last.x, last.y, last.pressure * 4096.0, POINTS * 4.0);
    }
    // The undo history is emptied after every pass, so 40 passes of the largest dab do not
    // hold their saved tiles.
    void end()
    {
        engine->end_paint();
        picture.pic->clear_undo();
    }
    // One untimed round of every pass, so that the timed rounds find the layer's tiles and the
    // working canvas touched, as on a picture painted before (the reference warms up alike).
    void warm_up()
    {
        for (int p = 0; p < PASSES; ++p) {
            begin();
            stroke(p);
            stroke_end(p);
            end();
        }
    }
    long long rendered() const { return engine->brush_type() ? engine->brush_type()->rendered_dabs : 0; }

    double saved_max;
    OneLayerPicture picture;
    paint::c_brush_mgr mgr;
    paint::c_brush brush;
    std::unique_ptr<paint::BrushEngine> engine;
};

// The stroke calls alone: begin_paint and end_paint are outside the time.
void BM_Strokes(benchmark::State& state)
{
    const double radius = static_cast<double>(state.range(0));
    qvbench::processors_for(state.range(1));
    BrushRig rig(radius);
    rig.warm_up();
    long long dabs = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int p = 0; p < PASSES; ++p) {
            rig.begin();
            const long long before = rig.rendered();
            const Clock::time_point start = Clock::now();
            rig.stroke(p);
            rig.stroke_end(p);
            seconds += seconds_since(start);
            dabs += rig.rendered() - before;
            rig.end();
        }
        state.SetIterationTime(seconds);
    }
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

// ---- libmypaint ---------------------------------------------------------------------------

MyPaintSurfaceDrawDabFunction mypaint_draw_dab = nullptr;
long long mypaint_dabs = 0;

int counting_draw_dab(MyPaintSurface* s, float x, float y, float radius, float r, float g, float b, float opaque,
                      float hardness, float alpha_eraser, float aspect, float angle, float lock_alpha,
                      float colorize)
{
    ++mypaint_dabs;
    return mypaint_draw_dab(s, x, y, radius, r, g, b, opaque, hardness, alpha_eraser, aspect, angle, lock_alpha,
                            colorize);
}

// A 4096 x 4096 tiled surface and libmypaint's default brush at the radius: hardness 0.8,
// opaque 1 (its default maps pressure to opacity only), dark red.
struct MyPaintRig {
    explicit MyPaintRig(float radius)
    {
        fixed = mypaint_fixed_tiled_surface_new(SIDE, SIDE);
        surface = reinterpret_cast<MyPaintSurface*>(mypaint_fixed_tiled_surface_interface(fixed));
        mypaint_draw_dab = surface->draw_dab;
        surface->draw_dab = counting_draw_dab;
        brush = mypaint_brush_new();
        mypaint_brush_from_defaults(brush);
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(radius));
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 0.8f);
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_H, 0.0f);
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_S, 1.0f);
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.5f);
    }
    ~MyPaintRig()
    {
        mypaint_brush_unref(brush);
        mypaint_surface_unref(surface);
    }
    MyPaintRig(const MyPaintRig&) = delete;
    MyPaintRig& operator=(const MyPaintRig&) = delete;

    void pass(int p)
    {
        mypaint_brush_new_stroke(brush);
        for (int i = 0; i < POINTS; ++i) {
            const ZigZagPoint z = zig_zag_point(p, i);
            mypaint_surface_begin_atomic(surface);
            mypaint_brush_stroke_to(brush, surface, z.x, z.y, z.pressure, 0, 0, 0.004);
            mypaint_surface_end_atomic(surface, nullptr);
        }
    }

    MyPaintFixedTiledSurface* fixed;
    MyPaintSurface* surface;
    MyPaintBrush* brush;
};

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
