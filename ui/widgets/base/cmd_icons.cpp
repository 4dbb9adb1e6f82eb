/*
 * Finds a command's row in the command table and derives from it what a button shows. The icon's
 * file name becomes a path under the application folder and then a pixmap; the name is chosen by
 * the interface language at each call.
 */
#include "ui/widgets/base/cmd_icons.h"

#include "seams/app/command_ids.h"
#include "foundation/interface_language.h"
#include "platform/pixmap_file.h"

#include <QCoreApplication>

QString cmd_icon_table(int id)
{
    const paint::command_row* row = paint::find_command_row(id);
    // An unknown id and a row without an icon give the same empty string.
    return row && row->icon ? QString::fromLatin1(row->icon) : QString();
}

QPixmap cmd_icon_pixmap(int id)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/icon/") + cmd_icon_table(id);
    return platform::load_pixmap_file(path);
}

QPixmap cmd_icon(int id)
{
    return cmd_icon_pixmap(id);
}

QString cmd_display_name(int id)
{
    const paint::command_row* row = paint::find_command_row(id);
    if (!row || !row->name_japanese)
        return QStringLiteral("???");
    return QString::fromUtf8(paint::interface_is_japanese() ? row->name_japanese : row->name_english);
}
