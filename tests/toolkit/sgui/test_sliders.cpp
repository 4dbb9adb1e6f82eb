// The toolkit sliders: the linear and exponential mappings, the divisor, the shown number,
// dragging with and without Shift, the change events and the bound parameter, typed entry, the
// popup square and the preset button.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/gdi_helpers.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "platform/menu.h"
#include "toolkit/sgui/menu.h"
#include "toolkit/sgui/popup_button.h"
#include "toolkit/sgui/slider.h"

#include <QAction>
#include <QMenu>

#include <cmath>
#include <string>

namespace {

class Sliders : public qvtest::Toolkit {
protected:
    void TearDown() override
    {
        platform::set_popup_menu_runner(nullptr);
        set_toolkit_popup_owner(nullptr);
        paint::key_state.shift = 0;
        qvtest::Toolkit::TearDown();
    }
};

// A slider 110 pixels wide (a track of 100 from x = 5 to 105) over 0 .. 100.
template <class S = TQVSlider>
struct slider_110 : S {
    std::vector<double> events;
    slider_110()
    {
        this->set_bounds(0, 0, 110, 20);
        this->on_change = TEvent(
            [](void* self, void*) {
                auto* s = static_cast<slider_110*>(self);
                s->events.push_back(s->value);
                return 0;
            },
            this);
    }
};

// Settings with the parameter 90001 registered.
struct settings : qvtest::temp_settings {
    settings() { config->add_double_param(90001, "test_slider", 0, 1000, 0, bound); }
    double bound = -1;
};

} // namespace

TEST_F(Sliders, TheLinearMappingAndItsEdges)
{
    slider_110<> s;
    EXPECT_EQ(s.height(), 20);  // "slider_height" without settings
    EXPECT_EQ(s.font_size, 8);
    EXPECT_EQ(s.font_face, "MSゴシック");
    struct row {
        double x, value;
    } rows[] = {{5, 0}, {105, 100}, {55, 50}, {300, 100}, {-20, 0}};
    for (const row& r : rows)
        EXPECT_DOUBLE_EQ(s.value_from_x(r.x), r.value) << "x " << r.x;
    EXPECT_DOUBLE_EQ(s.x_from_value(25), 30);
    // A range narrower than 1 keeps the thumb at the start.
    s.set_range(10, 10.75);
    EXPECT_DOUBLE_EQ(s.value, 10);
    EXPECT_DOUBLE_EQ(s.x_from_value(10.5), 5);
    // The popup square takes the control's height off the track.
    s.set_range(0, 100);
    s.popup_area = 1;
    EXPECT_EQ(s.track_width(), 90);
    EXPECT_DOUBLE_EQ(s.value_from_x(85), 100);
    // Styles: 1 maps to 0, any other than 0 throws.
    s.style = 1;
    EXPECT_DOUBLE_EQ(s.value_from_x(50), 0);
    s.style = 2;
    EXPECT_THROW(s.value_from_x(50), const char*);
}

TEST_F(Sliders, ValuesAreClampedAndCutToTheDivisor)
{
    struct row {
        int divisor;
        double in, stored;
    } rows[] = {{4, 1.3, 1.25}, {0, 1.3, 1.3}, {1, 7.9, 7}, {10, 250, 100}, {4, -3, 0}};
    for (const row& r : rows) {
        TQVSlider s;
        s.divisor = r.divisor;
        s.set_value(r.in);
        EXPECT_DOUBLE_EQ(s.value, r.stored) << "divisor " << r.divisor << " value " << r.in;
    }
    TQVSlider s;
    s.set_int_range(0, 255);
    EXPECT_EQ(s.divisor, 1);
    EXPECT_DOUBLE_EQ(s.display_scale, 255);
}

TEST_F(Sliders, TheShownNumber)
{
    struct row {
        double shown;
        const char* text;
    } rows[] = {{12.34, "12.3"}, {12.05, "12"}, {0.5, "0.5"}, {0, "0"}, {-3.25, "-3.2"}, {100, "100"}};
    for (const row& r : rows)
        EXPECT_EQ(slider_number_text(r.shown), r.text);
    TQVSlider s;
    s.set_range(0, 50);
    EXPECT_DOUBLE_EQ(s.to_display(37.5), 75);
    s.display_scale = 50;
    EXPECT_DOUBLE_EQ(s.to_display(37.5), 37.5);
    s.display_scale = 100;
    EXPECT_DOUBLE_EQ(s.from_display(75), 37.5);
}

