// Controls bound to registered parameters: what binding copies, how user changes go back, how
// changes made elsewhere come in at the idle pass (not while the button is held), the creators,
// and the colour-model forwarders.
#include "tests/ui/legacy/legacy_test.h"

#include "color/color_mgr.h"
#include "toolkit/sgui/idle_controls.h"
#include "ui/legacy/color_forwarders.h"
#include "ui/legacy/param_binding.h"
#include "ui/legacy/param_controls.h"

#include <algorithm>

namespace {

using namespace legacytest;

// Ids for parameters registered only by these tests. The unknown-id test uses 90599, which is not
// among them.
constexpr int INT_PARAM = 90501;
constexpr int DOUBLE_PARAM = 90502;
constexpr int BOOL_PARAM = 90503;
constexpr int STRING_PARAM = 90504;

// The variables outlive the settings, which write them back when they go.
struct Variables {
    int opacity = 0;
    double spacing = 0;
    bool correct = false;
    std::string pattern;
};

// The four kinds of parameter in settings of their own.
struct Params : Variables, temp_settings {
    // Variables is the first base, so it is built before the settings and destroyed after them.
    // Swapping the bases would let the settings write back into variables that are already gone.
    Params()
    {
        paint::c_i_param* i = config->add_int_param(INT_PARAM, "不透明度", 0, 256, 256, opacity);
        // Set on the returned parameter after registration; it changes only what is displayed, so
        // the stored range stays 0 to 256.
        i->display_max = 100;
        // Registering puts the default into the variable: spacing starts at 0 but reads 1.0
        // afterwards. Tests that want another value must therefore assign it after Params is
        // built.
        config->add_double_param(DOUBLE_PARAM, "間隔", 0.5, 8.0, 1.0, spacing);
        config->add_bool_param(BOOL_PARAM, "補正", true, correct);
        config->add_string_param(STRING_PARAM, "模様", "点", pattern);
    }
};

// What the application's idle pass does for the toolkit's controls.
void idle_pass()
{
    // The size is read again on each round, so the loop stays within the list even if an on_idle
    // call changes its length.
    for (std::size_t i = 0; i < idle_controls().size(); ++i)
        idle_controls()[i]->on_idle();
    // Sliders and check boxes are in this second list and menu lists in the first, so a full pass
    // needs both loops.
    for (std::size_t i = 0; i < idle_graphics().size(); ++i)
        idle_graphics()[i]->on_idle();
}

// Looks only at the graphic controls' list; a menu list would not be found here.
bool registered(sgui::TGraphicControl2* c)
{
    const auto& list = idle_graphics();
    return std::find(list.begin(), list.end(), c) != list.end();
}

} // namespace

using ParamBinding = Legacy;

TEST_F(ParamBinding, AnIntSliderMovesInWholeStepsAndShowsTheDisplayMaximum)
{
    Params p;
    p.opacity = 128;
    paint::TParamSlider slider;
    bind_slider_param(&slider, INT_PARAM);
    EXPECT_EQ(slider.param_id, INT_PARAM);
    EXPECT_EQ(slider.caption, "不透明度");
    // A divisor of 1 gives whole steps; the double slider below gets 0 and keeps its fractions.
    EXPECT_EQ(slider.divisor, 1);
    EXPECT_EQ(slider.minimum, 0);
    EXPECT_EQ(slider.maximum, 256);
    EXPECT_EQ(slider.value, 128);
    // 0 to 256 reads 0 to 100.
    EXPECT_EQ(slider.to_display(256), 100);
    EXPECT_EQ(slider.to_display(0), 0);
    // A user change goes back whole; a drag over the track lands on whole values.
    slider.set_value_notify(77.8);
    // The fraction is cut off, not rounded: 77.8 gives 77, not 78.
    EXPECT_EQ(p.opacity, 77);
    hosted h(slider, 10, 10, 200, 20);
    press(h.widget(), QPoint(61, 10));
    drag_to(h.widget(), QPoint(133, 10));
    release(h.widget(), QPoint(133, 10));
    // The exact value depends on the track's geometry, so the test asks only that it is whole,
    // equals the parameter and has grown past 77.
    EXPECT_EQ(slider.value, static_cast<int>(slider.value));
    EXPECT_EQ(p.opacity, static_cast<int>(slider.value));
    EXPECT_GT(p.opacity, 77);
}

