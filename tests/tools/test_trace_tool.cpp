// The trace tool (shape modes 9 and 10) on a test clock: the double press that finishes it, the
// stretch followed along the highlighted stroke, Esc and Delete taking back one step, the finish
// that fills or selects as one undo step, and a long drag whose undo steps stay small.
#include "tests/support/alloc_meter.h"
#include "tests/tools/curve_test_util.h"

#include "platform/mmsystem.h"
#include "raster/pen_points.h"

#include <gtest/gtest.h>

#include <memory>

using namespace paint;
using namespace qvtest;

namespace {

constexpr int KEY_ESCAPE = 27;

::testing::AssertionResult at(const c_dpoint& p, double x, double y)
{
    if (p.x == x && p.y == y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not (" << x << ", " << y << ")";
}
constexpr int KEY_DELETE = 46;

struct TraceRig : CurveRig {
    explicit TraceRig(int mode) : CurveRig(SHAPE_TOOL, 96, 96)
    {
        state.set_shape_mode(mode);
        platform::set_time_source([this] { return now; });
        tools->activate_tool(tools->trace_tool);
    }
    ~TraceRig() { platform::set_time_source({}); }

    // A press and release after `after` milliseconds on the test clock.
    void click(int x, int y, DWORD after = 1000)
    {
        now += after;
        tools->trace_tool->press(x, y, 0);
        tools->trace_tool->release(x, y, 0);
    }
    c_dpoint anchor(int i) { return item(i)->anchor; }

    DWORD now = 100000;
};

TEST(TraceTool, PressesUnder351MsApartFinishTheTrace)
{
    for (DWORD gap : {350u, 351u}) {
        TraceRig r(10);
        r.click(10, 10);
        r.click(80, 10);
        r.click(80, 80, gap);
        if (gap == 350) {
            // The third press drew the two-point outline and dropped it: nothing is pending.
            EXPECT_EQ(r.curve(), nullptr);
            EXPECT_TRUE(r.tools->trace_undo.empty());
        } else {
            ASSERT_EQ(r.items(), 3);
            EXPECT_TRUE(at(r.anchor(2), 80, 80));
            EXPECT_EQ(r.item(2)->pressure, 4095);
            EXPECT_EQ(r.item(2)->smooth, 0);
            EXPECT_EQ(r.tools->trace_undo.size(), 2);
        }
    }
}

TEST(TraceTool, TheFinishedOutlineFillsOrSelectsAsOneUndoStep)
{
    for (int mode : {10, 9}) {
        TraceRig r(mode);
        const size_t steps = r.undo_steps();
        r.click(10, 10);
        r.click(80, 10);
        r.click(80, 80);
        r.click(10, 80);
        // A ctrl-press finishes it too; this one is a double press.
        r.click(10, 80, 200);
        EXPECT_EQ(r.curve(), nullptr) << mode;
        EXPECT_EQ(r.undo_steps(), steps + 1) << mode;
        if (mode == 10) {
            EXPECT_EQ(r.f.alpha(45, 45), 255);
            EXPECT_EQ(r.f.alpha(90, 45), 0);
        } else {
            const std::vector<unsigned char> sel = r.f.selection_bytes();
            EXPECT_EQ(sel[45 * 96 + 45], 255);
            EXPECT_EQ(sel[45 * 96 + 90], 0);
            EXPECT_EQ(r.f.alpha(45, 45), 0);
        }
    }
    TraceRig r(10);
    const size_t steps = r.undo_steps();
    r.click(10, 10);
    r.click(80, 10);
    r.click(80, 80);
    r.keys(true, false, false);
    r.click(40, 40);
    EXPECT_EQ(r.curve(), nullptr);
    EXPECT_EQ(r.undo_steps(), steps + 1);
}

TEST(TraceTool, ShiftFollowsTheHighlightedStrokeBetweenTwoPresses)
{
    TraceRig r(10);
    c_pen_points stroke;
    for (int i = 0; i < 10; ++i)
        stroke.add_key_point(10 + 8 * i, 50, 1000, i);
    r.f.doc.pools.canvas_highlighted_stroke = &stroke;
    r.keys(false, true, false);
    r.click(27, 45); // nearest: point 2 (26, 50)
    r.click(58, 55); // nearest: point 6 (58, 50)
    // The first press point, then the walk from it: point 2 twice, 3, 4, 5, 6.
    const int want[] = {2, 2, 3, 4, 5, 6};
    ASSERT_EQ(r.items(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(at(r.anchor(i), 10 + 8 * want[i], 50)) << i;
        EXPECT_EQ(r.item(i)->key, i == 2 || i == 3 || i == 4 ? 0 : 1) << i;
    }
    // Back down the stroke: the walk runs downwards.
    r.click(43, 50);
    ASSERT_EQ(r.items(), 9);
    EXPECT_TRUE(at(r.anchor(6), 58, 50));
    EXPECT_TRUE(at(r.anchor(8), 42, 50));
    EXPECT_EQ(r.tools->trace_step.last_stroke, &stroke);
    EXPECT_EQ(r.tools->trace_step.from, 6);
    EXPECT_EQ(r.tools->trace_step.to, 4);
    r.f.doc.pools.canvas_highlighted_stroke = nullptr;
}

TEST(TraceTool, EscOrDeleteTakeBackOneStep)
{
    for (int key : {KEY_ESCAPE, KEY_DELETE}) {
        TraceRig r(10);
        // With nothing to take back the key only refreshes the view.
        int dirty = r.f.doc.pools.canvas_cells_dirty;
        r.tools->trace_key(key);
        EXPECT_EQ(r.f.doc.pools.canvas_cells_dirty, dirty + 1);
        EXPECT_EQ(r.curve(), nullptr);

        r.click(10, 10);
        r.click(80, 10);
        r.click(80, 80);
        dirty = r.f.doc.pools.canvas_cells_dirty;
        r.tools->trace_key(key);
        ASSERT_EQ(r.items(), 2) << key;
        EXPECT_TRUE(at(r.anchor(1), 80, 10));
        EXPECT_TRUE(at(c_dpoint(r.tools->trace_step.last_point.x, r.tools->trace_step.last_point.y), 80, 10));
        EXPECT_GT(r.f.doc.pools.canvas_cells_dirty, dirty);
        // A new click continues from there.
        r.click(10, 80);
        ASSERT_EQ(r.items(), 3);
        EXPECT_TRUE(at(r.anchor(2), 10, 80));
    }
}

TEST(TraceTool, ALongDragKeepsItsUndoStepsSmallAndEscTakesBackOneEvent)
{
    TraceRig r(10);
    constexpr int EVENTS = 10000;
    AllocMeter meter;
    r.now += 1000;
    r.tools->trace_tool->press(10, 10, 0);
    for (int i = 0; i < EVENTS; ++i)
        r.tools->trace_tool->drag(10 + (i % 70), 10 + (i / 150), 0);
    ASSERT_EQ(r.items(), EVENTS + 1);
    ASSERT_EQ(r.tools->trace_undo.size(), EVENTS);
    // A copy of the curve in every step would hold about 10^8 items here.
    EXPECT_LT(meter.held(), 400LL * EVENTS);
    r.tools->trace_tool->release(80, 80, 0);

    r.tools->trace_key(KEY_ESCAPE);
    ASSERT_EQ(r.items(), EVENTS);
    const int i = EVENTS - 2;
    EXPECT_TRUE(at(r.anchor(EVENTS - 1), 10 + (i % 70), 10 + (i / 150)));
}

} // namespace
