// The brush-set panel over the real brush manager and its sets: the layout, what a click on a
// slot applies (tool, colour, layer, brush), registering, deleting and moving slots, dragging
// sets, the messages to the application, and the panel factory's entry.
#include "tests/ui/widgets/controls/controls_test.h"

#include "brush/brush_mgr.h"
#include "brush/brush_records.h"
#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "foundation/config_file.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "tests/brush/brush_test_util.h"
#include "tests/ui/panels/panel_test_util.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/control_panels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace paint;
using namespace qvtest;

// The tests put simulated clicks, double clicks and drags into the panel and read the effects
// elsewhere: in the manager's sets, the current brush, colour and layer, and the commands and
// messages the test application records. The fixture fixes the set size and language, loads the
// manager, and only then may a test build its panel. A brush's name decides what its slot does:
// with a name a click applies the slot, without one the slot is free. Tests edit the stored
// brushes directly, and several compare pointers, because moving a slot or set reorders the same
// objects.
constexpr int BRUSH_COMMAND = 35841;
constexpr int ERASE_COMMAND = 35842;
constexpr int LASSO_COMMAND = 35874;

// A brush's custom record as text, for comparing brushes whole.
std::string record_text(const c_custom_brush& brush)
{
    // Both sides of a comparison are saved under the same key, so equal brushes give equal text
    // wherever they lie in their sets.
    c_config_file map(0);
    save_custom_brush(map, "b", brush);
    return map.to_param_string(false);
}

