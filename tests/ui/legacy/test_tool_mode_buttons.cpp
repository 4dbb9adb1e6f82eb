// The tool mode buttons and the tool option lists: exactly one button of a group down for the
// tool state's mode whichever way it changed, clicks that set the mode (and nothing without a
// tool state), the button drawing, the pattern lists' stored texts and the value lists' values.
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy/legacy_test.h"

#include "brush/brush_vocabulary.h"
#include "foundation/config_file.h"
#include "toolkit/sgui/idle_controls.h"
#include "toolkit/sgui/menu_item.h"
#include "tools/tool_data.h"
#include "ui/legacy/tool_mode_buttons.h"
#include "ui/legacy/tool_option_lists.h"

#include <QDir>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace legacytest;

// One idle pass over the toolkit controls, as the application runs it.
void run_tool_idle()
{
    for (std::size_t i = 0; i < idle_controls().size(); ++i)
        idle_controls()[i]->on_idle();
    for (std::size_t i = 0; i < idle_graphics().size(); ++i)
        idle_graphics()[i]->on_idle();
}

// The modes of the buttons that are down.
template <class Button>
std::vector<int> modes_down(const std::vector<std::unique_ptr<Button>>& buttons)
{
    std::vector<int> out;
    for (const auto& b : buttons)
        if (b->down)
            out.push_back(b->mode);
    return out;
}

struct ToolModes : Legacy {
    temp_settings settings;
};

// One group of mode buttons: its modes, a maker and the tool state's setter and getter.
struct mode_group {
    const char* name;
    std::vector<int> modes;
    std::function<paint::TQVToolModeButton*()> make;
    void (paint::c_tool_data::*set)(int);
    int outside;  // a mode of the tool state that no button stands for
};

const mode_group MODE_GROUPS[] = {
    {"brush", {1, 2, 5, 6, 3, 4}, [] { return new paint::TBrushModeButton; }, &paint::c_tool_data::set_brush_mode, 7},
    {"lasso", {1, 2}, [] { return new paint::TLassoModeButton; }, &paint::c_tool_data::set_lasso_mode, 3},
    {"shape", {5, 1, 3, 7, 9, 6, 2, 4, 8, 10}, [] { return new paint::TShapeModeButton; },
     &paint::c_tool_data::set_shape_mode, 11},
    {"gradation", {1, 2}, [] { return new paint::TGradModeButton; }, &paint::c_tool_data::set_gradation_mode, 0},
};

} // namespace

TEST_F(ToolModes, ExactlyTheButtonOfTheToolStatesModeIsDownAfterTheNextIdlePass)
{
    paint::c_tool_data tools;
    for (const mode_group& g : MODE_GROUPS) {
        SCOPED_TRACE(g.name);
        std::vector<std::unique_ptr<paint::TQVToolModeButton>> buttons;
        for (int m : g.modes) {
            buttons.emplace_back(g.make());
            buttons.back()->mode = m;
        }
        for (int m : g.modes) {
            // Set elsewhere (a key binding, the Qt panel): the buttons move at the idle pass.
            (tools.*g.set)(m);
            EXPECT_TRUE(modes_down(buttons).size() <= 1u);
            run_tool_idle();
            EXPECT_EQ(modes_down(buttons), std::vector<int>{m});
        }
        (tools.*g.set)(g.outside);
        run_tool_idle();
        EXPECT_EQ(modes_down(buttons), std::vector<int>{});
    }
}

TEST_F(ToolModes, AClickSetsTheModeAndTellsTheApplication)
{
    paint::c_tool_data tools;
    struct clicked {
        const char* name;
        std::function<paint::TQVToolModeButton*()> make;
        int mode;
        std::function<int()> read;
        int what;  // the tool-mode notice: 0 brush, 1 lasso, 2 shape, 3 gradation
    };
    const clicked cases[] = {
        {"brush", [] { return new paint::TBrushModeButton; }, 4, [&] { return tools.brush_mode(); }, 0},
        {"lasso", [] { return new paint::TLassoModeButton; }, 1, [&] { return tools.lasso_mode(); }, 1},
        {"shape", [] { return new paint::TShapeModeButton; }, 10, [&] { return tools.shape_mode(); }, 2},
        {"gradation", [] { return new paint::TGradModeButton; }, 2, [&] { return tools.gradation_mode(); }, 3},
    };
    for (const clicked& c : cases) {
        SCOPED_TRACE(c.name);
        seams.tool_modes.clear();
        std::unique_ptr<paint::TQVToolModeButton> button(c.make());
        button->mode = c.mode;
        hosted h(*button, 4, 4, 22, 22);
        press(h.widget(), QPoint(10, 10));
        release(h.widget(), QPoint(10, 10));
        EXPECT_EQ(c.read(), c.mode);
        ASSERT_FALSE(seams.tool_modes.empty());
        EXPECT_EQ(seams.tool_modes.back().second, c.what);
        run_tool_idle();
        EXPECT_EQ(button->down, 1);
    }
}

