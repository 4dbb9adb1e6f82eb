// The view docks as a person uses them, in the running program on a real X11 screen, on a
// picture larger than the canvas at zoom 1: the navigator frames what the canvas shows and a
// drag inside its frame pans the canvas; the brush's outline ring follows the pointer over the
// canvas until the move tool is chosen; showing the current layer alone changes the canvas and
// leaves the layer view, which shows every layer.  The navigator's zoom and rotation sliders
// take typed values and follow its buttons, the canvas showing the picture where the view puts
// it.
#include "tests/app_road/road_program.h"

#include "seams/app/command_ids.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/base/win_host.h"
#include "ui/widgets/controls/slider.h"
#include "view/sub_views.h"
#include "view/pic_view.h"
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
    CSlider* navi_slider(const char* name)
    {
        return road.in_dock<CSlider>("navi_panel", [&](CSlider* s) { return s->objectName() == QLatin1String(name); });
    }
    // The slider held down with the button while the text is typed, as a person enters a value.
    static void type_into(CSlider* s, const char* text)
    {
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, s->rect().center());
        run_for(100);
        QTest::keyClicks(QWidget::keyboardGrabber() ? QWidget::keyboardGrabber() : s, text);
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, s->rect().center());
    }
    // The box of what differs from the grab's corner colour (the empty grey around the picture)
    // by more than a few levels in a channel.
    static QRect shown_picture_box(const QImage& shot)
    {
        const QRgb grey = shot.pixel(0, 0);
        QRect box;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb c = shot.pixel(x, y);
                if (std::abs(qRed(c) - qRed(grey)) > 7 || std::abs(qGreen(c) - qGreen(grey)) > 7 ||
                    std::abs(qBlue(c) - qBlue(grey)) > 7)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }
    // The canvas once the picture shows where the view's mapping puts it, within two pixels;
    // the box it shows.
    QRect picture_where_the_view_says()
    {
        auto near = [](const QRect& a, const QRect& b) {
            return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2 && std::abs(a.width() - b.width()) <= 2 &&
                   std::abs(a.height() - b.height()) <= 2;
        };
        const QImage shot = road.canvas_until([&](const QImage& c) { return near(shown_picture_box(c), road.picture_rect()); });
        const QRect shown = shown_picture_box(shot);
        EXPECT_TRUE(near(shown, road.picture_rect()))
            << "at zoom " << road.canvas->get_zoom() << " the screen shows the picture at " << shown.x() << ", "
            << shown.y() << " " << shown.width() << " x " << shown.height() << ", the view puts it at "
            << road.picture_rect().x() << ", " << road.picture_rect().y() << " " << road.picture_rect().width() << " x "
            << road.picture_rect().height();
        return shown;
    }
    // The navigator's button of the command, clicked once the dock's tick has enabled it.
    void press(int command)
    {
        CCmdButton* button = road.in_dock<CCmdButton>("navi_panel", [&](CCmdButton* b) { return b->command_id() == command; });
        ASSERT_NE(button, nullptr) << "no button " << command;
        ASSERT_TRUE(eventually([&] { return button->isEnabled(); })) << "button " << command;
        road.click(button, button->rect().center());
    }
};

