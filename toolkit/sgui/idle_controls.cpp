/*
 * Holds two lists of non-owning pointers, one per control type, which share the same add and
 * remove templates. A control must remove itself before it dies, or the list keeps a dangling
 * pointer.
 */
#include "toolkit/sgui/idle_controls.h"

#include <algorithm>

namespace {

std::vector<sgui::TWinControl2*>& controls()
{
    // Created on first use, so registration works even during static initialisation.
    static std::vector<sgui::TWinControl2*> list;
    return list;
}

std::vector<sgui::TGraphicControl2*>& graphics()
{
    static std::vector<sgui::TGraphicControl2*> list;
    return list;
}

template <class T>
void add(std::vector<T*>& list, T* control)
{
    if (control && std::find(list.begin(), list.end(), control) == list.end())
        list.push_back(control);
}

template <class T>
void remove(std::vector<T*>& list, T* control)
{
    list.erase(std::remove(list.begin(), list.end(), control), list.end());
}

} // namespace

void app_add_idle_control(sgui::TWinControl2* control)
{
    add(controls(), control);
}

void app_remove_idle_control(sgui::TWinControl2* control)
{
    remove(controls(), control);
}

void app_add_idle_graphic(sgui::TGraphicControl2* control)
{
    add(graphics(), control);
}

void app_remove_idle_graphic(sgui::TGraphicControl2* control)
{
    remove(graphics(), control);
}

const std::vector<sgui::TWinControl2*>& idle_controls()
{
    // This is the live list, not a copy: registering or removing while walking it invalidates
    // iterators.
    return controls();
}

const std::vector<sgui::TGraphicControl2*>& idle_graphics()
{
    return graphics();
}
