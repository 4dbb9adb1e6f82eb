// The drop-down list: choosing by text and by tag, the menu it opens and the item picked from
// it, and its drawing.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_test.h"

#include "platform/menu.h"
#include "toolkit/sgui/menu.h"
#include "ui/legacy/menu_list.h"

#include <QAction>
#include <QMenu>

namespace {

using namespace legacytest;

// A list that records its hooks.
struct recording_list : TMenuList {
    void on_changed() override { log.push_back("changed " + caption); }
    void before_popup() override { log.push_back("before_popup"); }
    std::vector<std::string> log;
};

int record_change(void* log, void* sender)
{
    auto* list = static_cast<recording_list*>(sender);
    static_cast<std::vector<std::string>*>(log)->push_back("event " + list->caption + " " +
                                                           std::to_string(list->value));
    return 0;
}

// Items with a repeated text ("b": 2 and 3) and a repeated tag (2: "b" and "d").
void fill(TMenuList& list)
{
    list.add_item("a", 1);
    list.add_item("b", 2);
    list.add_item("b", 3);
    list.add_item("d", 2);
}

} // namespace

using MenuList = Legacy;

TEST_F(MenuList, SelectsByTextAndByTagWithoutAnEvent)
{
    struct step {
        const char* how;  // "text" or "value"
        const char* text;
        int value;
        const char* caption_after;
        int value_after;
    };
    // From caption "a", value 1 each time.
    const step steps[] = {
        {"value", "", 9, "a", 9},       // an unknown tag keeps the caption
        {"text", "zz", 0, "zz", 1},     // an unknown text keeps the value
        {"text", "b", 0, "b", 3},       // equal texts: the later tag
        {"value", "", 2, "b", 2},       // equal tags: the earlier text
        {"text", "d", 0, "d", 2},
        {"value", "", 1, "a", 1},       // the current value: nothing at all
    };
    for (const step& s : steps) {
        SCOPED_TRACE(std::string(s.how) + " " + s.text + " " + std::to_string(s.value));
        recording_list list;
        fill(list);
        list.caption = "a";
        list.value = 1;
        list.on_change = TEvent(&record_change, &list.log);
        if (std::string(s.how) == "text")
            list.select_text(s.text);
        else
            list.select_value(s.value);
        EXPECT_EQ(list.caption, s.caption_after);
        EXPECT_EQ(list.value, s.value_after);
        EXPECT_TRUE(list.log.empty());
    }
}

TEST_F(MenuList, OpensBelowItselfWithTheCaptionsItemsCheckedAndTakesThePickedItem)
{
    recording_list list;
    fill(list);
    list.select_text("b");
    list.on_change = TEvent(&record_change, &list.log);
    hosted h(list, 10, 10, 120, 20);
    ASSERT_EQ(list.height(), 20);  // the default "menu_list_height"

    std::vector<bool> checked;
    QPoint at;
    int pick = 3;
    platform::set_popup_menu_runner([&](QMenu& menu, const QPoint& p) -> QAction* {
        at = p;
        checked.clear();
        for (QAction* a : menu.actions())
            checked.push_back(a->isChecked());
        return pick >= 0 ? menu.actions().value(pick) : nullptr;
    });
    press(h.widget(), QPoint(5, 5));
    release(h.widget(), QPoint(5, 5));
    qvtest::settle();
    // Both items of the caption's text are checked; the menu drops down under the list.
    EXPECT_EQ(checked, (std::vector<bool>{false, true, true, false}));
    const POINT origin = list.client_origin();
    EXPECT_EQ(at, QPoint(origin.x, origin.y + 20));
    EXPECT_EQ(list.caption, "d");
    EXPECT_EQ(list.value, 2);
    // The change event first, then the hook.
    EXPECT_EQ(list.log, (std::vector<std::string>{"before_popup", "event d 2", "changed d"}));

    // Closing the menu without a pick changes nothing; the next open checks the new caption.
    pick = -1;
    list.log.clear();
    press(h.widget(), QPoint(5, 5));
    release(h.widget(), QPoint(5, 5));
    EXPECT_EQ(checked, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(list.log, std::vector<std::string>{"before_popup"});
    EXPECT_EQ(list.caption, "d");
}

TEST_F(MenuList, IgnoresPressesOutsideAndClicksOfForeignItems)
{
    recording_list list;
    fill(list);
    hosted h(list, 10, 10, 120, 20);
    int opened = 0;
    platform::set_popup_menu_runner([&](QMenu&, const QPoint&) -> QAction* {
        ++opened;
        return nullptr;
    });
    // The toolkit delivers presses outside while it holds the capture.
    for (QPoint p : {QPoint(-1, 5), QPoint(120, 5), QPoint(5, -1), QPoint(5, 20)})
        list.on_left_down(p.x(), p.y(), 0);
    EXPECT_EQ(opened, 0);
    list.on_left_down(119, 19, 0);
    EXPECT_EQ(opened, 1);

    TMenuItem stranger;
    stranger.caption = "x";
    stranger.tag = 7;
    list.item_clicked(&stranger);
    list.item_clicked(nullptr);
    EXPECT_EQ(list.caption, "");
    EXPECT_EQ(list.value, 0);
    EXPECT_EQ(list.log, std::vector<std::string>{"before_popup"});
}

TEST_F(MenuList, ClearingStartsANewMenuAndLateItemsReachTheShownMenu)
{
    TMenuList list;
    fill(list);
    hosted h(list, 10, 10, 120, 20);
    std::vector<std::string> texts;
    platform::set_popup_menu_runner([&](QMenu& menu, const QPoint&) -> QAction* {
        texts.clear();
        for (QAction* a : menu.actions())
            texts.push_back(a->text().toStdString());
        return nullptr;
    });
    list.on_left_down(5, 5, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "b", "d"}));
    list.add_item("e", 5);
    list.on_left_down(5, 5, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "b", "d", "e"}));
    list.clear_items();
    EXPECT_EQ(list.items.size(), 0);
    list.add_item("新", 1);
    list.on_left_down(5, 5, 0);
    EXPECT_EQ(texts, std::vector<std::string>{"新"});
}

TEST_F(MenuList, DrawsItsFrameBlackAndGreyWhenDisabled)
{
    TMenuList list;
    list.caption = "ab";
    hosted h(list, 10, 10, 100, 20);
    QImage image = h.image();
    EXPECT_EQ(menu_list_drawing(view{image, QPoint(0, 0)}, 100, 20, true), Mismatches());
    list.set_enabled(false);
    image = h.image();
    EXPECT_EQ(menu_list_drawing(view{image, QPoint(0, 0)}, 100, 20, false), Mismatches());
    // The caption lies in the box right of x 4 and below y 2.
    bool ink = false;
    for (int y = 2; y < 19; ++y)
        for (int x = 4; x < 60; ++x)
            ink |= (image.pixel(x, y) & 0xFFFFFF) != WHITE;
    EXPECT_TRUE(ink);
}
