// The host of toolkit controls in a Qt layout, offscreen with real Qt events.
#include "tests/ui/widgets/base/widget_test.h"

#include "platform/debug_output.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "tests/support/app_fixture.h"
#include "ui/widgets/base/win_host.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qvtest::send_mouse_event;
using qvtest::settle_events;

// A windowed control that records presses, keys and focus.
struct probe : sgui::TWinControl2 {
    void on_left_down(int x, int y, int) override { calls.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
    void on_key_down(int vk) override { keys.push_back(vk); }
    std::vector<std::string> calls;
    std::vector<int> keys;
};

// Records the key presses and releases that reach a widget.
struct key_log : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            const std::string key = k->key() == Qt::Key_Alt ? "Alt"
                                    : QKeySequence(k->key() | static_cast<int>(k->modifiers())).toString().toStdString();
            seen.push_back(std::string(e->type() == QEvent::KeyPress ? "press " : "release ") + key);
        }
        return false;
    }
    std::vector<std::string> seen;
};

class WinHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::widget_app();
        sgui_init(nullptr);
    }
    void TearDown() override
    {
        settle_events();
        sgui_shutdown();
    }

    // The hosted control's own widget.
    static QWidget* hosted_widget(const TWinHost& host) { return platform::window_widget(host.window); }

    qvtest::AppSeams seams;
};

TEST_F(WinHost, WithoutAControlThereIsNothingToHost)
{
    const int windows = platform::window_count();
    QWidget top;
    auto* host = new TWinHost(nullptr, &top);
    host->setFocusPolicy(Qt::StrongFocus);
    top.resize(60, 40);
    top.show();
    host->resize(50, 30);
    host->setFocus();
    settle_events();
    EXPECT_EQ(host->window, nullptr);
    EXPECT_FALSE(host->owns_window);
    EXPECT_EQ(host->prev_proc, nullptr);
    EXPECT_EQ(platform::window_count(), windows);
    delete host;
}

