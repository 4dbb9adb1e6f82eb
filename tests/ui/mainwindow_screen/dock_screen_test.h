// What the screen tests of the docks share: a grab of the window kept under "artifacts" beside
// the test program, and a dock shown with the first widget of a class in it.
#pragma once

#include "tests/support/event_wait.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace qvtest {

// The window as the screen shows it (after 300 ms of events), saved as the artifact.
inline QImage grab_screen(QWidget& window, const char* artifact)
{
    run_for(300);
    const QImage image = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(folder);
    image.save(folder + "/" + artifact + (QV_GRAY ? "_gray.png" : "_color.png"));
    return image;
}

// Shows the dock and waits until its first widget of the class is visible; null without the
// dock or the widget.
template <class T>
T* shown_in_dock(Feskora& window, const char* dock_name)
{
    NDockWidget* dock = window.find_dock(dock_name);
    if (!dock)
        return nullptr;
    dock->show();
    T* found = nullptr;
    wait_until([&] { return (found = dock->findChild<T*>()) != nullptr && found->isVisible(); }, 5000);
    run_for(300);
    return found;
}

} // namespace qvtest
