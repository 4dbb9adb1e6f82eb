// The colour docks as a person meets them in window 0 on a real X11 screen: the wheel of the
// "色" dock, the named colour list shown at start with the program's own list file, and the
// "パレット" dock, each clicked with Qt's own mouse events and checked on screen grabs.  The
// grabs are kept under "artifacts" beside the test program.  Runs under xvfb-run with the X11
// platform.
#include "color/color_mgr.h"
#include "foundation/interface_language.h"
#include "geometry/swatch_files.h"
#include "geometry/swatch_table.h"
#include "platform/keyboard.h"
#include "tests/support/app_fixture.h"
#include "tests/support/drawn_text.h"
#include "tests/support/event_wait.h"
#include "tests/ui/mainwindow_screen/dock_screen.h"
#include "tests/support/test_support.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/widgets/controls/control_panels.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/slider.h"
#include "ui/widgets/controls/swatch_control.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

namespace {

using qvtest::grab_screen;
using qvtest::shown_in_dock;
using qvtest::wait_until;

// The point of a widget in the window's coordinates.
QPoint in_window(QWidget* widget, QWidget& window, QPoint p)
{
    return widget->mapTo(&window, p);
}

} // namespace

TEST(ColorDocksScreen, APersonPicksFromTheWheelTheListAndThePalette)
{
    qvtest::widget_app();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    // The program's folder with the list the program ships.
    qvtest::TempDir folder;
    QDir().mkpath(QString::fromStdString(folder.path() + "/color_list"));
    ASSERT_TRUE(QFile::copy("resources/color_list/col.txt", QString::fromStdString(folder.path() + "/color_list/col.txt")));
    qvtest::AppSeams app;
    app.app_dir_override = folder.program_path();
    const unsigned char saved_language = paint::g_interface_language;
    paint::g_interface_language = 1;
    paint::ColorMgr colors;
    paint::c_panel_registry_guard registry;
    register_control_panels();
    paint::c_swatch_palette_files_scope palette_files;
    paint::SwatchTable saved = *paint::swatch_table(0);
    {
        Feskora window(0);
        window.setGeometry(0, 0, 1280, 1000);
        window.show();
        window.activateWindow();
        wait_until([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 20000);

        // The list, shown at start: the Japanese names drawn in a font that has them.
        CNamedColorList* list = shown_in_dock<CNamedColorList>(window, "color_list_panel");
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->model.rowCount(), 12);
        QImage screen = grab_screen(window, "color_list");
        int green_row = -1;
        int red_row = -1;
        int black_row = -1;
        for (int row = 0; row < list->model.rowCount(); ++row) {
            const QString name = list->model.entry(row)->name;
            if (name == QString::fromUtf8("緑"))
                green_row = row;
            if (name == QString::fromUtf8("赤"))
                red_row = row;
            if (name == QLatin1String("black"))
                black_row = row;
            EXPECT_TRUE(qvtest::draws_every_character(name, list->viewport()->font()));
            const QRect r = list->visualRect(list->model.index(row));
            if (!list->viewport()->rect().contains(r))
                continue;
            const QRect text(in_window(list->viewport(), window, r.topLeft() + QPoint(22, 4)), QSize(r.width() - 22, r.height() - 4));
            std::set<QRgb> seen;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    seen.insert(screen.pixel(x, y));
            EXPECT_GT(seen.size(), 2u) << "blank name " << name.toStdString();
        }
        ASSERT_GE(green_row, 0);
        ASSERT_GE(red_row, 0);
        ASSERT_GE(black_row, 0);

        // The wheel of the colour dock: the ring straight below the centre is hue 240, a click
        // by the triangle's pure corner makes it nearly pure.
        FHsvCtrl* wheel = shown_in_dock<FHsvCtrl>(window, "color_panel");
        ASSERT_NE(wheel, nullptr);
        CFBColorCtrl* squares = window.find_dock("color_panel")->findChild<CFBColorCtrl*>();
        ASSERT_NE(squares, nullptr);
        const int c = wheel->width() / 2;
        QTest::mouseClick(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(c, c + c * 85 / 100));
        QTest::mouseClick(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(c + c * 75 / 100 - 3, c));
        EXPECT_EQ(colors.get_hsv().h, 240);
        EXPECT_GE(colors.get_hsv().s, 240);
        const paint::Rgb blue = colors.get_rgb();
        EXPECT_GE(blue.b, 250);
        EXPECT_LE(blue.r, 20);
        CSlider* b_slider = nullptr;
        for (CSlider* s : window.find_dock("color_panel")->findChildren<CSlider*>())
            if (s->caption() == QLatin1String("B"))
                b_slider = s;
        ASSERT_NE(b_slider, nullptr);
        EXPECT_DOUBLE_EQ(b_slider->value(), blue.b);
        screen = grab_screen(window, "color_wheel");
        EXPECT_EQ(screen.pixel(in_window(squares, window, QPoint(14, 14))), qRgb(blue.r, blue.g, blue.b));
        // The ring straight above the centre shows hue 60 on the screen, and the triangle the
        // new hue: blue at its pure corner.
        EXPECT_EQ(screen.pixel(in_window(wheel, window, QPoint(c, c - c * 87 / 100 - 4))), qRgb(255, 255, 0));
        const QRgb near_pure = screen.pixel(in_window(wheel, window, QPoint(c + c * 70 / 100, c)));
        EXPECT_GE(qBlue(near_pure), 200);
        EXPECT_LE(qRed(near_pure), 60);
        EXPECT_LE(qGreen(near_pure), 60);

        // A row of the list makes its colour the foreground.
        const QRect green = list->visualRect(list->model.index(green_row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, green.center());
        EXPECT_EQ(colors.get_rgb().g, 160);
        EXPECT_EQ(colors.get_rgb().b, 64);

        // The palette: red stored into cell 0 with Ctrl, black chosen, the cell clicked.
        QTSwatchControl* swatches = shown_in_dock<QTSwatchControl>(window, "swatch_panel");
        ASSERT_NE(swatches, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model.index(red_row)).center());
        platform::set_key_down(VK_CONTROL, true);
        QTest::mouseClick(swatches->body, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
        platform::set_key_down(VK_CONTROL, false);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model.index(black_row)).center());
        EXPECT_EQ(colors.get_rgb().r, 0);
        QTest::mouseClick(swatches->body, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(colors.get_rgb().r, 255);
        EXPECT_EQ(colors.get_rgb().g, 0);
        screen = grab_screen(window, "color_palette");
        EXPECT_EQ(screen.pixel(in_window(swatches->body, window, QPoint(5, 5))), qRgb(255, 0, 0));
        EXPECT_EQ(screen.pixel(in_window(squares, window, QPoint(14, 14))), qRgb(255, 0, 0));
    }
    // The window's panels are gone: the stored palette is in its file.
    QFile file(QString::fromStdString(folder.path() + "/config/cols00.act"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 768);
    EXPECT_EQ(bytes.left(3), QByteArray("\xff\x00\x00", 3));
    *paint::swatch_table(0) = saved;
    paint::g_interface_language = saved_language;
}
