// The page container's side panels with the application: the groups and control titles, the
// control layout (margins, levels, folding, weights), the widgets each control id makes, the
// panel button and the page beside a panel, the settings written and read back, and the
// widgets of hidden controls waiting for the idle pass.
#include "app/app_object.h"
#include "brush/brush_vocabulary.h"
#include "foundation/config_file.h"
#include "platform/debug_output.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/side_panels.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/sample_brush_list.h"
#include "ui/panels/tool_box.h"
#include "ui/panels/tool_option_panel.h"
#include "ui/widgets/base/win_host.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/swatch_control.h"
#include "ui/widgets/controls/zoom_rotate_ctrls.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

class SidePanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        app.reset(new paint::c_paint_app(parts));
    }
    void TearDown() override { app.reset(); }
    void pass()
    {
        bool done = true;
        app->on_idle(&done);
    }
    // Window 0 with one picture, shown at 800 by 600.
    TQuorvelForm* shown_form()
    {
        app->new_picture(64, 48, 72, "");
        TQuorvelForm* form = app->ui_mgr()->current();
        form->resize(800, 600);
        form->show();
        pass();
        return form;
    }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir{false};
    qvtest::RecordingParts parts{dir.program()};
    std::unique_ptr<paint::c_paint_app> app;
};

// A panel whose controls are plain widgets of chosen heights (20 unless listed).
class sized_panel : public TQVPanel {
public:
    QWidget* create_control(c_ctrl_info* info) override
    {
        if (none.count(info->id))
            return nullptr;
        if (info->id == ctrl_fold_header)
            return TQVPanel::create_control(info);
        auto* w = new QWidget;
        w->resize(50, heights.count(info->id) ? heights[info->id] : 20);
        return w;
    }
    std::map<int, int> heights;
    std::set<int> none;
};

// Records the special pages it is asked to open.
class recording_pages : public TQVPages {
public:
    void open_special_page(int id) override { opened.push_back(id); }
    std::vector<int> opened;
};

std::vector<int> visible_groups(const TQVPanel* panel)
{
    std::vector<int> ids;
    for (const c_ctrl_list* group : panel->groups)
        if (group->visible)
            ids.push_back(group->group_id);
    return ids;
}

TEST(SidePanelTables, GroupsTitlesAndDefaultGroups)
{
    qvtest::ensure_qapp();
    TQVPanel panel;
    std::vector<int> ids;
    for (const c_ctrl_list* group : panel.groups) {
        ids.push_back(group->group_id);
        ASSERT_FALSE(group->entries.empty());
        EXPECT_EQ(group->entries.front()->id, ctrl_fold_header);
        EXPECT_FALSE(group->visible);
        EXPECT_FALSE(group->folded);
        EXPECT_EQ(group->panel, &panel);
    }
    EXPECT_EQ(ids, (std::vector<int>{50, 51, 40, 0, 6, 7, 2, 5, 9, 3, 4, 1, 8, 30, 60, 20, 41}));
    EXPECT_EQ(panel.brush_mix.title, "ブラシ 混色");
    EXPECT_EQ(panel.brush_border.title, "ブラシ 境界 格子");
    // Margins 4 on the first control of the mix, pressure and rotation groups; the colour
    // groups hide all but one control.
    const c_ctrl_info* mix = panel.brush_mix.entries[1];
    EXPECT_EQ(mix->id, 2048 + 15);
    EXPECT_EQ(mix->margin_left + mix->margin_top + mix->margin_right + mix->margin_bottom, 16);
    EXPECT_EQ(panel.brush_mix.entries[2]->margin_top, 0);
    EXPECT_TRUE(panel.color.find(3841)->visible);
    EXPECT_FALSE(panel.color.find(3842)->visible);
    EXPECT_FALSE(panel.color2.find(3841)->visible);
    EXPECT_TRUE(panel.color2.find(3842)->visible);
    EXPECT_EQ(panel.brush_prs_curve.entries.back()->id, 2048 + 205);

    EXPECT_EQ(ctrl_title(2049), paint::brush_param_name(1));
    EXPECT_FALSE(ctrl_title(2049).empty());
    EXPECT_EQ(ctrl_title(9999), "@9999");
    EXPECT_EQ(ctrl_title(2303), "@2303");
    EXPECT_EQ(ctrl_title(7681), "折りたたみ");
    EXPECT_EQ(ctrl_title(4355), "回転");
    ui_english_names = true;
    EXPECT_EQ(ctrl_title(2572), "min size/min opacity");
    EXPECT_EQ(ctrl_title(2049), paint::brush_param_name(1));
    TQVPanel english;
    EXPECT_EQ(english.brush_rotate.title, "brush rotate");
    ui_english_names = false;
}

