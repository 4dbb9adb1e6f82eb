// The scroll box and its bars: placing the bars and body, laying out and parking items, the
// offsets' clamps, the thumb's geometry, and the buttons, track and thumb as the mouse uses them.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "platform/winuser.h"
#include "toolkit/sgui/scroll_box.h"

#include <memory>

using qvtest::hosted;

namespace {

class ScrollBox : public qvtest::Toolkit {};

struct item : sgui::TWinControl2 {
    item(int x, int y, int w, int h)
    {
        virtual_x = x;
        virtual_y = y;
        virtual_width = w;
        virtual_height = h;
    }
};

// A box of w x h (without window) holding `count` items of 100 x 30, one under the other.
struct box_of_items {
    box_of_items(int w, int h, int count, bool vertical_only = false)
    {
        box.vertical_only = vertical_only;
        for (int i = 0; i < count; ++i) {
            items.push_back(std::make_unique<item>(0, i * 30, 100, 30));
            items.back()->set_parent(box.body);
            box.items.push_back(items.back().get());
        }
        box.set_bounds(0, 0, w, h);
    }
    ~box_of_items()
    {
        for (auto& i : items)
            box.body->remove_child(i.get());
    }
    TQVScrollBox box;
    std::vector<std::unique_ptr<item>> items;
};

std::string text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string bounds(const TControl& c)
{
    return text(c.bounds_rect());
}

} // namespace

TEST_F(ScrollBox, ArrangePlacesTheBodyAndBars)
{
    box_of_items b(200, 150, 0);
    EXPECT_EQ(bounds(*b.box.body), text(RECT{1, 1, 184, 134}));
    EXPECT_EQ(bounds(*b.box.vertical_bar), text(RECT{184, 1, 199, 134}));
    EXPECT_EQ(bounds(*b.box.horizontal_bar), text(RECT{1, 134, 184, 149}));
    EXPECT_TRUE(b.box.horizontal_bar->is_visible());

    box_of_items v(200, 150, 0, true);
    EXPECT_FALSE(v.box.horizontal_bar->is_visible());
    EXPECT_EQ(bounds(*v.box.body), text(RECT{1, 1, 184, 149}));  // (1, 1, w - 17, h - 2)
    EXPECT_EQ(bounds(*v.box.vertical_bar), text(RECT{184, 1, 199, 149}));
    EXPECT_TRUE(v.box.is_scroll_box());
}

TEST_F(ScrollBox, ANewBarHidesItsThumbAndContentThatFitsKeepsTheOffsetsAtZero)
{
    TQVScrollBar bar;
    EXPECT_EQ(bar.range, 100);
    EXPECT_EQ(bar.page, 101);
    bar.set_bounds(0, 0, 15, 100);
    EXPECT_FALSE(bar.thumb->is_visible());

    box_of_items b(200, 150, 3);  // 90 pixels of content in a body 133 high
    b.box.set_offset_y(40);
    b.box.set_offset_x(40);
    EXPECT_EQ(b.box.offset_y, 0);
    EXPECT_EQ(b.box.offset_x, 0);
    EXPECT_EQ(b.box.content_height, 90);
    EXPECT_EQ(b.box.content_width, 100);
    EXPECT_FALSE(b.box.vertical_bar->thumb->is_visible());
    EXPECT_FALSE(b.box.horizontal_bar->thumb->is_visible());
}

TEST_F(ScrollBox, OffsetsClampToTheContentLessTheBody)
{
    box_of_items b(200, 150, 40, true);  // 1200 pixels of content, body 148 high
    const int end = 1200 - 148;
    b.box.set_offset_y(5000);
    EXPECT_EQ(b.box.offset_y, end);
    EXPECT_EQ(b.box.vertical_bar->position, end);
    b.box.set_offset_y(-7);
    EXPECT_EQ(b.box.offset_y, 0);
    b.box.set_offset_y(95);
    // Item 3 (90 .. 120) shows at -5; item 0 is out of sight and parked.
    EXPECT_EQ(bounds(*b.items[3]), text(RECT{0, -5, 100, 25}));
    EXPECT_EQ(bounds(*b.items[0]), text(RECT{-100, -100, -100, -100}));
    // Scrolling an item into view moves just far enough.
    b.box.scroll_into_view(b.items[10].get());  // 300 .. 330 below 95 + 148
    EXPECT_EQ(b.box.offset_y, 330 - 148);
    b.box.scroll_into_view(b.items[2].get());
    EXPECT_EQ(b.box.offset_y, 60);
    b.box.scroll_into_view(b.items[3].get());
    EXPECT_EQ(b.box.offset_y, 60);
}

TEST_F(ScrollBox, AnItemSpanningTheWholeBodyIsParked)
{
    TQVScrollBox box;
    item tall(0, 0, 50, 500), small(0, 140, 50, 30);
    for (item* i : {&tall, &small}) {
        i->set_parent(box.body);
        box.items.push_back(i);
    }
    box.vertical_only = true;
    box.set_bounds(0, 0, 100, 102);  // body 100 high
    box.set_offset_y(100);
    // From -100 to 400: neither end lies in the body.
    EXPECT_EQ(bounds(tall), text(RECT{-100, -100, -100, -100}));
    EXPECT_EQ(bounds(small), text(RECT{0, 40, 50, 70}));
    box.body->remove_child(&tall);
    box.body->remove_child(&small);
}

