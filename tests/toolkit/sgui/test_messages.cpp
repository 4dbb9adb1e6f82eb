// Windows of toolkit controls and the message switch, driven by Qt events on a control hosted
// under a plain widget.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "foundation/gdi_helpers.h"
#include "platform/debug_output.h"
#include "platform/keyboard.h"
#include "platform/mmsystem.h"
#include "toolkit/sgui/menu_item.h"

#include <QFocusEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QWheelEvent>

#include <stdexcept>

using qvtest::hosted;
using qvtest::probe;
using qvtest::send_mouse;
using qvtest::settle;

namespace {

// Drives toolkit controls with Qt events and direct SendMessageA calls, and checks which hooks the
// message switch runs, in what order and with which arguments. A probe logs its hook calls as text
// in calls; a test typically clears that list after setup, sends its events and compares the whole
// list. Controls either sit in a hosted widget or get a window of their own from handle(), which
// the test then destroys itself. Mouse capture, the key table, paint::key_state and Application
// are shared between tests, so a test that changes them has to put them back.
constexpr UINT WT_PROXIMITY = 0x7FF5;

class ToolkitMessages : public qvtest::Toolkit {};

// Filters out the cursor, resize and move entries and keeps the order of the rest, so a test can
// compare input calls without counting the cursor messages that come with mouse moves.
std::vector<std::string> without_cursor(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c != "cursor" && c != "resize" && c != "move")
            out.push_back(c);
    return out;
}

} // namespace

TEST_F(ToolkitMessages, MouseEventsReachTheControlInOrderWithClientPointsAndKeyFlags)
{
    probe c;
    hosted h(c, 10, 20, 80, 40);
    QWidget* w = h.widget();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->testAttribute(Qt::WA_NativeWindow));
    // Drops whatever was logged while the window was set up, so the list starts with the first
    // event below.
    c.calls.clear();

    send_mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 6});
    // A press takes the capture in the window layer and in the toolkit's own record; both must
    // agree, and both are empty again after the release.
    EXPECT_EQ(GetCapture(), c.window_handle);
    EXPECT_EQ(toolkit_capture_window(), c.window_handle);
    EXPECT_TRUE(c.left_button_down);
    send_mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {7, 8}, Qt::ShiftModifier);
    send_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {7, 9}, Qt::ControlModifier);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(toolkit_capture_window(), nullptr);
    EXPECT_FALSE(c.left_button_down);
    // A double click: press, release, double click, release, as Windows sends them.
    send_mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {1, 1});
    send_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {1, 1});
    send_mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {1, 1});
    // The double click counts as a press too: the expected list has "double 1,1 1" followed by
    // "left_down 1,1 1". Without that the next release would have no press to end.
    EXPECT_TRUE(c.left_button_down);
    send_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {1, 1});
    EXPECT_FALSE(c.left_button_down);
    send_mouse(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {3, 4});
    // The point lies left of the window, so the x coordinate must survive as a signed -2 and not
    // as a large unsigned word.
    send_mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {-2, 4});
    send_mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {-2, 4});
    send_mouse(w, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {30, 31});
    // One notch of the wheel towards the user, at a screen point.
    const QPoint local(12, 13);
    QWheelEvent wheel(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &wheel);

    // The last number of a button or move entry is the key-flag word: 1 left button, 2 right
    // button, 4 Shift, 8 Control. The drag with Shift gives 1 + 4 = 5; the release with Control
    // gives 8, because the released button is no longer in the flags. For the wheel it is the
    // signed distance, -120 for one notch.
    const std::vector<std::string> expected = {
        "left_down 5,6 1",  "left_drag 7,8 5",  "left_up 7,9 8",   "left_down 1,1 1", "left_up 1,1 0",
        "double 1,1 1",     "left_down 1,1 1",  "left_up 1,1 0",   "right_down 3,4 2", "right_drag -2,4 2",
        "right_up -2,4 0",  "hover 30,31 0",    "wheel 12,13 -120",
    };
    EXPECT_EQ(without_cursor(c.calls), expected);
    // Every move is preceded by WM_SETCURSOR.
    int cursors = 0;
    for (const auto& s : c.calls)
        cursors += s == "cursor";
    // The three moves are the left drag, the right drag and the hover; presses, releases and the
    // wheel add no cursor entry.
    EXPECT_EQ(cursors, 3);
}

