// The first-generation brush set controls over the real brush manager and its sets: the row
// layout, what a click on a slot applies, registering, deleting and moving slots (the set keeps
// exactly its brushes), dragging set rows, the modifier gestures, the drawing on the rows'
// backing images, and the brush set panel's layout.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_layers.h"

#include "brush/brush_mgr.h"
#include "brush/brush_set.h"
#include "color/color_mgr.h"
#include "foundation/params.h"
#include "tests/support/test_support.h"
#include "toolkit/screen/screen.h"
#include "ui/legacy/brush_set_ctrls.h"
#include "ui/legacy/small_panels.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace legacytest;
using namespace paint;

// A brush listener that records the ids it hears.
struct heard_ids : c_brush_ui {
    void on_param_changed(c_brush*, int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

std::string text_of(const Rgb& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A push button stand-in: only its caption and enabled flag are read.
struct stand_in_button : sgui::TGraphicControl2 {};

// The brush manager loaded from an empty program folder (setting 30540 sets of 40 brushes),
// a colour model, a picture with the layers "背景" and "線画" (背景 current) and a slot view
// linked to a set list, both hosted; the first tool brush current.
class BrushSetCtrls : public LegacyLayers {
protected:
    void SetUp() override
    {
        LegacyLayers::SetUp();
        saved_count = prm::brushes_per_set;
        saved_option = prm::legacy_brush_set_option;
        prm::brushes_per_set = 10;
        prm::legacy_brush_set_option = true;
        seams.app_dir_override = folder.program_path();
        make_picture(32, 32);
        add("背景");
        add("線画");
        settle();
        mgr = std::make_unique<c_brush_mgr>();
        mgr->load_library();
        mgr->set_current_brush(mgr->tool_brush_at(0), false);
        set_color_rgb(Rgb(1, 2, 3));
    }
    void TearDown() override
    {
        view_host.reset();
        list_host.reset();
        list.reset();
        view.reset();
        mgr.reset();
        prm::brushes_per_set = saved_count;
        prm::legacy_brush_set_option = saved_option;
        LegacyLayers::TearDown();
    }

    // The list (left) and the slot view (right), 172 high, linked; with the four buttons.
    void make_controls(bool buttons = true)
    {
        view = std::make_unique<TBrushSet>();
        list = std::make_unique<TBrushSetList>();
        if (buttons) {
            view->register_button = &register_button;
            view->delete_button = &delete_button;
            view->up_button = &up_button;
            view->down_button = &down_button;
        }
        list->link(view.get());
        list_host = std::make_unique<hosted>(*list, 0, 0, 100, 172);
        view_host = std::make_unique<hosted>(*view, 0, 0, 100, 172);
    }
    TBrushSetItem* row(int i) { return view->rows.at(i); }
    c_custom_brush* stored(int set, int i) { return mgr->brush_set_at(set)->brushes.at(i); }
    c_custom_brush* name_slot(int i, const std::string& name, const std::string& tool = "",
                              const std::string& color = "", const std::string& layer = "")
    {
        c_custom_brush* b = stored(0, i);
        b->name = name;
        b->tool_text = tool;
        b->color_text = color;
        b->layer_text = layer;
        return b;
    }
    // A left press and release on the row's window, as Qt delivers them.
    void click(TControl& control, int x = 5, int y = 5)
    {
        QWidget* w = platform::window_widget(control.window_handle);
        press(w, QPoint(x, y));
        release(w, QPoint(x, y));
    }
    int changed_messages() const
    {
        int n = 0;
        for (const auto& m : seams.app_messages)
            n += m.first == "brush_set changed";
        return n;
    }
    std::string layer_name() { return pic->get_current_layer() ? pic->get_current_layer()->name : ""; }

    qvtest::TempDir folder;
    ColorMgr colors;
    std::unique_ptr<c_brush_mgr> mgr;
    std::unique_ptr<TBrushSet> view;
    std::unique_ptr<TBrushSetList> list;
    std::unique_ptr<hosted> list_host, view_host;
    stand_in_button register_button, delete_button, up_button, down_button;
    int saved_count = 10;
    bool saved_option = true;
};

TEST_F(BrushSetCtrls, RowsStackInTheControlAndShowTheFirstSet)
{
    make_controls();
    ASSERT_EQ(view->rows.size(), 10);
    ASSERT_EQ(list->rows.size(), mgr->brush_set_count());
    // 10 rows in 172 pixels: 17 each from (1, 1), 98 wide.
    for (int i : {0, 1, 9}) {
        EXPECT_EQ(row(i)->left(), 1);
        EXPECT_EQ(row(i)->top(), 1 + 17 * i);
        EXPECT_EQ(row(i)->width(), 98);
        EXPECT_EQ(row(i)->height(), 17);
        EXPECT_EQ(list->rows.at(i)->top(), 1 + 17 * i);
    }
    EXPECT_EQ(list->selected, list->rows.at(0));
    EXPECT_EQ(view->brush_set, mgr->brush_set_at(0));
    EXPECT_EQ(row(4)->slot(), stored(0, 4));
    EXPECT_EQ(view->current_row, nullptr);
    for (TControl* b : {&register_button, &delete_button, &up_button, &down_button})
        EXPECT_FALSE(b->is_enabled());
    // Picking another set row shows its slots.
    click(*list->rows.at(3));
    EXPECT_EQ(list->selected, list->rows.at(3));
    EXPECT_EQ(view->brush_set, mgr->brush_set_at(3));
    EXPECT_EQ(row(0)->slot(), stored(3, 0));
    EXPECT_EQ(list->row_at(50, 1 + 17 * 3), list->rows.at(3));
    EXPECT_EQ(list->row_at(50, 171), nullptr);
}

TEST_F(BrushSetCtrls, ANamedSlotAppliesToolColourLayerAndBrush)
{
    struct Case {
        const char* set_tool;
        const char* slot_tool;
        const char* color;
        const char* layer;
        int command;  // 0: none
        Rgb rgb;
        const char* current_layer;
    };
    const Case cases[] = {
        {"ブラシ", "消しゴム", "12,34,56", "線画", 35842, Rgb(12, 34, 56), "線画"},
        {"選択ブラシ", "なし", "なし", "無い", 35843, Rgb(1, 2, 3), "背景"},
        {"選択消しゴム", "", "abc", "", 35844, Rgb(1, 2, 3), "背景"},
        {"ブラシ", "鉛筆", "12,34", "線画", 0, Rgb(1, 2, 3), "線画"},
        {"", "ブラシ", " 300 , 2 ,-1", "", 35841, Rgb(300 & 255, 2, 255), "背景"},
        {"", "", "1,2,3,4", "", 0, Rgb(1, 2, 3), "背景"},
    };
    make_controls();
    heard_ids heard;
    mgr->add_ui(&heard);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set_tool) + "/" + c.slot_tool + "/" + c.color);
        pic->set_current_clayer(pic->find_layer("背景"));
        set_color_rgb(Rgb(1, 2, 3));
        seams.commands_run.clear();
        heard.ids.clear();
        mgr->brush_set_at(0)->tool_text = c.set_tool;
        c_custom_brush* slot = name_slot(2, "ペン", c.slot_tool, c.color, c.layer);
        slot->size = 33;
        view->current_row = nullptr;
        click(*row(2));
        EXPECT_EQ(view->current_row, row(2));
        EXPECT_EQ(seams.commands_run, c.command ? std::vector<int>{c.command} : std::vector<int>{});
        EXPECT_EQ(text_of(get_color()), text_of(c.rgb));
        EXPECT_EQ(layer_name(), c.current_layer);
        EXPECT_EQ(current_brush()->size, 33);
        EXPECT_EQ(current_brush()->name, "ペン");
        EXPECT_EQ(heard.ids, std::vector<int>{BP_ALL});
        EXPECT_EQ(register_button.caption, "更新");
        EXPECT_TRUE(register_button.is_enabled());
        EXPECT_TRUE(delete_button.is_enabled());
    }
    mgr->remove_ui(&heard);
    // The buttons follow the row's place.
    struct Place {
        int row;
        bool up, down;
    };
    for (const Place& p : {Place{0, false, true}, Place{4, true, true}, Place{9, true, false}}) {
        name_slot(p.row, "x");
        view->select_row(row(p.row));
        EXPECT_EQ(up_button.is_enabled(), p.up) << p.row;
        EXPECT_EQ(down_button.is_enabled(), p.down) << p.row;
    }
    view->select_row(nullptr);
    EXPECT_FALSE(up_button.is_enabled());
    EXPECT_FALSE(down_button.is_enabled());
    // Without buttons nothing is touched.
    view->register_button = view->delete_button = view->up_button = view->down_button = nullptr;
    view->select_row(row(3));
    view->update_buttons();
    EXPECT_EQ(view->row_of(stored(0, 3)), row(3));
    EXPECT_EQ(view->row_of(nullptr), nullptr);
}

