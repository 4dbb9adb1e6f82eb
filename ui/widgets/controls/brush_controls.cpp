/*
 * Moves values between the current brush and one widget per parameter. Registration in q_brush_ui
 * brings notifications and brush switches to on_param_changed, which puts the value on screen;
 * except in the curve editor, shows() first drops other parameters' ids. A user change runs the
 * other way, through a slot or an overridden hook, into the brush. The label combo boxes ignore
 * row changes until set_model has run, so subclass constructors fill the labels first and then
 * call it.
 */
#include "ui/widgets/controls/brush_controls.h"

#include "brush/brush_engine.h"
#include "brush/brush_type_ids.h"
#include "brush/brush_vocabulary.h"
#include "foundation/interface_language.h"
#include "ui/widgets/base/ui_metrics.h"

namespace {

using paint::c_brush;
using paint::c_brush_mgr;

bool shows(int own, int notified)
{
    return notified == paint::BP_ALL || notified == own;
}

// The parameter of the brush truncated to int, false when there is nothing to read.
bool read_int(c_brush* brush, int id, int& value)
{
    c_brush_mgr* mgr = paint::get_brush_mgr();
    if (!mgr || !brush)
        return false;
    value = mgr->get_int_param(brush, id);
    return true;
}

void write_int(int id, int value)
{
    if (c_brush_mgr* mgr = paint::get_brush_mgr())
        mgr->set_int_param(mgr->get_current_brush(), id, value);
}

QString text(const char* japanese, const char* english)
{
    // fromUtf8 needs the literals as UTF-8 bytes, so the file has to keep that encoding. The
    // language is read at call time: a label built in a constructor does not follow a later
    // change.
    return QString::fromUtf8(paint::interface_is_japanese() ? japanese : english);
}

void set_font_style(QWidget* widget, int font_size)
{
    if (font_size != -1)
        widget->setStyleSheet(font_size_style(font_size));
}

} // namespace

q_brush_ui::q_brush_ui()
{
    paint::add_brush_ui(this);
}

q_brush_ui::~q_brush_ui()
{
    // In the controls here this base comes after the Qt widget, so its destructor runs first and
    // unregisters the control while the widget part still exists.
    paint::remove_brush_ui(this);
}

QString brush_param_qname(int id)
{
    return QString::fromStdString(paint::brush_param_name(id));
}

// ---- Check box ------------------------------------------------------------------------------

CBrushCheckBox::CBrushCheckBox(int id) : param_id(id)
{
    setFocusPolicy(Qt::NoFocus);
    resize(200, ui_metrics.check_box_height);
    set_font_style(this, ui_metrics.check_box_font_size);
    setText(brush_param_qname(id));
    // Shown before the signal is connected, so building the box writes nothing into the brush.
    on_param_changed(paint::current_brush(), id);
    connect(this, &QCheckBox::stateChanged, this, &CBrushCheckBox::state_changed);
}

void CBrushCheckBox::on_brush_switched(c_brush* brush, c_brush*)
{
    on_param_changed(brush, paint::BP_ALL);
}

void CBrushCheckBox::on_param_changed(c_brush* brush, int id)
{
    int value = 0;
    if (shows(param_id, id) && read_int(brush, param_id, value))
        setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
}

void CBrushCheckBox::state_changed(int state)
{
    paint::set_brush_flag(param_id, state == Qt::Checked);
}

// ---- Valued combo box -----------------------------------------------------------------------

CBrushMenuList::CBrushMenuList(int id) : param_id(id) {}

void CBrushMenuList::on_brush_switched(c_brush* brush, c_brush*)
{
    on_param_changed(brush, paint::BP_ALL);
}

void CBrushMenuList::on_param_changed(c_brush* brush, int id)
{
    int value = 0;
    if (shows(param_id, id) && read_int(brush, param_id, value))
        select_value(value);
}

void CBrushMenuList::value_selected(int value)
{
    write_int(param_id, value);
}

CBrushTypeList::CBrushTypeList() : CBrushMenuList(paint::BP_BRUSH_TYPE)
{
    // The types the engine paints with, in the order of the type table.
    const paint::BrushEngine* engine = paint::get_brush_engine();
    // Without an engine the list stays empty. An entry's value is the type id, not its row, so
    // types left out do not shift the others.
    for (const paint::brush_type_row& row : paint::BRUSH_TYPE_ROWS)
        if ((row.lists & paint::BRUSH_TYPE_IN_CHOOSER) && engine && engine->find_brush_type(row.id))
            add_item(text(row.japanese, row.english), row.id);
    set_model(&list_model);
}

