// A script host over a 400 x 300 picture shown in a canvas view hosted in a toolkit control
// under a shown widget, with the real brush engine and the normal brush (round tip, size 5)
// current: the canvas functions' tests and the script-menu screen test share it.  View point
// (x, y) shows canvas point (x, y) until a test turns or zooms the view.  The seams resume the
// waiting script and end a closing view's drawing as the application does.
#pragma once

#include "brush/bt_normal.h"
#include "document/undo.h"
#include "foundation/params.h"
#include "platform/window.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "scripting/canvas_functions.h"
#include "scripting/script_types.h"
#include "seams/app/canvas_registry.h"
#include "tests/brush/engine_test_util.h"
#include "tests/scripting/script_test_util.h"
#include "tools/ctools.h"
#include "tools/tool_data.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"
#include "view/canvas_view.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// The canvas host as the document view makes it: buttons and moves go to the canvas view; and
// keys, as the main window hands them on.
class script_canvas_host : public sgui::TWinControl2 {
public:
    void on_left_down(int x, int y, int) override { view->on_mouse_down(0, x, y); }
    void on_left_drag(int x, int y, int) override { view->on_mouse_move(x, y); }
    void on_left_up(int x, int y, int) override { view->on_mouse_up(0, x, y); }
    void on_key_down(int vk) override { view->on_key_down(vk); }
    paint::CanvasView* view = nullptr;
};

// A canvas handle of the script's choosing.
inline paint::qas::qv_canvas canvas_handle(int handle)
{
    return paint::qas::qv_canvas{handle};
}

class CanvasScriptRig {
public:
    static constexpr int W = 400, H = 300;

    CanvasScriptRig() : doc(W, H)
    {
        gui_app();
        sgui_init(nullptr);
        doc.pools.engine = rig.engine.get();
        doc.pools.fore = paint::Rgb(200, 40, 10);
        doc.pools.canvases = &canvases;
        doc.pools.app_dir_override = dir.path().toStdString();
        doc.pools.on_resume_script = [](paint::CanvasView*) {
            if (paint::qas::n_angel_script* host = paint::qas::script_host())
                host->resume_waiting_script();
        };
        doc.pools.on_canvas_closing = [](paint::CanvasView* v) { paint::qas::canvas_view_closing(v); };
        paint::c_seams table = paint::seams();
        table.canvas = &paint::canvas_view_services();
        paint::install_seams(table);
        paint::key_state = paint::c_key_state();
        rig.mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        rig.brush.set_tip_bitmap_by_name("円", "/", false);
        rig.brush.param_slots[paint::BP_BRUSH_TYPE].i = paint::BRUSH_TYPE_NORMAL;
        rig.brush.set_size(5, false);
        rig.mgr.set_param(&rig.brush, paint::BP_OPACITY, 256);
        saved_pressure = paint::prm::shape_pressure;
        saved_opacity = paint::prm::shape_opacity;
        paint::prm::shape_pressure = 50;
        paint::prm::shape_opacity = 256;
        widget = std::make_unique<QWidget>();
        widget->setGeometry(0, 0, 620, 520);
        widget->show();
        host_control.set_bounds(0, 0, W, H);
        host_control.create_handle_under(platform::window_of_widget(widget.get()));
        settle();
        open_view();
        target = platform::window_widget(host_control.window_handle);
        script_reports().clear();
        start_host();
        base_steps_ = doc.pic.history.undo_stack.size();
    }
    ~CanvasScriptRig()
    {
        host.reset();
        view.reset();
        if (host_control.window_handle)
            DestroyWindow(host_control.window_handle);
        host_control.window_handle = nullptr;
        widget.reset();
        settle();
        sgui_shutdown();
        paint::key_state = paint::c_key_state();
        paint::prm::shape_pressure = saved_pressure;
        paint::prm::shape_opacity = saved_opacity;
    }
    CanvasScriptRig(const CanvasScriptRig&) = delete;
    CanvasScriptRig& operator=(const CanvasScriptRig&) = delete;