TEST_F(ParamBinding, ADoubleSliderKeepsFractionsAndAnUnknownIdChangesNothing)
{
    Params p;
    p.spacing = 2.25;
    paint::TParamSlider2 slider;
    bind_slider_param(&slider, DOUBLE_PARAM);
    EXPECT_EQ(slider.caption, "間隔");
    EXPECT_EQ(slider.divisor, 0);
    EXPECT_EQ(slider.value, 2.25);
    // 2.25 and 3.375 are exact in binary, so comparing them for equality is sound.
    slider.set_value_notify(3.375);
    EXPECT_EQ(p.spacing, 3.375);

    paint::TParamSlider unknown;
    // Caption, range and value are all set to something distinctive first, so that a binding which
    // overwrote one of them would show.
    unknown.caption = "元";
    unknown.set_range(-5, 5);
    unknown.set_value(1.5);
    bind_slider_param(&unknown, 90599);
    // The id is stored even though the lookup fails, so the idle pass looks it up again and must
    // cope with finding nothing.
    EXPECT_EQ(unknown.param_id, 90599);
    EXPECT_EQ(unknown.caption, "元");
    EXPECT_EQ(unknown.minimum, -5);
    EXPECT_EQ(unknown.maximum, 5);
    EXPECT_EQ(unknown.value, 1.5);
    idle_pass();  // finds nothing, changes nothing
    EXPECT_EQ(unknown.value, 1.5);

    // Without settings only the id is stored.
    paint::c_config* saved = paint::g_config;
    // The idle pass below runs while there are no settings, with the earlier sliders still
    // registered too. The pointer is put back before the test ends.
    paint::g_config = nullptr;
    paint::TParamSlider bare;
    bind_slider_param(&bare, INT_PARAM);
    EXPECT_EQ(bare.param_id, INT_PARAM);
    EXPECT_EQ(bare.caption, "");
    idle_pass();
    paint::g_config = saved;
    // A null control is accepted, here with the settings back in place.
    bind_slider_param(nullptr, INT_PARAM);
}

TEST_F(ParamBinding, ChangesMadeElsewhereArriveAtTheIdlePassButNotUnderAHeldButton)
{
    Params p;
    p.opacity = 10;
    p.correct = false;
    paint::TParamSlider slider;
    bind_slider_param(&slider, INT_PARAM);
    paint::TParamCheckBox box;
    bind_check_box_param(&box, BOOL_PARAM);
    EXPECT_EQ(box.caption, "補正");
    EXPECT_FALSE(box.is_checked());
    hosted hs(slider, 10, 10, 200, 20);
    hosted hb(box, 10, 10, 100, 17);

    // Writing the variables directly notifies nobody, which is why the slider still shows 10 until
    // the idle pass.
    p.opacity = 200;
    p.correct = true;
    EXPECT_EQ(slider.value, 10);
    idle_pass();
    EXPECT_EQ(slider.value, 200);
    EXPECT_TRUE(box.is_checked());

    // Held: a drag in progress is never overwritten.
    press(hs.widget(), QPoint(100, 10));
    // The press itself moves the slider, so its value is recorded here and not predicted.
    const double dragged = slider.value;
    p.opacity = 3;
    idle_pass();
    EXPECT_EQ(slider.value, dragged);
    release(hs.widget(), QPoint(100, 10));
    // Released: the parameter comes in again.
    idle_pass();
    // The release did not write the dragged value back over the parameter; it is still 3, and the
    // idle pass brings it in.
    EXPECT_EQ(slider.value, 3);

    // The flag alone holds off the idle pass for the check box; no real press is needed.
    box.left_button_down = true;
    p.correct = false;
    idle_pass();
    EXPECT_TRUE(box.is_checked());
    box.left_button_down = false;
    idle_pass();
    EXPECT_FALSE(box.is_checked());
}

