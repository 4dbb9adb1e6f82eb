/*
 * Finds a top-level widget by its exact title, holds it in a QPointer that turns null when the
 * widget dies, and sends it events; recorder_notify leaves checking the enabled flag to its
 * callers.
 */
#include "app/recorder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> g_window;
bool g_enabled = false;

void search()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        recorder_find_window(w);
}
} // namespace

int recorder_find_window(QWidget* window)
{
    if (window && window->windowTitle().left(255) == QLatin1String("QuorvelRecorder"))
        g_window = window;
    return 1;
}

void recorder_enable()
{
    g_enabled = true;
    search();
}

void recorder_disable()
{
    g_enabled = false;
}

bool recorder_enabled()
{
    return g_enabled;
}

QWidget* recorder_window()
{
    return g_window.data();
}

void recorder_notify()
{
    // The call that finds the window sends nothing; the first event goes out with the next call.
    if (!g_window) {
        search();
        return;
    }
    QEvent message(static_cast<QEvent::Type>(QEvent::User + k_recorder_message));
    QApplication::sendEvent(g_window.data(), &message);
}
