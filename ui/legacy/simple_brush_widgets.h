// The brush-bound widgets of the first-generation simple panels: the flat slider of one brush
// parameter and the check box of one brush switch.  Each follows the current brush through a
// brush listener (showing the parameter, greyed when it does not apply) and writes the brush
// when the user moves it; the slider's own value changes only when the brush reports back.
#pragma once

#include "brush/brush_mgr.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/flat_slider.h"

namespace paint {

// Whether a parameter's slider shows one decimal: not the rotation angles 27, 31 and 32.
bool brush_param_shows_decimal(int id);
// The brush-size circle of that size on the active canvas view (hidden without `show`);
// nothing without one.
void show_brush_size_on_active_view(double size, bool show);

class s_brush_slider : public s_slider {
public:
    explicit s_brush_slider(void* owner = nullptr);
    ~s_brush_slider() override;

    // The parameter's caption, range, shown maximum, bar colour and decimals from the brush
    // vocabulary; the value is not read.
    void set_param(int id);
    // Writes the clamped value into the current brush (the size with its preview on the active
    // view while dragging); nothing without a brush.
    void set_value(double x) override;
    void refresh(c_brush* brush, c_brush* old) { param_changed(brush, BP_ALL); }
    // For the slider's id or 999: the brush's value.
    void param_changed(c_brush* brush, int id);
    void update_enabled();

    class c_brush_ctrl_ui : public c_brush_ui {
    public:
        explicit c_brush_ctrl_ui(s_brush_slider* s) : slider(s) {}
        void on_brush_switched(c_brush* brush, c_brush* old) override;
        void on_param_changed(c_brush* brush, int id) override;
        s_brush_slider* slider;
    };

    int brush_param_id = 0;
    c_brush_ctrl_ui listener{this};
};

class s_brush_check_box : public TQVCheckBox {
public:
    explicit s_brush_check_box(void* owner = nullptr);
    ~s_brush_check_box() override;

    // The caption in the text colour 0x1E1E1E.
    void paint() override;
    // The mark into the current brush: antialiasing for 11, the parameter as 0 or 1 otherwise.
    void on_changed() override;
    // The parameter's caption, then the current brush's state.
    void set_param(int id);
    void refresh(c_brush* brush, c_brush* old) { param_changed(brush, BP_ALL); }
    // For the box's id or 999: the brush's state, shown at once; without a brush the mark stays.
    void param_changed(c_brush* brush, int id);
    void update_enabled();

    class c_brush_ctrl_ui : public c_brush_ui {
    public:
        explicit c_brush_ctrl_ui(s_brush_check_box* b) : box(b) {}
        void on_brush_switched(c_brush* brush, c_brush* old) override;
        void on_param_changed(c_brush* brush, int id) override;
        s_brush_check_box* box;
    };

    int brush_param_id = 0;
    c_brush_ctrl_ui listener{this};
};

} // namespace paint
