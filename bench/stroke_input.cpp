// Stroke input: pen packets from the tablet context through the stroke correction and the
// packet pump into the brush engine, and a drag event's whole way to the window.
//
// Pump: a recorded 2,000-packet pen stroke (a loop of waves, fractional positions, a packet
// every 5 to 7 ms, pressure rising and falling) goes packet by packet through the canvas
// view's tablet context and pump, one pump per packet as the drags of a pen arrive, with a
// brush type that paints nothing, so the time is the correction's and the pump's.  Cases:
// correction level 0, 4 and 14 (brush correction 1, 5, 15), style 0 and 1, the correction
// interval switch off and on.  Counters: "ms_per_stroke" and the longest single pump
// "max_pump_ms".  A pen sends a packet every 5 to 7 ms: the longest pump should stay below
// 2 ms at every level.
//
// Correction alone: the same stroke and cases on a bare tablet context, taken out as the pump
// takes it, without view or engine: the correction's share of each pump (mean, 99th percentile
// and longest); the slow pen's cases too run three strokes, so that their "max_of_best_ms" is
// the longest pump with a busy machine's preemptions taken out.
//
// Drag to blit: a canvas view of 1,600 x 1,000 hosted in a toolkit window on the offscreen
// platform, over a 4,096 x 4,096 picture of ten layers at zoom 1, the normal brush with the
// round tip at size 10, 50 and 200.  Each drag event of a 120-drag mouse stroke is timed from
// the event to the blit of its cells: the freehand drag (packet, pump, dabs), then the view's
// idle render (composite of the changed tiles, render of their cells, blit) until it is done.
// Counters: "median_ms" and "max_ms" of the drags, "max_of_best_ms", and "first_ms", the first
// drag of the case's first stroke (in the process's first case, the first touch of the
// working canvas's memory under the stroke); one processor (all_cpus:0) and all (all_cpus:1).
// Aim: median 8 ms, maximum 16 ms up to size 200.
//
// Pen to screen: the same scene with the in-process tablet driver, the view's canvas host
// routing the window's mouse messages as the document view does.  A long pen stroke (400
// tablet events along a wave, each followed by the mouse event Qt makes of it) with the
// brush's correction at 15, style 0 or 1, brush size 30; each event is timed from the tablet
// event to the changed pixels in the window: the driver's packet, the drag and its pump, the
// idle render until the view is up to date, and the window's paint.  Counters: "median_ms",
// "p99_ms" and "max_ms" of the events of three strokes, and "max_of_best_ms" (below), one
// processor (all_cpus:0) and all (all_cpus:1).
//
// Every timed case also gives "max_of_best_ms": each event (pump, drag) timed in every
// repetition, the shortest time of each kept, the longest of those reported.
#include "bench/app_pools.h"
#include "bench/gui_app.h"
#include "bench/empty_brush_type.h"
#include "bench/processors.h"
#include "bench/ten_layer_picture.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "brush/bt_normal.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "platform/wintab.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "tools/ctools.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_data.h"
#include "view/canvas_view.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"
#include "platform/window.h"
#include "tablet/wintab_binding.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace paint;
using clock_type = std::chrono::steady_clock;

constexpr int PACKETS = 2000;
constexpr int EMPTY_TYPE = 92;

double ms_since(clock_type::time_point t0)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

// The time of each event of a run repeated several times, kept as the shortest over the
// repetitions: on a shared machine a single event's time may include a wait for the
// processor, the best of a few runs hardly ever does.  "max_of_best_ms" is the longest event
// of those, the worst event with the noise taken out.  Indices need not start at 0 nor follow
// each other: an index never timed counts for nothing.
class best_times {
public:
    void add(std::size_t index, double ms)
    {
        if (index >= best_.size())
            best_.resize(index + 1, UNTIMED);
        best_[index] = std::min(best_[index], ms);
    }
    double worst() const
    {
        double w = 0;
        for (double t : best_)
            if (t != UNTIMED)
                w = std::max(w, t);
        return w;
    }

private:
    static constexpr double UNTIMED = std::numeric_limits<double>::infinity();
    std::vector<double> best_;
};