TEST_F(BrushSetCtrls, ADeletedSlotShowsTheGreySelectionAndAppliesNothing)
{
    make_controls();
    c_custom_brush* slot = name_slot(1, "ペン", "消しゴム", "9,9,9", "線画");
    slot->size = 44;
    view->select_row(row(1));
    seams.app_messages.clear();
    view->delete_slot();
    EXPECT_EQ(slot->name, "");
    EXPECT_EQ(slot->size, 44) << "the parameters stay";
    EXPECT_EQ(register_button.caption, "登録");
    EXPECT_FALSE(delete_button.is_enabled());
    EXPECT_EQ(changed_messages(), 1);
    // Clicked again: selected, grey, nothing applied.
    current_brush()->size = 5;
    set_color_rgb(Rgb(1, 2, 3));
    pic->set_current_clayer(pic->find_layer("背景"));
    seams.commands_run.clear();
    view->current_row = nullptr;
    click(*row(1));
    EXPECT_EQ(view->current_row, row(1));
    EXPECT_EQ(current_brush()->size, 5);
    EXPECT_EQ(text_of(get_color()), "1,2,3");
    EXPECT_TRUE(seams.commands_run.empty());
    EXPECT_EQ(layer_name(), "背景");
    EXPECT_EQ(register_button.caption, "登録");
    EXPECT_TRUE(register_button.is_enabled());
    const QImage image = platform::window_backing_image(row(1)->window_handle)->convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(10, 8) & 0xFFFFFF, 0xE6E6E6u);
    // update_or_register on an empty slot goes through the dialog; without a current row
    // nothing runs.
    int dialogs = 0;
    seams.on_custom_brush_form = [&](c_custom_brush*, const std::string&) { return ++dialogs, 2; };
    view->update_or_register();
    EXPECT_EQ(dialogs, 1);
    view->current_row = nullptr;
    for (auto op : {&TBrushSet::update_or_register, &TBrushSet::delete_slot, &TBrushSet::register_slot,
                     &TBrushSet::move_up, &TBrushSet::move_down})
        (view.get()->*op)();
    EXPECT_EQ(dialogs, 1);
}

