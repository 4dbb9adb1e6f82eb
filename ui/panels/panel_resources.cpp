/*
 * Gives panels the program folder as a QString and the application's layer pixmaps, with null
 * pixmaps reported as absent.
 */
#include "ui/panels/panel_resources.h"

#include "seams/app/app_seam.h"
#include "platform/path_map.h"

#include <QPixmap>

QString app_dir_path()
{
    return QString::fromLocal8Bit(platform::to_system_path(get_app_dir()).c_str());
}

const QPixmap* loaded_layer_pixmap(int index)
{
    const QPixmap* pixmap = app_layer_pixmap(index);
    return pixmap && !pixmap->isNull() ? pixmap : nullptr;
}
