/*
 * Draws the two colour squares and the transparency toggle, and turns clicks on them into changes
 * of the colour model. A click goes out through the ColorMgr or a command and repaints nothing
 * itself; squares are redrawn or raised, and the toggle redrawn, when the notifications reach
 * CFBColorCtrl.
 */
#include "ui/widgets/controls/fb_color_ctrl.h"

#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "ui/widgets/base/painter.h"
#include "color/color_mgr.h"

#include <QPaintEvent>

void CFBColorCtrl::CColorCtrl::left_down(int, int)
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    if (!mgr)
        return;
    mgr->select_index(index);
    // The command switches the state over, so it is sent only while transparency is on; sent while
    // off, it would turn it on.
    if (mgr->transparent())
        exec_command(paint::CMD_TRANSPARENT_COLOR);
}

void CFBColorCtrl::CColorCtrl::paintEvent(QPaintEvent*)
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    CPainter painter(this);
    fill_rect_rgb(painter, 0, 0, width(), height(), mgr ? mgr->get_rgb_at(index) : paint::Rgb());
}

void CFBColorCtrl::CTpColorCtrl::left_down(int, int)
{
    exec_command(paint::CMD_TRANSPARENT_COLOR);
}

void CFBColorCtrl::CTpColorCtrl::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    CPainter painter(this);
    painter.fillRect(0, 0, w, h, Qt::gray);
    painter.fillRect(0, 0, w / 2, h / 2, Qt::white);
    painter.fillRect(w / 2, h / 2, w / 2, h / 2, Qt::white);
    paint::ColorMgr* mgr = paint::get_color_mgr();
    if (mgr && mgr->transparent()) {
        painter.set_pen(Qt::red);
        // A one-pixel outline reaches one pixel past the given size, hence 11 for a toggle 12
        // wide.
        painter.drawRect(0, 0, w - 1, h - 1);
    }
}

CFBColorCtrl::CFBColorCtrl()
{
    resize(40, 40);
    squares[0] = new CColorCtrl(0);
    squares[1] = new CColorCtrl(1);
    toggle = new CTpColorCtrl;
    // Children stack in the order they are parented: the active slot's square goes last.
    paint::ColorMgr* mgr = paint::get_color_mgr();
    // The square parented first lies underneath: slot 0 when slot 1 is active, slot 1 when slot 0
    // is active or there is no model.
    const int first = mgr && mgr->active_index() != 0 ? 0 : 1;
    squares[first]->setParent(this);
    squares[1 - first]->setParent(this);
    toggle->setParent(this);
    squares[0]->setGeometry(4, 4, 20, 20);
    squares[1]->setGeometry(18, 18, 20, 20);
    toggle->setGeometry(0, 26, 12, 12);
}

void CFBColorCtrl::on_color_changed(const paint::RgbHsv&, int index)
{
    if (index == 0 || index == 1)
        squares[index]->redraw();
}

void CFBColorCtrl::on_select_index(const paint::RgbHsv&, int index)
{
    if (index == 0 || index == 1)
        squares[index]->raise();
}

void CFBColorCtrl::on_state_changed()
{
    toggle->redraw();
}
