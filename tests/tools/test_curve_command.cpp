// The pending-curve command: a curve of one point is discarded, another command draws the
// pending curve first while the curve commands keep it and command 0 drops it, the brush strokes
// it tapering to 1 % of the shape pressure (on a vector layer as one stroke keeping the curve
// with its pressures), the shape tool fills or selects it, the vector tool makes it an object,
// and a controller that goes drops the curve it left pending on a picture another view shows.
#include "tools/ctools.h"

#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/pen_points.h"
#include "raster/tiles.h"
#include "tests/tools/curve_test_util.h"

#include <gtest/gtest.h>

#include <memory>

using namespace paint;

namespace {

using qvtest::BRUSH_TOOL;
using qvtest::CurveRig;
using qvtest::SegmentRecorder;
using qvtest::SHAPE_TOOL;
using qvtest::VECTOR_TOOL;

// Four points round the middle of the 64 x 64 picture.
const std::vector<c_dpoint> k_square = {{12, 12}, {52, 12}, {52, 52}, {12, 52}};

TEST(CurveCommand, ACurveOfOnePointIsDiscardedUnpaintedAndTheCommandCloses)
{
    CurveRig rig(BRUSH_TOOL);
    SegmentRecorder* recorder = rig.record_segments();
    rig.click(20, 20);
    EXPECT_EQ(rig.items(), 1);
    EXPECT_EQ(rig.pic().command_id, 36004);
    EXPECT_EQ(rig.pic().command_handler, &rig.tools->curve_command);
    const size_t steps = rig.undo_steps();
    rig.tools->curve_key(13);
    EXPECT_TRUE(recorder->segments.empty());
    EXPECT_EQ(rig.undo_steps(), steps);
    EXPECT_EQ(rig.curve(), nullptr);
    EXPECT_EQ(rig.pic().command_id, 0);
    EXPECT_EQ(rig.pic().command_handler, nullptr);
}

// With a curve of four points pending, the command set on the picture: the curve modes keep it
// pending, any other command strokes it first (one undo step), command 0 drops it.  The command
// set takes the picture's handler in every case.
TEST(CurveCommand, OtherCommandsDrawThePendingCurveFirstCurveModesKeepItCommandZeroDropsIt)
{
    struct row {
        int command;
        bool drawn;
        bool pending;
    } rows[] = {{36006, true, false},  {35841, true, false}, {36003, false, true},
                {36004, false, true}, {36007, false, true},  {0, false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        CurveRig rig(BRUSH_TOOL);
        SegmentRecorder* recorder = rig.record_segments();
        rig.clicks(k_square);
        const size_t steps = rig.undo_steps();
        rig.pic().set_command(r.command, nullptr);
        EXPECT_EQ(recorder->segments.size(), r.drawn ? 3u : 0u);
        EXPECT_EQ(rig.undo_steps(), steps + (r.drawn ? 1 : 0));
        EXPECT_EQ(rig.pic().command_id, r.command) << "the new command is open";
        EXPECT_EQ(rig.pic().command_handler, nullptr) << "the next press registers the curve again";
        if (r.drawn) {
            EXPECT_EQ(rig.curve(), nullptr);
        }
        if (r.pending) {
            EXPECT_EQ(rig.items(), 4);
        }
    }
}

TEST(CurveCommand, TheBrushStrokesEverySegmentTaperingTo1PercentOfTheShapePressureAtBothEnds)
{
    CurveRig rig(BRUSH_TOOL);
    SegmentRecorder* recorder = rig.record_segments();
    prm::shape_pressure = 50; // base 2048, each point at 50 %
    rig.clicks(k_square);
    rig.tools->curve_key(13);
    ASSERT_EQ(recorder->segments.size(), 3u);
    const double ends[3][2] = {{20.48, 1024}, {1024, 1024}, {1024, 20.48}};
    for (int j = 0; j < 3; ++j) {
        const qvtest::segment_record& s = recorder->segments[j];
        EXPECT_DOUBLE_EQ(s.p0, ends[j][0]) << j;
        EXPECT_DOUBLE_EQ(s.p3, ends[j][1]) << j;
        EXPECT_EQ(s.x0, k_square[j].x) << j;
        EXPECT_EQ(s.y0, k_square[j].y) << j;
        EXPECT_EQ(s.x3, k_square[j + 1].x) << j;
        EXPECT_EQ(s.y3, k_square[j + 1].y) << j;
    }
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_paths, 0) << "the rubber segment is gone";
}

TEST(CurveCommand, OnAVectorLayerTheCurveBecomesOneStrokeKeepingItsPathAndTaper)
{
    CurveRig rig(BRUSH_TOOL);
    rig.record_segments();
    rig.f.doc.layer->vector = true;
    rig.clicks(k_square);
    rig.tools->curve_key(13);
    ASSERT_EQ(rig.f.doc.layer->strokes.size(), 1);
    c_pen_points* stroke = rig.f.doc.layer->strokes.at(0);
    ASSERT_NE(stroke->path, nullptr);
    ASSERT_EQ(stroke->path->items.size(), 4);
    // The anchor's pressure and the three along the segment leaving it, of base 2048.
    const double want[4][4] = {
        {20.48, 512, 1024, 1536}, {2048, 2048, 2048, 2048}, {2048, 1536, 1024, 512}, {20.48, 2048, 2048, 2048}};
    for (int i = 0; i < 4; ++i) {
        const c_path_item* item = stroke->path->items.at(i);
        EXPECT_EQ(item->anchor.x, k_square[i].x) << i;
        EXPECT_DOUBLE_EQ(item->pressure, want[i][0]) << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(item->segment_pressure[k], want[i][k + 1]) << i << " " << k;
    }
    // The stroke's points follow the path from its first anchor to its last.
    ASSERT_GT(stroke->points.size(), 4);
    EXPECT_EQ(stroke->points.at(0)->x, 12);
    EXPECT_EQ(stroke->points.back()->y, 52);
}

// The shape tool fills (modes 6, 8) or selects (5, 7) the curve's area, the alternate action
// notwithstanding; the polygon modes take straight sides through the polygon tool.
TEST(CurveCommand, TheShapeToolFillsOrSelectsTheAreaEvenWithTheAlternateAction)
{
    struct row {
        int mode;
        bool polygon;
        bool selects;
    } rows[] = {{6, false, false}, {5, false, true}, {8, true, false}, {7, true, true}};
    for (const row& r : rows) {
        for (bool alternate : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "mode " << r.mode << (alternate ? " alternate" : ""));
            CurveRig rig(SHAPE_TOOL);
            rig.state.set_shape_mode(r.mode);
            if (alternate) {
                rig.state.add_key_binding("alt", 0, 0)->alternate = 1;
                key_state.alt = 1;
                rig.state.update_temporary_tool(0);
                ASSERT_TRUE(rig.state.alternate_action());
                key_state.alt = 0;
            }
            for (const c_dpoint& p : k_square) {
                if (r.polygon)
                    rig.tools->polygon_down(static_cast<int>(p.x), static_cast<int>(p.y), 0);
                else
                    rig.click(static_cast<int>(p.x), static_cast<int>(p.y));
            }
            const size_t steps = rig.undo_steps();
            r.polygon ? rig.tools->polygon_key(13) : rig.tools->curve_key(13);
            EXPECT_EQ(rig.undo_steps(), steps + 1);
            auto value = [&](int x, int y) {
                return r.selects ? rig.f.selection_bytes()[y * 64 + x] : rig.f.alpha(x, y);
            };
            EXPECT_EQ(value(32, 32), 255);
            EXPECT_EQ(value(2, 2), 0);
            // The smooth curve bulges beyond the straight side between its first two points.
            EXPECT_EQ(value(32, 8), r.polygon ? 0 : 255);
        }
    }
}

