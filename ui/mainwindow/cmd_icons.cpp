#include "ui/mainwindow/cmd_icons.h"

#include <QCoreApplication>
#include <QFileInfo>

QString cmd_icon_table(int id)
{
    struct c_icon {
        int id;
        const char* file;
    };
    static const c_icon icons[] = {
        {33537, "cmd/undo.png"},      {33538, "cmd/redo.png"},       {34049, "new_layer.bmp"},
        {34051, "del_layer.bmp"},     {34058, "cmd/clear_layer.png"}, {34105, "new_folder.bmp"},
        {34326, "new_layer.bmp"},     {34327, "del_layer.bmp"},      {35602, "zoomin_s.bmp"},
        {35603, "zoomout_s.bmp"},     {35604, "scale1.bmp"},         {35607, "rotate_reset.bmp"},
        {35616, "cmd/hreverse.png"},  {35640, "rotate_cw.bmp"},      {35641, "rotate_ccw.bmp"},
    };
    for (const c_icon& icon : icons) {
        if (icon.id == id)
            return QString::fromLatin1(icon.file);
    }
    return QString();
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
