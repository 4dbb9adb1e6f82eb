// The menu wrapper: turns command ids into menu actions of one QMenu, runs the command of the
// action that fires, and refreshes its actions' check marks and enabled states each time the
// menu opens (and enables them all again when it closes, so that the shortcut of a command
// that was disabled while the menu was open still reaches the dispatcher, which checks
// enablement itself).
#pragma once

#include "foundation/ptrvector.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;

class FeskMenu : public QObject {
    Q_OBJECT
public:
    // No parent; the actions it makes are its children and go with it.
    FeskMenu();
    ~FeskMenu() override;

    // Serves the menu from now on: its opening and closing refresh the wrapper's actions.
    void attach(QMenu* menu);
    // A command action appended to the menu, with the Japanese text while the interface
    // language is Japanese, else the English one (UTF-8 texts).
    QAction* add_item(const char* japanese, const char* english, int id);
    // A command action appended to the menu with the command's display name as text.
    QAction* add_command(int id);
    // A command action recorded in the wrapper but placed in no menu: the id as its data,
    // visible, checkable and with shortcuts as the command display information says, and
    // connected to exec_qv_cmd.
    QAction* make_action(int id, const QString& text);
    void add_separator();
    // A submenu appended to the menu, titled by the interface language.
    QMenu* add_submenu(const char* japanese, const char* english);

    QMenu* menu() const { return menu_; }
    const ptrvector<QAction>& actions() const { return actions_; }

public slots:
    // The id in the data of the QAction that sent the signal goes to exec_command; nothing
    // happens for any other sender.
    void exec_qv_cmd();
    // Every action of the wrapper gets its check mark and its enabled state now.
    void menu_show();
    // Every action of the wrapper is enabled again.
    void menu_hide();

private:
    ptrvector<QAction> actions_;
    QMenu* menu_ = nullptr;
};

// A submenu with this title appended to the menu.
QMenu* add_plain_submenu(QMenu* menu, const QString& title);

// The text of a two-language label as the interface language picks it (UTF-8 texts).
QString ui_text(const char* japanese, const char* english);
