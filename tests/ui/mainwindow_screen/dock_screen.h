// What the dock tests on a real X11 screen share: the window grabbed from the screen (and kept
// under "artifacts" beside the test program) and a dock's widget once the dock shows it.
#pragma once

#include "foundation/edition.h"
#include "tests/support/event_wait.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QScreen>

namespace qvtest {

// The window as the screen shows it, after the events of 300 ms; saved as the artifact (with
// the edition's suffix).
inline QImage grab_screen(QWidget& window, const char* artifact)
{
    run_for(300);
    const QImage image = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(folder);
    image.save(folder + "/" + artifact + (QV_GRAY ? "_gray.png" : "_color.png"));
    return image;
}

// The dock shown and its first widget of the type once it is visible; null when the window has
// no such dock or the dock never shows one.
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
