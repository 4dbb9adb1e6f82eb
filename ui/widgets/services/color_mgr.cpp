/*
 * Keeps the global pointer to the colour model and tells the model's listeners when the
 * transparent switch flips; the free functions go through that pointer and do nothing or give a
 * fixed answer while it is null.
 */
#include "ui/widgets/services/color_mgr.h"

namespace paint {

namespace {
ColorMgr* g_color_mgr = nullptr;
}

void ColorMgr::add_listener(ColorListener* listener)
{
    listeners.push_back(listener);
}

void ColorMgr::remove_listener(ColorListener* listener)
{
    listeners.remove(listener);
}

void ColorMgr::set_transparent(bool on)
{
    if (transparent == on)
        return;
    transparent = on;
    // The new value is stored before this loop, so a listener that reads the switch back already
    // sees it.
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_transparent_changed();
}

ColorMgr* get_color_mgr()
{
    return g_color_mgr;
}

void set_color_mgr(ColorMgr* model)
{
    g_color_mgr = model;
}

bool is_transparent_color()
{
    return g_color_mgr && g_color_mgr->transparent;
}

void set_transparent_color(bool on)
{
    if (g_color_mgr)
        g_color_mgr->set_transparent(on);
}

int get_layer_mask_color()
{
    return g_color_mgr ? g_color_mgr->layer_mask_gray : 255;
}

} // namespace paint
