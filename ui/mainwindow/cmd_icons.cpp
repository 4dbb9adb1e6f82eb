#include "ui/mainwindow/cmd_icons.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct c_cmd_icon {
    int id;
    const char* file;
};

const c_cmd_icon k_icons[] = {
    {33537, "cmd/undo.png"},
    {33538, "cmd/redo.png"},
    {34058, "cmd/clear_layer.png"},
    {35616, "cmd/hreverse.png"},
};

} // namespace

QString cmd_icon_table(int id)
{
    for (const c_cmd_icon& icon : k_icons)
        if (icon.id == id)
            return QString::fromLatin1(icon.file);
    return QString();
}

QPixmap cmd_icon_pixmap(int id)
{
    const QString path = QCoreApplication::applicationDirPath() + "/icon/" + cmd_icon_table(id);
    QPixmap pixmap;
    if (QFileInfo::exists(path))
        pixmap.load(path);
    return pixmap;
}
