/*
 * Ties sliders and check boxes to registry parameters by id. Binding copies the caption, range and
 * current value from the registry into the widget, and the change hooks send the widget's value
 * back under the recorded id. An id of 0 means unbound and suppresses the write.
 */
#include "ui/panels/param_widgets.h"

#include "foundation/config.h"


namespace {

QString param_name(const std::string& name)
{
    return QString::fromLocal8Bit(name.c_str());
}

// The binding the three sliders share.
void bind_slider(CSlider& slider, int id)
{
    // Recorded before the registry test, so that later changes are written once a registry exists.
    slider.user_value = id;
    const paint::c_config* config = paint::g_config;
    if (!config)
        return;
    if (const paint::c_i_param* p = config->find_int_param(id)) {
        // Only the int branch sets decimals; a double parameter keeps the slider's own default.
        slider.decimals = 0;
        slider.caption_text = param_name(p->name);
        slider.set_range(p->min, p->max);
        slider.scale = p->display_max;
        slider.set_value(*p->variable);
    } else if (const paint::c_d_param* p = config->find_double_param(id)) {
        slider.caption_text = param_name(p->name);
        slider.set_range(p->min, p->max);
        slider.scale = p->display_max;
        slider.set_value(*p->variable);
    }
    slider.redraw();
}

// The registry truncates for an int parameter.
void write_slider(const CSlider& slider)
{
    if (slider.user_value != 0 && paint::g_config)
        paint::g_config->set_param(slider.user_value, slider.value());
}

// bind_param is not virtual, so the template calls the one of the concrete class. An id of 30502
// gives the name "param_30502".
template <class Widget>
Widget* made_bound(QWidget* parent, int id)
{
    auto* widget = new Widget;
    widget->bind_param(id);
    widget->setObjectName(QStringLiteral("param_%1").arg(id));
    widget->setParent(parent);
    return widget;
}

} // namespace

void QParamSlider::bind_param(int id)
{
    bind_slider(*this, id);
}

void QParamSlider::value_changed()
{
    write_slider(*this);
}

void QParamSlider2::bind_param(int id)
{
    bind_slider(*this, id);
}

void QParamSlider2::value_changed()
{
    write_slider(*this);
}

void QQVSlider::bind_param(int id)
{
    bind_slider(*this, id);
}

void QQVSlider::value_changed()
{
    write_slider(*this);
}

QParamCheckBox::QParamCheckBox() : QCheckBox(nullptr)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QCheckBox::stateChanged, this, &QParamCheckBox::state_changed);
}

void QParamCheckBox::bind_param(int id)
{
    // Set before setChecked, whose stateChanged signal runs state_changed at once and needs the
    // id.
    id_ = id;
    if (!paint::g_config)
        return;
    if (const paint::c_b_param* p = paint::g_config->find_bool_param(id)) {
        setText(param_name(p->name));
        setChecked(*p->variable);
    }
}

void QParamCheckBox::state_changed(int)
{
    if (id_ != 0 && paint::g_config)
        paint::g_config->set_bool_param(id_, isChecked());
}

void QParamMenuList::set_model()
{
    // The qualified name is required: this overload hides the base one that takes a model.
    CMenuList::set_model(&list_model);
}

QParamSlider* new_param_slider(QWidget* parent, int id)
{
    return made_bound<QParamSlider>(parent, id);
}

QParamSlider2* new_param_slider2(QWidget* parent, int id)
{
    return made_bound<QParamSlider2>(parent, id);
}

QParamCheckBox* new_param_check_box(QWidget* parent, int id)
{
    return made_bound<QParamCheckBox>(parent, id);
}
