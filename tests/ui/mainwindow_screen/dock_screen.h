// What the dock tests on a real X11 screen share: the window grabbed from the screen (and kept
// under "artifacts" beside the test program) and a dock's widget once the dock shows it.
#pragma once

#include "foundation/edition.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/feskora.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QScreen>

namespace qvtest {

// The window as the screen shows it once it holds still; saved as the artifact (with the
// edition's suffix).
inline QImage grab_screen(QWidget& window, const char* artifact)
{
    const QImage image = settled([&] {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    });
    const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(folder);
    image.save(folder + "/" + artifact + (QV_GRAY ? "_gray.png" : "_color.png"));
    return image;
}

// The dock shown and its first widget of the type once it is visible and the screen over it
// holds still; null when the window has no such dock or the dock never shows one.
template <class T>
T* shown_in_dock(Feskora& window, const char* dock_name)
{
    NDockWidget* dock = window.find_dock(dock_name);
    if (!dock)
        return nullptr;
    dock->show();
    T* found = nullptr;
    if (wait_until([&] { return (found = dock->findChild<T*>()) != nullptr && found->isVisible(); }, 20000))
        settled_screen_over(found);
    return found;
}

} // namespace qvtest