TEST(CurveCommand, TheVectorCurveModeMakesAnOpaqueObjectKeepingTheCurve)
{
    for (int mode : {6, 2}) {
        CurveRig rig(VECTOR_TOOL);
        rig.state.set_vector_mode(mode);
        rig.clicks(k_square);
        rig.tools->curve_key(13);
        ptrvector<ImageObject>& objects = rig.f.doc.layer->image->objects;
        if (mode != 6) {
            EXPECT_EQ(objects.size(), 0) << "another vector mode makes nothing";
            continue;
        }
        ASSERT_EQ(objects.size(), 1);
        auto* object = dynamic_cast<c_vec_object*>(objects.at(0));
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->path, nullptr);
        EXPECT_EQ(object->path->items.size(), 4);
        c_tile_reader pixels(object->tile_at(0, 0));
        ASSERT_NE(pixels.pixels, nullptr);
        EXPECT_EQ(pixels.pixel(32, 32)[PIXEL_BYTES - 1], 255);
        EXPECT_EQ(pixels.pixel(2, 2)[PIXEL_BYTES - 1], 0);
    }
}

// Two views of one picture: the view that goes without a pending curve leaves the other's curve
// pending; the view whose curve is pending drops it when it goes, and the next command on the
// picture neither paints nor reaches the controller that is gone.
TEST(CurveCommand, AControllerThatGoesDropsTheCurveItLeftPendingOnAPictureStillShown)
{
    CurveRig rig(BRUSH_TOOL);
    SegmentRecorder* recorder = rig.record_segments();
    auto other = std::make_unique<c_ctools>(reinterpret_cast<CanvasView*>(0x2000));
    ASSERT_EQ(other->pic, &rig.pic());
    other->curve_down(10, 10, 0);
    other->curve_down(40, 20, 0);
    other->curve_down(30, 50, 0);
    rig.tools.reset(); // the first view goes: the other's curve stays pending
    EXPECT_EQ(rig.pic().command_handler, &other->curve_command);
    EXPECT_EQ(rig.items(), 3);
    const size_t steps = rig.undo_steps();
    other.reset();
    EXPECT_EQ(rig.pic().command_id, 0);
    EXPECT_EQ(rig.pic().command_handler, nullptr);
    EXPECT_EQ(rig.curve(), nullptr);
    rig.pic().set_command(36006, nullptr);
    EXPECT_TRUE(recorder->segments.empty());
    EXPECT_EQ(rig.undo_steps(), steps);
}

} // namespace
