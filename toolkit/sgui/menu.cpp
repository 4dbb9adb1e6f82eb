/*
 * Wraps a root item as a menu and shows popups through one shared owner window, which popup_for
 * sets before popup reads it.
 */
#include "toolkit/sgui/menu.h"

namespace {
HWND g_popup_owner = nullptr;
}

HWND toolkit_popup_owner()
{
    return g_popup_owner;
}

void set_toolkit_popup_owner(HWND window)
{
    g_popup_owner = window;
}

HWND toolkit_top_window(TControl* control)
{
    if (!control)
        return nullptr;
    while (control->parent())
        control = control->parent();
    // Reads the stored handle and does not call handle(), so asking creates no window.
    return control->window_handle;
}

TMenu::TMenu(void* owner) : root(new TMenuItem(owner)) {}

TMenu::~TMenu()
{
    delete root;
}

TPopupMenu::TPopupMenu(void* owner) : TMenu(owner)
{
    root->popup = true;
}

void TPopupMenu::popup(int x, int y)
{
    on_popup();
    TrackPopupMenu(handle(), 0, x, y, 0, toolkit_popup_owner(), nullptr);
}

void TPopupMenu::popup_for(TControl* opener, int x, int y)
{
    set_toolkit_popup_owner(toolkit_top_window(opener));
    popup(x, y);
}
