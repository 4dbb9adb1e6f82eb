// The brush parameter controls with the real brush manager: what each shows, what it writes,
// the echo of the check and combo boxes, and the brush panels they make up.
#include "tests/ui/widgets/controls/controls_test.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "brush/brush_vocabulary.h"
#include "brush/brush_mgr.h"
#include "brush/library_pictures.h"
#include "brush/pressure_tables.h"
#include "foundation/interface_language.h"
#include "foundation/spline.h"
#include "tests/brush/brush_test_util.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_control_factory.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/control_panels.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace paint;
using namespace qvtest;

// The interface language for one test.
struct Language {
    explicit Language(bool japanese) : saved(g_interface_language) { g_interface_language = japanese ? 1 : 0; }
    ~Language() { g_interface_language = saved; }
    unsigned char saved;
};

// A brush manager with two brushes, `a` current, and a log of what the brush widgets hear
// (registered first, so it hears each notification before the controls).
class BrushControls : public ::testing::Test {
protected:
    BrushControls() : log_ui(&log)
    {
        widget_app();
        mgr.add_ui(&log_ui);
        mgr.set_current_brush(&a, false);
    }
    ~BrushControls() override { mgr.remove_ui(&log_ui); }

    std::vector<int> ids() const { return param_ids(log); }

    BrushFolder folder;
    c_brush_mgr mgr;
    c_brush a;
    c_brush b;
    std::vector<BrushEvent> log;
    BrushLog log_ui;
};

TEST_F(BrushControls, MixModeMapsItsRowsAndShowsNoEntryForOtherModes)
{
    a.mix_mode = 2;
    CBrushMixModeCtrl ctrl;
    EXPECT_EQ(ctrl.currentIndex(), 1);
    EXPECT_EQ(ctrl.currentText(), "細かく");
    for (int mode : {3, 4}) {
        b.mix_mode = mode;
        mgr.set_current_brush(&b, true);
        EXPECT_EQ(ctrl.currentIndex(), -1) << mode;
        // Nothing is written back for "no entry".
        EXPECT_EQ(b.mix_mode, mode);
        mgr.set_current_brush(&a, true);
    }
    mgr.set_current_brush(&b, true);
    log.clear();
    ctrl.setCurrentIndex(2);
    EXPECT_EQ(b.mix_mode, 5);
    EXPECT_EQ(mgr.get_int_param(&b, 15), 5);
    // The manager announces a mix mode twice.
    EXPECT_EQ(ids(), (std::vector<int>{15, 15}));
}

TEST_F(BrushControls, RowControlsWriteTheirRowAndEchoOnceOnASwitch)
{
    CBrushRotModeCtrl rot;
    CBrushTextureEffectCtrl effect;
    EXPECT_EQ(rot.count(), 7);
    EXPECT_EQ(effect.count(), 3);
    // Set without notification: a notification about b would show b's value, and the echo
    // would write it into the current brush a.
    b.param_slots[25].i = 4;
    const int a_effect = a.param_slots[21].i;
    log.clear();
    mgr.set_current_brush(&b, true);
    EXPECT_EQ(rot.currentText(), "傾き");
    // Showing row 4 wrote 4 into the current brush once more: one extra notification.
    EXPECT_EQ(ids(), (std::vector<int>{25}));
    effect.setCurrentIndex(2);
    EXPECT_EQ(mgr.get_int_param(&b, 21), 2);
    EXPECT_EQ(a.param_slots[21].i, a_effect);
}

std::vector<std::string> entries(const QComboBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.itemText(i).toStdString());
    return texts;
}