TEST_F(ParamBinding, ShowCheckedBeforeTheWindowOnlyStoresAndTheFirstPaintShowsIt)
{
    Params p;
    TQVCheckBox box;
    // No window exists until the box is hosted below, so both calls can only store their state for
    // the first paint.
    box.show_checked(true);
    box.set_caption("後");
    EXPECT_FALSE(box.has_window());
    EXPECT_TRUE(box.is_checked());
    EXPECT_EQ(box.caption, "後");
    hosted h(box, 10, 10, 100, 17);
    const QImage image = h.image();
    // Some pixel of the tick's rows is black.
    bool tick = false;
    // The mask drops the alpha byte, so 0 means pure black. The columns stop at x 9 to keep the
    // search near the box and away from the caption.
    for (int y = 0; y < 17; ++y)
        for (int x = 2; x < 10; ++x)
            tick |= (image.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(tick);
}

TEST_F(ParamBinding, AMenuListSelectsTheTextOfItsStringParameter)
{
    Params p;
    p.pattern = "線";
    paint::TParamMenuList list;
    list.add_item("点", 1);
    list.add_item("線", 2);
    // The items must be there before binding: the text is looked up among them, and that is how
    // the value becomes 2. A text without an item would set only the caption.
    bind_menu_list_param(&list, STRING_PARAM);
    EXPECT_EQ(list.param_id, STRING_PARAM);
    EXPECT_EQ(list.caption, "線");
    EXPECT_EQ(list.value, 2);
    // An int id is no string parameter: only the id.
    bind_menu_list_param(&list, INT_PARAM);
    EXPECT_EQ(list.caption, "線");
    const auto& controls = idle_controls();
    EXPECT_NE(std::find(controls.begin(), controls.end(), &list), controls.end());
}

TEST_F(ParamBinding, CreatorsBindAndParentAndTheControlsLeaveTheIdleListWhenDeleted)
{
    Params p;
    p.opacity = 64;
    p.correct = true;
    // The creators make this the parent, but the test detaches and deletes the controls itself.
    sgui::TWinControl2 parent;
    paint::TParamSlider* s = paint::create_param_slider(&parent, INT_PARAM);
    paint::TParamSlider2* s2 = paint::create_param_slider2(&parent, DOUBLE_PARAM);
    paint::TParamCheckBox* b = paint::create_param_check_box(&parent, BOOL_PARAM);
    EXPECT_EQ(s->parent(), &parent);
    EXPECT_EQ(s2->parent(), &parent);
    EXPECT_EQ(b->parent(), &parent);
    EXPECT_EQ(s->value, 64);
    // The test never assigned spacing, so this is the registered default.
    EXPECT_EQ(s2->value, 1.0);
    EXPECT_TRUE(b->is_checked());
    EXPECT_TRUE(registered(s) && registered(s2) && registered(b));
    // Detached before deletion, so the parent is not left with pointers to deleted controls. The
    // explicit vector type gives the three classes a common base pointer.
    for (TControl* c : std::vector<TControl*>{s, s2, b})
        parent.remove_child(c);
    delete s;
    delete s2;
    delete b;
    EXPECT_FALSE(registered(s) || registered(s2) || registered(b));
}

TEST_F(ParamBinding, TheColourForwardersReachTheColourModel)
{
    // The forwarders take no model argument, yet they reach this local one, so it has to exist
    // before the first call.
    paint::ColorMgr colors;
    paint::Rgb rgb;
    // The getter fills the caller's object and returns the same pointer, which lets later lines
    // read a field straight from the call.
    EXPECT_EQ(paint::color_mgr_get_rgb(&rgb), &rgb);
    EXPECT_EQ(rgb.r + rgb.g + rgb.b, 0);  // black in the active slot at start
    paint::color_mgr_set_rgb(paint::Rgb(255, 0, 0));
    EXPECT_EQ(paint::color_mgr_get_rgb(&rgb)->r, 255);
    paint::Hsv hsv;
    // Pure red is hue 0 with full saturation and value. Hue runs in degrees, while the other two
    // go up to 255.
    EXPECT_EQ(paint::color_mgr_get_hsv(&hsv)->h, 0);
    EXPECT_EQ(hsv.s, 255);
    EXPECT_EQ(hsv.v, 255);
    paint::Hsv green;
    green.h = 120;
    green.s = 255;
    green.v = 255;
    paint::color_mgr_set_hsv(green);
    // Read from the model itself and not through a forwarder, to show that the HSV setter changed
    // the same colour: hue 120 at full strength is pure green.
    EXPECT_EQ(colors.get_rgb().g, 255);
    EXPECT_EQ(colors.get_rgb().r, 0);
    paint::Hsv blue;
    blue.h = 240;
    blue.s = 255;
    blue.v = 128;
    paint::color_mgr_set_other_hsv(blue);
    EXPECT_EQ(colors.get_other_hsv().h, 240);
    EXPECT_EQ(colors.get_other_hsv().v, 128);
    EXPECT_EQ(colors.get_hsv().h, 120);  // the active slot kept its colour
}
