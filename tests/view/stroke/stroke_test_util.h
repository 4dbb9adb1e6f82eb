// What the stroke-input tests share: a canvas view over a picture with one layer, the real
// brush engine with a brush of the tests' own current (the disc painter, or the normal brush
// with the round tip), the tool state, and the canvas view's answers to its tool controller.
// View points are canvas points.
#pragma once

#include "brush/bt_normal.h"
#include "document/undo.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/wintab.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/brush/engine_test_util.h"
#include "tools/ctools.h"
#include "seams/tools/canvas_seam.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_data.h"
#include "view/canvas_view.h"
#include "tablet/wintab_binding.h"

#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// Every call of a stroke that reaches the brush type, as "begin x y p", "point x y p" and
// "end x y p" (whole numbers).
class LoggingDiscType : public DiscType {
public:
    void stroke_begin(double x, double y, double p, double t) override
    {
        log("begin", x, y, p);
        DiscType::stroke_begin(x, y, p, t);
    }
    void stroke_point(double x, double y, double p, double t) override
    {
        log("point", x, y, p);
        if (throw_once) {
            throw_once = false;
            throw std::runtime_error("brush type failed");
        }
        DiscType::stroke_point(x, y, p, t);
    }
    void stroke_end(double x, double y, double p, double t) override
    {
        log("end", x, y, p);
        DiscType::stroke_end(x, y, p, t);
    }
    void log(const char* what, double x, double y, double p)
    {
        calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(x)) + " " +
                        std::to_string(static_cast<int>(y)) + " " + std::to_string(static_cast<int>(p)));
    }
    std::vector<std::string> calls;
    bool throw_once = false;
};

using TileBytes = std::vector<std::vector<unsigned char>>;

// Every colour tile of the layer as plain pixels, empty for a tile without data.
inline TileBytes layer_bytes(const paint::Pic& pic, const paint::Layer* layer)
{
    TileBytes out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            paint::c_tile_reader r(layer->raster_tile(tx, ty));
            out.emplace_back(r.pixels, r.pixels + r.count);
        }
    return out;
}

// The pixel's alpha, 0 where its tile has no data.
inline int alpha_at(const paint::Layer* layer, int x, int y)
{
    paint::c_tile_reader r(layer->raster_tile(x / 64, y / 64));
    return r.pixels ? r.pixel(x % 64, y % 64)[paint::PIXEL_BYTES - 1] : 0;
}

// The pixel's bytes, empty where its tile has no data.
inline std::vector<unsigned char> pixel_at(const paint::Layer* layer, int x, int y)
{
    paint::c_tile_reader r(layer->raster_tile(x / 64, y / 64));
    if (!r.pixels)
        return {};
    const unsigned char* p = r.pixel(x % 64, y % 64);
    return std::vector<unsigned char>(p, p + paint::PIXEL_BYTES);
}

struct stroke_fixture {
    explicit stroke_fixture(int w = 300, int h = 200)
        : doc(w, h), saved_correction_on(paint::prm::stroke_correction_on),
          saved_pull_back(paint::prm::stroke_correction_strength), saved_line_eraser(paint::prm::line_eraser)
    {
        platform::set_wintab_driver_present(false);
        paint::wintab_unload();
        disc = new LoggingDiscType;
        disc->type_id = LOGGING_TYPE;
        rig.engine->add_brush_type(disc);
        rig.brush.param_slots[paint::BP_BRUSH_TYPE].i = LOGGING_TYPE;
        rig.brush.param_slots[paint::BP_CORRECTION].i = 1;
        doc.pools.engine = rig.engine.get();
        doc.pools.fore = paint::Rgb(200, 40, 10);
        paint::c_seams table = paint::seams();
        table.canvas = &paint::canvas_view_services();
        paint::install_seams(table);
        paint::key_state = paint::c_key_state();
        paint::prm::stroke_correction_on = false;
        paint::prm::stroke_correction_strength = 15;
        paint::prm::line_eraser = false;
        view = std::make_unique<paint::CanvasView>(nullptr, nullptr, &doc.pic);
        view->resize(400, 300);
        view->set_view(200, 150, 1.0, 0.0);
    }
    ~stroke_fixture()
    {
        view.reset();
        paint::key_state = paint::c_key_state();
        paint::prm::stroke_correction_on = saved_correction_on;
        paint::prm::stroke_correction_strength = saved_pull_back;
        paint::prm::line_eraser = saved_line_eraser;
        platform::set_wintab_driver_present(true);
        paint::wintab_unload();
    }

    // The normal brush with the round tip, its size following the pressure.
    void use_normal_brush(double size)
    {
        rig.mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        rig.brush.set_tip_bitmap_by_name("円", "/", false);
        rig.brush.param_slots[paint::BP_BRUSH_TYPE].i = paint::BRUSH_TYPE_NORMAL;
        rig.brush.set_size(size, false);
        rig.mgr.set_param(&rig.brush, paint::BP_OPACITY, 256);
    }
    // Correction parameter 16 (1 to 15), style 34 and strength 45 of the brush.
    void set_correction(int correct, int style, int strength = 3)
    {
        rig.brush.param_slots[paint::BP_CORRECTION].i = correct;
        rig.brush.param_slots[paint::BP_CORRECTION_STYLE].i = style;
        rig.brush.param_slots[paint::BP_CORRECTION_STRENGTH].i = strength;
    }
    // A mouse stroke: press at the first point, a drag to each further point, release at the last.
    void mouse_stroke(const std::vector<POINT>& points)
    {
        view->on_mouse_down(0, points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i)
            view->on_mouse_move(points[i].x, points[i].y);
        view->on_mouse_up(0, points.back().x, points.back().y);
    }
    paint::Layer* layer() { return doc.layer; }
    std::size_t undo_steps() const { return doc.pic.history.undo_stack.size(); }

    static constexpr int LOGGING_TYPE = 78;
    EngineRig rig;
    EngineDoc doc;
    paint::c_tool_data tool_data;
    LoggingDiscType* disc;
    bool saved_correction_on;
    int saved_pull_back;
    bool saved_line_eraser;
    std::unique_ptr<paint::CanvasView> view;
};

} // namespace qvtest