// Gives the channels as decimal numbers, so a failed comparison prints readable values.
std::string text_of(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A picture with the layers "背景" and "線画" (current: 背景), a colour model, and the brush
// manager loaded from an empty program folder with N sets, its first tool brush current; the
// panel is made by each test.
class BrushSetPanel : public ::testing::Test {
protected:
    // The two globals are saved in the initialisers, before the body overwrites them for this
    // test.
    explicit BrushSetPanel(int count = 10) : saved_count_(prm::brushes_per_set), saved_language_(g_interface_language)
    {
        g_interface_language = 1;
        // The count and the program folder have to be in place before load_library below, which
        // works with both.
        prm::brushes_per_set = count;
        doc.app.app_dir_override = folder.dir.program_path();
        doc.add("背景");
        doc.add("線画");
        doc.settle();
        doc.app.active = &doc.pic;
        mgr.reset(new c_brush_mgr);
        mgr->load_library();
        mgr->set_current_brush(mgr->tool_brush_at(0), false);
        // A colour with three different small channels, so a test can tell "left alone" from
        // anything a slot applies.
        set_color_rgb(Rgb(1, 2, 3));
    }
    ~BrushSetPanel() override
    {
        // The panel goes first because its list and slots point at sets and brushes of the
        // manager. The globals are restored once neither object is left to use them.
        panel.reset();
        mgr.reset();
        prm::brushes_per_set = saved_count_;
        g_interface_language = saved_language_;
    }

    // Gives the panel the height it asks for at this width, 200 for ten slots. Until this is
    // called panel is null, so slot() can't be used.
    void make_panel(int width = 200)
    {
        panel.reset(new QBrushSetPanel);
        panel->resize(width, panel->height_for_width(width));
        panel->show();
    }
    QBrushSetItem* slot(int i) { return panel->slots_view->items[i]; }
    // The index may lie past the visible slots: a set holds 40 brushes even when the panel shows
    // ten.
    c_custom_brush* stored(int set, int i) { return mgr->brush_set_at(set)->brushes.at(i); }
    // Stored brush i of set 0 named, with the texts.
    c_custom_brush* name_slot(int i, const std::string& name, const std::string& tool = "",
                              const std::string& color = "", const std::string& layer = "")
    {
        // All four texts are overwritten, so an argument left out clears what an earlier call
        // stored.
        c_custom_brush* b = stored(0, i);
        b->name = name;
        b->tool_text = tool;
        b->color_text = color;
        b->layer_text = layer;
        return b;
    }
    Layer* current_layer() { return doc.pic.get_current_layer(); }
    // Counts the messages that carry this set's address, so a message about another set doesn't
    // pass for one about this set.
    int changed_messages(const c_brush_set* set) const
    {
        int n = 0;
        for (const auto& m : doc.app.app_messages)
            n += m.first == "brush_set changed" && m.second == reinterpret_cast<std::intptr_t>(set);
        return n;
    }

    BrushFolder folder;
    paneltest::Doc doc;
    ColorMgr colors;
    std::unique_ptr<c_brush_mgr> mgr;
    std::unique_ptr<QBrushSetPanel> panel;

private:
    int saved_count_;
    unsigned char saved_language_;
};

TEST_F(BrushSetPanel, LaysOutButtonsListAndSlotsByWidth)
{
    make_panel();
    // Ten rows of 17 plus 30 for the buttons and margins; the width has no influence.
    EXPECT_EQ(panel->height_for_width(123), 17 * 10 + 30);
    for (int w : {200, 157}) {
        SCOPED_TRACE(w);
        panel->resize(w, panel->height_for_width(w));
        // At 200 the buttons are 46 wide and the two columns 96. At 157 the divisions drop their
        // remainders, giving 35 and 74, and the slots start at 78.
        const int b = (w - 16) / 4, c = (w - 8) / 2;
        EXPECT_EQ(panel->set_button->geometry(), QRect(2, 2, b, 20));
        EXPECT_EQ(panel->delete_button->geometry(), QRect(b + 4, 2, b, 20));
        EXPECT_EQ(panel->up_button->geometry(), QRect(2 * b + 6, 2, b, 20));
        EXPECT_EQ(panel->down_button->geometry(), QRect(3 * b + 8, 2, b, 20));
        EXPECT_EQ(panel->list->geometry(), QRect(2, 26, c, 172));
        EXPECT_EQ(panel->slots_view->geometry(), QRect(w / 2, 26, c, 172));
        // Checked with ASSERT since the lines below index into both lists.
        ASSERT_EQ(panel->list->rows.size(), 10u);
        ASSERT_EQ(panel->slots_view->items.size(), 10u);
        EXPECT_EQ(panel->list->rows[3]->geometry(), QRect(1, 1 + 3 * 17, c - 2, 17));
        EXPECT_EQ(slot(9)->geometry(), QRect(1, 1 + 9 * 17, c - 2, 17));
    }
    // The first set shows, the buttons start enabled with "更新", and do nothing yet.
    EXPECT_EQ(panel->list->selected, panel->list->rows[0]);
    EXPECT_EQ(panel->slots_view->brush_set, mgr->brush_set_at(0));
    EXPECT_EQ(slot(4)->brush, stored(0, 4));
    EXPECT_EQ(panel->set_button->text(), "更新");
    EXPECT_TRUE(panel->delete_button->isEnabled());
    for (QPushButton* b : {panel->set_button, panel->delete_button, panel->up_button, panel->down_button})
        b->click();
    EXPECT_TRUE(doc.app.app_messages.empty());
    // Clicking a panel button must not take the keyboard focus from the widget that has it.
    EXPECT_EQ(panel->delete_button->focusPolicy(), Qt::NoFocus);
}

TEST_F(BrushSetPanel, AFreeSlotBecomesCurrentAndAppliesNothing)
{
    // Tool, colour, layer and size are all filled in and differ from the current state, so
    // applying any of them would show. Just the name stays empty, and that alone keeps the slot
    // free.
    c_custom_brush* b = stored(0, 2);
    b->tool_text = "消しゴム";
    b->color_text = "10,20,30";
    b->layer_text = "線画";
    b->size = 77;
    mgr->brush_set_at(0)->tool_text = "ブラシ";
    make_panel();
    // Taken before the click, as the reference for the unchanged brush below.
    const double size = current_brush()->size;
    click(slot(2), 5);
    EXPECT_EQ(panel->slots_view->current, slot(2));
    EXPECT_EQ(panel->set_button->text(), "登録");
    EXPECT_TRUE(panel->set_button->isEnabled());
    EXPECT_FALSE(panel->delete_button->isEnabled());
    EXPECT_TRUE(doc.app.commands_run.empty());
    EXPECT_EQ(text_of(get_color()), text_of(Rgb(1, 2, 3)));
    EXPECT_EQ(current_layer()->name, "背景");
    EXPECT_EQ(current_brush()->size, size);
    EXPECT_TRUE(panel->up_button->isEnabled());
    EXPECT_TRUE(panel->down_button->isEnabled());
}

TEST_F(BrushSetPanel, ANamedSlotAppliesToolColourLayerAndBrush)
{
    // The slot's tool wins over the set's; an empty text or "なし" falls back to the set's. An
    // unknown slot tool such as "ペン" runs nothing and doesn't fall back. A colour needs exactly
    // three numbers that fit an int, and each is cut to a byte: 256 becomes 0, 300 becomes 44 and
    // -1 becomes 255. Other texts leave the colour alone.
    struct Case {
        const char* set_tool;
        const char* slot_tool;
        std::vector<int> commands;
        const char* colour;
        Rgb expected;
    } cases[] = {
        {"ブラシ", "消しゴム", {ERASE_COMMAND}, "10,20,30", Rgb(10, 20, 30)},
        {"投げ縄", "なし", {LASSO_COMMAND}, "10,20", Rgb(1, 2, 3)},
        {"投げ縄", "", {LASSO_COMMAND}, "a,b,c", Rgb(1, 2, 3)},
        {"なし", "なし", {}, "256,0,0", Rgb(0, 0, 0)},
        {"", "", {}, "99999999999,0,0", Rgb(1, 2, 3)},
        {"ブラシ", "ペン", {}, "なし", Rgb(1, 2, 3)},
        {"バケツ", "消しゴム", {ERASE_COMMAND}, "-1,255,10,20", Rgb(1, 2, 3)},
        {"", "ブラシ", {BRUSH_COMMAND}, "-1,300,2", Rgb(255, 44, 2)},
    };
    make_panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        // Restored for each case, otherwise a colour applied by the case before would look like a
        // wrong result here.
        set_color_rgb(Rgb(1, 2, 3));
        doc.app.commands_run.clear();
        mgr->brush_set_at(0)->tool_text = c.set_tool;
        c_custom_brush* b = name_slot(5, "太ペン", c.slot_tool, c.colour, "線画");
        b->size = 40;
        // Slot 0 has no name, so this click adds no command; it moves the current slot away so
        // that slot 5 is chosen anew.
        click(slot(0), 5);
        click(slot(5), 5);
        EXPECT_EQ(doc.app.commands_run, c.commands);
        EXPECT_EQ(text_of(get_color()), text_of(c.expected));
        EXPECT_EQ(current_layer()->name, "線画");
        EXPECT_EQ(current_brush()->size, 40);
        EXPECT_EQ(current_brush()->name, "太ペン");
        EXPECT_EQ(panel->set_button->text(), "更新");
        EXPECT_TRUE(panel->delete_button->isEnabled());
        // Back to "背景", so the next case has to switch the layer itself, and the check after the
        // loop starts from there.
        doc.pic.set_current_layer(doc.pic.layer_at(0));
    }
    // A layer name that matches no layer leaves the current layer.
    name_slot(5, "太ペン", "", "", "どこにもない");
    click(slot(0), 5);
    click(slot(5), 5);
    // The unknown name is ignored without upsetting the rest of the click.
    EXPECT_EQ(current_layer()->name, "背景");
    // Up and down follow the slot: not up on the first, not down on the last.
    click(slot(9), 5);
    EXPECT_TRUE(panel->up_button->isEnabled());
    // Slot 9 is the last visible one, so moving down is refused although the set has 30 more
    // brushes behind it.
    EXPECT_FALSE(panel->down_button->isEnabled());
    click(slot(0), 5);
    EXPECT_FALSE(panel->up_button->isEnabled());
    EXPECT_TRUE(panel->down_button->isEnabled());
}

