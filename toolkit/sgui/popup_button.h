// Buttons that open a popup menu: the plain popup button, which takes the chosen entry's caption
// and command id and fires its event, and the slider preset button, whose entries carry values.
#pragma once

#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"
#include "toolkit/sgui/menu_item.h"

#include <string>

class TPopupMenu;
class TQVSlider;

class TPopupButton : public sgui::TWinControl2 {
public:
    explicit TPopupButton(void* owner = nullptr);
    // The menu is the derived button's to delete.
    ~TPopupButton() override = default;

    // A white rounded box with a black triangle pointing right (grey when disabled).
    void paint() override;
    // Opens the menu beside the button, top-aligned; presses outside the button are ignored.
    void on_left_down(int x, int y, int keys) override;
    // The click event of the menu's entries: the button takes the entry's caption and command
    // id, repaints and fires its event.
    static int entry_clicked(void* button, void* entry);
    void choose(TMenuItem* entry);

    // Built and owned by a derived button.
    TPopupMenu* popup_menu = nullptr;
    int32_t chosen_id = -1;
    TEvent on_change;
};

class TSliderPopupButton : public TPopupButton {
public:
    // An entry with its value.
    class MenuItem : public TMenuItem {
    public:
        explicit MenuItem(double v) : value(v) {}
        double value;
    };

    TSliderPopupButton() : TPopupButton(nullptr) {}
    // Deletes the entries, the submenu and the menu.
    ~TSliderPopupButton() override;

    // Appends an entry to the menu (made at the first call).
    void add_item(const std::string& caption, double value);
    // Appends an entry to the submenu, whose entry (without caption) is appended to the menu at
    // the first call.
    void add_sub_item(const std::string& caption, double value);

    // The slider the entries are for: choosing an entry gives the button its caption and event
    // as any popup button, then sets the slider to the entry's value as a user change (bound
    // parameter, change event, changed hook).  Without one only the button changes.
    TQVSlider* target_slider = nullptr;
    TMenuItem* submenu = nullptr;

private:
    static int value_entry_clicked(void* button, void* entry);
    MenuItem* make_entry(const std::string& caption, double value);
    TPopupMenu* menu();
    std::vector<MenuItem*> entries_;
};
