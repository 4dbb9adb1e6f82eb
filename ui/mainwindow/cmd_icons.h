// The icons of the command buttons, read from the program's "icon" folder.
#pragma once

#include <QPixmap>
#include <QString>

// The icon file of a command under the icon folder; empty for a command without one.
QString cmd_icon_table(int id);
// The icon: the program folder, "/icon/" and the file name, loaded when that path exists;
// otherwise a null pixmap.
QPixmap cmd_icon_pixmap(int id);
