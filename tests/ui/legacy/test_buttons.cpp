// The push button's clicks and bevels, and the popup button's menu and drawing.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_test.h"

#include "platform/menu.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/popup_button.h"
#include "ui/legacy/qv_button.h"

#include <QAction>
#include <QMenu>

namespace {

using namespace legacytest;

// Counts calls of the click hook, so a test can tell a completed click from a mere press or
// release.
struct counting_button : TQVButton {
    void on_click() override { ++clicks; }
    int clicks = 0;
};

} // namespace

using Buttons = Legacy;

TEST_F(Buttons, APushButtonClicksOnAReleaseInsideOnly)
{
    struct gesture {
        const char* name;
        std::vector<QPoint> drags;
        QPoint release_at;
        int clicks;
    };
    // The button is 60 by 22, so its own pixels are x 0 to 59 and y 0 to 21. A release at x = 60
    // is therefore already outside, and the drag to (20, 30) leaves through the bottom.
    const gesture gestures[] = {
        {"click", {}, {20, 10}, 1},
        {"dragged out, released outside", {{70, 10}}, {70, 10}, 0},
        {"dragged out and back", {{70, 10}, {20, 30}, {30, 12}}, {30, 12}, 1},
        {"released on the edge beyond", {}, {60, 10}, 0},
    };
    for (const gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // A fresh button for each gesture starts the count at 0 again.
        counting_button button;
        hosted h(button, 10, 10, 60, 22);
        press(h.widget(), QPoint(20, 10));
        EXPECT_EQ(button.pressed, 1);
        for (QPoint p : g.drags)
            drag_to(h.widget(), p);
        release(h.widget(), g.release_at);
        EXPECT_EQ(button.clicks, g.clicks);
        EXPECT_EQ(button.pressed, 0);
    }
}

TEST_F(Buttons, APushButtonIsRaisedAndSunkenWhileHeld)
{
    counting_button button;
    button.caption = "OK";
    hosted h(button, 10, 10, 60, 22);
    Mismatches out;
    QImage image = h.image();
    bevel(out, view{image, QPoint(0, 0)}, 60, 22, false);
    EXPECT_EQ(out, Mismatches());
    // The caption is centred.
    bool ink = false;
    // Any pixel differing from the one at (30, 1), just above the scanned area, counts as ink. The
    // scan leaves 15 columns free on either side of the 60.
    for (int y = 2; y < 20; ++y)
        for (int x = 15; x < 45; ++x)
            ink |= (image.pixel(x, y) & 0xFFFFFF) != (image.pixel(30, 1) & 0xFFFFFF);
    EXPECT_TRUE(ink);
    press(h.widget(), QPoint(20, 10));
    image = h.image();
    bevel(out, view{image, QPoint(0, 0)}, 60, 22, true);
    EXPECT_EQ(out, Mismatches());
    // Still held but outside, the button must look raised again, before any release.
    drag_to(h.widget(), QPoint(90, 10));
    image = h.image();
    bevel(out, view{image, QPoint(0, 0)}, 60, 22, false);
    EXPECT_EQ(out, Mismatches());
    release(h.widget(), QPoint(90, 10));
}

TEST_F(Buttons, APopupButtonOpensItsMenuBesideItselfAndIgnoresClicksWithoutOne)
{
    TPopupButton button;
    EXPECT_FALSE(button.focus_on_click);
    hosted h(button, 10, 10, 16, 20);
    int opened = 0;
    QPoint at;
    // Stands in for showing the menu: it records the call and the position, and returns no chosen
    // action.
    platform::set_popup_menu_runner([&](QMenu&, const QPoint& p) -> QAction* {
        ++opened;
        at = p;
        return nullptr;
    });
    press(h.widget(), QPoint(5, 5));
    release(h.widget(), QPoint(5, 5));
    EXPECT_EQ(opened, 0);

    TPopupMenu menu;
    TMenuItem item;
    item.caption = "一";
    menu.root->add(&item);
    button.popup_menu = &menu;
    // The button is 16 wide, so x = 16 is the first column past it.
    button.on_left_down(16, 5, 0);  // outside
    EXPECT_EQ(opened, 0);
    press(h.widget(), QPoint(5, 5));
    release(h.widget(), QPoint(5, 5));
    EXPECT_EQ(opened, 1);
    const POINT origin = button.client_origin();
    // The menu opens at the button's top right corner, 16 to the right of its origin.
    EXPECT_EQ(at, QPoint(origin.x + 16, origin.y));
    // The menu is declared after the button and so destroyed before it; clearing the pointer keeps
    // the button from outliving what it points to.
    button.popup_menu = nullptr;
}

TEST_F(Buttons, APopupButtonDrawsItsBoxAndTriangle)
{
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        TPopupButton button;
        button.set_enabled(enabled);
        hosted h(button, 10, 10, 16, 20);
        const QImage image = h.image();
        EXPECT_EQ(popup_button_drawing(view{image, QPoint(0, 0)}, 16, 20, enabled), Mismatches());
    }
}
