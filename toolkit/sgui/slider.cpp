/*
 * Turns mouse positions and typed digits into a clamped value and draws the slider from it.
 * Dragging goes through move_thumb_to and the virtual value_from_x, typing through entry_key and
 * commit_entry; both end in set_value followed by changed, which writes the parameter and fires
 * the event. The mode field decides what a drag, a release and a paint mean. TQVSlider2 replaces
 * just the two mappings between position and value, using a table built in on_resize, and falls
 * back to the linear ones while it has no table.
 */
#include "toolkit/sgui/slider.h"

#include "foundation/bad_alloc.h"
#include "foundation/config.h"
#include "foundation/gdi_helpers.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr int32_t BUTTON_FACE = static_cast<int32_t>(0x8000000F);
constexpr int32_t DISABLED_GREY = 0x808080;
// Track pixels lost at each end.
constexpr int MARGIN = 5;
// Table entries per pixel of track, and the finer drag's ratio.
constexpr int FINE = 8;

// Either source is enough: the program's own key state or the flag sent with the mouse message.
bool shift_held(int keys)
{
    return paint::key_state.shift != 0 || (keys & MK_SHIFT) != 0;
}

// A typed text that stands for a number.
bool is_number(const std::string& text)
{
    // A lone period or minus would be read as 0 by strtod and set the value by accident.
    return !text.empty() && text != "." && text != "-";
}

} // namespace

std::string slider_number_text(double shown)
{
    const double magnitude = std::fabs(shown) * 10;
    // Works in whole tenths: 12.34 gives 123, then "12" and ".3". The cap keeps the cast within 64
    // bits; a NaN fails the comparison and gets the cap as well.
    const int64_t n = magnitude < 9.0e17 ? static_cast<int64_t>(magnitude) : INT64_C(900000000000000000);
    std::string text = std::to_string(n / 10);
    if (n % 10 != 0)
        text += "." + std::to_string(n % 10);
    // The test on n avoids "-0" for something like -0.04.
    if (shown < 0 && n != 0)
        text = "-" + text;
    return text;
}

TQVSlider::TQVSlider(void* owner)
    : font_size(ui_config_int("slider_font_size", 8)),
      font_face(ui_config_string("slider_font_name", "MSゴシック"))
{
    this->owner = owner;
    set_height(ui_config_int("slider_height", 20));
}

TQVSlider::~TQVSlider()
{
    if (font_)
        DeleteObject(font_);
}

// Made at first use and kept until the destructor, so a later change of size or face has no
// effect. Adding 36, half of 72, rounds to nearest: 8 points give 804 / 72 = 11 pixels.
HFONT TQVSlider::font()
{
    // The size in points at 96 dots an inch.
    if (!font_)
        font_ = create_font(0, (font_size * 96 + 36) / 72, font_face, false, false);
    return font_;
}

double TQVSlider::linear_value_from_x(double x)
{
    if (style == 1)
        return 0;
    // Throws a string literal, so only a handler for const char* or a catch-all receives it.
    if (style != 0)
        throw "nop";
    const int track = track_width() - 2 * MARGIN;
    if (track == 0)
        return maximum;
    // With a track width of 110 and range 0 to 100, x = 30 gives 25 * 100 / 100 = 25. The clamp
    // sorts the ends first because the minimum may be the larger one.
    const double v = minimum + (x - MARGIN) * (maximum - minimum) / track;
    return std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
}

double TQVSlider::linear_x_from_value(double v)
{
    if (static_cast<int64_t>(maximum - minimum) == 0)
        return MARGIN;
    return MARGIN + (v - minimum) * (track_width() - 2 * MARGIN) / (maximum - minimum);
}

double TQVSlider::value_from_x(double x)
{
    return linear_value_from_x(x);
}

double TQVSlider::x_from_value(double v)
{
    return linear_x_from_value(v);
}

