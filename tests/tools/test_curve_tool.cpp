// The curve tool, the polygon tool and the curve ruler: presses append points (smooth, with
// automatic handles, or corners), the hover bends the last segment toward the cursor on the
// view's overlay, shift (ctrl for the ruler) inserts on the nearest segment and alt moves the
// nearest point with the neighbouring handles following, drags move the point pressed, ctrl
// with shift continues the curve along the nearest vector stroke, and the ruler's curve becomes
// a guide sub-path instead of being drawn.
#include "tools/ctools.h"

#include "foundation/geometry.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "tests/tools/curve_test_util.h"

#include <gtest/gtest.h>

#include <memory>

using namespace paint;

namespace {

using qvtest::BRUSH_TOOL;
using qvtest::CurveRig;
using qvtest::SegmentRecorder;
using qvtest::SHAPE_TOOL;

// The handles of segment i (item i's out-control, item i + 1's in-control) are those
// curve_handles gives for the four points.
void expect_handles(CurveRig& rig, int i, c_dpoint p0, c_dpoint p1, c_dpoint p2, c_dpoint p3)
{
    c_dpoint out, in;
    curve_handles(p0, p1, p2, p3, out, in);
    EXPECT_DOUBLE_EQ(rig.item(i)->out.x, out.x) << "segment " << i;
    EXPECT_DOUBLE_EQ(rig.item(i)->out.y, out.y) << "segment " << i;
    EXPECT_DOUBLE_EQ(rig.item(i + 1)->in.x, in.x) << "segment " << i;
    EXPECT_DOUBLE_EQ(rig.item(i + 1)->in.y, in.y) << "segment " << i;
}

c_dpoint anchor(CurveRig& rig, int i)
{
    return rig.item(i)->anchor;
}

TEST(CurveTool, PressesAppendSmoothPointsAndTheHoverBendsTheLastSegmentOnTheOverlay)
{
    CurveRig rig(BRUSH_TOOL);
    const c_dpoint a(10, 40), b(30, 10), c(50, 40), cursor(60, 60);
    rig.click(10, 40);
    rig.click(30, 10);
    ASSERT_EQ(rig.items(), 2);
    EXPECT_EQ(rig.item(1)->smooth, 1);
    EXPECT_DOUBLE_EQ(rig.item(1)->pressure, 0.5) << "the shape pressure setting as a fraction";
    rig.tools->curve_hover(50, 40, 0);
    expect_handles(rig, 0, reflect_point(a, b, c), a, b, c);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_paths, 1);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_path_items, 2);
    rig.tools->curve_down(50, 40, 0);
    rig.tools->curve_up(50, 40, 0);
    rig.tools->curve_hover(60, 60, 0);
    ASSERT_EQ(rig.items(), 3);
    expect_handles(rig, 0, reflect_point(a, b, c), a, b, c);
    expect_handles(rig, 1, a, b, c, cursor);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_paths, 1) << "one copy at a time";
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_path_items, 3);
    EXPECT_EQ(rig.pic().command_handler, &rig.tools->curve_command);
    // Ctrl draws the curve.
    SegmentRecorder* recorder = rig.record_segments();
    rig.keys(true, false, false);
    rig.tools->curve_down(0, 0, 0);
    EXPECT_EQ(recorder->segments.size(), 2u);
    EXPECT_EQ(rig.curve(), nullptr);
}

