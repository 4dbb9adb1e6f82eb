// The brush engine: a paint operation as one undo step (also in layer-mask editing), the paint
// colour, the kernel choice, the paint serial, pressure bounds and ruler snapping at the entry
// points, and operations that cannot paint or whose brush type fails.
#include "brush/blend_names.h"
#include "brush/paint_kernels.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "foundation/params.h"
#include "raster/layer.h"
#include "tests/brush/engine_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace paint;
using qvtest::DISC_TYPE;
using qvtest::EngineDoc;
using qvtest::EngineRig;

namespace {

// Every colour tile (or mask tile) of a layer as bytes, with a marker for tiles without data.
std::vector<std::vector<unsigned char>> tile_bytes(const Pic& pic, const Layer* layer, bool mask)
{
    // Tiles are collected row by row, so two snapshots of one picture compare equal only when
    // every tile matches at its own place.
    std::vector<std::vector<unsigned char>> out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            std::vector<unsigned char> b;
            if (mask) {
                const ScTile* t = layer->mask->get_tile(tx, ty);
                // The leading 0 or 1 keeps a tile without data apart from a tile that has data,
                // whatever its bytes are.
                b.push_back(t->data ? 1 : 0);
                if (t->data)
                    b.insert(b.end(), t->data, t->data + t->size);
            } else {
                const Tile* t = layer->raster_tile(tx, ty);
                b.push_back(t->data ? 1 : 0);
                // The tile's three colour bytes are taken even when it has no data, so an undo
                // that brought back the pixels but not this colour would still show as a
                // difference.
                b.insert(b.end(), t->color, t->color + 3);
                if (t->data)
                    b.insert(b.end(), t->data, t->data + t->size);
            }
            out.push_back(std::move(b));
        }
    return out;
}

// One stroke of the disc painter across the picture.
void long_stroke(BrushEngine& e, int width, int height)
{
    e.stroke_begin(20, 20, 0, 0);
    // The last argument counts up through the stroke: the begin takes 0, the points start at 1 and
    // the end gets the next free number. At width 512 the loop runs from x = 20 to x = 464, which
    // is 13 points, and the end is passed 14.
    int i = 1;
    // The fmod keeps y from 20 up to just under height - 20; x = 464 in a 512 high picture gives
    // 20 + 324.8 = 344.8. The height must be above 40, as fmod by zero gives NaN.
    for (double x = 20; x < width - 20; x += 37, ++i)
        e.stroke_point(x, 20 + std::fmod(x * 0.7, height - 40), 2048, i);
    e.stroke_end(width - 20, height - 20, 4096, i);
}

// GoogleTest builds a new fixture for each test, so brush slots and engine fields changed by one
// test don't reach the next. Globals such as prm::line_eraser do, which is why tests save and
// restore them. The rig must stay declared before e, because e is bound to the rig's engine during
// construction.
struct Engine : ::testing::Test {
    EngineRig rig;
    BrushEngine& e = *rig.engine;
};

} // namespace

