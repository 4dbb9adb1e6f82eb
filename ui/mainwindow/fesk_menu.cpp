/*
 * Turns command ids into actions that carry their id as data, so a single slot can serve them all:
 * a triggered action's id is read back and handed to exec_command. The wrapper keeps its own list
 * of the actions it made, and the opening and closing of the attached menu walk that list, not the
 * menu's contents. Attaching comes first, because items made earlier are recorded but appear in no
 * menu.
 */
#include "ui/mainwindow/fesk_menu.h"

#include "seams/app/app_commands.h"
#include "foundation/interface_language.h"
#include "ui/mainwindow/cmd_mgr.h"

#include <QAction>
#include <QMenu>

FeskMenu::FeskMenu() = default;

FeskMenu::~FeskMenu() = default;

void FeskMenu::attach(QMenu* menu)
{
    menu_ = menu;
    connect(menu, &QMenu::aboutToShow, this, &FeskMenu::menu_show);
    connect(menu, &QMenu::aboutToHide, this, &FeskMenu::menu_hide);
}

QAction* FeskMenu::add_item(const char* japanese, const char* english, int id)
{
    QAction* action = make_action(id, ui_text(japanese, english));
    if (menu_)
        menu_->addAction(action);
    return action;
}

QAction* FeskMenu::add_command(int id)
{
    QAction* action = make_action(id, cmd_name(id));
    if (menu_)
        menu_->addAction(action);
    return action;
}

QAction* FeskMenu::make_action(int id, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    // Visibility is settled once here; only the check mark and the enabled state are refreshed
    // when the menu opens.
    action->setVisible(cmd_visible(id));
    action->setCheckable(cmd_checkable(id));
    QList<QKeySequence> keys;
    cmd_shortcuts(keys, id);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, &FeskMenu::exec_qv_cmd);
    actions_.push_back(action);
    return action;
}

void FeskMenu::add_separator()
{
    if (menu_)
        menu_->addSeparator();
}

QMenu* FeskMenu::add_submenu(const char* japanese, const char* english)
{
    return add_plain_submenu(menu_, ui_text(japanese, english));
}

void FeskMenu::exec_qv_cmd()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    exec_command(action->data().toInt());
}

void FeskMenu::menu_show()
{
    for (int i = 0; i < actions_.size(); ++i) {
        QAction* action = actions_[i];
        const int id = action->data().toInt();
        // Qt flips a checkable action's mark by itself when it fires, so the command's real state
        // is put back here.
        action->setChecked(cmd_checked(id));
        action->setEnabled(is_command_enabled(id));
    }
}

void FeskMenu::menu_hide()
{
    for (int i = 0; i < actions_.size(); ++i)
        actions_[i]->setEnabled(true);
}

QMenu* add_plain_submenu(QMenu* menu, const QString& title)
{
    return menu->addMenu(title);
}

QString ui_text(const char* japanese, const char* english)
{
    return QString::fromUtf8(paint::interface_is_japanese() ? japanese : english);
}
