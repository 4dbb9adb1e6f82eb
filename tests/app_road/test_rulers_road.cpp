// The rulers as a person uses them, in the running program on a real X11 screen, on the 101 x 55
// picture at zoom 1 with the line ruler chosen and the fixed angle off: a shift-drag along row
// 27 defines a line ruler and paints nothing; a wobbly freehand drag then paints a straight
// stroke on it (row 27 painted, the wobble's peaks 15 pixels beside it not); hiding the rulers
// takes the ruler's outline away, and without them the same drag paints through the peaks.  The
// rulers are shown and hidden with Ctrl+R, or with the ruler dock's box, whose list chooses the
// line ruler.
#include "tests/app_road/road_program.h"

#include "ui/widgets/controls/slider.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace roadtest;

using Points = std::vector<QPoint>;

// Points 15 pixels above and below row 27 at the wobble's peaks, points of row 27 between them,
// and the ruler's ends beyond the stroke, in picture pixels.
const Points ruler_peaks = {{25, 12}, {35, 42}, {45, 12}, {55, 42}, {65, 12}, {75, 42}};
const Points ruler_row = {{20, 27}, {30, 27}, {40, 27}, {50, 27}, {60, 27}, {70, 27}, {80, 27}};
const Points ruler_ends = {{3, 27}, {98, 27}};

class RulersRoad : public RoadWalk {
public:
    // The line ruler (setting 30501 at 1), the fixed angle off.
    static void SetUpTestSuite()
    {
        start_program([](const std::string& dir) { write_file(dir, "config/qv.cfg", "n30501=1\r\nn30505=0\r\n"); });
    }

protected:
    // The 101 x 55 picture at zoom 1, with the brush.
    void open_small(const char* name)
    {
        open(corpus("rgb8/basic/pt_1layer.psd"), name);
        road.key(Qt::Key_1, Qt::KeypadModifier);
        ASSERT_TRUE(eventually([&] { return road.canvas->get_zoom() == 1; })) << "zoom " << road.canvas->get_zoom();
        ASSERT_EQ(road.picture_rect().size(), QSize(101, 55)) << "the picture does not show at zoom 1";
        road.choose_tool(2);
    }
    // How many of the picture points show differently on the two canvas grabs.
    int changed_at(const QImage& before, const QImage& after, const Points& points) const
    {
        int n = 0;
        for (QPoint p : points)
            n += before.pixel(road.on_host(p.x(), p.y())) != after.pixel(road.on_host(p.x(), p.y()));
        return n;
    }
    // Shift pressed (or released) as a person does: held on the X server, whose state the
    // program reads, and the key's own event to the window, on which the tools take it.
    void hold_shift(bool down)
    {
        ASSERT_TRUE(Road::hold_key("shift", down)) << "xdotool shift " << (down ? "down" : "up");
        if (down)
            QTest::keyPress(road.form, Qt::Key_Shift, Qt::ShiftModifier);
        else
            QTest::keyRelease(road.form, Qt::Key_Shift, Qt::NoModifier);
        run_for(100);
    }
    // A shift-drag along row 27 from end to end: the line ruler, its outline on the canvas and
    // nothing painted beside it.
    void define_line_ruler(const QImage& before)
    {
        hold_shift(true);
        Road::drag(road.target, road.at(1, 27), road.at(100, 27));
        hold_shift(false);
        const QImage defined = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 50; });
        EXPECT_GT(changed_pixels(before, defined), 50) << "the ruler's outline does not show";
        EXPECT_EQ(changed_at(before, defined, ruler_peaks), 0) << "defining the ruler painted beside it";
    }
    // The wobbly freehand drag from (15, 27) to (85, 27) through peaks 22 pixels above and below
    // row 27, lingering on each so that the brush's smoothing, which rounds them off, still takes
    // the stroke 15 pixels away from the row; the canvas once it has painted more than 20 pixels.
    QImage wobble()
    {
        const QImage before = road.state().canvas;
        const Points points = {{15, 27}, {23, 5},  {25, 5},  {27, 5},  {33, 49}, {35, 49}, {37, 49},
                               {43, 5},  {45, 5},  {47, 5},  {53, 49}, {55, 49}, {57, 49}, {63, 5},
                               {65, 5},  {67, 5},  {73, 49}, {75, 49}, {77, 49}, {85, 27}};
        QWidget* w = road.target;
        const QPoint from = road.at(15, 27);
        QMouseEvent hover(QEvent::MouseMove, from, from, w->mapToGlobal(from), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &hover);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const QPoint p = road.at(points[i].x(), points[i].y());
            QMouseEvent m(QEvent::MouseMove, p, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &m);
            run_for(20);
        }
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, road.at(85, 27));
        road.settle();
        const QImage after = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 20; });
        EXPECT_GT(changed_pixels(before, after), 20) << "the wobbly drag painted nothing";
        return after;
    }
    // Once the rulers are hidden: the ruler's ends as at the start, the stroke straight on row 27.
    void expect_straight_stroke_and_no_outline(const QImage& start)
    {
        const QImage hidden = road.canvas_until([&](const QImage& c) { return changed_at(start, c, ruler_ends) == 0; });
        EXPECT_EQ(changed_at(start, hidden, ruler_ends), 0) << "hiding the rulers did not take the ruler's outline away";
        EXPECT_EQ(changed_at(start, hidden, ruler_row), 7) << "of the 7 points of row 27 the snapped stroke painted";
        EXPECT_EQ(changed_at(start, hidden, ruler_peaks), 0) << "of the 6 peaks beside the ruler the snapped stroke painted";
    }
};