TEST_F(SidePanels, TheDefaultGroupsOfEachPanelIdBeforeTheKeysAreRead)
{
    const std::map<int, std::vector<int>> expected = {
        {0, {40, 0, 7, 2, 5, 3, 4}}, {1, {30, 20}}, {2, {1, 41}}, {3, {9}},     {10, {20}},
        {11, {0, 7, 2, 5, 3, 4}},    {12, {8}},     {13, {50, 51}}, {15, {50}}, {20, {60}},
        {4, {}},                     {99, {}},
    };
    for (const auto& [id, groups] : expected) {
        // Hidden panels: no widgets are made.
        recording_pages pages;
        TQVPanel2* panel = pages.add_side_panel(id, 1, false);
        EXPECT_EQ(visible_groups(panel), groups) << id;
        // Loading from a file without the keys gives the same.
        panel->brush.visible = !panel->brush.visible;
        paint::c_config_file empty(0);
        pages.load_layout(&empty, 0);
        EXPECT_EQ(visible_groups(panel), groups) << id;
    }
}

// Where each control of a layout case stands: (id, x, y, width, height), or hidden.
struct placed {
    int id;
    int x, y, w, h;
};

struct layout_case {
    const char* name;
    // Set up the panel (groups shown, entries, weights, levels, folding) before the refresh.
    std::function<void(sized_panel&)> setup;
    int panel_height;
    std::vector<placed> shown;
    std::vector<int> hidden;
};

TEST_F(SidePanels, TheControlLayoutAsATable)
{
    const int P = ctrl_brush_param_base;
    const std::vector<layout_case> cases = {
        {"a header, a control with margins 4 and two plain ones; 2 after the group",
         [](sized_panel& p) { p.brush_prs.visible = true; },
         400,
         {{7681, 1, 1, 148, 18}, {P + 10, 5, 24, 140, 20}, {P + 28, 1, 49, 148, 20}, {P + 29, 1, 70, 148, 20}},
         {}},
        {"the next group starts 2 below",
         [](sized_panel& p) {
             p.brush_prs.visible = true;
             p.brush_sample.visible = true;
         },
         400,
         {{P + 29, 1, 70, 148, 20}, {7681, 1, 93, 148, 18}, {2580, 1, 112, 148, 20}},
         {}},
        {"a folded group shows its header only and takes no more height",
         [](sized_panel& p) {
             p.brush_prs.visible = true;
             p.brush_prs.folded = true;
             p.brush_sample.visible = true;
         },
         400,
         {{7681, 1, 1, 148, 18}, {7681, 1, 22, 148, 18}, {2580, 1, 41, 148, 20}},
         {P + 10, P + 28, P + 29}},
        {"a control above level 3 is hidden and takes no height",
         [](sized_panel& p) {
             p.brush_prs.visible = true;
             p.brush_prs.find(P + 28)->level = 4;
         },
         400,
         {{P + 10, 5, 24, 140, 20}, {P + 29, 1, 49, 148, 20}},
         {P + 28}},
        {"a group whose controls make nothing adds no gap",
         [](sized_panel& p) {
             p.brush_sample.visible = true;
             p.brush_set.visible = true;
             p.none = {7681, 2580};
             p.heights[7682] = 30;
         },
         400,
         {{7682, 1, 1, 148, 30}},
         {}},
        {"weights 1 and 2 share the 90 pixels left over as 30 and 60",
         [](sized_panel& p) {
             p.brush_prs.visible = true;
             p.brush_prs.find(P + 10)->margin_top = p.brush_prs.find(P + 10)->margin_bottom = 0;
             p.brush_prs.find(P + 10)->margin_left = p.brush_prs.find(P + 10)->margin_right = 0;
             p.brush_prs.find(P + 28)->weight = 1;
             p.brush_prs.find(P + 29)->weight = 2;
         },
         // Fixed: header 18 + 1, control 20 + 1, the weighted ones 1 each, 2 after the group.
         44 + 90,
         {{P + 10, 1, 20, 148, 20}, {P + 28, 1, 41, 148, 30}, {P + 29, 1, 72, 148, 60}},
         {}},
        {"no height left: weighted controls get none",
         [](sized_panel& p) {
             p.brush_prs.visible = true;
             p.brush_prs.find(P + 29)->weight = 1;
         },
         30,
         {{P + 29, 1, 70, 148, 0}},
         {}},
    };
    for (const layout_case& c : cases) {
        sized_panel panel;
        panel.resize(150, c.panel_height);
        c.setup(panel);
        panel.refresh_controls();
        for (const placed& p : c.shown) {
            // Headers are told apart by where they stand.
            QWidget* w = nullptr;
            for (c_ctrl_list* group : panel.groups)
                for (c_ctrl_info* info : group->entries)
                    if (info->widget && info->id == p.id && (p.id != ctrl_fold_header || info->widget->y() == p.y))
                        w = info->widget;
            ASSERT_NE(w, nullptr) << c.name << ": " << p.id << " at " << p.y;
            EXPECT_EQ(w->geometry(), QRect(p.x, p.y, p.w, p.h)) << c.name << ": " << p.id;
            EXPECT_TRUE(w->isVisibleTo(&panel)) << c.name << ": " << p.id;
            EXPECT_EQ(w->parentWidget(), &panel) << c.name;
        }
        for (int id : c.hidden) {
            bool found = false;
            for (c_ctrl_list* group : panel.groups)
                if (c_ctrl_info* info = group->find(id); info && info->widget) {
                    found = true;
                    EXPECT_FALSE(info->widget->isVisibleTo(&panel)) << c.name << ": " << id;
                }
            EXPECT_TRUE(found) << c.name << ": " << id << " keeps its widget";
        }
    }
}