TEST_F(BrushControls, TheBrushTypeListOffersTheRegisteredTypesAndShowsNormalUntilTheFirstNotification)
{
    Language japanese(true);
    {
        // Without an engine there is no type to paint with.
        CBrushTypeList list;
        EXPECT_EQ(list.count(), 0);
    }
    BrushEngine engine;
    // A type registered later takes its row's place; the snapshot and dot-chain types are
    // registered but not offered.
    engine.add_brush_type(new c_brush_type(BRUSH_TYPE_ST));
    engine.add_brush_type(new c_brush_type(BRUSH_TYPE_A1));
    mgr.set_param(&a, 22, BRUSH_TYPE_ST);
    CBrushTypeList list;
    EXPECT_EQ(entries(list), (std::vector<std::string>{"ノーマル", "文字", "p1", "p2", "p3", "a1", "t3", "t4", "t5",
                                                       "t6", "ST", "ST Line"}));
    EXPECT_EQ(list.currentText(), "ノーマル");
    mgr.set_param(&b, 22, BRUSH_TYPE_ST);
    mgr.set_current_brush(&b, true);
    EXPECT_EQ(list.currentText(), "ST");
    // A type the list does not hold leaves the entry, and writes nothing back.
    for (int id : {7, BRUSH_TYPE_SNAPSHOT, BRUSH_TYPE_P4, BRUSH_TYPE_P1B}) {
        mgr.set_param(&b, 22, id);
        EXPECT_EQ(list.currentText(), "ST") << id;
        EXPECT_EQ(mgr.get_int_param(&b, 22), id);
    }
    // Choosing writes the entry's value.
    list.setCurrentIndex(5);
    EXPECT_EQ(mgr.get_int_param(&b, 22), BRUSH_TYPE_A1);
    list.setCurrentIndex(2);
    EXPECT_EQ(mgr.get_int_param(&b, 22), BRUSH_TYPE_P1);
    Language english(false);
    CBrushTypeList english_list;
    EXPECT_EQ(entries(english_list), (std::vector<std::string>{"normal", "letter", "p1", "p2", "p3", "a1", "t3",
                                                               "t4", "t5", "t6", "ST", "ST Line"}));
}

TEST_F(BrushControls, TheBlendListStoresItsLabelAndShowsOnlyItsOwnLanguage)
{
    Language japanese(true);
    CBrushBlendModeCtrl ctrl;
    EXPECT_EQ(ctrl.count(), 15);
    ctrl.setCurrentIndex(1);
    EXPECT_EQ(a.blend_name, "乗算");
    for (const char* name : {"multi", "multiply", "消去"}) {
        set_brush_string_param(8, name);
        EXPECT_EQ(ctrl.currentIndex(), -1) << name;
        EXPECT_EQ(a.blend_name, name);
    }
    set_brush_string_param(8, "スクリーン");
    EXPECT_EQ(ctrl.currentIndex(), 2);

    Language english(false);
    CBrushBlendModeCtrl english_ctrl;
    EXPECT_EQ(english_ctrl.currentIndex(), -1);
    set_brush_string_param(8, "multi");
    EXPECT_EQ(english_ctrl.currentText(), "multi");
    EXPECT_EQ(ctrl.currentIndex(), -1);
}

TEST_F(BrushControls, ASliderOnAnIntegerParameterShowsWhatTheBrushStores)
{
    mgr.set_param(&a, 2, 200);
    struct app_slider : WithApp, CBrushSlider {
        app_slider() : CBrushSlider(2) {}
    } slider;
    EXPECT_DOUBLE_EQ(slider.value(), 200);
    EXPECT_EQ(slider.minimum, 0);
    EXPECT_EQ(slider.maximum, 256);
    EXPECT_EQ(slider.scale, 100);
    EXPECT_EQ(slider.bar_color.r, 220);
    EXPECT_EQ(slider.bar_color.g, 180);
    EXPECT_EQ(slider.mode, 0);
    // 2560 pixels for 0..256: x = 127 is 12.7.
    slider.resize(2560, 20);
    log.clear();
    press(&slider, 127);
    EXPECT_EQ(a.param_slots[2].u, 12u);
    EXPECT_DOUBLE_EQ(slider.value(), 12);
    release(&slider, 127);
    EXPECT_DOUBLE_EQ(slider.value(), 12);
    EXPECT_EQ(ids(), (std::vector<int>{2, 2}));
    // It follows its own id and 999 from the current brush, not other ids.
    a.param_slots[2].u = 99;
    mgr.notify_param_changed(&a, 3);
    EXPECT_DOUBLE_EQ(slider.value(), 12);
    mgr.notify_param_changed(&b, 999);
    EXPECT_DOUBLE_EQ(slider.value(), 99);
    // Size and spacing map exponentially; the others linearly.
    CBrushSlider size(1), spacing(3), jitter(24);
    EXPECT_EQ(size.mode, 1);
    EXPECT_EQ(spacing.mode, 1);
    EXPECT_EQ(jitter.mode, 0);
    EXPECT_EQ(size.maximum, 400);
}

