// The push button without looks and the command menu button.
#include "tests/ui/widgets/base/widget_test.h"

#include "tests/support/app_fixture.h"
#include "ui/widgets/base/buttons.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using qvtest::send_mouse_event;

// Counts the calls of the virtual clicked(), so a row can tell one click from none or from two.
struct counting_button : QQVButton {
    int clicks = 0;
    void clicked() override { ++clicks; }
};

TEST(QVButton, ClickedOnlyForAReleaseOverTheButton)
{
    qvtest::widget_app();
    // One mouse event and the value that b.pressed must have right after it, so the pressed state
    // is checked at each step and not just at the end.
    struct move {
        QEvent::Type type;
        QPoint pos;
        bool pressed_after;
    };
    struct row {
        const char* name;
        std::vector<move> moves;
        int clicks;
    };
    constexpr auto P = QEvent::MouseButtonPress;
    constexpr auto M = QEvent::MouseMove;
    constexpr auto R = QEvent::MouseButtonRelease;
    const std::vector<row> rows = {
        {"press and release", {{P, {5, 5}, true}, {R, {5, 5}, false}}, 1},
        {"dragged out and released out", {{P, {5, 5}, true}, {M, {40, 5}, false}, {R, {40, 5}, false}}, 0},
        {"dragged out and back", {{P, {5, 5}, true}, {M, {5, -1}, false}, {M, {29, 19}, true}, {R, {29, 19}, false}}, 1},
        // The far edges are outside: x = width, y = height.
        {"released at x = width", {{P, {5, 5}, true}, {M, {30, 5}, false}, {R, {30, 5}, false}}, 0},
        {"released at y = height", {{P, {5, 5}, true}, {R, {5, 20}, false}}, 0},
    };
    // The button is 30 by 20, so (29, 19) is its last inside pixel and (5, -1) lies just above it.
    // In "dragged out and back" pressed goes true, false, true, false and one click is counted.
    // The y = height row has no move before the release, so the release has to test its own
    // position instead of relying on the state a move left.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        counting_button b;
        b.resize(30, 20);
        b.show();
        for (const move& m : r.moves) {
            // In Qt the held buttons are those after the event: a release names the left button as
            // its cause with none held, while a move has no cause but the left button still held.
            const bool release = m.type == R;
            send_mouse_event(&b, m.type, m.type == M ? Qt::NoButton : Qt::LeftButton,
                             release ? Qt::NoButton : Qt::LeftButton, m.pos);
            EXPECT_EQ(b.pressed, m.pressed_after) << m.pos.x() << "," << m.pos.y();
        }
        EXPECT_EQ(b.clicks, r.clicks);
    }
}

// The command dispatcher as the seam answers it: the enabled set, and the commands run.
struct command_seams : qvtest::AppSeams {
    // Looked up at each call, so a test can change the set between two presses and see when the
    // button asks again.
    std::set<int> enabled;
    std::vector<int> run;
    bool is_command_enabled(int id) override { return enabled.count(id) != 0; }
    void exec_command(int id) override { run.push_back(id); }
};

// Sends the press alone, with no release, since the menu already opens on the press. The events
// are settled so that the menu is up when this returns.
void press(QPopupButton& b)
{
    send_mouse_event(&b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(3, 4));
    qvtest::settle_events();
}

void close_menu(QPopupButton& b)
{
    b.menu->hide();
    qvtest::settle_events();
}

// The index counts in b.actions, and the click lands at the centre of that entry in the menu's own
// coordinates. The callers open the menu with press() first.
void click_entry(QPopupButton& b, int index)
{
    QTest::mouseClick(b.menu, Qt::LeftButton, Qt::NoModifier, b.menu->actionGeometry(b.actions[index]).center());
    qvtest::settle_events();
}

TEST(PopupButton, EntriesFollowTheCommandStateAtEachPress)
{
    qvtest::widget_app();
    command_seams seams;
    QPopupButton b;
    EXPECT_EQ(b.size(), QSize(20, 20));
    EXPECT_EQ(b.parent(), nullptr);
    b.add_command("new", 34049);
    b.add_command("delete", 34051);
    ASSERT_EQ(b.actions.size(), 2);
    // The action carries its command id as its data.
    EXPECT_EQ(b.actions[1]->data().toInt(), 34051);
    EXPECT_EQ(b.menu->actions(), b.actions);
    b.show();

    seams.enabled = {34049};
    press(b);
    ASSERT_TRUE(b.menu->isVisible());
    // The menu opens at the press point.
    EXPECT_EQ(b.menu->pos(), b.mapToGlobal(QPoint(3, 4)));
    EXPECT_TRUE(b.actions[0]->isEnabled());
    EXPECT_FALSE(b.actions[1]->isEnabled());
    // A greyed entry cannot be chosen; an enabled one runs its command.
    click_entry(b, 1);
    EXPECT_TRUE(seams.run.empty());
    // No new press comes before this click, so the menu must have stayed open after the click on
    // the greyed entry.
    click_entry(b, 0);
    EXPECT_EQ(seams.run, (std::vector<int>{34049}));
    close_menu(b);

    // Not refreshed while nothing presses the button; refreshed at the next press.
    seams.enabled = {34051};
    // The set no longer holds 34049, yet the entry keeps the state from the last press.
    EXPECT_TRUE(b.actions[0]->isEnabled());
    press(b);
    EXPECT_FALSE(b.actions[0]->isEnabled());
    EXPECT_TRUE(b.actions[1]->isEnabled());
    click_entry(b, 1);
    // The list keeps growing over both openings, so it shows that each choice ran its command
    // exactly once.
    EXPECT_EQ(seams.run, (std::vector<int>{34049, 34051}));
    close_menu(b);
}

TEST(PopupButton, AButtonWithoutEntriesOpensAnEmptyMenu)
{
    qvtest::widget_app();
    command_seams seams;
    QPopupButton b;
    b.show();
    press(b);
    EXPECT_TRUE(b.menu->isVisible());
    EXPECT_TRUE(b.menu->actions().isEmpty());
    close_menu(b);
    EXPECT_TRUE(seams.run.empty());
}

TEST(PopupButton, PaintsAnOutlineAndATriangle)
{
    qvtest::widget_app();
    QPopupButton b;
    const QImage got = qvtest::painted(b);
    ASSERT_EQ(got.size(), QSize(20, 20));
    auto dark = [&](int x, int y) { return qGray(got.pixel(x, y)) < 128; };
    // The outline's straight parts, the triangle's left side and its tip; the inside between
    // them stays as the background.
    EXPECT_TRUE(dark(10, 0));
    EXPECT_TRUE(dark(0, 10));
    EXPECT_TRUE(dark(19, 10));
    EXPECT_TRUE(dark(10, 19));
    EXPECT_TRUE(dark(5, 8));
    EXPECT_TRUE(dark(16, 10));
    // This point lies inside the triangle, between its left side at x = 5 and its tip at x = 16,
    // so the triangle is an outline and not filled. The next one lies between the border and the
    // triangle.
    EXPECT_FALSE(dark(8, 10));
    EXPECT_FALSE(dark(2, 10));
}

} // namespace
