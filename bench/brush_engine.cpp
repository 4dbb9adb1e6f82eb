// The brush engine's own costs, each beside a reference doing the irreducible part of the same
// work in the same run.
//
// Operation: one paint operation of 1,000 strokes of 50 points with a brush type that paints
// nothing (snapping off; the brush's size curve alternates between two texts, so every
// operation reloads one curve from the cache). "items" are stroke points; the reference hands
// the same points straight to the brush type.
//
// Curves: one table rebuild on a cache miss (21 texts in turn through a cache of 20) and on a
// hit (two texts in turn); the references build the spline and evaluate it 4,097 times without
// a cache, and copy 4,097 entries.
//
// Snapping: the nearest point of a curve ruler of 20 cubic pieces across a 4,000-pixel picture,
// per stroke point; the reference samples every piece at 64 steps of t and keeps the nearest.
#include "bench/empty_brush_type.h"
#include "bench/one_layer_picture.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "brush/pressure_tables.h"
#include "brush/ruler_snap.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/spline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace paint;

namespace {

constexpr int EMPTY_TYPE = 91;
constexpr int STROKES = 1000;
constexpr int POINTS = 50;

struct Rig {
    Rig() : picture(256)
    {
        max_brush_size_in_force = 400;
        engine = std::make_unique<BrushEngine>();
        type = new EmptyType(EMPTY_TYPE);
        engine->add_brush_type(type);
        brush.param_slots[BP_BRUSH_TYPE].i = EMPTY_TYPE;
        mgr.set_current_brush(&brush, false);
        engine->tool_id = 2;
    }
    OneLayerPicture picture;
    c_brush_mgr mgr;
    c_brush brush;
    std::unique_ptr<BrushEngine> engine;
    EmptyType* type;
};

void BM_Operation(benchmark::State& state)
{
    Rig rig;
    BrushEngine& e = *rig.engine;
    const std::string curves[2] = {"0 0 2048 3000 4096 4096", "0 0 4096 3500"};
    int k = 0;
    for (auto _ : state) {
        rig.brush.set_string_param(201, curves[k++ & 1]);
        e.begin_paint(rig.picture.pic.get(), nullptr, 2);
        for (int s = 0; s < STROKES; ++s) {
            const double y = s % 200 + 20;
            e.stroke_begin(20, y, 100, 0);
            for (int i = 1; i < POINTS - 1; ++i)
                e.stroke_point(20 + i * 3, y, 100 + i * 50, i);
            e.stroke_end(20 + POINTS * 3, y, 200, POINTS);
        }
        e.end_paint();
        rig.picture.pic->clear_undo();
    }
    benchmark::DoNotOptimize(rig.type->sum);
    state.SetItemsProcessed(state.iterations() * STROKES * POINTS);
}
BENCHMARK(BM_Operation)->Unit(benchmark::kMillisecond);

void BM_OperationReference(benchmark::State& state)
{
    Rig rig;
    c_brush_type* t = rig.type;
    for (auto _ : state) {
        t->begin_paint_hook();
        for (int s = 0; s < STROKES; ++s) {
            const double y = s % 200 + 20;
            t->stroke_begin(20, y, 100, 0);
            for (int i = 1; i < POINTS - 1; ++i)
                t->stroke_point(20 + i * 3, y, 100 + i * 50, i);
            t->stroke_end(20 + POINTS * 3, y, 200, POINTS);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(rig.type->sum);
    state.SetItemsProcessed(state.iterations() * STROKES * POINTS);
}
BENCHMARK(BM_OperationReference)->Unit(benchmark::kMillisecond);

std::string curve_text(int i)
{
    return "0 0 1024 " + std::to_string(900 + 37 * i) + " 3072 " + std::to_string(3300 - 11 * i) + " 4096 4096";
}

void BM_CurveMiss(benchmark::State& state)
{
    c_prs_table_cache_list list;
    c_prs_table table;
    std::vector<std::string> texts;
    for (int i = 0; i < PRESSURE_CACHE_RECORDS + 1; ++i)
        texts.push_back(curve_text(i));
    size_t k = 0;
    for (auto _ : state) {
        load_pressure_curve(table, texts[k++ % texts.size()], list);
        benchmark::DoNotOptimize(table.v[2048]);
    }
    if (list.builds != static_cast<long long>(state.iterations()))
        state.SkipWithError("a lookup hit the cache");
}
BENCHMARK(BM_CurveMiss)->Unit(benchmark::kMicrosecond);

void BM_CurveMissReference(benchmark::State& state)
{
    c_prs_table table;
    size_t k = 0;
    for (auto _ : state) {
        std::unique_ptr<c_spline> s(string_to_spline(curve_text(static_cast<int>(k++ % 21))));
        for (int j = 0; j < PRESSURE_ENTRIES; ++j) {
            double v = s->value(j / 4096.0);
            v = v < 0 ? 0 : v > 1 ? 1 : v;
            table.v[j] = static_cast<std::uint16_t>(v * 4096.0);
        }
        benchmark::DoNotOptimize(table.v[2048]);
    }
}
BENCHMARK(BM_CurveMissReference)->Unit(benchmark::kMicrosecond);

void BM_CurveHit(benchmark::State& state)
{
    c_prs_table_cache_list list;
    c_prs_table table;
    const std::string texts[2] = {curve_text(1), curve_text(2)};
    load_pressure_curve(table, texts[0], list);
    load_pressure_curve(table, texts[1], list);
    int k = 0;
    for (auto _ : state) {
        load_pressure_curve(table, texts[k++ & 1], list);
        benchmark::DoNotOptimize(table.v);
        benchmark::ClobberMemory();
    }
    if (list.builds != 2)
        state.SkipWithError("a lookup missed the cache");
}
BENCHMARK(BM_CurveHit)->Unit(benchmark::kMicrosecond);

void BM_CurveHitReference(benchmark::State& state)
{
    c_prs_table a, b, table;
    std::memset(a.v, 1, sizeof(a.v));
    std::memset(b.v, 2, sizeof(b.v));
    int k = 0;
    for (auto _ : state) {
        std::memcpy(table.v, (k++ & 1) ? a.v : b.v, sizeof(table.v));
        benchmark::DoNotOptimize(table.v);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveHitReference)->Unit(benchmark::kMicrosecond);

// A wavy ruler of 20 cubic pieces across a 4,000-pixel picture, and stroke points around it.
struct LongRuler {
    LongRuler()
    {
        for (int i = 0; i <= 20; ++i) {
            auto* it = new c_path_item;
            const double x = i * 200.0, y = 2000 + 900 * std::sin(i * 0.9);
            it->anchor = c_dpoint(x, y);
            it->in = c_dpoint(x - 70, y - 300 * std::cos(i * 0.9));
            it->out = c_dpoint(x + 70, y + 300 * std::cos(i * 0.9));
            sub_path.items.push_back(it);
        }
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> pos(0, 4000);
        for (int i = 0; i < 256; ++i)
            targets.emplace_back(pos(gen), pos(gen));
    }
    SubPath sub_path;
    std::vector<c_dpoint> targets;
};

void BM_SnapToCurveRuler(benchmark::State& state)
{
    LongRuler r;
    size_t k = 0;
    for (auto _ : state) {
        c_dpoint p;
        benchmark::DoNotOptimize(nearest_point_on_sub_path(r.sub_path, r.targets[k++ & 255], p));
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnapToCurveRuler)->Unit(benchmark::kMicrosecond);

void BM_SnapToCurveRulerReference(benchmark::State& state)
{
    LongRuler r;
    size_t k = 0;
    for (auto _ : state) {
        const c_dpoint t = r.targets[k++ & 255];
        double best = 1e300;
        c_dpoint p;
        for (int i = 0; i + 1 < r.sub_path.items.size(); ++i) {
            const c_path_item* a = r.sub_path.items[i];
            const c_path_item* b = r.sub_path.items[i + 1];
            for (int s = 0; s <= 64; ++s) {
                const double u = s / 64.0, v = 1 - u;
                const double x = v * v * v * a->anchor.x + 3 * v * v * u * a->out.x + 3 * v * u * u * b->in.x +
                                 u * u * u * b->anchor.x;
                const double y = v * v * v * a->anchor.y + 3 * v * v * u * a->out.y + 3 * v * u * u * b->in.y +
                                 u * u * u * b->anchor.y;
                const double d = (x - t.x) * (x - t.x) + (y - t.y) * (y - t.y);
                if (d < best) {
                    best = d;
                    p = c_dpoint(x, y);
                }
            }
        }
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnapToCurveRulerReference)->Unit(benchmark::kMicrosecond);

} // namespace