TEST_F(BrushControls, TheSizeSliderPastTheBrushsRangeLeavesTheSizeBoundedInItsFieldAlone)
{
    struct app_slider : WithApp, CBrushSlider {
        app_slider() : CBrushSlider(BP_SIZE) {}
    } slider;
    // A range wider than the brush's: 0 to 1000 where the brush takes 0.1 to 400; -1 stands
    // for the value at x, inside both.
    slider.set_range(0, 1000);
    slider.resize(200, 20);
    struct Case {
        int x;
        double size;
    } cases[] = {{199, 400}, {0, 0.1}, {100, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        log.clear();
        press(&slider, c.x);
        release(&slider, c.x);
        const double wanted = slider.value_at(c.x, slider.width());
        const double size = c.size < 0 ? wanted : c.size;
        EXPECT_EQ(a.size, size);
        EXPECT_EQ(get_brush_param(BP_SIZE), size);
        EXPECT_DOUBLE_EQ(slider.value(), size) << "the slider shows what the brush holds";
        EXPECT_EQ(a.param_slots[BP_SIZE].d, 0.0) << "the size is stored once";
        EXPECT_EQ(ids(), (std::vector<int>{1, 1})) << "the press and the release write";
    }
}

TEST_F(BrushControls, CaptionsOfTheTwoStParametersHaveTextsOfTheirOwn)
{
    for (bool japanese : {true, false}) {
        Language language(japanese);
        CBrushSlider bt1(60), bt2(61), size(1);
        EXPECT_EQ(bt1.caption_text, "bt1");
        EXPECT_EQ(bt1.caption(), japanese ? "ST半径" : "ST r");
        EXPECT_EQ(bt2.caption(), japanese ? "ST密度" : "ST d");
        EXPECT_EQ(size.caption(), "ｻｲｽﾞ");
    }
}

TEST_F(BrushControls, ACheckBoxFlipsOnASwitchAndWritesTheFlagBackOnce)
{
    mgr.set_param(&b, 33, 1);
    CBrushCheckBox box(33);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(box.text(), "ﾌﾞﾗｼ円");
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(box.size(), QSize(200, 20));
    // Building it wrote nothing.
    EXPECT_EQ(a.param_slots[33].i, 0);
    log.clear();
    mgr.set_current_brush(&b, true);
    EXPECT_TRUE(box.isChecked());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].what, "switch");
    EXPECT_EQ(ids(), (std::vector<int>{33}));
    EXPECT_EQ(log[1].brush, &b);
    // The user's click clears the flag of the current brush.
    log.clear();
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(mgr.get_int_param(&b, 33), 0);
    EXPECT_EQ(ids(), (std::vector<int>{33}));
    // The pressure flags live in the pressure mode.
    CBrushCheckBox prs(98);
    prs.setChecked(true);
    EXPECT_EQ(b.pressure_flags & PRESSURE_OPACITY_BIT, PRESSURE_OPACITY_BIT);
}

