// Native menus: building them item by item, check marks and greying, popups tracked at a point
// with the chosen id sent to the owner, the menu bar of a top-level window with its smaller
// client area, and the window update lock.
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/winuser.h"
#include "tests/support/gui_app.h"
#include "tests/support/menu_text.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct message {
    HWND window;
    UINT id;
    WPARAM wparam;
    LPARAM lparam;
};
std::vector<message> g_messages;

LRESULT menu_probe_proc(HWND w, UINT id, WPARAM wp, LPARAM lp)
{
    if (id == WM_COMMAND || id == WM_WINDOWPOSCHANGED || id == WM_LBUTTONDOWN)
        g_messages.push_back(message{w, id, wp, lp});
    return DefWindowProcA(w, id, wp, lp);
}

class NativeMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::gui_app();
        static bool registered = false;
        if (!registered) {
            WNDCLASSA c{};
            c.lpfnWndProc = menu_probe_proc;
            c.lpszClassName = "menu_probe";
            RegisterClassA(&c);
            registered = true;
        }
        g_messages.clear();
    }
    void TearDown() override
    {
        platform::set_popup_menu_runner(nullptr);
        for (HWND w : windows)
            DestroyWindow(w);
        qvtest::settle();
    }
    HWND top_window(int w, int h)
    {
        HWND win = CreateWindowExA(0, "menu_probe", "menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, w, h,
                                   nullptr, nullptr, nullptr, nullptr);
        windows.push_back(win);
        return win;
    }
    std::vector<HWND> windows;
};

QAction* action_named(QMenu& menu, const char* text)
{
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    for (QAction* a : menu.actions())
        if (a->menu())
            if (QAction* inner = action_named(*a->menu(), text))
                return inner;
    return nullptr;
}

} // namespace

TEST_F(NativeMenu, ItemsInsertedByPositionShowInOrderWithTheirStates)
{
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(InsertMenuA(sub, 0, MF_BYPOSITION | MF_STRING, 2001, "inner"));
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(InsertMenuA(menu, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 1001, "last"));
    ASSERT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING | MF_CHECKED, 1002, "first"));
    ASSERT_TRUE(InsertMenuA(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 1003, "-"));
    ASSERT_TRUE(InsertMenuA(menu, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "more"));
    ASSERT_TRUE(InsertMenuA(menu, 99, MF_BYPOSITION | MF_STRING | MF_GRAYED, 1004, "greyed"));
    EXPECT_EQ(qvtest::menu_text(platform::menu_widget(menu)), "first[x] | more>{inner} last greyed(-)");
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    // Insertion by command is not supported.
    EXPECT_FALSE(InsertMenuA(menu, 1001, MF_STRING, 1005, "x"));

    // Check marks by position answer the old state; greying by command reaches submenus.
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 3, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(EnableMenuItem(menu, 2001, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 1004, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(menu, 9, MF_BYPOSITION), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(menu, 4242, MF_GRAYED), -1);
    EXPECT_EQ(qvtest::menu_text(platform::menu_widget(menu)), "first | more>{inner(-)} last[x] greyed");
    EXPECT_EQ(qvtest::menu_text(platform::menu_widget(sub)), "inner(-)");

    // Destroying a menu takes its submenus with it; dead handles are refused.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(sub), -1);
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_FALSE(InsertMenuA(menu, 0, MF_BYPOSITION, 1, "x"));
    EXPECT_EQ(platform::menu_widget(sub), nullptr);
}

TEST_F(NativeMenu, TrackingSendsTheChosenIdToTheOwnerWindow)
{
    HWND owner = top_window(120, 80);
    HMENU sub = CreatePopupMenu();
    InsertMenuA(sub, 0, MF_BYPOSITION, 3002, "deep");
    HMENU menu = CreatePopupMenu();
    InsertMenuA(menu, 0, MF_BYPOSITION, 3001, "one");
    InsertMenuA(menu, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
    QPoint asked;
    const char* choose = "deep";
    platform::set_popup_menu_runner([&](QMenu& m, const QPoint& at) {
        asked = at;
        return choose ? action_named(m, choose) : nullptr;
    });

    g_messages.clear();
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 70, 90, 0, owner, nullptr));
    EXPECT_EQ(asked, QPoint(70, 90));
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].window, owner);
    EXPECT_EQ(g_messages[0].id, WM_COMMAND);
    EXPECT_EQ(g_messages[0].wparam, WPARAM(3002));  // id in the low word, notification 0

    // Nothing chosen: no message.  TPM_RETURNCMD answers the id instead.
    choose = nullptr;
    g_messages.clear();
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    choose = "one";
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 3001);
    EXPECT_TRUE(g_messages.empty());

    // Without an owner the menu does not open.
    bool ran = false;
    platform::set_popup_menu_runner([&](QMenu&, const QPoint&) {
        ran = true;
        return nullptr;
    });
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(ran);
    DestroyMenu(menu);
}