TEST(CurveTool, ShiftInsertsOnTheNearestSegmentAltMovesTheNearestPointAndDragsMoveIt)
{
    CurveRig rig(BRUSH_TOOL);
    rig.clicks({{10, 50}, {25, 10}, {45, 10}, {60, 50}});
    rig.keys(false, true, false);
    rig.tools->curve_down(35, 12, 0);
    ASSERT_EQ(rig.items(), 5);
    EXPECT_EQ(anchor(rig, 2).x, 35);
    EXPECT_EQ(anchor(rig, 2).y, 12);
    EXPECT_EQ(rig.tools->dragged_item, 2);
    EXPECT_DOUBLE_EQ(rig.item(2)->pressure, 0.5);
    expect_handles(rig, 1, anchor(rig, 0), anchor(rig, 1), anchor(rig, 2), anchor(rig, 3));
    expect_handles(rig, 2, anchor(rig, 1), anchor(rig, 2), anchor(rig, 3), anchor(rig, 4));
    rig.tools->curve_drag(35, 20, 0);
    EXPECT_EQ(anchor(rig, 2).y, 20);
    expect_handles(rig, 1, anchor(rig, 0), anchor(rig, 1), anchor(rig, 2), anchor(rig, 3));
    rig.tools->curve_up(35, 20, 0);
    EXPECT_EQ(rig.tools->dragged_item, -1);
    rig.tools->curve_drag(0, 0, 0);
    EXPECT_EQ(anchor(rig, 2).y, 20) << "no drag without a point pressed";

    rig.keys(false, false, true);
    rig.tools->curve_down(12, 47, 0);
    ASSERT_EQ(rig.items(), 5) << "alt moves, it does not add";
    EXPECT_EQ(anchor(rig, 0).x, 12);
    EXPECT_EQ(anchor(rig, 0).y, 47);
    EXPECT_EQ(rig.tools->dragged_item, 0);
    expect_handles(rig, 0, reflect_point(anchor(rig, 0), anchor(rig, 1), anchor(rig, 2)), anchor(rig, 0),
                   anchor(rig, 1), anchor(rig, 2));
    expect_handles(rig, 1, anchor(rig, 0), anchor(rig, 1), anchor(rig, 2), anchor(rig, 3));
}

// Ctrl with shift next to a vector stroke appends the stroke's points so that the curve goes on
// from the stroke's end nearer to the curve's end (to the press while the curve has no segment).
TEST(CurveTool, CtrlShiftContinuesTheCurveAlongTheNearestVectorStrokeFromItsNearerEnd)
{
    struct row {
        bool reversed;      // the stroke drawn from right to left
        bool curve_first;   // a curve of two points pending
        double first_x;     // where the appended points begin
    } rows[] = {{false, true, 40}, {true, true, 40}, {false, false, 60}, {true, false, 60}};
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.reversed << r.curve_first);
        CurveRig rig(BRUSH_TOOL);
        auto* near = new c_pen_points;
        for (int k = 0; k < 3; ++k)
            near->add_point(r.reversed ? 60 - 10 * k : 40 + 10 * k, 30, 4095, 0);
        auto* far = new c_pen_points;
        far->add_point(5, 60, 4095, 0);
        rig.f.doc.layer->strokes.push_back(far);
        rig.f.doc.layer->strokes.push_back(near);
        if (r.curve_first)
            rig.clicks({{10, 30}, {30, 30}});
        const int before = rig.items();
        rig.keys(true, true, false);
        rig.tools->curve_down(62, 33, 0);
        ASSERT_EQ(rig.items(), before + 3);
        EXPECT_EQ(anchor(rig, before).x, r.first_x);
        EXPECT_EQ(anchor(rig, before + 2).x, 100 - r.first_x);
        EXPECT_DOUBLE_EQ(rig.item(before)->pressure, 1.0);
        EXPECT_EQ(rig.pic().command_handler, &rig.tools->curve_command);
    }
}

TEST(PolygonTool, CornersKeepTheSidesStraightWhileShiftInsertsAltMovesAndDragsMove)
{
    CurveRig rig(SHAPE_TOOL);
    rig.state.set_shape_mode(8);
    for (const c_dpoint& p : std::vector<c_dpoint>{{10, 10}, {50, 10}, {30, 50}})
        rig.tools->polygon_down(static_cast<int>(p.x), static_cast<int>(p.y), 0);
    ASSERT_EQ(rig.items(), 3);
    EXPECT_EQ(rig.item(2)->pressure, 4095);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_path_items, 3);
    rig.keys(false, true, false);
    rig.tools->polygon_down(30, 12, 0);
    ASSERT_EQ(rig.items(), 4);
    EXPECT_EQ(anchor(rig, 1).x, 30) << "inserted on the first side";
    EXPECT_DOUBLE_EQ(rig.item(1)->pressure, 0.5);
    rig.tools->polygon_drag(30, 2, 0);
    EXPECT_EQ(anchor(rig, 1).y, 2);
    rig.tools->polygon_up(30, 2, 0);
    rig.keys(false, false, true);
    rig.tools->polygon_down(28, 47, 0);
    EXPECT_EQ(anchor(rig, 3).x, 28);
    EXPECT_EQ(rig.items(), 4);
    for (int i = 0; i < rig.items(); ++i) {
        EXPECT_EQ(rig.item(i)->in.x, anchor(rig, i).x) << i;
        EXPECT_EQ(rig.item(i)->out.y, anchor(rig, i).y) << i;
    }
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_path_items, 4);
    // Ctrl fills the polygon as one undo step.
    const size_t steps = rig.undo_steps();
    rig.keys(true, false, false);
    rig.tools->polygon_down(0, 0, 0);
    EXPECT_EQ(rig.undo_steps(), steps + 1);
    EXPECT_EQ(rig.f.alpha(30, 20), 255);
    EXPECT_EQ(rig.curve(), nullptr);
}

