// Fitting a recorded vector stroke, beside the brush engine painting the same stroke in the
// same run.
//
// The strokes: hand lines of 200, 2,000 and 10,000 input points: a quick stroke of about
// 400 pixels (2 pixels a point), a long one of 1,500 pixels (0.75) and a slow full-page line
// of 3,000 pixels (0.3), each bending gently over its length, with a hand's tremor of about a
// third of a pixel and the pressure rising at the start, wavering and falling at the end (the
// engine's scale, up to 4,096).
//
//   BM_MakePath     the stroke as the canvas view converts it: a vec::c_stroke fed with the
//                   points (the last through end_input) and make_path
//   BM_Trace        the trace fitter on the same points as a pointer track: add_point for
//                   every point, compute_tangents, clear
//   BM_Paint        the reference: one paint operation of the stroke with the normal brush at
//                   size 1 (the round tip), stroke_begin, stroke_point for every point but the
//                   last, stroke_end, end_paint; the undo history is emptied outside the time
//
// Aim: BM_MakePath and BM_Trace at most BM_Paint's time at every length.  Counters: "nodes"
// of the fitted path and "cubics" of the trace.
#include "bench/one_layer_picture.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "brush/library_pictures.h"
#include "foundation/params.h"
#include "geometry/stroke_fit.h"
#include "geometry/trace_fit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct point {
    double x, y, pressure;
};

// The hand line of n points (see the file comment).
std::vector<point> hand_line(int n)
{
    const double length = n <= 200 ? 400 : n <= 2000 ? 1500 : 3000;
    const double step = length / n;
    std::vector<point> out;
    for (int k = 0; k < n; ++k) {
        const double s = k * step;
        const double u = static_cast<double>(k) / (n - 1);
        const double x = 300 + s + 0.25 * std::sin(k * 0.9) + 0.1 * std::sin(k * 2.3);
        const double y = 400 + 0.08 * s + 60 * std::sin(s / 700) + 0.3 * std::sin(k * 1.3 + 0.4);
        double p = 2500 + 400 * std::sin(u * 9);
        if (u < 0.05)
            p *= u / 0.05;
        if (u > 0.9)
            p *= (1 - u) / 0.1;
        out.push_back({x, y, 50 + p});
    }
    return out;
}

const std::vector<point>& stroke_of(int n)
{
    static std::vector<point> s200 = hand_line(200), s2000 = hand_line(2000), s10000 = hand_line(10000);
    return n == 200 ? s200 : n == 2000 ? s2000 : s10000;
}

void BM_MakePath(benchmark::State& state)
{
    const std::vector<point>& pts = stroke_of(static_cast<int>(state.range(0)));
    int nodes = 0;
    for (auto _ : state) {
        vec::c_stroke s;
        for (size_t k = 0; k + 1 < pts.size(); ++k)
            s.add_point(pts[k].x, pts[k].y, pts[k].pressure);
        s.end_input(pts.back().x, pts.back().y, pts.back().pressure);
        std::unique_ptr<vec::Path> path(s.make_path());
        nodes = path ? path->items.size() : 0;
        benchmark::DoNotOptimize(path.get());
    }
    if (nodes == 0)
        state.SkipWithError("no path");
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_MakePath)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Trace(benchmark::State& state)
{
    const std::vector<point>& pts = stroke_of(static_cast<int>(state.range(0)));
    paint::c_conv_vec cv;
    int cubics = 0;
    for (auto _ : state) {
        for (const point& p : pts)
            cv.add_point(p.x, p.y, p.pressure);
        cv.compute_tangents();
        cubics = cv.cubics.size();
        cv.clear();
    }
    if (cubics == 0)
        state.SkipWithError("no cubic");
    state.counters["cubics"] = cubics;
}
BENCHMARK(BM_Trace)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The picture, the round tip at size 1 and the engine.
struct PaintRig {
    PaintRig() : picture(4096)
    {
        using namespace paint;
        max_brush_size_in_force = 400;
        mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
        mgr.set_current_brush(&brush, false);
        engine = std::make_unique<BrushEngine>();
        engine->tool_id = 2;
        brush.set_tip_bitmap_by_name("円", "/", false);
        brush.set_size(1, false);
        if (!brush.tip || !brush.tip->tip)
            throw std::runtime_error("the tip picture did not load");
    }
    ~PaintRig() { engine.reset(); }

    void paint(const std::vector<point>& pts)
    {
        paint::BrushEngine& e = *engine;
        e.begin_paint(picture.pic.get(), nullptr, 2);
        e.stroke_begin(pts[0].x, pts[0].y, pts[0].pressure, 0);
        for (size_t k = 1; k + 1 < pts.size(); ++k)
            e.stroke_point(pts[k].x, pts[k].y, pts[k].pressure, 5.0 * k);
        e.stroke_end(pts.back().x, pts.back().y, pts.back().pressure, 5.0 * pts.size());
        e.end_paint();
    }

    OneLayerPicture picture;
    paint::c_brush_mgr mgr;
    paint::c_brush brush;
    std::unique_ptr<paint::BrushEngine> engine;
};

void BM_Paint(benchmark::State& state)
{
    const std::vector<point>& pts = stroke_of(static_cast<int>(state.range(0)));
    PaintRig rig;
    // One untimed stroke: the timed ones find the layer's tiles made.
    rig.paint(pts);
    rig.picture.pic->clear_undo();
    for (auto _ : state) {
        rig.paint(pts);
        state.PauseTiming();
        rig.picture.pic->clear_undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paint)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
