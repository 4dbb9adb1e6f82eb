// The curve editor on an offscreen widget of 200 x 100 (plot 180 x 80 inside margins of 10):
// picking, inserting, moving and deleting control points with pressed and dragged mouse events,
// the freehand table, the painted colours, and the curves' lookup.
#include "tests/ui/widgets/controls/controls_test.h"

#include "ui/widgets/controls/spline_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qvtest;

// An editor that counts its change hook.
class Editor : public CSplineCtrl {
public:
    void curve_changed() override { ++changes; }
    int changes = 0;
};

struct SplineCtrlTest : WithApp, ::testing::Test {
    // Shown, so that a resize reaches the editor at once.
    SplineCtrlTest() { editor.show(); }
    // The current curve's points.
    std::vector<std::pair<double, double>> points() const
    {
        std::vector<std::pair<double, double>> out;
        const c_spline& s = *editor.current_curve->spline;
        for (int i = 0; i < s.point_count(); ++i)
            out.emplace_back(s.point(i).x, s.point(i).y);
        return out;
    }
    int count() const { return editor.current_curve->spline->point_count(); }
    void right_press(int x, int y)
    {
        send_mouse_event(&editor, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(x, y));
        send_mouse_event(&editor, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(x, y));
    }

    Editor editor;
};

using Points = std::vector<std::pair<double, double>>;