TEST_F(SidePanels, EachControlIdMakesTheWidgetItsTitleNames)
{
    struct row {
        int id;
        const char* cls;
    };
    const row rows[] = {
        {3841, "FHsvCtrl"},         {3842, "CNamedColorList"},  {3845, "QTSwatchControl"},
        {2575, "CBrushBitmapCtrl"}, {2576, "CTextureBitmapCtrl"}, {2580, "CBrushSampleList"},
        {7682, "QBrushSetPanel"},   {4354, "CZoomCmdCtrl"},     {4355, "CRotateCmdCtrl"},
        {4097, "LayerCtrls"},       {7685, "CToolBox"},         {7686, "QToolOptionPanel"},
        {2049, "CBrushSlider"},     {2048 + 15, "CBrushMixModeCtrl"}, {2048 + 201, "CBrushSplineCtrl"},
        {2048 + 98, "CBrushCheckBox"},
        {7681, nullptr},            {7683, nullptr},            {7684, nullptr},
        {2571, nullptr},            {2561, nullptr},            {2577, nullptr},
        {4098, nullptr},            {4099, nullptr},            {2048 + 10, nullptr},
        {9999, nullptr},
    };
    for (const row& r : rows) {
        std::unique_ptr<QWidget> w(create_side_panel_control(r.id));
        if (!r.cls) {
            EXPECT_EQ(w.get(), nullptr) << r.id;
            continue;
        }
        ASSERT_NE(w, nullptr) << r.id;
        EXPECT_STREQ(w->metaObject()->className(), r.cls) << r.id;
    }
    // The slider groups: three sliders each, the colour's own classes in order.
    for (int id : {3843, 3844}) {
        std::unique_ptr<QWidget> w(create_side_panel_control(id));
        ASSERT_NE(w, nullptr);
        const QList<CColorSlider*> sliders = w->findChildren<CColorSlider*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(sliders.size(), 3);
        EXPECT_STREQ(sliders[0]->metaObject()->className(), id == 3843 ? "CHSlider" : "CRSlider");
        EXPECT_EQ(w->height(), sliders[0]->height() * 3);
    }
    // The navigator, hosted.
    std::unique_ptr<QWidget> navigator(create_side_panel_control(4353));
    EXPECT_NE(dynamic_cast<TWinHost*>(navigator.get()), nullptr);
    // The brush slider is bound to its parameter.
    std::unique_ptr<QWidget> size(create_side_panel_control(2049));
    EXPECT_EQ(dynamic_cast<CBrushSlider*>(size.get())->param_id, 1);
}

