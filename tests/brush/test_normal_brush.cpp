// The normal brush end to end: a stroke through the engine is one undo step that undo takes
// back, paints the same bytes on one processor and on all, and renders large dabs in one pool
// batch each; the provisional tail of a corrected stroke comes back byte for byte.
#include "brush/dab_bands.h"
#include "document/undo.h"
#include "tests/brush/dab_test_util.h"
#include "tests/support/alloc_meter.h"
#include "tests/support/processors.h"
#include "tests/support/sanitizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

using namespace paint;
using qvtest::DabRig;
using qvtest::layer_bytes;

namespace {

// The working canvas's cells, every pixel of the picture.
std::vector<std::uint16_t> canvas_cells(Pic& pic)
{
    std::vector<std::uint16_t> out;
    be_bitmap* b = pic.get_paper_bitmap();
    for (int y = 0; y < pic.height; ++y)
        out.insert(out.end(), b->pixel(0, y), b->pixel(0, y) + pic.width * CELL_VALUES);
    return out;
}

// A wavy stroke of n points with varying pressure, curve interpolation on.
void wavy_stroke(BrushEngine& e, Pic& pic, int n)
{
    e.begin_paint(&pic, nullptr, 2);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        const double x = 20 + t * (pic.width - 40);
        const double y = pic.height / 2 + std::sin(t * 12) * pic.height / 3;
        const double p = 4096 * (0.5 + 0.5 * std::sin(t * 7));
        if (i == 0)
            e.stroke_begin(x, y, p, i);
        else if (i == n - 1)
            e.stroke_end(x, y, p, i);
        else
            e.stroke_point(x, y, p, i);
    }
    e.end_paint();
}

} // namespace

TEST(NormalBrush, IsRegisteredFirstAndPaintsAStrokeAsOneUndoStep)
{
    DabRig rig(512, 512);
    ASSERT_EQ(rig.normal()->type_id, 1);
    rig.brush.param_slots[BP_CURVE_INTERPOLATION].i = 1;
    rig.brush.pressure_flags = PRESSURE_SIZE_BIT | PRESSURE_OPACITY_BIT;
    rig.brush.size = 40;
    Pic& pic = rig.doc.pic;
    const auto before = layer_bytes(pic, rig.doc.layer);
    const int steps = pic.history.undo_stack.size();

    wavy_stroke(*rig.engine, pic, 500);
    EXPECT_GT(rig.normal()->rendered_dabs, 500);
    ASSERT_EQ(pic.history.undo_stack.size(), steps + 1);
    const auto after = layer_bytes(pic, rig.doc.layer);
    ASSERT_NE(after, before);

    // The middle of the first dab holds the foreground colour at full alpha.
    const int x = 20, y = 256;
    const Tile* t = rig.doc.layer->raster_tile(x / 64, y / 64);
    ASSERT_NE(t->data, nullptr);
    c_tile_reader r(t);
    const unsigned char* px = r.pixel(x % 64, y % 64);
    EXPECT_GT(px[PIXEL_BYTES - 1], 0);
    if (!GRAY_EDITION) {
        EXPECT_EQ(px[0], 50);
        EXPECT_EQ(px[2], 200);
    }

    ASSERT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(layer_bytes(pic, rig.doc.layer), before);
    ASSERT_EQ(pic.redo(), UNDO_PAINT);
    EXPECT_EQ(layer_bytes(pic, rig.doc.layer), after);
}

