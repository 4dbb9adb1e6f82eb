// The legacy brush sliders and pressure-curve control: the set-up table, the factory's control
// for every id, the creators' metrics, the sliders writing and following the brush (ids without
// a set-up row included), and the curve control's round trip through the brush.
#include "tests/ui/legacy/brush_ctrl_test.h"

#include "brush/brush_vocabulary.h"
#include "foundation/params.h"
#include "foundation/spline.h"
#include "foundation/tone_curve.h"
#include "ui/legacy/brush_mode_lists.h"
#include "ui/legacy/brush_sliders.h"
#include "ui/legacy/simple_brush_widgets.h"

#include <memory>
#include <typeinfo>

namespace {

using namespace legacytest;
using namespace paint;

// The class the factory makes for an id, "null" for none.
std::string made_for(int id)
{
    std::unique_ptr<TControl> c(create_brush_param_ctrl(id));
    if (!c)
        return "null";
    if (dynamic_cast<TBrushSlider2*>(c.get()))
        return "slider2";
    if (dynamic_cast<TBrushSlider*>(c.get()))
        return "slider";
    if (dynamic_cast<s_brush_check_box*>(c.get()))
        return "check";
    if (dynamic_cast<TBrushSplineCtrl*>(c.get()))
        return "curve";
    if (dynamic_cast<s_brush_blend_mode_list*>(c.get()))
        return "blend";
    if (dynamic_cast<s_brush_prs_mode_list*>(c.get()))
        return "pressure";
    if (dynamic_cast<s_brush_mix_mode_list*>(c.get()))
        return "mix";
    if (dynamic_cast<TBrushTextureEffectList*>(c.get()))
        return "texture effect";
    if (dynamic_cast<s_brush_type_list*>(c.get()))
        return "type";
    if (dynamic_cast<s_brush_rot_mode_list*>(c.get()))
        return "rotation";
    return typeid(*c).name();
}

} // namespace

using BrushSliders = BrushCtrls;

TEST_F(BrushSliders, TheFactoryMakesTheControlOfEachId)
{
    use(&a);
    std::map<int, std::string> want;
    for (int id : {1, 3, 5, 24})
        want[id] = "slider2";
    for (int id : {2, 4, 6, 13, 14, 16, 18, 26, 27, 28, 29, 31, 32, 35, 36, 37, 38, 45})
        want[id] = "slider";
    for (int id = 48; id <= 61; ++id)
        want[id] = "slider";
    for (int id : {11, 12, 23, 30, 33, 34})
        want[id] = "check";
    want[8] = "blend";
    want[10] = "pressure";
    want[15] = "mix";
    want[21] = "texture effect";
    want[22] = "type";
    want[25] = "rotation";
    for (int id = 201; id <= 205; ++id)
        want[id] = "curve";
    // Ids without a control.
    for (int id : {0, 7, 9, 17, 19, 200, 206, 999})
        want[id] = "null";
    for (const auto& [id, kind] : want)
        EXPECT_EQ(made_for(id), kind) << id;
}

TEST_F(BrushSliders, CreatorsTakeTheirMetrics)
{
    use(&a);
    std::unique_ptr<TBrushSlider2> size(create_brush_slider2(BP_SIZE));
    std::unique_ptr<TBrushSlider> opacity(create_brush_slider(BP_OPACITY));
    std::unique_ptr<TBrushSplineCtrl> curve(create_brush_spline_ctrl(BP_CURVE_OPACITY));
    std::unique_ptr<s_brush_check_box> box(create_brush_check_box(BP_ANTIALIAS));
    EXPECT_EQ(size->width(), 100);
    EXPECT_EQ(size->font_size, 9);
    EXPECT_EQ(size->height(), 20);
    EXPECT_EQ(opacity->font_size, 8);
    EXPECT_EQ(opacity->font_face, "MSゴシック");
    EXPECT_EQ(curve->width(), 100);
    EXPECT_EQ(curve->height(), 100);
    EXPECT_EQ(curve->caption, brush_param_name(BP_CURVE_OPACITY));
    EXPECT_EQ(box->height(), 20);
    EXPECT_EQ(box->caption, brush_param_name(BP_ANTIALIAS));
}

