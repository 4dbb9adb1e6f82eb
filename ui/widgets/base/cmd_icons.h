// What a command button shows of a command: its icon, a file name per command id loaded from the
// "icon" folder beside the program, and its short display name in the interface language.
#pragma once

#include <QPixmap>
#include <QString>

// The icon file of a command ("cmd/undo.png" ...); empty for a command without an icon.
QString cmd_icon_table(int id);
// The icon of a command: the application folder, "/icon/" and the file name, loaded with the
// format guessed from the file when something exists at that path; otherwise (and for a
// command without an icon, whose path is the folder itself) a null pixmap.
QPixmap cmd_icon_pixmap(int id);
// The same, under the name the command buttons call.
QPixmap cmd_icon(int id);

// The command's short name in the interface language; "???" for an id the command table does
// not name.
QString cmd_display_name(int id);