TEST_F(BrushSetPanel, MovingASlotSwapsTwoBrushesAndKeepsTheRestOfTheSet)
{
    c_brush_set* set = mgr->brush_set_at(0);
    // The pointers are kept to show that a move exchanges the brush objects and doesn't copy their
    // contents.
    std::vector<c_custom_brush*> before;
    for (int i = 0; i < set->brushes.size(); ++i)
        before.push_back(set->brushes.at(i));
    name_slot(3, "三");
    // Brush 25 has no slot in a panel of ten, so losing it in a move would go unseen on screen.
    stored(0, 25)->name = "見えない";
    make_panel();
    click(slot(3), 5);
    panel->up_button->click();
    // The current slot follows the brush: 3 trades places with 2, and slot 2 is now current.
    EXPECT_EQ(panel->slots_view->current, slot(2));
    EXPECT_EQ(slot(2)->brush->name, "三");
    // The loop below reads 40 entries, so a shortened set must stop the test here.
    ASSERT_EQ(set->brushes.size(), 40);
    std::vector<c_custom_brush*> expected = before;
    std::swap(expected[2], expected[3]);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(set->brushes.at(i), expected[i]) << i;
    EXPECT_EQ(set->brushes.at(25)->name, "見えない");
    EXPECT_EQ(changed_messages(set), 1);

    // Up on the first and down on the last (their buttons are disabled) change nothing but
    // still tell the application.
    click(slot(0), 5);
    EXPECT_FALSE(panel->up_button->isEnabled());
    // Called directly, because a click on a disabled button would not reach it.
    panel->slots_view->move_up();
    click(slot(9), 5);
    EXPECT_FALSE(panel->down_button->isEnabled());
    panel->slots_view->move_down();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(set->brushes.at(i), expected[i]) << i;
    // One message from the real move and one from each of the two moves at the ends.
    EXPECT_EQ(changed_messages(set), 3);
    // Without a current slot nothing is told.
    click(panel->list->rows[1], 5);
    click(panel->list->rows[0], 5);
    panel->slots_view->move_down();
    EXPECT_EQ(changed_messages(set), 3);
}

