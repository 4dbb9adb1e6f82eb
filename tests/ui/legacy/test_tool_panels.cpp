// The tool option panel, the tool panel and its tool buttons: the option control of the tool
// in effect (a temporary tool included), made once per entry and then hidden and shown; the
// panel sizes from "ui.cfg"; the two button layouts with their icons; the tool buttons' command
// at the press and their down state; and a destroy-and-rebuild of the option panel.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_test.h"

#include "foundation/config_file.h"
#include "foundation/dib.h"
#include "platform/keyboard.h"
#include "toolkit/sgui/idle_controls.h"
#include "tools/tool_data.h"
#include "ui/legacy/control_bitmaps.h"
#include "ui/legacy/tool_button.h"
#include "ui/legacy/tool_option_ctrls.h"
#include "ui/legacy/tool_panels.h"

#include <QImage>

#include <memory>
#include <vector>

namespace {

using namespace legacytest;

// A tool state whose tool changes make no brush current (there is no brush library here).
class panel_tool_state : public paint::c_tool_data {
protected:
    void select_tool_brush(int) override {}
};

void run_panel_idle()
{
    for (std::size_t i = 0; i < idle_controls().size(); ++i)
        idle_controls()[i]->on_idle();
    for (std::size_t i = 0; i < idle_graphics().size(); ++i)
        idle_graphics()[i]->on_idle();
}

// The panel's visible children.
std::vector<TControl*> option_panel_shown(const TControl& panel)
{
    std::vector<TControl*> out;
    for (TControl* c : panel.children())
        if (c->is_visible())
            out.push_back(c);
    return out;
}

// The host as the screen shows it: the panel with its buttons' windows.
QImage tool_panel_grab(hosted& h)
{
    qvtest::settle();
    return h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct ToolPanels : Legacy {
    ToolPanels()
    {
        ui = settings.config->ui_file();
        seams.app_dir_override = QV_SOURCE_DIR "/resources";
        tools.default_key_bindings();
    }
    ~ToolPanels() override
    {
        platform::set_key_down(VK_SPACE, false);
    }
    temp_settings settings;
    paint::c_config_file* ui;
    panel_tool_state tools;
};

} // namespace

TEST_F(ToolPanels, TheOptionPanelShowsTheControlOfTheToolInEffectMadeOnce)
{
    paint::TToolOptionPanel panel;
    panel.set_width(180);
    EXPECT_EQ(panel.height(), 200);
    std::vector<int> entry_tools;
    for (int i = 0; i < panel.entries.size(); ++i)
        entry_tools.push_back(panel.entries.at(i)->tool_id);
    EXPECT_EQ(entry_tools, (std::vector<int>{2, 3, 5, 6, 8, 13, 15, 17, 11, 7}));

    tools.set_selected_tool(2);
    run_panel_idle();
    paint::TToolOptionCtrl* brush = panel.find_entry(2)->ctrl;
    ASSERT_NE(dynamic_cast<paint::TBrushOptionCtrl*>(brush), nullptr);
    EXPECT_EQ(option_panel_shown(panel), std::vector<TControl*>{brush});
    EXPECT_EQ(brush->width(), 180);
    EXPECT_EQ(brush->height(), 200);
    // Its layout ran for that size.
    EXPECT_EQ(static_cast<paint::TBrushOptionCtrl*>(brush)->shape_pressure->width(), 176);

    // The eraser has a brush control of its own.
    tools.set_selected_tool(3);
    run_panel_idle();
    paint::TToolOptionCtrl* eraser = panel.find_entry(3)->ctrl;
    ASSERT_NE(dynamic_cast<paint::TBrushOptionCtrl*>(eraser), nullptr);
    EXPECT_NE(eraser, brush);
    EXPECT_EQ(option_panel_shown(panel), std::vector<TControl*>{eraser});

    // The hand held with space: no entry, nothing shown; released, the same brush control.
    tools.set_selected_tool(2);
    run_panel_idle();
    platform::set_key_down(VK_SPACE, true);
    tools.on_key_down(VK_SPACE);
    ASSERT_EQ(paint::get_effective_tool(), 1);
    run_panel_idle();
    EXPECT_EQ(option_panel_shown(panel), std::vector<TControl*>{});
    platform::set_key_down(VK_SPACE, false);
    tools.on_key_up(VK_SPACE);
    ASSERT_EQ(paint::get_effective_tool(), 2);
    run_panel_idle();
    EXPECT_EQ(panel.find_entry(2)->ctrl, brush);
    EXPECT_EQ(option_panel_shown(panel), std::vector<TControl*>{brush});
    EXPECT_EQ(panel.children().size(), 2u);  // brush and eraser, nothing made twice

    // Every kind for its tool; the lasso fill tool has no entry and empties the panel.
    const std::pair<int, bool (*)(paint::TToolOptionCtrl*)> kinds[] = {
        {13, [](paint::TToolOptionCtrl* c) { return dynamic_cast<paint::TLassoOptionCtrl*>(c) != nullptr; }},
        {15, [](paint::TToolOptionCtrl* c) { return dynamic_cast<paint::TShapeOptionCtrl*>(c) != nullptr; }},
        {17, [](paint::TToolOptionCtrl* c) { return dynamic_cast<paint::TGradOptionCtrl*>(c) != nullptr; }},
        {11, [](paint::TToolOptionCtrl* c) { return dynamic_cast<paint::TSpuitOptionCtrl*>(c) != nullptr; }},
        {7, [](paint::TToolOptionCtrl* c) { return dynamic_cast<paint::TMagicWandOptionCtrl*>(c) != nullptr; }},
        {8, [](paint::TToolOptionCtrl* c) { return dynamic_cast<paint::TBucketOptionCtrl*>(c) != nullptr; }},
        {6, [](paint::TToolOptionCtrl* c) { return dynamic_cast<paint::TBrushOptionCtrl*>(c) != nullptr; }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.first);
        tools.set_selected_tool(k.first);
        run_panel_idle();
        paint::TToolOptionCtrl* ctrl = panel.find_entry(k.first)->ctrl;
        EXPECT_TRUE(k.second(ctrl));
        EXPECT_EQ(option_panel_shown(panel), std::vector<TControl*>{ctrl});
    }
    tools.set_selected_tool(33);
    run_panel_idle();
    EXPECT_EQ(option_panel_shown(panel), std::vector<TControl*>{});
    EXPECT_EQ(panel.find_entry(33), nullptr);
    // An entry added for a tool without a control stays empty.
    panel.add_entry(9)->create_ctrl();
    EXPECT_EQ(panel.find_entry(9)->ctrl, nullptr);
}

TEST_F(ToolPanels, TheOptionPanelsHeightFollowsTheSettingAtEveryWidthAndItsFaceFillsIt)
{
    paint::TToolOptionPanel panel;
    ui->set_int("tool_option_panel_height", 120);
    panel.set_width(150);
    EXPECT_EQ(panel.height(), 120);
    ui->set_int("tool_option_panel_height", 90);
    panel.set_width(160);
    EXPECT_EQ(panel.width(), 160);
    EXPECT_EQ(panel.height(), 90);

    // With no option control shown the face covers the whole panel.
    tools.set_selected_tool(33);
    hosted h(panel, 0, 0, 160, 90);
    run_panel_idle();
    const QImage image = h.image();
    int wrong = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            wrong += (image.pixel(x, y) & 0xFFFFFF) != button_face();
    EXPECT_EQ(wrong, 0);
}

TEST_F(ToolPanels, DestroyingTheOptionPanelTakesItsControlsAndRegistrationsAndItCanBeBuiltAgain)
{
    const std::size_t controls = idle_controls().size(), graphics = idle_graphics().size();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto panel = std::make_unique<paint::TToolOptionPanel>();
        auto h = std::make_unique<hosted>(*panel, 0, 0, 200, 200);
        panel->set_width(200);
        for (int tool : {2, 3, 13, 15, 17, 11, 8, 7, 1, 2})  {
            tools.set_selected_tool(tool);
            run_panel_idle();
        }
        EXPECT_GT(idle_graphics().size(), graphics);
        // The host takes the windows first, as the program's hosts do, then the panel goes.
        h.reset();
        panel.reset();
        // Nothing of the panel is left to the idle pass, which runs on without it.
        EXPECT_EQ(idle_controls().size(), controls);
        EXPECT_EQ(idle_graphics().size(), graphics);
        run_panel_idle();
    }
}

