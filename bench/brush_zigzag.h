// What the dab benchmarks share: the 4096 x 4096 zig-zag of 40 passes, the brush engine with
// the soft round tip "円2" at a radius, libmypaint's surface and brush beside it, and the
// counters every case reports (see bench/brush_dabs.cpp for the work).
#pragma once

#include "bench/one_layer_picture.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "brush/library_pictures.h"
#include "foundation/params.h"

#include <benchmark/benchmark.h>
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace qvbench {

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

inline ZigZagPoint zig_zag_point(int pass, int i)
{
    const float y0 = (pass + 0.5f) * SIDE / PASSES;
    ZigZagPoint p;
    p.x = (pass & 1) ? SIDE - static_cast<float>(STEP) * i : static_cast<float>(STEP) * i;
    p.y = y0 + 60.0f * std::sin(i * 0.05f);
    p.pressure = 0.5f + 0.4f * std::sin(i * 0.013f);
    return p;
}

// The counters every case reports, from the dabs and the seconds measured.
inline void report(benchmark::State& state, double dabs, double radius)
{
    state.counters["dabs"] = benchmark::Counter(dabs, benchmark::Counter::kAvgIterations);
    state.counters["dabs/s"] = benchmark::Counter(dabs, benchmark::Counter::kIsRate);
    state.counters["Mpx/s"] = benchmark::Counter(dabs * PI * radius * radius / 1e6, benchmark::Counter::kIsRate);
}

// ---- The brush engine ----------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The picture, the brush manager with the tip library's "円2", the brush of the type made
// current and the engine, for dabs of the radius; the maximum brush size in force is 800 (the settings' limit),
// so the largest dab fits the engine's buffers.
struct BrushRig {
    explicit BrushRig(double radius, int type = paint::BRUSH_TYPE_NORMAL)
        : saved_max(paint::max_brush_size_in_force), picture(SIDE)
    {
        using namespace paint;
        max_brush_size_in_force = 800;
        mgr.add_tip_bitmap("円2", QV_SOURCE_DIR "/resources/brush_bitmap/円2.png", "/");
        brush.param_slots[BP_BRUSH_TYPE].i = type;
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
    void warm_up(int passes = PASSES)
    {
        for (int p = 0; p < passes; ++p) {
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

// The timed rounds of the first `passes` passes in the rig: the stroke calls alone (begin_paint
// and end_paint untimed), or with end_paint timed too when `with_end` (for the types that draw
// when the operation ends). Returns the dabs the rig's type rendered.
inline long long timed_strokes(benchmark::State& state, BrushRig& rig, int passes = PASSES, bool with_end = false)
{
    long long dabs = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int p = 0; p < passes; ++p) {
            rig.begin();
            const long long before = rig.rendered();
            const Clock::time_point start = Clock::now();
            rig.stroke(p);
            rig.stroke_end(p);
            if (with_end) {
                rig.engine->end_paint();
                seconds += seconds_since(start);
                dabs += rig.rendered() - before;
                rig.picture.pic->clear_undo();
                continue;
            }
            seconds += seconds_since(start);
            dabs += rig.rendered() - before;
            rig.end();
        }
        state.SetIterationTime(seconds);
    }
    return dabs;
}

// ---- libmypaint ---------------------------------------------------------------------------

inline MyPaintSurfaceDrawDabFunction mypaint_draw_dab = nullptr;
inline long long mypaint_dabs = 0;

inline int counting_draw_dab(MyPaintSurface* s, float x, float y, float radius, float r, float g, float b, float opaque,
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

} // namespace qvbench
