// The tabbed page control: where its tabs go, which page shows, and its drawing.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_test.h"

#include "toolkit/sgui/simple_controls.h"
#include "ui/legacy/page_ctrl.h"

#include <QPainter>

namespace {

using namespace legacytest;

// Stands in for a page's content. The pages live on each test's stack, so both tests detach them
// from the control before they end.
struct page : TPanel {
    int shows = 0;
};

} // namespace

using PageCtrl = Legacy;

TEST_F(PageCtrl, PlacesItsTabsInARowAndShowsOnePageUnderThem)
{
    paint::s_page_ctrl control;
    page a, b, c;
    // A null page is refused and leaves no gap: the first real tab still starts at 0, and the
    // count below is 3.
    EXPECT_EQ(control.add_page("x", nullptr, 30), nullptr);
    paint::s_page_ctrl::s_tab* ta = control.add_page("ペン", &a, 40);
    paint::s_page_ctrl::s_tab* tb = control.add_page("色", &b, 50);
    paint::s_page_ctrl::s_tab* tc = control.add_page("層", &c, 60);
    ASSERT_EQ(control.tabs.size(), 3);
    // Each tab starts where the widths before it end: 0, 40, then 40 + 50 = 90.
    const int xs[] = {0, 40, 90}, ws[] = {40, 50, 60};
    for (int i = 0; i < 3; ++i) {
        const paint::s_page_ctrl::s_tab* t = control.tabs.at(i);
        EXPECT_EQ(t->left(), xs[i]);
        EXPECT_EQ(t->top(), 0);
        EXPECT_EQ(t->width(), ws[i]);
        EXPECT_EQ(t->height(), 16);
        EXPECT_EQ(t->parent(), &control);
        EXPECT_EQ(t->page_ctrl, &control);
    }
    // No page shows until one is chosen.
    EXPECT_EQ(control.current_tab, nullptr);
    // Adding a page makes it a child of the control at once but hides it.
    for (page* p : {&a, &b, &c}) {
        EXPECT_FALSE(p->is_visible());
        EXPECT_EQ(p->parent(), &control);
    }

    hosted h(control, 10, 10, 200, 120);
    // The press goes to the tab's own window, so the point is relative to the tab, not to the
    // control. The window handle exists only once the control is hosted.
    press(platform::window_widget(tb->window_handle), QPoint(5, 5));
    release(platform::window_widget(tb->window_handle), QPoint(5, 5));
    EXPECT_EQ(control.current_tab, tb);
    EXPECT_TRUE(b.is_visible());
    // The page fills what the 16-pixel tab row leaves: 200 wide and 120 - 16 = 104 high.
    EXPECT_EQ(b.bounds_rect().left, 0);
    EXPECT_EQ(b.bounds_rect().top, 16);
    EXPECT_EQ(b.width(), 200);
    EXPECT_EQ(b.height(), 104);
    // The current tab again: nothing.
    b.set_bounds(3, 20, 10, 10);
    control.select_page(tb);
    // The page keeps the displaced left edge of 3; fitting it again would have put it back at 0.
    EXPECT_EQ(b.left(), 3);
    // Another: the previous page goes.
    control.select_page(tc);
    EXPECT_FALSE(b.is_visible());
    EXPECT_TRUE(c.is_visible());
    EXPECT_EQ(c.top(), 16);
    // Relaying out after a resize fits the current page again.
    control.set_bounds(10, 10, 220, 100);
    // The layout is asked for explicitly after the new bounds. The height becomes 100 - 16 = 84.
    control.layout_tabs();
    EXPECT_EQ(c.width(), 220);
    EXPECT_EQ(c.height(), 84);
    // Choosing no tab hides the shown page and leaves the control as it was before the first
    // choice.
    control.select_page(nullptr);
    EXPECT_FALSE(c.is_visible());
    EXPECT_EQ(control.current_tab, nullptr);
    (void)ta;
    for (page* p : {&a, &b, &c})
        control.remove_child(p);
}

TEST_F(PageCtrl, FramesTheCurrentTabBlueAndTheOthersBlackOnTheFace)
{
    paint::s_page_ctrl control;
    page a, b, c;
    control.add_page("a", &a, 40);
    paint::s_page_ctrl::s_tab* tb = control.add_page("b", &b, 50);
    control.add_page("c", &c, 60);
    // Chosen before the control has a window, so the first paint already shows b as current.
    control.select_page(tb);
    hosted h(control, 10, 10, 200, 60);
    // The tabs are windows of their own: the page control's image and theirs make the screen.
    QImage whole(200, 60, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image's pixels are read below.
        QPainter p(&whole);
        p.drawImage(0, 0, h.image());
        for (int i = 0; i < control.tabs.size(); ++i) {
            paint::s_page_ctrl::s_tab* t = control.tabs.at(i);
            // Each tab is drawn over the control's image at its own position, so this has to
            // follow the control's drawing.
            p.drawImage(t->left(), t->top(), platform::window_backing_image(t->window_handle)->convertToFormat(QImage::Format_RGB32));
        }
    }
    const view v{whole, QPoint(0, 0)};
    EXPECT_EQ(tab_drawing(v, 0, 40, 16, false), Mismatches());
    EXPECT_EQ(tab_drawing(v, 40, 50, 16, true), Mismatches());
    EXPECT_EQ(tab_drawing(v, 90, 60, 16, false), Mismatches());
    // The tabs end at 90 + 60 = 150, so x 170 is the bare row to their right.
    EXPECT_EQ(v.at(170, 5), button_face());
    for (page* p : {&a, &b, &c})
        control.remove_child(p);
}