TEST_F(ToolPanels, TheToolPanelLaysItsPairsOutSmallOrNormalByTheButtonSize)
{
    struct layout {
        int button_size;
        int s;
        std::vector<int> columns;
        int height;
    };
    const layout layouts[] = {
        {0, 18, {0, 20, 38, 58, 76, 96, 114}, 42},  // no setting: 18
        {23, 18, {0, 20, 38, 58, 76, 96, 114}, 42},
        {24, 25, {0, 27, 52, 79, 104, 131, 156}, 56},
    };
    const int tools_in_order[] = {13, 15, 3, 2, 6, 5, 8, 7, 17, 11, 10, 4, 1, 9};
    const int commands[] = {35874, 35875, 35842, 35841, 35844, 35843, 35872,
                            35873, 35876, 35856, 35890, 35904, 35888, 35889};
    for (const layout& l : layouts) {
        SCOPED_TRACE(l.button_size);
        if (l.button_size)
            ui->set_int("button_size", l.button_size);
        paint::TToolPanel panel;
        panel.layout_small();
        if (l.s == 25)
            panel.layout_normal();
        EXPECT_EQ(panel.width(), l.s == 18 ? 134 : 183);
        EXPECT_EQ(panel.height(), 2 * l.s + 2);
        panel.set_width(300);
        EXPECT_EQ(panel.width(), 300);
        EXPECT_EQ(panel.height(), l.height);
        for (int i = 0; i < paint::TToolPanel::BUTTON_COUNT; ++i) {
            SCOPED_TRACE(i);
            const paint::TQVToolButton* b = panel.buttons[i];
            EXPECT_EQ(b->left(), l.columns[i / 2]);
            EXPECT_EQ(b->top(), i % 2 ? l.s : 0);
            EXPECT_EQ(b->width(), l.s);
            EXPECT_EQ(b->height(), l.s);
            EXPECT_EQ(b->tool_id, tools_in_order[i]);
            EXPECT_EQ(b->command_id, commands[i]);
            ASSERT_NE(b->image, nullptr);
            EXPECT_EQ(b->image->width, l.s);
        }
    }
}

