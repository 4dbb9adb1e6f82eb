/*
 * Ties a caption and an integer value to the items of a native popup menu. add_item gives each
 * item a click event that leads back to item_clicked, which takes over text and tag and then
 * notifies the listener and the derived class. select_text and select_value set the same state
 * from code without notifying. Both the items vector and the menu's root hold the item pointers,
 * so clear_items replaces the menu together with the items.
 */
#include "ui/legacy/menu_list.h"

#include "foundation/config.h"
#include "platform/menu.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/menu.h"
#include "ui/legacy/param_binding.h"

TMenuList::TMenuList(void* owner) : popup_menu(new TPopupMenu)
{
    this->owner = owner;
    focus_on_click = false;
    font_size = ui_config_int("menu_list_font_size", 9);
    font_name = ui_config_string("menu_list_font_name", "MSゴシック");
    set_height(ui_config_int("menu_list_height", 20));
}

TMenuList::~TMenuList()
{
    delete_all(items);
    delete popup_menu;
}

void TMenuList::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    c.font().size = font_size;
    c.font().name = font_name;
    const bool on = is_enabled();
    c.pen().set_color(on ? 0 : 0x808080);
    c.font().color = on ? font_color : 0x808080;
    c.brush().set_color(0xFFFFFF);
    c.select_colours();
    c.round_rect(0, 0, width(), height(), 2, 2);
    c.text_out_transparent(4, 2, caption);
}

void TMenuList::on_left_down(int x, int y, int)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    // The marks are worked out at each opening, because select_text and select_value do not touch
    // them. Items with equal texts are all checked.
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->set_checked(items.at(i)->caption == caption);
    // A native menu tracks the mouse itself, so the capture from this press is let go first.
    release_toolkit_capture();
    // Runs after the marks are set, so items added here keep the check state they were created
    // with.
    before_popup();
    const POINT o = client_origin();
    popup_menu->popup_for(this, o.x, o.y + height());
}

TMenuItem* TMenuList::add_item(const std::string& text, int item_value)
{
    auto* item = new TMenuItem;
    item->caption = text;
    item->tag = item_value;
    item->on_click = TEvent(&TMenuList::item_clicked_event, this);
    TMenuItem* root = popup_menu->root;
    root->add(item);
    items.push_back(item);
    // A menu shown before keeps its native entries: the new item joins them at its place.
    if (root->menu_handle)
        InsertMenuA(root->menu_handle, static_cast<UINT>(root->index_of(item)),
                    MF_BYPOSITION | MF_STRING | (item->checked ? MF_CHECKED : 0),
                    static_cast<UINT_PTR>(item->command_id), item->caption.c_str());
    return item;
}

void TMenuList::clear_items()
{
    // Caption and value stay as they are, so the list goes on showing its choice while it is
    // refilled.
    delete_all(items);
    delete popup_menu;
    popup_menu = new TPopupMenu;
}

void TMenuList::select_text(const std::string& text)
{
    if (text == caption)
        return;
    caption = text;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->caption == text)
            value = items.at(i)->tag;
    paint_control_now(this);
}

void TMenuList::select_value(int v)
{
    if (v == value)
        return;
    value = v;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->tag == v) {
            caption = items.at(i)->caption;
            break;
        }
    paint_control_now(this);
}

void TMenuList::item_clicked(void* sender)
{
    // Only this list's own items carry this event; a stranger is not even read.
    const int at = items.index_of(static_cast<const TMenuItem*>(sender));
    if (at < 0)
        return;
    // Text and tag are taken over before the handlers run, so they see the new state. The item is
    // not touched after that, which lets a handler change the list.
    TMenuItem* item = items.at(at);
    caption = item->caption;
    value = item->tag;
    invalidate();
    on_change.invoke(this);
    on_changed();
}

int TMenuList::item_clicked_event(void* list, void* sender)
{
    static_cast<TMenuList*>(list)->item_clicked(sender);
    return 0;
}