// ---- Combo box of rows ----------------------------------------------------------------------

CBrushComboBox::CBrushComboBox(int id) : param_id(id)
{
    resize(200, ui_metrics.combo_height);
    set_font_style(this, ui_metrics.combo_font_size);
    setToolTip(brush_param_qname(id));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBrushComboBox::current_index_changed);
}

void CBrushComboBox::set_model(QAbstractItemModel* model)
{
    // setModel selects row 0 of a filled model and emits the change signal. model_installed is
    // still false, so current_index_changed drops it; otherwise row 0 would overwrite the brush's
    // value. This covers the first call only, as the flag is not reset.
    setModel(model);
    model_installed = true;
    // This reaches the virtual value_to_index, so it has to run from the subclass constructor,
    // where the override is in force; from the base constructor the identity mapping would be
    // used.
    on_param_changed(paint::current_brush(), param_id);
}

void CBrushComboBox::on_brush_switched(c_brush* brush, c_brush*)
{
    on_param_changed(brush, paint::BP_ALL);
}

void CBrushComboBox::on_param_changed(c_brush* brush, int id)
{
    int value = 0;
    if (!shows(param_id, id) || !read_int(brush, param_id, value))
        return;
    int index = value_to_index(value);
    // A value without a row clears the selection, and current_index_changed ignores -1, so the
    // brush keeps it: mix mode 3 shows no label and stays 3.
    if (index < 0 || index >= count())
        index = -1;
    setCurrentIndex(index);
}

void CBrushComboBox::current_index_changed(int index)
{
    if (!model_installed || index == -1)
        return;
    write_int(param_id, index_to_value(index));
}

CBrushMixModeCtrl::CBrushMixModeCtrl() : CBrushComboBox(paint::BP_MIX_MODE)
{
    labels.setStringList({text("粗く", "rough"), text("細かく", "fine"), text("細かく2", "fine2")});
    set_model(&labels);
}

// Must stay the inverse of index_to_value: 5 shows row 2, and the change signal of row 2 writes 5
// back.
int CBrushMixModeCtrl::value_to_index(int value)
{
    switch (value) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 5:
        return 2;
    default:
        return -1;
    }
}

int CBrushMixModeCtrl::index_to_value(int index)
{
    switch (index) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 5;
    default:
        return index;
    }
}

CBrushRotModeCtrl::CBrushRotModeCtrl() : CBrushComboBox(paint::BP_ROTATION_MODE)
{
    // The row is the stored value, so the order is fixed: "constant" is 3 and "cos" is 6. A new
    // mode goes at the end.
    labels.setStringList({text("なし", "none"), text("進行方向", "traveling direction"),
                          text("進行方向 逆", "traveling direction R"), text("一定", "constant"),
                          text("傾き", "tilt"), QStringLiteral("sin"), QStringLiteral("cos")});
    set_model(&labels);
}

CBrushTextureEffectCtrl::CBrushTextureEffectCtrl() : CBrushComboBox(paint::BP_TEXTURE_EFFECT)
{
    labels.setStringList(
        {text("ブラシ 濃度", "brush opacity"), text("レイヤー 透明度", "layer opacity"), text("前景色・背景色", "fb color")});
    set_model(&labels);
}

// ---- Combo box of texts ---------------------------------------------------------------------

CBrushComboBoxS::CBrushComboBoxS(int id) : param_id(id)
{
    resize(200, ui_metrics.combo_height);
    set_font_style(this, ui_metrics.combo_font_size);
    setToolTip(brush_param_qname(id));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CBrushComboBoxS::current_index_changed);
}

void CBrushComboBoxS::set_model(QAbstractItemModel* model)
{
    setModel(model);
    model_installed = true;
}

void CBrushComboBoxS::on_brush_switched(c_brush* brush, c_brush*)
{
    on_param_changed(brush, paint::BP_ALL);
}

void CBrushComboBoxS::on_param_changed(c_brush* brush, int id)
{
    c_brush_mgr* mgr = paint::get_brush_mgr();
    if (!shows(param_id, id) || !mgr || !brush)
        return;
    // indexOf needs an exact match and gives -1 without one. A brush that holds "通常" shows no row
    // in a list built with English labels, and keeps its text because -1 is not written.
    setCurrentIndex(label_list.indexOf(QString::fromStdString(mgr->get_string_param(brush, param_id))));
}