TEST_F(BrushSetPanel, MovesAreWrittenToTheSetFileWithTheBrushesBeyondTheSlots)
{
    // A different name for each of the 40 brushes makes any misplaced record visible, including
    // those past the ten slots.
    for (int i = 0; i < 40; ++i)
        stored(0, i)->name = "b" + std::to_string(i);
    mgr->save_brush_sets();
    // Read before the move, as the picture of the old file; the same path is read again
    // afterwards.
    c_config_file was(0);
    was.load(brush_set_file(0));
    make_panel();
    click(slot(4), 5);
    panel->down_button->click();
    // The panel is released before the manager it points into, and the file is read once both are
    // gone.
    panel.reset();
    mgr.reset();
    c_config_file now(0);
    now.load(brush_set_file(0));
    for (int i = 0; i < 40; ++i) {
        c_custom_brush a, b;
        // Moving slot 4 down trades records 4 and 5, so new record 4 must equal old record 5 and
        // the reverse. The other indices map to themselves.
        load_custom_brush(was, "brush[" + std::to_string(i == 4 ? 5 : i == 5 ? 4 : i) + "]", a);
        load_custom_brush(now, "brush[" + std::to_string(i) + "]", b);
        EXPECT_EQ(record_text(a), record_text(b)) << i;
    }
}

