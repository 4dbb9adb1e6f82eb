// The flat bar slider of the first-generation simple panels: a light box with a coloured bar
// from the left edge to the value, the caption at the left and the shown number at the right.
// The left button sets the value from the pointer (eight times finer from the point where Shift
// was pressed); the right button starts typed entry, fed by `type_key` with virtual-key codes,
// which Enter (or a left release) commits and Esc leaves.
#pragma once

#include "toolkit/sgui/control.h"

#include <cstdint>
#include <string>

namespace paint {

class s_slider : public sgui::TGraphicControl2 {
public:
    enum { IDLE = 0, DRAGGING = 1, TYPING = 2 };

    // The caption "ｻｲｽﾞ", range 1 to 200 shown as is, value 100.1.
    explicit s_slider(void* owner = nullptr);

    // Nothing when max equals min.
    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    // Commits typed entry; ends a drag with one more step at the release position.
    void on_left_up(int x, int y, int keys) override;
    void on_right_down(int x, int y, int keys) override { begin_typing(); }
    // The value at a pointer position: x / width across the range (nothing for width 0).
    virtual void position_to_value(double x, int y, int keys);
    // Stores the value clamped to the range and repaints.
    virtual void set_value(double x);

    // "12.3" for 12.34 and "12" for 12.0 with one decimal; the whole part without.
    static std::string format_value(double x, bool one_decimal);
    // The value a shown number stands for: max * shown / display maximum.
    double display_to_value(double shown) const;
    // False for "", "." and "-".
    static bool is_number_text(const std::string& text);
    void begin_typing();
    void commit_typing();
    // A virtual-key code of typed entry: digits (and keypad digits), the period (190, 110),
    // Enter (13) and Esc (27); any key but Shift starts entry first.
    void type_key(int vk);

    double value = 100.1;
    double min = 1.0;
    double max = 200.0;
    double display_max = 200.0;
    int32_t drag_anchor = 0;
    uint8_t fine_drag = 0;
    int32_t one_decimal = 1;
    uint8_t dragging = 0;
    // A Windows colour value: red 180, green 180, blue 255.
    int32_t bar_color = 0xFFB4B4;
    int32_t input_state = IDLE;
    std::string typed_text;
    double typed_value = 0;

private:
    void drag_step(int x, int y, int keys);
};

} // namespace paint
