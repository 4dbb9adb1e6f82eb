// Waiting for what reaches an X11 screen.  A repaint, a layout or an idle pass of the
// application shows on the screen some time after the call that asked for it, later the busier
// the machine: a check of the screen grabs until the pixels hold still, with a deadline.
#pragma once

#include "tests/support/event_wait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <utility>

namespace qvtest {

// What the screen shows over the widget now.
inline QImage screen_over(const QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The image `grab` gives once it holds still: grabbed again after every 100 ms of events until
// three grabs in a row are alike, or until `ms` milliseconds have passed (the last grab then).
inline QImage settled(const std::function<QImage()>& grab, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QImage last = grab();
    for (int alike = 0; alike < 2 && t.elapsed() < ms;) {
        run_for(100);
        QImage next = grab();
        alike = next == last ? alike + 1 : 0;
        last = std::move(next);
    }
    return last;
}

// What the screen shows over the widget once it holds still.
inline QImage settled_screen_over(const QWidget* widget, int ms = 20000)
{
    return settled([widget] { return screen_over(widget); }, ms);
}

} // namespace qvtest
