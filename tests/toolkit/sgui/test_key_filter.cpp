// Virtual-key codes of Qt keys and the application-wide key filter.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "platform/key_event.h"
#include "platform/key_filter.h"
#include "platform/keyboard.h"

#include <QKeyEvent>

#include <memory>

// Checks how Qt keys turn into virtual-key codes and how the application-wide filter keeps the key
// table behind GetKeyState. The first test runs a table of keys through vk_from_qt_key; the second
// sends key, mouse and deactivation events and reads the table after each step. That table is
// shared by the whole process, so the second test clears it at its start and end.
TEST(KeyCodes, QtKeysMapToVirtualKeys)
{
    struct row {
        int key;
        unsigned modifiers;
        // Separates keys that Qt reports under one code: Key_Backslash gives VK_OEM_5 with scan
        // code 132 but VK_OEM_102 with 97.
        unsigned scan;
        int vk;
    };
    const row rows[] = {
        {Qt::Key_A, 0, 0, 'A'},
        {Qt::Key_Z, 0, 0, 'Z'},
        {Qt::Key_0, 0, 0, '0'},
        {Qt::Key_7, Qt::KeypadModifier, 0, VK_NUMPAD0 + 7},
        {Qt::Key_F1, 0, 0, VK_F1},
        {Qt::Key_F12, 0, 0, VK_F1 + 11},
        {Qt::Key_Plus, Qt::KeypadModifier, 0, VK_ADD},
        {Qt::Key_Plus, 0, 0, VK_OEM_PLUS},  // shifted ; on the Japanese layout
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0, VK_MULTIPLY},
        {Qt::Key_Asterisk, 0, 0, VK_OEM_1},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, VK_RETURN},
        {Qt::Key_Minus, 0, 0, VK_OEM_MINUS},
        {Qt::Key_AsciiCircum, 0, 0, VK_OEM_7},
        {Qt::Key_At, 0, 0, VK_OEM_3},
        {Qt::Key_BracketLeft, 0, 0, VK_OEM_4},
        {Qt::Key_BracketRight, 0, 0, VK_OEM_6},
        {Qt::Key_Colon, 0, 0, VK_OEM_1},
        {Qt::Key_Slash, 0, 0, VK_OEM_2},
        {Qt::Key_yen, 0, 0, VK_OEM_5},
        {Qt::Key_Backslash, 0, 132, VK_OEM_5},
        {Qt::Key_Backslash, 0, 97, VK_OEM_102},  // the ro key
        {Qt::Key_Underscore, 0, 97, VK_OEM_102},
        {Qt::Key_Exclam, 0, 0, '1'},
        {Qt::Key_Henkan, 0, 0, VK_CONVERT},
        {Qt::Key_Muhenkan, 0, 0, VK_NONCONVERT},
        {Qt::Key_Hiragana_Katakana, 0, 0, VK_KANA},
        {Qt::Key_Shift, 0, 0, VK_SHIFT},
        {Qt::Key_Space, 0, 0, VK_SPACE},
        {Qt::Key_Left, 0, 0, VK_LEFT},
        {Qt::Key_Delete, 0, 0, VK_DELETE},
        {Qt::Key_unknown, 0, 0, 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(vk_from_qt_key(r.key, r.modifiers, r.scan), r.vk) << std::hex << r.key;
    const QKeyEvent e(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier);
    // The keypad modifier is taken from the event; without it the 5 key would be the digit '5'.
    EXPECT_EQ(vk_from_key_event(e), VK_NUMPAD0 + 5);
}

TEST(KeyFilter, TheKeyTableFollowsKeysAndButtonsAndDropsRepeatReleases)
{
    // A QWidget needs the application object, so this must run before target is built.
    qvtest::gui_app();
    platform::clear_key_states();
    platform::install_key_filter();
    QWidget target;
    auto send_key = [&](QEvent::Type type, int key, bool repeat) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
        return QCoreApplication::sendEvent(&target, &e);
    };
    send_key(QEvent::KeyPress, Qt::Key_A, false);
    // GetKeyState sets the top bit of its signed result for a held key, so down reads as negative
    // and up as zero or more.
    EXPECT_LT(GetKeyState('A'), 0);
    // Asked directly, the filter answers true for an auto-repeat release, which means the event
    // stops there. The temporary event lives until the end of this statement.
    EXPECT_TRUE(platform::key_filter_event(&target, std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(), true).get()));
    send_key(QEvent::KeyRelease, Qt::Key_A, true);  // X11 auto-repeat: not a release
    EXPECT_LT(GetKeyState('A'), 0);
    send_key(QEvent::KeyRelease, Qt::Key_A, false);
    EXPECT_GE(GetKeyState('A'), 0);

    qvtest::send_mouse(&target, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {1, 1});
    EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
    qvtest::send_mouse(&target, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {1, 1});
    EXPECT_GE(GetKeyState(VK_RBUTTON), 0);
    qvtest::send_mouse(&target, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, {1, 1});
    EXPECT_LT(GetKeyState(VK_MBUTTON), 0);

    // Keys whose release another program gets are up once the application is left.
    send_key(QEvent::KeyPress, Qt::Key_Space, false);
    send_key(QEvent::KeyPress, Qt::Key_Henkan, false);
    send_key(QEvent::KeyPress, Qt::Key_Muhenkan, false);
    send_key(QEvent::KeyPress, Qt::Key_B, false);
    EXPECT_LT(GetKeyState(VK_CONVERT), 0);
    // Sent to the application object, not to a widget. Space, Henkan and Muhenkan come up, while
    // B, an ordinary letter, stays down.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_GE(GetKeyState(VK_SPACE), 0);
    EXPECT_GE(GetKeyState(VK_CONVERT), 0);
    EXPECT_GE(GetKeyState(VK_NONCONVERT), 0);
    EXPECT_LT(GetKeyState('B'), 0);
    // B is still marked as down here and would leak into later tests.
    platform::clear_key_states();
}