TEST_F(ToolModes, WithoutAToolStateAClickChangesNothingAndOnlyTheBrushButtonsStayAsTheyWere)
{
    paint::TBrushModeButton brush;
    brush.mode = 2;
    brush.down = 1;
    paint::TLassoModeButton lasso_fill, lasso_select;
    lasso_fill.mode = 1;
    lasso_select.mode = 2;
    brush.on_click();
    lasso_fill.on_click();
    EXPECT_TRUE(seams.tool_modes.empty());
    // The lasso follows the stored mode (default 2 while the key is missing).
    run_tool_idle();
    EXPECT_EQ(brush.down, 1);
    EXPECT_EQ(lasso_fill.down, 0);
    EXPECT_EQ(lasso_select.down, 1);
    set_param_string(30202, "1");
    run_tool_idle();
    EXPECT_EQ(lasso_fill.down, 1);
    EXPECT_EQ(lasso_select.down, 0);
    EXPECT_EQ(brush.down, 1);
}

TEST_F(ToolModes, TheIconShowsTheKeyInTheFaceAndSinksByOnePixelWhileDown)
{
    // A 16 x 16 icon in a magenta key with a coloured block at (4..11, 5..10).
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(255, 0, 255));
    for (int y = 5; y <= 10; ++y)
        for (int x = 4; x <= 11; ++x)
            icon.setPixel(x, y, qRgb(10 * x, 200, 15 * y));
    QDir().mkpath(QString::fromStdString(settings.dir + "/icon"));
    ASSERT_TRUE(icon.save(QString::fromStdString(settings.dir + "/icon/mode_key.bmp"), "BMP"));
    seams.app_dir_override = settings.program_dir;
    paint::c_tool_data tools;
    tools.set_lasso_mode(2);
    const QRgb face = button_face();
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        auto button = std::make_unique<paint::TLassoModeButton>();
        button->mode = mode;
        button->load_icon("mode_key.bmp");
        hosted h(*button, 4, 4, 22, 22);
        run_tool_idle();
        const bool down = mode == 2;
        ASSERT_EQ(button->down, down ? 1 : 0);
        const QImage image = h.image();
        const view v{image, QPoint(0, 0)};
        Mismatches out;
        bevel(out, v, 22, 22, down);
        const int shift = down ? 1 : 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int bx = 3 + shift + x, by = 3 + shift + y;
                if (bx < 1 || by < 1 || bx > 20 || by > 20)
                    continue;
                const QRgb c = icon.pixel(x, y) & 0xFFFFFF;
                v.expect(out, bx, by, c == 0xFF00FF ? face : c, "icon");
            }
        EXPECT_EQ(out, Mismatches());
    }
}

// ---- Option lists -------------------------------------------------------------------------------

using ToolLists = ToolModes;