// The tip row follows every notification; the texture row its own id (a pick in the texture
// dock) and 999, no other id.
TEST_F(BrushControls, TheTipRowFollowsEveryNotificationTheTextureRowItsOwnAnd999)
{
    mgr.add_tip_bitmap("round", folder.system_path("no_round.png"), "/");
    mgr.add_tip_bitmap("round", folder.system_path("no_sub_round.png"), "sub");
    mgr.add_texture("paper", folder.system_path("no_paper.png"), "/");
    mgr.add_texture("canvas", folder.system_path("no_canvas.png"), "/");
    a.tip = mgr.tips()[0];
    a.texture = mgr.textures()[0];
    CBrushBitmapCtrl tips;
    CTextureBitmapCtrl textures;
    EXPECT_EQ(tips.currentIndex(), 0);
    EXPECT_EQ(textures.currentIndex(), 0);
    EXPECT_EQ(tips.count(), 2);
    EXPECT_TRUE(tips.toolTip().isEmpty());
    a.tip = mgr.tips()[1];
    a.texture = mgr.textures()[1];
    mgr.notify_param_changed(&a, 2);
    EXPECT_EQ(tips.currentIndex(), 1);
    EXPECT_EQ(textures.currentIndex(), 0);
    mgr.notify_param_changed(&a, 7);
    EXPECT_EQ(textures.currentIndex(), 1);
    a.texture = mgr.textures()[0];
    mgr.notify_param_changed(&a, 999);
    EXPECT_EQ(textures.currentIndex(), 0);
    a.texture = mgr.textures()[1];
    mgr.notify_param_changed(&a, 999);
    EXPECT_EQ(textures.currentIndex(), 1);
    // Picking a row sets the current brush's tip by name and folder and announces id 9.
    log.clear();
    tips.setCurrentIndex(0);
    EXPECT_EQ(a.tip, mgr.tips()[0]);
    EXPECT_EQ(ids(), (std::vector<int>{9}));
    textures.setCurrentIndex(0);
    EXPECT_EQ(a.texture, mgr.textures()[0]);
    // A brush without tip or texture shows no row.
    mgr.set_current_brush(&b, true);
    EXPECT_EQ(tips.currentIndex(), -1);
    EXPECT_EQ(textures.currentIndex(), -1);
    EXPECT_EQ(b.tip, nullptr);
    // find_row: an empty folder stands for "/".
    EXPECT_EQ(tips.bitmap_model.find_row("round", ""), 0);
    EXPECT_EQ(tips.bitmap_model.find_row("round", "sub"), 1);
    EXPECT_EQ(tips.bitmap_model.find_row("round", "other"), -1);
    EXPECT_FALSE(tips.bitmap_model.data(tips.bitmap_model.index(0, 0), Qt::DecorationRole).isValid());
    EXPECT_EQ(tips.bitmap_model.rowCount(tips.bitmap_model.index(0, 0)), 0);
}

TEST_F(BrushControls, WithoutAManagerNothingIsShownOrWritten)
{
    mgr.remove_ui(&log_ui);
    std::unique_ptr<CBrushCheckBox> box;
    std::unique_ptr<CBrushMixModeCtrl> mix;
    {
        // A second manager takes the place of the first and goes again.
        c_brush_mgr other;
        box = std::make_unique<CBrushCheckBox>(33);
        mix = std::make_unique<CBrushMixModeCtrl>();
    }
    ASSERT_EQ(get_brush_mgr(), nullptr);
    box->setChecked(true);
    mix->setCurrentIndex(2);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(mix->currentIndex(), 2);
    mgr.add_ui(&log_ui);
}