TEST_F(ToolkitMessages, WithMouseDisabledButtonsNeitherCaptureNorCount)
{
    probe c;
    hosted h(c, 0, 0, 40, 40);
    c.mouse_enabled = false;
    c.calls.clear();
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
    send_mouse(h.widget(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {6, 5});
    // Sent straight to the window, past the Qt event translation: the message switch itself must
    // ignore the button and answer 0.
    EXPECT_EQ(SendMessageA(c.window_handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1)), 0);
    EXPECT_FALSE(c.left_button_down);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(without_cursor(c.calls).empty());
}

// A release that Qt never delivers (a popup or dialog took the mouse during the press) is
// delivered by the window layer, once: before the next press, or when the window loses the
// focus, the activation or the mouse.
TEST_F(ToolkitMessages, AMissingReleaseIsDeliveredBeforeTheNextPress)
{
    probe c;
    hosted h(c, 0, 0, 40, 40);
    c.calls.clear();
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
    // No release came between the two presses. The missing one is logged at 5,5, the last known
    // point, with no button flag, before the press at 9,9.
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {9, 9});
    EXPECT_EQ(without_cursor(c.calls), (std::vector<std::string>{"left_down 5,5 1", "left_up 5,5 0", "left_down 9,9 1"}));
    EXPECT_TRUE(c.left_button_down);
}

TEST_F(ToolkitMessages, AMissingReleaseIsDeliveredWhenTheFocusOrTheMouseGoes)
{
    probe c;
    hosted h(c, 0, 0, 40, 40);
    // A focus change and a modal dialog blocking the window must both end the press in the same
    // way, so the two events share the expectations below.
    for (QEvent::Type lost : {QEvent::FocusOut, QEvent::WindowBlocked}) {
        c.calls.clear();
        send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5});
        send_mouse(h.widget(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {6, 7});
        if (lost == QEvent::FocusOut) {
            QFocusEvent e(QEvent::FocusOut, Qt::PopupFocusReason);
            QCoreApplication::sendEvent(h.widget(), &e);
        } else {
            QEvent e(QEvent::WindowBlocked);
            QCoreApplication::sendEvent(h.widget(), &e);
        }
        EXPECT_FALSE(c.left_button_down);
        EXPECT_EQ(GetCapture(), nullptr);
        // Qt's late release, if it comes, finds nothing to release.
        send_mouse(h.widget(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {6, 7});
        // The release carries 6,7, the point of the last move and not that of the press. There is
        // one left_up although a late release was sent as well.
        EXPECT_EQ(without_cursor(c.calls), (std::vector<std::string>{"left_down 5,5 1", "left_drag 6,7 1", "left_up 6,7 0"}))
            << lost;
    }
}