TEST_F(NativeMenu, AMenuBarShrinksTheClientAreaOfItsWindow)
{
    HWND w = top_window(200, 150);
    HWND child = CreateWindowExA(0, "menu_probe", "", WS_CHILD | WS_VISIBLE, 5, 6, 40, 30, w, nullptr, nullptr,
                                 nullptr);
    qvtest::settle();
    HMENU file = CreatePopupMenu();
    InsertMenuA(file, 0, MF_BYPOSITION, 4001, "open");
    HMENU bar = CreateMenu();
    InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(file), "file");
    InsertMenuA(bar, 1, MF_BYPOSITION, 4002, "help");
    g_messages.clear();

    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    auto* qbar = qobject_cast<QMenuBar*>(platform::menu_widget(bar));
    ASSERT_NE(qbar, nullptr);
    EXPECT_EQ(qvtest::menu_text(qbar), "file>{open} help");
    const int bh = qbar->height();
    ASSERT_GT(bh, 0);
    EXPECT_EQ(qbar->parentWidget(), platform::window_widget(w));

    // The window keeps its size; the client area below the bar is smaller, and the window heard.
    RECT client{}, whole{};
    GetClientRect(w, &client);
    GetWindowRect(w, &whole);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150 - bh);
    EXPECT_EQ(whole.bottom - whole.top, 150);
    EXPECT_EQ(platform::window_backing_image(w)->height(), 150 - bh);
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages.back().id, WM_WINDOWPOSCHANGED);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.y - whole.top, bh);
    // Child windows and mouse positions are in client coordinates, below the bar.
    EXPECT_EQ(platform::window_widget(child)->geometry(), QRect(5, 6 + bh, 40, 30));
    QWidget* widget = platform::window_widget(w);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, bh + 50), QPointF(widget->mapToGlobal(QPoint(100, bh + 50))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    ASSERT_EQ(g_messages.back().id, WM_LBUTTONDOWN);
    EXPECT_EQ(g_messages.back().lparam, MAKELPARAM(100, 50));

    // A choice in the bar's menus goes to the window.
    g_messages.clear();
    // The bar's own signal stands for a click (the screen test clicks).
    emit qbar->triggered(action_named(*platform::menu_popup_widget(bar), "open"));
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages.back().id, WM_COMMAND);
    EXPECT_EQ(g_messages.back().wparam, WPARAM(4001));

    // Without the bar the client area grows back; a set menu goes with its window.
    ASSERT_TRUE(SetMenu(w, nullptr));
    GetClientRect(w, &client);
    EXPECT_EQ(client.bottom, 150);
    EXPECT_EQ(platform::window_widget(child)->geometry(), QRect(5, 6, 40, 30));
    EXPECT_FALSE(SetMenu(child, bar));
    ASSERT_TRUE(SetMenu(w, bar));
    DestroyWindow(w);
    windows.clear();
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetMenuItemCount(file), -1);
}

TEST_F(NativeMenu, OneWindowAtATimeIsLockedAgainstUpdates)
{
    HWND a = top_window(50, 50), b = top_window(50, 50);
    EXPECT_TRUE(LockWindowUpdate(a));
    EXPECT_FALSE(platform::window_widget(a)->updatesEnabled());
    EXPECT_FALSE(LockWindowUpdate(b));
    EXPECT_TRUE(platform::window_widget(b)->updatesEnabled());
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_TRUE(platform::window_widget(a)->updatesEnabled());
    EXPECT_TRUE(LockWindowUpdate(b));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
}