TEST_F(ToolLists, PatternListsShowTheStoredTextStoreAPickAndFollowTheKey)
{
    struct pattern {
        const char* name;
        std::function<paint::TPatternList*()> make;
        int key;
    };
    const pattern lists[] = {
        {"lasso", [] { return new paint::TLassoPatternList; }, 10304},
        {"shape", [] { return new paint::TShapePatternList; }, 10604},
        {"bucket", [] { return new paint::TBucketPatternList; }, 10209},
        {"magic wand", [] { return new paint::TMagicWandPatternList; }, 10108},
    };
    for (const pattern& p : lists) {
        SCOPED_TRACE(p.name);
        const std::string key = "n" + std::to_string(p.key);
        ASSERT_EQ(find_param_entry(p.key), nullptr);
        std::unique_ptr<paint::TPatternList> list(p.make());
        EXPECT_EQ(list->caption, "なし");
        ASSERT_EQ(list->items.size(), 2);
        EXPECT_EQ(list->items.at(1)->caption, "ﾌﾞﾗｼﾃｸｽﾁｬ");
        run_tool_idle();  // no key yet: nothing changes
        EXPECT_EQ(list->caption, "なし");
        // The user picks the brush texture: stored at once under the list's key.
        list->item_clicked(list->items.at(1));
        EXPECT_EQ(get_param_string(p.key, ""), "ﾌﾞﾗｼﾃｸｽﾁｬ");
        EXPECT_EQ(settings.config->main_file()->get_string(key, ""), "ﾌﾞﾗｼﾃｸｽﾁｬ");
        // Edited elsewhere: the list follows at the next idle pass.
        set_param_string(p.key, "なし");
        EXPECT_EQ(list->caption, "ﾌﾞﾗｼﾃｸｽﾁｬ");
        run_tool_idle();
        EXPECT_EQ(list->caption, "なし");
        // A text that is no item shows as it stands and keeps the value.
        set_param_string(p.key, "模様");
        run_tool_idle();
        EXPECT_EQ(list->caption, "模様");
        EXPECT_EQ(list->value, 0);
        // A list made over a stored key shows it at once.
        set_param_string(p.key, "ﾌﾞﾗｼﾃｸｽﾁｬ");
        std::unique_ptr<paint::TPatternList> again(p.make());
        EXPECT_EQ(again->caption, "ﾌﾞﾗｼﾃｸｽﾁｬ");
    }
}

TEST_F(ToolLists, TheSamplingTargetFollowsTheToolStateAndKeepsItsTextForAnUnknownMode)
{
    paint::c_tool_data tools;
    for (bool english : {false, true}) {
        SCOPED_TRACE(english);
        ui_english_names = english;
        tools.set_spuit_target(1);
        paint::TSpuitTargetList list;
        ui_english_names = false;
        EXPECT_EQ(list.caption, "");  // nothing chosen before the first idle pass
        run_tool_idle();
        EXPECT_EQ(list.value, 1);
        EXPECT_EQ(list.caption, english ? "all layer" : "すべてのレイヤー");
        tools.set_spuit_target(4);
        run_tool_idle();
        EXPECT_EQ(list.caption, english ? "screen" : "スクリーン");
        // 3 is no item: the value follows, the text stays.
        tools.set_spuit_target(3);
        run_tool_idle();
        EXPECT_EQ(list.value, 3);
        EXPECT_EQ(list.caption, english ? "screen" : "スクリーン");
        list.item_clicked(list.items.at(1));
        EXPECT_EQ(tools.spuit_target(), 2);
    }
}

TEST_F(ToolLists, ParameterListsShowTheStoredValueAndWriteAPick)
{
    struct value_case {
        const char* name;
        std::function<paint::TValueList*()> make;
        int param;
        int stored;
        const char* shown_at_once;  // after construction, before any idle pass
        const char* shown;
        int pick;                   // item index picked
        int picked_value;
    };
    const value_case cases[] = {
        {"blend mode", [] { return new paint::TGradBlendModeList; }, 10704, 2, "", "乗算", 2, 3},
        {"colours", [] { return new paint::TGradColorList; }, 10703, 2, "", "描画色から透明", 0, 1},
        // The target lists start at -1, so a stored 0 shows its item too.
        {"bucket target", [] { return new paint::TBucketTargetList; }, 10211, 0, "レイヤー", "レイヤー", 1, 1},
        {"bucket target 1", [] { return new paint::TBucketTargetList; }, 10211, 1, "チャンネル", "チャンネル", 0, 0},
        {"wand target", [] { return new paint::TMagicWandTargetList; }, 10112, 0, "レイヤー", "レイヤー", 1, 1},
        {"wand target 1", [] { return new paint::TMagicWandTargetList; }, 10112, 1, "チャンネル", "チャンネル", 0, 0},
    };
    for (const value_case& c : cases) {
        SCOPED_TRACE(c.name);
        paint::c_i_param* p = settings.config->find_int_param(c.param);
        ASSERT_NE(p, nullptr);
        *p->variable = c.stored;
        std::unique_ptr<paint::TValueList> list(c.make());
        EXPECT_EQ(list->caption, c.shown_at_once);
        run_tool_idle();
        EXPECT_EQ(list->value, c.stored);
        EXPECT_EQ(list->caption, c.shown);
        list->item_clicked(list->items.at(c.pick));
        EXPECT_EQ(*p->variable, c.picked_value);
    }
}
