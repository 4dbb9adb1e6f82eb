// The screen tests' one QApplication, on the real X11 screen that xvfb-run gives them.
#pragma once

#include <QApplication>
#include <QGuiApplication>

namespace qvtest {

// Makes the application once (unscaled, so that a pixel of the picture is a pixel of the
// screen); true when it runs on an X11 screen, as these tests need.
inline bool start_screen_application()
{
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    static int argc = 1;
    static char name[] = "test";
    static char* argv0[] = {name, nullptr};
    static QApplication* qapp = new QApplication(argc, argv0);
    (void)qapp;
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace qvtest
