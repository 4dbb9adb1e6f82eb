/*
 * Turns plug-in objects in an HTML panel into native widgets. The web engine calls createPlugin
 * with a class id and two parallel lists of parameter names and values; the first table row that
 * fits the class id makes the widget, and the common width and height are applied afterwards.
 * Brush controls take a second step: their "kind" text is turned into a parameter id by
 * brush_param_id, which the rest of the program can call as well. Both tables are constant, so the
 * code keeps no state between calls.
 */
#include "scripting/web_page.h"

#include "brush/brush_params.h"
#include "scripting/console.h"
#include "scripting/local_network.h"
#include "scripting/panel_commands.h"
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
    // The two lists are parallel, the value of names[i] being values[i]. The size test covers a
    // value list shorter than the name list.
    const int i = names.indexOf(QLatin1String(name));
    return i >= 0 && i < values.size() ? values[i] : def;
}

// An integer parameter: -1 when absent, 0 for text that is no number.
int param_int(const QStringList& names, const QStringList& values, const char* name)
{
    // Since -1 stands for "absent", a page that writes "-1" gets the same result as one that
    // leaves the parameter out. A text such as "100%" does not convert and gives 0.
    const int i = names.indexOf(QLatin1String(name));
    return i >= 0 && i < values.size() ? values[i].toInt() : -1;
}

// What a factory row is given: the page's view and the object's parameters.
struct c_plugin_args {
    // The lists are held by reference, so this must not outlive the createPlugin call that fills
    // it.
    QWidget* view;
    const QStringList& names;
    const QStringList& values;
};

// A null class_id marks the row that fits any class id. The search stops at the first fit, so that
// row has to stay last: rows placed after it would not be reached.
struct c_plugin_row {
    const char* class_id;
    QWidget* (*make)(const c_plugin_args& args);
};

// "size" sets both minimums at once. createPlugin applies "width" and "height" later, so these
// win: size 200 with width 240 gives a minimum of 240 by 200.
QWidget* make_hsv(const c_plugin_args& a)
{
    auto* w = new FHsvCtrl(a.view);
    const int size = param_int(a.names, a.values, "size");
    // Without "size" the control keeps the minimum size it was built with.
    if (size != -1) {
        w->setMinimumWidth(size);
        w->setMinimumHeight(size);
    }
    return w;
}

// A "kind" that is missing or not in the name table ends up as the size parameter, so a misspelt
// name shows a size control instead of nothing. The result may be null, which createPlugin
// handles.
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
    // The name is compared exactly, including case, by brush_param_id.
    const char* name;
    int id;
};

// Ids that pages name but no row of the brush parameter table holds: no brush has them and no
// control is made for them.  They get no row because every row is a field of every brush record
// in the brush files, so a row would change those files.
constexpr int UNUSED_ROTATE = 20;
// The ids without a control are still listed under their names. Without those entries "rotate" and
// "alpha_opacity" would fall through to the size parameter, and the page would show a second size
// control in their place.
constexpr int UNUSED_ALPHA_OPACITY = 47;

