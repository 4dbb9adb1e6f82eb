// The view tools as a person uses them, in the running program on a real X11 screen, on a
// picture larger than the canvas at zoom 1: the hand (space held) dragged 100 pixels right moves
// what the canvas shows 100 pixels right; the rotate tool dragged a quarter circle around the
// canvas's middle turns the view a quarter and a quick click turns it back; a right click on the
// red background makes its colour the foreground, which the colour dock's sliders show.
#include "tests/app_road/road_program.h"

#include "view/pic_view.h"
#include "ui/widgets/controls/slider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace roadtest;

class ViewRoad : public RoadWalk {
protected:
    // The view's angle in the steps the program counts (a full turn is 3600).
    int angle_steps() const { return paint::angle_to_steps(road.canvas->get_angle()); }
    // The canvas on the screen once it equals the program's own rendering of it and shows more
    // than the empty grey around the picture.
    void expect_canvas_as_painted(const char* when)
    {
        EXPECT_TRUE(shows_as_painted(road.host)) << when << ": the screen differs from the program's rendering";
        const QImage shown = screen_of(road.host);
        int grey = 0, n = 0;
        for (int fx : {1, 3, 5, 7})
            for (int fy : {1, 3, 5, 7}) {
                grey += (shown.pixel(shown.width() * fx / 8, shown.height() * fy / 8) & 0xFFFFFF) == 0xBBBBBBu;
                ++n;
            }
        EXPECT_LT(grey, n) << when << ": the canvas is empty grey";
    }
    // A left-button drag over the canvas along a quarter circle of radius r around c, from its
    // right (angle 0) to its bottom (angle 90).  Every event of it is the program's own and
    // carries no time stamp, so that each is taken as sent now: the rotate tool drops a move
    // far staler than its press, and QTest's press carries a stamp of its own counting.
    void quarter_circle(QPoint c, int r)
    {
        QWidget* w = road.target;
        auto on_circle = [&](int degrees) {
            const double a = degrees * M_PI / 180;
            return c + QPoint(static_cast<int>(r * std::cos(a)), static_cast<int>(r * std::sin(a)));
        };
        auto send = [&](QEvent::Type type, int degrees, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPoint p = on_circle(degrees);
            QMouseEvent e(type, p, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
            run_for(10);
        };
        send(QEvent::MouseMove, 0, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
        for (int a = 5; a <= 90; a += 5)
            send(QEvent::MouseMove, a, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, 90, Qt::LeftButton, Qt::NoButton);
        road.settle();
    }
};

// The colour edition's walk: its picture's red background shows the picked colour's R, G and B
// on three sliders (the grey edition's colour dock has one).
#if !QV_GRAY
TEST_F(ViewRoad, TheHandPansTheRotateToolTurnsAndARightClickPicksTheColour)
{
    open(corpus("rgb8/basic/pt_background-red-opacity-80.psd"), "view_tools.psd");
    road.key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(eventually([&] { return road.canvas->get_zoom() == 1; })) << "zoom " << road.canvas->get_zoom();
    const QSize canvas = road.host->size();
    ASSERT_TRUE(road.pic->width > canvas.width() || road.pic->height > canvas.height())
        << "the picture (" << road.pic->width << " x " << road.pic->height << ") fits the canvas";
    const double x0 = road.canvas->center.x, y0 = road.canvas->center.y;
    const QImage s0 = road.canvas_until([](const QImage&) { return true; });

    // The hand, space held: the view's centre 100 picture pixels left, the content 100 pixels right.
    const QPoint middle(road.target->width() / 2, road.target->height() / 2);
    QTest::keyPress(road.form, Qt::Key_Space);
    Road::drag(road.target, middle - QPoint(50, 0), middle + QPoint(50, 0));
    QTest::keyRelease(road.form, Qt::Key_Space);
    EXPECT_TRUE(eventually([&] {
        const double x = road.canvas->center.x;
        return x < x0 - 99.5 && x > x0 - 100.5 && road.canvas->center.y == y0;
    })) << "the view's centre went from (" << x0 << ", " << y0 << ") to (" << road.canvas->center.x << ", "
        << road.canvas->center.y << ")";
    const QImage s1 = road.canvas_until([&](const QImage& c) { return changed_pixels(s0, c) > 0; });
    int samples = 0;
    for (int x : {20, 120, 220, 320})
        for (int y : {20, 90, 160}) {
            if (x + 100 >= canvas.width() - 10 || y >= canvas.height() - 10)
                continue;
            ++samples;
            EXPECT_EQ(s1.pixel(x + 100, y), s0.pixel(x, y))
                << "the hand: (" << x + 100 << ", " << y << ") does not show what (" << x << ", " << y << ") showed";
        }
    EXPECT_GE(samples, 4) << "a canvas of " << canvas.width() << " x " << canvas.height() << " leaves too few samples";

    // The rotate tool: a quarter turn around the canvas's middle, one way or the other.
    road.choose_tool(10);
    quarter_circle(middle, std::min(canvas.width(), canvas.height()) / 3);
    EXPECT_TRUE(eventually([&] {
        const int a = angle_steps();
        return (a > 880 && a < 920) || (a > 2680 && a < 2720);
    })) << "the view turned to " << angle_steps() << " steps";
    expect_canvas_as_painted("turned");
    EXPECT_GT(changed_pixels(s1, road.canvas_until([&](const QImage& c) { return changed_pixels(s1, c) > 1000; })), 1000)
        << "the canvas did not turn";

    // A quick click turns it back.
    Road::drag(road.target, middle, middle);
    road.settle();
    EXPECT_TRUE(eventually([&] { return angle_steps() == 0; })) << "the view stays at " << angle_steps() << " steps";
    expect_canvas_as_painted("turned back");

    // The colour pick: a right click on a red area (a point of a grid over the canvas whose
    // neighbours 4 pixels away show the same red).
    const QImage shown = road.canvas_until([](const QImage&) { return true; });
    QPoint red(-1, -1);
    for (int y = 20; y < shown.height() - 20 && red.x() < 0; y += 40)
        for (int x = 20; x < shown.width() - 20 && red.x() < 0; x += 40) {
            const QRgb c = shown.pixel(x, y);
            if (qRed(c) < 200 || qGreen(c) > 100 || qBlue(c) > 100)
                continue;
            bool even = true;
            for (QPoint d : {QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4)})
                even = even && shown.pixel(QPoint(x, y) + d) == c;
            if (even)
                red = QPoint(x, y);
        }
    ASSERT_GE(red.x(), 0) << "no red area on the canvas";
    const QRgb picked = shown.pixel(red);
    const QPoint at = road.target->mapFromGlobal(road.host->mapToGlobal(red));
    QTest::mousePress(road.target, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(road.target, Qt::RightButton, Qt::NoModifier, at);
    road.settle();
    // Room for the colour dock.
    road.form->resize(700, 940);
    road.show_dock("brush_set_panel", false);
    road.show_dock("color_panel");
    for (const auto& [name, want] : {std::pair<const char*, int>{"color_r", qRed(picked)}, {"color_g", qGreen(picked)},
                                     {"color_b", qBlue(picked)}}) {
        CSlider* s = road.in_dock<CSlider>("color_panel", [&](CSlider* w) { return w->objectName() == QLatin1String(name); });
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(eventually([&] { return s->value() == want; })) << name << " shows " << s->value() << ", not " << want;
    }
}
#endif

} // namespace