void TQVSlider::changed()
{
    // The parameter is written before the event, so a handler that reads it finds the new value.
    if (param_id != 0 && paint::g_config)
        paint::g_config->set_param(param_id, value);
    on_change.invoke(this);
    after_change();
}

void TQVSlider::set_range(double min, double max)
{
    minimum = min;
    maximum = max;
    value = std::clamp(value, std::min(min, max), std::max(min, max));
    invalidate();
}

void TQVSlider::set_int_range(int min, int max)
{
    set_range(min, max);
    divisor = 1;
    // With the scale equal to the maximum, to_display returns the value unchanged.
    display_scale = max;
}

void TQVSlider::set_value(double v)
{
    v = std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
    // Cuts towards zero to a multiple of 1 / divisor: with divisor 4, 0.7 becomes 2 / 4 = 0.5. A
    // divisor of 0 leaves the value as it is.
    if (divisor > 0)
        v = std::trunc(v * divisor) / divisor;
    const bool differs = v != value;
    value = v;
    if (differs && maximum != 0)
        invalidate();
}

void TQVSlider::set_value_notify(double v)
{
    set_value(v);
    changed();
}

// With maximum 1 and display scale 100, a typed 25 becomes 0.25, and to_display turns it back into
// 25.
double TQVSlider::from_display(double shown) const
{
    return shown * maximum / display_scale;
}

double TQVSlider::to_display(double v) const
{
    if (display_scale == maximum || maximum == 0)
        return v;
    return v / maximum * display_scale;
}

void TQVSlider::move_thumb_to(double x)
{
    const double v = value_from_x(x);
    if (v == value)
        return;
    set_value(v);
    changed();
}

void TQVSlider::on_left_down(int x, int, int keys)
{
    if (x < track_width()) {
        mode = MODE_DRAG;
        pressed = 1;
        drag_anchor = x;
        fine_dragging = shift_held(keys) ? 1 : 0;
        move_thumb_to(x);
        return;
    }
    if (popup_menu) {
        release_toolkit_capture();
        const POINT o = client_origin();
        popup_menu->popup_for(this, o.x, o.y + height());
    }
    mode = MODE_IDLE;
}

void TQVSlider::on_left_drag(int x, int, int keys)
{
    if (mode != MODE_DRAG)
        return;
    const bool shift = shift_held(keys);
    // The anchor is taken where Shift first goes down, so the thumb does not jump. From anchor
    // 100, a pointer at 140 counts as 105.
    if (!fine_dragging && shift) {
        drag_anchor = x;
        fine_dragging = 1;
    }
    move_thumb_to(shift ? drag_anchor + static_cast<double>(x - drag_anchor) / FINE : x);
}

void TQVSlider::on_left_up(int, int, int)
{
    // A left press sets drag or idle mode, so entry mode here means that typing began while the
    // button was down.
    if (mode == MODE_ENTRY) {
        commit_entry();
    } else if (mode == MODE_DRAG) {
        pressed = 0;
        // Fires the event directly instead of through changed, as the drag has already written the
        // parameter.
        on_change.invoke(this);
        after_change();
        mode = MODE_IDLE;
    }
}

void TQVSlider::on_right_down(int, int, int)
{
    mode = MODE_ENTRY;
    typed_text.clear();
    pressed = 0;
    invalidate();
}

void TQVSlider::entry_key(int vk)
{
    if (vk == VK_SHIFT)
        return;
    // The key that starts entry is also used: 5 pressed while idle gives the text "5". Virtual-key
    // codes of the digit row equal the characters '0' to '9', hence the plain cast below.
    if (mode != MODE_ENTRY) {
        mode = MODE_ENTRY;
        typed_text.clear();
        pressed = 0;
    }
    if (vk >= '0' && vk <= '9')
        typed_text += static_cast<char>(vk);
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        typed_text += static_cast<char>('0' + vk - VK_NUMPAD0);
    else if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD)
        typed_text += '.';
    else if (vk == VK_RETURN)
        commit_entry();
    else if (vk == VK_ESCAPE) {
        mode = MODE_IDLE;
        typed_text.clear();
    }
    if (is_number(typed_text))
        typed_value = from_display(std::strtod(typed_text.c_str(), nullptr));
    invalidate();
}

