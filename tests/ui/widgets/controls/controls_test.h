// What the control tests share: the Qt application, mouse presses, drags and releases sent as
// Qt's own events, and typed keys that go where Qt's keyboard grab sends them.
#pragma once

#include "platform/keyboard.h"
#include "tests/ui/widgets/base/widget_test.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace qvtest {

// A base to list first, so that the Qt application exists before the widget is made.
struct WithApp {
    WithApp() { widget_app(); }
};

inline void press(QWidget* w, int x, int y = 5)
{
    send_mouse_event(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(x, y));
}
inline void drag(QWidget* w, int x, int y = 5)
{
    send_mouse_event(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(x, y));
}
inline void release(QWidget* w, int x, int y = 5)
{
    send_mouse_event(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(x, y));
}
inline void click(QWidget* w, int x, int y = 5)
{
    press(w, x, y);
    release(w, x, y);
}

// A key with its text, delivered to the widget holding the keyboard grab (else to `fallback`).
inline void type_key(QWidget* fallback, int key, const QString& text)
{
    QWidget* target = QWidget::keyboardGrabber() ? QWidget::keyboardGrabber() : fallback;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

// Shift held in the platform's key table while it lives.
struct ShiftHeld {
    ShiftHeld() { platform::set_key_down(VK_SHIFT, true); }
    ~ShiftHeld() { platform::set_key_down(VK_SHIFT, false); }
};

} // namespace qvtest
