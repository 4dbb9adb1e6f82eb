/*
 * Turns left-button events into a click for QQVButton and into a command menu for QPopupButton. A
 * press sets `pressed`, a drag keeps it in step with the pointer, and the release tests its own
 * position before it reports a click. The menu's actions carry their command ids as data, read
 * back once to enable them and again to run the chosen one.
 */
#include "ui/widgets/base/buttons.h"

#include "seams/app/app_commands.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPointF>

void QQVButton::left_down(int, int)
{
    pressed = true;
    redraw();
}

void QQVButton::left_drag(int x, int y)
{
    const bool now = inside(x, y);
    // Repaints only when the pointer crosses the button's edge, not at every move.
    if (now != pressed) {
        pressed = now;
        redraw();
    }
}

void QQVButton::left_up(int x, int y)
{
    // Cleared before clicked() runs, so an override already finds the button released.
    pressed = false;
    redraw();
    if (inside(x, y))
        clicked();
}

QPopupButton::QPopupButton() : CWidget(nullptr), menu(new QMenu)
{
    set_widget_size(this, 20, 20);
}

QPopupButton::~QPopupButton()
{
    delete menu;
    // The entries have no parent: the button owns them.
    qDeleteAll(actions);
}

void QPopupButton::add_command(const QString& text, int command_id)
{
    auto* action = new QAction(text, nullptr);
    action->setData(command_id);
    actions.append(action);
    menu->addAction(action);
    connect(action, &QAction::triggered, this, &QPopupButton::exec_cmd);
}

void QPopupButton::left_down(int x, int y)
{
    for (QAction* action : actions)
        action->setEnabled(is_command_enabled(action->data().toInt()));
    // popup() returns at once; the choice arrives later through exec_cmd().
    menu->popup(mapToGlobal(QPoint(x, y)));
}

void QPopupButton::exec_cmd(bool)
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        exec_command(action->data().toInt());
}

void QPopupButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 2, 2);
    const QPointF triangle[3] = {QPointF(5, 3), QPointF(5, height() - 4), QPointF(width() - 4, height() / 2.0)};
    p.drawPolygon(triangle, 3);
}