TEST_F(Sliders, DraggingSendsEveryChangeAndOneMoreAtTheRelease)
{
    settings st;
    slider_110<> s;
    s.param_id = 90001;
    s.on_left_down(55, 10, MK_LBUTTON);
    EXPECT_EQ(s.mode, TQVSlider::MODE_DRAG);
    EXPECT_EQ(s.pressed, 1);
    EXPECT_DOUBLE_EQ(s.value, 50);
    s.on_left_drag(55, 10, MK_LBUTTON);  // no change: no event
    s.on_left_drag(65, 10, MK_LBUTTON);
    EXPECT_DOUBLE_EQ(st.bound, 60);
    s.on_left_up(65, 10, 0);
    EXPECT_EQ(s.events, (std::vector<double>{50, 60, 60}));
    EXPECT_EQ(s.pressed, 0);
    EXPECT_EQ(s.mode, TQVSlider::MODE_IDLE);
    // A drag after the release does nothing.
    s.on_left_drag(80, 10, 0);
    EXPECT_DOUBLE_EQ(s.value, 60);
    // set_value sends nothing; set_value_notify writes and reports.
    s.set_value(10);
    EXPECT_DOUBLE_EQ(st.bound, 60);
    s.set_value_notify(20);
    EXPECT_DOUBLE_EQ(st.bound, 20);
    EXPECT_EQ(s.events.size(), 4u);
}

TEST_F(Sliders, AShiftDragMovesAnEighthAsFar)
{
    slider_110<> plain, fine, late;
    plain.on_left_down(50, 10, MK_LBUTTON);
    plain.on_left_drag(55, 10, MK_LBUTTON);
    fine.on_left_down(50, 10, MK_LBUTTON | MK_SHIFT);
    fine.on_left_drag(90, 10, MK_LBUTTON | MK_SHIFT);
    EXPECT_DOUBLE_EQ(fine.value, plain.value);
    // Shift first seen during the drag anchors there; the key state counts as well.
    late.on_left_down(50, 10, MK_LBUTTON);
    late.on_left_drag(60, 10, MK_LBUTTON);
    paint::key_state.shift = 1;
    late.on_left_drag(60, 10, MK_LBUTTON);
    late.on_left_drag(100, 10, MK_LBUTTON);
    EXPECT_DOUBLE_EQ(late.value, late.value_from_x(65));
}

TEST_F(Sliders, TypedEntryCommitsTheDisplayedNumber)
{
    slider_110<> s;
    s.set_range(0, 200);  // display scale 100: the shown number is half the value
    s.set_value(40);
    s.on_right_down(50, 10, MK_RBUTTON);
    EXPECT_EQ(s.mode, TQVSlider::MODE_ENTRY);
    for (int vk : {int('1'), int('2'), VK_OEM_PERIOD, VK_NUMPAD0 + 5})
        s.entry_key(vk);
    EXPECT_EQ(s.typed_text, "12.5");
    EXPECT_DOUBLE_EQ(s.typed_value, 25);
    EXPECT_DOUBLE_EQ(s.value, 40);
    s.entry_key(VK_RETURN);
    EXPECT_EQ(s.mode, TQVSlider::MODE_IDLE);
    EXPECT_DOUBLE_EQ(s.value, 25);
    EXPECT_EQ(s.events, (std::vector<double>{25}));
    // A key starts entry by itself; Esc leaves it without a change; a lone "." is no number.
    s.entry_key(VK_DECIMAL);
    EXPECT_EQ(s.mode, TQVSlider::MODE_ENTRY);
    s.entry_key(VK_ESCAPE);
    EXPECT_EQ(s.mode, TQVSlider::MODE_IDLE);
    EXPECT_TRUE(s.typed_text.empty());
    s.on_right_down(50, 10, MK_RBUTTON);
    s.entry_key(VK_OEM_PERIOD);
    s.entry_key(VK_RETURN);
    EXPECT_DOUBLE_EQ(s.value, 25);
    // A left release in entry commits.
    s.on_right_down(50, 10, MK_RBUTTON);
    s.entry_key('7');
    s.on_left_up(50, 10, 0);
    EXPECT_DOUBLE_EQ(s.value, 14);
}

TEST_F(Sliders, TheExponentialTable)
{
    slider_110<TQVSlider2> s;
    ASSERT_EQ(s.table_count, 800);  // (110 - 10) x 8
    EXPECT_DOUBLE_EQ(s.table[0], 0);
    EXPECT_DOUBLE_EQ(s.table[400], std::pow(1.04, 50) - 1);
    EXPECT_DOUBLE_EQ(s.table_high, s.table[799]);
    EXPECT_DOUBLE_EQ(s.value_from_x(5), 0);
    EXPECT_DOUBLE_EQ(s.value_from_x(105), 100);
    // Small values get more of the track: the middle stands for far less than half.
    EXPECT_LT(s.value_from_x(55), 20);
    double previous = -1;
    for (int x = 5; x <= 105; ++x) {
        const double v = s.value_from_x(x);
        EXPECT_GE(v, previous) << "x " << x;
        previous = v;
        EXPECT_NEAR(s.x_from_value(v), x, 1) << "x " << x;
    }
    for (double v = 0; v <= 100; v += 2.5) {
        const double x = s.x_from_value(v);
        EXPECT_LE(s.value_from_x(x - 1), v) << "value " << v;
        EXPECT_GE(s.value_from_x(x + 1), v) << "value " << v;
    }
    // A fine drag reaches values between two pixels.
    EXPECT_LT(s.value_from_x(80.5), s.value_from_x(81));
    EXPECT_GT(s.value_from_x(80.5), s.value_from_x(80));
    // Another size builds the table again.
    s.set_bounds(0, 0, 60, 20);
    EXPECT_EQ(s.table_count, 400);
}