TEST_F(BrushSliders, TheSetUpTableGivesCaptionRangeShownMaximumAndStep)
{
    a.set_size(40, false);
    use(&a);
    struct Case {
        int id;
        const char* caption;
        double min, max;
        double value_at_max_shows;
    };
    for (const Case& c : {Case{BP_SIZE, "サイズ", 1, 400, 400}, Case{BP_SPACING, "間隔", 2, 512, 200},
                          Case{BP_OPACITY, "濃度", 0, 256, 100}, Case{BP_CORRECTION, "補正", 1, 15, 15},
                          Case{BP_LATTICE_SNAP, "格子 吸着", 0, 1, 100}, Case{BP_ANGLE, "回転", 0, 360, 360}}) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<TBrushSlider> s(create_brush_slider(c.id));
        EXPECT_EQ(s->caption, c.caption);
        EXPECT_EQ(s->param_id, c.id);
        EXPECT_EQ(s->minimum, c.min);
        EXPECT_EQ(s->maximum, c.max);
        EXPECT_DOUBLE_EQ(s->to_display(c.max), c.value_at_max_shows);
        EXPECT_EQ(s->get_value(), mgr.get_param(&a, c.id));
    }
    // The size shows itself.
    std::unique_ptr<TBrushSlider2> size(create_brush_slider2(BP_SIZE));
    EXPECT_EQ(size->get_value(), 40);
    EXPECT_EQ(size->to_display(40), 40);
    // Correct takes whole values 1 to 15.
    std::unique_ptr<TBrushSlider> correct(create_brush_slider(BP_CORRECTION));
    for (const auto& [in, out] : std::vector<std::pair<double, double>>{{7.6, 7}, {0.2, 1}, {99, 15}}) {
        correct->set_value_notify(in);
        EXPECT_EQ(correct->get_value(), out) << in;
        EXPECT_EQ(a.param_slots[BP_CORRECTION].i, out) << in;
    }
    // English captions under the English-names flag.
    ui_english_names = true;
    std::unique_ptr<TBrushSlider> spacing(create_brush_slider(BP_SPACING));
    ui_english_names = false;
    EXPECT_EQ(spacing->caption, "spacing");
}

TEST_F(BrushSliders, SlidersWriteTheBrushAndFollowIt)
{
    use(&a);
    std::unique_ptr<TBrushSlider> one(create_brush_slider(BP_OPACITY));
    std::unique_ptr<TBrushSlider> two(create_brush_slider(BP_OPACITY));
    std::unique_ptr<TBrushSlider> angle(create_brush_slider(BP_ANGLE));
    one->set_bounds(0, 0, 266, 20);  // a track of 256 from x = 5
    one->on_left_down(69, 10, 0);
    one->on_left_drag(133, 10, 0);
    one->on_left_up(133, 10, 0);
    EXPECT_EQ(a.param_slots[BP_OPACITY].u, 128u);
    EXPECT_EQ(two->get_value(), 128) << "the other slider heard the brush";
    // The angle applies only while the brush rotates.
    EXPECT_FALSE(angle->is_enabled());
    mgr.set_int_param(&a, BP_ROTATION_MODE, 3);
    EXPECT_TRUE(angle->is_enabled());
    // A new brush shows its own values.
    b.param_slots[BP_OPACITY].u = 20;
    use(&b);
    EXPECT_EQ(one->get_value(), 20);
    EXPECT_FALSE(angle->is_enabled());
    // Nothing is written into the settings: the brush id is no setting.
    EXPECT_EQ(one->param_id, BP_OPACITY);

    // Ids without a set-up row (56 to 59) take the brush vocabulary's caption and range and
    // write their parameter.
    for (int id = 56; id <= 59; ++id) {
        SCOPED_TRACE(id);
        std::unique_ptr<TBrushSlider> s(create_brush_slider(id));
        EXPECT_EQ(s->param_id, id);
        EXPECT_EQ(s->caption, brush_param_name(id));
        EXPECT_EQ(s->maximum, brush_param_max(id));
        s->set_value_notify(1.5);
        EXPECT_DOUBLE_EQ(mgr.get_param(&b, id), 1.5);
    }
}

TEST_F(BrushSliders, TheCurveControlRoundTripsThroughTheBrush)
{
    mgr.set_string_param(&a, BP_CURVE_OPACITY, "0 0 2048 1024 4096 4096");
    use(&a);
    std::unique_ptr<TBrushSplineCtrl> c(create_brush_spline_ctrl(BP_CURVE_OPACITY));
    c->set_bounds(0, 0, 120, 120);
    EXPECT_EQ(spline_to_string(c->current->spline), "0 0 2048 1024 4096 4096");
    EXPECT_EQ(c->cached_curve, "0 0 2048 1024 4096 4096");
    // An edit goes into the brush and comes back without being loaded again.
    const c_spline* shown = c->current->spline;
    c->on_left_down(60, 85, 0);
    c->on_left_drag(60, 30, 0);
    EXPECT_EQ(a.curves[BP_CURVE_OPACITY - BP_CURVE_SIZE], "0 0 2048 3276 4096 4096");
    EXPECT_EQ(c->current->spline, shown);
    // The right button writes the straight curve.
    c->on_right_down(5, 5, 0);
    EXPECT_EQ(mgr.get_string_param(&a, BP_CURVE_OPACITY), "0 0 4096 4096");
    // Another brush's curve loads; a text that is no curve shows straight and stays.
    mgr.set_string_param(&b, BP_CURVE_OPACITY, "not a curve");
    use(&b);
    EXPECT_EQ(spline_to_string(c->current->spline), "0 0 4096 4096");
    EXPECT_EQ(mgr.get_string_param(&b, BP_CURVE_OPACITY), "not a curve");
    // The opacity curve applies only while pressure drives the opacity.
    b.set_pressure_mode("ｻｲｽﾞ", true);
    EXPECT_FALSE(c->is_enabled());
    b.set_pressure_mode("濃度", true);
    EXPECT_TRUE(c->is_enabled());
}
