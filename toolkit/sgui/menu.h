// Toolkit menus: a root item whose children are the entries, the main menu of a form and the
// popup menu.  A chosen entry comes back as WM_COMMAND to the window that owns the menu, whose
// message switch runs the entry's click event through the application's command table.
#pragma once

#include "toolkit/sgui/menu_item.h"

class TCustomForm;
class TControl;

class TMenu {
public:
    explicit TMenu(void* owner = nullptr);
    // Deletes the root item (the entries belong to whoever made them).
    virtual ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    HMENU handle() { return root->handle(); }
    void set_owner_form(TCustomForm* form) { owner_form = form; }

    TMenuItem* root;
    TCustomForm* owner_form = nullptr;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(void* owner = nullptr) : TMenu(owner) {}
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(void* owner = nullptr);
    // Runs before the menu is shown.
    virtual void on_popup() {}
    // Shows the menu at the screen point, owned by the toolkit's popup owner window, and waits
    // until it closes; the chosen entry's command runs before this returns.
    void popup(int x, int y);
    // The same, owned by the top-level window of the control that opens the menu.
    void popup_for(TControl* opener, int x, int y);
};

// The window that owns toolkit popup menus (and receives their entries' commands): the
// top-level window of the control that last opened one.
HWND toolkit_popup_owner();
void set_toolkit_popup_owner(HWND window);
// The window of the outermost toolkit control above the control (the control's own when it has
// no parent); null while it has none.
HWND toolkit_top_window(TControl* control);
