// The first-generation layer strips: the blend mode list's items and its following of the
// current layer, each control's change recorded under its own command, the states without a
// picture or a current layer, the popup button's seven commands, and the two strips' layouts.
#include "tests/ui/legacy/legacy_layers.h"

#include "brush/brush_vocabulary.h"
#include "document/layer_ops.h"
#include "formats/blend/blend_names.h"
#include "raster/blend.h"
#include "raster/blend_func_data.h"
#include "toolkit/sgui/idle_controls.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/menu_item.h"
#include "ui/legacy/layer_panels.h"

#include <algorithm>
#include <array>

namespace {

using namespace legacytest;
using paint::Layer;

// Tries the keys of three known mode names and returns the one whose four-character text matches,
// so "scrn" gives the key of スクリーン. Only those three modes can be found. A miss records a failure
// but doesn't stop the test: the caller carries on with key 0.
std::uint32_t key_of(const char* text)
{
    for (std::uint32_t key : {paint::parse_blend_mode_name("通過"), paint::parse_blend_mode_name("乗算"),
                              paint::parse_blend_mode_name("スクリーン")})
        if (paint::blend_key_text(key) == text)
            return key;
    ADD_FAILURE() << "no key " << text;
    return 0;
}

// Reads only the root's direct children, in menu order, and ignores item_visible, so hidden items
// are listed too.
std::vector<std::string> captions(const TMenuItem* root)
{
    std::vector<std::string> out;
    for (int i = 0; i < root->item_count(); ++i)
        out.push_back(root->item_at(i)->get_caption());
    return out;
}

// Registered blend functions for one scope.
struct registered_blends {
    // The registry gets raw pointers while `owned` keeps the objects alive. Each function sits in
    // its own heap allocation, so its address stays valid when `owned` grows. The key name is the
    // name with "x" in front, which keeps the two distinguishable.
    explicit registered_blends(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            auto f = std::make_unique<paint::c_blend_func_data>();
            f->name = n;
            f->key_name = std::string("x") + n;
            paint::app_blend_funcs().push_back(f.get());
            owned.push_back(std::move(f));
        }
    }
    ~registered_blends()
    {
        // Unregisters first: `owned` is destroyed only after this body has run, so the registry is
        // never left holding pointers to freed functions.
        for (auto& f : owned)
            paint::app_blend_funcs().remove(f.get());
    }
    std::vector<std::unique_ptr<paint::c_blend_func_data>> owned;
};

// Turns the flag on for a scope. The destructor sets it to false instead of restoring the earlier
// value, so an inner guard would also end the effect of an outer one.
struct english_names {
    english_names() { ui_english_names = true; }
    ~english_names() { ui_english_names = false; }
};

using Place = std::array<int, 4>;
Place place(const TControl* c)
{
    return {c->left(), c->top(), c->width(), c->height()};
}

TEST_F(LegacyLayers, TheBlendListListsTheModesAndTheRegisteredFunctionsOnce)
{
    {
        registered_blends blends({"加算", "カラー", "ソフトライト"});
        paint::TLayerBlendModeList list;
        // The six built-in entries come first, followed by the registered functions. Of the three
        // registered here, 加算 adds no second entry, while カラー and ソフトライト each add one: 6 + 2 = 8.
        EXPECT_EQ(captions(list.popup_menu->root),
                  (std::vector<std::string>{"通過", "通常", "乗算", "スクリーン", "加算", "カラー", "カラー", "ソフトライト"}));
        EXPECT_EQ(list.caption, "通常");
        EXPECT_EQ(list.height(), 18);
        ASSERT_TRUE(list.pass_item);
        EXPECT_EQ(list.pass_item->get_caption(), "通過");
    }
    // The block above has ended, so its functions are unregistered and only the six built-in
    // entries remain. The flag has to be on before the list is constructed.
    english_names english;
    paint::TLayerBlendModeList list;
    EXPECT_EQ(captions(list.popup_menu->root),
              (std::vector<std::string>{"pass", "normal", "multi", "screen", "add", "color"}));
    EXPECT_EQ(list.pass_item, list.popup_menu->root->item_at(0));
}