TEST_F(Engine, OperationIsOneUndoStepAndUndoRedoDoNotDrift)
{
    EngineDoc doc(4096, 4096);
    Pic& pic = doc.pic;
    doc.pools.fore = Rgb(200, 100, 50);
    const auto before = tile_bytes(pic, doc.layer, false);

    e.begin_paint(&pic, nullptr, 2);
    EXPECT_EQ(pic.edit_mode, 2);
    EXPECT_EQ(e.picture(), &pic);
    EXPECT_EQ(e.brush_type(), rig.disc);
    long_stroke(e, pic.width, pic.height);
    // A second, short stroke inside the same open operation: together with the long one it must
    // still give a single undo step. Its place is also where the pixel is sampled below.
    e.stroke_begin(1000, 3000, 100, 0);
    e.stroke_end(1003, 3001, 100, 1);
    e.end_paint();
    e.refresh_view();
    EXPECT_EQ(e.picture(), nullptr);
    EXPECT_EQ(pic.edit_mode, 0);
    EXPECT_EQ(rig.disc->end_hooks, 1);
    // Only one of the two entries comes from the painting; the other was on the stack before
    // begin_paint.
    ASSERT_EQ(pic.history.undo_stack.size(), 2);
    EXPECT_EQ(pic.history.undo_stack.back()->type, UNDO_PAINT);

    const auto after = tile_bytes(pic, doc.layer, false);
    ASSERT_NE(after, before);
    // The disc took the foreground colour (the brush's supplement S is 256).
    const Tile* t = doc.layer->raster_tile(1000 / 64, 3000 / 64);
    ASSERT_NE(t->data, nullptr);
    c_tile_reader r(t);
    const unsigned char* px = r.pixel(1000 % 64, 3000 % 64);
    EXPECT_EQ(px[PIXEL_BYTES - 1], 255);
    if (!GRAY_EDITION) {
        // The colour bytes run blue, green, red, so Rgb(200, 100, 50) gives 50 at index 0 and 200
        // at index 2; the last byte of the pixel is its alpha.
        EXPECT_EQ(px[0], 50);
        EXPECT_EQ(px[2], 200);
    }

    ASSERT_EQ(pic.undo(), UNDO_PAINT);
    ASSERT_EQ(tile_bytes(pic, doc.layer, false), before);
    // Repeating the pair makes an error that grows a little with each undo or redo visible. The
    // snapshots are compared byte for byte, and the ASSERT stops at the first round that differs.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(pic.redo(), UNDO_PAINT) << i;
        ASSERT_EQ(tile_bytes(pic, doc.layer, false), after) << i;
        ASSERT_EQ(pic.undo(), UNDO_PAINT) << i;
        ASSERT_EQ(tile_bytes(pic, doc.layer, false), before) << i;
    }
}

TEST_F(Engine, LayerMaskEditingPaintsTheMaskAsOneStep)
{
    EngineDoc doc(512, 512);
    Pic& pic = doc.pic;
    doc.pools.mask_editing = true;
    // The two greys take different routes: 0 is painted with the erase kernel, 128 with the
    // layer-mask kernel.
    for (int gray : {0, 128}) {
        SCOPED_TRACE(gray);
        doc.pools.mask_gray = gray;
        // The first operation makes the mask; the second is measured against it.
        e.begin_paint(&pic, nullptr, 2);
        EXPECT_EQ(e.dab_kernel(), gray ? kernel_layer_mask : kernel_erase);
        e.stroke_begin(5, 5, 0, 0);
        e.stroke_end(5, 5, 0, 0);
        e.end_paint();
        ASSERT_TRUE(doc.layer->has_mask());
        const auto colour = tile_bytes(pic, doc.layer, false);
        const auto before = tile_bytes(pic, doc.layer, true);
        // Counted after the operation that made the mask, so the long stroke alone accounts for
        // the one extra step.
        const int steps = pic.history.undo_stack.size();

        e.begin_paint(&pic, nullptr, 2);
        long_stroke(e, pic.width, pic.height);
        e.end_paint();
        ASSERT_EQ(pic.history.undo_stack.size(), steps + 1);
        const auto after = tile_bytes(pic, doc.layer, true);
        ASSERT_NE(after, before);
        // While the mask is being edited, the layer's colour tiles must stay exactly as they were.
        EXPECT_EQ(tile_bytes(pic, doc.layer, false), colour);
        // The stroke begins at (20, 20), so the mask there must hold the painted grey itself.
        const int inside = layer_mask_value(doc.layer, 20, 20);
        EXPECT_EQ(inside, gray ? 128 : 0);

        // Undo comes first here, so each round ends on the redone state. The pass for 128
        // therefore starts on a mask already painted with 0 and has to raise it.
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(pic.undo(), UNDO_PAINT) << i;
            ASSERT_EQ(tile_bytes(pic, doc.layer, true), before) << i;
            ASSERT_EQ(pic.redo(), UNDO_PAINT) << i;
            ASSERT_EQ(tile_bytes(pic, doc.layer, true), after) << i;
        }
    }
    doc.pools.mask_editing = false;
}

