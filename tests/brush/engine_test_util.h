// What the brush engine tests share: a picture with one current layer over the application's
// tile pools, a brush manager with one brush of the tests' own made current, and a brush type
// that paints discs through the engine's coverage buffer and kernels.
#pragma once

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_type.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "tests/support/app_pools.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qvtest {

// Brush type id of the disc painter.
constexpr int DISC_TYPE = 77;

// Paints a disc of the brush's size at every stroke point: the tip is rendered into the
// engine's coverage buffer and each row goes through the kernel the engine chose.
class DiscType : public paint::c_brush_type {
public:
    DiscType() : c_brush_type(DISC_TYPE), tip(64) {}

    void begin_paint_hook() override { kernel = engine->dab_kernel(); }
    void stroke_begin(double x, double y, double p, double t) override
    {
        kernel = engine->dab_kernel();
        note(x, y, p);
        dab(x, y);
    }
    void stroke_point(double x, double y, double p, double t) override
    {
        note(x, y, p);
        if (throw_at_point)
            throw std::runtime_error("brush type failed");
        dab(x, y);
    }
    void stroke_end(double x, double y, double p, double t) override
    {
        note(x, y, p);
        dab(x, y);
    }
    void note(double x, double y, double p)
    {
        last_x = x;
        last_y = y;
        last_pressure = p;
    }
    void end_paint_hook() override { ++end_hooks; }

    void dab(double cx, double cy)
    {
        ++dabs;
        paint::CPicture* pic = engine->picture();
        const paint::c_brush* brush = engine->operation_brush();
        const int d = static_cast<int>(brush->size);
        tip.size = d;
        const double r = d / 2.0;
        for (int j = 0; j < d; ++j)
            for (int i = 0; i < d; ++i) {
                const double dx = i + 0.5 - r, dy = j + 0.5 - r;
                *tip.at(i, j) = dx * dx + dy * dy <= r * r ? 255 : 0;
            }
        const int x0 = static_cast<int>(std::floor(cx - r));
        const int y0 = static_cast<int>(std::floor(cy - r));
        pic->commit_area(x0, y0, d, d);
        engine->coverage.render(&tip, pic, x0, y0, 256, brush, false);
        paint::be_bitmap* canvas = pic->get_paper_bitmap();
        for (int j = 0; j < d; ++j) {
            const int y = y0 + j;
            if (y < 0 || y >= pic->height)
                continue;
            int first = x0 < 0 ? -x0 : 0;
            int last = x0 + d > pic->width ? pic->width - x0 : d;
            if (last <= first)
                continue;
            paint::c_dab_row row;
            engine->init_dab_row(&row, paint::set_color16(engine->paint_color[2], engine->paint_color[1],
                                                          engine->paint_color[0]));
            row.coverage = engine->coverage.coverage.at(first, j);
            row.cells = canvas->pixel(x0 + first, y);
            row.count = last - first;
            row.x = x0 + first;
            row.y = y;
            kernel(&row);
        }
    }

    paint::BrushBitmap tip;
    paint::paint_kernel kernel = nullptr;
    bool throw_at_point = false;
    double last_x = 0, last_y = 0, last_pressure = -1;
    int dabs = 0;
    int end_hooks = 0;
};

// One stroke through the points as one paint operation in the mode, as live input gives it.
inline void paint_stroke(paint::BrushEngine& e, paint::CPicture* pic, int mode,
                         const std::vector<paint::c_pen_point>& points)
{
    e.begin_paint(pic, nullptr, mode);
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const paint::c_pen_point& p = points[i];
        if (i == 0)
            e.stroke_begin(p.x, p.y, p.pressure, p.time);
        else if (i + 1 == n)
            e.stroke_end(p.x, p.y, p.pressure, p.time);
        else
            e.stroke_point(p.x, p.y, p.pressure, p.time);
    }
    e.end_paint();
}

// A picture with one current layer and an untouched history.
struct EngineDoc {
    EngineDoc(int w, int h) : pic(&pools.tiles, w, h)
    {
        layer = pic.new_layer(0);
        pic.set_current_layer(layer);
        pic.rebuild_layer_tree();
        pic.clear_undo();
        // As a picture just opened: its layers are what its file holds.
        pic.history.bottom_is_clean = true;
    }
    AppFixture pools;
    paint::Pic pic;
    paint::Layer* layer;
};

// A brush manager whose current brush is the test's own brush (type DISC_TYPE, size 9), and
// an engine with the disc painter registered; the maximum brush size is 400.
struct EngineRig {
    EngineRig() : saved_max(paint::max_brush_size_in_force)
    {
        paint::max_brush_size_in_force = 400;
        engine.reset(new paint::BrushEngine);
        disc = new DiscType;
        engine->add_brush_type(disc);
        brush.param_slots[paint::BP_BRUSH_TYPE].i = DISC_TYPE;
        brush.size = 9;
        mgr.set_current_brush(&brush, false);
        engine->tool_id = 2;
    }
    ~EngineRig()
    {
        engine.reset();
        paint::max_brush_size_in_force = saved_max;
    }
    double saved_max;
    paint::c_brush_mgr mgr;
    paint::c_brush brush;
    std::unique_ptr<paint::BrushEngine> engine;
    DiscType* disc;
};

} // namespace qvtest