struct recorded_packet {
    double x, y, pressure, time;
};

// The recorded pen stroke: a loop of waves across the screen, a packet every 5 to 7 ms.
const std::vector<recorded_packet>& recorded_stroke()
{
    static const std::vector<recorded_packet> stroke = [] {
        std::vector<recorded_packet> s;
        double t = 1000;
        for (int i = 0; i < PACKETS; ++i) {
            const double a = i * 0.0035;
            s.push_back({400 + 300 * std::cos(a) + 25 * std::sin(i * 0.09), 300 + 200 * std::sin(2 * a) + 0.37 * (i % 7),
                         std::min(4095.0, 300 + 3700 * std::abs(std::sin(i * 0.004))), t});
            t += 5 + i % 3;
        }
        return s;
    }();
    return stroke;
}

// A slow pen: the same number of packets along a gentle curve, 0.3 pixels apart, so that the
// high levels hold back their most points (up to 222 at level 14 of style 1).
const std::vector<recorded_packet>& slow_stroke()
{
    static const std::vector<recorded_packet> stroke = [] {
        std::vector<recorded_packet> s;
        double x = 300, y = 300, t = 1000;
        for (int i = 0; i < PACKETS; ++i) {
            x += 0.3 * std::cos(i * 0.011);
            y += 0.3 * std::sin(i * 0.007);
            s.push_back({x, y, std::min(4095.0, 300 + 3700 * std::abs(std::sin(i * 0.004))), t});
            t += 5 + i % 3;
        }
        return s;
    }();
    return stroke;
}

// ---- Pump ------------------------------------------------------------------------------------

struct pump_rig {
    pump_rig()
    {
        platform::set_wintab_driver_present(false);
        use_app_pools(&tiles, &sc_tiles);
        max_brush_size_in_force = 400;
        pic = std::make_unique<Pic>(&tiles, 256, 256);
        layer = pic->new_layer(0);
        pic->set_current_layer(layer);
        pic->rebuild_layer_tree();
        pic->clear_undo();
        engine = std::make_unique<BrushEngine>();
        type = new EmptyType(EMPTY_TYPE);
        engine->add_brush_type(type);
        brush.param_slots[BP_BRUSH_TYPE].i = EMPTY_TYPE;
        brush.size = 1;
        mgr.set_current_brush(&brush, false);
        engine->tool_id = 2;
        view = std::make_unique<CanvasView>(nullptr, nullptr, pic.get());
        view->resize(800, 600);
        view->set_view(400, 300, 1.0, 0.0);
    }
    ~pump_rig()
    {
        view.reset();
        engine.reset();
        platform::set_wintab_driver_present(true);
    }
    TileMgr tiles;
    ScTileMgr sc_tiles;
    std::unique_ptr<Pic> pic;
    Layer* layer;
    c_tool_data tool_data;
    c_brush_mgr mgr;
    c_brush brush;
    std::unique_ptr<BrushEngine> engine;
    EmptyType* type;
    std::unique_ptr<CanvasView> view;
};

