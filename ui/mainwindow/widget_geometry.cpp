/*
 * Keeps a widget's position and size as four integers under its key in the layout settings, and
 * falls back on the live geometry for any value not stored.
 */
#include "ui/mainwindow/widget_geometry.h"

#include "foundation/config.h"
#include "foundation/config_file.h"

#include <QWidget>

namespace {
// Looked up on each call, so both functions simply do nothing while g_config is null.
paint::c_config_file* layout_file()
{
    return paint::g_config ? paint::g_config->layout_file() : nullptr;
}
} // namespace

void restore_widget_geometry(const std::string& key, QWidget* widget)
{
    paint::c_config_file* file = layout_file();
    if (!file || !widget)
        return;
    // Each value has its own default: with only ".left" stored as 50, a widget at (10, 20) sized
    // 300 by 200 goes to (50, 20) and keeps its size.
    const QRect now = widget->geometry();
    const int left = file->get_int_or(key + ".left", now.x());
    const int top = file->get_int_or(key + ".top", now.y());
    const int width = file->get_int_or(key + ".width", now.width());
    const int height = file->get_int_or(key + ".height", now.height());
    // A stored size that no window can have keeps the window's own.
    if (width <= 0 || height <= 0 || width > 100000 || height > 100000)
        widget->move(left, top);
    else
        widget->setGeometry(left, top, width, height);
}

void save_widget_geometry(const std::string& key, const QWidget* widget)
{
    paint::c_config_file* file = layout_file();
    if (!file || !widget)
        return;
    const QRect g = widget->geometry();
    file->set_int(key + ".left", g.x());
    file->set_int(key + ".top", g.y());
    file->set_int(key + ".width", g.width());
    file->set_int(key + ".height", g.height());
}
