/*
 * Keeps a tree of items that mirrors a native menu. Items register with the application for their
 * lifetime, changes are stored in the tree first, and the native menu is built from it when
 * handle() is first asked. The links between parent and children do not own: each destructor only
 * unhooks its item from both sides.
 */
#include "toolkit/sgui/menu_item.h"

#include <algorithm>

TMenuItem::TMenuItem(void* owner) : TComponent(owner)
{
    if (Application)
        Application->register_item(this);
}

TMenuItem::~TMenuItem()
{
    if (Application)
        Application->unregister_item(this);
    if (parent_item) {
        auto& siblings = parent_item->items;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The children outlive this item, so their back pointers are cleared to keep their own
    // destructors from touching a dead list.
    for (TMenuItem* child : items)
        child->parent_item = nullptr;
    if (menu_handle)
        DestroyMenu(menu_handle);
}

void TMenuItem::insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    item->parent_item = this;
    // With three children, index -5 becomes 0 and index 10 becomes 3, the end of the list.
    index = std::clamp(index, 0, static_cast<int>(items.size()));
    items.insert(items.begin() + index, item);
}

void TMenuItem::add(TMenuItem* item)
{
    insert(static_cast<int>(items.size()), item);
}

HMENU TMenuItem::handle()
{
    if (menu_handle)
        return menu_handle;
    menu_handle = popup ? CreatePopupMenu() : CreateMenu();
    for (size_t i = 0; i < items.size(); ++i) {
        TMenuItem* child = items[i];
        // The states set before the menu existed show in it.
        UINT state = (child->checked ? MF_CHECKED : 0) | (child->item_enabled ? 0 : MF_GRAYED);
        if (child->items.empty()) {
            const UINT kind = child->caption == "-" ? MF_SEPARATOR : MF_STRING;
            InsertMenuA(menu_handle, static_cast<UINT>(i), MF_BYPOSITION | kind | state,
                        static_cast<UINT_PTR>(child->command_id), child->caption.c_str());
        } else {
            // The recursive handle() builds the submenu first, and its handle takes the place of
            // the command id.
            InsertMenuA(menu_handle, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP | state,
                        reinterpret_cast<UINT_PTR>(child->handle()), child->caption.c_str());
        }
    }
    return menu_handle;
}

void TMenuItem::set_checked(bool on)
{
    if (on == checked)
        return;
    checked = on;
    // Without a native parent menu, storing the flag is enough, since handle() applies it while
    // building.
    if (parent_item && parent_item->menu_handle)
        CheckMenuItem(parent_item->menu_handle, static_cast<UINT>(parent_item->index_of(this)),
                      MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

void TMenuItem::set_enabled(bool on)
{
    if (on == item_enabled)
        return;
    item_enabled = on;
    if (parent_item && parent_item->menu_handle)
        EnableMenuItem(parent_item->menu_handle, static_cast<UINT>(command_id), on ? MF_ENABLED : MF_GRAYED);
}

void TMenuItem::set_caption(const std::string& text)
{
    if (text != caption)
        caption = text;
}

void TMenuItem::set_visible(bool on)
{
    if (on != item_visible)
        item_visible = on;
}

int TMenuItem::index_of(const TMenuItem* child) const
{
    auto it = std::find(items.begin(), items.end(), child);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TMenuItem::append_to(HMENU menu)
{
    // By position, -1 means after the last entry.
    InsertMenuA(menu, static_cast<UINT>(-1), MF_BYPOSITION, 0, caption.c_str());
}