TEST_F(BrushSetCtrls, ModifiedClicksAndDoubleClicksRegisterTheCurrentBrush)
{
    make_controls();
    current_brush()->size = 27;
    current_brush()->name = "今";
    std::vector<std::string> proposed;
    std::string give_name = "新";
    seams.on_custom_brush_form = [&](c_custom_brush* b, const std::string& p) {
        proposed.push_back(p);
        if (give_name.empty())
            return 2;
        b->name = give_name;
        return 1;
    };
    // Ctrl + Shift click on an empty slot: the dialog, then the brush stored under the name.
    {
        held_key ctrl(VK_CONTROL), shift(VK_SHIFT);
        click(*row(5));
    }
    EXPECT_EQ(proposed, std::vector<std::string>{"今"});
    EXPECT_EQ(stored(0, 5)->name, "新");
    EXPECT_EQ(stored(0, 5)->size, 27);
    EXPECT_EQ(register_button.caption, "更新");
    EXPECT_TRUE(delete_button.is_enabled());
    EXPECT_EQ(changed_messages(), 1);
    // Alt alone does the same; a cancelled dialog stores nothing but still tells the hook.
    give_name.clear();
    current_brush()->size = 50;
    {
        held_key alt(VK_MENU);
        click(*row(6));
    }
    EXPECT_EQ(proposed.size(), 2u);
    EXPECT_EQ(stored(0, 6)->name, "");
    EXPECT_NE(stored(0, 6)->size, 50);
    EXPECT_EQ(changed_messages(), 2);
    // Ctrl alone is a plain click.
    {
        held_key ctrl(VK_CONTROL);
        click(*row(7));
    }
    EXPECT_EQ(proposed.size(), 2u);
    // A double click registers while 30542 is on and is not a press while it is off.
    give_name = "二";
    view->select_row(row(8));
    row(8)->on_left_double_click(5, 5, 0);
    EXPECT_EQ(stored(0, 8)->name, "二");
    // Ctrl + right click flips 30542 on any row; twice leaves it.
    for (TControl* r : {static_cast<TControl*>(row(0)), static_cast<TControl*>(list->rows.at(0))}) {
        held_key ctrl(VK_CONTROL);
        r->on_right_down(3, 3, 0);
        EXPECT_FALSE(prm::legacy_brush_set_option);
        r->on_right_down(3, 3, 0);
        EXPECT_TRUE(prm::legacy_brush_set_option);
    }
    row(0)->on_right_down(3, 3, 0);
    EXPECT_TRUE(prm::legacy_brush_set_option) << "no Ctrl: nothing";
    prm::legacy_brush_set_option = false;
    view->select_row(row(9));
    row(9)->on_left_double_click(5, 5, 0);
    EXPECT_EQ(proposed.size(), 3u);
    EXPECT_EQ(view->current_row, row(9));
    list->rows.at(4)->on_left_double_click(5, 5, 0);
    EXPECT_EQ(list->selected, list->rows.at(0)) << "the double click is no press";
}