TEST_F(WinHost, TheHostedWindowCoversTheHostAtEverySize)
{
    probe p;
    QWidget top;
    auto* host = new TWinHost(&p, &top);
    host->setGeometry(10, 5, 80, 60);
    // Nothing happens before Qt polishes the host.
    EXPECT_FALSE(p.has_window());
    top.resize(200, 100);
    top.show();
    settle_events();
    ASSERT_TRUE(p.has_window());
    EXPECT_EQ(host->window, p.window_handle);
    EXPECT_TRUE(host->owns_window);
    EXPECT_NE(host->prev_proc, nullptr);
    EXPECT_EQ(GetParent(p.window_handle), platform::window_of_widget(host));
    // Not a native window: the host stays an ordinary widget.
    EXPECT_FALSE(host->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(hosted_widget(*host)->geometry(), QRect(0, 0, 80, 60));

    for (const QSize size : {QSize(120, 30), QSize(1, 1), QSize(0, 0), QSize(33, 44)}) {
        host->resize(size);
        EXPECT_EQ(hosted_widget(*host)->size(), size);
        EXPECT_EQ(p.width(), size.width());
        EXPECT_EQ(p.height(), size.height());
        RECT r{9, 9, 9, 9};
        ASSERT_TRUE(GetClientRect(p.window_handle, &r));
        EXPECT_EQ(r.right, size.width());
        EXPECT_EQ(r.bottom, size.height());
    }

    // The control's messages still reach it through the host's procedure.
    send_mouse_event(hosted_widget(*host), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(4, 7));
    send_mouse_event(hosted_widget(*host), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(4, 7));
    EXPECT_EQ(p.calls, (std::vector<std::string>{"down 4,7"}));

    // Deleting the host destroys the window; the control stays, without a window.
    const int windows = platform::window_count();
    delete host;
    EXPECT_FALSE(p.has_window());
    EXPECT_EQ(platform::window_count(), windows - 1);
}

TEST_F(WinHost, AWindowMadeBeforeIsMovedUnderTheHostAndGoesWithIt)
{
    probe p;
    p.set_bounds(3, 3, 20, 20);
    QWidget elsewhere;
    elsewhere.resize(50, 50);
    elsewhere.show();
    HWND made = p.create_handle_under(platform::window_of_widget(&elsewhere));
    ASSERT_NE(made, nullptr);

    QWidget top;
    auto* host = new TWinHost(&p, &top);
    host->setGeometry(0, 0, 70, 40);
    top.show();
    settle_events();
    EXPECT_EQ(host->window, made);
    EXPECT_TRUE(host->owns_window);
    EXPECT_EQ(GetParent(made), platform::window_of_widget(host));
    EXPECT_EQ(hosted_widget(*host)->parentWidget(), host);
    EXPECT_TRUE(hosted_widget(*host)->isVisible());
    EXPECT_EQ(hosted_widget(*host)->geometry(), QRect(0, 0, 70, 40));
    delete host;
    EXPECT_FALSE(IsWindow(made));
    EXPECT_FALSE(p.has_window());
}

TEST_F(WinHost, AWindowDestroyedByItsOwnerIsLetGo)
{
    probe p;
    QWidget top;
    auto* host = new TWinHost(&p, &top);
    host->resize(30, 30);
    top.show();
    settle_events();
    ASSERT_TRUE(p.has_window());
    DestroyWindow(p.window_handle);
    p.window_handle = nullptr;
    EXPECT_EQ(host->window, nullptr);
    EXPECT_EQ(host->prev_proc, nullptr);
    // Showing, resizing and deleting the host then touch nothing.
    host->resize(40, 40);
    delete host;
}

TEST_F(WinHost, AModalDialogDisablesTheHostedWindowUntilItCloses)
{
    probe p;
    QWidget top;
    auto* host = new TWinHost(&p, &top);
    host->resize(50, 50);
    top.resize(60, 60);
    top.show();
    settle_events();
    ASSERT_TRUE(p.has_window());
    QWidget* hosted = hosted_widget(*host);
    auto click = [&](QPoint at) {
        send_mouse_event(hosted, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        send_mouse_event(hosted, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    };
    {
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        settle_events();
        EXPECT_FALSE(IsWindowEnabled(p.window_handle));
        click(QPoint(5, 5));
        EXPECT_TRUE(p.calls.empty());
        dialog.hide();
        settle_events();
    }
    EXPECT_TRUE(IsWindowEnabled(p.window_handle));
    click(QPoint(6, 6));
    EXPECT_EQ(p.calls, (std::vector<std::string>{"down 6,6"}));
    delete host;
}

TEST_F(WinHost, TabAndAltKeysGoOnToTheHostsParentsAndFocusGoesIn)
{
    probe p;
    QWidget top;
    auto* before = new QLineEdit(&top);
    auto* host = new TWinHost(&p, &top);
    auto* edit = new QLineEdit(&top);
    before->setGeometry(0, 80, 50, 20);
    host->setGeometry(0, 0, 50, 50);
    edit->setGeometry(0, 55, 50, 20);
    host->setFocusPolicy(Qt::StrongFocus);
    key_log at_host, at_top;
    host->installEventFilter(&at_host);
    top.installEventFilter(&at_top);
    top.resize(60, 100);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    settle_events();
    ASSERT_TRUE(p.has_window());

    // Focus given to the host goes on to the hosted window.
    host->setFocus(Qt::OtherFocusReason);
    settle_events();
    EXPECT_EQ(GetFocus(), p.window_handle);

    QWidget* hosted = hosted_widget(*host);
    QTest::keyClick(hosted, Qt::Key_A);
    QTest::keyClick(hosted, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(hosted, Qt::Key_Tab);
    // The control gets every key.
    EXPECT_EQ(p.keys, (std::vector<int>{'A', VK_MENU, 'X', VK_TAB}));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(GetFocus(), nullptr);
    // Alt and its combinations go on to the host and its parents (press and release), Tab to
    // the host, whose focus chain moves on to the line edit; plain keys stay with the control.
    const std::vector<std::string> alt = {"press Alt", "press Alt+X", "release Alt+X", "release Alt"};
    std::vector<std::string> alt_tab = alt;
    alt_tab.push_back("press Tab");
    EXPECT_EQ(at_host.seen, alt_tab);
    EXPECT_EQ(at_top.seen, alt);

    // A click on the hosted window brings the focus back through the host (it takes click
    // focus); Backtab from there goes to what lies before the host, not back into it.
    send_mouse_event(hosted, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(3, 3));
    send_mouse_event(hosted, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(3, 3));
    settle_events();
    EXPECT_EQ(GetFocus(), p.window_handle);
    EXPECT_EQ(QApplication::focusWidget(), hosted);
    QTest::keyClick(hosted, Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
    // Tab from the widget before the host goes into the hosted window, also after a Tab the
    // control was sent directly (not from Qt, so nothing went on).
    SendMessageA(p.window_handle, WM_KEYDOWN, VK_TAB, 0);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), hosted);
    EXPECT_EQ(GetFocus(), p.window_handle);
    delete host;
}

TEST_F(WinHost, AWheelOnTheHostedWindowWritesADebugLine)
{
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& line) { lines.push_back(line); });
    probe p;
    QWidget top;
    auto* host = new TWinHost(&p, &top);
    host->resize(40, 40);
    top.show();
    settle_events();
    QWidget* hosted = hosted_widget(*host);
    QWheelEvent wheel(QPointF(5, 5), QPointF(hosted->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(hosted, &wheel);
    platform::set_debug_output_hook(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"wheel\n"}));
    delete host;
}

} // namespace
