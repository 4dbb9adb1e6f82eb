/*
 * Keeps controls in step with their parameters by polling. Constructors register the control with
 * the idle pass and destructors take it out, so that the pass is not left with a pointer to a
 * deleted control. The idle steps of the sliders and the check box look the parameter up by id
 * each time and touch the control just when the values differ.
 */
#include "ui/legacy/param_controls.h"

#include "toolkit/sgui/idle_controls.h"
#include "ui/legacy/param_binding.h"

namespace paint {

namespace {

// The slider's idle step, shared by both slider classes: the parameter is looked up again
// (double first), and the slider takes its value when it differs.
void follow_param(TQVSlider& slider, c_d_param*& d, c_i_param*& i)
{
    // A held slider is left alone, so that the parameter's value does not pull it back during a
    // drag.
    if (slider.left_button_down)
        return;
    d = g_config ? g_config->find_double_param(slider.param_id) : nullptr;
    // An id found as a double is not looked up as an int, so at most one of the two pointers is
    // set and one of the updates below can run.
    i = d || !g_config ? nullptr : g_config->find_int_param(slider.param_id);
    if (d && *d->variable != slider.value)
        slider.set_value(*d->variable);
    if (i && static_cast<double>(*i->variable) != slider.value)
        slider.set_value(*i->variable);
}

} // namespace

TParamSlider::TParamSlider(void* owner) : TQVSlider(owner)
{
    app_add_idle_graphic(this);
}

TParamSlider::~TParamSlider()
{
    app_remove_idle_graphic(this);
}

void TParamSlider::on_idle()
{
    follow_param(*this, d_param, i_param);
}

TParamSlider2::TParamSlider2(void* owner) : TQVSlider(owner)
{
    app_add_idle_graphic(this);
}

TParamSlider2::~TParamSlider2()
{
    app_remove_idle_graphic(this);
}

void TParamSlider2::on_idle()
{
    follow_param(*this, d_param, i_param);
}

TParamCheckBox::TParamCheckBox(void* owner) : TQVCheckBox(owner)
{
    app_add_idle_graphic(this);
}

TParamCheckBox::~TParamCheckBox()
{
    app_remove_idle_graphic(this);
}

void TParamCheckBox::on_idle()
{
    if (left_button_down)
        return;
    b_param = g_config ? g_config->find_bool_param(param_id) : nullptr;
    if (b_param && *b_param->variable != is_checked())
        show_checked(*b_param->variable);
}

TParamMenuList::TParamMenuList(void* owner) : TMenuList(owner)
{
    // Uses the list of idle controls, not the idle graphics of the sliders and the check box; the
    // destructor has to name the same list.
    app_add_idle_control(this);
}

TParamMenuList::~TParamMenuList()
{
    app_remove_idle_control(this);
}

TParamSlider* create_param_slider(TControl* parent, int param_id)
{
    auto* slider = new TParamSlider;
    // Bound before it joins the parent, so it arrives there with its caption, range and value in
    // place.
    bind_slider_param(slider, param_id);
    slider->set_parent(parent);
    return slider;
}

TParamSlider2* create_param_slider2(TControl* parent, int param_id)
{
    auto* slider = new TParamSlider2;
    bind_slider_param(slider, param_id);
    slider->set_parent(parent);
    return slider;
}

TParamCheckBox* create_param_check_box(TControl* parent, int param_id)
{
    auto* box = new TParamCheckBox;
    bind_check_box_param(box, param_id);
    box->set_parent(parent);
    return box;
}

} // namespace paint