// What a panel was given: each item as its class name, with the parameter id of sliders and
// check boxes.
std::vector<std::string> panel_items(const char* name)
{
    FeskPanel panel(nullptr);
    const panel_builder* build = find_panel_builder(name);
    if (!build)
        return {"no builder"};
    (*build)(&panel);
    std::vector<std::string> items;
    for (const FeskPanel::Item& item : panel.items()) {
        std::string text = item.widget->metaObject()->className();
        if (auto* s = dynamic_cast<CBrushSlider*>(item.widget))
            text += " " + std::to_string(s->param_id);
        if (auto* c = dynamic_cast<CBrushCheckBox*>(item.widget))
            text += " " + std::to_string(c->param_id);
        if (auto* e = dynamic_cast<CBrushSplineCtrl*>(item.widget))
            text += " " + std::to_string(e->param_id);
        EXPECT_EQ(item.mode, 1) << text;
        EXPECT_EQ(item.widget->parentWidget(), &panel) << text;
        items.push_back(text);
    }
    return items;
}

TEST_F(BrushControls, ThePanelsHoldTheirControlsInOrder)
{
    c_panel_registry_guard guard;
    register_control_panels();
    const std::string s = "CBrushSlider ", c = "CBrushCheckBox ", e = "CBrushSplineCtrl ";
    const struct {
        const char* name;
        std::vector<std::string> items;
    } panels[] = {
        {"brush_panel",
         {"CBrushBitmapCtrl", "CBrushBlendModeCtrl", s + "1", s + "2", s + "48", s + "3", "CTextureBitmapCtrl",
          "CBrushTextureEffectCtrl", s + "6", c + "30", s + "24", s + "26", s + "16", s + "45", c + "34", c + "11",
          c + "33"}},
        {"brush_rot_panel", {"CBrushRotModeCtrl", s + "31", s + "32", s + "27", s + "56", s + "57", s + "58", s + "59"}},
        {"brush_mix_panel",
         {"CBrushMixModeCtrl", s + "4", s + "5", s + "13", s + "14", s + "18", s + "49", s + "50", s + "51", s + "52",
          s + "53", s + "54", s + "55"}},
        {"brush_prs_panel", {c + "99", c + "98", c + "42", c + "41", c + "39", c + "40", s + "28", s + "29"}},
        {"brush_prs_curve_panel", {e + "201", e + "202", e + "203", e + "204", e + "205"}},
        {"brush_ex_panel",
         {"CBrushTypeList", s + "35", s + "36", s + "37", s + "38", c + "12", s + "60", s + "61"}},
        {"color_panel", {"CFBColorCtrl", "FHsvCtrl", "CRSlider", "CGSlider", "CBSlider"}},
        {"back_color_panel", {"BHsvCtrl"}},
        {"color_list_panel", {"CNamedColorList"}},
        {"swatch_panel", {"QTSwatchControl"}},
        {"rgb_slider_panel", {"CRSlider", "CGSlider", "CBSlider"}},
        {"hsv_slider_panel", {"CHSlider", "CSSlider", "CVSlider"}},
    };
    for (const auto& panel : panels)
        EXPECT_EQ(panel_items(panel.name), panel.items) << panel.name;
    // The layer-mask panel is built with the layer panel's controls.
    EXPECT_EQ(panel_items("layer_mask_panel"), std::vector<std::string>{"no builder"});
}

// ---- Pressure-curve editors ---------------------------------------------------------------------

// The points of an editor's current curve as text at full precision.
std::string curve_points(const CSplineCtrl& editor)
{
    std::string out;
    const c_spline& s = *editor.current_curve->spline;
    for (int i = 0; i < s.point_count(); ++i)
        out += (i ? " " : "") + std::to_string(s.point(i).x) + "," + std::to_string(s.point(i).y);
    return out;
}

TEST_F(BrushControls, ACurveEditorShowsTheCurrentBrushsCurveAndItsCaption)
{
    a.curves[0] = "0 0 2048 1024 4096 4096";
    CBrushSplineCtrl editor(201);
    EXPECT_EQ(editor.caption, brush_param_name(201));
    EXPECT_EQ(curve_points(editor), "0.000000,0.000000 0.500000,0.250000 1.000000,1.000000");
    EXPECT_EQ(editor.last_curve, a.curves[0]);
    EXPECT_EQ(editor.size(), QSize(200, 100));
    EXPECT_TRUE(ids().empty());
}