TEST_F(SidePanels, ThePanelStandsBesideThePageAndItsButtonHidesIt)
{
    TQuorvelForm* form = shown_form();
    TQVPages* pages = form->pages();
    QWidget* content = pages->current_page->content;
    ASSERT_NE(content, nullptr);
    const int full = pages->width();
    TQVPanel2* left = pages->add_side_panel(0, 1, true);
    TQVPanel2* right = pages->add_side_panel(1, 3, true);
    EXPECT_EQ(left->parentWidget(), pages);
    EXPECT_EQ(left->button->parentWidget(), pages->tabs);
    EXPECT_EQ(left->geometry(), QRect(0, 18, 150, pages->height() - 18));
    EXPECT_EQ(right->geometry(), QRect(full - 150, 18, 150, pages->height() - 18));
    EXPECT_EQ(left->button->geometry(), QRect(0, 0, 18, 18));
    EXPECT_EQ(right->button->geometry(), QRect(full - 18, 0, 18, 18));
    EXPECT_EQ(pages->current_page->x(), 18);
    EXPECT_EQ(content->geometry(), QRect(150, 18, full - 300, pages->height() - 18));
    // Panel 0 shows its colour wheel and the brush size slider; the colour list stays hidden.
    EXPECT_NE(left->color.find(3841)->widget, nullptr);
    EXPECT_EQ(left->color.find(3842)->widget, nullptr);
    ASSERT_NE(left->brush.find(2049)->widget, nullptr);
    EXPECT_EQ(left->brush.find(2049)->widget->width(), 148);
    EXPECT_NE(right->layer.find(4097)->widget, nullptr);

    // Its button: the panel hides, its controls go, the page widens.
    QTest::mouseClick(left->button, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    EXPECT_FALSE(left->visible);
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(left->brush.find(2049)->widget, nullptr);
    EXPECT_EQ(content->geometry(), QRect(0, 18, full - 150, pages->height() - 18));
    QTest::mouseClick(left->button, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    EXPECT_TRUE(left->isVisible());
    EXPECT_NE(left->brush.find(2049)->widget, nullptr);
    EXPECT_EQ(content->geometry(), QRect(150, 18, full - 300, pages->height() - 18));

    // Stashed docks hide a panel unless it shows always.
    right->show_always = true;
    pages->on_docks_stashed();
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    pages->on_docks_restored();
    EXPECT_TRUE(left->isVisible());
}

TEST_F(SidePanels, AFoldHeaderClickShowsOnlyTheHeaderAndMovesTheGroupsBelowUp)
{
    TQuorvelForm* form = shown_form();
    TQVPanel2* panel = form->pages()->add_side_panel(0, 1, true);
    c_ctrl_info* header = panel->brush.entries.front();
    QWidget* below = panel->brush2.entries.front()->widget;
    ASSERT_NE(header->widget, nullptr);
    ASSERT_NE(below, nullptr);
    const int before = below->y();
    int taken = 0;
    for (const c_ctrl_info* info : panel->brush.entries)
        if (info->widget && info != header)
            taken += info->widget->height() + 1 + info->margin_top + info->margin_bottom;
    QTest::mouseClick(header->widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 9));
    EXPECT_TRUE(panel->brush.folded);
    EXPECT_TRUE(header->widget->isVisible());
    for (const c_ctrl_info* info : panel->brush.entries)
        if (info->widget && info != header) {
            EXPECT_FALSE(info->widget->isVisible()) << info->id;
        }
    EXPECT_EQ(below->y(), before - taken);
    QTest::mouseClick(header->widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 9));
    EXPECT_EQ(below->y(), before);
}