TEST_F(ToolkitMessages, ProximityCountsAndDeactivationResetsIt)
{
    probe c;
    HWND h = c.handle();
    ASSERT_NE(h, nullptr);
    // The low word of lParam is zero for leaving and non-zero for entering. The count is not held
    // at zero: it drops to -1, and in_proximity is true then, while the enter below brings back 0
    // and false.
    SendMessageA(h, WT_PROXIMITY, 0, 0);  // leaving without entering
    EXPECT_EQ(c.proximity_count, -1);
    EXPECT_TRUE(c.in_proximity);
    SendMessageA(h, WT_PROXIMITY, 0, MAKELPARAM(1, 0));
    EXPECT_EQ(c.proximity_count, 0);
    EXPECT_FALSE(c.in_proximity);
    // Raises the count above zero first, so that the reset by the deactivation can be seen.
    SendMessageA(h, WT_PROXIMITY, 0, MAKELPARAM(1, 0));
    SendMessageA(h, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(c.proximity_count, 0);
    EXPECT_FALSE(Application->active);
    // Also leaves the shared Application active for the tests that follow.
    SendMessageA(h, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(Application->active);
    DestroyWindow(h);
}

TEST_F(ToolkitMessages, KeyMessagesKeepTheModifierRecord)
{
    probe c;
    HWND h = c.handle();
    paint::c_key_state& k = paint::key_state;
    k = paint::c_key_state();
    // The key table is set before each Shift message because a key up is judged by the table, not
    // just by the key in the message.
    platform::set_key_down(VK_SHIFT, true);
    SendMessageA(h, WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(k.shift, 1);
    // Another key released while Shift is held leaves shift set.
    platform::set_key_down('A', true);
    SendMessageA(h, WM_KEYDOWN, 'A', 0);
    platform::set_key_down('A', false);
    SendMessageA(h, WM_KEYUP, 'A', 0);
    EXPECT_EQ(k.shift, 1);
    platform::set_key_down(VK_SHIFT, false);
    SendMessageA(h, WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(k.shift, 0);
    // Space, henkan and muhenkan; a key down never clears a modifier.
    SendMessageA(h, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(h, WM_SYSKEYDOWN, VK_CONVERT, 0);
    platform::set_key_down(VK_NONCONVERT, true);
    SendMessageA(h, WM_KEYDOWN, VK_NONCONVERT, 0);
    EXPECT_EQ(k.space, 1);
    EXPECT_EQ(k.henkan, 1);
    EXPECT_EQ(k.muhenkan, 1);
    SendMessageA(h, WM_KEYUP, VK_SPACE, 0);
    SendMessageA(h, WM_KEYUP, VK_CONVERT, 0);
    EXPECT_EQ(k.space, 0);
    EXPECT_EQ(k.henkan, 0);
    EXPECT_EQ(k.muhenkan, 1);  // still down in the key table
    platform::set_key_down(VK_NONCONVERT, false);
    SendMessageA(h, WM_KEYUP, VK_NONCONVERT, 0);
    EXPECT_EQ(k.muhenkan, 0);
    // The record is global; a flag left set would show up in the next test that reads it.
    k = paint::c_key_state();
    DestroyWindow(h);
}

TEST_F(ToolkitMessages, QtKeyEventsBecomeKeyAndCharacterMessages)
{
    struct keys : probe {
        void on_key_down(int vk) override { calls.push_back("down " + std::to_string(vk)); }
        void on_key_up(int vk) override { calls.push_back("up " + std::to_string(vk)); }
        void on_char(int ch) override { calls.push_back("char " + std::to_string(ch)); }
    } c;
    hosted h(c, 0, 0, 30, 30);
    c.calls.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent repeat_release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent henkan(QEvent::KeyPress, Qt::Key_Henkan, Qt::NoModifier);
    QKeyEvent alt_f(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, "f");
    for (QKeyEvent* e : {&press, &repeat_release, &release, &henkan, &alt_f})
        QCoreApplication::sendEvent(h.widget(), e);
    // 65 is the virtual key of A and 97 the character 'a'. The auto-repeat release leaves no
    // entry, henkan (28) has no text and so no character, and F with Alt gives the key down (70)
    // without a character although its event carries "f".
    EXPECT_EQ(without_cursor(c.calls),
              (std::vector<std::string>{"down 65", "char 97", "up 65", "down 28", "down 70"}));
}

TEST_F(ToolkitMessages, CommandsWithCodeZeroRunRegisteredItemsOnly)
{
    probe c;
    HWND h = c.handle();
    int clicks = 0;
    TMenuItem item;
    // TEvent passes the stored pointer as the first argument, so the handler counts in clicks
    // without capturing anything.
    item.on_click = TEvent([](void* o, void*) { return ++*static_cast<int*>(o); }, &clicks);
    EXPECT_EQ(SendMessageA(h, WM_COMMAND, MAKEWPARAM(item.command_id + 1, 0), 0), 0);  // no item
    EXPECT_EQ(clicks, 0);
    // The low word holds the command id and the high word the code, here zero. The item was never
    // added to a menu: constructing it is enough for the command to find it.
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(item.command_id, 0), 0);
    EXPECT_EQ(clicks, 1);
    DestroyWindow(h);
}

TEST_F(ToolkitMessages, EraseBackgroundAnswersZeroUntilCleared)
{
    probe c;
    HWND h = c.handle();
    // A non-zero answer to WM_ERASEBKGND tells the system that the background is done. A new
    // control has erase_background set and answers 0; clearing it turns the answer into 1.
    EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, 0, 0), 0);
    c.erase_background = false;
    EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, 0, 0), 1);
    DestroyWindow(h);
}