TEST_F(LegacyLayers, EachStripChangeIsOneStepUnderItsCommand)
{
    make_picture();
    add("base");
    Layer* layer = add("layer");
    settle();
    pic->set_current_layer(layer);
    // Created after the layers are set up, so that only the panel's own changes are compared
    // below.
    command_spy spy(*pic);
    paint::TLayerPanel1 panel;
    panel.set_width(200);

    // "通過" on a plain layer goes through the same call as any mode.
    panel.blend_list->item_clicked(panel.blend_list->pass_item);
    EXPECT_EQ(paint::blend_key_text(layer->blend_key), "pass");
    // Items keep the menu's order, 通過, 通常, 乗算, which puts 乗算 at index 2.
    panel.blend_list->item_clicked(panel.blend_list->items.at(2));  // 乗算
    EXPECT_EQ(paint::blend_key_text(layer->blend_key), "mul ");
    EXPECT_TRUE(panel.blend_list->items.at(2)->checked);
    // Counting over all items shows that the mark moved: 通過, chosen just before, must have lost
    // its own.
    int checked = 0;
    for (int i = 0; i < panel.blend_list->items.size(); ++i)
        checked += panel.blend_list->items.at(i)->checked;
    EXPECT_EQ(checked, 1);
    // The fraction is dropped, not rounded: 100.7 becomes opacity 100, where rounding would give
    // 101. The test calls the change hook itself, as it does for the boxes below after setting
    // `checked` directly.
    panel.opacity_slider->set_value(100.7);
    panel.opacity_slider->after_change();
    EXPECT_EQ(layer->opacity, 100);
    panel.clipping_box->checked = 1;
    panel.clipping_box->on_changed();
    EXPECT_EQ(layer->group_prev, 1);
    panel.lock_alpha_box->checked = 1;
    panel.lock_alpha_box->on_changed();
    EXPECT_EQ(layer->preserve_transparency, 1);
    // Blend mode twice (merged by the picture into one step), opacity, clipping; lock alpha
    // keeps no record.
    EXPECT_EQ(spy.ids, std::vector<int>({34101, 34100, 34098}));
    // The command number is back at 0 after the changes, so a later edit isn't filed under one of
    // these commands.
    EXPECT_EQ(pic->command_id, 0);
}

TEST_F(LegacyLayers, TheStripsShowTheCurrentLayerAtEveryIdlePass)
{
    make_picture();
    add("base");
    add("</F>", paint::SECTION_FOLDER_END);
    Layer* layer = add("layer");
    Layer* folder = add("F", paint::SECTION_OPEN_FOLDER);
    settle();
    registered_blends blends({"ソフトライト"});
    paint::TLayerPanel1 panel;
    // Runs one idle pass by hand, windowed controls before graphic ones. Each loop walks a copy of
    // the registry, so a hook that adds or removes controls can't invalidate the iteration.
    auto idle = [&] {
        for (sgui::TWinControl2* c : std::vector<sgui::TWinControl2*>(idle_controls()))
            c->on_idle();
        for (sgui::TGraphicControl2* c : std::vector<sgui::TGraphicControl2*>(idle_graphics()))
            c->on_idle();
    };
    pic->set_current_layer(layer);
    // These fields are written directly, without a call that could notify the panel, so the values
    // must reach the controls through the idle pass.
    layer->opacity = 77;
    layer->group_prev = 1;
    layer->preserve_transparency = 1;
    layer->blend_key = key_of("scrn");
    idle();
    EXPECT_EQ(panel.blend_list->caption, "スクリーン");
    EXPECT_EQ(panel.opacity_slider->value, 77);
    EXPECT_TRUE(panel.clipping_box->is_checked());
    EXPECT_TRUE(panel.lock_alpha_box->is_checked());
    // blend_key still holds "scrn" here, so the caption shows that a layer's blend function takes
    // precedence over its key.
    layer->blend_func = blends.owned[0].get();
    idle();
    EXPECT_EQ(panel.blend_list->caption, "ソフトライト");
    // A pass-through folder shows "通過", in Japanese with the English-names flag too.
    english_names english;
    paint::Paint::set_layer_blend_mode(pic->handle, folder, key_of("pass"), nullptr);
    pic->set_current_layer(folder);
    idle();
    EXPECT_EQ(panel.blend_list->caption, "通過");
    for (TControl* c : std::initializer_list<TControl*>{panel.blend_list, panel.opacity_slider, panel.lock_alpha_box,
                                                        panel.clipping_box, panel.popup_button})
        EXPECT_TRUE(c->is_enabled());
    // The pass-through item is offered only for folders.
    panel.blend_list->before_popup();
    // before_popup decides the item's visibility from the current layer each time, so it has to
    // run again after the current layer changes.
    EXPECT_TRUE(panel.blend_list->pass_item->item_visible);
    pic->set_current_layer(layer);
    panel.blend_list->before_popup();
    EXPECT_FALSE(panel.blend_list->pass_item->item_visible);

    // No active picture: everything disabled, and no hook touches a layer.
    seams.active = nullptr;
    idle();
    for (TControl* c : std::initializer_list<TControl*>{panel.blend_list, panel.opacity_slider, panel.lock_alpha_box,
                                                        panel.clipping_box, panel.popup_button})
        EXPECT_FALSE(c->is_enabled());
    // The picture object still exists and `layer` is still its current layer; only the active
    // picture is gone. An opacity still at 77 therefore shows that the hook stopped before
    // reaching the layer.
    panel.opacity_slider->after_change();
    panel.clipping_box->on_changed();
    EXPECT_EQ(layer->opacity, 77);
}

