// Quick drags as a person makes them, in the program built as its entry point builds it, on a
// real X11 screen: a quick straight brush stroke keeps to its line from its first dab; a lasso
// dragged around a box while the program is busy keeps every corner; the hand and the rotate
// tool, whose moves all came too late, still end where the pointer let go.  The busy program is
// this test itself: xdotool makes the drags' moves while the test waits for it, so the moves
// queue up on the X connection until the test handles them all at once, stale.  Runs under
// xvfb-run with the X11 platform.
#include "brush/brush_mgr.h"
#include "brush/brush_params.h"
#include "document/bitmap_shift.h"
#include "foundation/interface_language.h"
#include "tests/app_road/road.h"
#include "tests/support/app_fixture.h"
#include "tools/ctools.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace roadtest;

constexpr double PI = 3.141592653589793;

// xdotool with the arguments, waited for: the program handles none of the input it makes until
// it is done.
bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList move_to(QPoint global)
{
    return {"mousemove", QString::number(global.x()), QString::number(global.y())};
}

// A press at the first point, handled; then, in one go while the program waits, a move to each
// further point 30 ms apart and a wait of `after_ms`; then the moves handled and the release.
bool busy_drag(Road& road, const std::vector<QPoint>& points, int after_ms, const std::function<bool()>& pressed)
{
    if (!xdotool(move_to(points.front())))
        return false;
    run_for(100);
    if (!xdotool({"mousedown", "1"}))
        return false;
    wait_until(pressed, 5000);
    if (!pressed())
        return false;
    QStringList moves;
    for (std::size_t i = 1; i < points.size(); ++i)
        moves << move_to(points[i]) << "sleep" << "0.03";
    moves << "sleep" << QString::number(after_ms / 1000.0);
    if (!xdotool(moves))
        return false;
    run_for(300);
    if (!xdotool({"mouseup", "1"}))
        return false;
    road.settle();
    return true;
}

