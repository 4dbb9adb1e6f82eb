// The least of a toolkit menu item that the command table needs: the command id it registers
// under, its click event and its child items.  The menu bar, popup menus and their native
// menus come with the forms.
#pragma once

#include "toolkit/sgui/application.h"

#include <string>
#include <vector>

class TMenuItem {
public:
    // Registers with the application (when there is one) for a command id.
    explicit TMenuItem(const std::string& caption = std::string());
    // Unregisters.
    virtual ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    // Appends a child item and makes this item its parent.
    void add(TMenuItem* item);

    int command_id = -1;
    std::string caption;
    TEvent on_click;
    TMenuItem* parent = nullptr;
    std::vector<TMenuItem*> items;
};