TEST_F(SplineCtrlTest, AFreshEditorHoldsOneIdentityCurveOnAPlotInsideItsMargins)
{
    EXPECT_EQ(editor.size(), QSize(200, 100));
    EXPECT_EQ(editor.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(editor.plot_width, 180);
    EXPECT_EQ(editor.plot_height, 80);
    ASSERT_EQ(editor.curves.size(), 1);
    EXPECT_EQ(points(), (Points{{0, 0}, {1, 1}}));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(editor.current_curve->value(i), i) << i;
    editor.resize(300, 60);
    EXPECT_EQ(editor.plot_width, 280);
    EXPECT_EQ(editor.plot_height, 40);
}

TEST_F(SplineCtrlTest, APressNearAPointSelectsItWithoutMovingItAndTheDragMovesIt)
{
    editor.set_curve_string("0 0 2048 1024 4096 4096");
    EXPECT_EQ(editor.changes, 0);
    // The inner point (0.5, 0.25) lies at pixel (100, 70).
    press(&editor, 105, 65);
    EXPECT_EQ(editor.selected_point, 1);
    EXPECT_EQ(points(), (Points{{0, 0}, {0.5, 0.25}, {1, 1}}));
    EXPECT_EQ(editor.changes, 0);
    drag(&editor, 118, 50);
    EXPECT_EQ(editor.changes, 1);
    EXPECT_DOUBLE_EQ(points()[1].first, 108.0 / 180);
    EXPECT_DOUBLE_EQ(points()[1].second, 0.5);
    // Six pixels off is no pick: the press inserts a point of its own.
    release(&editor, 118, 50);
    press(&editor, 124, 56);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(editor.selected_point, 2);
}

TEST_F(SplineCtrlTest, PressesThatInsertNothing)
{
    // A segment 0.04 wide or less: nothing inserted, nothing selected, the drag changes nothing.
    editor.set_curve_string("0 0 2000 2000 2100 2100 4096 4096");
    const Points before = points();
    press(&editor, 100, 85);
    EXPECT_EQ(editor.selected_point, -1);
    drag(&editor, 100, 20);
    EXPECT_EQ(points(), before);
    EXPECT_EQ(editor.changes, 0);

    // At or right of the last point.
    editor.set_curve_string("");
    for (int x : {190, 195, 230}) {
        press(&editor, x, 50);
        EXPECT_EQ(editor.selected_point, -1) << x;
        EXPECT_EQ(count(), 2) << x;
    }
    EXPECT_EQ(editor.changes, 0);
}

TEST_F(SplineCtrlTest, APressLeftOfThePlotInsertsAPointThatItsOwnDragRemoves)
{
    press(&editor, 2, 50);
    EXPECT_EQ(points(), (Points{{0, 0}, {1, 1}}));
    EXPECT_EQ(editor.selected_point, -1);
    EXPECT_EQ(editor.changes, 1);
}

TEST_F(SplineCtrlTest, APressOnTheLeftPlotEdgePlacesAPointAtTheLeastGap)
{
    press(&editor, 10, 50);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(editor.selected_point, 1);
    EXPECT_DOUBLE_EQ(points()[1].first, 0.02);
    EXPECT_DOUBLE_EQ(points()[1].second, 0.5);
    EXPECT_EQ(editor.changes, 1);
}

TEST_F(SplineCtrlTest, DraggingAnInnerPointClampsItsHeightKeepsTheGapAndDeletesItPastANeighbour)
{
    press(&editor, 100, 50);
    ASSERT_EQ(editor.selected_point, 1);
    drag(&editor, 100, -40);
    EXPECT_EQ(points()[1].second, 1.0);
    drag(&editor, 100, 300);
    EXPECT_EQ(points()[1].second, 0.0);
    // Just inside the first point's column: the gap to it is kept.
    drag(&editor, 10, 50);
    EXPECT_DOUBLE_EQ(points()[1].first, 0.02);
    drag(&editor, 190, 50);
    EXPECT_DOUBLE_EQ(points()[1].first, 0.98);
    const int changes = editor.changes;
    // One pixel past the last point's column.
    drag(&editor, 191, 50);
    EXPECT_EQ(points(), (Points{{0, 0}, {1, 1}}));
    EXPECT_EQ(editor.selected_point, -1);
    EXPECT_EQ(editor.changes, changes + 1);
    // The spline follows: the curve is the identity again.
    EXPECT_EQ(editor.current_curve->value(100), 100);
}

TEST_F(SplineCtrlTest, TheEndsMoveOnlyVertically)
{
    // The last point at pixel (190, 10), the first at (10, 90).
    press(&editor, 188, 12);
    ASSERT_EQ(editor.selected_point, 1);
    drag(&editor, 60, 50);
    EXPECT_EQ(points(), (Points{{0, 0}, {1, 0.5}}));
    EXPECT_EQ(editor.current_curve->value(255), 127);
    release(&editor, 60, 50);
    press(&editor, 12, 88);
    ASSERT_EQ(editor.selected_point, 0);
    drag(&editor, 150, 30);
    EXPECT_EQ(points(), (Points{{0, 0.75}, {1, 0.5}}));
}

TEST_F(SplineCtrlTest, ARightPressGivesTheIdentitySplineButLeavesATable)
{
    editor.set_curve_string("0 1000 4096 3000");
    right_press(50, 50);
    EXPECT_EQ(points(), (Points{{0, 0}, {1, 1}}));
    EXPECT_EQ(editor.changes, 1);

    c_tone_curve& curve = *editor.current_curve;
    curve.table_mode = 1;
    curve.fill_line(0, 200, 255, 200);
    right_press(50, 50);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(curve.value(i), 200) << i;
}

TEST_F(SplineCtrlTest, TableModeDrawsFreehandFromThePressAndAnEmptyPlotChangesNothing)
{
    c_tone_curve& curve = *editor.current_curve;
    curve.table_mode = 1;
    // A press alone changes nothing.
    press(&editor, 10, 90);
    EXPECT_EQ(editor.changes, 0);
    // From (index 0, value 0) to (index 255, value 255) along the bottom-left to top-right.
    drag(&editor, 190, 10);
    EXPECT_EQ(editor.changes, 1);
    EXPECT_EQ(curve.value(0), 0);
    EXPECT_EQ(curve.value(255), 255);
    // Then flat at the top back to the middle.
    drag(&editor, 100, 10);
    EXPECT_EQ(curve.value(127), 255);
    EXPECT_EQ(curve.value(126), 126);

    // A widget no wider or higher than its margins has no plot: nothing changes.
    for (QSize size : {QSize(20, 100), QSize(200, 20), QSize(15, 12)}) {
        editor.resize(size);
        const int changes = editor.changes;
        std::vector<int> before(curve.table, curve.table + curve.count);
        press(&editor, 5, 5);
        drag(&editor, 30, 1);
        drag(&editor, 2, 40);
        EXPECT_EQ(std::vector<int>(curve.table, curve.table + curve.count), before) << size.width();
        EXPECT_EQ(editor.changes, changes) << size.width();
        painted(editor);
    }
}

TEST_F(SplineCtrlTest, ACurveTextThatIsNoCurveShowsTheIdentity)
{
    EXPECT_TRUE(editor.set_curve_string("0 0 1024 3072 4096 4096"));
    EXPECT_EQ(count(), 3);
    for (const char* text : {"0 0 abc 1 4096 4096", "0 0 x", "0 0 3000 100 2000 50 4096 4096", "0 0 5000 4096",
                             "0 0 99999999999 1"}) {
        editor.set_curve_string("0 0 1024 3072 4096 4096");
        EXPECT_FALSE(editor.set_curve_string(text)) << text;
        EXPECT_EQ(points(), (Points{{0, 0}, {1, 1}})) << text;
    }
    EXPECT_EQ(editor.changes, 0);
}

TEST(ToneCurve, LookupSetAndFillLine)
{
    c_tone_curve curve;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(curve.value(i), i);
    curve.table_mode = 1;
    curve.fill_line(10, 0, 10, 300);
    EXPECT_EQ(curve.value(10), 255);
    curve.fill_line(20, 100, 10, 0);
    for (int i = 10; i <= 20; ++i)
        EXPECT_EQ(curve.value(i), (i - 10) * 10) << i;
    EXPECT_EQ(curve.value(21), 21);
    // Indices outside are skipped, values clamped, and reads clamp the index.
    curve.fill_line(-5, -50, 3, -10);
    EXPECT_EQ(curve.value(0), 0);
    EXPECT_EQ(curve.value(-7), 0);
    curve.set(255, 999);
    EXPECT_EQ(curve.value(400), 255);

    curve.resize(360, -1);
    EXPECT_EQ(curve.count, 360);
    EXPECT_EQ(curve.range, 360);
    EXPECT_EQ(curve.value(359), 359);
    curve.set(5, 400);
    EXPECT_EQ(curve.value(5), 359);
    // Spline mode samples the spline over the table's count.
    curve.table_mode = 0;
    EXPECT_EQ(curve.value(180), 180);
}

// The colours at sampled pixels: background, grid, curve, a point's square, the frame.
TEST_F(SplineCtrlTest, ThePaintedEditorShowsItsColoursEnabledAndDisabled)
{
    editor.resize(200, 100);
    const QRgb light = QColor(Qt::lightGray).rgb(), grid = QColor(Qt::darkGray).rgb();
    const QRgb grey150 = qRgb(150, 150, 150), black = qRgb(0, 0, 0);
    struct Sample {
        const char* what;
        QPoint at;
        QRgb enabled;
        QRgb disabled;
    };
    const Sample samples[] = {
        {"background", {3, 3}, light, light},
        {"grid, vertical", {55, 20}, grid, grey150},
        {"grid, horizontal", {160, 30}, grid, grey150},
        // The identity at x 60 / 180 lies at y 10 + 80 - 26.7.
        {"curve", {70, 63}, qRgb(50, 50, 50), grey150},
        {"point square", {7, 88}, black, grey150},
        {"frame, top", {150, 10}, black, grey150},
        {"frame, bottom", {150, 91}, black, grey150},
    };
    for (bool enabled : {true, false}) {
        editor.setEnabled(enabled);
        const QImage image = painted(editor);
        for (const Sample& s : samples)
            EXPECT_EQ(QColor(image.pixel(s.at)).name().toStdString(),
                      QColor(enabled ? s.enabled : s.disabled).name().toStdString())
                << s.what << (enabled ? " enabled" : " disabled");
    }

    // Table mode: a dot a column, black.
    editor.setEnabled(true);
    editor.current_curve->table_mode = 1;
    const QImage table = painted(editor);
    // Column 90 shows entry 127 at y 90 - 127 * 80 / 255, column 91 entry 128 a row higher.
    EXPECT_EQ(QColor(table.pixel(100, 50)).name().toStdString(), QColor(black).name().toStdString());
    EXPECT_EQ(QColor(table.pixel(101, 49)).name().toStdString(), QColor(black).name().toStdString());
    EXPECT_EQ(QColor(table.pixel(101, 51)).name().toStdString(), QColor(light).name().toStdString());
}

} // namespace
