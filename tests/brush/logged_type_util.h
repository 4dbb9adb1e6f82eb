// What the tests of the brush types that place their own dabs share: a type with a log of its
// placement calls and of the dabs it renders, a rig that paints with it, the 8-bit pixels of a
// layer, and one stroke's layer bytes checked as one undo step.
#pragma once

#include "document/undo.h"
#include "foundation/edition.h"
#include "raster/tile.h"
#include "tests/brush/dab_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace qvtest {

// A dab as the chain's last step received it, with the colour the kernels would paint and the
// type's opacity for it.
struct Dab {
    double x, y, r;
    paint::Rgb16 chain;
    std::uint16_t paint[3];
    double opacity;
};

// A call of the placement step: the pen, and the index of its first dab in the log.
struct Pen {
    double x, y, r;
    std::size_t first;
};

// The type T with a log of its placement calls and of the dabs it renders (and renders them
// unless `paint` is off).
template <class T>
class Logged : public T {
public:
    explicit Logged(int id) { this->type_id = id; }
    void place_dab(paint::c_paper* canvas, double x, double y, double r, const paint::Rgb16& colour) override
    {
        pens.push_back({x, y, r, dabs.size()});
        T::place_dab(canvas, x, y, r, colour);
    }
    void render_dab(paint::c_paper* canvas, double x, double y, double r, const paint::Rgb16& colour,
                    paint::paint_kernel kernel) override
    {
        const std::uint16_t* pc = this->paint_color_ref();
        dabs.push_back({x, y, r, colour, {pc[0], pc[1], pc[2]}, this->current_opacity});
        if (paint)
            T::render_dab(canvas, x, y, r, colour, kernel);
    }
    // The dabs of pen i.
    std::vector<Dab> of(std::size_t i) const
    {
        const std::size_t end = i + 1 < pens.size() ? pens[i + 1].first : dabs.size();
        return std::vector<Dab>(dabs.begin() + static_cast<long>(pens[i].first), dabs.begin() + static_cast<long>(end));
    }
    void clear()
    {
        dabs.clear();
        pens.clear();
    }

    bool paint = true;
    std::vector<Dab> dabs;
    std::vector<Pen> pens;
};

constexpr int LOGGED_ID = 9001;

// The engine with the logged type T as the current brush's type: the hard round tip "円",
// antialiasing on, size 8, spacing one radius, opacity 256, foreground (200, 100, 50).
template <class T>
struct LoggedRig : DabRig {
    explicit LoggedRig(int w = 256, int h = 256) : DabRig(w, h)
    {
        type = new Logged<T>(LOGGED_ID);
        engine->add_brush_type(type);
        brush.param_slots[paint::BP_BRUSH_TYPE].i = LOGGED_ID;
        brush.param_slots[paint::BP_SPACING].d = 128;
        brush.size = 8;
        mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        brush.set_tip_bitmap_by_name("円", "/", false);
    }
    Logged<T>* type;
};

// The 8-bit colour of a layer pixel and its alpha: blue, green, red (grey first in the grayscale
// edition), alpha last.
inline std::vector<int> layer_pixel(const paint::Layer* layer, int x, int y)
{
    const paint::Tile* t = layer->raster_tile(x / 64, y / 64);
    if (!t->data)
        return std::vector<int>(paint::PIXEL_BYTES, 0);
    paint::c_tile_reader r(t);
    const unsigned char* px = r.pixel(x % 64, y % 64);
    return std::vector<int>(px, px + paint::PIXEL_BYTES);
}

inline int alpha_at(const paint::Layer* layer, int x, int y)
{
    return layer_pixel(layer, x, y)[paint::PIXEL_BYTES - 1];
}

// A wavy stroke of size 40 with type `id` (the brush changed further by `setup` when given) in a
// fresh rig with the processors in force; the layer bytes, with the undo step checked.
inline std::vector<std::vector<unsigned char>> stroke_bytes(int id,
                                                            const std::function<void(paint::c_brush&)>& setup = {})
{
    DabRig rig(384, 384);
    rig.brush.param_slots[paint::BP_BRUSH_TYPE].i = id;
    rig.brush.size = 40;
    rig.brush.param_slots[paint::BP_OPACITY].u = 200;
    rig.brush.param_slots[paint::BP_SPACING].d = 64;
    rig.mgr.add_tip_bitmap("円2", QV_SOURCE_DIR "/resources/brush_bitmap/円2.png", "/");
    rig.brush.set_tip_bitmap_by_name("円2", "/", false);
    if (setup)
        setup(rig.brush);
    paint::Pic& pic = rig.doc.pic;
    const auto before = layer_bytes(pic, rig.doc.layer);
    const int steps = pic.history.undo_stack.size();
    std::srand(3);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({40 + i * 7.0, 192 + 100 * std::sin(i * 0.2)});
    paint::BrushEngine& e = *rig.engine;
    e.begin_paint(&pic, nullptr, 2);
    e.stroke_begin(points[0].first, points[0].second, 4096, 0);
    for (std::size_t i = 1; i < points.size(); ++i)
        e.stroke_point(points[i].first, points[i].second, 4096, static_cast<double>(i));
    e.stroke_end(points.back().first, points.back().second, 4096, 40);
    e.end_paint();
    EXPECT_EQ(pic.history.undo_stack.size(), steps + 1);
    const auto after = layer_bytes(pic, rig.doc.layer);
    EXPECT_TRUE(after != before);
    EXPECT_EQ(pic.undo(), paint::UNDO_PAINT);
    EXPECT_TRUE(layer_bytes(pic, rig.doc.layer) == before);
    EXPECT_EQ(pic.redo(), paint::UNDO_PAINT);
    EXPECT_TRUE(layer_bytes(pic, rig.doc.layer) == after);
    return after;
}

} // namespace qvtest