TEST_F(BrushControls, ACurveEditorFollowsTheEnablingRuleFromItsFirstNotificationOn)
{
    // Size pressure off: 201 is disabled by the rule, but a new editor stays enabled.
    a.pressure_flags = 0;
    a.param_slots[BP_PRESSURE_SUPPLEMENT].i = 0;
    CBrushSplineCtrl size(201), opacity(202), supplement(203), back(204), erase(205);
    for (CBrushSplineCtrl* e : {&size, &opacity, &supplement, &back, &erase})
        EXPECT_TRUE(e->isEnabled()) << e->param_id;
    // Any notification, whatever its id, applies the rule.
    mgr.notify_param_changed(&a, BP_SIZE);
    EXPECT_FALSE(size.isEnabled());
    EXPECT_FALSE(opacity.isEnabled());
    EXPECT_FALSE(supplement.isEnabled());
    EXPECT_TRUE(back.isEnabled());
    EXPECT_TRUE(erase.isEnabled());

    // Ticking "prs size" is not announced: 201 keeps its state until the next notification.
    CBrushCheckBox prs_size(BP_PRESSURE_SIZE);
    prs_size.setChecked(true);
    EXPECT_TRUE(a.is_param_enabled(201));
    EXPECT_FALSE(size.isEnabled());
    mgr.notify_param_changed(&a, BP_OPACITY);
    EXPECT_TRUE(size.isEnabled());
    // A brush switch applies it too.
    b.pressure_flags = PRESSURE_OPACITY_BIT;
    b.param_slots[BP_PRESSURE_SUPPLEMENT].i = 1;
    mgr.set_current_brush(&b, true);
    EXPECT_FALSE(size.isEnabled());
    EXPECT_TRUE(opacity.isEnabled());
    EXPECT_TRUE(supplement.isEnabled());
}

TEST_F(BrushControls, ABrushSwitchShowsTheNewCurveAndWritesNothingBack)
{
    CBrushSplineCtrl editor(202);
    b.curves[1] = "0 4096 1024 2048 4096 0";
    log.clear();
    mgr.set_current_brush(&b, true);
    EXPECT_EQ(curve_points(editor), "0.000000,1.000000 0.250000,0.500000 1.000000,0.000000");
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(b.curves[1], "0 4096 1024 2048 4096 0");
    EXPECT_EQ(a.curves[1], "");
}

TEST_F(BrushControls, ADragWritesTheCurveTextWhichReadsBackIntoTheSamePoints)
{
    a.pressure_flags = PRESSURE_SIZE_BIT;
    CBrushSplineCtrl editor(201);
    editor.show();
    log.clear();
    // A point inserted at pixel (100, 50), then dragged to (117, 43): x 107 / 180, y 47 / 80.
    press(&editor, 100, 50);
    drag(&editor, 117, 43);
    release(&editor, 117, 43);
    const std::string text = a.curves[0];
    EXPECT_EQ(text, "0 0 " + std::to_string(int(107.0 / 180 * 4096)) + " " + std::to_string(int(47.0 / 80 * 4096)) +
                        " 4096 4096");
    EXPECT_EQ(editor.last_curve, text);
    // One notification a change: the press's placement and the drag.
    EXPECT_EQ(ids(), (std::vector<int>{201, 201}));
    std::unique_ptr<c_spline> back(string_to_spline(text));
    const c_spline& shown = *editor.current_curve->spline;
    ASSERT_EQ(back->point_count(), shown.point_count());
    for (int i = 0; i < shown.point_count(); ++i) {
        EXPECT_EQ(back->point(i).x, int(shown.point(i).x * 4096) / 4096.0) << i;
        EXPECT_EQ(back->point(i).y, int(shown.point(i).y * 4096) / 4096.0) << i;
    }
    // The engine's pressure table of the brush follows the edited curve.
    c_prs_table table;
    c_prs_table_cache_list cache;
    load_pressure_curve(table, text, cache);
    EXPECT_NEAR(table.v[2048], back->value(0.5) * 4096, 2);
    EXPECT_NE(table.v[2048], 2048);
}

