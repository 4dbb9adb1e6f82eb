// What a person sees of window 0's frame: a Feskora shown at 1280 x 800 on a real X11 screen,
// grabbed from the screen.  The menu bar shows the Japanese titles in a font that has their
// glyphs, the main toolbar its command buttons with their icons, the default docks their
// areas, and Alt+F opens the file menu with "新規(&N)..." first.  The grabs are kept under
// "artifacts" beside the test program.  Runs under xvfb-run with the X11 platform.
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "tests/support/app_fixture.h"
#include "tests/support/drawn_text.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

namespace {

using qvtest::wait_until;

QApplication& x11_app()
{
    static int argc = 1;
    static char name[] = "test_frame_screen";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The window as the screen shows it once it holds still.
QImage grab_window(QWidget& window)
{
    return qvtest::settled(
        [&] { return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32); });
}

// The number of colours in the rectangle of the image.
int colours_in(const QImage& image, const QRect& rect)
{
    std::set<QRgb> seen;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            seen.insert(image.pixel(x, y) & 0xFFFFFF);
    return static_cast<int>(seen.size());
}

QString artifact(const char* name)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(folder);
    return folder + "/" + QString::fromLatin1(name) + (QV_GRAY ? "_gray.png" : "_color.png");
}

// A widget's rectangle in the window's coordinates.
QRect in_window(QWidget* widget, QWidget& window)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// A program without a picture: only new and open can run.
class NoPictureSeams : public qvtest::AppSeams {
public:
    bool is_command_enabled(int id) override { return id == 33281 || id == 33282; }
};

} // namespace

TEST(FrameScreen, WindowZeroShowsItsMenusToolbarsAndDocks)
{
    x11_app();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    NoPictureSeams app;
    app.app_dir_override = QDir::tempPath().replace('/', '\\').toStdString();
    const unsigned char saved_language = paint::g_interface_language;
    paint::g_interface_language = 1;
    const int saved_width = paint::prm::new_picture_width;
    const int saved_height = paint::prm::new_picture_height;
    paint::prm::new_picture_width = 800;
    paint::prm::new_picture_height = 800;
    {
        Feskora window(0);
        window.setGeometry(0, 0, 1280, 800);
        window.show();
        window.activateWindow();
        wait_until([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 20000);
        ASSERT_TRUE(wait_until([&] { return window.size() == QSize(1280, 800); }, 20000)) << window.width();

        const QImage frame = grab_window(window);
        frame.save(artifact("frame"));
        ASSERT_EQ(frame.size(), QSize(1280, 800));

        // The menu bar: the Japanese titles, each drawn (not a blank area) in a font that has
        // every one of their characters.
        QMenuBar* bar = window.menuBar();
        const QList<QAction*> titles = bar->actions();
        ASSERT_EQ(titles.size(), 14);
        EXPECT_EQ(titles[0]->text(), QString::fromUtf8("ファイル(&F)"));
        for (QAction* title : titles) {
            EXPECT_TRUE(qvtest::draws_every_character(QString(title->text()).remove('&'), bar->font()));
            const QRect area = bar->actionGeometry(title).translated(bar->mapTo(&window, QPoint(0, 0)));
            EXPECT_GT(colours_in(frame, area), 2) << "blank title " << title->text().toStdString();
        }

        // The main toolbar: its four command buttons with their icons, drawn.
        ASSERT_TRUE(window.main_bar->isVisible());
        const QList<CCmdButton*> buttons = window.main_bar->findChildren<CCmdButton*>();
        ASSERT_EQ(buttons.size(), 4);
        for (CCmdButton* button : buttons) {
            EXPECT_FALSE(button->icon().isNull()) << button->command_id();
            EXPECT_GT(colours_in(frame, in_window(button, window)), 2) << button->command_id();
        }

        // The default docks, visible in their areas and drawn on the side of the window where
        // their area lies.
        struct Dock {
            const char* name;
            Qt::DockWidgetArea area;
        };
        const Dock docks[] = {
            {"color_list_panel", Qt::RightDockWidgetArea}, {"brush_panel", Qt::LeftDockWidgetArea},
            {"brush_set_panel", Qt::LeftDockWidgetArea},   {"sample_brush_panel", Qt::RightDockWidgetArea},
            {"navi_panel", Qt::RightDockWidgetArea},       {"layer_view_panel", Qt::RightDockWidgetArea},
            {"layer_panel", Qt::RightDockWidgetArea},      {"tool_box_panel", Qt::LeftDockWidgetArea},
            {"tool_option_panel", Qt::LeftDockWidgetArea},
        };
        for (const Dock& d : docks) {
            NDockWidget* dock = window.find_dock(d.name);
            ASSERT_NE(dock, nullptr) << d.name;
            EXPECT_TRUE(dock->isVisible()) << d.name;
            EXPECT_EQ(window.dockWidgetArea(dock), d.area) << d.name;
            const QRect r = in_window(dock, window);
            if (d.area == Qt::LeftDockWidgetArea)
                EXPECT_LT(r.center().x(), 640) << d.name;
            else
                EXPECT_GT(r.center().x(), 640) << d.name;
        }

        // Alt+F opens the file menu; its first item is the new-picture command.
        wait_until([&] { return QApplication::activeWindow() == &window; }, 20000);
        QMenu* file = titles[0]->menu();
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        wait_until([&] { return file->isVisible(); }, 20000);
        ASSERT_TRUE(file->isVisible());
        EXPECT_EQ(file->actions().first()->text(), QString::fromUtf8("新規(&N)..."));
        EXPECT_TRUE(file->actions().first()->isEnabled());
        EXPECT_FALSE(file->actions()[3]->isEnabled()); // close: no picture
        const QImage open =
            qvtest::settled([] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); });
        open.save(artifact("file_menu"));
        const QRect first_item = file->actionGeometry(file->actions().first()).translated(file->pos());
        EXPECT_GT(colours_in(open, first_item), 2);
        file->hide();
    }
    paint::g_interface_language = saved_language;
    paint::prm::new_picture_width = saved_width;
    paint::prm::new_picture_height = saved_height;
}