TEST_F(Sliders, WithoutATableTheExponentialSliderMapsLinearly)
{
    TQVSlider2 before_resize;
    EXPECT_EQ(before_resize.table_count, 0);
    EXPECT_DOUBLE_EQ(before_resize.value_from_x(50), 50);  // the default width of 100
    EXPECT_DOUBLE_EQ(before_resize.x_from_value(50), 50);
    TQVSlider2 narrow;
    narrow.set_bounds(0, 0, 8, 20);
    EXPECT_LE(narrow.table_count, 0);
    EXPECT_DOUBLE_EQ(narrow.value_from_x(3), 100);  // a track of -2 pixels, clamped
    EXPECT_DOUBLE_EQ(narrow.x_from_value(30), 5 + 30 * -2.0 / 100);
}

TEST_F(Sliders, TheSettingsGiveTheHeightAndFont)
{
    settings st;
    st.config->ui_file()->set_int("slider_height", 26);
    st.config->ui_file()->set_int("slider_font_size", 11);
    st.config->ui_file()->set_string("slider_font_name", "Noto Sans CJK JP");
    TQVSlider s;
    EXPECT_EQ(s.height(), 26);
    EXPECT_EQ(s.font_size, 11);
    EXPECT_EQ(s.font_face, "Noto Sans CJK JP");
}

TEST_F(Sliders, ThePaintedSliderShowsItsThumbAndNumber)
{
    slider_110<> s;
    s.caption = "濃度";
    s.suffix = "%";
    s.set_value(50);
    qvtest::hosted h(s, 0, 0, 110, 20);
    qvtest::settle();
    const QImage& image = *platform::window_backing_image(s.window_handle);
    const COLORREF face = sys_color(static_cast<int32_t>(0x8000000F));
    auto rgb = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    const QRgb face_rgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face)) & 0xFFFFFF;
    // The thumb at x = 55: its edge in the black pen around the button face.
    EXPECT_EQ(rgb(52, 12), 0u);
    EXPECT_EQ(rgb(57, 12), 0u);
    EXPECT_EQ(rgb(54, 13), face_rgb);
    EXPECT_EQ(rgb(49, 13), face_rgb);
    // The caption at the left and the number at the right are drawn in black.
    int left_ink = 0, right_ink = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 110; ++x)
            if (qGray(image.pixel(x, y)) < 96)
                ++(x < 40 ? left_ink : right_ink);
    EXPECT_GT(left_ink, 5);
    EXPECT_GT(right_ink, 5);
}

TEST_F(Sliders, ThePopupSquareAndThePresetButton)
{
    qvtest::probe top;
    slider_110<> s;
    TSliderPopupButton presets;
    presets.add_item("0°", 0);
    presets.add_item("90°", 90);
    presets.add_sub_item("45°", 45);
    s.popup_area = 1;
    s.popup_menu = presets.popup_menu;
    s.set_parent(&top);
    presets.set_parent(&top);
    presets.set_bounds(120, 0, 20, 20);
    qvtest::hosted h(top, 0, 0, 150, 30);
    int changes = 0;
    presets.on_change = TEvent(
        [](void* n, void*) {
            ++*static_cast<int*>(n);
            return 0;
        },
        &changes);
    std::string entries;
    QPoint at;
    platform::set_popup_menu_runner([&](QMenu& m, const QPoint& p) {
        at = p;
        entries.clear();
        for (QAction* a : m.actions())
            entries += (a->menu() ? "[" + std::to_string(a->menu()->actions().size()) + "]" : a->text().toStdString()) + " ";
        return m.actions().value(1);
    });

    // A press in the popup square opens the menu below the slider, owned by its window.
    s.on_left_down(100, 5, MK_LBUTTON);
    EXPECT_EQ(s.mode, TQVSlider::MODE_IDLE);
    EXPECT_EQ(entries, "0° 90° [1] ");
    const POINT o = s.client_origin();
    EXPECT_EQ(at, QPoint(o.x, o.y + 20));
    // The chosen entry goes to the preset button: its caption and event, not the slider.
    EXPECT_EQ(presets.caption, "90°");
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(s.value, 0);
    EXPECT_EQ(presets.chosen_id, presets.popup_menu->root->items[1]->command_id);
    // The button's own press opens the menu beside it, top-aligned.
    presets.on_left_down(3, 3, MK_LBUTTON);
    const POINT b = presets.client_origin();
    EXPECT_EQ(at, QPoint(b.x + 20, b.y));
    EXPECT_EQ(changes, 2);
    presets.on_left_down(30, 3, MK_LBUTTON);  // outside: ignored
    EXPECT_EQ(changes, 2);
    // Linked to the slider, an entry sets it as a user change: its own change event fires.
    s.events.clear();
    presets.target_slider = &s;
    presets.on_left_down(3, 3, MK_LBUTTON);
    EXPECT_DOUBLE_EQ(s.value, 90);
    EXPECT_EQ(s.events, std::vector<double>{90});
    EXPECT_EQ(changes, 3);
    s.popup_menu = nullptr;
}