TEST_F(BrushControls, ACurveTextThatIsNoCurveShowsTheIdentityAndStaysInTheBrush)
{
    b.pressure_flags = PRESSURE_SIZE_BIT;
    CBrushSplineCtrl editor(201);
    editor.show();
    for (const char* damaged : {"0 0 abc 4096 4096", "0 0 3000 100 2000 50 4096 4096", "0 0 8192 4096"}) {
        b.curves[0] = damaged;
        log.clear();
        mgr.set_current_brush(&a, true);
        EXPECT_NO_THROW(mgr.set_current_brush(&b, true)) << damaged;
        EXPECT_EQ(curve_points(editor), "0.000000,0.000000 1.000000,1.000000") << damaged;
        EXPECT_EQ(b.curves[0], damaged);
        EXPECT_TRUE(ids().empty()) << damaged;
        // Other notifications leave it alone too.
        EXPECT_NO_THROW(mgr.notify_param_changed(&b, BP_ALL));
        EXPECT_EQ(b.curves[0], damaged);
    }
    // Until the user edits the curve.
    press(&editor, 188, 12);
    drag(&editor, 188, 50);
    EXPECT_EQ(b.curves[0], "0 0 4096 2048");
}

TEST_F(BrushControls, TheControlOfAnIdIsItsClassBoundToTheIdAtItsMinimumSize)
{
    struct row {
        int id;
        const char* cls;
        int min_height;
    };
    const row rows[] = {
        {1, "CBrushSlider", 20},          {6, "CBrushSlider", 20},         {29, "CBrushSlider", 20},
        {48, "CBrushSlider", 20},         {61, "CBrushSlider", 20},        {11, "CBrushCheckBox", 20},
        {43, "CBrushCheckBox", 20},       {99, "CBrushCheckBox", 20},      {7, "CTextureBitmapCtrl", 20},
        {8, "CBrushBlendModeCtrl", 20},   {9, "CBrushBitmapCtrl", 20},     {15, "CBrushMixModeCtrl", 20},
        {21, "CBrushTextureEffectCtrl", 20}, {22, "CBrushTypeList", 20},   {25, "CBrushRotModeCtrl", 20},
        {201, "CBrushSplineCtrl", 100},   {205, "CBrushSplineCtrl", 100},  {0, nullptr, 0},
        {10, nullptr, 0},                 {20, nullptr, 0},                {44, nullptr, 0},
        {46, nullptr, 0},                 {47, nullptr, 0},                {62, nullptr, 0},
        {200, nullptr, 0},                {206, nullptr, 0},
    };
    for (const row& r : rows) {
        std::unique_ptr<QWidget> control(create_brush_control(r.id));
        if (!r.cls) {
            EXPECT_EQ(control.get(), nullptr) << r.id;
            continue;
        }
        ASSERT_NE(control, nullptr) << r.id;
        EXPECT_STREQ(control->metaObject()->className(), r.cls) << r.id;
        EXPECT_EQ(control->parentWidget(), nullptr) << r.id;
        EXPECT_EQ(control->minimumSize(), QSize(100, r.min_height)) << r.id;
        if (auto* slider = dynamic_cast<CBrushSlider*>(control.get())) {
            EXPECT_EQ(slider->param_id, r.id);
        }
        if (auto* check = dynamic_cast<CBrushCheckBox*>(control.get())) {
            EXPECT_EQ(check->param_id, r.id);
        }
        if (auto* curve = dynamic_cast<CBrushSplineCtrl*>(control.get())) {
            EXPECT_EQ(curve->param_id, r.id);
        }
    }
}

} // namespace
