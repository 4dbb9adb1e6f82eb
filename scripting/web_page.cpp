#include "scripting/web_page.h"

#include "scripting/console.h"
#include "scripting/local_network.h"
#include "ui/panels/layer_cmd_ctrls.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/layer_prop_ctrls.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_control_factory.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/swatch_control.h"

#include <QPushButton>
#include <QStringList>
#include <QWebView>

namespace {

// An object parameter by exact name, the first match; `def` when absent.
QString param_text(const QStringList& names, const QStringList& values, const char* name, const QString& def)
{
    const int i = names.indexOf(QLatin1String(name));
    return i >= 0 && i < values.size() ? values[i] : def;
}

// An integer parameter: -1 when absent, 0 for text that is no number.
int param_int(const QStringList& names, const QStringList& values, const char* name)
{
    const int i = names.indexOf(QLatin1String(name));
    return i >= 0 && i < values.size() ? values[i].toInt() : -1;
}

// What a factory row is given: the page's view and the object's parameters.
struct c_plugin_args {
    QWidget* view;
    const QStringList& names;
    const QStringList& values;
};

struct c_plugin_row {
    const char* class_id;
    QWidget* (*make)(const c_plugin_args& args);
};

QWidget* make_hsv(const c_plugin_args& a)
{
    auto* w = new FHsvCtrl(a.view);
    const int size = param_int(a.names, a.values, "size");
    if (size != -1) {
        w->setMinimumWidth(size);
        w->setMinimumHeight(size);
    }
    return w;
}

QWidget* make_brush_control(const c_plugin_args& a)
{
    return paint::create_brush_control(paint::brush_param_id(param_text(a.names, a.values, "kind", QString())));
}

// clang-format off
const c_plugin_row k_plugins[] = {
    {"FBColorCtrl",           [](const c_plugin_args&) -> QWidget* { return new CFBColorCtrl; }},
    {"HsvCtrl",               make_hsv},
    {"RSlider",               [](const c_plugin_args&) -> QWidget* { return new CRSlider; }},
    {"GSlider",               [](const c_plugin_args&) -> QWidget* { return new CGSlider; }},
    {"BSlider",               [](const c_plugin_args&) -> QWidget* { return new CBSlider; }},
    {"HSlider",               [](const c_plugin_args&) -> QWidget* { return new CHSlider; }},
    {"SSlider",               [](const c_plugin_args&) -> QWidget* { return new CSSlider; }},
    {"VSlider",               [](const c_plugin_args&) -> QWidget* { return new CVSlider; }},
    {"SwatchControl",         [](const c_plugin_args&) -> QWidget* { return new QTSwatchControl; }},
    {"BrushControl",          make_brush_control},
    {"LayerControl",          [](const c_plugin_args&) -> QWidget* { return new LayerCtrls; }},
    {"LayerBlendModeControl", [](const c_plugin_args&) -> QWidget* { return new LayerBlendModeCtrl; }},
    {"LayerOpacitySlider",    [](const c_plugin_args&) -> QWidget* { return new LayerOpacitySlider; }},
    {"LayerLockAlpha",        [](const c_plugin_args&) -> QWidget* { return new LayerPropCheck(LayerPropCheck::KIND_LOCK_ALPHA); }},
    {"LayerGroupPrev",        [](const c_plugin_args&) -> QWidget* { return new LayerPropCheck(LayerPropCheck::KIND_GROUP_PREV); }},
    {"LayerCmd",              [](const c_plugin_args&) -> QWidget* { return new CLayerCmdCtrl; }},
    {"BrushSet",              [](const c_plugin_args&) -> QWidget* { return new QBrushSetPanel; }},
    {"Console",               [](const c_plugin_args&) -> QWidget* { return new paint::Console; }},
    // Any other class id: an empty button, so that the page keeps its layout.
    {nullptr,                 [](const c_plugin_args& a) -> QWidget* { return new QPushButton(a.view); }},
};
// clang-format on

struct c_brush_param_name {
    const char* name;
    int id;
};

// clang-format off
const c_brush_param_name k_brush_params[] = {
    {"size", 1}, {"opacity", 2}, {"spacing", 3}, {"mix", 4}, {"supplement", 5}, {"texture", 6},
    {"texture_bitmap", 7}, {"blend_mode", 8}, {"bitmap", 9}, {"prs_mode", 10}, {"anti_alias", 11},
    {"interpolate_bezier", 12}, {"mix_s", 13}, {"mix_layer", 52}, {"jitter_h", 53}, {"jitter_s", 54},
    {"jitter_v", 55}, {"prs_curve_size", 201}, {"prs_curve_opacity", 202}, {"prs_curve_supplement_back", 204},
    {"supplement_s", 14}, {"mix_mode", 15}, {"correct", 16}, {"blur_canvas", 18}, {"rotate", 20},
    {"texture_effect", 21}, {"type", 22}, {"airbrush", 23}, {"jitter", 24}, {"rot_mode", 25},
    {"random_size", 26}, {"random_rot", 27}, {"min_size", 28}, {"min_opacity", 29}, {"reverse_texture", 30},
    {"const_rot", 31}, {"point_rot", 32}, {"brush_circle", 33}, {"hosei_type", 34}, {"lattice", 35},
    {"lattice_kyutyaku", 36}, {"water_border_width", 37}, {"water_border_opacity", 38}, {"prs_size", 99},
    {"prs_opacity", 98}, {"prs_jitter", 39}, {"prs_lattice", 40}, {"prs_supplement", 41}, {"prs_spacing", 42},
    {"prs_border_width", 43}, {"hosei_quality", 44}, {"hosei_strength", 45}, {"alpha_jitter", 46},
    {"alpha_opacity", 47}, {"ps_opacity", 48}, {"alpha_mix1", 49}, {"alpha_mix2", 50}, {"syoukyo", 51},
    {"prs_curve_supplement", 203}, {"prs_curve_erase", 205},
};
// clang-format on


} // namespace

WebPage::WebPage(QObject* parent) : QWebPage(parent)
{
    paint::keep_page_local(this);
}

QObject* WebPage::createPlugin(const QString& class_id, const QUrl&, const QStringList& names,
                               const QStringList& values)
{
    const c_plugin_args args{view(), names, values};
    QWidget* widget = nullptr;
    for (const c_plugin_row& row : k_plugins) {
        if (!row.class_id || class_id == QLatin1String(row.class_id)) {
            widget = row.make(args);
            break;
        }
    }
    if (!widget)
        return nullptr;
    const int width = param_int(names, values, "width");
    if (width != -1)
        widget->setMinimumWidth(width);
    const int height = param_int(names, values, "height");
    if (height != -1)
        widget->setMinimumHeight(height);
    return widget;
}

namespace paint {

int brush_param_id(const QString& name)
{
    for (const c_brush_param_name& entry : k_brush_params)
        if (name == QLatin1String(entry.name))
            return entry.id;
    return 1;
}

} // namespace paint
