// The icons of the command buttons: a file name per command id, loaded from the "icon" folder
// beside the program.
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