TEST_F(ToolkitMessages, AWindowlessChildOfAWindowlessParentEndsWithOneChildWindow)
{
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    probe parent, child;
    child.set_parent(&parent);
    EXPECT_FALSE(parent.has_window());
    const int before = platform::window_count();
    // Asking for the child's window makes the parent's first, since a child window needs its
    // parent's handle. Making the parent's window also covers its children, so the child must not
    // be made a second time: the count grows by two, not three.
    HWND h = child.handle();
    platform::set_debug_output_hook({});
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(platform::window_count(), before + 2);
    EXPECT_EQ(GetParent(h), parent.window_handle);
    EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD, WS_CHILD);
    // The parent has no parent of its own: an overlapped top-level window.
    EXPECT_EQ(GetWindowLongPtrA(parent.window_handle, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(lines, std::vector<std::string>{"overlap\n"});
    // Destroying the parent takes the child's window with it, which brings the count back to
    // before.
    DestroyWindow(parent.window_handle);
    EXPECT_EQ(platform::window_count(), before);
}

TEST_F(ToolkitMessages, SetWindowPosTellsTheControlBeforeItReturns)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    c.calls.clear();
    SetWindowPos(c.window_handle, nullptr, 7, 9, 50, 35, 0);
    EXPECT_EQ(c.left(), 7);
    EXPECT_EQ(c.top(), 9);
    EXPECT_EQ(c.width(), 50);
    EXPECT_EQ(c.height(), 35);
    // Both hooks have run by the time SetWindowPos returns, with no event processing in between:
    // the resize first, then the move, each once.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"resize", "move"}));
    EXPECT_EQ(c.client_width(), 50);
    // A change that comes from Qt is told as well, once.
    c.calls.clear();
    h.widget()->move(11, 12);
    settle();
    EXPECT_EQ(c.left(), 11);
    // The size stayed the same, so no resize is logged beside the move.
    EXPECT_EQ(c.calls, std::vector<std::string>{"move"});
}

TEST_F(ToolkitMessages, OneInvalidationGivesOnePaint)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    settle();
    EXPECT_GE(c.paints, 1);  // the first exposure
    // The first exposure may paint more than once, so counting starts afresh after it.
    c.paints = 0;
    InvalidateRect(c.window_handle, nullptr, FALSE);
    settle();
    EXPECT_EQ(c.paints, 1);
    // Processing events again shows that a paint does not ask for another one.
    settle();
    EXPECT_EQ(c.paints, 1);
}

TEST_F(ToolkitMessages, AnExceptionStopsAtTheMessageWithOneErrorBox)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    c.calls.clear();
    // Throws from inside the press hook, while the message is still being handled.
    c.on_call = [](const std::string& what) {
        if (what == "left_down")
            throw std::runtime_error("x");
    };
    // The exception does not reach the caller: the message answers 0 and one box is recorded. Its
    // text is the fixed "error", without the exception's own "x".
    EXPECT_EQ(SendMessageA(c.window_handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"error|error|0"});
    boxes.clear();
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {2, 2});
    EXPECT_EQ(boxes, std::vector<std::string>{"error|error|0"});
    c.on_call = nullptr;
    // After the two failed presses the control still handles messages: the release arrives
    // normally and adds no box.
    send_mouse(h.widget(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {2, 3});
    EXPECT_EQ(c.calls.back(), "left_up 2,3 0");
    EXPECT_EQ(boxes.size(), 1u);
}