TEST(QuickDragsRoad, StrokesOutlinesAndViewDragsEndWhereThePointerWent)
{
    ASSERT_TRUE(road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    RoadParts parts;
    ASSERT_TRUE(parts.ok);
    const char* corpus = QV_GRAY ? "../shared/testdata/psd/gray8/pt_gray0.psd"
                                 : "../shared/testdata/psd/rgb8/basic/pt_background-red-opacity-80.psd";
    const std::string file = copy_corpus(parts, corpus, "quick.psd");
    ASSERT_FALSE(file.empty());

    paint::c_seam_guard guard;
    install_program_parts();
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        open_on_command_line(app, file);

        Road road;
        ASSERT_TRUE(road.wait_window(app));
        road.form->resize(1500, 950);
        run_for(300);
        ASSERT_TRUE(road.attach_page());
        paint::CanvasView* canvas = road.canvas;
        auto global = [&](double x, double y) { return road.target->mapToGlobal(road.at(x, y)); };

        // ---- A quick straight stroke, right to left, at the default correction. -------------
        road.choose_tool(2);
        paint::set_brush_param(paint::BP_SIZE, 6);
        paint::set_brush_param(paint::BP_CORRECTION, 4);
        paint::set_brush_param(paint::BP_CORRECTION_STYLE, 1);
        const QImage before = road.state().canvas;
        for (const QPoint p : {road.at(280, 85), road.at(30, 85), road.at(80, 350), road.at(310, 300)})
            ASSERT_TRUE(road.target->rect().contains(p)) << p.x() << ", " << p.y();
        const QPoint from = road.at(280, 85);
        QTest::mousePress(road.target, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 10; ++i) {
            const QPoint p = road.at(280 - 25 * i, 85);
            QMouseEvent m(QEvent::MouseMove, p, p, road.target->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(road.target, &m);
            run_for(30);
        }
        QTest::mouseRelease(road.target, Qt::LeftButton, Qt::NoModifier, road.at(30, 85));
        const QImage after = road.state().canvas;
        // Every changed pixel of the screen lies within the brush's radius (and its edge) of the
        // line.
        const int line_y = road.on_host(30, 85).y();
        const double reach = (3 + 2) * canvas->get_zoom() + 1;
        int changed = 0, off_line = 0;
        for (int y = 0; y < std::min(before.height(), after.height()); ++y)
            for (int x = 0; x < std::min(before.width(), after.width()); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    ++changed;
                    off_line += std::abs(y - line_y) > reach;
                }
        EXPECT_GT(changed, 100);
        EXPECT_EQ(off_line, 0) << "of " << changed << " changed pixels, beyond " << reach << " of the line";

        // ---- The lasso around a box of 150 x 150, eight moves a side. ------------------------
        road.choose_tool(13);
        std::vector<QPoint> box;
        const QPoint corners[] = {{80, 200}, {230, 200}, {230, 350}, {80, 350}, {80, 200}};
        box.push_back(global(80, 200));
        for (int side = 0; side < 4; ++side)
            for (int i = 1; i <= 8; ++i) {
                const QPoint a = corners[side], b = corners[side + 1];
                box.push_back(global(a.x() + (b.x() - a.x()) * i / 8.0, a.y() + (b.y() - a.y()) * i / 8.0));
            }
        ASSERT_TRUE(busy_drag(road, box, 0, [&] { return canvas->tools->lasso_button_down != 0; }));
        wait_until([&] { return road.pic->current_tool_sub_path == nullptr; }, 5000);
        paint::c_bitmap_shift<unsigned char>* selection = road.pic->get_selection_mask();
        ASSERT_NE(selection, nullptr);
        // Just inside each corner: selected; just outside: not.
        for (const QPoint& c : {QPoint(80, 200), QPoint(230, 200), QPoint(230, 350), QPoint(80, 350)}) {
            const int ix = c.x() == 80 ? 83 : 226, iy = c.y() == 200 ? 203 : 346;
            const int ox = c.x() == 80 ? 76 : 234, oy = c.y() == 200 ? 196 : 354;
            EXPECT_EQ(*selection->at(ix, iy), 255) << "inside the corner at " << c.x() << ", " << c.y();
            EXPECT_EQ(*selection->at(ox, oy), 0) << "outside the corner at " << c.x() << ", " << c.y();
        }

        // ---- The hand: 100 pixels to the right, every move stale. ---------------------------
        road.choose_tool(1);
        const QPoint grab = road.at(300, 300);
        const c_dpoint grabbed = canvas->screen_to_canvas(grab.x(), grab.y());
        std::vector<QPoint> right;
        for (int i = 0; i <= 10; ++i)
            right.push_back(road.target->mapToGlobal(grab + QPoint(10 * i, 0)));
        ASSERT_TRUE(busy_drag(road, right, 200, [&] { return canvas->panning != 0; }));
        EXPECT_EQ(canvas->moving, 0);
        // The picture point taken at the press lies under the release.
        const c_dpoint under = canvas->screen_to_canvas(grab.x() + 100, grab.y());
        EXPECT_NEAR(under.x, grabbed.x, 1e-6);
        EXPECT_NEAR(under.y, grabbed.y, 1e-6);

        // ---- The rotate tool: a sweep of 45 degrees about the window's middle, every move stale.
        road.choose_tool(10);
        const QPoint middle(canvas->width / 2, canvas->height / 2);
        const double angle_before = canvas->angle;
        std::vector<QPoint> sweep;
        for (int a = 0; a <= 45; a += 5)
            sweep.push_back(road.target->mapToGlobal(
                middle + QPoint(static_cast<int>(std::lround(150 * std::cos(a * PI / 180))),
                                static_cast<int>(std::lround(150 * std::sin(a * PI / 180))))));
        ASSERT_TRUE(busy_drag(road, sweep, 200, [&] { return canvas->moving != 0; }));
        double turned = std::fmod(std::fabs(canvas->angle - angle_before), 2 * PI);
        turned = std::min(turned, 2 * PI - turned);
        EXPECT_NEAR(turned * 180 / PI, 45, 1) << "turned " << turned * 180 / PI << " degrees";

        // Saved, so that the window closes without a question.
        const QDateTime before_save = QFileInfo(QString::fromStdString(file)).lastModified();
        road.key(Qt::Key_S, Qt::ControlModifier);
        wait_until([&] { return QFileInfo(QString::fromStdString(file)).lastModified() != before_save; }, 10000);
        run_for(300);
        TQuorvelForm* form = road.form;
        QTimer::singleShot(0, form, [form] { form->close(); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
}

} // namespace