void CBrushComboBoxS::current_index_changed(int index)
{
    if (!model_installed || index < 0 || index >= label_list.size())
        return;
    paint::set_brush_string_param(param_id, label_list[index].toStdString());
}

CBrushBlendModeCtrl::CBrushBlendModeCtrl() : CBrushComboBoxS(paint::BP_BLEND)
{
    // The label itself is stored, so rows may be reordered, but a changed label no longer matches
    // brushes that hold the old text.
    static const char* const names[][2] = {
        {"通常", "normal"},
        {"乗算", "multi"},
        {"スクリーン", "screen"},
        {"境界", "border"},
        {"加算", "add"},
        {"焼き込み(リニア)", "linear burn"},
        {"ハードライト", "hardlight"},
        {"リニアライト", "linearlight"},
        {"ピンライト", "pinlight"},
        {"オーバーレイ", "overlay"},
        {"比較(暗)", "darken"},
        {"比較(明)", "lighten"},
        {"差の絶対値", "diff"},
        {"ベタ", "beta"},
        {"なし", "none"},
    };
    for (const auto& name : names)
        label_list.append(text(name[0], name[1]));
    labels.setStringList(label_list);
    set_model(&labels);
    // This class's set_model shows nothing, so the first value is shown here, after label_list is
    // filled; before that no text would find a row.
    on_param_changed(paint::current_brush(), param_id);
}

// ---- Slider ---------------------------------------------------------------------------------

CBrushSlider::CBrushSlider(int id) : param_id(id)
{
    setObjectName(QStringLiteral("brush_param_") + QString::number(id));
    if (id == paint::BP_SIZE || id == paint::BP_SPACING)
        mode = 1;
    caption_text = brush_param_qname(id);
    minimum = paint::brush_param_min(id);
    maximum = paint::brush_param_max(id);
    scale = paint::brush_param_display_scale(id);
    bar_color = paint::brush_param_color(id);
    set_value(paint::get_brush_param(id));
}

void CBrushSlider::on_brush_switched(c_brush*, c_brush*)
{
    on_param_changed(nullptr, paint::BP_ALL);
}

void CBrushSlider::on_param_changed(c_brush*, int id)
{
    if (shows(param_id, id))
        set_value(paint::get_brush_param(param_id));
}

void CBrushSlider::value_changed()
{
    paint::set_brush_param(param_id, value());
    // An integer parameter dragged to 3.7 thus ends with the slider at 3.
    set_value(paint::get_brush_param(param_id));
}

QString CBrushSlider::caption()
{
    // Chosen on each call, so these two captions follow the interface language, while caption_text
    // keeps the name.
    if (caption_text == QLatin1String("bt1"))
        return text("ST半径", "ST r");
    if (caption_text == QLatin1String("bt2"))
        return text("ST密度", "ST d");
    return caption_text;
}

// ---- Pressure curve ---------------------------------------------------------------------------

CBrushSplineCtrl::CBrushSplineCtrl(int id) : param_id(id)
{
    setObjectName(QStringLiteral("brush_curve_") + QString::number(id));
    caption = paint::brush_param_name(id);
    show_curve();
}

void CBrushSplineCtrl::on_brush_switched(c_brush*, c_brush*)
{
    on_param_changed(nullptr, paint::BP_ALL);
}

void CBrushSplineCtrl::on_param_changed(c_brush*, int)
{
    show_curve();
    update_enabled();
}

void CBrushSplineCtrl::show_curve()
{
    if (!paint::get_brush_mgr())
        return;
    const std::string text = paint::get_brush_string_param(param_id);
    // Skips the rebuild when the text is unchanged. An empty text at construction equals the
    // initial last_curve, so set_curve_string is not called for it.
    if (text == last_curve)
        return;
    set_curve_string(text);
    last_curve = text;
}

void CBrushSplineCtrl::update_enabled()
{
    const c_brush* brush = paint::current_brush();
    if (brush)
        setEnabled(brush->is_param_enabled(param_id));
}

void CBrushSplineCtrl::curve_changed()
{
    if (!current_curve || !current_curve->spline)
        return;
    // last_curve is set before the write: the notification that the write brings back to
    // show_curve then finds the texts equal and does not rebuild the curve being edited.
    last_curve = spline_to_string(current_curve->spline);
    paint::set_brush_string_param(param_id, last_curve);
}