// Brush mode 7: presses add anchors to the pending curve, a drag pulls equal and opposite
// handles, ctrl draws the curve.
TEST(BezierPointMode, PressesAndDragsBuildThePendingCurveAndCtrlDrawsIt)
{
    CurveRig rig(BRUSH_TOOL);
    SegmentRecorder* recorder = rig.record_segments();
    rig.tools->bezier_point_down(10, 10, 0);
    rig.tools->bezier_point_drag(20, 14, 0);
    rig.tools->bezier_point_up(20, 14, 0);
    rig.tools->bezier_point_down(40, 30, 0);
    ASSERT_EQ(rig.items(), 2);
    EXPECT_EQ(rig.item(0)->out.x, 20);
    EXPECT_EQ(rig.item(0)->out.y, 14);
    EXPECT_EQ(rig.item(0)->in.x, 0);
    EXPECT_EQ(rig.item(0)->in.y, 6);
    EXPECT_EQ(rig.item(1)->pressure, 1.0);
    EXPECT_EQ(rig.pic().command_id, 36007);
    EXPECT_EQ(rig.pic().command_handler, &rig.tools->curve_command);
    EXPECT_TRUE(recorder->segments.empty());
    rig.keys(true, false, false);
    rig.tools->bezier_point_down(0, 0, 0);
    ASSERT_EQ(recorder->segments.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder->segments[0].p0, 20.48);
    EXPECT_DOUBLE_EQ(recorder->segments[0].p3, 20.48);
    EXPECT_EQ(rig.curve(), nullptr);
}

// Brush mode 3: every click a corner at the shape pressure (snapped to the panel guides); Enter
// strokes the corners, and discards a single point unpainted.
TEST(PolylineMode, ClicksAddCornersEnterStrokesThemAndASinglePointIsDiscarded)
{
    CurveRig rig(BRUSH_TOOL);
    SegmentRecorder* recorder = rig.record_segments();
    rig.tools->polyline_down(20, 20, 0);
    rig.tools->polyline_key(13);
    EXPECT_TRUE(recorder->segments.empty());
    EXPECT_EQ(rig.curve(), nullptr);

    rig.tools->add_panel_guide(30, 0, 30, 1);
    rig.tools->add_panel_guide(0, 40, 1, 40);
    rig.tools->polyline_down(10, 10, 0);
    rig.tools->polyline_down(33, 38, 0); // onto the guides' crossing
    rig.tools->polyline_down(50, 10, 0);
    EXPECT_EQ(rig.pic().command_id, 36003);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_path_items, 3);
    ASSERT_EQ(rig.items(), 3);
    EXPECT_EQ(rig.item(1)->anchor.x, 30);
    EXPECT_EQ(rig.item(1)->anchor.y, 40);
    EXPECT_EQ(rig.item(1)->out.x, 30) << "a corner";
    EXPECT_DOUBLE_EQ(rig.item(1)->pressure, 0.5);
    const size_t steps = rig.undo_steps();
    rig.tools->polyline_key(13);
    EXPECT_EQ(recorder->segments.size(), 2u);
    EXPECT_EQ(rig.undo_steps(), steps + 1);
    EXPECT_EQ(rig.curve(), nullptr);
}