TEST_F(SidePanels, HiddenControlsWaitForTheEndOfTheIdlePass)
{
    TQuorvelForm* form = shown_form();
    TQVPanel2* panel = form->pages()->add_side_panel(0, 1, true);
    QPointer<QWidget> slider = panel->brush.find(2049)->widget;
    QPointer<QWidget> wheel = panel->color.find(3841)->widget;
    ASSERT_FALSE(slider.isNull());
    const int waiting = app->ui_mgr()->pending_deletions();
    // A control hidden on its own, then the whole panel from its button.
    panel->brush.find(2049)->visible = false;
    panel->refresh_controls();
    EXPECT_EQ(panel->brush.find(2049)->widget, nullptr);
    ASSERT_FALSE(slider.isNull());
    EXPECT_EQ(slider->parentWidget(), nullptr);
    QTest::mouseClick(panel->button, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    ASSERT_FALSE(wheel.isNull());
    EXPECT_GT(app->ui_mgr()->pending_deletions(), waiting + 1);
    pass();
    EXPECT_TRUE(slider.isNull());
    EXPECT_TRUE(wheel.isNull());
}

TEST_F(SidePanels, SavedSettingsLoadIntoAnotherContainerTheSame)
{
    recording_pages first;
    TQVPanel2* a = first.add_side_panel(0, 1, true);
    TQVPanel2* b = first.add_side_panel(11, 3, false);
    a->show_always = true;
    a->brush.folded = true;
    a->color.find(3841)->visible = false;
    a->color.find(3842)->visible = true;
    a->brush_sample.visible = true;
    a->brush2.visible = false;
    b->navigator.visible = true;
    first.tab_visible = 0;
    first.show_tabs_always = false;
    paint::c_config_file file(0);
    first.save_layout(&file, 3);
    const std::map<std::string, std::string> expected = {
        {"panel[3,0].visible", "1"},           {"panel[3,0].show_always", "1"},
        {"panel[3,11].visible", "0"},          {"panel[3,0][0].fold", "1"},
        {"panel[3,0][0].visible", "1"},        {"panel[3,0][7].visible", "0"},
        {"panel[3,0][9].visible", "1"},        {"panel[3,0][40].ctrl[3841].visible", "0"},
        {"panel[3,0][40].ctrl[3842].visible", "1"}, {"panel[3,0][40].ctrl[7681].visible", "1"},
        {"panel[3,11][30].visible", "1"},      {"main_form[3].tab_visible", "0"},
        {"main_form[3].show_tabs_always", "0"}, {"main_form[3].start", "-1"},
    };
    for (const auto& [key, value] : expected) {
        ASSERT_NE(file.find(key), nullptr) << key;
        EXPECT_EQ(file.find(key)->value, value) << key;
    }
    // Two panels of 17 groups, each with its keys and those of its controls, and three more.
    int controls = 0;
    for (const c_ctrl_list* group : a->groups)
        controls += static_cast<int>(group->entries.size());
    EXPECT_EQ(file.size(), 2 * (2 + 17 * 2 + controls) + 3);

    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& line) { lines.push_back(line); });
    recording_pages second;
    TQVPanel2* a2 = second.add_side_panel(0, 1, false);
    TQVPanel2* b2 = second.add_side_panel(11, 3, true);
    second.load_layout(&file, 3);
    platform::set_debug_output_hook({});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "load\n"), lines.end());
    EXPECT_TRUE(a2->visible);
    EXPECT_FALSE(b2->visible);
    EXPECT_TRUE(a2->show_always);
    EXPECT_EQ(visible_groups(a2), visible_groups(a));
    EXPECT_EQ(visible_groups(b2), visible_groups(b));
    EXPECT_TRUE(a2->brush.folded);
    EXPECT_FALSE(a2->color.find(3841)->visible);
    EXPECT_EQ(a2->color.find(3841)->widget, nullptr);
    EXPECT_NE(a2->color.find(3842)->widget, nullptr);
    EXPECT_EQ(b2->layer.find(4097)->widget, nullptr);
    EXPECT_EQ(second.tab_visible, 0);
    EXPECT_FALSE(second.show_tabs_always);
    EXPECT_TRUE(second.tabs->isHidden());
    paint::c_config_file again(0);
    second.save_layout(&again, 3);
    ASSERT_EQ(again.size(), file.size());
    for (const auto& [key, entry] : file.entries())
        EXPECT_EQ(config_get_string(&again, key, "?"), entry->value) << key;
}

TEST_F(SidePanels, AStartIndexFrom0To99OpensTheStartPage)
{
    struct row {
        const char* value;
        bool opens;
    };
    const row rows[] = {{nullptr, true}, {"0", true}, {"99", true}, {"100", false}, {"-1", false}, {"x", true}};
    for (const row& r : rows) {
        recording_pages pages;
        paint::c_config_file file(0);
        if (r.value)
            file.set("main_form[0].start", r.value);
        pages.load_layout(&file, 0);
        EXPECT_EQ(pages.opened, r.opens ? std::vector<int>{36224} : std::vector<int>{}) << (r.value ? r.value : "none");
    }
}

} // namespace
