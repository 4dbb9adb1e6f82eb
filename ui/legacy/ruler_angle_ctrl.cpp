/*
 * Joins a check box, a slider and a preset button into one control for the ruler angle. Presets
 * act on the slider, whose change event reaches on_angle_changed, while the application listener
 * reports a new ruler kind to update_enabled. The children are made and deleted here, and the
 * listener is registered just while they exist.
 */
#include "ui/legacy/ruler_angle_ctrl.h"

#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/ruler_set.h"
#include "seams/app/document_host.h"
#include "toolkit/sgui/popup_button.h"
#include "ui/legacy/param_binding.h"
#include "ui/legacy/param_controls.h"
#include "view/canvas_rulers.h"

#include <string>

namespace paint {

namespace {

int angle_changed(void* control, void*)
{
    // The event carries the RulerAngleCtrl pointer given to TEvent as void, so it must be cast
    // back to exactly that type.
    static_cast<RulerAngleCtrl*>(control)->on_angle_changed();
    return 0;
}

void delete_owned_child(TControl* parent, TControl* child)
{
    parent->remove_child(child);
    delete child;
}

void set_enabled_look(TControl* control, bool on)
{
    if (control->is_enabled() == on)
        return;
    control->set_enabled_flag(on);
    control->invalidate();
}

} // namespace

RulerAngleCtrl::RulerAngleCtrl()
    : slider(new TParamSlider), check_box(new TParamCheckBox), preset_button(new TSliderPopupButton)
{
    slider->set_parent(this);
    slider->on_change = TEvent(&angle_changed, this);
    bind_slider_param(slider, prm_id::ruler_angle);
    check_box->set_parent(this);
    bind_check_box_param(check_box, prm_id::ruler_angle_on);
    preset_button->set_parent(this);
    preset_button->target_slider = slider;
    preset_button->add_item("0(水平)", 0);
    preset_button->add_item("90(垂直)", 90);
    for (int angle = 0; angle < 180; angle += 15)
        preset_button->add_sub_item(std::to_string(angle), angle);
    // Registered after the children are set up, because a ruler change goes straight to the slider
    // and the check box.
    app_add_listener(&listener);
    update_enabled(prm::ruler_kind);
}

RulerAngleCtrl::~RulerAngleCtrl()
{
    app_remove_listener(&listener);
    // The preset button goes before the slider, since its target_slider points there.
    delete_owned_child(this, preset_button);
    delete_owned_child(this, check_box);
    delete_owned_child(this, slider);
}

void RulerAngleCtrl::on_resize()
{
    const int w = width();
    const int h = height();
    check_box->set_bounds(0, 0, 15, h - 1);
    // The 29 is 15 for the box plus 14 for the preset button: at w = 200 the slider runs from 15
    // to 186, where the button starts.
    slider->set_bounds(15, 0, w - 29, h);
    preset_button->set_bounds(w - 14, 8, 14, h - 8);
}

void RulerAngleCtrl::update_enabled(int kind)
{
    const bool on = kind == RULER_LINE || kind == RULER_PARALLEL;
    set_enabled_look(slider, on);
    set_enabled_look(check_box, on);
}

void RulerAngleCtrl::on_angle_changed()
{
    check_box->set_checked(true);
    CPicture* picture = get_active_pic();
    // The call is a toggle, so without the test it would hide rulers that are already shown.
    if (picture && !picture->rulers_shown)
        toggle_rulers(picture);
}

} // namespace paint
