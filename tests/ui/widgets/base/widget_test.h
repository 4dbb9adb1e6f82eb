// What the widget-base tests share: the Qt application, real mouse events sent through it, and
// a widget's pixels as it paints them.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace qvtest {

inline QApplication& widget_app()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    static int argc = 1;
    static char name[] = "test_widgets";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline void settle_events()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A mouse event through the application (so it propagates as Qt's own events do).
inline bool send_mouse_event(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                             QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// What the widget paints, pixel for pixel (RGB32).
inline QImage painted(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace qvtest
