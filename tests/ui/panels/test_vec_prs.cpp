// The vector-pressure panel on a vector layer with the real brush engine: dot heights, presses
// and their columns, the stroke forgotten with its layer, keys handed on, the release that
// paints the stroke again (and leaves the picture modified), and a closed view.
#include "tests/view/stroke/vector_view_util.h"

#include "document/picture.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/panels/vec_prs.h"

#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using paint::c_pen_points;

namespace {

struct VecPrsTest : ::testing::Test {
    VecPrsTest()
    {
        f.doc.pools.active = &f.doc.pic;
        f.use_normal_brush(16);
        panel.resize(200, 100);
    }
    // A three-item stroke along y 100, painted, the history emptied.
    c_pen_points* stroke()
    {
        c_pen_points* s = f.path_stroke({{40, 100}, {120, 100}, {200, 100}}, 3000);
        f.doc.pic.update();
        f.doc.pic.clear_undo();
        return s;
    }
    void press(int x, int y) { QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    // A move with the left button held.
    void drag(int x, int y)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
    }
    // The panel drawn over white.
    QImage drawn()
    {
        QImage image(panel.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static bool dark(const QImage& image, int x, int y0, int y1)
    {
        for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        return false;
    }
    // Runs of columns holding a dark pixel: one for each dot.
    static int dot_count(const QImage& image)
    {
        int runs = 0;
        bool before = false;
        for (int x = 0; x < image.width(); ++x) {
            const bool now = dark(image, x, 0, image.height() - 1);
            runs += now && !before;
            before = now;
        }
        return runs;
    }
    static std::vector<double> pressures(const c_pen_points* s)
    {
        std::vector<double> out;
        for (int i = 0; i < s->path->items.size(); ++i) {
            out.push_back(s->path->items.at(i)->pressure);
            for (double q : s->path->items.at(i)->segment_pressure)
                out.push_back(q);
        }
        return out;
    }

    bool app_made = (qvtest::widget_app(), true);
    qvtest::vector_view_fixture f;
    QVecPrs panel;
};

TEST_F(VecPrsTest, DotsStandAtTheirPressuresFourToAnItemAndOneForTheLast)
{
    EXPECT_EQ(QVecPrs::height_of(4096, 100), 0);
    EXPECT_EQ(QVecPrs::height_of(2048, 100), 50);
    EXPECT_EQ(QVecPrs::height_of(0, 100), 100);
    c_pen_points* s = stroke();
    paint::c_path_item* first = s->path->items.at(0);
    first->pressure = 4096;
    first->segment_pressure[0] = 2048;
    first->segment_pressure[1] = 0;
    panel.set_target(f.view.get(), s);
    const QImage image = drawn();
    EXPECT_EQ(dot_count(image), 9);
    // Each dot is a circle of 4 about its point: the row of its height and none far off.
    EXPECT_TRUE(dark(image, 5, 0, 2));
    EXPECT_FALSE(dark(image, 5, 5, 99));
    EXPECT_TRUE(dark(image, 17, 48, 52));
    EXPECT_FALSE(dark(image, 17, 0, 45));
    EXPECT_TRUE(dark(image, 29, 97, 99));
    EXPECT_FALSE(dark(image, 29, 0, 94));
}

TEST_F(VecPrsTest, APressSetsThePressureOfItsColumnToItsHeight)
{
    struct press_case {
        int x, y;
        int index; // in pressures(): item * 4 + column; -1 nothing changes
        double value;
    };
    const press_case cases[] = {
        {6, 25, 0, 3072},   {6, -10, 0, 4096}, {6, 130, 0, 0},   {17, 50, 1, 2048},
        {53, 0, 4, 4096},   {41, 75, 3, 1024}, {5, 10, -1, 0},   {0, 10, -1, 0},
        {148, 10, 11, 3686}, {149, 10, -1, 0},
    };
    c_pen_points* s = stroke();
    panel.set_target(f.view.get(), s);
    for (const press_case& c : cases) {
        std::vector<double> expected = pressures(s);
        if (c.index >= 0)
            expected[static_cast<std::size_t>(c.index)] = c.value;
        press(c.x, c.y);
        release(c.x, c.y);
        EXPECT_EQ(pressures(s), expected) << c.x << "," << c.y;
    }
}

// In the 100-pixel dock a stroke of five items (17 dots) runs past the edge: the dock scrolls
// to its last dot, whose press edits the last item's pressure; without a stroke the scroll bar
// goes again.
TEST_F(VecPrsTest, ADockNarrowerThanTheDotsScrollsToTheLastDot)
{
    FeskPanel dock(nullptr);
    dock.set_fill(true);
    auto* in_dock = new QVecPrs;
    dock.add(in_dock, 1);
    dock.resize(106, 100);
    dock.show();
    c_pen_points* s = f.path_stroke({{40, 100}, {80, 100}, {120, 100}, {160, 100}, {200, 100}}, 3000);
    in_dock->set_target(f.view.get(), s);
    qvtest::settle_events();
    EXPECT_EQ(in_dock->minimumWidth(), 5 + 17 * 12);
    QScrollBar* bar = dock.horizontal_bar();
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    // The last dot, at 5 + 16 * 12 in the editor, is inside the dock's view.
    const int last_x = in_dock->mapTo(&dock, QPoint(5 + 16 * 12, 0)).x();
    EXPECT_GE(last_x, 0);
    EXPECT_LT(last_x, dock.width());
    QWidget* under = dock.childAt(last_x, 10);
    ASSERT_EQ(under, in_dock);
    QTest::mousePress(in_dock, Qt::LeftButton, Qt::NoModifier, in_dock->mapFrom(&dock, QPoint(last_x, 10)));
    EXPECT_EQ(s->path->items.at(4)->pressure, QVecPrs::pressure_of(10 - in_dock->y(), in_dock->height()));
    QTest::mouseRelease(in_dock, Qt::LeftButton, Qt::NoModifier, in_dock->mapFrom(&dock, QPoint(last_x, 10)));
    // Another layer made current: the stroke is forgotten at the next paint, the bar goes.
    f.doc.pic.set_current_layer(f.doc.pic.new_layer(1));
    in_dock->repaint();
    qvtest::settle_events();
    EXPECT_EQ(in_dock->minimumWidth(), 0);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(VecPrsTest, TheStrokeIsForgottenWhenItsLayerIsNoLongerCurrent)
{
    c_pen_points* s = stroke();
    panel.set_target(f.view.get(), s);
    EXPECT_EQ(dot_count(drawn()), 9);
    paint::Layer* stroke_layer = f.layer();
    f.doc.pic.set_current_layer(f.doc.pic.new_layer(1));
    EXPECT_EQ(dot_count(drawn()), 0);
    EXPECT_EQ(panel.stroke(), nullptr);
    // Back on the stroke's layer the panel stays empty, and presses change nothing.
    f.doc.pic.set_current_layer(stroke_layer);
    const std::vector<double> before = pressures(s);
    press(6, 90);
    EXPECT_EQ(pressures(s), before);
}

TEST_F(VecPrsTest, AKeyGoesToTheApplicationAndThenToTheView)
{
    c_pen_points* s = stroke();
    panel.set_target(f.view.get(), s);
    f.view->on_mouse_move(120, 100);
    QTest::keyClick(&panel, Qt::Key_W);
    ASSERT_EQ(f.doc.pools.keys_down.size(), 1u);
    EXPECT_EQ(f.doc.pools.keys_down[0], std::make_pair(int('W'), 0));
    // The view's path editing took the key: it hands the stroke under the pointer on.
    ASSERT_EQ(f.doc.pools.vec_prs_targets.size(), 1u);
    EXPECT_EQ(f.doc.pools.vec_prs_targets[0].second, s);
}

TEST_F(VecPrsTest, TheReleasePaintsTheStrokeAgainWithTheNewPressuresAndLeavesThePictureModified)
{
    c_pen_points* s = stroke();
    paint::Layer* layer = f.layer();
    const qvtest::TileBytes before = qvtest::shown_bytes(f.doc.pic, layer);
    ASSERT_TRUE(paint::Pic::is_unmodified(&f.doc.pic));
    const int records = f.doc.pic.history.undo_stack.size();
    panel.set_target(f.view.get(), s);
    // The middle item's four dots dragged to the bottom.
    press(54, 10);
    for (int x : {54, 66, 78, 90})
        drag(x, 100);
    release(90, 100);
    for (int k = 4; k < 8; ++k)
        EXPECT_EQ(pressures(s)[static_cast<std::size_t>(k)], 0) << k;
    const qvtest::TileBytes edited = qvtest::shown_bytes(f.doc.pic, layer);
    EXPECT_NE(edited, before);
    // The key points follow the path again: the middle is drawn at pressure 0.
    double least = 4096;
    for (int i = 0; i < s->key_points.size(); ++i)
        least = std::min(least, s->key_points.at(i)->pressure);
    EXPECT_LT(least, 100);
    ASSERT_EQ(layer->image->objects.size(), 1);
    EXPECT_EQ(layer->image->objects.at(0), s->vec_object);
    // The engine's own replay of the stroke as it is now gives the same pixels.
    paint::c_vec_object* painted = s->vec_object;
    s->vec_object = nullptr;
    layer->remove_vec_object(painted);
    delete painted;
    s->vec_object = f.rig.engine->replay_stroke_record(&f.doc.pic, f.view.get(), s);
    EXPECT_EQ(qvtest::shown_bytes(f.doc.pic, layer), edited);
    // No undo record, but the picture counts as modified until it is saved.
    EXPECT_EQ(f.doc.pic.history.undo_stack.size(), records);
    EXPECT_FALSE(paint::Pic::is_unmodified(&f.doc.pic));
    f.doc.pic.mark_saved();
    EXPECT_TRUE(paint::Pic::is_unmodified(&f.doc.pic));
}

TEST_F(VecPrsTest, AClosedViewIsForgottenAndTheReleaseUsesTheActiveViewOrNone)
{
    c_pen_points* s = stroke();
    paint::Layer* layer = f.layer();
    auto closed = std::make_unique<paint::CanvasView>(nullptr, nullptr, &f.doc.pic);
    panel.set_target(closed.get(), s);
    QVecPrs::forget_view(closed.get());
    closed.reset();
    EXPECT_EQ(panel.view(), nullptr);
    // A key reaches the application only.
    QTest::keyClick(&panel, Qt::Key_W);
    EXPECT_EQ(f.doc.pools.keys_down.size(), 1u);
    EXPECT_TRUE(f.doc.pools.vec_prs_targets.empty());
    // Without an active view the release paints nothing.
    const qvtest::TileBytes before = qvtest::shown_bytes(f.doc.pic, layer);
    press(54, 100);
    release(54, 100);
    EXPECT_EQ(qvtest::shown_bytes(f.doc.pic, layer), before);
    EXPECT_TRUE(paint::Pic::is_unmodified(&f.doc.pic));
    // With one it paints through that view.
    f.doc.pools.view = f.view.get();
    press(54, 100);
    release(54, 100);
    EXPECT_NE(qvtest::shown_bytes(f.doc.pic, layer), before);
    EXPECT_FALSE(paint::Pic::is_unmodified(&f.doc.pic));
}

} // namespace