TEST_F(Engine, PaintColourMixesTheForegroundBySupplementS)
{
    EngineDoc doc(64, 64);
    // An empty operation is enough, because begin_paint works out the paint colour and end_paint
    // leaves it readable. The fourth component is expected at 65025, which is 255 * 255, whatever
    // the supplement.
    auto run = [&](int s, Rgb fore) {
        rig.brush.param_slots[BP_SUPPLEMENT_S].u = static_cast<unsigned>(s);
        doc.pools.fore = fore;
        e.begin_paint(&doc.pic, nullptr, 2);
        e.end_paint();
        EXPECT_EQ(e.paint_color[3], 65025);
    };
    run(256, Rgb(10, 20, 30));
    // Copied out because later runs write to e.paint_color. Components hold the 8-bit value
    // shifted left by 8, blue first: 30 becomes 7680 at index 0.
    const std::uint16_t left[3] = {e.paint_color[0], e.paint_color[1], e.paint_color[2]};
    if (!GRAY_EDITION) {
        EXPECT_EQ(left[0], 30 << 8);
        EXPECT_EQ(left[1], 20 << 8);
        EXPECT_EQ(left[2], 10 << 8);
    }
    // With a supplement of 0 the foreground has no weight, so the colour left by the previous
    // operation stays.
    for (Rgb fore : {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(1, 2, 3)}) {
        run(0, fore);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e.paint_color[i], left[i]);
    }
    run(256, Rgb(200, 200, 200));
    EXPECT_EQ(e.paint_color[0], 200 << 8);
    // The mix is with the colour of the run just before, so the order of these runs matters:
    // (25600 * 128 + 51200 * 128) / 256 = 38400, which is 150 << 8.
    run(128, Rgb(100, 100, 100));
    EXPECT_EQ(e.paint_color[0], ((100 << 8) * 128 + (200 << 8) * 128) / 256);
    // The application's colour changes reach the paint colour directly.
    e.set_paint_color(Rgb(7, 7, 7));
    // The supplement is still 128 from the last run, yet 7 arrives unmixed as 1792.
    EXPECT_EQ(e.paint_color[0], 7 << 8);
    EXPECT_EQ(e.paint_color[3], 65025);
}

TEST_F(Engine, PreparationResetsTheOperationState)
{
    EngineDoc doc(64, 64);
    rig.brush.param_slots[BP_MIX_ALPHA_PICKUP].i = 11;
    rig.brush.param_slots[BP_MIX_ALPHA_STRENGTH].i = 22;
    const bool saved_option = prm::line_eraser;
    prm::line_eraser = true;
    // The flag and the two fields below start at the opposite of what is expected, so the checks
    // pass only if begin_paint really sets them.
    set_line_eraser_armed(false);
    e.first_dab = 0;
    e.stroke_finished = 1;
    e.begin_paint(&doc.pic, nullptr, 2);
    EXPECT_EQ(e.first_dab, 1);
    EXPECT_EQ(e.stroke_finished, 0);
    EXPECT_TRUE(line_eraser_armed());
    EXPECT_EQ(e.mix_alpha.pickup, 11);
    EXPECT_EQ(e.mix_alpha.strength, 22);
    EXPECT_EQ(e.colours.paint_count_mark, e.paint_count);
    e.end_paint();
    // A brush of opacity 0 leaves the mix-alpha state as it was.
    rig.brush.param_slots[BP_OPACITY].u = 0;
    rig.brush.param_slots[BP_MIX_ALPHA_PICKUP].i = 99;
    prm::line_eraser = false;
    e.begin_paint(&doc.pic, nullptr, 2);
    // Still the 11 of the first operation; the 99 now in the slot must not be taken over.
    EXPECT_EQ(e.mix_alpha.pickup, 11);
    EXPECT_FALSE(line_eraser_armed());
    // The mark also stays at the first operation's count, while the line eraser flag above does
    // follow the option even at opacity 0.
    EXPECT_EQ(e.colours.paint_count_mark, 1);
    e.end_paint();
    prm::line_eraser = saved_option;
}

