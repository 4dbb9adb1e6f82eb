// Painting from scripts against the same painting done natively, on a 2048 x 2048 picture with
// the normal brush (round tip) at sizes 1 and 20 (the argument):
//
// Segments: 10,000 short segments drawn by a script between begin_draw_line_ and end_draw_line_
// (draw_line_prs_, one paint operation); the reference hands the same segments to
// bezier_segment_split directly inside one operation.
//
// Lines: 1,000 draw_line calls, each its own paint operation and undo step; the reference runs
// the same begin_paint, bezier_segment_split and end_paint natively.
//
// "items" are segments (lines).  The script's overhead per call is (script time - reference
// time) / items.  The script module is built before the timing; each side paints its work
// once before the timing too, so tips and tiles are warm on both.
#include "bench/one_layer_picture.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/bt_normal.h"
#include "foundation/params.h"
#include "scripting/script_host.h"
#include "scripting/script_types.h"
#include "seams/app/canvas_registry.h"
#include "seams/app/registries.h"
#include "tools/tool_data.h"
#include "view/canvas_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

using namespace paint;

namespace {

constexpr int SIDE = 2048;
constexpr int SEGMENTS = 10000;
constexpr int LINES = 1000;

// Segment i: a short step along rows across the picture (the same formula in the script).
void segment(int i, double& x0, double& y0, double& x1, double& y1)
{
    x0 = 40 + (i % 490) * 4;
    y0 = 40 + (i / 490) * 90;
    x1 = x0 + 4;
    y1 = y0 + 1;
}

const char* const script_text = R"(
void segments() {
    qv_canvas c = bench_canvas();
    begin_draw_line_(c);
    qv_point a; qv_point b;
    for (int i = 0; i < 10000; i++) {
        a.x = 40 + (i % 490) * 4; a.y = 40 + (i / 490) * 90;
        b.x = a.x + 4; b.y = a.y + 1;
        draw_line_prs_(c, a, 1.0, b, 1.0);
    }
    end_draw_line_(c);
}
void lines() {
    qv_canvas c = bench_canvas();
    for (int i = 0; i < 1000; i++) {
        double x = 40 + (i % 490) * 4; double y = 40 + (i / 490) * 90;
        draw_line(c, x, y, x + 4, y + 1);
    }
}
)";

// Registries with only the canvas views' (the script reaches the view by its handle).
struct bench_registries : c_registries {
    c_layer_registry* layer_registry() override { return nullptr; }
    c_pic_registry* pic_registry() override { return nullptr; }
    c_canvas_registry* canvas_registry() override { return &canvases; }
    c_canvas_registry canvases;
};

CanvasView* g_view = nullptr;

qas::qv_canvas bench_canvas()
{
    return qas::qv_canvas{g_view ? g_view->registry_index : -1};
}

QApplication& bench_app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct Rig {
    explicit Rig(double size) : picture(SIDE)
    {
        bench_app();
        c_seams table = seams();
        saved_registries = table.registries;
        table.registries = &registries;
        install_seams(table);
        max_brush_size_in_force = 400;
        engine = std::make_unique<BrushEngine>();
        mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        brush.set_tip_bitmap_by_name("円", "/", false);
        brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
        brush.set_size(size, false);
        mgr.set_current_brush(&brush, false);
        mgr.set_param(&brush, BP_OPACITY, 256);
        engine->tool_id = 2;
        view = std::make_unique<CanvasView>(nullptr, nullptr, picture.pic.get());
        view->resize(800, 600);
        view->set_view(SIDE / 2.0, SIDE / 2.0, 1.0, 0.0);
        g_view = view.get();
        host = std::make_unique<qas::n_angel_script>();
        host->engine()->RegisterGlobalFunction("qv_canvas bench_canvas()", AngelScript::asFUNCTION(bench_canvas),
                                               AngelScript::asCALL_CDECL);
        qas::c_angel_script::c_module* m = host->get_module("bench", true);
        m->add_section("bench.qas", script_text);
    }
    ~Rig()
    {
        host.reset();
        g_view = nullptr;
        view.reset();
        engine.reset();
        c_seams table = seams();
        table.registries = saved_registries;
        install_seams(table);
    }
    c_registries* saved_registries = nullptr;
    bench_registries registries;
    OneLayerPicture picture;
    c_tool_data tool_data;
    c_brush_mgr mgr;
    c_brush brush;
    std::unique_ptr<BrushEngine> engine;
    std::unique_ptr<CanvasView> view;
    std::unique_ptr<qas::n_angel_script> host;
};

void BM_ScriptSegments(benchmark::State& state)
{
    Rig rig(static_cast<double>(state.range(0)));
    // The module is built by its first run, outside the timing.
    rig.host->run_function("bench", "void segments()");
    rig.picture.pic->clear_undo();
    for (auto _ : state) {
        rig.host->run_function("bench", "void segments()");
        rig.picture.pic->clear_undo();
    }
    state.SetItemsProcessed(state.iterations() * SEGMENTS);
}

void native_segments(Rig& rig)
{
    BrushEngine& e = *rig.engine;
    e.begin_paint(rig.picture.pic.get(), rig.view.get(), 2);
    for (int i = 0; i < SEGMENTS; ++i) {
        double x0, y0, x1, y1;
        segment(i, x0, y0, x1, y1);
        e.bezier_segment_split(x0, y0, x0, y0, x1, y1, x1, y1, 4096, 4096, 4096);
    }
    e.end_paint();
    rig.picture.pic->clear_undo();
}

void BM_NativeSegments(benchmark::State& state)
{
    Rig rig(static_cast<double>(state.range(0)));
    native_segments(rig);
    for (auto _ : state)
        native_segments(rig);
    state.SetItemsProcessed(state.iterations() * SEGMENTS);
}

void BM_ScriptLines(benchmark::State& state)
{
    Rig rig(static_cast<double>(state.range(0)));
    rig.host->run_function("bench", "void lines()");
    rig.picture.pic->clear_undo();
    for (auto _ : state) {
        rig.host->run_function("bench", "void lines()");
        rig.picture.pic->clear_undo();
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}

void native_lines(Rig& rig)
{
    BrushEngine& e = *rig.engine;
    for (int i = 0; i < LINES; ++i) {
        double x0, y0, x1, y1;
        segment(i, x0, y0, x1, y1);
        e.begin_paint(rig.picture.pic.get(), rig.view.get(), 2);
        e.bezier_segment_split(x0, y0, x0, y0, x1, y1, x1, y1, 4096, 4096, 4096);
        e.end_paint();
    }
    rig.picture.pic->clear_undo();
}

void BM_NativeLines(benchmark::State& state)
{
    Rig rig(static_cast<double>(state.range(0)));
    native_lines(rig);
    for (auto _ : state)
        native_lines(rig);
    state.SetItemsProcessed(state.iterations() * LINES);
}

} // namespace

BENCHMARK(BM_ScriptSegments)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeSegments)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptLines)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeLines)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