// Brush mode 9: the fourth click closes the quadrilateral and strokes its four straight sides;
// the hover shows the side to the cursor; the fifth click starts a new one.
TEST(QuadMode, TheFourthClickStrokesTheClosedQuadrilateralAndTheFifthStartsANewOne)
{
    CurveRig rig(BRUSH_TOOL);
    SegmentRecorder* recorder = rig.record_segments();
    const int corners[4][2] = {{10, 10}, {50, 12}, {48, 50}, {12, 46}};
    rig.tools->quad_down(corners[0][0], corners[0][1], 0);
    rig.tools->quad_down(corners[1][0], corners[1][1], 0);
    rig.tools->quad_hover(40, 40, 0);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_path_items, 3) << "the corners and the cursor";
    rig.tools->quad_down(corners[2][0], corners[2][1], 0);
    EXPECT_TRUE(recorder->segments.empty());
    rig.tools->quad_down(corners[3][0], corners[3][1], 0);
    ASSERT_EQ(recorder->segments.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const qvtest::segment_record& s = recorder->segments[i];
        EXPECT_EQ(s.x0, corners[i][0]) << i;
        EXPECT_EQ(s.y0, corners[i][1]) << i;
        EXPECT_EQ(s.x3, corners[(i + 1) % 4][0]) << i;
        EXPECT_EQ(s.y3, corners[(i + 1) % 4][1]) << i;
    }
    EXPECT_EQ(rig.curve(), nullptr);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_paths, 0);
    rig.tools->quad_hover(30, 30, 0);
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_paths, 0) << "no rubber side without corners";
    rig.tools->quad_down(5, 5, 0);
    EXPECT_EQ(rig.items(), 1);
}

// The ruler's presses edit the curve as the curve tool's do; releasing shift (or Enter) keeps
// it as a guide sub-path and draws nothing.
TEST(CurveRuler, TheFinishedCurveBecomesAGuideSubPathInsteadOfBeingDrawn)
{
    for (bool enter : {false, true}) {
        CurveRig rig(BRUSH_TOOL);
        SegmentRecorder* recorder = rig.record_segments();
        const int guides = rig.pic().guide_path->sub_paths.size();
        rig.tools->curve_ruler_down(10, 10, 0);
        rig.tools->curve_ruler_up(10, 10, 0);
        rig.tools->curve_ruler_down(40, 10, 0);
        EXPECT_EQ(rig.tools->curve_ruler_editing, 1);
        EXPECT_EQ(rig.tools->curve_command.keep_as_guide, 1);
        rig.tools->curve_ruler_hover(40, 40, 0);
        EXPECT_EQ(rig.f.doc.pools.canvas_ruler_path_items, 2);
        rig.keys(true, false, false);
        rig.tools->curve_ruler_down(25, 12, 0);
        ASSERT_EQ(rig.items(), 3) << "ctrl inserts";
        EXPECT_EQ(rig.tools->dragged_item, 1);
        rig.tools->curve_ruler_drag(25, 20, 0);
        EXPECT_EQ(anchor(rig, 1).y, 20);
        EXPECT_EQ(rig.f.doc.pools.canvas_ruler_path_items, 3);
        rig.keys(false, false, false);
        rig.tools->curve_ruler_key_up(17);
        EXPECT_EQ(rig.items(), 3) << "only shift ends the editing";
        if (enter)
            rig.tools->curve_ruler_enter_key(13);
        else
            rig.tools->curve_ruler_key_up(16);
        EXPECT_EQ(rig.pic().guide_path->sub_paths.size(), guides + 1);
        EXPECT_EQ(rig.pic().guide_path->sub_paths.back()->items.size(), 3);
        EXPECT_TRUE(recorder->segments.empty());
        EXPECT_EQ(rig.curve(), nullptr);
        EXPECT_EQ(rig.tools->curve_ruler_editing, 0);
        EXPECT_EQ(rig.tools->curve_command.keep_as_guide, 0);
        EXPECT_EQ(rig.pic().command_id, 0);
    }
}

// A ruler left at one point, or continued by the curve tool, does not turn the curve the user
// finishes next into a guide: it is drawn.
TEST(CurveRuler, ACurveFinishedAfterAnUnfinishedRulerIsDrawn)
{
    for (bool one_point : {true, false}) {
        CurveRig rig(BRUSH_TOOL);
        SegmentRecorder* recorder = rig.record_segments();
        const int guides = rig.pic().guide_path->sub_paths.size();
        rig.tools->curve_ruler_down(10, 10, 0);
        if (one_point)
            rig.tools->curve_ruler_enter_key(13);
        rig.clicks({{20, 40}, {40, 20}, {60, 40}});
        rig.tools->curve_key(13);
        EXPECT_EQ(recorder->segments.size(), one_point ? 2u : 3u) << one_point;
        EXPECT_EQ(rig.pic().guide_path->sub_paths.size(), guides) << one_point;
    }
}

} // namespace