// args: brush correction (level + 1), correction style, interval switch.
void BM_PumpStroke(benchmark::State& state)
{
    pump_rig rig;
    rig.brush.param_slots[BP_CORRECTION].i = static_cast<int>(state.range(0));
    rig.brush.param_slots[BP_CORRECTION_STYLE].i = static_cast<int>(state.range(1));
    prm::stroke_correction_on = state.range(2) != 0;
    const std::vector<recorded_packet>& stroke = recorded_stroke();
    CanvasView& v = *rig.view;
    double max_pump = 0, total = 0;
    best_times best;
    long strokes = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        v.on_mouse_down(0, static_cast<int>(stroke[0].x), static_cast<int>(stroke[0].y));
        v.pen_in_proximity = 1;
        c_tablet* t = v.get_tablet();
        for (int i = 1; i < PACKETS; ++i) {
            c_packet* k = t->new_packet();
            k->x = k->raw_x = stroke[i].x;
            k->y = k->raw_y = stroke[i].y;
            k->pressure = stroke[i].pressure;
            k->time = stroke[i].time;
            k->status = 0;
            t->packets.append(k);
            const auto p0 = clock_type::now();
            v.on_mouse_move(static_cast<int>(stroke[i].x), static_cast<int>(stroke[i].y));
            const double ms = ms_since(p0);
            max_pump = std::max(max_pump, ms);
            best.add(static_cast<std::size_t>(i), ms);
        }
        v.on_mouse_up(0, static_cast<int>(stroke.back().x), static_cast<int>(stroke.back().y));
        v.pen_in_proximity = 0;
        total += ms_since(t0);
        ++strokes;
        rig.pic->clear_undo();
    }
    prm::stroke_correction_on = false;
    benchmark::DoNotOptimize(rig.type->sum);
    state.counters["ms_per_stroke"] = total / std::max(strokes, 1L);
    state.counters["max_pump_ms"] = max_pump;
    state.counters["max_of_best_ms"] = best.worst();
}
BENCHMARK(BM_PumpStroke)
    ->ArgsProduct({{1, 5, 15}, {0, 1}, {0, 1}})
    ->ArgNames({"correct", "style", "interval"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The correction alone: the same stroke queued packet by packet on a tablet context and taken
// out as the pump takes it (style 0 point by point; style 1 through full replays, or with the
// interval switch through a full replay every level / 2 + 1 pumps and in-between replays),
// without view or engine.  Strength 4, the brushes' default.  Counters: "ms_per_stroke", the
// mean, 99th percentile and longest single pump ("mean_pump_ms", "p99_pump_ms",
// "max_pump_ms").  args: brush correction (level + 1), correction style, interval switch, and
// the slow pen instead of the recorded stroke.
void BM_CorrectionPumps(benchmark::State& state)
{
    platform::set_wintab_driver_present(false);
    const int level = static_cast<int>(state.range(0)) - 1;
    const bool styled = state.range(1) != 0;
    const int interval = state.range(2) != 0 ? level / 2 : 0;
    const std::vector<recorded_packet>& stroke = state.range(3) != 0 ? slow_stroke() : recorded_stroke();
    c_tablet t(nullptr);
    std::vector<double> pumps;
    best_times best;
    double total = 0;
    long strokes = 0, released = 0;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        t.set_correction(level, 4, styled);
        t.begin_stroke();
        t.in_stroke = 1;
        int calls = 0;
        for (int i = 0; i <= PACKETS; ++i) {
            if (i < PACKETS) {
                c_packet* k = t.new_packet();
                k->x = k->raw_x = stroke[i].x;
                k->y = k->raw_y = stroke[i].y;
                k->pressure = stroke[i].pressure;
                k->time = stroke[i].time;
                t.packets.append(k);
            } else {
                t.in_stroke = 0; // the release
            }
            const auto p0 = clock_type::now();
            if (!styled) {
                while (t.next_packet())
                    ++released;
            } else if (++calls > interval || i == PACKETS) {
                calls = 0;
                t.build_corrected_points();
                released += static_cast<long>(t.stable_points.size());
            } else {
                t.advance_corrected_points();
            }
            pumps.push_back(ms_since(p0));
            best.add(static_cast<std::size_t>(i), pumps.back());
        }
        total += ms_since(t0);
        ++strokes;
    }
    platform::set_wintab_driver_present(true);
    benchmark::DoNotOptimize(released);
    std::sort(pumps.begin(), pumps.end());
    double sum = 0;
    for (double p : pumps)
        sum += p;
    state.counters["ms_per_stroke"] = total / std::max(strokes, 1L);
    state.counters["mean_pump_ms"] = pumps.empty() ? 0 : sum / static_cast<double>(pumps.size());
    state.counters["p99_pump_ms"] = pumps.empty() ? 0 : pumps[pumps.size() * 99 / 100];
    state.counters["max_pump_ms"] = pumps.empty() ? 0 : pumps.back();
    state.counters["max_of_best_ms"] = best.worst();
}
BENCHMARK(BM_CorrectionPumps)
    ->ArgsProduct({{1, 5, 15}, {0, 1}, {0, 1}, {0}})
    ->ArgNames({"correct", "style", "interval", "slow"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CorrectionPumps)
    ->ArgsProduct({{5, 15}, {0, 1}, {0}, {1}})
    ->ArgNames({"correct", "style", "interval", "slow"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- Drag to blit ------------------------------------------------------------------------------

constexpr int SIDE = 4096;
constexpr int VIEW_W = 1600;
constexpr int VIEW_H = 1000;
constexpr int DRAGS = 120;

// The canvas host as the document view makes it: the window's button and move messages go to
// the canvas view, and so does the pen's proximity.
class canvas_host : public sgui::TWinControl2 {
public:
    void on_left_down(int x, int y, int) override { view->on_mouse_down(0, x, y); }
    void on_left_drag(int x, int y, int) override { view->on_mouse_move(x, y); }
    void on_left_up(int x, int y, int) override { view->on_mouse_up(0, x, y); }
    void on_hover(int x, int y, int) override { view->on_mouse_move(x, y); }
    void on_proximity(LPARAM lparam) override
    {
        view->pen_in_proximity = LOWORD(static_cast<uintptr_t>(lparam)) != 0;
    }
    CanvasView* view = nullptr;
};

struct drag_scene {
    drag_scene()
    {
        gui_app();
        sgui_init(nullptr);
        platform::set_wintab_driver_present(false);
        use_app_pools(&tiles, &sc_tiles);
        max_brush_size_in_force = 400;
        pic = std::make_unique<Pic>(&tiles, SIDE, SIDE);
        fill_ten_layers(pic.get());
        pic->clear_undo();

        engine = std::make_unique<BrushEngine>();
        mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        brush.set_tip_bitmap_by_name("円", "/", false);
        brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
        brush.param_slots[BP_CORRECTION].i = 1;
        mgr.set_param(&brush, BP_OPACITY, 256);
        mgr.set_current_brush(&brush, false);
        engine->tool_id = 2;

        widget = std::make_unique<QWidget>();
        widget->resize(VIEW_W, VIEW_H);
        widget->show();
        control.set_bounds(0, 0, VIEW_W, VIEW_H);
        control.create_handle_under(platform::window_of_widget(widget.get()));
        view = std::make_unique<CanvasView>(&control, control.get_canvas(), pic.get());
        control.view = view.get();
        view->resize(VIEW_W, VIEW_H);
        view->set_view(SIDE / 2, SIDE / 2, 1.0, 0.0);
        settle();
    }
    // Idle passes until the view is up to date: as in the program's idle loop, each pass starts
    // with `done` set and the view clears it while work is left.
    void settle()
    {
        bool done = false;
        for (int n = 0; n < 1000 && !done; ++n) {
            int budget = 1000;
            done = true;
            view->idle_render(&budget, &done);
        }
    }

    TileMgr tiles;
    ScTileMgr sc_tiles;
    std::unique_ptr<Pic> pic;
    c_tool_data tool_data;
    c_brush_mgr mgr;
    c_brush brush;
    std::unique_ptr<BrushEngine> engine;
    std::unique_ptr<QWidget> widget;
    canvas_host control;
    std::unique_ptr<CanvasView> view;
};

drag_scene& the_drag_scene()
{
    static drag_scene* s = new drag_scene;
    return *s;
}

// args: brush size, all processors.
void BM_DragToBlit(benchmark::State& state)
{
    drag_scene& s = the_drag_scene();
    qvbench::processors_for(state.range(1));
    s.brush.set_size(static_cast<double>(state.range(0)), false);
    CanvasView& v = *s.view;
    std::vector<double> times;
    best_times best;
    for (auto _ : state) {
        v.on_mouse_down(0, 200, 300);
        for (int i = 1; i <= DRAGS; ++i) {
            const int x = 200 + i * 10, y = static_cast<int>(300 + 200 * std::sin(i * 0.05));
            const auto t0 = clock_type::now();
            v.on_mouse_move(x, y);
            s.settle();
            times.push_back(ms_since(t0));
            best.add(static_cast<std::size_t>(i), times.back());
        }
        v.on_mouse_up(0, 200 + DRAGS * 10, 300);
        state.PauseTiming();
        s.pic->undo();
        s.pic->clear_undo();
        s.settle();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = times.empty() ? 0 : times.front();
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["max_ms"] = times.empty() ? 0 : times.back();
    state.counters["max_of_best_ms"] = best.worst();
}
BENCHMARK(BM_DragToBlit)
    ->ArgsProduct({{10, 50, 200}, {1, 0}})
    ->ArgNames({"size", "all_cpus"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- Pen to screen ---------------------------------------------------------------------------

constexpr int PEN_EVENTS = 400;

// One tablet event at the window point and the mouse event Qt makes of it; `down`: the pen
// touches the tablet (a move without it hovers).
void pen_event(QWidget* target, QEvent::Type type, QPointF at, double pressure, bool down)
{
    const QPointF global = target->mapToGlobal(at.toPoint());
    const bool press = type == QEvent::TabletPress, release = type == QEvent::TabletRelease;
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = down && !release ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton);
    QTabletEvent t(type, at, global, QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 1,
                   button, buttons);
    QCoreApplication::sendEvent(target, &t);
    const QEvent::Type mouse = press ? QEvent::MouseButtonPress : release ? QEvent::MouseButtonRelease : QEvent::MouseMove;
    QMouseEvent m(mouse, at, at, global, button, buttons, Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
    QCoreApplication::sendEvent(target, &m);
}

// args: correction style, all processors.
void BM_PenToScreen(benchmark::State& state)
{
    drag_scene& s = the_drag_scene();
    qvbench::processors_for(state.range(1));
    platform::set_wintab_driver_present(true);
    wintab_unload();
    prm::tablet_coordinates = true;
    prm::tablet_map_area = false;
    s.brush.set_size(30, false);
    s.brush.param_slots[BP_CORRECTION].i = 15;
    s.brush.param_slots[BP_CORRECTION_STYLE].i = static_cast<int>(state.range(0));
    CanvasView& v = *s.view;
    v.get_tablet();
    QWidget* target = platform::window_widget(s.control.window_handle);
    auto screen = [&] {
        s.settle();
        QCoreApplication::processEvents();
    };
    std::vector<double> times;
    best_times best;
    for (auto _ : state) {
        auto at = [](int i) {
            return QPointF(200 + i * 3.0, 500 + 250 * std::sin(i * 0.02) + 0.37 * (i % 5));
        };
        const int edits = s.pic->history.undo_stack.size();
        pen_event(target, QEvent::TabletMove, at(-5), 0, false);
        screen();
        pen_event(target, QEvent::TabletPress, at(0), 0.3, true);
        screen();
        for (int i = 1; i <= PEN_EVENTS; ++i) {
            const auto t0 = clock_type::now();
            pen_event(target, QEvent::TabletMove, at(i), 0.3 + 0.6 * std::abs(std::sin(i * 0.01)), true);
            screen();
            times.push_back(ms_since(t0));
            best.add(static_cast<std::size_t>(i), times.back());
        }
        pen_event(target, QEvent::TabletRelease, at(PEN_EVENTS), 0.5, false);
        screen();
        state.PauseTiming();
        const bool edited = s.pic->history.undo_stack.size() == edits + 1;
        s.pic->undo();
        s.pic->clear_undo();
        s.settle();
        state.ResumeTiming();
        if (!edited) {
            state.SkipWithError("the pen stroke made no edit");
            break;
        }
    }
    s.brush.param_slots[BP_CORRECTION].i = 1;
    s.brush.param_slots[BP_CORRECTION_STYLE].i = 0;
    platform::set_wintab_driver_present(false);
    wintab_unload();
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["p99_ms"] = times.empty() ? 0 : times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.empty() ? 0 : times.back();
    state.counters["max_of_best_ms"] = best.worst();
}
BENCHMARK(BM_PenToScreen)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"style", "all_cpus"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
