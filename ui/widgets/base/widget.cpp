/*
 * Routes Qt's mouse and resize events into overridable hooks and supplies small geometry helpers.
 * The press, move and release handlers update the held and Shift flags before calling a hook, so
 * an override sees the state of its own event. A width set through set_width that changes the size
 * comes back as a resize event and ends in on_layout.
 */
#include "ui/widgets/base/widget.h"

#include <QMouseEvent>
#include <QResizeEvent>

CWidget::CWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

int CWidget::height_for_width(int)
{
    return height();
}

void CWidget::on_resize(int, int)
{
    on_layout();
}

void CWidget::left_down(int x, int y)
{
    left_down2(x, y, 0);
}

void CWidget::left_drag(int x, int y)
{
    left_drag2(x, y, 0);
}

void CWidget::left_up(int x, int y)
{
    left_up2(x, y, 0);
}

void CWidget::left_double_click(int x, int y)
{
    left_double_click2(x, y, 0);
}

void CWidget::mouse_hover(int x, int y)
{
    mouse_hover2(x, y, 0);
}

void CWidget::set_width(int width)
{
    set_widget_width(this, width);
}

void CWidget::set_minimum_size(int width, int height)
{
    setMinimumSize(width, height);
}

void CWidget::mousePressEvent(QMouseEvent* e)
{
    shift_held = (e->modifiers() & Qt::ShiftModifier) != 0;
    if (e->button() == Qt::LeftButton) {
        left_held = true;
        left_down(e->x(), e->y());
    } else if (e->button() == Qt::RightButton) {
        right_held = true;
        right_down(e->x(), e->y());
    }
}

void CWidget::mouseMoveEvent(QMouseEvent* e)
{
    shift_held = (e->modifiers() & Qt::ShiftModifier) != 0;
    // With both buttons down, moves go to left_drag until the left release, then to right_drag.
    if (left_held)
        left_drag(e->x(), e->y());
    else if (right_held)
        right_drag(e->x(), e->y());
    else
        mouse_hover(e->x(), e->y());
}

void CWidget::mouseReleaseEvent(QMouseEvent* e)
{
    shift_held = (e->modifiers() & Qt::ShiftModifier) != 0;
    if (e->button() == Qt::LeftButton) {
        left_held = false;
        left_up(e->x(), e->y());
    } else if (e->button() == Qt::RightButton) {
        right_held = false;
        right_up(e->x(), e->y());
    }
}

void CWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this in place of the second press, so left_held stays false and, with right_held
    // also false, moves before the release reach mouse_hover.
    if (e->button() == Qt::LeftButton)
        left_double_click(e->x(), e->y());
}

void CWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    on_resize(e->size().width(), e->size().height());
}

CLayoutWidget::CLayoutWidget() : CWidget(nullptr) {}

void CLayoutWidget::btn_clicked()
{
    // sender() is valid only while a signal is running this slot; a direct call passes null.
    sender_hook(sender());
}

void CLayoutWidget::action_triggerd()
{
    sender_hook(sender());
}

void set_widget_size(QWidget* widget, int w, int h)
{
    // Size limits still apply: with a minimum width of 50, asking for 30 gives 50.
    widget->setGeometry(widget->x(), widget->y(), w, h);
}

void set_widget_width(QWidget* widget, int w)
{
    set_widget_size(widget, w, widget->height());
}

void set_widget_pos(QWidget* widget, int x, int y)
{
    widget->move(x, y);
}
