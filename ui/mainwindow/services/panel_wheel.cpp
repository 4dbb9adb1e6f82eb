#include "ui/mainwindow/services/panel_wheel.h"

#include "ui/mainwindow/services/fesk_panel.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace {

// Whether the widget lies inside a dock panel (the panel itself does not).
bool inside_panel(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const FeskPanel*>(w))
            return true;
        if (w->isWindow())
            return false;
    }
    return false;
}

// The view whose content the widget scrolls: the view itself or the view of its viewport.
QAbstractScrollArea* view_of(QWidget* widget)
{
    if (auto* view = qobject_cast<QAbstractScrollArea*>(widget))
        return view;
    auto* view = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    return view && view->viewport() == widget ? view : nullptr;
}

// Whether the view can still move the way the wheel turns: the bar of the wheel's direction
// (across when it turns more across than down, as the views choose it) short of its end.
bool view_can_move(const QAbstractScrollArea* view, const QWheelEvent& wheel)
{
    const QPoint turn = wheel.angleDelta();
    const bool across = std::abs(turn.x()) > std::abs(turn.y());
    const QScrollBar* bar = across ? view->horizontalScrollBar() : view->verticalScrollBar();
    int delta = across ? turn.x() : turn.y();
    if (wheel.inverted())
        delta = -delta;
    // Turning away from the user (a positive delta) moves toward the start.
    return delta > 0 ? bar->value() > bar->minimum() : delta < 0 && bar->value() < bar->maximum();
}

// Whether a press on the widget moves the wheel's focus: a press in a popup (a combo box's
// list) keeps it where it was, every other press takes it to the pressed control or away.
bool press_moves_wheel_focus(const QWidget* widget)
{
    return widget->window()->windowType() != Qt::Popup;
}

bool takes_wheel(QWidget* widget, const QWheelEvent& wheel, const QWidget* clicked)
{
    if (widget->hasFocus() || qobject_cast<QScrollBar*>(widget))
        return true;
    // The dock controls take no keyboard focus (the keys belong to the canvas), so the control
    // last clicked counts as the focused one for the wheel.
    if (clicked && (widget == clicked || clicked->isAncestorOf(widget)))
        return true;
    const QAbstractScrollArea* view = view_of(widget);
    return view && view_can_move(view, wheel);
}

class c_panel_wheel : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // Qt hands a press to the widget under the pointer, then to each parent in turn until
            // one takes it: the last to see it is the control that took it.
            if (press_moves_wheel_focus(widget))
                clicked_ = inside_panel(widget) ? widget : nullptr;
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        if (!inside_panel(widget) || takes_wheel(widget, *static_cast<QWheelEvent*>(event), clicked_))
            return false;
        // Passed over: Qt hands the wheel, still not taken, to the parent.
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> clicked_;
};

} // namespace

void install_panel_wheel()
{
    static QPointer<c_panel_wheel> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new c_panel_wheel(app);
    app->installEventFilter(installed);
}
