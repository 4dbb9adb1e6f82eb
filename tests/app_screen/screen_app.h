// The screen tests' one application object, the program's own, on the real X11 screen that
// xvfb-run gives them.
#pragma once

#include "app/qv_application.h"

#include <QGuiApplication>

namespace qvtest {

// Makes the application once (unscaled, so that a pixel of the picture is a pixel of the
// screen); true when it runs on an X11 screen, as these tests need.  Every screen test of the
// program makes it here, whichever runs first: the program's windows need its application
// class, and a process has only one application object.
inline bool start_screen_application()
{
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    static int argc = 1;
    static char name[] = "test";
    static char* argv0[] = {name, nullptr};
    static QQVApplication* qapp = new QQVApplication(argc, argv0);
    (void)qapp;
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace qvtest