TEST_F(LegacyLayers, ThePopupButtonsSlotsRunTheLayerCommands)
{
    paint::TLayerPopupButton button;
    // The menu shows nothing; its slots hold the layer menu's items.
    EXPECT_EQ(button.popup_menu->root->item_count(), 0);
    std::vector<std::string> slot_captions;
    for (TMenuItem* item : button.slot_items)
        slot_captions.push_back(item->get_caption());
    EXPECT_EQ(slot_captions,
              (std::vector<std::string>{"新規ﾚｲﾔｰ(&N)", "新規ﾍﾞｸﾀﾚｲﾔｰ(test)", "ﾚｲﾔｰを複製(&D)", "フォルダを複製",
                                        "フォルダを複製(表示レイヤーのみ)", "ﾚｲﾔｰを削除(&L)", "下のﾚｲﾔｰと結合(&E)"}));
    // The expected commands follow the slot order, not their numeric order: slot 3, フォルダを複製, runs
    // 34071 and slot 5, the delete item, runs 34051.
    for (int i = 0; i < paint::TLayerPopupButton::SLOT_COUNT; ++i)
        button.run_item_command(button.slot_items[i]);
    EXPECT_EQ(seams.commands_run, std::vector<int>({34049, 34055, 34050, 34071, 34072, 34051, 34052}));
    // An item that isn't in a slot, and a null one, run nothing, so the count stays at seven.
    TMenuItem stranger;
    button.run_item_command(&stranger);
    button.run_item_command(nullptr);
    EXPECT_EQ(seams.commands_run.size(), 7u);

    // Without a picture only the four items that depend on one are off.
    button.update_items();
    auto enabled = [&] {
        std::vector<bool> out;
        for (TMenuItem* item : button.slot_items)
            out.push_back(item->item_enabled);
        return out;
    };
    // Slots 0, 2, 5 and 6 are off: new layer, duplicate, delete and merge down. The vector layer
    // and both folder items stay on.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, true, true, false, false}));
    // One layer: it may be neither deleted nor merged down; two: both.
    make_picture();
    add("only");
    settle();
    button.update_items();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, false, false}));
    pic->set_current_layer(add("second"));
    settle();
    // With two layers and the one at index 1 current, slots 5 and 6 turn on as well.
    pic->set_current_layer(pic->layer_at(1));
    button.update_items();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, true, true}));
}

TEST_F(LegacyLayers, TheStripsLayTheirControlsOutForTheWidth)
{
    paint::TLayerPanel1 one;
    // The strip is 20 high until it gets a width; set_width then lays out the rows and raises the
    // height to 65, which is 2 below the check boxes' bottom edge at 45 + 18 = 63.
    EXPECT_EQ(one.height(), 20);
    one.set_width(200);
    EXPECT_EQ(place(&one), (Place{0, 0, 200, 65}));
    // The list ends at 2 + 176 = 178, leaving a gap of 2 before the popup button at 180, which
    // itself ends 4 short of the strip's right edge.
    EXPECT_EQ(place(one.blend_list), (Place{2, 3, 176, 18}));
    EXPECT_EQ(place(one.popup_button), (Place{180, 4, 16, 16}));
    EXPECT_EQ(place(one.opacity_slider), (Place{2, 23, 196, 20}));
    EXPECT_EQ(place(one.lock_alpha_box), (Place{4, 45, 98, 18}));
    EXPECT_EQ(place(one.clipping_box), (Place{100, 45, 98, 18}));
    paint::TLayerPanel2 two;
    two.set_width(150);
    EXPECT_EQ(two.height(), 22);
    // At width 150 the delete button ends at 128 + 18 = 146, 4 from the right edge. The new layer
    // button ends 2 before it, and the folder button stands apart with a gap of 10 (98 to 108).
    EXPECT_EQ(place(two.new_folder_button), (Place{80, 2, 18, 18}));
    EXPECT_EQ(place(two.new_layer_button), (Place{108, 2, 18, 18}));
    EXPECT_EQ(place(two.delete_layer_button), (Place{128, 2, 18, 18}));
    EXPECT_EQ(two.new_folder_button->command_id, 34105);
    // 34049 and 34051 are also what slots 0 and 5 of the popup button run, so strip and menu share
    // these commands.
    EXPECT_EQ(two.new_layer_button->command_id, 34049);
    EXPECT_EQ(two.delete_layer_button->command_id, 34051);
}

TEST(LegacyLayerHelpers, RgbEqualComparesTheThreeChannels)
{
    EXPECT_TRUE(paint::rgb_equal(paint::Rgb(1, 2, 3), paint::Rgb(1, 2, 3)));
    // Each colour differs from (1, 2, 3) in exactly one channel, so a comparison that left out a
    // channel would fail on one of them.
    for (const paint::Rgb& other : {paint::Rgb(0, 2, 3), paint::Rgb(1, 0, 3), paint::Rgb(1, 2, 0)})
        EXPECT_FALSE(paint::rgb_equal(paint::Rgb(1, 2, 3), other));
}

} // namespace