    // A new canvas view over the picture, active, view point = canvas point.
    void open_view()
    {
        view = std::make_unique<paint::CanvasView>(&host_control, host_control.get_canvas(), &doc.pic);
        host_control.view = view.get();
        doc.pools.view = view.get();
        view->resize(W, H);
        view->set_view(W / 2.0, H / 2.0, 1.0, 0.0);
    }
    // Closes the view as its window does.
    void close_view()
    {
        host_control.view = nullptr;
        doc.pools.view = nullptr;
        view.reset();
    }

    // A new host, with report(string) after the interface.
    paint::qas::n_angel_script& start_host()
    {
        host.reset();
        host.reset(new paint::qas::n_angel_script);
        host->engine()->RegisterGlobalFunction("void report(string)", AngelScript::asFUNCTION(script_report),
                                               AngelScript::asCALL_CDECL);
        host->engine()->RegisterGlobalFunction("qv_canvas canvas_handle(int)", AngelScript::asFUNCTION(canvas_handle),
                                               AngelScript::asCALL_CDECL);
        return *host;
    }

    // Runs the body in main() of a module of its own, with `c` the active canvas.
    void run(const std::string& body)
    {
        const std::string name = "canvas" + std::to_string(++snippets_);
        paint::qas::c_angel_script::c_module* m = host->get_module(name, true);
        m->add_section(name + ".qas", "void main() { qv_canvas c = get_active_canvas(); " + body + " }");
        host->run_function(name, "void main()");
    }

    bool waiting() const { return host->context()->GetState() == AngelScript::asEXECUTION_SUSPENDED; }
    // Undo steps since the rig was made.
    std::size_t undo_steps() const { return doc.pic.history.undo_stack.size() - base_steps_; }
    paint::Layer* layer() const { return doc.layer; }
    int alpha(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= W || y >= H)
            return 0;
        paint::c_tile_reader r(doc.layer->raster_tile(x / 64, y / 64));
        return r.pixels ? r.pixel(x % 64, y % 64)[paint::PIXEL_BYTES - 1] : 0;
    }
    // Every tile's bytes, empty for a tile without data.
    std::vector<std::vector<unsigned char>> layer_bytes() const
    {
        std::vector<std::vector<unsigned char>> out;
        for (int ty = 0; ty < doc.pic.tiles_down; ++ty)
            for (int tx = 0; tx < doc.pic.tiles_across; ++tx) {
                paint::c_tile_reader r(doc.layer->raster_tile(tx, ty));
                out.emplace_back(r.pixels, r.pixels + r.count);
            }
        return out;
    }
    // Every pixel of the picture: its bytes where it is painted, zeros where it is not.
    std::vector<unsigned char> painted_pixels() const
    {
        std::vector<unsigned char> out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                paint::c_tile_reader r(doc.layer->raster_tile(x / 64, y / 64));
                const unsigned char* p = r.pixels ? r.pixel(x % 64, y % 64) : nullptr;
                const bool painted = p && p[paint::PIXEL_BYTES - 1] > 0;
                for (int i = 0; i < paint::PIXEL_BYTES; ++i)
                    out.push_back(painted ? p[i] : 0);
            }
        return out;
    }
    // The box around every painted pixel: left, top, right, bottom (inclusive); -1s for none.
    std::vector<int> painted_box() const
    {
        std::vector<int> box{-1, -1, -1, -1};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (alpha(x, y) > 0) {
                    if (box[0] < 0)
                        box = {x, y, x, y};
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
                }
        return box;
    }
    // Whether anything within the radius of the canvas point is painted.
    bool painted_near(double x, double y, int radius = 2) const
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (alpha(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy) > 0)
                    return true;
        return false;
    }

    QTemporaryDir dir;
    EngineRig rig;
    EngineDoc doc;
    paint::c_canvas_registry canvases;
    paint::c_tool_data tool_data;
    std::unique_ptr<QWidget> widget;
    script_canvas_host host_control;
    std::unique_ptr<paint::CanvasView> view;
    QWidget* target = nullptr;
    std::unique_ptr<paint::qas::n_angel_script> host;

private:
    int snippets_ = 0;
    std::size_t base_steps_ = 0;
    int saved_pressure = 0;
    int saved_opacity = 0;
};

} // namespace qvtest
