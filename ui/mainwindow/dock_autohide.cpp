#include "ui/mainwindow/dock_autohide.h"

#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QDockWidget>
#include <QVariant>

#include <algorithm>

c_dock_fold dock_fold_state(const QDockWidget* dock)
{
    c_dock_fold s;
    s.folded = dock->property("fold").toBool();
    s.auto_fold = dock->property("auto_fold").toBool();
    s.fold_width = dock->property("fold_width").toInt();
    s.fold_height = dock->property("fold_height").toInt();
    return s;
}

void set_dock_fold_state(QDockWidget* dock, const c_dock_fold& s)
{
    dock->setProperty("fold", s.folded);
    dock->setProperty("auto_fold", s.auto_fold);
    dock->setProperty("fold_width", s.fold_width);
    dock->setProperty("fold_height", s.fold_height);
}

namespace {
bool inside(int x, int y, const QRect& r)
{
    return r.left() <= x && x < r.left() + r.width() && r.top() <= y && y < r.top() + r.height();
}
} // namespace

void app_float_dock_autohide(int x, int y, QDockWidget* dock)
{
    if (!dock || !dock->isVisible() || !dock->isFloating())
        return;
    c_dock_fold s = dock_fold_state(dock);
    const QRect client = dock->geometry();
    // The window with its title bar, as the user sees it.
    const QRect frame = dock->frameGeometry();
    if (s.folded) {
        // The top row of the screen over the strip.  (The strip itself lies at row 15: only
        // its title bar, where there is one, reaches row 0, so the row is tested across the
        // strip's width instead of inside its frame.)
        if (y == 0 && frame.left() <= x && x < frame.left() + frame.width()) {
            s.folded = false;
            set_dock_fold_state(dock, s);
            dock->setGeometry(client.left(), client.top(), s.fold_width, s.fold_height);
        }
        return;
    }
    if (s.auto_fold && GetKeyState(VK_LBUTTON) >= 0 && !inside(x, y, frame) && frame.top() <= 0) {
        s.fold_width = client.width();
        s.fold_height = client.height();
        s.folded = true;
        set_dock_fold_state(dock, s);
        dock->setGeometry(client.left(), 15, std::min(client.width(), 135), 1);
    }
}

void app_docks_autohide()
{
    paint::c_ui_mgr* mgr = paint::get_ui_mgr();
    if (!mgr)
        return;
    POINT p{};
    GetCursorPos(&p);
    // The docks are the window's own children: a search through every widget of every panel
    // (a row of the layer list has five) would cost each idle pass a walk of them all.
    for (TQuorvelForm* form : mgr->forms())
        for (QDockWidget* dock : form->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
            app_float_dock_autohide(p.x, p.y, dock);
}