TEST_F(Engine, KernelChoice)
{
    const bool saved_option = prm::line_eraser;
    c_brush multiply;
    multiply.set_blend_name("乗算", false);
    ASSERT_EQ(multiply.dab_kernel, kernel_multiply);
    qvtest::AppSeams seams;
    // Each row sets all the inputs of the choice. The multiply rows show that a brush's own kernel
    // is used at a stroke opacity of 256, while 128 gives the normal one; the mask rows show that
    // the eraser tool and the transparent colour come before the mask grey.
    const struct {
        const char* name;
        int tool;
        bool transparent;
        bool shift;
        bool option;
        bool mask_editing;
        int mask_gray;
        c_brush* brush; // null: the rig's normal brush; &none: no brush at all
        int ps_opacity;
        paint_kernel dab;
        paint_kernel fill;
        int serial_after; // the sampled line serial, from -2
    } cases[] = {
        {"brush", 2, false, false, true, false, 255, nullptr, 256, kernel_normal, kernel_normal, -2},
        {"eraser", 3, false, false, true, false, 255, nullptr, 256, kernel_erase, kernel_erase, -2},
        {"transparent", 2, true, false, true, false, 255, nullptr, 256, kernel_erase, kernel_erase, -2},
        {"shift eraser", 3, false, true, true, false, 255, nullptr, 256, kernel_line_erase, kernel_line_erase, -1},
        {"shift, option off", 3, false, true, false, false, 255, nullptr, 256, kernel_erase, kernel_erase, -2},
        {"multiply ps 128", 2, false, false, true, false, 255, &multiply, 128, kernel_normal, kernel_normal, -2},
        {"multiply ps 256", 2, false, false, true, false, 255, &multiply, 256, kernel_multiply, multiply.fill_kernel, -2},
        {"mask grey", 2, false, false, true, true, 200, nullptr, 256, kernel_layer_mask, kernel_normal, -2},
        {"mask grey 0", 8, false, false, true, true, 0, nullptr, 256, kernel_erase, kernel_normal, -2},
        {"mask transparent", 2, true, false, true, true, 200, nullptr, 256, kernel_erase, kernel_erase, -2},
        {"mask, eraser", 3, false, false, true, true, 200, nullptr, 256, kernel_erase, kernel_erase, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e.tool_id = c.tool;
        seams.transparent = c.transparent;
        seams.mask_editing = c.mask_editing;
        seams.mask_gray = c.mask_gray;
        key_state.shift = c.shift ? 1 : 0;
        prm::line_eraser = c.option;
        c_brush* brush = c.brush ? c.brush : &rig.brush;
        // Written for every row, since the rows share two brushes and a 128 from one row would
        // otherwise carry over to the next.
        brush->param_slots[BP_STROKE_OPACITY].u = static_cast<unsigned>(c.ps_opacity);
        e.set_operation_brush(brush);
        // dab_kernel() changes both of these as a side effect, so they are put back before each
        // call: choosing an erasing kernel disarms the line eraser, and the line-erase kernel also
        // turns a serial of -2 into -1.
        set_sampled_line_serial(-2);
        set_line_eraser_armed(true);
        EXPECT_EQ(e.dab_kernel(), c.dab);
        EXPECT_EQ(sampled_line_serial(), c.serial_after);
        EXPECT_EQ(line_eraser_armed(), c.dab != kernel_erase && c.dab != kernel_line_erase);
        set_sampled_line_serial(5);
        // In mask editing the two choices can differ: grey 200 gives the layer-mask kernel for
        // dabs but the normal kernel for fills.
        EXPECT_EQ(e.fill_kernel(), c.fill);
        EXPECT_EQ(sampled_line_serial(), 5) << "only -2 becomes -1";
    }
    key_state.shift = 0;
    prm::line_eraser = saved_option;
}

TEST(EngineWithoutBrush, NormalKernels)
{
    const double saved = max_brush_size_in_force;
    // Must be set before the engine is built, as its buffers are sized from it: 400 is expected to
    // give a capacity of 600 in both.
    max_brush_size_in_force = 400;
    EXPECT_EQ(current_fill_kernel(), kernel_normal) << "no engine";
    {
        // The inner block bounds the engine's life: its constructor makes it the current engine,
        // and after its destruction get_brush_engine() must be null again.
        BrushEngine e;
        ASSERT_EQ(get_brush_engine(), &e);
        ASSERT_EQ(e.operation_brush(), nullptr);
        e.tool_id = 2;
        EXPECT_EQ(e.dab_kernel(), kernel_normal);
        EXPECT_EQ(e.fill_kernel(), kernel_normal);
        EXPECT_EQ(current_fill_kernel2(), kernel_normal);
        EXPECT_EQ(e.coverage.capacity(), 600);
        EXPECT_EQ(e.colours.capacity(), 600);
    }
    EXPECT_EQ(get_brush_engine(), nullptr);
    max_brush_size_in_force = saved;
}

TEST_F(Engine, PaintSerialWrapsFrom254To1)
{
    EngineDoc doc(64, 64);
    // The serial outlives a single engine, so the test starts from whatever value it finds instead
    // of a fixed one.
    int previous = paint_serial();
    // 600 operations go past the 254 values at least twice. After 254 comes 1, so 0 and 255 are
    // not used, while paint_count keeps counting to 600.
    for (int i = 0; i < 600; ++i) {
        e.begin_paint(&doc.pic, nullptr, 2);
        const int s = paint_serial();
        ASSERT_GE(s, 1);
        ASSERT_LE(s, 254);
        ASSERT_EQ(s, previous == 254 ? 1 : previous + 1);
        EXPECT_EQ(sampled_line_serial(), -2);
        previous = s;
        e.end_paint();
    }
    EXPECT_EQ(e.paint_count, 600);
}

TEST_F(Engine, PressuresAreBoundedAndPointsSnapToRulers)
{
    EngineDoc doc(256, 256);
    Pic& pic = doc.pic;
    e.begin_paint(&pic, nullptr, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Pressure is held within 0 to 4096 and NaN becomes 0, but a value in range keeps its
    // fraction: 2048.5 is not rounded. The three entry points are checked separately.
    const struct {
        double in, out;
    } pressures[] = {{1e9, 4096}, {-5, 0}, {nan, 0}, {2048.5, 2048.5}};
    for (const auto& p : pressures) {
        e.stroke_begin(10, 10, p.in, 0);
        EXPECT_EQ(rig.disc->last_pressure, p.out);
        e.stroke_point(10, 10, p.in, 0);
        EXPECT_EQ(rig.disc->last_pressure, p.out);
        e.stroke_end(10, 10, p.in, 0);
        EXPECT_EQ(rig.disc->last_pressure, p.out);
    }

    // A vertical ruler snaps only while the picture shows its rulers.
    e.ruler_mode = 1;
    // The two points give the line x = 50, so (30, 40) snaps to (50, 40): x moves and y stays.
    e.ruler_point1 = c_dpoint(50, 0);
    e.ruler_point2 = c_dpoint(50, 100);
    e.stroke_point(30, 40, 100, 0);
    EXPECT_EQ(rig.disc->last_x, 30);
    pic.rulers_shown = true;
    e.stroke_point(30, 40, 100, 0);
    EXPECT_EQ(rig.disc->last_x, 50);
    EXPECT_EQ(rig.disc->last_y, 40);
    // A curve ruler without a current guide sub-path leaves the point alone.
    e.ruler_mode = 4;
    e.stroke_point(30, 40, 100, 0);
    EXPECT_EQ(rig.disc->last_x, 30);
    SubPath guide;
    for (double x : {0.0, 200.0}) {
        auto* it = new c_path_item;
        // With both handles on the anchor the guide is the straight line y = 100 from x = 0 to x =
        // 200, and (30, 40) should land near (30, 100). Only x needs the wider tolerance, as every
        // point of this guide has y = 100.
        it->anchor = it->in = it->out = c_dpoint(x, 100);
        guide.items.push_back(it);
    }
    pic.current_guide_sub_path = &guide;
    e.stroke_point(30, 40, 100, 0);
    EXPECT_NEAR(rig.disc->last_x, 30, 0.05);
    EXPECT_NEAR(rig.disc->last_y, 100, 1e-9);
    // The guide is a local declared after the document, so it is destroyed first; the picture must
    // let go of the pointer before that.
    pic.current_guide_sub_path = nullptr;
    pic.rulers_shown = false;
    e.ruler_mode = 0;
    e.end_paint();
}

TEST_F(Engine, UnknownBrushTypePaintsNothingAndStillCloses)
{
    EngineDoc doc(128, 128);
    Pic& pic = doc.pic;
    const auto before = tile_bytes(pic, doc.layer, false);
    // No type is found for id 202, so brush_type() is null and each entry point called below has
    // to cope with that.
    rig.brush.param_slots[BP_BRUSH_TYPE].i = 202;
    e.begin_paint(&pic, nullptr, 2);
    EXPECT_EQ(e.brush_type(), nullptr);
    e.stroke_begin(10, 10, 100, 0);
    e.stroke_point(20, 20, 100, 1);
    e.stroke_end(30, 30, 100, 2);
    e.line_segment(0, 0, 10, 50, 50, 10);
    e.bezier_segment_quarters(0, 0, 10, 10, 20, 20, 30, 30, 1, 2, 3, 4, 5);
    e.end_paint();
    EXPECT_EQ(rig.disc->dabs, 0);
    EXPECT_EQ(pic.edit_mode, 0);
    EXPECT_EQ(e.picture(), nullptr);
    // The operation still adds its undo entry although it painted nothing.
    EXPECT_EQ(pic.history.undo_stack.size(), 2);
    EXPECT_EQ(tile_bytes(pic, doc.layer, false), before);
}

TEST_F(Engine, BrushTypeFailureLeavesTheOperationClosable)
{
    EngineDoc doc(256, 256);
    Pic& pic = doc.pic;
    const auto before = tile_bytes(pic, doc.layer, false);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        const int steps = pic.history.undo_stack.size();
        rig.disc->throw_at_point = true;
        e.begin_paint(&pic, nullptr, 2);
        e.stroke_begin(40, 40, 100, 0);
        EXPECT_THROW(e.stroke_point(60, 60, 100, 1), std::runtime_error);
        // The exception leaves the operation open. The switch is cleared before closing, so
        // neither the close nor the next stroke can throw again.
        rig.disc->throw_at_point = false;
        if (way == 0)
            e.end_paint(); // the caller's ordinary close
        else if (way == 1)
            e.abort_paint(); // the abort path
        // way 2: the next begin_paint finds the operation open and closes it first.
        EXPECT_EQ(pic.history.undo_stack.size(), steps + (way == 2 ? 0 : 1));
        e.begin_paint(&pic, nullptr, 2);
        e.stroke_begin(100, 100, 100, 0);
        e.stroke_end(100, 100, 100, 0);
        e.end_paint();
        EXPECT_EQ(pic.edit_mode, 0);
        EXPECT_EQ(e.picture(), nullptr);
        EXPECT_EQ(pic.history.undo_stack.size(), steps + 2);
    }
    // Every step undoes to the untouched layer.
    while (pic.undo() != 0) {
    }
    // Six operations, three of them broken off by the exception, have been undone by now, so the
    // partly painted ones must restore their tiles too.
    EXPECT_EQ(tile_bytes(pic, doc.layer, false), before);
}
