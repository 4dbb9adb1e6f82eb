// The picture view's frames: a 1920 x 1080 view, hosted in a toolkit window on the offscreen
// platform, of a 4096 x 4096 picture of ten layers composited once.  A whole-window refresh
// marks every cell and renders: back buffer 1, the copy to back buffer 2, the blit into the
// window's backing image (unrotated at zoom 1, 0.5 and 0.25 the straight copies go into the
// backing image in one step).  Cases: zoom 1, 0.5 and 0.25 at angle 0, at 30 degrees, and turning
// by one degree a frame; the fast pass (the view just changed) and the high-quality pass (the
// view still for a second); one processor (all_cpus:0) and all (all_cpus:1).  A stroke-sized
// refresh marks 32 picture tiles changed and runs the timed refresh: their compositing, the
// render of the cells they cover and the blit.
//
// The reference, in the same run: QPainter::drawImage of the same 1920 x 1080 area from a
// 4096 x 4096 QImage of the same pixels with the same transform, smooth transformation off and
// on (one thread).  Frames per second are the counter "fps" of every case.
//
// The Qt-native view (view/qv2) on the same picture and view size: its whole-view render and
// draw (every cell dirty, sampled bilinearly on the calling thread, copied to the front buffer
// and drawn with QPainter into an RGB32 image as a widget's backing store takes it), interleaved
// frame by frame with the smooth QPainter reference and the picture view's high-quality
// whole-window refresh on one processor and on all; and its change scan after 32 changed
// tiles (their compositing, the render of the cells they cover and the draw of the view).
#include "bench/app_pools.h"
#include "bench/gui_app.h"
#include "bench/processors.h"
#include "bench/ten_layer_picture.h"
#include "document/picture.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "platform/wingdi.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "view/blit_kernels.h"
#include "view/pic_view.h"
#include "view/qv2/canvas_view.h"
#include "view/qv2/renderer.h"
#include "foundation/path_records.h"
#include "foundation/tool_ids.h"
#include "tools/tool_data.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace paint;

constexpr int SIDE = 4096;
constexpr int VIEW_W = 1920;
constexpr int VIEW_H = 1080;
constexpr double PI = 3.14159265358979323846;

// The Qt-native view without a widget: the view size is the benchmark's, painting goes into an
// image.
class qt_view : public qv2::CanvasView {
public:
    explicit qt_view(Pic* picture) : CanvasView(picture) {}
    void on_resize(int, int) override
    {
        if (renderer)
            renderer->on_view_resized();
    }
    int width() const override { return VIEW_W; }
    int height() const override { return VIEW_H; }
    void update() override {}
    void repaint() override {}
    bool can_render() const override { return true; }
    qv2::Renderer* renderer = nullptr;
};

// The picture, the window and the view, made once for the whole program.
struct scene {
    scene()
    {
        gui_app();
        sgui_init(nullptr);
        use_app_pools(&tiles, &sc_tiles);
        pic = std::make_unique<Pic>(&tiles, SIDE, SIDE);
        fill_ten_layers(pic.get());

        widget = std::make_unique<QWidget>();
        widget->resize(VIEW_W, VIEW_H);
        widget->show();
        control.set_bounds(0, 0, VIEW_W, VIEW_H);
        control.create_handle_under(platform::window_of_widget(widget.get()));
        view = std::make_unique<PicView>(&control, control.get_canvas(), pic.get());
        view->resize(VIEW_W, VIEW_H);
        view->update_changed_tiles();

        // The reference's source: the same pixels as the display bitmap.
        reference = QImage(SIDE, SIDE, QImage::Format_RGB32);
        for (int y = 0; y < SIDE; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(reference.scanLine(y));
            for (int x = 0; x < SIDE; ++x) {
                const unsigned char* p = pic->display->pixel(x + 1, y + 1);
                row[x] = qRgb(p[2], p[1], p[0]);
            }
        }
        target = QImage(VIEW_W, VIEW_H, QImage::Format_RGB32);

        qt = std::make_unique<qt_view>(pic.get());
        qt_renderer = std::make_unique<qv2::Renderer>(qt.get());
        qt->renderer = qt_renderer.get();
        qt->resize(VIEW_W, VIEW_H);
        qt_target = QImage(VIEW_W, VIEW_H, QImage::Format_RGB32);
    }