TEST(NormalBrush, OneProcessorAndAllPaintTheSameBytes)
{
    qvtest::Processors processors;
    std::vector<std::vector<unsigned char>> first;
    for (int n : {1, 0, 3}) {
        SCOPED_TRACE(n);
        processors.use(n);
        DabRig rig(384, 384);
        rig.brush.param_slots[BP_CURVE_INTERPOLATION].i = 1;
        rig.brush.pressure_flags = PRESSURE_SIZE_BIT | PRESSURE_OPACITY_BIT;
        rig.brush.size = 90;
        rig.brush.param_slots[BP_OPACITY].u = 200;
        const long long batches = dab_band_batches();
        wavy_stroke(*rig.engine, rig.doc.pic, 120);
        if (n == 1) {
            EXPECT_EQ(dab_band_batches(), batches);
        } else {
            EXPECT_GT(dab_band_batches(), batches);
        }
        const auto bytes = layer_bytes(rig.doc.pic, rig.doc.layer);
        if (first.empty()) {
            first = bytes;
        } else {
            EXPECT_EQ(bytes, first);
        }
    }
}

TEST(NormalBrush, SideEighteenIsInlineAndNineteenOnePoolBatch)
{
    qvtest::Processors processors;
    processors.use(4);
    for (int side : {18, 19}) {
        SCOPED_TRACE(side);
        DabRig rig(128, 128);
        // A dab whose left edge falls on a whole pixel has the side of its diameter.
        rig.brush.size = side;
        rig.brush.param_slots[BP_SPACING].d = 10000;
        c_brush_type* type = rig.normal();
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        const long long batches = dab_band_batches();
        type->current_opacity = 256;
        type->render_dab(rig.doc.pic.get_paper(), 55 + side / 2.0, 55 + side / 2.0, side / 2.0,
                         set_color16(0, 0, 0), nullptr);
        EXPECT_EQ(rig.engine->coverage.coverage.size, side);
        rig.engine->end_paint();
        EXPECT_EQ(dab_band_batches() - batches, side > 18 ? 1 : 0);
    }
}

TEST(NormalBrush, ProvisionalTailComesBackByteForByte)
{
    DabRig rig(256, 256);
    BrushEngine& e = *rig.engine;
    Pic& pic = rig.doc.pic;
    const int steps = pic.history.undo_stack.size();
    e.begin_paint(&pic, nullptr, 2);
    pic.commit_area(0, 0, pic.width, pic.height);
    e.stroke_begin(20, 20, 4096, 0);
    e.stroke_point(120, 40, 4096, 1);
    const auto at_snapshot = canvas_cells(pic);
    const double accumulator = rig.normal()->spacing_accumulator;

    e.save_stroke_state();
    e.stroke_point(200, 200, 4096, 2);
    e.stroke_point(60, 220, 4096, 3);
    ASSERT_NE(canvas_cells(pic), at_snapshot);
    e.restore_stroke_state();
    e.flush_pending_tiles();
    EXPECT_EQ(canvas_cells(pic), at_snapshot);
    EXPECT_EQ(rig.normal()->spacing_accumulator, accumulator);
    EXPECT_FALSE(rig.normal()->backup_active);

    // The stroke goes on from the restored state.
    e.stroke_point(120, 120, 4096, 4);
    EXPECT_NE(canvas_cells(pic), at_snapshot);
    e.end_paint();
    EXPECT_EQ(pic.history.undo_stack.size(), steps + 1);

    // A snapshot left behind by an operation never comes back in the next one.
    e.begin_paint(&pic, nullptr, 2);
    e.stroke_begin(20, 200, 4096, 0);
    e.save_stroke_state();
    e.stroke_point(200, 200, 4096, 1);
    e.end_paint();
    e.begin_paint(&pic, nullptr, 2);
    EXPECT_FALSE(rig.normal()->backup_active);
    EXPECT_EQ(*pic.get_paper()->tile_snapshot(1, 3), nullptr);
    e.end_paint();
}

