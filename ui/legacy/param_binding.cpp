/*
 * Loads a control with the present state of a parameter. Each bind function stores the id before
 * it tests g_config, so a control bound without settings can still be matched by a later lookup,
 * and then copies what it finds. An unknown id leaves the rest of the control as it was.
 */
#include "ui/legacy/param_binding.h"

#include "foundation/config.h"
#include "toolkit/sgui/slider.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/menu_list.h"

void bind_slider_param(TQVSlider* slider, int param_id)
{
    if (!slider)
        return;
    slider->param_id = param_id;
    if (!paint::g_config)
        return;
    if (const paint::c_i_param* p = paint::g_config->find_int_param(param_id)) {
        slider->divisor = 1;
        slider->caption = p->name;
        // The range goes in before the value, so that the value is not set against the range of an
        // earlier binding.
        slider->set_range(p->min, p->max);
        slider->display_scale = p->display_max;
        slider->set_value(*p->variable);
    } else if (const paint::c_d_param* d = paint::g_config->find_double_param(param_id)) {
        slider->caption = d->name;
        slider->set_range(d->min, d->max);
        slider->display_scale = d->display_max;
        slider->set_value(*d->variable);
    }
}

void bind_check_box_param(TQVCheckBox* box, int param_id)
{
    if (!box)
        return;
    box->param_id = param_id;
    if (!paint::g_config)
        return;
    if (const paint::c_b_param* p = paint::g_config->find_bool_param(param_id)) {
        box->set_caption(p->name);
        box->show_checked(*p->variable);
    }
}

void bind_menu_list_param(TMenuList* list, int param_id)
{
    if (!list)
        return;
    list->param_id = param_id;
    if (!paint::g_config)
        return;
    if (const paint::c_s_param* p = paint::g_config->find_string_param(param_id))
        list->select_text(*p->variable);
}

void paint_control_now(TControl* control)
{
    // Paints within the call instead of asking for a later repaint through invalidate.
    if (control && control->has_window())
        control->paint();
}
