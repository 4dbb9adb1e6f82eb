// A freehand stroke from the engine's entry to the layer's pixels: the normal brush with the
// round tip, a long stroke with varying pressure on a large picture, one undo step, and the
// same pixels whether the large dabs' rows run on one processor or on all of them.
#include "brush/bt_normal.h"
#include "brush/library_pictures.h"
#include "document/undo.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/brush/engine_test_util.h"
#include "tests/support/processors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace paint;

namespace {

constexpr int SIDE = 4096;
constexpr int POINTS = 500;

struct StrokePoint {
    double x, y, pressure;
};

// From beyond the left edge to beyond the right one, in a wave; the pressure swings from
// almost none to almost full several times.
StrokePoint stroke_point(int i)
{
    return {-40.0 + i * (SIDE + 80.0) / (POINTS - 1), SIDE / 2 + 1500.0 * std::sin(i * 0.021),
            2048.0 + 2000.0 * std::sin(i * 0.05)};
}

using TileBytes = std::vector<std::vector<unsigned char>>;

// Every colour tile of the layer as plain pixels, empty for a tile without data.
TileBytes layer_bytes(const Pic& pic, const Layer* layer)
{
    TileBytes out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            c_tile_reader r(layer->raster_tile(tx, ty));
            out.emplace_back(r.pixels, r.pixels + r.count);
        }
    return out;
}

// The pixel's bytes, empty where its tile has no data.
std::vector<unsigned char> pixel(const Layer* layer, int x, int y)
{
    c_tile_reader r(layer->raster_tile(x / 64, y / 64));
    if (!r.pixels)
        return {};
    const unsigned char* p = r.pixel(x % 64, y % 64);
    return std::vector<unsigned char>(p, p + PIXEL_BYTES);
}

struct StrokeResult {
    TileBytes before, after;
    size_t steps_before = 0, steps_after = 0;
    std::vector<unsigned char> full_pressure_pixel, far_pixel;
    std::uint16_t paint_color[3] = {0, 0, 0};
    bool undo_restored = false, redo_repainted = false;
    long long dabs = 0;
};

// The stroke through begin_paint, the stroke calls and end_paint with the normal brush (size
// 60 under pressure, opacity 256, the round tip "円"), then one undo and one redo.
StrokeResult paint_stroke()
{
    qvtest::EngineRig rig;
    qvtest::EngineDoc doc(SIDE, SIDE);
    Pic& pic = doc.pic;
    doc.pools.fore = Rgb(200, 100, 50);
    rig.mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
    rig.brush.set_tip_bitmap_by_name("円", "/", false);
    rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
    rig.brush.set_size(60, false);
    rig.mgr.set_param(&rig.brush, BP_OPACITY, 256);
    BrushEngine& e = *rig.engine;

    StrokeResult res;
    res.before = layer_bytes(pic, doc.layer);
    res.steps_before = pic.history.undo_stack.size();
    e.begin_paint(&pic, nullptr, 2);
    for (int i = 0; i < 3; ++i)
        res.paint_color[i] = e.paint_color[i];
    const StrokePoint first = stroke_point(0);
    e.stroke_begin(first.x, first.y, first.pressure, 0);
    for (int i = 1; i < POINTS - 1; ++i) {
        const StrokePoint p = stroke_point(i);
        e.stroke_point(p.x, p.y, p.pressure, i * 5);
    }
    const StrokePoint last = stroke_point(POINTS - 1);
    e.stroke_end(last.x, last.y, last.pressure, (POINTS - 1) * 5);
    if (e.brush_type())
        res.dabs = e.brush_type()->rendered_dabs;
    e.end_paint();
    res.steps_after = pic.history.undo_stack.size();
    res.after = layer_bytes(pic, doc.layer);

    // Almost full pressure at i = 157 (0.05 i is close to 5 pi / 2): a dab of radius 30 on the
    // point; nothing 200 px above the top of the wave.
    const StrokePoint top = stroke_point(157);
    res.full_pressure_pixel = pixel(doc.layer, static_cast<int>(top.x), static_cast<int>(top.y));
    res.far_pixel = pixel(doc.layer, SIDE / 2, SIDE / 2 - 1700);

    res.undo_restored = pic.undo() == UNDO_PAINT && layer_bytes(pic, doc.layer) == res.before;
    res.redo_repainted = pic.redo() == UNDO_PAINT && layer_bytes(pic, doc.layer) == res.after;
    return res;
}

} // namespace

TEST(StrokeEndToEnd, LongStrokeIsOneUndoStepAndTheSameOnOneProcessorOrAll)
{
    qvtest::Processors processors;
    processors.use(1);
    const StrokeResult one = paint_stroke();
    processors.use(0);
    const StrokeResult all = paint_stroke();

    for (const StrokeResult* r : {&one, &all}) {
        EXPECT_GT(r->dabs, POINTS);
        EXPECT_EQ(r->steps_after, r->steps_before + 1);
        ASSERT_NE(r->after, r->before);
        EXPECT_TRUE(r->undo_restored);
        EXPECT_TRUE(r->redo_repainted);
        ASSERT_EQ(r->full_pressure_pixel.size(), static_cast<size_t>(PIXEL_BYTES));
        EXPECT_EQ(r->full_pressure_pixel[PIXEL_BYTES - 1], 255);
        // The paint colour on the edition's own scale (blue, green, red; the grey alone).
        for (int c = 0; c < PIXEL_BYTES - 1; ++c)
            EXPECT_EQ(r->full_pressure_pixel[c], r->paint_color[c] >> 8) << c;
        EXPECT_TRUE(r->far_pixel.empty() || r->far_pixel[PIXEL_BYTES - 1] == 0);
    }
    EXPECT_EQ(one.dabs, all.dabs);
    // Compared tile by tile, so a failure names fewer bytes.
    ASSERT_EQ(one.after.size(), all.after.size());
    for (size_t t = 0; t < one.after.size(); ++t)
        ASSERT_EQ(one.after[t], all.after[t]) << "tile " << t;
}
