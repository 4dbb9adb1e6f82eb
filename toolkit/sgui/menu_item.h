// A toolkit menu item: a caption (or "-" for a separator), check and enabled states, its child
// items in menu order, the command id it registers under in the application's command table and
// the click event that command runs.  An item with children builds its native menu on first
// demand (`handle`): a popup menu when `popup` is set, else a menu bar.
#pragma once

#include "platform/menu.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <string>
#include <vector>

class TMenuItem : public TComponent {
public:
    // Registers with the application (when there is one) for a command id.
    explicit TMenuItem(void* owner = nullptr);
    // Unregisters, leaves its parent's list and destroys its native menu.
    ~TMenuItem() override;

    // Makes this item the item's parent and puts it at the index (clamped to the list).
    void insert(int index, TMenuItem* item);
    // Appends a child item.
    void add(TMenuItem* item);
    // The native menu, built on first demand from the children present then: a string item
    // (or a separator for the caption "-") with the child's command id for a child without
    // children, a submenu for one with children.  Children added later are not inserted.
    HMENU handle();
    // Store when different and, when the parent's native menu exists, change the item there
    // (the check mark by position, the greying by command id).
    void set_checked(bool on);
    void set_enabled(bool on);
    // Store when different; the native menu is not rebuilt.
    void set_caption(const std::string& text);
    void set_visible(bool on);
    // The child's position in the list, -1 when absent.
    int index_of(const TMenuItem* child) const;
    // Appends the caption to the native menu as a string item with id 0.
    void append_to(HMENU menu);
    // The number of child items, the child at the index (null outside 0 .. count - 1) and a
    // copy of the caption: how the lists walk a menu.
    int item_count() const { return static_cast<int>(items.size()); }
    TMenuItem* item_at(int index) const
    {
        return index >= 0 && index < item_count() ? items[static_cast<size_t>(index)] : nullptr;
    }
    std::string get_caption() const { return caption; }

    std::string caption;
    bool checked = false;
    bool item_visible = true;
    bool item_enabled = true;
    std::vector<TMenuItem*> items;
    TMenuItem* parent_item = nullptr;
    HMENU menu_handle = nullptr;
    bool popup = false;
    TEvent on_click;
    int command_id = -1;
};
