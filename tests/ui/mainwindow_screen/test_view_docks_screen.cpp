// The navigator dock's zoom and rotation controls and the ruler dock as a person meets them in
// window 0 on a real X11 screen: their captions drawn in a font that has every character, the
// sliders pressed with Qt's own mouse events and digits typed while held, the buttons clicked,
// against a canvas view that is the active one.  The grabs are kept under "artifacts" beside the
// test program.  Runs under xvfb-run with the X11 platform.
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "seams/app/command_ids.h"
#include "seams/app/zoom_list.h"
#include "tests/support/app_fixture.h"
#include "tests/support/drawn_text.h"
#include "tests/support/event_wait.h"
#include "tests/ui/mainwindow_screen/dock_screen.h"
#include "tests/ui/panels/option_test_util.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "tests/view/canvas/canvas_test_util.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/mainwindow/view_panels.h"
#include "ui/panels/panels.h"
#include "ui/panels/ruler_ctrls.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/controls/zoom_rotate_ctrls.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

namespace {

using qvtest::grab_screen;
using qvtest::shown_in_dock;
using qvtest::wait_until;

// Colours in the widget's rectangle (from x0 on) of a grab of the window.
int colours_of(const QImage& image, QWidget* w, QWidget& window, int x0 = 0)
{
    std::set<QRgb> seen;
    const QRect r = QRect(w->mapTo(&window, QPoint(x0, 0)), QSize(w->width() - x0, w->height())).intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            seen.insert(image.pixel(x, y) & 0xFFFFFF);
    return static_cast<int>(seen.size());
}

// The application as the docks see it: the fixture's canvas view active, its changes told to
// the listeners, the view commands run by the view.
struct ScreenApp : optiontest::OptionsApp {
    explicit ScreenApp(qvtest::canvas_fixture& f) : canvas(f)
    {
        tile_pool = &f.seams().tiles;
        sc_tile_pool = &f.seams().sc_tiles;
        view = f.view.get();
        active = f.picture.pic.get();
        paint::c_seams table = paint::seams();
        table.canvas = &paint::canvas_view_services();
        paint::install_seams(table);
    }
    void sync_view(paint::PicView* v) override
    {
        for (paint::AppListener* l : std::vector<paint::AppListener*>(app_listeners))
            l->on_view_changed(dynamic_cast<paint::CanvasView*>(v));
    }
    bool is_command_enabled(int) override { return true; }
    void exec_command(int id) override
    {
        AppSeams::exec_command(id);
        view->view_command(id);
    }
    qvtest::canvas_fixture& canvas;
};

// A press in the slider, digits typed while the button is held, the release.
void type_into(CSlider* slider, const char* digits)
{
    const QPoint at(slider->width() / 2, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    for (const char* d = digits; *d; ++d)
        QTest::keyClick(QWidget::keyboardGrabber() ? QWidget::keyboardGrabber() : slider, *d);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

TEST(ViewDocksScreen, APersonZoomsAndTurnsFromTheNavigatorAndUsesTheRulerDock)
{
    qvtest::widget_app();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    qvtest::canvas_fixture canvas(101, 55);
    ScreenApp app(canvas);
    optiontest::Settings settings;
    app.app_dir_override = settings.dir.program_path();
    const unsigned char saved_language = paint::g_interface_language;
    paint::g_interface_language = 1;
    const std::vector<double> saved_levels = paint::zoom_list();
    paint::set_zoom_list({0.5, 1.0, 1.5, 2.0, 4.0});
    paint::c_panel_registry_guard registry;
    register_view_panels();
    register_layer_tool_panels();
    {
        Feskora window(0);
        window.setGeometry(0, 0, 1280, 1000);
        window.show();
        window.activateWindow();
        wait_until([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 20000);

        CZoomCmdCtrl* zoom = shown_in_dock<CZoomCmdCtrl>(window, "navi_panel");
        ASSERT_NE(zoom, nullptr);
        CRotateCmdCtrl* rotate = window.find_dock("navi_panel")->findChild<CRotateCmdCtrl*>();
        ASSERT_NE(rotate, nullptr);
        // Room for the navigator: the docks beside it closed, and wide enough for the sliders to
        // show their values.
        for (const char* other : {"color_list_panel", "sample_brush_panel", "layer_view_panel", "layer_panel"})
            if (NDockWidget* d = window.find_dock(other))
                d->hide();
        window.find_dock("navi_panel")->setMinimumWidth(260);
        wait_until([&] { return rotate->visibleRegion() == QRegion(rotate->rect()) && zoom->visibleRegion() == QRegion(zoom->rect()); }, 20000);
        qvtest::settled_screen_over(&window);
        ASSERT_EQ(rotate->visibleRegion(), QRegion(rotate->rect()));
        ASSERT_GT(zoom->slider->width(), 100);

        // The zoom slider held and 200 typed: the view at twice the size, the slider at 200.
        type_into(zoom->slider, "200");
        EXPECT_EQ(canvas.view->get_zoom(), 2.0);
        EXPECT_EQ(zoom->slider->value_text(), QString("200"));
        // The zoom-out button: the view steps down, the slider follows.
        QTest::mouseClick(zoom->second, Qt::LeftButton);
        EXPECT_EQ(canvas.view->get_zoom(), 1.5);
        EXPECT_EQ(zoom->slider->value(), 1.5);
        // The rotation slider at 90 turns the view back a quarter; the reset brings it to 0.
        type_into(rotate->slider, "90");
        EXPECT_EQ(canvas.view->get_angle_steps(), -900);
        EXPECT_EQ(rotate->slider->value_text(), QString("90"));
        QTest::mouseClick(rotate->third, Qt::LeftButton);
        EXPECT_EQ(canvas.view->get_angle_steps(), 0);
        EXPECT_EQ(rotate->slider->value(), 0.0);

        QImage screen = grab_screen(window, "navigator_controls");
        for (CSlider* s : {zoom->slider, rotate->slider}) {
            EXPECT_TRUE(qvtest::draws_every_character(s->caption(), s->font()));
            EXPECT_GT(colours_of(screen, s, window), 3) << s->caption().toStdString();
        }
        for (CCmdButton* b : {zoom->first, zoom->second, zoom->third, rotate->first, rotate->second, rotate->third})
            EXPECT_GT(colours_of(screen, b, window), 2) << b->command_id();

        // The ruler dock: the box shows the picture's rulers, the list sets the kind, the
        // captions are drawn.
        QRulerCheck* box = shown_in_dock<QRulerCheck>(window, "ruler_panel");
        ASSERT_NE(box, nullptr);
        wait_until([&] { return box->parentWidget()->visibleRegion() == QRegion(box->parentWidget()->rect()); }, 20000);
        NDockWidget* ruler_dock = window.find_dock("ruler_panel");
        QRulerType* kinds = ruler_dock->findChild<QRulerType*>();
        QRulerHDiv* div1 = ruler_dock->findChild<QRulerHDiv*>();
        ASSERT_TRUE(kinds && div1);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(canvas.picture.pic->rulers_shown);
        kinds->setCurrentIndex(kinds->findText(QString::fromUtf8("楕円")));
        EXPECT_EQ(app.rulers_set.back(), 6);
        kinds->setCurrentIndex(0);
        EXPECT_EQ(app.rulers_set.back(), 1);
        screen = grab_screen(window, "ruler_dock");
        EXPECT_TRUE(qvtest::draws_every_character(box->text(), box->font()));
        EXPECT_TRUE(qvtest::draws_every_character(kinds->currentText(), kinds->font()));
        EXPECT_TRUE(qvtest::draws_every_character(div1->caption(), div1->font()));
        EXPECT_EQ(kinds->currentText(), QString::fromUtf8("直線"));
        EXPECT_GT(colours_of(screen, box, window, 20), 2) << "blank 定規";
        EXPECT_GT(colours_of(screen, kinds, window), 3) << "blank 直線";
        EXPECT_GT(colours_of(screen, div1, window), 3) << "blank 分割1";
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        EXPECT_FALSE(canvas.picture.pic->rulers_shown);
    }
    paint::set_zoom_list(saved_levels);
    paint::g_interface_language = saved_language;
}
