// The simple panels' flat slider and its brush-bound forms: the shown number, the drag (finer
// from the point where Shift was pressed), typed entry by virtual keys, the drawing on the
// control's backing image, and the slider and check box that follow and write the brush.
#include "tests/ui/legacy/brush_ctrl_test.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "brush/brush_vocabulary.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "ui/legacy/simple_brush_widgets.h"

#include <cmath>

namespace {

using namespace legacytest;
using namespace paint;

constexpr int SHIFT = MK_SHIFT;

} // namespace

using FlatSlider = Legacy;

TEST_F(FlatSlider, FormatsTheShownNumber)
{
    struct Case {
        double x;
        bool one_decimal;
        const char* text;
    };
    for (const Case& c : {Case{12.34, true, "12.3"}, Case{12.0, true, "12"}, Case{12.9, false, "12"},
                          Case{0.05, true, "0"}, Case{100.1, true, "100.1"}, Case{-2.5, true, "-2.5"}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(s_slider::format_value(c.x, c.one_decimal), c.text);
    }
}

TEST_F(FlatSlider, ShiftPressedMidDragFollowsAnEighthOfTheMotionFromThere)
{
    s_slider s;
    s.set_bounds(0, 0, 200, 20);
    s.min = 0;
    s.max = 200;
    s.on_left_down(40, 5, 0);
    EXPECT_DOUBLE_EQ(s.value, 40);
    s.on_left_drag(80, 5, 0);
    EXPECT_DOUBLE_EQ(s.value, 80);
    // Shift from x = 80: 80 + (160 - 80) / 8.
    s.on_left_drag(80, 5, SHIFT);
    s.on_left_drag(160, 5, SHIFT);
    EXPECT_DOUBLE_EQ(s.value, 90);
    // Let go of Shift: the pointer again.
    s.on_left_drag(150, 5, 0);
    EXPECT_DOUBLE_EQ(s.value, 150);
    s.on_left_up(120, 5, 0);
    EXPECT_DOUBLE_EQ(s.value, 120);
    EXPECT_EQ(s.dragging, 0);
    // Shift held at the press: the press point is the anchor.
    s.on_left_down(100, 5, SHIFT);
    s.on_left_drag(180, 5, SHIFT);
    EXPECT_DOUBLE_EQ(s.value, 110);
    // A control of width 0 takes no position.
    s_slider none;
    none.set_bounds(0, 0, 0, 20);
    none.on_left_down(10, 5, 0);
    EXPECT_EQ(none.value, 100.1);
}

TEST_F(FlatSlider, TypedKeysSetTheShownNumber)
{
    s_slider s;
    s.min = 0;
    s.max = 256;
    s.display_max = 100;
    // A right click, then 5, 0, Enter: max * 50 / display maximum.
    s.on_right_down(5, 5, 0);
    EXPECT_EQ(s.input_state, s_slider::TYPING);
    for (int vk : {'5', '0'})
        s.type_key(vk);
    EXPECT_EQ(s.typed_value, 128);
    EXPECT_EQ(s.value, 100.1) << "nothing set before Enter";
    s.type_key(VK_RETURN);
    EXPECT_EQ(s.value, 128);
    EXPECT_EQ(s.input_state, s_slider::IDLE);
    // Keypad digits and either period; a key starts entry by itself; Shift does not.
    s.type_key(VK_SHIFT);
    EXPECT_EQ(s.input_state, s_slider::IDLE);
    for (int vk : {VK_NUMPAD0 + 2, VK_DECIMAL, VK_NUMPAD0 + 5})
        s.type_key(vk);
    EXPECT_EQ(s.typed_text, "2.5");
    s.on_left_up(0, 0, 0);
    EXPECT_EQ(s.value, 256 * 2.5 / 100);
    // Esc leaves without a change; a lone period is never a number.
    for (int vk : {int('7'), VK_ESCAPE})
        s.type_key(vk);
    EXPECT_EQ(s.value, 256 * 2.5 / 100);
    for (int vk : {VK_OEM_PERIOD, VK_RETURN})
        s.type_key(vk);
    EXPECT_EQ(s.value, 256 * 2.5 / 100);
    // Entry clamps into the range.
    for (int vk : {int('9'), int('9'), int('9'), VK_RETURN})
        s.type_key(vk);
    EXPECT_EQ(s.value, 256);
}

TEST_F(FlatSlider, PaintsFillBarAndFrameInBothLooks)
{
    // Tall enough that the text (at y = 1) leaves the lower rows to the fill and the bar.
    const int w = 120, h = 40;
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        s_slider s;
        s.min = 10;
        s.max = 110;
        s.value = 35;  // a quarter: 30 pixels of bar
        s.bar_color = 0x40A0F0;
        s.set_enabled(enabled);
        hosted hh(s, 0, 0, w, h);
        const QImage image = hh.image();
        ASSERT_FALSE(image.isNull());
        const view v{image, QPoint(0, 0)};
        const QRgb frame = rgb_of(enabled ? 0x323232 : 0x878787);
        const QRgb fill = rgb_of(enabled ? 0xE6E6E6 : 0xBEBEBE);
        const QRgb bar = rgb_of(enabled ? 0x40A0F0 : 0xB4B4B4);
        Mismatches out;
        for (int x = 0; x < w; ++x) {
            v.expect(out, x, 0, frame, "top frame");
            v.expect(out, x, h - 1, frame, "bottom frame");
        }
        for (int y = 0; y < h; ++y) {
            v.expect(out, 0, y, frame, "left frame");
            v.expect(out, w - 1, y, frame, "right frame");
        }
        for (int y = 22; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                v.expect(out, x, y, x < 30 ? bar : fill, x < 30 ? "bar" : "fill");
        EXPECT_EQ(out, Mismatches());
    }
    // A typed value draws the bar to it; max equal to min draws nothing at all.
    s_slider typing;
    typing.min = 0;
    typing.max = 100;
    typing.display_max = 100;
    hosted th(typing, 0, 0, w, h);
    typing.type_key('5');
    typing.type_key('0');
    const QImage typed = th.image();
    EXPECT_EQ((view{typed, QPoint(0, 0)}.at(59, 30)), rgb_of(0xFFB4B4));
    EXPECT_EQ((view{typed, QPoint(0, 0)}.at(60, 30)), rgb_of(0xE6E6E6));
}

using SimpleBrushWidgets = BrushCtrls;

TEST_F(SimpleBrushWidgets, TheBrushSliderShowsWhatTheBrushReportsAndWritesTheBrush)
{
    s_brush_slider s;
    s.set_param(BP_OPACITY);
    EXPECT_EQ(s.caption, brush_param_name(BP_OPACITY));
    EXPECT_EQ(s.max, 256);
    EXPECT_EQ(s.display_max, 100);
    EXPECT_EQ(s.bar_color, brush_param_color_packed(BP_OPACITY));
    EXPECT_EQ(s.one_decimal, 1);
    // Until the manager reports, the construction value (drawn clamped).
    EXPECT_EQ(s.value, 100.1);
    // Without a brush nothing is written.
    s.set_bounds(0, 0, 256, 20);
    s.on_left_down(64, 5, 0);
    EXPECT_EQ(s.value, 100.1);

    use(&a);
    EXPECT_EQ(s.value, a.param_slots[BP_OPACITY].u);
    s.on_left_down(64, 5, 0);
    EXPECT_EQ(a.param_slots[BP_OPACITY].u, 64u);
    EXPECT_EQ(s.value, 64) << "the brush's report sets the slider";
    // Typed entry writes the brush too: 50 shown is 128.
    s.on_right_down(0, 0, 0);
    for (int vk : {int('5'), int('0'), VK_RETURN})
        s.type_key(vk);
    EXPECT_EQ(a.param_slots[BP_OPACITY].u, 128u);
    EXPECT_EQ(s.value, 128);

    // The rotation angles show whole numbers, the rest one decimal.
    for (int id : {27, 31, 32})
        EXPECT_FALSE(brush_param_shows_decimal(id)) << id;
    s_brush_slider angle;
    angle.set_param(BP_ANGLE);
    EXPECT_EQ(angle.one_decimal, 0);
    // Rotation off: the angle does not apply.
    EXPECT_FALSE(angle.is_enabled());
    a.param_slots[BP_ROTATION_MODE].i = 1;
    mgr.notify_param_changed(&a, BP_ROTATION_MODE);
    EXPECT_TRUE(angle.is_enabled());
}

TEST_F(SimpleBrushWidgets, TheBrushCheckBoxWritesTheSwitchAndKeepsItsMarkWithoutABrush)
{
    // Without a current brush: the caption, and the mark as it was (no brush to read).
    s_brush_check_box aa;
    aa.checked = 1;
    aa.set_param(BP_ANTIALIAS);
    EXPECT_EQ(aa.caption, brush_param_name(BP_ANTIALIAS));
    EXPECT_TRUE(aa.is_checked());
    mgr.notify_param_changed(nullptr, BP_ALL);
    EXPECT_TRUE(aa.is_checked());
    aa.on_left_down(3, 3, 0);  // nothing to write to
    EXPECT_FALSE(aa.is_checked());

    a.set_antialias(true, false);
    a.param_slots[BP_BRUSH_CIRCLE].i = 0;
    use(&a);
    EXPECT_TRUE(aa.is_checked());
    s_brush_check_box circle;
    circle.set_param(BP_BRUSH_CIRCLE);
    EXPECT_FALSE(circle.is_checked());
    aa.on_left_down(3, 3, 0);
    EXPECT_EQ(a.antialias, 0);
    circle.on_left_down(3, 3, 0);
    EXPECT_EQ(a.param_slots[BP_BRUSH_CIRCLE].i, 1);
    // Another brush brings its own state.
    b.set_antialias(true, false);
    b.param_slots[BP_BRUSH_CIRCLE].i = 0;
    use(&b);
    EXPECT_TRUE(aa.is_checked());
    EXPECT_FALSE(circle.is_checked());
}