// The names pages give the brush parameters.
// clang-format off
const c_brush_param_name k_brush_params[] = {
    {"size", paint::BP_SIZE}, {"opacity", paint::BP_OPACITY}, {"spacing", paint::BP_SPACING}, {"mix", paint::BP_MIX},
    {"supplement", paint::BP_SUPPLEMENT}, {"texture", paint::BP_TEXTURE_AMOUNT}, {"texture_bitmap", paint::BP_TEXTURE},
    {"blend_mode", paint::BP_BLEND}, {"bitmap", paint::BP_TIP}, {"prs_mode", paint::BP_PRESSURE_MODE},
    {"anti_alias", paint::BP_ANTIALIAS}, {"interpolate_bezier", paint::BP_CURVE_INTERPOLATION}, {"mix_s", paint::BP_MIX_S},
    {"mix_layer", paint::BP_MIX_LAYER}, {"jitter_h", paint::BP_HUE_JITTER}, {"jitter_s", paint::BP_SATURATION_JITTER},
    {"jitter_v", paint::BP_VALUE_JITTER}, {"prs_curve_size", paint::BP_CURVE_SIZE}, {"prs_curve_opacity", paint::BP_CURVE_OPACITY},
    {"prs_curve_supplement_back", paint::BP_CURVE_SUPPLEMENT_BACK}, {"supplement_s", paint::BP_SUPPLEMENT_S},
    {"mix_mode", paint::BP_MIX_MODE}, {"correct", paint::BP_CORRECTION}, {"blur_canvas", paint::BP_BLUR},
    {"rotate", UNUSED_ROTATE}, {"texture_effect", paint::BP_TEXTURE_EFFECT}, {"type", paint::BP_BRUSH_TYPE},
    {"airbrush", paint::BP_SPRAY}, {"jitter", paint::BP_JITTER}, {"rot_mode", paint::BP_ROTATION_MODE},
    {"random_size", paint::BP_RANDOM_SIZE}, {"random_rot", paint::BP_RANDOM_ANGLE}, {"min_size", paint::BP_MIN_SIZE},
    {"min_opacity", paint::BP_MIN_OPACITY}, {"reverse_texture", paint::BP_TEXTURE_INVERT}, {"const_rot", paint::BP_ANGLE},
    {"point_rot", paint::BP_ROTATION_STEP}, {"brush_circle", paint::BP_BRUSH_CIRCLE}, {"hosei_type", paint::BP_CORRECTION_STYLE},
    {"lattice", paint::BP_LATTICE}, {"lattice_kyutyaku", paint::BP_LATTICE_SNAP}, {"water_border_width", paint::BP_BORDER_WIDTH},
    {"water_border_opacity", paint::BP_BORDER_DENSITY}, {"prs_size", paint::BP_PRESSURE_SIZE},
    {"prs_opacity", paint::BP_PRESSURE_OPACITY}, {"prs_jitter", paint::BP_JITTER_BY_PRESSURE},
    {"prs_lattice", paint::BP_LATTICE_BY_PRESSURE}, {"prs_supplement", paint::BP_PRESSURE_SUPPLEMENT},
    {"prs_spacing", paint::BP_SPACING_BY_PRESSURE}, {"prs_border_width", paint::BP_BORDER_BY_PRESSURE},
    {"hosei_quality", paint::BP_CORRECTION_QUALITY}, {"hosei_strength", paint::BP_CORRECTION_STRENGTH},
    {"alpha_jitter", paint::BP_JITTER_BY_COVERAGE}, {"alpha_opacity", UNUSED_ALPHA_OPACITY},
    {"ps_opacity", paint::BP_STROKE_OPACITY}, {"alpha_mix1", paint::BP_MIX_ALPHA_PICKUP},
    {"alpha_mix2", paint::BP_MIX_ALPHA_STRENGTH}, {"syoukyo", paint::BP_ERASE},
    {"prs_curve_supplement", paint::BP_CURVE_SUPPLEMENT}, {"prs_curve_erase", paint::BP_CURVE_ERASE},
};
// clang-format on

} // namespace

// Delegates to the constructor below, so both ways of making a page set up the same restriction.
WebPage::WebPage(QObject* parent) : WebPage(paint::html_panel_folder(), parent) {}

WebPage::WebPage(const QString& folder, QObject* parent) : QWebPage(parent)
{
    // Done in the constructor, so the restriction is in place before a caller can load anything
    // into the page.
    paint::keep_page_local(this, folder);
}

// Returns the new widget, or null when the row's function made none. Most rows build their widget
// without a parent; the colour control and the fallback button get the page's view as theirs. The
// URL parameter is not used.
QObject* WebPage::createPlugin(const QString& class_id, const QUrl&, const QStringList& names,
                               const QStringList& values)
{
    const c_plugin_args args{view(), names, values};
    QWidget* widget = nullptr;
    for (const c_plugin_row& row : k_plugins) {
        // The null test comes first because the last row has no class id to compare with.
        if (!row.class_id || class_id == QLatin1String(row.class_id)) {
            widget = row.make(args);
            break;
        }
    }
    // An unknown class id does not end here, since the fallback row makes a button for it. This
    // covers a row that fitted but whose function returned null, such as a brush control for an id
    // that has none.
    if (!widget)
        return nullptr;
    // Applied to whatever widget was made, the fallback button included, so an unknown object
    // still holds its place at the requested size. These are minimums, so a layout may make the
    // widget larger.
    const int width = param_int(names, values, "width");
    if (width != -1)
        widget->setMinimumWidth(width);
    const int height = param_int(names, values, "height");
    if (height != -1)
        widget->setMinimumHeight(height);
    return widget;
}

namespace paint {

// The search runs over the names pages use, not over the brush parameter table itself, so a
// parameter without an entry here cannot be reached by name.
int brush_param_id(const QString& name)
{
    for (const c_brush_param_name& entry : k_brush_params)
        if (name == QLatin1String(entry.name))
            return entry.id;
    // The size parameter doubles as the "not found" answer, so a caller cannot tell a wrong name
    // from "size" by the result.
    return paint::BP_SIZE;
}

} // namespace paint
