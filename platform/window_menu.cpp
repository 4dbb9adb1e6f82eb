// Native menus over QMenu and QMenuBar, the menu bar of a toolkit window, popup tracking and
// the window update lock.
#include "platform/menu.h"
#include "platform/window_internal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <map>
#include <vector>

using platform::window;
using namespace platform::window_internal;

namespace {

struct menu_entry {
    QAction* action;  // owned by the menu's QMenu, or a submenu's own action
    UINT id;          // the command id (0 for a submenu)
    HMENU submenu;
};

struct menu_record {
    bool bar = false;
    // Shows the items as a popup or submenu; the parent of the string and separator actions.
    QMenu* menu = nullptr;
    // The bar on the window the menu is set on.
    QPointer<QMenuBar> menu_bar;
    HWND window = nullptr;
    std::vector<menu_entry> entries;
};

// Handles are numbers that are never used again, so a stale handle stays dead.
std::map<uintptr_t, menu_record>& menus()
{
    static auto* m = new std::map<uintptr_t, menu_record>;
    return *m;
}
uintptr_t g_next_menu = 0x10;
HWND g_locked = nullptr;

platform::popup_menu_runner& runner()
{
    static auto* r = new platform::popup_menu_runner;
    return *r;
}

menu_record* record_of(HMENU menu)
{
    auto it = menus().find(reinterpret_cast<uintptr_t>(menu));
    return it == menus().end() ? nullptr : &it->second;
}

HMENU new_menu(bool bar)
{
    const uintptr_t key = g_next_menu++;
    menu_record& r = menus()[key];
    r.bar = bar;
    r.menu = new QMenu;
    return reinterpret_cast<HMENU>(key);
}

// The item at a position, or the first with the command id in the menu and its submenus.
menu_entry* find_entry(menu_record* r, UINT item, UINT flags)
{
    if (!r)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return item < r->entries.size() ? &r->entries[item] : nullptr;
    for (menu_entry& e : r->entries) {
        if (!e.submenu && e.id == item)
            return &e;
        if (menu_entry* inner = e.submenu ? find_entry(record_of(e.submenu), item, flags) : nullptr)
            return inner;
    }
    return nullptr;
}

// The window's client area without (height 0) or below its bar, told to the window.
void set_bar_height(window* w, int height)
{
    if (w->menu_height == height)
        return;
    w->menu_height = height;
    // The new client area is painted again as a whole.
    resize_backing(w, w->reported.size());
    w->invalid = QRegion(QRect(QPoint(0, 0), w->backing.size()));
    w->erase = true;
    for (window* c : windows())
        if (c->parent == w && !c->dead && c->widget)
            c->widget->setGeometry(widget_geometry(c));
    if (w->widget)
        w->widget->update();
}

void tell_new_client_size(window* w)
{
    const QRect& r = w->reported;
    WINDOWPOS pos{w, nullptr, r.x(), r.y(), r.width(), r.height(), SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER};
    send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// Takes the bar of the menu off its window (which keeps its size; its client area grows back).
void detach_bar(menu_record& r, HMENU menu)
{
    window* w = r.window;
    r.window = nullptr;
    if (r.menu_bar) {
        r.menu_bar->hide();
        r.menu_bar->deleteLater();
    }
    r.menu_bar = nullptr;
    if (live_toolkit(w) && w->menu == menu) {
        w->menu = nullptr;
        set_bar_height(w, 0);
    }
}

void destroy_record(uintptr_t key)
{
    auto it = menus().find(key);
    if (it == menus().end())
        return;
    menu_record r = std::move(it->second);
    menus().erase(it);
    detach_bar(r, reinterpret_cast<HMENU>(key));
    // Entries of other menus that show this one as a submenu go with it.
    for (auto& [k, other] : menus()) {
        auto& entries = other.entries;
        for (const menu_entry& e : entries)
            if (reinterpret_cast<uintptr_t>(e.submenu) == key) {
                other.menu->removeAction(e.action);
                if (other.menu_bar)
                    other.menu_bar->removeAction(e.action);
            }
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [key](const menu_entry& e) { return reinterpret_cast<uintptr_t>(e.submenu) == key; }),
                      entries.end());
    }
    for (const menu_entry& e : r.entries)
        if (e.submenu)
            destroy_record(reinterpret_cast<uintptr_t>(e.submenu));
    // A menu destroyed from inside its own loop (a chosen item's handler) goes once the loop ends.
    if (r.menu->isVisible())
        r.menu->deleteLater();
    else
        delete r.menu;
}

UINT entry_id(QAction* action, menu_record* r)
{
    for (const menu_entry& e : r->entries)
        if (e.action == action && !e.submenu)
            return e.id;
    for (const menu_entry& e : r->entries)
        if (e.submenu)
            if (UINT id = entry_id(action, record_of(e.submenu)))
                return id;
    return 0;
}

} // namespace

namespace platform::window_internal {

void destroy_window_menu(window* w)
{
    const HMENU menu = w->menu;
    w->menu = nullptr;
    if (menu_record* r = record_of(menu)) {
        r->window = nullptr;
        destroy_record(reinterpret_cast<uintptr_t>(menu));
    }
}

void place_menu_bar(window* w)
{
    menu_record* r = record_of(w->menu);
    if (r && r->menu_bar)
        r->menu_bar->setGeometry(0, 0, w->reported.width(), w->menu_height);
}

} // namespace platform::window_internal