    TileMgr tiles;
    ScTileMgr sc_tiles;
    std::unique_ptr<Pic> pic;
    std::unique_ptr<QWidget> widget;
    sgui::TWinControl2 control;
    std::unique_ptr<PicView> view;
    QImage reference;
    QImage target;
    std::unique_ptr<qt_view> qt;
    std::unique_ptr<qv2::Renderer> qt_renderer;
    QImage qt_target;
};

// QV_BENCH_WIDEST_FORM=avx2 (or plain) runs the view's kernels and the window's row conversion
// in the forms of a processor without AVX-512 (or without vectors), on any processor.
void narrow_forms_from_environment()
{
    const char* widest = std::getenv("QV_BENCH_WIDEST_FORM");
    if (!widest)
        return;
    const std::string w = widest;
    if (w == "avx2" || w == "plain") {
        set_widest_blit_kernel_form(w == "avx2" ? blit_kernel_form::avx2 : blit_kernel_form::plain);
        platform::limit_row_convert(w == "avx2" ? platform::row_convert_form::ssse3 : platform::row_convert_form::plain);
    }
}

scene& the_scene()
{
    static scene* s = [] {
        narrow_forms_from_environment();
        return new scene;
    }();
    return *s;
}

double zoom_of(long code)
{
    return code == 0 ? 1.0 : code == 1 ? 0.5 : 0.25;
}

// Angle codes: 0 none, 1 thirty degrees, 2 turning by a degree a frame.
double angle_of(long code)
{
    return code == 1 ? PI / 6 : 0.0;
}