// The navigator's zoom and rotation sliders take typed values and follow its buttons; the
// canvas shows the picture where the view's mapping puts it at each zoom, turned a quarter at
// 90 degrees and as before once the rotation is reset.
TEST_F(ViewDocksRoad, TheNavigatorsSlidersAndButtonsZoomAndTurnTheView)
{
    open(corpus("rgb8/basic/pt_1layer.psd"), "navi.psd");
    road.form->resize(1100, 800);
    for (const char* panel : {"sample_brush_panel", "color_list_panel", "layer_panel"})
        road.show_dock(panel, false);
    road.show_dock("navi_panel");
    road.form->resizeDocks({road.dock("navi_panel")}, {330}, Qt::Horizontal);
    QWidget* navi_window = hosted_window("navi_panel");
    ASSERT_NE(navi_window, nullptr);
    EXPECT_TRUE(eventually([&] { return navi_window->width() > 200; })) << "the navigator is " << navi_window->width() << " wide";
    road.key(Qt::Key_1, Qt::KeypadModifier);
    ASSERT_TRUE(eventually([&] { return road.canvas->get_zoom() == 1; })) << "zoom " << road.canvas->get_zoom();

    CSlider* zoom = navi_slider("navi_zoom");
    CSlider* turn = navi_slider("navi_rotate");
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(eventually([&] { return zoom->value() == 1; })) << "the zoom slider shows " << zoom->value();
    EXPECT_EQ(zoom->caption(), QStringLiteral("ズーム"));
    EXPECT_EQ(turn->value(), 0);
    EXPECT_EQ(turn->caption(), QStringLiteral("回転"));
    for (CSlider* s : {zoom, turn}) {
        // The caption's glyphs: the font checks' shared helper; here drawn, not blank.
        EXPECT_TRUE(shows_as_painted(s)) << s->caption().toStdString();
        EXPECT_TRUE(shows_text(s)) << s->caption().toStdString();
    }
    const QRect at_one = picture_where_the_view_says();
    EXPECT_EQ(at_one.size(), QSize(101, 55)) << "at zoom 1";

    // 200 typed on the zoom slider: zoom 2, the picture twice the size.
    type_into(zoom, "200");
    EXPECT_TRUE(eventually([&] { return zoom->value() == 2; })) << "the zoom slider shows " << zoom->value();
    EXPECT_TRUE(eventually([&] { return road.canvas->get_zoom() == 2; })) << "zoom " << road.canvas->get_zoom();
    const QRect at_two = picture_where_the_view_says();
    EXPECT_NEAR(at_two.width(), 2 * at_one.width(), 2);
    EXPECT_NEAR(at_two.height(), 2 * at_one.height(), 2);

    // The zoom-out button: the view zooms out and the slider follows.
    press(paint::CMD_ZOOM_OUT);
    EXPECT_TRUE(eventually([&] { return road.canvas->get_zoom() < 2; })) << "zoom " << road.canvas->get_zoom();
    EXPECT_TRUE(eventually([&] { return zoom->value() == road.canvas->get_zoom(); }))
        << "the zoom slider shows " << zoom->value() << " at zoom " << road.canvas->get_zoom();

    // 90 typed on the rotation slider turns the picture's box a quarter; 回転リセット turns it
    // back to the canvas as it was.
    // The canvas once it shows the picture at the zoom the button left (its box that many times
    // the picture's size).
    const double z = road.canvas->get_zoom();
    const QImage unturned = road.canvas_until([&](const QImage& c) {
        const QRect box = shown_picture_box(c);
        return std::abs(box.width() - road.pic->width * z) <= 2 && std::abs(box.height() - road.pic->height * z) <= 2;
    });
    const QRect before = shown_picture_box(unturned);
    type_into(turn, "90");
    EXPECT_TRUE(eventually([&] { return turn->value() == 900; })) << "the rotation slider shows " << turn->value();
    EXPECT_TRUE(eventually([&] {
        const int a = paint::angle_to_steps(road.canvas->get_angle());
        return a == 2700 || a == -900;
    }))
        << "the view's angle is " << paint::angle_to_steps(road.canvas->get_angle()) << " steps";
    auto turned = [&](const QImage& c) {
        const QRect box = shown_picture_box(c);
        return std::abs(box.width() - before.height()) <= 2 && std::abs(box.height() - before.width()) <= 2;
    };
    const QImage quarter = road.canvas_until(turned);
    EXPECT_TRUE(turned(quarter)) << "turned, the picture shows " << shown_picture_box(quarter).width() << " x "
                                 << shown_picture_box(quarter).height() << ", not " << before.height() << " x "
                                 << before.width();
    press(paint::CMD_RESET_ROTATION);
    EXPECT_TRUE(eventually([&] { return turn->value() == 0; })) << "the rotation slider shows " << turn->value();
    EXPECT_TRUE(eventually([&] { return paint::angle_to_steps(road.canvas->get_angle()) == 0; }));
    const QImage reset = road.canvas_until([&](const QImage& c) { return c == unturned; });
    EXPECT_EQ(changed_pixels(unturned, reset), 0) << "after 回転リセット the canvas differs from before the turn";
}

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
    // The navigator's height is the walk's: the frame's steps below depend on its scale.
    road.form->resizeDocks({road.dock("navi_panel"), road.dock("layer_view_panel")}, {248, 352}, Qt::Vertical);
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
    const QImage shown = steady_screen(navi_window);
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
    const QImage layers_all = steady_screen(layer_view);
    road.key(Qt::Key_N, Qt::NoModifier);
    const QImage alone = road.canvas_until([&](const QImage& c) { return changed_pixels(canvas_all, c) > 1000; });
    EXPECT_GT(changed_pixels(canvas_all, alone), 1000) << "showing the current layer alone did not change the canvas";
    run_for(300);
    EXPECT_TRUE(steady_screen(layer_view) == layers_all) << "the layer view changed";
    road.key(Qt::Key_N, Qt::NoModifier);
}
#endif

} // namespace
