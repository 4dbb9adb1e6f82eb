// The first-generation controls of numeric brush parameters and pressure curves: the linear and
// the exponential toolkit slider bound to a brush parameter, the curve control of a pressure
// curve, their set-up table (caption, range, shown maximum and step of each parameter,
// brush_sliders.cpp), the creators that read their metrics from "ui.cfg", and the factory that
// picks the control of a parameter id.  Each control follows the current brush through a brush
// listener and writes the brush when the user moves it.
#pragma once

#include "brush/brush_mgr.h"
#include "toolkit/sgui/slider.h"
#include "ui/legacy/spline_ctrl.h"

#include <string>

namespace paint {

class s_brush_check_box;

// The linear slider; its parameter id is the toolkit slider's.
class TBrushSlider : public TQVSlider {
public:
    explicit TBrushSlider(void* owner = nullptr);
    ~TBrushSlider() override;
    // A brush slider writes the brush, never a setting: the change event and `after_change`.
    void changed() override;
    // The value into the current brush (apply_brush_slider_value).
    void after_change() override;
    // The current brush's value (nothing without a brush or a parameter).
    void update_value();
    void update_enabled();

    class c_brush_ctrl_ui : public c_brush_ui {
    public:
        explicit c_brush_ctrl_ui(TBrushSlider* s) : slider(s) {}
        void on_brush_switched(c_brush* brush, c_brush* old) override;
        void on_param_changed(c_brush* brush, int id) override;
        TBrushSlider* slider;
    };
    c_brush_ctrl_ui listener{this};
};

// The exponential slider; it never greys itself.
class TBrushSlider2 : public TQVSlider2 {
public:
    explicit TBrushSlider2(void* owner = nullptr);
    ~TBrushSlider2() override;
    void changed() override;
    void after_change() override;
    void update_value();

    class c_brush_ctrl_ui : public c_brush_ui {
    public:
        explicit c_brush_ctrl_ui(TBrushSlider2* s) : slider(s) {}
        void on_brush_switched(c_brush* brush, c_brush* old) override;
        void on_param_changed(c_brush* brush, int id) override;
        TBrushSlider2* slider;
    };
    c_brush_ctrl_ui listener{this};
};

// The curve control of a pressure curve (201 to 205): loads the brush's curve text when it
// differs from the last one loaded or written, and writes every edit back.
class TBrushSplineCtrl : public TSplineCtrl {
public:
    explicit TBrushSplineCtrl(void* owner = nullptr);
    ~TBrushSplineCtrl() override;
    // The edited curve's text into the current brush.
    void on_curve_changed() override;
    // The brush's text, loaded only when it differs from the cached one; a text that is no
    // curve shows the straight curve and stays in the brush.
    void update_curve();
    void update_enabled();

    class c_brush_ctrl_ui : public c_brush_ui {
    public:
        explicit c_brush_ctrl_ui(TBrushSplineCtrl* c) : ctrl(c) {}
        void on_brush_switched(c_brush* brush, c_brush* old) override;
        void on_param_changed(c_brush* brush, int id) override;
        TBrushSplineCtrl* ctrl;
    };

    int brush_param_id = 0;
    c_brush_ctrl_ui listener{this};
    std::string cached_curve;
};

// The set-up row of the id (a parameter of the brush vocabulary without a row takes its
// vocabulary's caption, range and shown maximum; any other id leaves the slider untouched).
void setup_brush_slider(TQVSlider* slider, int id);
// Caption, range and id, then the current brush's value.
void setup_brush_slider_range(TQVSlider* slider, int id, const std::string& caption, double min, double max);
// The value into the current brush: the size with its preview on the active view (shown while
// `dragging`), any other parameter through the brush manager.  Nothing without a brush or for
// id 0.
void apply_brush_slider_value(int id, double value, bool dragging);

TBrushSlider* create_brush_slider(int id);
TBrushSlider2* create_brush_slider2(int id);
TBrushSplineCtrl* create_brush_spline_ctrl(int id);
s_brush_check_box* create_brush_check_box(int id);
// A new control (without parent) for the parameter: an exponential slider for 1, 3, 5 and 24,
// a linear one for the other numeric parameters, a check box, a mode list, or the curve control
// of 201 to 205; null for an id without a control.
TControl* create_brush_param_ctrl(int id);

} // namespace paint