TEST_F(BrushSetPanel, DeleteFreesTheSlotAndRegisterProposesTheCurrentBrushName)
{
    c_brush_set* set = mgr->brush_set_at(0);
    name_slot(1, "鉛筆", "消しゴム", "10,20,30");
    std::vector<std::string> proposed;
    // Plays the dialog: it notes the proposed name, writes its own name and colour into the brush
    // it is given, and returns 1 for accepted.
    doc.app.on_custom_brush_form = [&](c_custom_brush* b, const std::string& name) {
        proposed.push_back(name);
        b->name = "太ペン";
        b->color_text = "255,0,0";
        return 1;
    };
    make_panel();
    click(slot(1), 5);
    // The click above ran the eraser command of the named slot, so the list is emptied before
    // deletion is tested.
    doc.app.commands_run.clear();
    panel->delete_button->click();
    EXPECT_EQ(stored(0, 1)->name, "");
    EXPECT_EQ(panel->set_button->text(), "登録");
    EXPECT_FALSE(panel->delete_button->isEnabled());
    EXPECT_EQ(changed_messages(set), 1);
    // The slot's first click had set 10,20,30; without this reset the check below could not show
    // that the freed slot applies no colour.
    set_color_rgb(Rgb(1, 2, 3));
    click(slot(1), 5);
    EXPECT_TRUE(doc.app.commands_run.empty());
    EXPECT_EQ(text_of(get_color()), text_of(Rgb(1, 2, 3)));

    // Differs from the name the dialog stores, which shows that the proposal comes from the
    // current brush.
    current_brush()->name = "いまのブラシ";
    current_brush()->size = 33;
    panel->set_button->click();
    EXPECT_EQ(proposed, std::vector<std::string>{"いまのブラシ"});
    EXPECT_EQ(stored(0, 1)->name, "太ペン");
    // The settings come from the current brush, while name and colour text come from the dialog.
    EXPECT_EQ(stored(0, 1)->size, 33);
    EXPECT_EQ(panel->set_button->text(), "更新");
    EXPECT_TRUE(panel->delete_button->isEnabled());
    EXPECT_EQ(changed_messages(set), 2);

    // Update copies the current brush's settings and keeps the slot's texts.
    current_brush()->size = 12;
    panel->set_button->click();
    EXPECT_EQ(stored(0, 1)->size, 12);
    EXPECT_EQ(stored(0, 1)->name, "太ペン");
    EXPECT_EQ(stored(0, 1)->color_text, "255,0,0");
    // Still two, from the deletion and the registration: updating a named slot posts no message.
    EXPECT_EQ(changed_messages(set), 2);

    // A cancelled dialog leaves a free slot free; the message is still posted.
    doc.app.on_custom_brush_form = [](c_custom_brush*, const std::string&) { return 2; };
    click(slot(6), 5);
    send_mouse_event(slot(6), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(stored(0, 6)->name, "");
    EXPECT_EQ(panel->set_button->text(), "登録");
    EXPECT_EQ(changed_messages(set), 3);
}

TEST_F(BrushSetPanel, DraggingASetMovesItAndTheHighlightFollowsTheShownSet)
{
    c_brush_set* first = mgr->brush_set_at(0);
    c_brush_set* second = mgr->brush_set_at(1);
    c_brush_set* third = mgr->brush_set_at(2);
    make_panel();
    // Indexed by position: after a move, rows[1] stands for whichever set is now second.
    auto& rows = panel->list->rows;
    // Pressed on the first row, released on the lower half of the second.
    press(rows[0], 5, 5);
    // The position is relative to the pressed row. With rows 17 high, 29 is 12 into the next row,
    // past its middle, so the set goes after it.
    release(rows[0], 5, 17 + 12);
    EXPECT_EQ(mgr->brush_set_at(0), second);
    EXPECT_EQ(mgr->brush_set_at(1), first);
    EXPECT_EQ(rows[1]->brush_set, first);
    // The highlight belongs to the set and not to the row, so it moves from row 0 to row 1.
    EXPECT_EQ(panel->list->selected, rows[1]);
    EXPECT_EQ(panel->slots_view->brush_set, first);
    // The third row (pressed, so shown) released on the upper half of the first: before it.
    press(rows[2], 5, 5);
    EXPECT_EQ(panel->slots_view->brush_set, third);
    // Row 2 starts 34 below row 0, so -31 is 3 into row 0, above its middle. The order second,
    // first, third becomes third, second, first.
    release(rows[2], 5, -2 * 17 + 3);
    EXPECT_EQ(mgr->brush_set_at(0), third);
    EXPECT_EQ(mgr->brush_set_at(1), second);
    EXPECT_EQ(mgr->brush_set_at(2), first);
    EXPECT_EQ(panel->list->selected, rows[0]);
    // Released on itself or outside every row: nothing moves.
    std::vector<c_brush_set*> order;
    for (int i = 0; i < mgr->brush_set_count(); ++i)
        order.push_back(mgr->brush_set_at(i));
    press(rows[4], 5, 5);
    // Still inside the pressed row, which is no move.
    release(rows[4], 5, 8);
    press(rows[4], 5, 5);
    // Far below the tenth row, so there is no target.
    release(rows[4], 5, 500);
    for (int i = 0; i < mgr->brush_set_count(); ++i)
        EXPECT_EQ(mgr->brush_set_at(i), order[i]) << i;
    // Choosing another set shows it with no current slot and the buttons disabled.
    click(rows[5], 5);
    EXPECT_EQ(panel->slots_view->brush_set, mgr->brush_set_at(5));
    // The earlier slot must not stay current, or the buttons would act on a brush of a set that is
    // no longer shown.
    EXPECT_EQ(panel->slots_view->current, nullptr);
    EXPECT_FALSE(panel->set_button->isEnabled());
    EXPECT_FALSE(panel->up_button->isEnabled());
}

TEST_F(BrushSetPanel, DoubleClickingASetOpensItsDialog)
{
    make_panel();
    // Captured by reference, so changing it later makes the same dialog accept instead of cancel.
    int answer = 2;
    std::vector<c_brush_set*> opened;
    doc.app.on_brush_set_form = [&](c_brush_set* set) {
        opened.push_back(set);
        set->name = answer == 1 ? "ペン" : set->name;
        return answer;
    };
    QWidget* row = panel->list->rows[3];
    send_mouse_event(row, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    // The cancelled dialog leaves the set as it was and tells the application nothing.
    EXPECT_TRUE(doc.app.app_messages.empty());
    answer = 1;
    send_mouse_event(row, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(opened, (std::vector<c_brush_set*>{mgr->brush_set_at(3), mgr->brush_set_at(3)}));
    EXPECT_EQ(mgr->brush_set_at(3)->name, "ペン");
    ASSERT_EQ(doc.app.app_messages.size(), 1u);
    EXPECT_EQ(doc.app.app_messages[0].first, "brush_set name changed");
    // This message carries 0, unlike "brush_set changed", which carries the set's address.
    EXPECT_EQ(doc.app.app_messages[0].second, 0);
}

class BrushSetPanel25 : public BrushSetPanel {
protected:
    // The count goes through the base constructor because the manager is loaded there; changing
    // the setting afterwards would be too late.
    BrushSetPanel25() : BrushSetPanel(25) {}
};

TEST_F(BrushSetPanel25, TheDockShowsASetOfEachOfTheSlotsTheSettingAsks)
{
    // Declared before the dock, so the dock is destroyed first and the guard ends last.
    c_panel_registry_guard registry;
    register_control_panels();
    FeskPanel dock(nullptr);
    (*find_panel_builder("brush_set_panel"))(&dock);
    // Guards the access to the first item below.
    ASSERT_EQ(dock.items().size(), 1u);
    // Gives null if the builder put another kind of widget into the dock, which the next line
    // catches.
    auto* built = qobject_cast<QBrushSetPanel*>(dock.items()[0].widget);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->slots_view->items.size(), 25u);
    EXPECT_EQ(built->list->rows.size(), 25u);
    // 425 for the rows plus 30, so 455: the height follows the setting.
    EXPECT_EQ(built->height_for_width(200), 17 * 25 + 30);
}

} // namespace
