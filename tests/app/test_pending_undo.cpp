// The undo and redo commands while a tool has a shape pending on the picture (points placed, not
// yet drawn): undo takes back the shape's last point (the trace tool's last step), a shape left
// without points goes unpainted, and the picture's history, redo included, stays exactly as it
// was; redo waits until nothing is pending.  Then both reach the history as before.
#include "app/commands.h"
#include "document/undo.h"
#include "platform/mmsystem.h"
#include "seams/app/command_ids.h"
#include "seams/tools/tool_modes.h"
#include "tests/tools/curve_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace paint;
using namespace qvtest;

namespace {

constexpr int KEY_ENTER = 13;

// One edit of the layer's pixels, one undo step.
void paint_edit(Pic& pic)
{
    pic.begin_edit(nullptr, TOOL_BRUSH);
    pic.commit_area(0, 0, 8, 8);
    pic.end_edit();
}

// The records of both stacks, bottom first.
std::vector<const UndoData*> history_of(const Pic& pic)
{
    std::vector<const UndoData*> records;
    for (int i = 0; i < pic.history.undo_stack.size(); ++i)
        records.push_back(pic.history.undo_stack.at(i));
    records.push_back(nullptr);
    for (int i = 0; i < pic.history.redo_stack.size(); ++i)
        records.push_back(pic.history.redo_stack.at(i));
    return records;
}

// A tool that collects points into the pending curve, with the effective tool and mode it needs.
struct pending_tool {
    const char* name;
    int tool;
    std::function<void(CurveRig&)> set_mode;
    std::function<void(CurveRig&, int, int)> press;
};

const std::vector<pending_tool>& pending_tools()
{
    static const std::vector<pending_tool> tools = {
        {"brush curve", BRUSH_TOOL, [](CurveRig& r) { r.state.set_brush_mode(BRUSH_CURVE); },
         [](CurveRig& r, int x, int y) { r.click(x, y); }},
        {"brush polyline", BRUSH_TOOL, [](CurveRig& r) { r.state.set_brush_mode(BRUSH_POLYLINE); },
         [](CurveRig& r, int x, int y) { r.tools->polyline_down(x, y, 0); }},
        {"four-point polygon", BRUSH_TOOL, [](CurveRig& r) { r.state.set_brush_mode(BRUSH_RECTANGLE2); },
         [](CurveRig& r, int x, int y) { r.tools->quad_down(x, y, 0); }},
        {"Bezier points", BRUSH_TOOL, [](CurveRig& r) { r.state.set_brush_mode(BRUSH_BEZIER_POINTS); },
         [](CurveRig& r, int x, int y) {
             r.tools->bezier_point_down(x, y, 0);
             r.tools->bezier_point_up(x, y, 0);
         }},
        {"line-following polyline", BRUSH_TOOL, [](CurveRig& r) { r.state.set_brush_mode(BRUSH_SNAP_POLYLINE); },
         [](CurveRig& r, int x, int y) { r.tools->snap_polyline_down(x, y, 0); }},
        {"shape polygon", SHAPE_TOOL, [](CurveRig& r) { r.state.set_shape_mode(SHAPE_POLYGON_FILL); },
         [](CurveRig& r, int x, int y) {
             r.tools->polygon_down(x, y, 0);
             r.tools->polygon_up(x, y, 0);
         }},
        {"shape trace", SHAPE_TOOL, [](CurveRig& r) { r.state.set_shape_mode(SHAPE_TRACE_FILL); },
         [](CurveRig& r, int x, int y) {
             r.tools->trace_down(x, y, 0);
             r.tools->trace_up(x, y, 0);
         }},
        {"vector curve", VECTOR_TOOL, [](CurveRig& r) { r.state.set_vector_mode(VECTOR_CURVE); },
         [](CurveRig& r, int x, int y) { r.tools->vec_curve_down(x, y, 0); }},
    };
    return tools;
}

// The trace tool reads the clock: every reading is a second after the last, so that no two
// presses make a double press.
struct SlowClock {
    SlowClock()
    {
        platform::set_time_source([this] { return now += 1000; });
    }
    ~SlowClock() { platform::set_time_source({}); }
    DWORD now = 100000;
};

const std::vector<c_dpoint> k_points = {{10, 10}, {50, 14}, {30, 50}};

TEST(PendingShapeUndo, UndoTakesBackTheLastPointAndNeitherCommandReachesTheHistoryWhileAShapeIsPending)
{
    SlowClock clock;
    for (const pending_tool& t : pending_tools()) {
        SCOPED_TRACE(t.name);
        CurveRig r(t.tool);
        r.f.doc.pools.active = &r.pic();
        t.set_mode(r);
        // Two edits, the second undone: both stacks hold a record.
        paint_edit(r.pic());
        paint_edit(r.pic());
        ASSERT_NE(r.pic().undo(), 0);
        const std::vector<const UndoData*> history = history_of(r.pic());
        const auto pixels = r.f.layer_bytes();

        for (const c_dpoint& p : k_points)
            t.press(r, static_cast<int>(p.x), static_cast<int>(p.y));
        ASSERT_EQ(r.items(), 3);
        for (int left = 2; left >= 0; --left) {
            SCOPED_TRACE(left);
            EXPECT_FALSE(command_enabled(CMD_REDO));
            dispatch_command(CMD_REDO);
            ASSERT_TRUE(command_enabled(CMD_UNDO));
            dispatch_command(CMD_UNDO);
            EXPECT_EQ(history_of(r.pic()), history) << "the history moved";
            EXPECT_EQ(r.items(), left);
            for (int i = 0; i < r.items(); ++i) {
                EXPECT_EQ(r.item(i)->anchor.x, k_points[i].x) << i;
                EXPECT_EQ(r.item(i)->anchor.y, k_points[i].y) << i;
            }
        }
        EXPECT_EQ(r.curve(), nullptr) << "a shape without points is dropped";
        EXPECT_EQ(r.pic().command_handler, nullptr);
        EXPECT_EQ(r.pic().command_id, 0);
        EXPECT_EQ(r.f.layer_bytes(), pixels) << "nothing was painted";

        // Nothing pending: redo and undo reach the history again.
        ASSERT_TRUE(command_enabled(CMD_REDO));
        dispatch_command(CMD_REDO);
        EXPECT_TRUE(r.pic().history.redo_stack.empty());
        dispatch_command(CMD_UNDO);
        dispatch_command(CMD_UNDO);
        EXPECT_FALSE(r.pic().can_undo());
    }
}

// What is left of the curve after a point is taken back is what the finish draws: the three
// points that remain, as two segments in one undo step.
TEST(PendingShapeUndo, TheCurveLeftAfterATakeBackIsTheOneDrawn)
{
    CurveRig r(BRUSH_TOOL);
    r.f.doc.pools.active = &r.pic();
    r.state.set_brush_mode(BRUSH_CURVE);
    SegmentRecorder* recorder = r.record_segments();
    r.clicks({{10, 10}, {50, 14}, {30, 50}, {60, 60}});
    const size_t steps = r.undo_steps();
    dispatch_command(CMD_UNDO);
    ASSERT_EQ(r.items(), 3);
    r.tools->curve_key(KEY_ENTER);
    EXPECT_EQ(r.undo_steps(), steps + 1);
    ASSERT_EQ(recorder->segments.size(), 2u);
    EXPECT_EQ(recorder->segments[1].x3, 30);
    EXPECT_EQ(recorder->segments[1].y3, 50);
    EXPECT_EQ(r.curve(), nullptr);
}

} // namespace
