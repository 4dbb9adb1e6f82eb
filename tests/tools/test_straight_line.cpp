// The straight line of the brush-like tools: one straight cubic at the shape pressure as one
// undo step, nothing for a click, the shift constraint and the panel-guide snap of its end, and
// the gesture's command and outline pause; the last segment of a sub-path told to the listeners.
#include "tools/ctools.h"

#include "document/pic_listener.h"
#include "foundation/path_records.h"
#include "tests/tools/shape_test_util.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::BRUSH_TOOL;
using qvtest::SegmentRecorder;
using qvtest::ShapeRig;

namespace {

// Drives the line tool through whole gestures and checks both what reaches the brush and what
// state stays behind. A gesture is line_down, any number of line_drag calls and line_up: the press
// opens the command and pauses the ants, the release paints at most one segment and then undoes
// both. A SegmentRecorder, installed before the press, captures the painted segments with their
// end points and pressures. The last test leaves gestures aside and calls draw_last_segment on a
// hand-built sub-path, with a listener on the picture noting what it is told.
TEST(StraightLine, OneStraightCubicAtTheShapePressureAsOneUndoStep)
{
    struct row {
        int setting;
        // The setting is a percentage of 4096, cut to a whole number: 50 gives 2048, and 1 gives
        // 40.96 and so 40.
        double pressure;
    } rows[] = {{50, 2048}, {100, 4096}, {1, 40}};
    for (const row& r : rows) {
        ShapeRig rig(BRUSH_TOOL, 192, 128);
        SegmentRecorder* recorder = rig.record_segments();
        prm::shape_pressure = r.setting;
        const size_t steps = rig.undo_steps();
        rig.tools->line_down(20, 30, 0);
        EXPECT_TRUE(rig.f.doc.pools.canvas_ants_paused);
        EXPECT_EQ(rig.f.pic().command_id, 36002);
        rig.tools->line_drag(60, 70, 0);
        rig.tools->line_drag(100, 50, 0);
        EXPECT_TRUE(recorder->segments.empty()) << "nothing is painted before the release";
        // The release differs from the last drag at (100, 50), so the end checked below can only
        // come from line_up's own point.
        rig.tools->line_up(110, 40, 0);
        EXPECT_EQ(rig.undo_steps(), steps + 1);
        EXPECT_FALSE(rig.f.doc.pools.canvas_ants_paused);
        EXPECT_EQ(rig.f.pic().command_id, 0);
        EXPECT_EQ(rig.tools->rubber_band, 0);
        ASSERT_EQ(recorder->segments.size(), 1u);
        const qvtest::segment_record& s = recorder->segments[0];
        EXPECT_EQ(s.x0, 20);
        EXPECT_EQ(s.y0, 30);
        EXPECT_EQ(s.x3, 110);
        EXPECT_EQ(s.y3, 40);
        EXPECT_EQ(s.p0, r.pressure) << r.setting;
        EXPECT_EQ(s.p3, r.pressure) << r.setting;
    }
}

TEST(StraightLine, AClickPaintsNothingAndStillEndsTheGesture)
{
    ShapeRig rig(BRUSH_TOOL);
    SegmentRecorder* recorder = rig.record_segments();
    const size_t steps = rig.undo_steps();
    rig.tools->line_down(20, 30, 0);
    // The end equals the start, so there is no line to paint, yet the closing work must still run
    // or the ants would stay paused and the command open.
    rig.tools->line_up(20, 30, 0);
    EXPECT_TRUE(recorder->segments.empty());
    EXPECT_EQ(rig.undo_steps(), steps);
    EXPECT_FALSE(rig.f.doc.pools.canvas_ants_paused);
    EXPECT_EQ(rig.f.pic().command_id, 0);
}

TEST(StraightLine, ShiftSnapsTheEndAndGuidesSnapEveryPoint)
{
    {
        ShapeRig rig(BRUSH_TOOL, 192, 128);
        SegmentRecorder* recorder = rig.record_segments();
        key_state.shift = 1;
        rig.tools->line_down(100, 100, 0);
        rig.tools->line_drag(150, 90, 0);
        rig.tools->line_up(150, 90, 0);
        ASSERT_EQ(recorder->segments.size(), 1u);
        EXPECT_EQ(recorder->segments[0].x3, 150);
        // The offset from the press is (50, -10), nearer to horizontal, so y returns to the
        // press's 100 and x stays at 150.
        EXPECT_EQ(recorder->segments[0].y3, 100);
    }
    ShapeRig rig(BRUSH_TOOL, 192, 128);
    SegmentRecorder* recorder = rig.record_segments();
    // A guide is given by two points but counts as an endless line: this one and the next meet
    // only beyond their given points.
    rig.tools->add_panel_guide(10, 0, 10, 5);
    rig.tools->add_panel_guide(0, 20, 5, 20);   // crossing (10, 20)
    rig.tools->add_panel_guide(150, 0, 150, 5); // crossings (150, 20) and, with nothing else, none more
    // The press is about 4.5 pixels from the crossing (10, 20), the release about 14.1 from (150,
    // 20); each lands on its nearest crossing.
    rig.tools->line_down(14, 18, 0);
    rig.tools->line_up(140, 30, 0);
    ASSERT_EQ(recorder->segments.size(), 1u);
    EXPECT_EQ(recorder->segments[0].x0, 10);
    EXPECT_EQ(recorder->segments[0].y0, 20);
    EXPECT_EQ(recorder->segments[0].x3, 150);
    EXPECT_EQ(recorder->segments[0].y3, 20);
}

} // namespace

namespace {

// Keeps the item pointers themselves, so a test can check which items were named and not just
// their values; the sub-path must outlive those checks.
struct segment_listener : PicListener {
    segment_listener() : PicListener("segments") {}
    void on_segment_changed(c_path_item* item, c_path_item* next, int mode, int flag) override
    {
        calls.push_back({item, next, mode, flag});
    }
    struct call {
        c_path_item *item, *next;
        int mode, flag;
    };
    std::vector<call> calls;
};

TEST(StraightLine, DrawLastSegmentNamesTheLastTwoItemsToTheListeners)
{
    ShapeRig rig(BRUSH_TOOL);
    segment_listener listener;
    rig.f.pic().add_listener(&listener);
    SubPath path;
    rig.tools->draw_last_segment(&path, 2, 0);
    path.add_item(c_dpoint(0, 0), c_dpoint(0, 0), c_dpoint(0, 0), 1.0, 2.0);
    rig.tools->draw_last_segment(&path, 2, 0);
    EXPECT_TRUE(listener.calls.empty()) << "fewer than two items";
    path.add_item(c_dpoint(1, 1), c_dpoint(1, 1), c_dpoint(1, 1), 1.0, 2.0);
    path.add_item(c_dpoint(2, 2), c_dpoint(2, 2), c_dpoint(2, 2), 1.0, 2.0);
    // With three items the last pair (1, 2) differs from the first pair (0, 1), and the changed
    // mode and flag show that both arguments are passed through.
    rig.tools->draw_last_segment(&path, -2, 1);
    // Removed before the assertion, which may return early: the listener is destroyed before the
    // rig, and the picture must not keep a pointer to it.
    rig.f.pic().remove_listener(&listener);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].item, path.items.at(1));
    EXPECT_EQ(listener.calls[0].next, path.items.at(2));
    EXPECT_EQ(listener.calls[0].mode, -2);
    EXPECT_EQ(listener.calls[0].flag, 1);
}

} // namespace