HMENU CreateMenu()
{
    return new_menu(true);
}

HMENU CreatePopupMenu()
{
    return new_menu(false);
}

BOOL DestroyMenu(HMENU menu)
{
    if (!record_of(menu))
        return FALSE;
    destroy_record(reinterpret_cast<uintptr_t>(menu));
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text)
{
    menu_record* r = record_of(menu);
    if (!r || !(flags & MF_BYPOSITION))
        return FALSE;
    const QString caption = QString::fromUtf8(text ? text : "");
    menu_entry e{nullptr, 0, nullptr};
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(item);
        menu_record* s = record_of(sub);
        if (!s || s == r)
            return FALSE;
        e.submenu = sub;
        e.action = s->menu->menuAction();
        s->menu->setTitle(caption);
    } else {
        e.id = static_cast<UINT>(item);
        // A separator shows no text.
        const bool separator = (flags & MF_SEPARATOR) != 0;
        e.action = new QAction(separator ? QString() : caption, r->menu);
        e.action->setSeparator(separator);
    }
    if (flags & MF_CHECKED) {
        e.action->setCheckable(true);
        e.action->setChecked(true);
    }
    if (flags & (MF_GRAYED | MF_DISABLED))
        e.action->setEnabled(false);
    const size_t at = std::min<size_t>(position, r->entries.size());
    QAction* before = at < r->entries.size() ? r->entries[at].action : nullptr;
    r->menu->insertAction(before, e.action);
    if (r->menu_bar)
        r->menu_bar->insertAction(before, e.action);
    r->entries.insert(r->entries.begin() + static_cast<std::ptrdiff_t>(at), e);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    menu_entry* e = find_entry(record_of(menu), item, check);
    if (!e)
        return static_cast<DWORD>(-1);
    const DWORD was = e->action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    e->action->setCheckable(true);
    e->action->setChecked((check & MF_CHECKED) != 0);
    return was;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    menu_entry* e = find_entry(record_of(menu), item, enable);
    if (!e)
        return -1;
    const BOOL was = e->action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    e->action->setEnabled((enable & (MF_GRAYED | MF_DISABLED)) == 0);
    return was;
}

int GetMenuItemCount(HMENU menu)
{
    menu_record* r = record_of(menu);
    return r ? static_cast<int>(r->entries.size()) : -1;
}

BOOL SetMenu(HWND w, HMENU menu)
{
    menu_record* r = menu ? record_of(menu) : nullptr;
    if (!live_toolkit(w) || (w->style & WS_CHILD) || !w->widget || (menu && !r))
        return FALSE;
    if (menu_record* old = record_of(w->menu)) {
        if (old == r)
            return TRUE;
        detach_bar(*old, w->menu);
    }
    w->menu = nullptr;
    if (r) {
        if (r->window && r->window != w)
            detach_bar(*r, menu);
        auto* bar = new QMenuBar(w->widget);
        // The bar draws itself in the window, not in a global menu of the desktop.
        bar->setNativeMenuBar(false);
        for (const menu_entry& e : r->entries)
            bar->addAction(e.action);
        QObject::connect(bar, &QMenuBar::triggered, bar, [menu](QAction* action) {
            menu_record* m = record_of(menu);
            if (!m || !live_toolkit(m->window))
                return;
            if (UINT id = entry_id(action, m))
                send(m->window, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
        });
        r->menu_bar = bar;
        r->window = w;
        w->menu = menu;
        const int height = std::max(bar->sizeHint().height(), 1);
        set_bar_height(w, height);
        place_menu_bar(w);
        bar->show();
        bar->raise();
    } else {
        set_bar_height(w, 0);
    }
    tell_new_client_size(w);
    return TRUE;
}

HMENU GetMenu(HWND w)
{
    return live_toolkit(w) && record_of(w->menu) ? w->menu : nullptr;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    menu_record* r = record_of(menu);
    if (!r || !live_toolkit(owner))
        return FALSE;
    const QPoint at(x, y);
    QAction* chosen = runner() ? runner()(*r->menu, at) : r->menu->exec(at);
    // The menu may have gone while its loop ran.
    r = record_of(menu);
    const UINT id = r && chosen ? entry_id(chosen, r) : 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id && live_toolkit(owner))
        send(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
    return TRUE;
}

BOOL LockWindowUpdate(HWND w)
{
    if (!w) {
        if (live_toolkit(g_locked) && g_locked->widget)
            g_locked->widget->setUpdatesEnabled(true);
        g_locked = nullptr;
        return TRUE;
    }
    if (!live_toolkit(w) || !w->widget || (live_toolkit(g_locked) && g_locked != w))
        return FALSE;
    g_locked = w;
    w->widget->setUpdatesEnabled(false);
    return TRUE;
}

namespace platform {

QWidget* menu_widget(HMENU menu)
{
    menu_record* r = record_of(menu);
    if (!r)
        return nullptr;
    if (r->menu_bar)
        return r->menu_bar;
    return r->menu;
}

QMenu* menu_popup_widget(HMENU menu)
{
    menu_record* r = record_of(menu);
    return r ? r->menu : nullptr;
}

void set_popup_menu_runner(popup_menu_runner r)
{
    runner() = std::move(r);
}

} // namespace platform