// Ctrl+R shows the rulers for the ruler and the snapped stroke and hides them again; without
// them the wobbly drag paints through every peak.
TEST_F(RulersRoad, CtrlRShowsTheLineRulerThatStraightensAWobblyStroke)
{
    open_small("ruler.psd");
    const QImage start = road.state().canvas;
    road.key(Qt::Key_R, Qt::ControlModifier);
    define_line_ruler(start);
    wobble();
    road.key(Qt::Key_R, Qt::ControlModifier);
    expect_straight_stroke_and_no_outline(start);
    const QImage wobbly = wobble();
    EXPECT_EQ(changed_at(start, wobbly, ruler_peaks), 6) << "of the 6 peaks the stroke without the rulers painted";
}

// The ruler dock: its box, its list of ruler kinds and its division slider with their texts;
// the box ticked and 直線 chosen, the line ruler straightens the wobbly stroke; the box unticked
// hides the ruler.
TEST_F(RulersRoad, TheRulerDocksBoxAndListShowTheLineRuler)
{
    open_small("ruler_dock.psd");
    road.form->resize(1100, 800);
    road.show_dock("ruler_panel");
    QCheckBox* box = road.in_dock<QCheckBox>("ruler_panel");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("定規"));
    EXPECT_FALSE(box->isChecked()) << "the rulers show before the box is ticked";
    CSlider* divisions =
        road.in_dock<CSlider>("ruler_panel", [](CSlider* s) { return s->objectName() == QLatin1String("param_30502"); });
    ASSERT_NE(divisions, nullptr);
    EXPECT_EQ(divisions->caption(), QStringLiteral("分割1"));
    EXPECT_TRUE(shows_as_painted(divisions)) << "the division slider";
    EXPECT_TRUE(shows_text(divisions)) << "the division slider";
    const QImage start = road.state().canvas;

    // The texts of the box and the list: the font checks' shared helper checks their glyphs;
    // here they are drawn, not blank.
    EXPECT_TRUE(shows_text(box, box->rect().adjusted(20, 0, 0, 0))) << "the box's text 定規";
    road.click_box(box);
    EXPECT_TRUE(eventually([&] { return box->isChecked(); })) << "the box is not ticked";
    QComboBox* kinds = road.in_dock<QComboBox>("ruler_panel");
    ASSERT_NE(kinds, nullptr);
    road.choose_in_combo(kinds, QStringLiteral("直線"));
    EXPECT_EQ(kinds->currentIndex(), 0);
    EXPECT_TRUE(shows_text(kinds, kinds->rect().adjusted(0, 0, -24, 0))) << "the list's text 直線";

    define_line_ruler(start);
    wobble();
    road.click_box(box);
    EXPECT_TRUE(eventually([&] { return !box->isChecked(); })) << "the box stays ticked";
    expect_straight_stroke_and_no_outline(start);
}

} // namespace