TEST_F(ToolPanels, TheToolButtonsDrawTheirIconsAtTheirColumns)
{
    paint::TToolPanel panel;
    hosted h(panel, 0, 0, 140, 42);
    panel.set_width(140);
    const QImage image = tool_panel_grab(h);
    const QRgb face = button_face();
    // Each icon file's ink (its pixels not of the key) at the button's place, inside the bevel.
    const char* icons[] = {"lasso", "rect_sel", "erase", "brush", "sel_erase", "sel_brush", "bucket",
                           "magic_wand", "gradation", "spuit", "rotate", "move", "hand", "zoom"};
    Mismatches out;
    int ink = 0;
    for (int i = 0; i < paint::TToolPanel::BUTTON_COUNT; ++i) {
        const QImage icon(QString(QV_SOURCE_DIR "/resources/icon/small/%1.bmp").arg(icons[i]));
        ASSERT_EQ(icon.width(), 18) << icons[i];
        const QRgb key = icon.pixel(0, 0) & 0xFFFFFF;
        const paint::TQVToolButton* b = panel.buttons[i];
        const view v{image, QPoint(b->left(), b->top())};
        for (int y = 1; y < 17; ++y)
            for (int x = 1; x < 17; ++x) {
                const QRgb c = icon.pixel(x, y) & 0xFFFFFF;
                ink += c != key;
                v.expect(out, x, y, c == key ? face : c, icons[i]);
            }
    }
    EXPECT_GT(ink, 14 * 10);
    EXPECT_EQ(out, Mismatches());
}

TEST_F(ToolPanels, AToolButtonRunsItsCommandAtThePressAndIsDownWhileItsToolIsInEffect)
{
    paint::TToolPanel panel;
    hosted h(panel, 0, 0, 140, 42);
    panel.set_width(140);
    paint::TQVToolButton* hand = panel.buttons[12];
    paint::TQVToolButton* brush = panel.buttons[3];
    QWidget* hand_widget = platform::window_widget(hand->window_handle);
    ASSERT_NE(hand_widget, nullptr);
    press(hand_widget, QPoint(9, 9));
    ASSERT_EQ(seams.commands_run, std::vector<int>{35888});  // before the release
    release(hand_widget, QPoint(30, 9));
    EXPECT_EQ(seams.commands_run, std::vector<int>{35888});

    tools.set_selected_tool(2);
    run_panel_idle();
    EXPECT_EQ(brush->down, 1);
    EXPECT_EQ(hand->down, 0);
    // The hand held as a temporary tool puts its button down and the brush's up.
    platform::set_key_down(VK_SPACE, true);
    tools.on_key_down(VK_SPACE);
    run_panel_idle();
    EXPECT_EQ(brush->down, 0);
    EXPECT_EQ(hand->down, 1);
    // Down is drawn sunken.
    const QImage image = tool_panel_grab(h);
    Mismatches out;
    bevel(out, view{image, QPoint(hand->left(), hand->top())}, 18, 18, true);
    bevel(out, view{image, QPoint(brush->left(), brush->top())}, 18, 18, false);
    EXPECT_EQ(out, Mismatches());
    platform::set_key_down(VK_SPACE, false);
    tools.on_key_up(VK_SPACE);
    run_panel_idle();
    EXPECT_EQ(brush->down, 1);
    EXPECT_EQ(hand->down, 0);
    // The command's enabled state is not followed: the seams enable nothing here.
    EXPECT_TRUE(brush->is_enabled());
}

TEST_F(ToolPanels, TheIconLoadersPlaceTheButtonByTheOrientationFlag)
{
    struct placing {
        bool normal;
        bool flag;
        int left, top, size;
    };
    for (const placing& p : {placing{false, true, 5, 9, 18}, placing{false, false, 9, 5, 18},
                             placing{true, true, 5, 9, 25}, placing{true, false, 9, 5, 25}}) {
        SCOPED_TRACE(std::to_string(p.normal) + std::to_string(p.flag));
        paint::TQVSpeedButton button;
        if (p.normal)
            set_control_bitmap_normal(&button, "zoom.bmp", 5, 9, p.flag);
        else
            set_control_bitmap_small(&button, "zoom.bmp", 5, 9, p.flag);
        EXPECT_EQ(button.left(), p.left);
        EXPECT_EQ(button.top(), p.top);
        EXPECT_EQ(button.width(), p.size);
        EXPECT_EQ(button.height(), p.size);
        ASSERT_NE(button.image, nullptr);
        EXPECT_EQ(button.image->width, p.size);
        // A missing file keeps the picture and still places the button.
        const paint::c_dib24* image = button.image;
        set_control_bitmap_small(&button, "missing.bmp", 1, 2, true);
        EXPECT_EQ(button.image, image);
        EXPECT_EQ(button.left(), 1);
    }
}