TEST_F(BrushSetCtrls, MovingSlotsKeepsExactlyTheSetsBrushes)
{
    make_controls();
    c_brush_set* set = mgr->brush_set_at(0);
    std::vector<c_custom_brush*> before;
    for (int i = 0; i < set->brushes.size(); ++i)
        before.push_back(set->brushes.at(i));
    ASSERT_EQ(before.size(), 40u);
    name_slot(0, "a");
    name_slot(1, "b");
    view->select_row(row(0));
    view->move_down();
    EXPECT_EQ(view->current_row, row(1));
    EXPECT_EQ(row(1)->slot()->name, "a");
    EXPECT_EQ(row(0)->slot()->name, "b");
    EXPECT_TRUE(up_button.is_enabled());
    ASSERT_EQ(set->brushes.size(), 40) << "the brushes beyond the rows stay";
    EXPECT_EQ(set->brushes.at(0), before[1]);
    EXPECT_EQ(set->brushes.at(1), before[0]);
    for (int i = 2; i < 40; ++i)
        EXPECT_EQ(set->brushes.at(i), before[static_cast<size_t>(i)]);
    view->move_up();
    EXPECT_EQ(view->current_row, row(0));
    EXPECT_EQ(set->brushes.at(0), before[0]);
    EXPECT_FALSE(up_button.is_enabled());
    // At the top, up changes nothing but still tells the hook.
    const int messages = changed_messages();
    view->move_up();
    EXPECT_EQ(view->current_row, row(0));
    EXPECT_EQ(changed_messages(), messages + 1);

    // A set shorter than the rows: rows beyond it have no slot, and moving into one keeps the
    // set's three brushes, no null among them.
    c_brush_set short_set(3);
    view->show_set(&short_set);
    EXPECT_EQ(row(3)->slot(), nullptr);
    c_custom_brush* third = short_set.brushes.at(2);
    view->select_row(row(2));
    view->move_down();
    EXPECT_EQ(view->current_row, row(3));
    EXPECT_EQ(row(3)->slot(), third);
    ASSERT_EQ(short_set.brushes.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(short_set.brushes.at(i), nullptr);
    EXPECT_EQ(short_set.brushes.at(2), third);
    // A click on a row without a slot selects it and applies nothing.
    seams.commands_run.clear();
    view->select_row(row(2));
    EXPECT_EQ(view->current_row, row(2));
    EXPECT_FALSE(register_button.is_enabled());
    EXPECT_FALSE(delete_button.is_enabled());
    view->register_slot();
    view->delete_slot();
    EXPECT_TRUE(seams.commands_run.empty());
    view->show_set(set);
}

TEST_F(BrushSetCtrls, DroppingASetRowMovesItsSetBeforeOrAfterTheRowUnder)
{
    ASSERT_NE(TScreen::current(), nullptr);
    TScreen& screen = *TScreen::current();
    make_controls();
    ASSERT_GE(mgr->brush_set_count(), 4);
    std::vector<c_brush_set*> sets;
    for (int i = 0; i < mgr->brush_set_count(); ++i)
        sets.push_back(mgr->brush_set_at(i));
    // A second list hears the manager too.
    TBrushSetList other;
    TBrushSetListItem* r0 = list->rows.at(0);
    QWidget* w = platform::window_widget(r0->window_handle);
    // Press on row 0, drag: the drag cursor from 11 pixels on; drop in the lower half of row 2.
    press(w, QPoint(5, 5));
    drag_to(w, QPoint(5, 15));
    EXPECT_NE(screen.cursor(), 4);
    drag_to(w, QPoint(5, 16));
    EXPECT_EQ(screen.cursor(), 4);
    release(w, QPoint(5, 2 * 17 + 12));
    EXPECT_EQ(screen.cursor(), 1);
    EXPECT_EQ(mgr->brush_set_at(0), sets[1]);
    EXPECT_EQ(mgr->brush_set_at(1), sets[2]);
    EXPECT_EQ(mgr->brush_set_at(2), sets[0]);
    for (TBrushSetList* l : {list.get(), &other})
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(l->rows.at(i)->brush_set, mgr->brush_set_at(i));
    // The shown set's row is selected again.
    EXPECT_EQ(list->selected, list->rows.at(2));
    EXPECT_EQ(other.selected, nullptr);
    // Row 3 dropped in the upper half of row 1: before its set.
    QWidget* w3 = platform::window_widget(list->rows.at(3)->window_handle);
    press(w3, QPoint(5, 5));
    release(w3, QPoint(5, -2 * 17 + 3));
    EXPECT_EQ(mgr->brush_set_at(1), sets[3]);
    EXPECT_EQ(mgr->brush_set_at(2), sets[2]);
    // Released over its own row: nothing but the cursor.
    screen.set_cursor(4);
    std::vector<c_brush_set*> now;
    for (int i = 0; i < mgr->brush_set_count(); ++i)
        now.push_back(mgr->brush_set_at(i));
    click(*list->rows.at(4), 5, 5);
    EXPECT_EQ(screen.cursor(), 1);
    for (int i = 0; i < mgr->brush_set_count(); ++i)
        EXPECT_EQ(mgr->brush_set_at(i), now[static_cast<size_t>(i)]);
}

TEST_F(BrushSetCtrls, AModifiedPressOnASetRowOpensTheSetsDialog)
{
    make_controls();
    std::vector<c_brush_set*> opened;
    int answer = 1;
    seams.on_brush_set_form = [&](c_brush_set* s) {
        opened.push_back(s);
        s->name = "改名";
        return answer;
    };
    {
        held_key ctrl(VK_CONTROL), shift(VK_SHIFT);
        click(*list->rows.at(2));
    }
    EXPECT_EQ(opened, std::vector<c_brush_set*>{mgr->brush_set_at(2)});
    EXPECT_EQ(list->selected, list->rows.at(0)) << "no selection";
    ASSERT_EQ(seams.app_messages.size(), 1u);
    EXPECT_EQ(seams.app_messages[0].first, "brush_set name changed");
    EXPECT_EQ(seams.app_messages[0].second, 0);
    answer = 2;
    list->rows.at(1)->on_left_double_click(3, 3, 0);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(seams.app_messages.size(), 1u) << "a cancelled dialog tells nobody";
}

TEST_F(BrushSetCtrls, RowsAndControlsDrawAsSpecified)
{
    mgr->brush_set_at(0)->name = "セット";
    mgr->brush_set_at(1)->name = "二";
    name_slot(0, "ペン");
    stored(0, 1)->name.clear();
    make_controls();
    view->select_row(row(0));
    const auto image_of = [](TControl& c) {
        qvtest::settle();
        return platform::window_backing_image(c.window_handle)->convertToFormat(QImage::Format_RGB32);
    };
    struct Look {
        TControl* row;
        QRgb background;
        QRgb ink;
    };
    const Look looks[] = {
        {row(0), 0x4646AA, WHITE},             // the current named slot
        {row(1), WHITE, BLACK},                // a plain slot
        {list->rows.at(0), 0x4646AA, WHITE},   // the selected set
        {list->rows.at(1), WHITE, BLACK},      // another set
    };
    for (const Look& l : looks) {
        const QImage image = image_of(*l.row);
        const legacytest::view v{image, QPoint(0, 0)};
        Mismatches out;
        for (int x = 0; x < l.row->width(); ++x)
            v.expect(out, x, 0, 0x808080, "top line");
        v.expect(out, l.row->width() - 1, l.row->height() - 1, l.background, "background");
        v.expect(out, 60, 8, l.background, "background");
        EXPECT_TRUE(out.empty()) << out.front();
        bool has_ink = false;
        for (int y = 1; y < l.row->height(); ++y)
            for (int x = 1; x < 40; ++x)
                has_ink |= (image.pixel(x, y) & 0xFFFFFF) == l.ink;
        const bool named = l.row == row(0) || l.row == list->rows.at(0) || l.row == list->rows.at(1);
        EXPECT_EQ(has_ink, named) << "text in the ink colour";
    }
    // The sunken edges of both controls.
    for (TControl* c : {static_cast<TControl*>(view.get()), static_cast<TControl*>(list.get())}) {
        const QImage image = image_of(*c);
        Mismatches out;
        bevel(out, legacytest::view{image, QPoint(0, 0)}, c->width(), c->height(), true);
        EXPECT_TRUE(out.empty()) << out.front();
    }
}

TEST_F(BrushSetCtrls, TheBrushSetPanelSizesItsTwoControls)
{
    struct Case {
        int brushes, w, h, list_w, set_x, set_w;
    };
    for (const Case& c : {Case{10, 300, 172, 146, 152, 146}, Case{12, 201, 206, 96, 102, 97}}) {
        SCOPED_TRACE(c.w);
        prm::brushes_per_set = c.brushes;
        TBrushSetPanel panel;
        panel.set_width(c.w);
        EXPECT_EQ(panel.width(), c.w);
        EXPECT_EQ(panel.height(), c.h);
        EXPECT_EQ(panel.list->bounds_rect().left, 2);
        EXPECT_EQ(panel.list->top(), 0);
        EXPECT_EQ(panel.list->width(), c.list_w);
        EXPECT_EQ(panel.list->height(), c.h);
        EXPECT_EQ(panel.slot_view->left(), c.set_x);
        EXPECT_EQ(panel.slot_view->width(), c.set_w);
        EXPECT_EQ(panel.slot_view->height(), c.h);
        EXPECT_EQ(panel.slot_view->rows.size(), c.brushes);
        EXPECT_EQ(panel.list->slot_view, panel.slot_view);
        EXPECT_EQ(panel.slot_view->brush_set, mgr->brush_set_at(0));
        EXPECT_EQ(panel.slot_view->rows.at(1)->height(), 17);
    }
}

TEST_F(BrushSetCtrls, WithoutABrushManagerTheListIsEmpty)
{
    mgr.reset();
    TBrushSetList empty;
    TBrushSet lone_view;
    empty.link(&lone_view);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.selected, nullptr);
    EXPECT_EQ(lone_view.brush_set, nullptr);
    empty.refresh();
    empty.set_bounds(0, 0, 50, 50);
    EXPECT_EQ(empty.row_at(5, 5), nullptr);
}

} // namespace