// A modal box opened inside the paint would ask for the same paint again, which would throw
// again: the area counts as painted and the box comes after the paint event, once.
TEST_F(ToolkitMessages, AnExceptionWhilePaintingShowsOneBoxAfterThePaint)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    c.paints = 0;
    // True from the throw until the repaint has returned, so a box opened too early would be
    // recorded with " inside".
    bool painting = false;
    c.on_paint = [&](probe&) {
        painting = true;
        throw std::runtime_error("paint");
    };
    seams.on_message = [&](const std::string& caption, const std::string& text, int flags) {
        boxes.push_back(caption + "|" + text + (painting ? " inside" : ""));
        // The box's own event loop repaints the window.
        h.host.repaint();
        return 1;
    };
    const int gdi_objects = platform::gdi_object_count();
    InvalidateRect(c.window_handle, nullptr, TRUE);
    // repaint() paints at once, so the exception has been thrown and caught when the next line
    // runs.
    h.host.repaint();
    painting = false;
    EXPECT_EQ(c.paints, 1);
    EXPECT_TRUE(boxes.empty());
    // The update area is empty although the paint failed; otherwise the repaint made by the box
    // would run the throwing hook again.
    EXPECT_FALSE(GetUpdateRect(c.window_handle, nullptr, FALSE));
    // The box waits for event processing and opens here. Its nested repaint leaves the paint count
    // at 1.
    settle();
    EXPECT_EQ(boxes, std::vector<std::string>{"error|error"});
    EXPECT_EQ(c.paints, 1);
    EXPECT_EQ(platform::gdi_object_count(), gdi_objects);  // the paint's context went back
}

TEST_F(ToolkitMessages, MessageTimesFollowTheEventsOnTheMillisecondClock)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    std::vector<LONG> times;
    c.on_call = [&](const std::string&) { times.push_back(GetMessageTime()); };
    const DWORD before = timeGetTime();
    send_mouse(h.widget(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {2, 2}, Qt::NoModifier, 5000);
    send_mouse(h.widget(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {3, 2}, Qt::NoModifier, 5150);
    send_mouse(h.widget(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {3, 2}, Qt::NoModifier, 5160);
    // One time each for the press, the drag and the release; the cursor message before the move
    // adds none.
    ASSERT_EQ(times.size(), 3u);
    // The event stamps start from their own origin, so just their distances carry over: 5150 -
    // 5000 = 150 and 5160 - 5000 = 160.
    EXPECT_EQ(times[1] - times[0], 150);
    EXPECT_EQ(times[2] - times[0], 160);
    // The first event maps onto the clock's present.
    EXPECT_GE(static_cast<DWORD>(times[0]), before);
    EXPECT_LE(static_cast<DWORD>(times[0]), timeGetTime());
}

TEST_F(ToolkitMessages, AWindowDestroyedInItsOwnMessageIsDeadAtOnceAndItsWidgetGoesLater)
{
    probe c;
    hosted h(c, 0, 0, 40, 30);
    // A QPointer becomes null when its widget is deleted, which makes the moment of deletion
    // visible.
    QPointer<QWidget> widget = h.widget();
    HWND handle = c.window_handle;
    c.on_call = [&](const std::string&) {
        // The handle is dead at once, but the widget must outlive the call because Qt is still
        // delivering the press to it.
        DestroyWindow(handle);
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_FALSE(widget.isNull());
    };
    send_mouse(widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {2, 2});
    // The control's field would otherwise keep the dead handle when the control and its host are
    // torn down.
    c.window_handle = nullptr;
    EXPECT_FALSE(IsWindow(handle));
    // No event loop runs here, so the deferred deletion has to be delivered by hand before the
    // widget is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}
