// The legacy curve control on a 120 x 120 control (a 100 x 100 plot inside margins of 10):
// presses that pick, insert or do nothing, drags that move, keep apart or delete points, the
// right click, table-mode strokes (also far outside the plot) and a control smaller than its
// margins.
#include "tests/ui/legacy/legacy_test.h"

#include "foundation/spline.h"
#include "foundation/tone_curve.h"
#include "ui/legacy/spline_ctrl.h"

#include <vector>

namespace {

using namespace legacytest;

const char* const STRAIGHT = "0 0 4096 4096";

// A control of 120 x 120 that counts its reported changes.
struct counted_ctrl : TSplineCtrl {
    counted_ctrl()
    {
        set_bounds(0, 0, 120, 120);
        on_change = TEvent(&count, this);
    }
    static int count(void* self, void*)
    {
        ++static_cast<counted_ctrl*>(self)->changes;
        return 0;
    }
    std::string curve() const { return spline_to_string(current->spline); }
    c_spline& spline() const { return *current->spline; }
    int changes = 0;
};

std::vector<int> table_of(const c_tone_curve& curve)
{
    return std::vector<int>(curve.table, curve.table + curve.count);
}

} // namespace

using CurveCtrl = Legacy;

TEST_F(CurveCtrl, MapsPixelsThroughThePlotInsideTheMargins)
{
    counted_ctrl c;
    EXPECT_EQ(c.plot_width, 100);
    EXPECT_EQ(c.plot_height, 100);
    EXPECT_DOUBLE_EQ(c.pixel_to_x(60), 0.5);
    EXPECT_DOUBLE_EQ(c.pixel_to_y(30), 0.8);
    EXPECT_DOUBLE_EQ(c.x_to_pixel(0.25), 35);
    EXPECT_DOUBLE_EQ(c.y_to_pixel(2.0), 10) << "clamped to the plot";
    EXPECT_EQ(c.point_pixel_x(1), 110);
    EXPECT_EQ(c.point_pixel_x(2), -1);
    EXPECT_EQ(c.pixel_to_index(60), 127);
    EXPECT_EQ(c.pixel_to_table_value(10), 255);
    EXPECT_DOUBLE_EQ(c.table_value_to_pixel(255), 10);
    // The segment and nearer end under a column.
    c.set_curve_string("0 0 1024 2048 4096 4096");
    EXPECT_EQ(c.segment_at(0), 0);
    EXPECT_EQ(c.segment_at(40), 1);
    EXPECT_EQ(c.segment_at(115), 2);
    EXPECT_EQ(c.nearest_end(40, 55), 1);
    EXPECT_EQ(c.nearest_end(100, 20), 2);
}

