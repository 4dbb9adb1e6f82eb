#include "toolkit/sgui/menu_item.h"

#include <algorithm>

TMenuItem::TMenuItem(const std::string& text) : caption(text)
{
    if (Application)
        Application->register_item(this);
}

TMenuItem::~TMenuItem()
{
    if (Application)
        Application->unregister_item(this);
    if (parent) {
        auto& siblings = parent->items;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (TMenuItem* child : items)
        child->parent = nullptr;
}

void TMenuItem::add(TMenuItem* item)
{
    if (!item)
        return;
    item->parent = this;
    items.push_back(item);
}
