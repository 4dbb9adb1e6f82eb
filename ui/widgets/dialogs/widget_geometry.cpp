/*
 * Carries a window's rectangle between the widget and the layout settings file. The overloads
 * taking one key build four keys from it and hand over to the overloads taking four, which do the
 * reading and writing. Restoring reads with the widget's present geometry as defaults, swaps out
 * an implausible size, then pulls the position onto the desktop before the widget is moved. Saving
 * writes the four numbers as they are, so odd values are dealt with on the next restore.
 */
#include "ui/widgets/dialogs/widget_geometry.h"

#include "foundation/config.h"
#include "foundation/config_file.h"
#include "platform/screen_metrics.h"

#include <QWidget>

namespace {
paint::c_config_file* layout_file()
{
    return paint::g_config ? paint::g_config->layout_file() : nullptr;
}

// A position on the axis of the desktop from `low` to `high`: not before its start, and at
// least 32 pixels in from its end (else 64 in, so that a title bar stays to grab).
int keep_on_desktop(int at, int low, int high)
{
    if (at < low)
        at = low;
    // On an axis from 0 to 1920 a stored 1900 is beyond 1888 and becomes 1856, while 1888 itself
    // stays.
    if (at > high - 32)
        at = high - 64;
    return at;
}

bool plausible_size(int width, int height)
{
    return width > 0 && height > 0 && width <= 100000 && height <= 100000;
}

c_geometry_keys suffixed_keys(const std::string& key)
{
    return c_geometry_keys{key + ".left", key + ".top", key + ".width", key + ".height"};
}
} // namespace

void restore_widget_geometry(const std::string& key, QWidget* widget)
{
    restore_widget_geometry(suffixed_keys(key), widget);
}

void save_widget_geometry(const std::string& key, const QWidget* widget)
{
    save_widget_geometry(suffixed_keys(key), widget);
}

void restore_widget_geometry(const c_geometry_keys& keys, QWidget* widget)
{
    paint::c_config_file* file = layout_file();
    if (!file || !widget)
        return;
    const QRect now = widget->geometry();
    const int left = file->get_int_or(keys.left, now.x());
    const int top = file->get_int_or(keys.top, now.y());
    int width = file->get_int_or(keys.width, now.width());
    int height = file->get_int_or(keys.height, now.height());
    // Width and height are replaced as a pair: a stored 0 by 600 drops the 600 as well.
    if (!plausible_size(width, height)) {
        width = now.width();
        height = now.height();
    }
    // The virtual screen spans the monitors and its origin is negative when one lies left of or
    // above the primary, so the ends are counted from the origin.
    const int desk_left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int desk_top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int desk_right = desk_left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int desk_bottom = desk_top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    widget->setGeometry(keep_on_desktop(left, desk_left, desk_right), keep_on_desktop(top, desk_top, desk_bottom),
                        width, height);
}

void save_widget_geometry(const c_geometry_keys& keys, const QWidget* widget)
{
    paint::c_config_file* file = layout_file();
    if (!file || !widget)
        return;
    const QRect g = widget->geometry();
    file->set_int(keys.left, g.x());
    file->set_int(keys.top, g.y());
    file->set_int(keys.width, g.width());
    file->set_int(keys.height, g.height());
}
