// The view docks as a person uses them, in the running program on a real X11 screen, on a
// picture larger than the canvas at zoom 1: the navigator frames what the canvas shows and a
// drag inside its frame pans the canvas; the brush's outline ring follows the pointer over the
// canvas until the move tool is chosen; showing the current layer alone changes the canvas and
// leaves the layer view, which shows every layer.
#include "tests/app_road/road_program.h"

#include "ui/widgets/base/win_host.h"
#include "view/sub_views.h"
#include "view/view_ctrls.h"

#include <QCheckBox>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace roadtest;

class ViewDocksRoad : public RoadWalk {
protected:
    // The hosted toolkit control's window in the panel's dock, as the pointer meets it.
    QWidget* hosted_window(const char* panel, TControl** control = nullptr)
    {
        TWinHost* host = road.in_dock<TWinHost>(panel);
        if (!host || !host->control)
            return nullptr;
        if (control)
            *control = host->control;
        return platform::window_widget(host->control->window_handle);
    }
    // The screen over the widget once two grabs in a row agree.
    static QImage steady(QWidget* w)
    {
        QImage last = screen_of(w), now;
        wait_until([&] {
            run_for(50);
            now = screen_of(w);
            const bool same = now == last;
            last = now;
            return same;
        }, 5000);
        return last;
    }
    // The pointer moved over the canvas to p (the target's coordinates), no button held.
    void hover(QPoint p)
    {
        for (QPoint at : {p - QPoint(5, 0), p}) {
            QMouseEvent move(QEvent::MouseMove, at, road.target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(road.target, &move);
            run_for(100);
        }
    }
    // Pixels of the outline's colour (0, 0, 200) in the 60 x 60 square of the canvas about p.
    int ring_pixels(QPoint p)
    {
        const QImage shot = screen_of(road.host);
        const QPoint c = road.host->mapFromGlobal(road.target->mapToGlobal(p));
        int n = 0;
        for (int y = c.y() - 30; y < c.y() + 30; ++y)
            for (int x = c.x() - 30; x < c.x() + 30; ++x)
                n += shot.rect().contains(x, y) && (shot.pixel(x, y) & 0xFFFFFF) == 0x0000C8u;
        return n;
    }
};

// The colour edition's walk, on its RGB picture of two layers.
#if !QV_GRAY
TEST_F(ViewDocksRoad, TheNavigatorPansTheViewTheRingFollowsThePointerAndTheLayerViewShowsEveryLayer)
{
    open(corpus("rgb8/basic/pt_background-red-opacity-80.psd"), "view_docks.psd");
    road.form->resize(1100, 700);
    road.key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(eventually([&] { return road.canvas->get_zoom() == 1; })) << "zoom " << road.canvas->get_zoom();
    // Room for the navigator and the layer view: the docks around them closed, their column
    // wider.
    for (const char* panel : {"sample_brush_panel", "color_list_panel", "layer_panel", "brush_set_panel", "tool_box_panel",
                              "tool_option_panel"})
        road.show_dock(panel, false);
    road.show_dock("navi_panel");
    road.show_dock("layer_view_panel");
    road.form->resizeDocks({road.dock("navi_panel")}, {330}, Qt::Horizontal);
    TControl* control = nullptr;
    QWidget* navi_window = hosted_window("navi_panel", &control);
    QWidget* layer_view = hosted_window("layer_view_panel");
    ASSERT_NE(navi_window, nullptr);
    ASSERT_NE(layer_view, nullptr);
    auto* navi = dynamic_cast<TNaviCtrl*>(control);
    ASSERT_TRUE(navi && navi->view);
    const c_dpoint* f = navi->view->frame;
    EXPECT_TRUE(eventually([&] { return layer_view->width() > 200 && layer_view->height() > 100; }))
        << "the layer view is " << layer_view->width() << " x " << layer_view->height();
    EXPECT_TRUE(eventually([&] {
        return navi_window->width() > 200 && navi_window->height() > 100 && navi->view->target && f[0].y > 5 &&
               f[2].y < navi_window->height() - 5;
    })) << "the navigator does not frame the view inside it";
    road.settle();

    // The frame's edges in their colours; the whole picture inside the navigator.
    const QImage shown = steady(navi_window);
    auto edge = [&](int a, int b, bool vertical) {
        const int x = vertical ? static_cast<int>(f[a].x) : (static_cast<int>(f[a].x) + static_cast<int>(f[b].x)) / 2;
        const int y = vertical ? (static_cast<int>(f[a].y) + static_cast<int>(f[b].y)) / 2 : static_cast<int>(f[a].y);
        return shown.pixel(x, y) & 0xFFFFFF;
    };
    EXPECT_EQ(edge(0, 1, false), 0x786464u) << "the frame's top edge";
    EXPECT_EQ(edge(1, 2, true), 0xE69696u) << "the frame's right edge";
    EXPECT_EQ(edge(2, 3, false), 0xE69696u) << "the frame's bottom edge";
    EXPECT_EQ(edge(3, 0, true), 0xE69696u) << "the frame's left edge";
    EXPECT_GT(distinct_colours(shown, shown.rect()), 50u) << "the navigator shows no picture";

    // A drag inside the frame, 20 navigator pixels right: the frame follows, the canvas pans.
    const double centre_x = road.canvas->center.x;
    const double frame_x = f[0].x;
    const QImage canvas_before = road.state().canvas;
    const QPoint inside((static_cast<int>(f[0].x) + static_cast<int>(f[1].x)) / 2,
                        (static_cast<int>(f[0].y) + static_cast<int>(f[2].y)) / 2);
    Road::drag(navi_window, inside, inside + QPoint(20, 0));
    EXPECT_TRUE(eventually([&] { return road.canvas->center.x > centre_x + 19; }))
        << "the view's centre went from " << centre_x << " to " << road.canvas->center.x;
    // The frame follows the view, which scrolls by whole picture pixels: about 20 navigator
    // pixels, as far as the view's centre went at the navigator's scale.
    const double frame_moved = (road.canvas->center.x - centre_x) * navi->view->zoom;
    EXPECT_TRUE(eventually([&] { return std::abs(f[0].x - frame_x - frame_moved) < 0.5; }))
        << "the frame went from " << frame_x << " to " << f[0].x << ", the view " << frame_moved << " navigator pixels";
    EXPECT_NEAR(frame_moved, 20, 2);
    const QImage panned = road.canvas_until([&](const QImage& c) { return changed_pixels(canvas_before, c) > 1000; });
    EXPECT_GT(changed_pixels(canvas_before, panned), 1000) << "the canvas did not pan";

    // The brush's outline ring under the pointer, gone with the move tool.
    QCheckBox* circle =
        road.in_dock<QCheckBox>("brush_panel", [](QCheckBox* b) { return b->text() == QStringLiteral("ﾌﾞﾗｼ円"); });
    ASSERT_NE(circle, nullptr);
    road.click_box(circle);
    EXPECT_TRUE(eventually([&] { return circle->isChecked(); }));
    const QPoint pointer(road.target->width() / 3, road.target->height() / 3);
    hover(pointer);
    EXPECT_TRUE(eventually([&] { return ring_pixels(pointer) >= 8; })) << ring_pixels(pointer) << " pixels of the ring";
    road.choose_tool(4);
    hover(pointer);
    EXPECT_TRUE(eventually([&] { return ring_pixels(pointer) == 0; })) << "the ring stays under the move tool";

    // The current layer alone (N): the canvas changes, the layer view does not.
    const QImage canvas_all = road.state().canvas;
    const QImage layers_all = steady(layer_view);
    road.key(Qt::Key_N, Qt::NoModifier);
    const QImage alone = road.canvas_until([&](const QImage& c) { return changed_pixels(canvas_all, c) > 1000; });
    EXPECT_GT(changed_pixels(canvas_all, alone), 1000) << "showing the current layer alone did not change the canvas";
    run_for(300);
    EXPECT_TRUE(steady(layer_view) == layers_all) << "the layer view changed";
    road.key(Qt::Key_N, Qt::NoModifier);
}
#endif

} // namespace
