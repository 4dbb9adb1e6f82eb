// What the interface shows of a command id: its short display name in the interface language,
// whether it carries a check mark and whether that mark is set now, whether it is visible, and
// its keyboard shortcuts as key sequences.
//
// Nothing here is remembered: every answer is read on each call from the settings, the colour
// model, the current brush, the active picture, the active canvas view and the command table.
// An id that none of the tables knows is named "???", is neither checkable nor checked, is
// visible and has no shortcuts.
#pragma once

#include "foundation/key_combo.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class c_cmd_mgr : public QObject {
public:
    // The one instance, made on first use and kept until the process ends.
    static c_cmd_mgr* instance();

    QString command_name(int id) const;
    bool is_checkable(int id) const;
    bool is_checked(int id) const;
    // Appends one key sequence for each non-empty key combination of the command's record, in
    // slot order; a command without a record leaves the list as it is.
    void shortcuts(QList<QKeySequence>& list, int id) const;

private:
    c_cmd_mgr() = default;
};

QString cmd_name(int id);
void cmd_shortcuts(QList<QKeySequence>& list, int id);
bool cmd_checkable(int id);
bool cmd_checked(int id);
// Every command is visible.
bool cmd_visible(int id);

// The text of a key combination: "Ctrl", "Shift", "Alt" as set, then the key's name, joined by
// "+" (Ctrl and Shift with F1 give "Ctrl+Shift+F1").
QString key_combo_text(const paint::c_key_combo& combo);
// The name of a virtual-key code on the Japanese keyboard layout ("F1", "PgDown", "num0",
// "＼" ...); a code without a name is the character of that code.
QString key_name(int vk);
