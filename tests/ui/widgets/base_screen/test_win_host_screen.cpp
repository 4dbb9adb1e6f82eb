// What a person sees of a hosted toolkit control: a main window whose central widget hosts a
// control painting a pattern made to its size is resized; the screen then shows the pattern
// filling the central area at the new size.  Runs under xvfb-run with the X11 platform.
#include "platform/window.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"
#include "tests/support/app_fixture.h"
#include "ui/widgets/base/win_host.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using qvtest::wait_until;

constexpr QRgb k_frame = 0x000000, k_left = 0xCC2020, k_right = 0x2040CC;

// A black frame around the whole client area, the left half red and the right half blue.
QRgb pattern_at(int x, int y, int w, int h)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        return k_frame;
    return x < w / 2 ? k_left : k_right;
}

int32_t colorref(QRgb c)
{
    return static_cast<int32_t>(qBlue(c) << 16 | qGreen(c) << 8 | qRed(c));
}

struct pattern : sgui::TWinControl2 {
    int paints = 0;
    void paint() override
    {
        const int w = client_width(), h = client_height();
        TCanvas& c = *canvas;
        c.brush().set_color(colorref(k_frame));
        c.fill_rect(RECT{0, 0, w, h});
        c.brush().set_color(colorref(k_left));
        c.fill_rect(RECT{1, 1, w / 2, h - 1});
        c.brush().set_color(colorref(k_right));
        c.fill_rect(RECT{w / 2, 1, w - 1, h - 1});
        ++paints;
    }
    void on_resize() override { invalidate(); }
};

QApplication& x11_app()
{
    static int argc = 1;
    static char name[] = "test_widgets_screen";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace

TEST(WinHostScreen, AHostedControlFillsTheCentralAreaAfterAResize)
{
    x11_app();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    sgui_init(nullptr);
    {
        pattern control;
        QMainWindow window;
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.menuBar()->addMenu("File");
        auto* host = new TWinHost(&control);
        window.setCentralWidget(host);
        window.setGeometry(30, 30, 200, 120);
        window.show();
        wait_until([&] { return window.windowHandle() && window.windowHandle()->isExposed() && control.paints > 0; },
                   20000);
        ASSERT_GT(control.paints, 0);

        window.resize(330, 250);
        const QSize size(host->width(), host->height());
        wait_until([&] { return control.client_width() == size.width() && control.client_height() == size.height(); },
                   20000);
        // The central area lies under the menu bar and fills the rest of the window.
        const QRect central = host->geometry();
        EXPECT_GT(central.top(), 0);
        EXPECT_EQ(central.width(), 330);
        EXPECT_EQ(central.bottom(), 249);
        ASSERT_EQ(control.client_width(), central.width());
        ASSERT_EQ(control.client_height(), central.height());

        const QImage shot = qvtest::settled(
            [&] { return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32); });
        ASSERT_GE(shot.width(), central.right() + 1);
        ASSERT_GE(shot.height(), central.bottom() + 1);
        int different = 0;
        for (int y = 0; y < central.height(); ++y)
            for (int x = 0; x < central.width(); ++x)
                if ((shot.pixel(central.left() + x, central.top() + y) & 0xFFFFFF) !=
                    pattern_at(x, y, central.width(), central.height()))
                    ++different;
        EXPECT_EQ(different, 0);
        // The far corner of the window is the pattern's frame.
        EXPECT_EQ(shot.pixel(central.right(), central.bottom()) & 0xFFFFFF, k_frame);
        EXPECT_EQ(shot.pixel(central.right() - 5, central.center().y()) & 0xFFFFFF, k_right);
    }
    sgui_shutdown();
}
