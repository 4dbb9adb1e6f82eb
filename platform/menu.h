// Native menus of toolkit windows: menu bars and popup menus built item by item, the menu bar of
// a top-level toolkit window, and popup menus tracked at a screen point.
//
// A menu handle is a record holding its items in order (strings with a command id, separators,
// submenus) and a QMenu that shows them; a handle from CreateMenu becomes a QMenuBar when it is
// set on a window.  SetMenu places that bar at the top of the window's widget and shrinks the
// window's client area by the bar's height (client coordinates, the backing image, mouse
// positions and child windows start below the bar), as a menu bar does on Windows.  A chosen
// item sends WM_COMMAND (notification 0 in the high word, the item's id in the low word) to the
// window that owns the menu, synchronously on the GUI thread.  Handles of destroyed menus are
// refused by every call.
#pragma once

#include "platform/window.h"

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QWidget;

// Menu item flags.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// TrackPopupMenu flags: without TPM_RETURNCMD the chosen item goes to the owner as WM_COMMAND.
constexpr UINT TPM_RETURNCMD = 0x0100;

// An empty menu bar, or an empty popup menu.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its submenus; a menu bar set on a window leaves the window (whose client
// area grows back).  FALSE for a dead handle.
BOOL DestroyMenu(HMENU menu);
// Inserts an item before the one at `position` (MF_BYPOSITION; a position past the end, -1
// included, appends): a string (MF_STRING) or a separator (MF_SEPARATOR) carrying the id
// `item`, or (MF_POPUP) the submenu whose handle `item` is.  MF_CHECKED and MF_GRAYED set the new
// item's state.  Insertion by command is not supported: FALSE, as for a dead handle.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// Sets or clears the check mark of an item (MF_BYPOSITION: by position, else the first item with
// the command id, submenus searched); answers MF_CHECKED or MF_UNCHECKED as it was, -1 when
// there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Greys (MF_GRAYED or MF_DISABLED) or enables (MF_ENABLED) an item, found as by CheckMenuItem;
// answers its previous state (MF_GRAYED or MF_ENABLED), -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The number of items; -1 for a dead handle.
int GetMenuItemCount(HMENU menu);

// Sets the menu bar of a top-level toolkit window (null removes it); the window receives
// WM_WINDOWPOSCHANGED with its new client size.  FALSE for a child window or a dead handle.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);

// Shows the popup menu at the screen point and waits until it closes.  Answers the chosen id
// with TPM_RETURNCMD (0 when nothing was chosen); otherwise sends WM_COMMAND with the chosen id
// to the owner window and answers TRUE.  FALSE, showing nothing, for a dead menu or without a
// live owner window (whose WM_COMMAND would go nowhere).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// Stops the painting of one window (and its children) until LockWindowUpdate(nullptr); FALSE
// while another window is locked or for a dead window.
BOOL LockWindowUpdate(HWND window);

namespace platform {
// The widget showing a menu: its QMenu, or the QMenuBar of a menu bar set on a window (tests).
QWidget* menu_widget(HMENU menu);
QMenu* menu_popup_widget(HMENU menu);

// Replace the modal loop of TrackPopupMenu (tests): (menu, screen point) -> the action chosen or
// null.  An empty function restores QMenu::exec.
using popup_menu_runner = std::function<QAction*(QMenu& menu, const QPoint& at)>;
void set_popup_menu_runner(popup_menu_runner runner);
} // namespace platform
