// The move tool (the selection lifted into a floating object that follows the drag, nothing on
// a hidden layer) and the stroke eraser (the nearest stroke of the current layer removed as one
// undo step).
#include "tools/ctools.h"

#include "raster/image_object.h"
#include "tests/document/vector_test_util.h"
#include "tests/tools/shape_test_util.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::ShapeRig;

namespace {

// Each test builds a ShapeRig, calls the tool handlers directly with view coordinates and reads
// the outcome from the picture, the layer and the canvas fields of the pools. In the move tests
// the press decides everything that follows: it either lifts the selection into the floating
// object that later drags place, or ends the gesture at once. The erase test needs strokes on a
// vector layer first, which a fake engine paints.
constexpr int MOVE_TOOL = 4;

TEST(MoveTool, TheFloatingObjectFollowsTheDragByTheTruncatedCanvasOffset)
{
    ShapeRig rig(MOVE_TOOL);
    rig.f.doc.pools.canvas_zoom = 2;
    rig.f.select(4, 4, 20, 20, 255);
    rig.tools->move_down(10, 10, 0);
    ASSERT_NE(rig.f.pic().floating, nullptr);
    EXPECT_EQ(rig.f.pic().command_id, 35904);
    EXPECT_TRUE(rig.f.doc.pools.canvas_ants_paused);
    // The position right after the lift is the base for both drags below, because offsets count
    // from the press and do not add up.
    const int x0 = rig.f.pic().floating->x, y0 = rig.f.pic().floating->y;
    rig.tools->move_drag(17, 13, 0); // (3.5, 1.5) on the canvas
    EXPECT_EQ(rig.f.pic().floating->x, x0 + 3);
    EXPECT_EQ(rig.f.pic().floating->y, y0 + 1);
    EXPECT_EQ(rig.f.pic().command_id, 0) << "the first drag closes the bracket";
    // From the press this is ((3 - 10) / 2, (1 - 10) / 2); truncation goes toward zero, giving -3
    // and -4 where rounding down would give -4 and -5.
    rig.tools->move_drag(3, 1, 0); // (-3.5, -4.5)
    EXPECT_EQ(rig.f.pic().floating->x, x0 - 3);
    EXPECT_EQ(rig.f.pic().floating->y, y0 - 4);
}

TEST(MoveTool, AHiddenLayerStopsTheGestureAtThePress)
{
    ShapeRig rig(MOVE_TOOL);
    rig.f.select(4, 4, 20, 20, 255);
    rig.f.doc.layer->visible = false;
    const size_t steps = rig.undo_steps();
    rig.tools->move_down(10, 10, 0);
    EXPECT_EQ(rig.f.doc.pools.canvas_press_tool, 0);
    EXPECT_EQ(rig.f.pic().floating, nullptr);
    EXPECT_EQ(rig.f.pic().command_id, 0);
    EXPECT_FALSE(rig.f.doc.pools.canvas_ants_paused);
    EXPECT_EQ(rig.undo_steps(), steps);
}

TEST(StrokeErase, TheNearestStrokeOfTheLayerGoesAsOneUndoStep)
{
    qvtest::StrokeCounts counts; // outlives the picture, whose layers free the strokes
    ShapeRig rig(1002);
    qvtest::FakeEngine engine(rig.f.doc.pools, &counts);
    Layer* layer = rig.f.doc.layer;
    layer->vector = true;

    size_t steps = rig.undo_steps();
    rig.tools->erase_stroke_click(10, 10, 0);
    EXPECT_EQ(rig.undo_steps(), steps) << "no stroke: nothing";

    c_pen_points* far = engine.paint_stroke(rig.f.pic(), {{5, 5}, {10, 5}}, 0x1000);
    engine.paint_stroke(rig.f.pic(), {{40, 40}, {50, 40}}, 0x2000);
    // Same geometry as the stroke before it, so the distances tie and only the order in the layer
    // decides.
    c_pen_points* nearest_twin = engine.paint_stroke(rig.f.pic(), {{40, 40}, {50, 40}}, 0x3000);
    ASSERT_EQ(layer->strokes.size(), 3);
    steps = rig.undo_steps();
    rig.tools->erase_stroke_click(45, 38, 0);
    EXPECT_EQ(rig.undo_steps(), steps + 1);
    ASSERT_EQ(layer->strokes.size(), 2);
    EXPECT_EQ(layer->strokes.at(0), far);
    EXPECT_EQ(layer->strokes.at(1), nearest_twin) << "the first of equally near strokes goes";
    rig.f.pic().undo();
    ASSERT_EQ(layer->strokes.size(), 3);
    // The erased stroke's pointer was not kept, so its colour identifies it, wherever undo puts it
    // in the list.
    int restored = 0;
    for (int i = 0; i < layer->strokes.size(); ++i)
        restored += layer->strokes.at(i)->color[0] == 0x2000;
    EXPECT_EQ(restored, 1);
}

} // namespace
