/*
 * Ties a form to its menu bar, its closing question and the application's quit. A menu given
 * before the window exists is attached by after_create, a later one directly by set_menu.
 */
#include "toolkit/sgui/form.h"

#include "toolkit/sgui/menu.h"

TCustomForm::~TCustomForm()
{
    focus_check_passes = false;
    delete menu;
}

bool TCustomForm::can_close()
{
    bool can = true;
    on_close_query(this, &can);
    return can;
}

bool TCustomForm::close()
{
    if (can_close() && main_window && Application)
        Application->quit();
    return false;
}

void TCustomForm::check_focus()
{
    if (focus_check_passes)
        return;
    if (is_visible() && parent())
        return;
    throw "cannot focus";
}

void TCustomForm::after_create()
{
    if (menu)
        SetMenu(window_handle, menu->handle());
}

void TCustomForm::show()
{
    // The window must exist before it can be shown and raised.
    handle();
    set_visible(true);
    bring_to_front();
}

void TCustomForm::set_menu(TMainMenu* main_menu)
{
    if (menu)
        menu->set_owner_form(nullptr);
    menu = main_menu;
    if (!main_menu)
        return;
    main_menu->set_owner_form(this);
    if (window_handle && GetMenu(window_handle) != main_menu->handle())
        SetMenu(window_handle, main_menu->handle());
}
