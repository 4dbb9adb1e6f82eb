/*
 * Opens a menu on a press and turns the chosen entry into the button's caption and id, followed by
 * the change event. The slider variant builds its own entries, binds their click event to itself
 * and also passes the entry's value to a slider. Entries need to be added before the menu is first
 * shown, because the native menu is built once.
 */
#include "toolkit/sgui/popup_button.h"

#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/slider.h"

TPopupButton::TPopupButton(void* owner)
{
    this->owner = owner;
    // A click leaves the keyboard focus where it was.
    focus_on_click = false;
}

void TPopupButton::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    const bool on = is_enabled();
    c.brush().set_color(0xFFFFFF);
    c.pen().set_color(on ? 0 : 0x808080);
    c.select_colours();
    c.round_rect(0, 0, width(), height(), 2, 2);
    const int32_t ink = on ? 0 : 0xC0C0C0;
    c.brush().set_color(ink);
    c.pen().set_color(ink);
    c.select_colours();
    // In a button of 20 by 20 the corners are (5, 3), (5, 16) and (16, 10).
    const POINT p[3] = {{5, 3}, {5, height() - 4}, {width() - 4, height() / 2}};
    c.polygon(p, 2);
}

void TPopupButton::on_left_down(int x, int y, int)
{
    if (x < 0 || y < 0 || x >= width() || y >= height() || !popup_menu)
        return;
    // The window procedure captured the mouse just before this call; the menu's own modal loop
    // needs it free.
    release_toolkit_capture();
    const POINT o = client_origin();
    popup_menu->popup_for(this, o.x + width(), o.y);
}

int TPopupButton::entry_clicked(void* button, void* entry)
{
    static_cast<TPopupButton*>(button)->choose(static_cast<TMenuItem*>(entry));
    return 0;
}

void TPopupButton::choose(TMenuItem* entry)
{
    if (!entry)
        return;
    caption = entry->caption;
    chosen_id = entry->command_id;
    invalidate();
    on_change.invoke(this);
}

TSliderPopupButton::~TSliderPopupButton()
{
    // Each entry leaves its parent's list as it is deleted, and the submenu then leaves the root,
    // which the menu deletes last.
    for (MenuItem* e : entries_)
        delete e;
    delete submenu;
    delete popup_menu;
}

TPopupMenu* TSliderPopupButton::menu()
{
    if (!popup_menu)
        popup_menu = new TPopupMenu;
    return popup_menu;
}

TSliderPopupButton::MenuItem* TSliderPopupButton::make_entry(const std::string& caption, double value)
{
    auto* e = new MenuItem(value);
    e->caption = caption;
    e->on_click = TEvent(&TSliderPopupButton::value_entry_clicked, this);
    entries_.push_back(e);
    return e;
}

int TSliderPopupButton::value_entry_clicked(void* button, void* entry)
{
    auto* self = static_cast<TSliderPopupButton*>(button);
    auto* e = static_cast<MenuItem*>(entry);
    // The button is updated and its event fired before the slider moves.
    self->choose(e);
    if (e && self->target_slider)
        self->target_slider->set_value_notify(e->value);
    return 0;
}

void TSliderPopupButton::add_item(const std::string& caption, double value)
{
    menu()->root->add(make_entry(caption, value));
}

void TSliderPopupButton::add_sub_item(const std::string& caption, double value)
{
    if (!submenu) {
        submenu = new TMenuItem;
        menu()->root->add(submenu);
    }
    submenu->add(make_entry(caption, value));
}
