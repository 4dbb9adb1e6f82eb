/*
 * The slider holds one value between min and max and shows it scaled by display_max / max. Pointer
 * positions reach it through position_to_value and typed numbers through display_to_value, and
 * both end in set_value, which clamps and repaints. The input state tells a drag from typed entry.
 * While typing, the typed value is drawn as a preview and the stored value stays as it was until
 * the entry is committed.
 */
#include "ui/legacy/flat_slider.h"

#include "foundation/gdi_helpers.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "toolkit/sgui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paint {

namespace {

// The finer drag's ratio.
constexpr int FINE = 8;

// Shift counts when either the program's own key state or the mouse message's flags report it.
bool shift_held(int keys)
{
    return key_state.shift != 0 || (keys & MK_SHIFT) != 0;
}

// Windows colours of the enabled and the disabled look.
struct look {
    int32_t text, fill, frame;
};
constexpr look ENABLED{0x232323, 0xE6E6E6, 0x323232};
constexpr look DISABLED{0x555555, 0xBEBEBE, 0x878787};
constexpr int32_t DISABLED_BAR = 0xB4B4B4;

// A whole number in decimal, without leading zeros.
std::string whole(double x)
{
    const double cut = std::trunc(x);
    // Keeps the cast below within the range of long long. The negated test also catches NaN, for
    // which every comparison is false.
    if (!(std::fabs(cut) < 9.0e18))
        return x < 0 ? "-9000000000000000000" : "9000000000000000000";
    return std::to_string(static_cast<long long>(cut));
}

} // namespace

s_slider::s_slider(void* owner)
{
    this->owner = owner;
    caption = "ｻｲｽﾞ";
}

std::string s_slider::format_value(double x, bool one_decimal_flag)
{
    if (!one_decimal_flag)
        return whole(x);
    // Digits are cut, not rounded: 12.39 gives t = 123 and d = 123 - 120 = 3, shown as "12.3". For
    // 12.04 d is 0 and the result is "12".
    const double t = std::trunc(x * 10);
    const double d = t - std::trunc(x) * 10;
    if (d == 0)
        return whole(t / 10);
    return whole(t / 10) + "." + std::to_string(static_cast<int>(std::fabs(d)));
}

double s_slider::display_to_value(double shown) const
{
    // With max 200 and display_max 100, a typed 50 stands for 200 * 50 / 100 = 100. The scale runs
    // through zero, so min plays no part.
    return max * shown / display_max;
}

bool s_slider::is_number_text(const std::string& text)
{
    return !text.empty() && text != "." && text != "-";
}

void s_slider::paint()
{
    // An empty range would divide by zero when the bar length is worked out.
    if (max == min)
        return;
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    const bool on = is_enabled();
    const look& l = on ? ENABLED : DISABLED;
    // The range may run backwards, with min above max, but std::clamp needs its bounds in order.
    const double low = std::min(min, max), high = std::max(min, max);
    const double v = std::clamp(input_state == TYPING ? typed_value : value, low, high);
    // Measured from min: range 1 to 200, width 100 and value 100.5 give 100 * 99.5 / 199 = 50
    // pixels.
    const int bar = static_cast<int>(width() * (v - min) / (max - min));
    TFont& font = c.font();
    font.color = l.text;
    font.size = 8;
    c.brush().set_color(l.fill);
    c.fill_rect(RECT{0, 0, width(), height()});
    c.brush().set_color(on ? bar_color : DISABLED_BAR);
    c.fill_rect(RECT{0, 0, bar, height()});
    c.brush().set_color(l.frame);
    c.frame_rect(RECT{0, 0, width(), height()});
    SetTextColor(c.handle(), static_cast<COLORREF>(l.text));
    c.text_out_transparent(3, 1, caption);
    const std::string shown = format_value(display_max * v / max, one_decimal != 0);
    c.text_out_transparent(width() - c.text_width(shown) - 2, 1, shown);
}

void s_slider::on_left_down(int x, int y, int keys)
{
    input_state = DRAGGING;
    dragging = 1;
    fine_drag = shift_held(keys) ? 1 : 0;
    drag_anchor = x;
    position_to_value(x, y, keys);
}

void s_slider::drag_step(int x, int y, int keys)
{
    const bool shift = shift_held(keys);
    // The first step with Shift down takes its own position as the anchor, so the value does not
    // jump when the finer drag begins.
    if (!fine_drag && shift) {
        drag_anchor = x;
        fine_drag = 1;
    }
    // With the anchor at 80 and the pointer at 96, the position used is 80 + 16 / 8 = 82.
    position_to_value(shift ? drag_anchor + static_cast<double>(x - drag_anchor) / FINE : x, y, keys);
}

void s_slider::on_left_drag(int x, int y, int keys)
{
    if (input_state == DRAGGING)
        drag_step(x, y, keys);
}

void s_slider::on_left_up(int x, int y, int keys)
{
    if (input_state == TYPING) {
        commit_typing();
    } else if (input_state == DRAGGING) {
        dragging = 0;
        drag_step(x, y, keys);
    }
}

void s_slider::position_to_value(double x, int, int)
{
    // With width 200 and range 1 to 200, x = 50 gives 0.25 * 199 + 1 = 50.75. A pointer dragged
    // past either edge gives a value outside the range, which set_value clamps.
    if (width() != 0)
        set_value(x / width() * (max - min) + min);
}

void s_slider::set_value(double x)
{
    value = std::clamp(x, std::min(min, max), std::max(min, max));
    invalidate();
}

void s_slider::begin_typing()
{
    input_state = TYPING;
    typed_text.clear();
    dragging = 0;
}

void s_slider::commit_typing()
{
    input_state = IDLE;
    // An entry without a number leaves the stored value alone.
    if (is_number_text(typed_text))
        set_value(display_to_value(std::strtod(typed_text.c_str(), nullptr)));
    typed_text.clear();
    invalidate();
}

void s_slider::type_key(int vk)
{
    // Entry starts before the key is looked at, so the digit that opens it is also its first
    // character.
    if (input_state != TYPING && vk != VK_SHIFT)
        begin_typing();
    if (vk >= '0' && vk <= '9')
        typed_text += static_cast<char>(vk);
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        typed_text += static_cast<char>('0' + vk - VK_NUMPAD0);
    else if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD)
        typed_text += '.';
    else if (vk == VK_RETURN)
        commit_typing();
    else if (vk == VK_ESCAPE) {
        input_state = IDLE;
        typed_text.clear();
    }
    // Enter and Esc have emptied the text by now, so they give no preview.
    if (is_number_text(typed_text)) {
        typed_value = display_to_value(std::strtod(typed_text.c_str(), nullptr));
        invalidate();
    }
}

} // namespace paint
