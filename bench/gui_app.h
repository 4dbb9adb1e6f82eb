// The benchmarks' QApplication: offscreen unless a platform is named, no high-DPI scaling, so
// that a window pixel is a picture pixel at zoom 1.
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>

inline QApplication& gui_app()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
        QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}