TEST(NormalBrush, DabsAllocateNothingOnceTheTipsAreCached)
{
    qvtest::Processors processors;
#ifdef QV_TEST_SANITIZED
    // The sanitizer's runtime allocates as each worker thread starts, inside the count.
    const std::initializer_list<int> counts = {1};
#else
    const std::initializer_list<int> counts = {1, 4};
#endif
    for (int n : counts) {
        SCOPED_TRACE(n);
        processors.use(n);
        DabRig rig(256, 256);
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        rig.doc.pic.commit_area(0, 0, 256, 256);
        c_brush_type& t = *rig.normal();
        t.current_opacity = 200;
        t.current_pressure = 3000;
        t.segment_box[2] = t.segment_box[3] = 256;
        c_paper* canvas = rig.doc.pic.get_paper();
        for (double r : {2.0, 32.0})
            t.render_dab(canvas, 100.3, 100.6, r, set_color16(65280, 0, 0), nullptr);
        qvtest::AllocMeter meter;
        for (int i = 0; i < 40; ++i)
            for (double r : {2.0, 32.0})
                t.render_dab(canvas, 60 + i * 3.1, 70 + i * 2.3, r, set_color16(65280, 0, 0), nullptr);
        EXPECT_EQ(meter.peak(), 0);
        rig.engine->end_paint();
    }
}

// A brush changed through the brush manager (as the dock's sliders write it) while a stroke is
// being painted: the rest of that stroke keeps the values the stroke began with, the next
// stroke, in the same operation or the next, paints with the change.
TEST(NormalBrush, ABrushChangeInTheMiddleOfAStrokeWaitsForTheNextStroke)
{
    struct Change {
        const char* what;
        int id;
        double value;
    } changes[] = {
        {"size", BP_SIZE, 41},
        {"opacity", BP_OPACITY, 40},
        // The paint colour's jitter: hue, or value in the grayscale edition.
        {"colour jitter", GRAY_EDITION ? 55 : 53, 120},
        {"spacing", BP_SPACING, 200},
    };
    // Two strokes of six points each; `change` runs after the third point of the first stroke.
    auto paint = [](DabRig& rig, bool one_operation, const std::function<void()>& change) {
        BrushEngine& e = *rig.engine;
        std::vector<std::uint16_t> after_first;
        for (int s = 0; s < 2; ++s) {
            if (s == 0 || !one_operation)
                e.begin_paint(&rig.doc.pic, nullptr, 2);
            const double y = 60 + 120 * s;
            for (int i = 0; i < 6; ++i) {
                const double x = 30 + 36 * i;
                if (i == 0)
                    e.stroke_begin(x, y, 4096, i);
                else if (i == 5)
                    e.stroke_end(x, y, 4096, i);
                else
                    e.stroke_point(x, y, 4096, i);
                if (s == 0 && i == 2)
                    change();
            }
            // The working canvas under the first stroke's dabs (its cells elsewhere are not
            // loaded), alpha and colour (grey alone in the grayscale edition): the stroke
            // serials run on from one rig to the next.
            const int values = GRAY_EDITION ? CELL_BLUE + 1 : CELL_RED + 1;
            be_bitmap* canvas = rig.doc.pic.get_paper_bitmap();
            for (int cy = 50; s == 0 && cy <= 70; ++cy)
                for (int cx = 20; cx <= 180; ++cx)
                    after_first.insert(after_first.end(), canvas->pixel(cx, cy), canvas->pixel(cx, cy) + values);
            if (!one_operation || s == 1)
                e.end_paint();
        }
        return std::make_pair(after_first, qvtest::layer_bytes(rig.doc.pic, rig.doc.layer));
    };
    for (const Change& c : changes) {
        for (bool one_operation : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (one_operation ? ", one operation" : ", two operations"));
            std::srand(7);
            DabRig plain;
            const auto unchanged = paint(plain, one_operation, [] {});
            std::srand(7);
            DabRig rig;
            const auto changed = paint(rig, one_operation, [&] { set_brush_param(c.id, c.value); });
            ASSERT_EQ(get_brush_param(c.id), c.value);
            EXPECT_EQ(changed.first, unchanged.first) << "the first stroke keeps its values";
            EXPECT_NE(changed.second, unchanged.second) << "the second stroke paints with the change";
        }
    }
}