// Whole-window refreshes; args: zoom code, angle code, high quality, all processors.
void BM_ViewRefresh(benchmark::State& state)
{
    scene& s = the_scene();
    qvbench::processors_for(state.range(3));
    PicView& v = *s.view;
    const bool hq = state.range(2) != 0;
    v.set_view(SIDE / 2 + 0.25, SIDE / 2 + 0.25, zoom_of(state.range(0)), angle_of(state.range(1)));
    double a = angle_of(state.range(1));
    for (auto _ : state) {
        if (state.range(1) == 2) {
            a += PI / 180;
            v.set_angle(a, false);
        }
        // The fast pass sees a view that just changed; the high-quality one a still view.
        v.last_change_ms = hq ? timeGetTime() - 1000 : timeGetTime();
        v.mark_all_tiles_dirty();
        v.render_all(hq ? 1000000 : 0);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ViewRefresh)
    ->ArgNames({"zoom", "angle", "hq", "all_cpus"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The timed refresh after a stroke changed 32 tiles in the visible area; arg: all processors.
void BM_StrokeRefresh(benchmark::State& state)
{
    scene& s = the_scene();
    qvbench::processors_for(state.range(0));
    PicView& v = *s.view;
    v.set_view(SIDE / 2, SIDE / 2, 1, 0);
    v.update_changed_tiles();
    Layer* layer = s.pic->layer_at(9);
    for (auto _ : state) {
        state.PauseTiming();
        for (int ty = 30; ty < 34; ++ty)
            for (int tx = 28; tx < 36; ++tx)
                s.pic->invalidate_tile(layer, tx, ty);
        state.ResumeTiming();
        int budget = 1000;
        bool done = true;
        v.refresh_timed(1, &budget, &done);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StrokeRefresh)->ArgName("all_cpus")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: QPainter::drawImage with the same transform; args: zoom code, angle code,
// smooth transformation.
void BM_QPainterReference(benchmark::State& state)
{
    scene& s = the_scene();
    const double z = zoom_of(state.range(0));
    double a = angle_of(state.range(1));
    for (auto _ : state) {
        if (state.range(1) == 2)
            a += PI / 180;
        QPainter p(&s.target);
        p.setRenderHint(QPainter::SmoothPixmapTransform, state.range(2) != 0);
        p.translate(VIEW_W / 2.0, VIEW_H / 2.0);
        p.rotate(-a * 180 / PI);
        p.scale(z, z);
        p.translate(-(SIDE / 2 + 0.25), -(SIDE / 2 + 0.25));
        p.drawImage(0, 0, s.reference);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QPainterReference)
    ->ArgNames({"zoom", "angle", "smooth"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The two sides of a row of the table side by side in one run, interleaved frame by frame: the
// 30-degree whole-window refresh at zoom 1 against QPainter::drawImage of the same transform
// (smooth transformation for the high-quality pass, none for the fast one); args: high quality,
// all processors (QPainter draws on the calling thread either way), turning (1: the frames of a
// view being turned, which take the nearest kernel, against QPainter without smoothing; with hq 0
// only).  Counters: both sides' frames per second and "ratio", QPainter's time over ours (1 or
// more: ours is at least as fast).  The same from the process's processor time, which a machine
// shared with other work disturbs less: "cpu_fps", "qpainter_cpu_fps", "cpu_ratio" (on one
// processor only the calling thread works; on all, ours counts every worker's time).
//
// QPainter's frames depend on the system's transparent huge pages: its nearest sampling walks the
// 64-megabyte reference image across rows and waits on page-table walks, so with huge pages for
// every allocation ("always" in /sys/kernel/mm/transparent_hugepage/enabled, against the usual
// "madvise") its fast frames ran about twice as fast while ours stayed the same (ours ask for the
// window rows ahead).  Read the ratios with that setting in mind.
double process_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BM_RotatedAgainstQPainter(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    scene& s = the_scene();
    qvbench::processors_for(state.range(1));
    PicView& v = *s.view;
    const bool hq = state.range(0) != 0;
    v.set_view(SIDE / 2 + 0.25, SIDE / 2 + 0.25, 1, PI / 6);
    v.moving = state.range(2) != 0 ? 1 : 0;
    double ours = 0, theirs = 0, ours_cpu = 0, theirs_cpu = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        const double c0 = process_seconds();
        v.last_change_ms = hq ? timeGetTime() - 1000 : timeGetTime();
        v.mark_all_tiles_dirty();
        v.render_all(hq ? 1000000 : 0);
        const auto t1 = clock::now();
        const double c1 = process_seconds();
        {
            QPainter p(&s.target);
            p.setRenderHint(QPainter::SmoothPixmapTransform, hq);
            p.translate(VIEW_W / 2.0, VIEW_H / 2.0);
            p.rotate(-30);
            p.translate(-(SIDE / 2 + 0.25), -(SIDE / 2 + 0.25));
            p.drawImage(0, 0, s.reference);
        }
        const auto t2 = clock::now();
        const double c2 = process_seconds();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        ours_cpu += c1 - c0;
        theirs_cpu += c2 - c1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = n / ours;
    state.counters["qpainter_fps"] = n / theirs;
    state.counters["ratio"] = theirs / ours;
    state.counters["cpu_fps"] = n / ours_cpu;
    state.counters["qpainter_cpu_fps"] = n / theirs_cpu;
    state.counters["cpu_ratio"] = theirs_cpu / ours_cpu;
    v.moving = 0;
}
BENCHMARK(BM_RotatedAgainstQPainter)
    ->ArgNames({"hq", "all", "turning"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// All processors against one in one run, in alternating blocks of frames (the pool made and its
// threads started before each block's timing): case 0 the whole-window high-quality refresh at
// zoom 1, case 1 the stroke-sized refresh of BM_StrokeRefresh.  Counters: frames per second of
// each and "ratio", one processor's time over all processors' (1 or more: all are never slower).
void BM_AllAgainstOne(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    scene& s = the_scene();
    PicView& v = *s.view;
    const bool stroke = state.range(0) != 0;
    v.set_view(SIDE / 2, SIDE / 2, 1, 0);
    v.update_changed_tiles();
    Layer* layer = s.pic->layer_at(9);
    auto frame = [&] {
        if (stroke) {
            for (int ty = 30; ty < 34; ++ty)
                for (int tx = 28; tx < 36; ++tx)
                    s.pic->invalidate_tile(layer, tx, ty);
            int budget = 1000;
            bool done = true;
            v.refresh_timed(1, &budget, &done);
        } else {
            v.last_change_ms = timeGetTime() - 1000;
            v.mark_all_tiles_dirty();
            v.render_all(1000000);
        }
    };
    constexpr int BLOCK = 20;
    double secs[2] = {0, 0};
    long frames[2] = {0, 0};
    for (auto _ : state) {
        for (int all = 0; all < 2; ++all) {
            qvbench::processors_for(all);
            frame(); // starts the pool's threads
            for (int k = 0; k < BLOCK; ++k) {
                if (stroke) {
                    // The tiles' invalidation is not the refresh's work.
                    for (int ty = 30; ty < 34; ++ty)
                        for (int tx = 28; tx < 36; ++tx)
                            s.pic->invalidate_tile(layer, tx, ty);
                }
                const auto t0 = clock::now();
                frame();
                secs[all] += std::chrono::duration<double>(clock::now() - t0).count();
                ++frames[all];
            }
        }
    }
    state.counters["one_fps"] = frames[0] / secs[0];
    state.counters["all_fps"] = frames[1] / secs[1];
    state.counters["ratio"] = (secs[0] / frames[0]) / (secs[1] / frames[1]);
}
BENCHMARK(BM_AllAgainstOne)->ArgName("stroke")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The overlays' cost in one run: the whole-window refresh at zoom 1 (fast pass) with all four
// overlay lists holding a 200-segment zig-zag across the view, against the same refresh without
// them, in alternating blocks of frames; arg: all processors.  Both go straight into the window;
// with overlays the curves are plotted over the copied pixels.  Counters: frames per second of
// each and "ratio", the time with overlays over the time without (the aim: below 1.1), and
// "cpu_ratio", the same from the process's processor time (less disturbed by other work on
// one processor; with the pool it counts the workers' waiting too).  Second arg, "moving": 1, the
// brush outline's path moves a pixel before every frame with overlays, as under a moving pen,
// so that list is plotted anew each frame while the other three are written as kept; 2, all four
// move, and every frame plots them all.
void BM_OverlaysAgainstNone(benchmark::State& state)
{
    const int moving = static_cast<int>(state.range(1));
    using clock = std::chrono::steady_clock;
    scene& s = the_scene();
    PicView& v = *s.view;
    qvbench::processors_for(state.range(0));
    c_tool_data tools;
    tools.set_selected_tool(TOOL_BRUSH);
    v.set_view(SIDE / 2, SIDE / 2, 1, 0);
    v.update_changed_tiles();
    // A zig-zag of 200 straight segments from the left edge to the right one, each list its own
    // band of rows.
    auto zig_zag = [](double top) {
        auto* sub = new SubPath;
        for (int i = 0; i <= 200; ++i) {
            const c_dpoint p(SIDE / 2 - VIEW_W / 2 + VIEW_W * i / 200.0, SIDE / 2 - VIEW_H / 2 + top + (i % 2) * 20);
            sub->add_item(p, p, p, 1, 2);
        }
        return sub;
    };
    auto frame = [&] {
        v.last_change_ms = timeGetTime();
        v.mark_all_tiles_dirty();
        v.render_all(0);
    };
    constexpr int BLOCK = 20;
    double secs[2] = {0, 0}, cpu[2] = {0, 0};
    long frames[2] = {0, 0};
    for (auto _ : state) {
        for (int with = 0; with < 2; ++with) {
            if (with) {
                v.add_ruler_path(zig_zag(100));
                v.add_ui_path(zig_zag(350));
                v.add_guide_path(zig_zag(600));
                v.add_cursor_path(zig_zag(850));
            }
            frame();
            for (int k = 0; k < BLOCK; ++k) {
                if (with && moving) {
                    const double dx = (k % 2) ? -1 : 1;
                    SubPath::translate(v.cursor_paths->sub_paths.at(0), dx, 0);
                    if (moving == 2)
                        for (Path* list : {v.ruler_paths, v.ui_paths, v.guide_paths})
                            SubPath::translate(list->sub_paths.at(0), dx, 0);
                }
                const auto t0 = clock::now();
                const double c0 = process_seconds();
                frame();
                secs[with] += std::chrono::duration<double>(clock::now() - t0).count();
                cpu[with] += process_seconds() - c0;
                ++frames[with];
            }
            v.clear_ruler_paths();
            v.clear_ui_paths();
            v.clear_guide_paths();
            v.clear_cursor_paths();
        }
    }
    state.counters["plain_fps"] = frames[0] / secs[0];
    state.counters["overlay_fps"] = frames[1] / secs[1];
    state.counters["ratio"] = (secs[1] / frames[1]) / (secs[0] / frames[0]);
    state.counters["cpu_ratio"] = (cpu[1] / frames[1]) / (cpu[0] / frames[0]);
}
BENCHMARK(BM_OverlaysAgainstNone)
    ->ArgNames({"all_cpus", "moving"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The supersampling kernels alone over the whole of back buffer 1, as the 30-degree view at zoom
// 1 runs them (2 x 2 from the full bitmap for the fast pass, 4 x 4 from the full bitmap under the
// quarter copy for the high-quality one), one processor; args: N, plain loops (0) or the best
// form (1).  Counter "Msamples": millions of bilinear subsamples a second.
void BM_SupersampleKernel(benchmark::State& state)
{
    scene& s = the_scene();
    const int N = static_cast<int>(state.range(0));
    const blit_kernel_form form = state.range(1) ? blit_kernel_form::best : blit_kernel_form::plain;
    PicView& v = *s.view;
    v.set_view(SIDE / 2 + 0.25, SIDE / 2 + 0.25, 1, PI / 6);
    const int factor = N == 2 ? 1 : 4;
    const c_dib24_base* source = N == 2 ? s.pic->display : s.pic->reduced[1]->bitmap;
    const c_dpoint p0 = v.screen_to_canvas(0, 0);
    c_blit_args a;
    a.target = v.back_buffer1;
    a.source = source;
    a.angle = v.angle;
    a.step = 1.0 / factor;
    a.x = p0.x / factor;
    a.y = p0.y / factor;
    a.width = VIEW_W;
    a.height = VIEW_H;
    a.level = factor;
    for (auto _ : state) {
        if (N == 2)
            blt_rot_ss2(a, v.ramp, s.pic->display, form);
        else
            blt_rot_ss4(a, v.ramp, s.pic->display, form);
    }
    state.counters["Msamples"] = benchmark::Counter(double(state.iterations()) * VIEW_W * VIEW_H * N * N / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SupersampleKernel)
    ->ArgNames({"N", "best"})
    ->ArgsProduct({{2, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The nearest kernel alone over the whole of back buffer 1 from the full bitmap, as the 30-degree
// view at zoom 1 runs it while it moves or without antialiasing, one processor; arg: plain loops
// (0) or the best form (1).  Counter "Mpixels": millions of target pixels a second.
void BM_NearestKernel(benchmark::State& state)
{
    scene& s = the_scene();
    const blit_kernel_form form = state.range(0) ? blit_kernel_form::best : blit_kernel_form::plain;
    PicView& v = *s.view;
    v.set_view(SIDE / 2 + 0.25, SIDE / 2 + 0.25, 1, PI / 6);
    const c_dpoint p0 = v.screen_to_canvas(0, 0);
    c_blit_args a;
    a.target = v.back_buffer1;
    a.source = s.pic->display;
    a.angle = v.angle;
    a.x = p0.x;
    a.y = p0.y;
    a.width = VIEW_W;
    a.height = VIEW_H;
    for (auto _ : state)
        blt_rot_nearest(a, form);
    state.counters["Mpixels"] =
        benchmark::Counter(double(state.iterations()) * VIEW_W * VIEW_H / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NearestKernel)->ArgName("best")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The BGR24 to RGB32 conversion of a whole window alone: one BitBlt of back buffer 2.
void BM_WindowBlit(benchmark::State& state)
{
    scene& s = the_scene();
    for (auto _ : state)
        s.view->blit_block(0, 0, VIEW_W, VIEW_H, nullptr);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowBlit)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The Qt-native view ---------------------------------------------------------------------

// One whole-view frame of the Qt-native view: every cell dirty, rendered and drawn.
void qt_view_frame(scene& s)
{
    s.qt->invalidate_all();
    QPainter p(&s.qt_target);
    s.qt_renderer->paint(p);
}

void qpainter_smooth_frame(scene& s, double zoom, double angle, double centre)
{
    QPainter p(&s.target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(VIEW_W / 2.0, VIEW_H / 2.0);
    p.rotate(-angle * 180 / PI);
    p.scale(zoom, zoom);
    p.translate(-centre, -centre);
    p.drawImage(0, 0, s.reference);
}

// The Qt-native view's whole-view render and draw; args: zoom code, angle code (0 or 30
// degrees).  Counter "fps".
void BM_QtViewPaint(benchmark::State& state)
{
    scene& s = the_scene();
    s.qt->set_view(SIDE / 2 + 0.25, SIDE / 2 + 0.25, zoom_of(state.range(0)), angle_of(state.range(1)));
    for (auto _ : state)
        qt_view_frame(s);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QtViewPaint)
    ->ArgNames({"zoom", "angle"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The Qt-native view's frame against the smooth QPainter reference and the picture view's
// high-quality whole-window refresh on one processor and on all, interleaved frame by frame at
// the same zoom and angle; args: zoom code, angle code, whole (0: the centre a quarter pixel off
// the picture's grid, 1: at the picture's half size, where a new view is placed, which puts the
// unturned views' samples on whole pixels).  Counters: the frames per second of
// each ("fps", "qpainter_fps", "own_one_fps", "own_all_fps") and the ratios of their times to
// the Qt-native view's ("qpainter_ratio" 1 or more: the Qt-native view is at least as fast).
void BM_QtViewAgainstOthers(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    scene& s = the_scene();
    const double zoom = zoom_of(state.range(0)), angle = angle_of(state.range(1));
    const double centre = SIDE / 2 + (state.range(2) ? 0.0 : 0.25);
    PicView& v = *s.view;
    v.set_view(centre, centre, zoom, angle);
    s.qt->set_view(centre, centre, zoom, angle);
    auto own = [&](long all) {
        qvbench::processors_for(all);
        v.last_change_ms = timeGetTime() - 1000;
        v.mark_all_tiles_dirty();
        v.render_all(1000000);
    };
    own(1); // starts the pool's threads
    double secs[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        const auto t0 = clock::now();
        qt_view_frame(s);
        const auto t1 = clock::now();
        qpainter_smooth_frame(s, zoom, angle, centre);
        const auto t2 = clock::now();
        own(0);
        const auto t3 = clock::now();
        own(1);
        const auto t4 = clock::now();
        secs[0] += std::chrono::duration<double>(t1 - t0).count();
        secs[1] += std::chrono::duration<double>(t2 - t1).count();
        secs[2] += std::chrono::duration<double>(t3 - t2).count();
        secs[3] += std::chrono::duration<double>(t4 - t3).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = n / secs[0];
    state.counters["qpainter_fps"] = n / secs[1];
    state.counters["own_one_fps"] = n / secs[2];
    state.counters["own_all_fps"] = n / secs[3];
    state.counters["qpainter_ratio"] = secs[1] / secs[0];
    state.counters["own_one_ratio"] = secs[2] / secs[0];
    state.counters["own_all_ratio"] = secs[3] / secs[0];
}
BENCHMARK(BM_QtViewAgainstOthers)
    ->ArgNames({"zoom", "angle", "whole"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The Qt-native view's change scan after a stroke changed 32 visible tiles, zoom 1: their
// compositing, the cells under them sampled and the view drawn.  Counter "fps".
void BM_QtViewChangeScan(benchmark::State& state)
{
    scene& s = the_scene();
    qvbench::processors_for(0);
    s.qt->set_view(SIDE / 2, SIDE / 2, 1, 0);
    Layer* layer = s.pic->layer_at(9);
    auto mark = [&] {
        for (int ty = 30; ty < 34; ++ty)
            for (int tx = 28; tx < 36; ++tx)
                s.pic->invalidate_tile(layer, tx, ty);
    };
    auto scan = [&] {
        QPainter p(&s.qt_target);
        s.qt_renderer->refresh_changed(p, qv2::elapsed_ms() + 100000);
    };
    qt_view_frame(s);
    scan(); // the view learns every tile's counter
    for (auto _ : state) {
        state.PauseTiming();
        mark();
        state.ResumeTiming();
        scan();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QtViewChangeScan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
