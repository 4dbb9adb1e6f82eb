/*
 * Forwards both slots to the virtual on_sender with sender(), which is null when a slot is called
 * directly.
 */
#include "ui/mainwindow/layout_window.h"

CLayoutWindow::CLayoutWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::VerticalTabs);
}

void CLayoutWindow::btn_clicked()
{
    on_sender(sender());
}

void CLayoutWindow::action_triggerd()
{
    on_sender(sender());
}
