// Top-level toolkit windows with a menu bar.
#pragma once

#include "toolkit/sgui/control.h"

class TMainMenu;

class TCustomForm : public TWinControl {
public:
    TCustomForm() = default;
    // Deletes the menu.
    ~TCustomForm() override;

    virtual bool can_close();
    // Quits the application when the form may close and is the main window; answers false in
    // every case (the form is neither hidden nor destroyed).
    virtual bool close();
    // Returns at once while `focus_check_passes` is set, else when the form is visible and has a
    // parent; otherwise throws "cannot focus".
    virtual void check_focus();
    // Asked by can_close; clearing *can keeps the form open.
    virtual void on_close_query(void* sender, bool* can) {}

    bool is_form() override { return true; }
    // Puts the menu bar on the new window.
    void after_create() override;

    // Creates the window tree, shows the form and brings it to the front.
    void show();
    // Lets the old menu go (the caller owns it again) and takes the new one, putting it on the
    // window when there is one; null only lets the old menu go.
    void set_menu(TMainMenu* main_menu);

    bool focus_check_passes = true;
    TMainMenu* menu = nullptr;
};

class TForm : public TCustomForm {};
