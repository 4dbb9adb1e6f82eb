/*
 * Looks up a command's icon name and loads that file from the icon folder beside the executable; a
 * missing row, name or file gives a null pixmap, not an error.
 */
#include "ui/mainwindow/cmd_icons.h"

#include "seams/app/command_ids.h"

#include <QCoreApplication>
#include <QFileInfo>

QString cmd_icon_table(int id)
{
    const paint::command_row* row = paint::find_command_row(id);
    return row && row->icon ? QString::fromLatin1(row->icon) : QString();
}

QPixmap cmd_icon_pixmap(int id)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/icon/") + cmd_icon_table(id);
    QPixmap pixmap;
    if (QFileInfo::exists(path))
        pixmap.load(path);
    return pixmap;
}

QPixmap cmd_icon(int id)
{
    return cmd_icon_pixmap(id);
}