void TQVSlider::commit_entry()
{
    // The mode is left before the value is sent, so change handlers find the slider idle. Without
    // a usable number the old value stays and nothing is sent.
    mode = MODE_IDLE;
    if (is_number(typed_text))
        set_value_notify(from_display(std::strtod(typed_text.c_str(), nullptr)));
    typed_text.clear();
    invalidate();
}

void TQVSlider::paint()
{
    if (style != 0)
        return;
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    HDC dc = c.handle();
    const int h = height(), tw = track_width(), q = h / 4;
    // During entry the typed number moves the thumb before it is committed; with maximum 100, a
    // typed 500 shows as 100.
    const double shown = std::clamp(mode == MODE_ENTRY ? typed_value : value, std::min(minimum, maximum),
                                    std::max(minimum, maximum));
    SelectObject(dc, font());
    c.brush().set_color(BUTTON_FACE);
    c.fill_rect(client_rect());
    const COLORREF ink = is_enabled() ? 0 : DISABLED_GREY;
    SetTextColor(dc, ink);
    c.text_out_transparent(q, 0, caption);
    // The groove.
    c.draw_sunken_edge(q, h - q - 1, tw - q, h - q + 1);
    // The thumb.
    const int x = static_cast<int>(x_from_value(shown)), y = h - q;
    c.pen().set_color(static_cast<int32_t>(ink));
    c.brush().set_color(BUTTON_FACE);
    c.fill_rect(RECT{x - 3, y - q, x + 3, y + q});
    c.draw_raised_edge(x - 3, y - q, x + 3, y + q);
    const std::string text = slider_number_text(to_display(shown)) + suffix;
    c.text_out_transparent(tw - q - c.text_width(text), 0, text);
}

void TQVSlider2::on_resize()
{
    // A track width of 110 gives 100 * 8 = 800 entries.
    const int count = (track_width() - 2 * MARGIN) * FINE;
    if (count <= 0) {
        table_count = count;
        table.clear();
        return;
    }
    try {
        table.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        // Leaves the empty state before throwing, so the mappings work linearly afterwards.
        table = std::vector<double>();
        table_count = 0;
        throw paint::qv_bad_alloc();
    }
    // With base 1.04 the entries rise from 0 to about 49.3, while the middle one is about 6.1, so
    // half the track covers roughly the first 12 percent of the range.
    for (int i = 0; i < count; ++i)
        table[static_cast<size_t>(i)] = std::pow(base, static_cast<double>(i) * 100 / count) - 1;
    table_count = count;
    table_high = table.back();
}

double TQVSlider2::value_from_x(double x)
{
    if (table_count <= 0)
        return linear_value_from_x(x);
    const int64_t index = std::clamp<int64_t>(static_cast<int64_t>((x - MARGIN) * FINE), 0, table_count - 1);
    const double entry = table[static_cast<size_t>(index)];
    double v = value;
    // Scales the entry by the table's span; if that span is 0 the current value is kept.
    if (table_high != table_low)
        v = minimum + entry * (maximum - minimum) / (table_high - table_low);
    return std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
}

double TQVSlider2::x_from_value(double v)
{
    if (table_count <= 0)
        return linear_x_from_value(v);
    double t = v - minimum;
    if (maximum - minimum != 0)
        t *= (table_high - table_low) / (maximum - minimum);
    // The inverse mapping: finds the first entry not below t, which needs a rising table. Entry
    // 400 gives 400 / 8 = 50 and so x = 55. A value beyond the last entry uses the last one.
    const auto it = std::lower_bound(table.begin(), table.begin() + table_count, t);
    const int64_t i = it == table.begin() + table_count ? table_count - 1 : it - table.begin();
    return MARGIN + static_cast<double>(i / FINE);
}