TEST_F(CurveCtrl, PressesPickInsertOrLeaveTheCurve)
{
    struct Case {
        const char* what;
        const char* start;
        int x, y;
        const char* curve_after;
        int selected;
        int changes;
    };
    const Case cases[] = {
        {"within 5 pixels of the end point: picked, nothing inserted", STRAIGHT, 106, 14, STRAIGHT, 1, 0},
        {"on the segment: a point inserted and moved there", STRAIGHT, 60, 40, "0 0 2048 2867 4096 4096", 1, 1},
        {"right of the last point: nothing", STRAIGHT, 118, 60, STRAIGHT, -1, 0},
        {"left of the first point: inserted and deleted by its own drag", STRAIGHT, 2, 60, STRAIGHT, -1, 1},
        {"neighbours 0.025 apart: nothing inserted", "0 0 2048 2048 2150 2150 4096 4096", 61, 100,
         "0 0 2048 2048 2150 2150 4096 4096", -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        counted_ctrl c;
        c.set_curve_string(k.start);
        c.on_left_down(k.x, k.y, 0);
        EXPECT_EQ(c.curve(), k.curve_after);
        EXPECT_EQ(c.selected, k.selected);
        EXPECT_EQ(c.changes, k.changes);
    }
}

TEST_F(CurveCtrl, DragsKeepPointsApartInsideTheRangeAndDeleteAnInnerPointPastItsNeighbour)
{
    struct Case {
        const char* what;
        int press_x, press_y;
        int drag_x, drag_y;
        int points;
        int at;  // the point checked
        double x, y;
    };
    const Case cases[] = {
        {"an inner point keeps 0.02 from its neighbour and stays in 0..1", 60, 60, 11, 200, 3, 1, 0.02, 0.0},
        {"and at the other side", 60, 60, 109, -40, 3, 1, 0.98, 1.0},
        {"an inner point past its neighbour's column is deleted", 60, 60, 5, 60, 2, 1, 1.0, 1.0},
        {"the first point moves only vertically", 10, 110, 60, 50, 2, 0, 0.0, 0.6},
        {"and is never deleted", 10, 110, -50, 0, 2, 0, 0.0, 1.0},
        {"the last point likewise", 110, 10, 200, 90, 2, 1, 1.0, 0.2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        counted_ctrl c;
        c.on_left_down(k.press_x, k.press_y, 0);
        const int before = c.changes;
        c.on_left_drag(k.drag_x, k.drag_y, 0);
        EXPECT_EQ(c.changes, before + 1);
        ASSERT_EQ(c.spline().point_count(), k.points);
        EXPECT_NEAR(c.spline().point(k.at).x, k.x, 1e-9);
        EXPECT_NEAR(c.spline().point(k.at).y, k.y, 1e-9);
    }
}

TEST_F(CurveCtrl, TheRightButtonRestoresTheStraightCurve)
{
    counted_ctrl c;
    c.on_left_down(60, 30, 0);
    c.on_left_drag(40, 30, 0);
    ASSERT_NE(c.curve(), STRAIGHT);
    const int before = c.changes;
    c.on_right_down(50, 50, 0);
    EXPECT_EQ(c.curve(), STRAIGHT);
    EXPECT_EQ(c.changes, before + 1);
    EXPECT_EQ(c.selected, -1);
}

TEST_F(CurveCtrl, TableStrokesWriteOneStraightRunAStepAndStayInTheTable)
{
    counted_ctrl c;
    c.current->table_mode = 1;
    const std::vector<int> identity = table_of(*c.current);
    c.current->fill_line(0, 0, 255, 0);
    const std::vector<int> flat = table_of(*c.current);
    c.on_left_down(10, 60, 0);
    EXPECT_EQ(table_of(*c.current), flat) << "a press writes nothing";
    EXPECT_EQ(c.changes, 0);
    // Up to the top right corner: one run from the press.
    c.on_left_drag(110, 10, 0);
    EXPECT_EQ(c.changes, 1);
    std::vector<int> t = table_of(*c.current);
    EXPECT_EQ(t[0], 127);
    EXPECT_NEAR(t[255], 255, 1) << "the run ends at the pointer (the curve truncates each value)";
    for (int i = 1; i < 256; ++i)
        ASSERT_LE(t[i - 1], t[i]) << i;
    // Far outside the plot (the toolkit keeps sending drags): the run is cut at the table's
    // edges, every value stays in range.
    c.on_left_drag(-400, 700, 0);
    EXPECT_EQ(c.changes, 2);
    t = table_of(*c.current);
    EXPECT_EQ(t[0], 0);
    for (int v : t) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
    }
    EXPECT_EQ(c.curve(), STRAIGHT) << "the spline is left alone";

    // A control smaller than its margins has no plot: nothing written, nothing reported.
    counted_ctrl small;
    small.set_bounds(0, 0, 15, 12);
    small.current->table_mode = 1;
    small.on_left_down(0, 0, 0);
    small.on_left_drag(14, 11, 0);
    EXPECT_EQ(table_of(*small.current), identity);
    EXPECT_EQ(small.changes, 0);
}
