// The ruler angle control of the first-generation panels: a check box that fixes the angle of
// the line and parallel-line rulers (setting 30505), a slider for that angle (setting 30504, 0
// to 180 degrees) and a preset button with 0, 90 and every 15 degrees.  The slider and the box
// are enabled only while the current ruler kind uses the angle.
#pragma once

#include "seams/app/app_clients.h"
#include "toolkit/sgui/control.h"

class TSliderPopupButton;

namespace paint {

class TParamSlider;
class TParamCheckBox;

class RulerAngleCtrl : public sgui::TWinControl2 {
public:
    class Listener : public AppListener {
    public:
        explicit Listener(RulerAngleCtrl* control) : control(control) {}
        void on_ruler_changed(int kind) override { control->update_enabled(kind); }
        RulerAngleCtrl* control;
    };

    // The slider, the check box and the preset button as children, then follows the current
    // ruler kind.
    RulerAngleCtrl();
    ~RulerAngleCtrl() override;

    // Check box (0, 0) 15 x h - 1, slider (15, 0) w - 29 x h, preset button (w - 14, 8)
    // 14 x h - 8.
    void on_resize() override;
    // The slider and the check box are enabled exactly for the line and parallel-line rulers;
    // a change repaints them.  The preset button keeps its state.
    void update_enabled(int kind);
    // A new angle (moved or picked from the presets): the angle is fixed, and hidden rulers of
    // the active picture are shown.
    void on_angle_changed();

    TParamSlider* slider;
    TParamCheckBox* check_box;
    TSliderPopupButton* preset_button;
    Listener listener{this};
};

} // namespace paint
