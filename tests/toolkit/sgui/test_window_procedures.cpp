// The window services a host of toolkit controls relies on: replaced window procedures,
// re-parenting, disabled windows, and key messages handed back to the Qt widgets above.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "platform/key_event.h"

#include <QKeyEvent>

#include <string>
#include <vector>

using qvtest::hosted;
using qvtest::probe;
using qvtest::send_mouse;
using qvtest::settle;

namespace {

class WindowProcedures : public qvtest::Toolkit {};

std::vector<UINT> g_seen;
WNDPROC g_previous = nullptr;
HWND g_hand_back_to = nullptr;

// Records each message, hands key messages to g_hand_back_to, then lets the old procedure run.
LRESULT recording_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    g_seen.push_back(message);
    if (g_hand_back_to && (message == WM_KEYDOWN || message == WM_KEYUP))
        SendMessageA(g_hand_back_to, message, wparam, lparam);
    return CallWindowProcA(g_previous, w, message, wparam, lparam);
}

// A key pressed and released on the widget, through the application as Qt's own events go.
void click_key(QWidget* w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

struct key_presses : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(e)->key());
        return false;
    }
    std::vector<int> keys;
};

} // namespace

TEST_F(WindowProcedures, AReplacedProcedureSeesMessagesBeforeTheOldOne)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    HWND w = c.window_handle;
    g_seen.clear();
    g_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC));
    ASSERT_EQ(g_previous, &toolkit_window_proc);
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recording_proc)),
              reinterpret_cast<LONG_PTR>(g_previous));
    c.calls.clear();
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {3, 4});
    send_mouse(h.widget(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {3, 4});
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(c.calls, (std::vector<std::string>{"left_down 3,4 1", "left_up 3,4 0"}));
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    // The handle of a Qt widget has no procedure.
    EXPECT_EQ(GetWindowLongPtrA(platform::window_of_widget(&h.host), GWLP_WNDPROC), 0);
}

TEST_F(WindowProcedures, AChildMovesUnderAnotherParentWithItsPlaceAndVisibility)
{
    probe a, b;
    hosted ha(a, 5, 6, 40, 30);
    hosted hb(b, 0, 0, 20, 20);
    HWND other = platform::window_of_widget(&hb.host);
    EXPECT_EQ(SetParent(a.window_handle, other), platform::window_of_widget(&ha.host));
    EXPECT_EQ(GetParent(a.window_handle), other);
    EXPECT_EQ(ha.widget()->parentWidget(), &hb.host);
    EXPECT_EQ(ha.widget()->geometry(), QRect(5, 6, 40, 30));
    EXPECT_TRUE(ha.widget()->isVisible());
    // Refused: a null or dead parent, a parent inside the window itself, a window that is not a
    // child.
    EXPECT_EQ(SetParent(a.window_handle, nullptr), nullptr);
    EXPECT_EQ(SetParent(hb.control.window_handle, a.window_handle), other);
    EXPECT_EQ(SetParent(a.window_handle, b.window_handle), nullptr);
    EXPECT_EQ(GetParent(a.window_handle), other);
    EXPECT_EQ(SetParent(other, a.window_handle), nullptr);
}

TEST_F(WindowProcedures, ADisabledWindowGetsNoInputAndLosesItsHeldButtons)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    HWND w = c.window_handle;
    c.calls.clear();
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {3, 4});
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_FALSE(IsWindowEnabled(w));
    // The held button was released at its last point.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"left_down 3,4 1", "left_up 3,4 0"}));
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
    click_key(h.widget(), Qt::Key_A, "a");
    EXPECT_EQ(c.calls.size(), 2u);
    EXPECT_TRUE(EnableWindow(w, TRUE));
    EXPECT_TRUE(IsWindowEnabled(w));
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {6, 6});
    EXPECT_EQ(c.calls.back(), "left_down 6,6 1");
    send_mouse(h.widget(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {6, 6});
}

TEST_F(WindowProcedures, KeysSentToAWidgetAboveTheWindowGoOnInQt)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    QWidget unrelated;
    key_presses at_host;
    h.host.installEventFilter(&at_host);
    g_seen.clear();
    g_previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(c.window_handle, GWLP_WNDPROC));
    SetWindowLongPtrA(c.window_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recording_proc));

    // Handed to a widget that is not above the window: nothing goes on.
    g_hand_back_to = platform::window_of_widget(&unrelated);
    click_key(h.widget(), Qt::Key_B, "b");
    EXPECT_TRUE(at_host.keys.empty());
    // Handed to the widget the window lies in: Qt gives it the key after the window had it.
    g_hand_back_to = platform::window_of_widget(&h.host);
    click_key(h.widget(), Qt::Key_C, "c");
    // Tab reaches the window first (the toolkit's controls want it).
    click_key(h.widget(), Qt::Key_Tab, "\t");
    EXPECT_EQ(at_host.keys, (std::vector<int>{Qt::Key_C, Qt::Key_Tab}));
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN,
                                         WM_CHAR, WM_KEYUP}));
    g_hand_back_to = nullptr;
    SetWindowLongPtrA(c.window_handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
}