// The thumb of a vertical bar h high: (h - 35) x page / range long (+ 5), placed at
// 15 + (h - 35) x position / range, all in integer arithmetic.
TEST_F(ScrollBox, ThumbGeometry)
{
    struct row {
        int h, range, page, position;
        bool visible;
        int top, height;
    } rows[] = {
        {100, 200, 100, 0, true, 15, 37},     // 65 * 100 / 200 = 32
        {100, 200, 100, 100, true, 47, 37},   // 15 + 65 * 100 / 200
        {135, 1000, 133, 867, true, 101, 18}, // 100 * 133 / 1000 = 13; 100 * 867 / 1000 = 86
        {100, 300, 100, 1, true, 15, 26},     // 65 / 300 cuts to 0
        {100, 100, 100, 0, true, 15, 70},     // range equal to page: shown at full length
        {100, 99, 100, 0, false, 0, 0},       // content smaller than the page
    };
    for (const row& r : rows) {
        TQVScrollBar bar;
        bar.range = r.range;
        bar.page = r.page;
        bar.position = r.position;
        bar.set_bounds(0, 0, 15, r.h);
        SCOPED_TRACE("h " + std::to_string(r.h) + " range " + std::to_string(r.range));
        EXPECT_EQ(bar.thumb->is_visible(), r.visible);
        EXPECT_EQ(bounds(*bar.forward_button), text(RECT{0, r.h - 15, 15, r.h}));
        if (r.visible) {
            EXPECT_EQ(bar.thumb->top(), r.top);
            EXPECT_EQ(bar.thumb->height(), r.height);
        }
    }
    // Horizontal: the same along x.
    TQVScrollBar h;
    h.vertical = false;
    h.range = 200;
    h.page = 100;
    h.position = 100;
    h.set_bounds(0, 0, 100, 15);
    EXPECT_EQ(bounds(*h.forward_button), text(RECT{85, 0, 100, 15}));
    EXPECT_EQ(bounds(*h.thumb), text(RECT{47, 0, 84, 15}));
}

TEST_F(ScrollBox, ButtonsStepTwentyAndTheTrackHalfAPage)
{
    box_of_items b(200, 150, 10, true);  // 300 of content, body 148: the end is 152
    TQVScrollBar& bar = *b.box.vertical_bar;
    bar.forward_button->on_left_down(3, 3, MK_LBUTTON);
    EXPECT_EQ(bar.forward_button->pressed, 1);
    bar.forward_button->on_left_up(3, 3, 0);
    EXPECT_EQ(bar.forward_button->pressed, 0);
    EXPECT_EQ(b.box.offset_y, 20);
    for (int i = 0; i < 10; ++i)
        bar.forward_button->on_left_down(3, 3, MK_LBUTTON);
    EXPECT_EQ(b.box.offset_y, 152);
    bar.backward_button->on_left_down(3, 3, MK_LBUTTON);
    EXPECT_EQ(b.box.offset_y, 132);

    b.box.set_offset_y(0);
    // The thumb runs from 15 to 15 + 113 * 148 / 300 + 5 = 75.
    ASSERT_EQ(bar.thumb->bottom(), 75);
    bar.on_left_down(5, 100, MK_LBUTTON);  // below the thumb
    EXPECT_EQ(b.box.offset_y, 74);
    const int thumb_middle = (bar.thumb->top() + bar.thumb->bottom()) / 2;
    bar.on_left_down(5, thumb_middle, MK_LBUTTON);  // on the thumb: the bar does nothing
    EXPECT_EQ(b.box.offset_y, 74);
    bar.on_left_down(5, 16, MK_LBUTTON);  // above it
    EXPECT_EQ(b.box.offset_y, 0);
    bar.on_left_down(5, 5, MK_LBUTTON);  // on the button area: not the track
    EXPECT_EQ(b.box.offset_y, 0);

    // The thumb dragged by 20 pixels moves the content by 20 x range / track.
    TQVScrollThumb& thumb = *bar.thumb;
    thumb.on_left_down(4, 10, MK_LBUTTON);
    thumb.on_left_drag(4, 30, MK_LBUTTON);
    const int track = bar.forward_button->top() - bar.backward_button->bottom() - 5;
    EXPECT_EQ(b.box.offset_y, 20 * 300 / track);
}

TEST_F(ScrollBox, AClickOnTheForwardButtonMovesTheItemWindows)
{
    TQVScrollBox box;
    std::vector<std::unique_ptr<item>> items;
    for (int i = 0; i < 10; ++i) {
        items.push_back(std::make_unique<item>(0, i * 30, 100, 30));
        items.back()->set_parent(box.body);
        box.items.push_back(items.back().get());
    }
    box.vertical_only = true;
    hosted h(box, 0, 0, 150, 120);
    QWidget* first = platform::window_widget(items[1]->window_handle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->geometry(), QRect(0, 30, 100, 30));
    QWidget* forward = platform::window_widget(box.vertical_bar->forward_button->window_handle);
    ASSERT_NE(forward, nullptr);
    qvtest::send_mouse(forward, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(7, 7));
    qvtest::send_mouse(forward, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(7, 7));
    qvtest::settle();
    EXPECT_EQ(box.offset_y, 20);
    EXPECT_EQ(first->geometry(), QRect(0, 10, 100, 30));
    // The update lock is let go again.
    EXPECT_TRUE(platform::window_widget(box.window_handle)->updatesEnabled());
    // The button painted itself raised again, the arrow in black on the button face.
    const QImage& image = *platform::window_backing_image(box.vertical_bar->forward_button->window_handle);
    EXPECT_EQ(image.pixel(7, 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(2, 12) & 0xFFFFFF, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    for (auto& i : items)
        box.body->remove_child(i.get());
}
