// What the dab-chain tests share: the engine with its built-in types and a brush of type 1 made
// current, a picture with one current layer, the layer's bytes, and a brush type that records
// the dabs the chain hands to its last steps instead of painting them.
#pragma once

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "brush/bt_normal.h"
#include "raster/layer.h"
#include "raster/tile.h"
#include "tests/brush/engine_test_util.h"

#include <vector>

namespace qvtest {

// Every colour tile of the current layer as bytes, with a marker for tiles without data.
inline std::vector<std::vector<unsigned char>> layer_bytes(const paint::Pic& pic, const paint::Layer* layer)
{
    std::vector<std::vector<unsigned char>> out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            const paint::Tile* t = layer->raster_tile(tx, ty);
            std::vector<unsigned char> b;
            b.push_back(t->data ? 1 : 0);
            b.insert(b.end(), t->color, t->color + 3);
            if (t->data)
                b.insert(b.end(), t->data, t->data + t->size);
            out.push_back(std::move(b));
        }
    return out;
}

// A dab as the chain's last steps received it.
struct DabCall {
    double x, y, r;
    paint::paint_kernel kernel;
};

// The normal type with its rendering replaced by a log (placement, symmetry and tiling stay).
class DabLog : public paint::c_bt_normal {
public:
    DabLog() { type_id = 91; }
    void render_dab(paint::c_paper*, double x, double y, double r, const paint::Rgb16&,
                    paint::paint_kernel kernel) override
    {
        dabs.push_back({x, y, r, kernel});
    }
    std::vector<DabCall> dabs;
};

// The engine with its built-in types and a logging type (91), a current brush of type 1 with
// plain settings (no curve interpolation, no pressure, antialiasing, size 20, spacing 20,
// opacity 256), a picture of the given size, and the tool state's freehand mode.
struct DabRig {
    explicit DabRig(int w = 256, int h = 256) : doc(w, h), saved_max(paint::max_brush_size_in_force)
    {
        paint::max_brush_size_in_force = 400;
        engine.reset(new paint::BrushEngine);
        log = new DabLog;
        engine->add_brush_type(log);
        brush.param_slots[paint::BP_CURVE_INTERPOLATION].i = 0;
        brush.param_slots[paint::BP_OPACITY].u = 256;
        brush.param_slots[paint::BP_SPACING].d = 20;
        brush.pressure_flags = 0;
        brush.size = 20;
        mgr.set_current_brush(&brush, false);
        engine->tool_id = 2;
        doc.pools.fore = paint::Rgb(200, 100, 50);
    }
    ~DabRig()
    {
        engine.reset();
        paint::max_brush_size_in_force = saved_max;
    }
    // The registered normal type.
    paint::c_brush_type* normal() const { return engine->brush_types()[0]; }
    void use_log() { brush.param_slots[paint::BP_BRUSH_TYPE].i = 91; }
    // One operation of one straight stroke through the points (pressure, time 1 apart).
    void stroke(std::initializer_list<std::pair<double, double>> points, double pressure = 4096)
    {
        engine->begin_paint(&doc.pic, nullptr, 2);
        int i = 0;
        for (const auto& p : points) {
            if (i == 0)
                engine->stroke_begin(p.first, p.second, pressure, i + 1);
            else
                engine->stroke_point(p.first, p.second, pressure, i + 1);
            ++i;
        }
        engine->stroke_end(0, 0, pressure, i + 1);
        engine->end_paint();
    }

    EngineDoc doc;
    double saved_max;
    paint::c_brush_mgr mgr;
    paint::c_brush brush;
    std::unique_ptr<paint::BrushEngine> engine;
    DabLog* log;
};

} // namespace qvtest
