// A drop-down list of the own toolkit: a rounded box with the chosen item's text that opens a
// native popup menu of its items below itself.  Each item carries a text and an integer tag;
// the list keeps the chosen tag (`value`) and shows the chosen text (the control's caption).
// Derived lists override `on_changed` (after the user picked an item) and `before_popup`.
#pragma once

#include "foundation/ptrvector.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <cstdint>
#include <string>

class TMenuItem;
class TPopupMenu;

class TMenuList : public sgui::TWinControl2 {
public:
    // Height, font size and face from "ui.cfg" ("menu_list_height", "menu_list_font_size",
    // "menu_list_font_name"); takes no focus on click.
    explicit TMenuList(void* owner = nullptr);
    // Deletes the items and the menu.
    ~TMenuList() override;

    void paint() override;
    // Inside the list: checks the items whose text is the caption, lets the mouse go, calls
    // `before_popup` and opens the menu below the list.  Presses outside are ignored.
    void on_left_down(int x, int y, int keys) override;
    // After the user picked an item (the change event has run).
    virtual void on_changed() {}
    // Just before the menu opens.
    virtual void before_popup() {}

    // Appends an item with the text and the tag; its click picks it in this list.
    TMenuItem* add_item(const std::string& text, int value);
    // Deletes every item and starts a new, empty menu.
    void clear_items();
    // Shows the text; every item of that text gives its tag (the last one wins).  An unknown
    // text changes the caption only.  No event.
    void select_text(const std::string& text);
    // Takes the tag and the text of the first item carrying it (the caption stays when none
    // does).  No event.
    void select_value(int value);
    // The click of an item of this list (anything else is ignored): takes its text and tag,
    // repaints, fires the change event, then `on_changed`.
    void item_clicked(void* sender);
    // The items' click event.
    static int item_clicked_event(void* list, void* sender);

    int32_t value = 0;
    TPopupMenu* popup_menu;
    TEvent on_change;
    ptrvector<TMenuItem> items;
    int32_t font_color = 0;
    int32_t font_size;
    std::string font_name;
};
