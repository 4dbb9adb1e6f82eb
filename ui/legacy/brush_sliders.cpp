/*
 * Builds the controls that edit single parameters of the current brush and keeps them in step with
 * it. A factory maps a parameter id to a control kind, and the creators set the look, range and
 * caption before showing the brush's value. Edits go from the control through the brush manager
 * into the brush. Changes made elsewhere come back through a listener that the sliders and the
 * curve control each register for as long as they live. The controls hold no brush pointer: they
 * look up the current brush at each use, and without one they keep what they show.
 */
#include "ui/legacy/brush_sliders.h"

#include "brush/brush_params.h"
#include "brush/brush_vocabulary.h"
#include "foundation/config.h"
#include "foundation/params.h"
#include "foundation/spline.h"
#include "foundation/tone_curve.h"
#include "ui/legacy/brush_menu_list.h"
#include "ui/legacy/brush_mode_lists.h"
#include "ui/legacy/simple_brush_widgets.h"

#include <exception>

namespace paint {

namespace {

// The maximum column of the size row: the maximum brush size in force.
constexpr double MAX_SIZE = -1;
// No whole-step divisor.
constexpr int NO_STEP = 0;

// Binds a parameter id to its captions, its range in the brush's own units and the number
// displayed. Range and display are separate: opacity runs from 0 to 256 in the brush but reads 100
// at 256.
struct slider_row {
    int id;
    const char* english;
    const char* japanese;
    double min;
    double max;
    double scale; // the number shown at the maximum
    // Copied to the slider's divisor unless it is NO_STEP, in which case the divisor stays as the
    // slider has it.
    int step;
};

// Looked up by id, so the order of rows is free and gaps are fine. An id without a row takes its
// caption, range and scale from the brush vocabulary instead. Changing a maximum changes what can
// be stored in the brush, while changing a scale only changes the number read: "mix a2" stores up
// to 1024 and "jitter H" up to 180, and both read 100 there.
const slider_row SLIDER_ROWS[] = {
    {1, "size", "サイズ", 1, MAX_SIZE, MAX_SIZE, NO_STEP},
    {2, "opacity", "濃度", 0, 256, 100, NO_STEP},
    {3, "spacing", "間隔", 2, 512, 200, NO_STEP},
    {4, "mix", "混色", 0, 256, 100, NO_STEP},
    {5, "supplement", "補充", 0, 256, 100, NO_STEP},
    {6, "texture", "テクスチャ", 0, 256, 100, NO_STEP},
    {13, "mix S", "混色 S", 0, 256, 100, NO_STEP},
    {14, "supplement S", "補充 S", 0, 256, 100, NO_STEP},
    {16, "correct", "補正", 1, 15, 15, 1},
    {18, "blur", "ぼかし", 0, 256, 100, NO_STEP},
    {24, "jitter", "ジッター", 0, 50, 50, NO_STEP},
    {26, "random min size", "ﾗﾝﾀﾞﾑ 最小ｻｲｽﾞ", 0, 100, 100, NO_STEP},
    {27, "random rot", "ﾗﾝﾀﾞﾑ 回転", 0, 360, 360, NO_STEP},
    {28, "min size", "最小サイズ", 0, 100, 100, NO_STEP},
    {29, "min opacity", "最小濃度", 0, 100, 100, NO_STEP},
    {31, "rot", "回転", 0, 360, 360, NO_STEP},
    {32, "rot point", "回転 ﾎﾟｲﾝﾄ", 0, 360, 360, NO_STEP},
    {35, "lattice", "格子", 0, 200, 100, NO_STEP},
    {36, "lattice snap", "格子 吸着", 0, 1, 100, NO_STEP},
    {37, "border size", "境界ｻｲｽﾞ", 1, 100, 100, NO_STEP},
    {38, "border", "境界", 0, 256, 100, NO_STEP},
    {45, "correct strength", "クオー補正 強度", 0, 8, 8, NO_STEP},
    {48, "ps opacity", "ps 不透明度", 0, 256, 100, NO_STEP},
    {49, "mix a1", "混α1", 0, 256, 100, NO_STEP},
    {50, "mix a2", "混α2", 0, 1024, 100, NO_STEP},
    {51, "erase", "消去", 0, 256, 100, NO_STEP},
    {52, "mix layer", "混色 ﾚｲﾔｰ", 0, 256, 100, NO_STEP},
    {53, "jitter H", "ｼﾞｯﾀｰ H", 0, 180, 100, NO_STEP},
    {54, "jitter S", "ｼﾞｯﾀｰ S", 0, 255, 100, NO_STEP},
    {55, "jitter V", "ｼﾞｯﾀｰ V", 0, 255, 100, NO_STEP},
    {60, "ST r", "ST 半径", 0, 256, 256, NO_STEP},
    {61, "ST d", "ST 密度", 0, 256, 256, NO_STEP},
};

// Null is an ordinary result here: setup_brush_slider then turns to the brush vocabulary.
const slider_row* find_slider_row(int id)
{
    for (const slider_row& row : SLIDER_ROWS)
        if (row.id == id)
            return &row;
    return nullptr;
}

// What the factory makes of an id.
enum class ctrl_kind { NONE, SLIDER2, SLIDER, CHECK_BOX, BLEND, PRESSURE, MIX, TEXTURE_EFFECT, TYPE, ROTATION, CURVE };

// The named cases are tested before the ranges below, so an id with its own case keeps that kind
// even if it lies inside a range.
ctrl_kind kind_of(int id)
{
    switch (id) {
    case BP_SIZE: case BP_SPACING: case BP_SUPPLEMENT: case BP_JITTER:
        return ctrl_kind::SLIDER2;
    case BP_OPACITY: case BP_MIX: case BP_TEXTURE_AMOUNT: case BP_MIX_S: case BP_SUPPLEMENT_S: case BP_CORRECTION:
    case BP_BLUR: case BP_RANDOM_SIZE: case BP_RANDOM_ANGLE: case BP_MIN_SIZE: case BP_MIN_OPACITY:
    case BP_ANGLE: case BP_ROTATION_STEP: case BP_LATTICE: case BP_LATTICE_SNAP: case BP_BORDER_WIDTH:
    case BP_BORDER_DENSITY: case BP_CORRECTION_STRENGTH:
        return ctrl_kind::SLIDER;
    case BP_ANTIALIAS: case BP_CURVE_INTERPOLATION: case BP_SPRAY: case BP_TEXTURE_INVERT: case BP_BRUSH_CIRCLE:
    case BP_CORRECTION_STYLE:
        return ctrl_kind::CHECK_BOX;
    case BP_BLEND:
        return ctrl_kind::BLEND;
    case BP_PRESSURE_MODE:
        return ctrl_kind::PRESSURE;
    case BP_MIX_MODE:
        return ctrl_kind::MIX;
    case BP_TEXTURE_EFFECT:
        return ctrl_kind::TEXTURE_EFFECT;
    case BP_BRUSH_TYPE:
        return ctrl_kind::TYPE;
    case BP_ROTATION_MODE:
        return ctrl_kind::ROTATION;
    default:
        break;
    }
    // Both ends are included. The test relies on the order of the id values, so a new id placed
    // between the two becomes a linear slider unless it gets a case above. The curve range below
    // works the same way.
    if (id >= BP_STROKE_OPACITY && id <= BP_TYPE_VALUE_2)
        return ctrl_kind::SLIDER;
    if (id >= BP_CURVE_SIZE && id <= BP_CURVE_ERASE)
        return ctrl_kind::CURVE;
    return ctrl_kind::NONE;
}

// The current brush's value of the slider's parameter (nothing without a brush or parameter).
void show_brush_value(TQVSlider& slider)
{
    c_brush_mgr* mgr = get_brush_mgr();
    c_brush* brush = mgr ? mgr->get_current_brush() : nullptr;
    if (brush && slider.param_id != 0)
        slider.set_value(mgr->get_param(brush, slider.param_id));
}

} // namespace

// ---- Set-up ---------------------------------------------------------------------------------

void setup_brush_slider_range(TQVSlider* slider, int id, const std::string& caption, double min, double max)
{
    // The range is in place before the value arrives, and param_id is set before show_brush_value,
    // which reads it to know what to fetch.
    slider->caption = caption;
    slider->set_range(min, max);
    slider->param_id = id;
    show_brush_value(*slider);
}

void setup_brush_slider(TQVSlider* slider, int id)
{
    if (!slider)
        return;
    // Size is settled before the table is consulted because its maximum is not a constant but the
    // limit in force at this moment. Scale and maximum are the same number, so the slider reads in
    // plain size units: with a limit of 500 it shows 500 at the right end. A later change of the
    // limit reaches the slider only through another set-up.
    if (id == BP_SIZE) {
        slider->caption = ui_english_names ? "size" : "サイズ";
        slider->display_scale = max_brush_size_in_force;
        slider->param_id = BP_SIZE;
        slider->set_range(1, max_brush_size_in_force);
        if (c_brush* brush = current_brush())
            slider->set_value(brush->size);
        return;
    }
    if (const slider_row* row = find_slider_row(id)) {
        slider->display_scale = row->scale;
        if (row->step != NO_STEP)
            slider->divisor = row->step;
        // The language is chosen once, here; a slider already made keeps its caption if
        // ui_english_names changes.
        setup_brush_slider_range(slider, id, ui_english_names ? row->english : row->japanese, row->min, row->max);
        return;
    }
    // A numeric parameter without a row shows what the brush vocabulary says of it.
    const brush_param_row* param = find_brush_param(id);
    // An unknown id, or one with a negative storage, leaves the slider untouched, param_id
    // included.
    if (!param || param->storage < 0)
        return;
    slider->display_scale = brush_param_display_scale(id);
    setup_brush_slider_range(slider, id, brush_param_name(id), brush_param_min(id), brush_param_max(id));
}

// Common end of both slider classes' edits. An id of 0 marks a slider not tied to a parameter and
// writes nothing.
void apply_brush_slider_value(int id, double value, bool dragging)
{
    c_brush_mgr* mgr = get_brush_mgr();
    c_brush* brush = mgr ? mgr->get_current_brush() : nullptr;
    if (!brush || id == 0)
        return;
    if (id == BP_SIZE) {
        brush->set_size(value, true);
        // Passes the size read back from the brush, not the slider's value, so the view shows what
        // the brush really holds after set_size.
        show_brush_size_on_active_view(brush->size, dragging);
        return;
    }
    mgr->set_param(brush, id, value);
}

// ---- The linear slider ----------------------------------------------------------------------

TBrushSlider::TBrushSlider(void* owner) : TQVSlider(owner)
{
    add_brush_ui(&listener);
}

// The listener is a member registered by address, so it has to be withdrawn before the slider's
// memory goes; otherwise the next brush notification would call into a dead object.
TBrushSlider::~TBrushSlider()
{
    remove_brush_ui(&listener);
}

// The handler runs first, so it still finds the old value in the brush unless it writes one
// itself. get_value is read afterwards, so a value the handler puts into the slider is the one
// applied.
void TBrushSlider::changed()
{
    on_change.invoke(this);
    after_change();
}

void TBrushSlider::after_change()
{
    // A non-zero pressed means the change comes from a drag in progress; only the size uses this,
    // for its display on the active view.
    apply_brush_slider_value(param_id, get_value(), pressed != 0);
}

void TBrushSlider::update_value()
{
    show_brush_value(*this);
}

void TBrushSlider::update_enabled()
{
    if (c_brush* brush = current_brush())
        set_enabled(brush->is_param_enabled(param_id));
}

// The brushes passed in are ignored; both updates ask for the current brush themselves.
void TBrushSlider::c_brush_ctrl_ui::on_brush_switched(c_brush*, c_brush*)
{
    slider->update_value();
    slider->update_enabled();
}

void TBrushSlider::c_brush_ctrl_ui::on_param_changed(c_brush*, int id)
{
    if (id == slider->param_id || id == BP_ALL)
        slider->update_value();
    // Done for whatever parameter changed, since one parameter can decide whether another is in
    // use.
    slider->update_enabled();
}

// ---- The exponential slider -----------------------------------------------------------------

TBrushSlider2::TBrushSlider2(void* owner) : TQVSlider2(owner)
{
    add_brush_ui(&listener);
}

TBrushSlider2::~TBrushSlider2()
{
    remove_brush_ui(&listener);
}

void TBrushSlider2::changed()
{
    on_change.invoke(this);
    after_change();
}

void TBrushSlider2::after_change()
{
    apply_brush_slider_value(param_id, get_value(), pressed != 0);
}

void TBrushSlider2::update_value()
{
    show_brush_value(*this);
}

void TBrushSlider2::c_brush_ctrl_ui::on_brush_switched(c_brush*, c_brush*)
{
    slider->update_value();
}

// Only the value follows the brush here; unlike the linear slider, this one does not touch its
// enabled state.
void TBrushSlider2::c_brush_ctrl_ui::on_param_changed(c_brush*, int id)
{
    if (id == slider->param_id || id == BP_ALL)
        slider->update_value();
}

// ---- The curve control ----------------------------------------------------------------------

TBrushSplineCtrl::TBrushSplineCtrl(void* owner) : TSplineCtrl(owner)
{
    add_brush_ui(&listener);
}

TBrushSplineCtrl::~TBrushSplineCtrl()
{
    remove_brush_ui(&listener);
}

// Writes the edited curve to the brush as text. Nothing happens while no curve, or one without a
// spline, is current.
void TBrushSplineCtrl::on_curve_changed()
{
    if (!current || !current->spline)
        return;
    const std::string text = spline_to_string(current->spline);
    // Cached before the brush is told, so that a notification coming back with the same text ends
    // early in update_curve and does not rebuild the curve under the user's hand.
    cached_curve = text;
    c_brush_mgr* mgr = get_brush_mgr();
    if (mgr)
        mgr->set_string_param(mgr->get_current_brush(), brush_param_id, text);
}

void TBrushSplineCtrl::update_curve()
{
    c_brush_mgr* mgr = get_brush_mgr();
    c_brush* brush = mgr ? mgr->get_current_brush() : nullptr;
    if (!brush)
        return;
    const std::string text = mgr->get_string_param(brush, brush_param_id);
    // Compares text rather than curves, so repeated notifications for an unchanged parameter cost
    // no parsing.
    if (text == cached_curve)
        return;
    try {
        set_curve_string(text);
    } catch (const std::exception&) {
        // Not a curve: shown straight, and kept in the brush until the curve is edited.
        set_curve_string("");
    }
    // The brush's text is remembered even when it could not be parsed; the same bad text is then
    // not tried again on each notification.
    cached_curve = text;
}

void TBrushSplineCtrl::update_enabled()
{
    if (c_brush* brush = current_brush())
        set_enabled(brush->is_param_enabled(brush_param_id));
}

void TBrushSplineCtrl::c_brush_ctrl_ui::on_brush_switched(c_brush*, c_brush*)
{
    ctrl->update_curve();
    ctrl->update_enabled();
}

void TBrushSplineCtrl::c_brush_ctrl_ui::on_param_changed(c_brush*, int id)
{
    if (id == ctrl->brush_param_id || id == BP_ALL)
        ctrl->update_curve();
    // Outside the id test for the same reason as in the linear slider: the state may hang on
    // another parameter.
    ctrl->update_enabled();
}

// ---- Creators -------------------------------------------------------------------------------

TBrushSlider* create_brush_slider(int id)
{
    auto* slider = new TBrushSlider;
    slider->set_height(ui_config_int("slider_height", 20));
    slider->font_size = ui_config_int("slider_font_size", 8);
    slider->font_face = ui_config_string("slider_font_name", "MSゴシック");
    // Set-up comes before update_enabled, which asks the brush about the param_id that set-up
    // stores.
    setup_brush_slider(slider, id);
    slider->update_enabled();
    return slider;
}

TBrushSlider2* create_brush_slider2(int id)
{
    auto* slider = new TBrushSlider2;
    slider->set_width(100);
    slider->set_height(ui_config_int("slider_height", 20));
    // Shares its configuration key with the linear slider but passes 9 rather than 8 as the
    // fallback, so the two differ only while the key is absent.
    slider->font_size = ui_config_int("slider_font_size", 9);
    slider->font_face = ui_config_string("slider_font_name", "MSゴシック");
    setup_brush_slider(slider, id);
    return slider;
}

TBrushSplineCtrl* create_brush_spline_ctrl(int id)
{
    auto* ctrl = new TBrushSplineCtrl;
    ctrl->set_width(100);
    ctrl->set_height(ui_config_int("curve_control_height", 100));
    // The id must be set before update_curve and update_enabled, as both use it to query the
    // brush.
    ctrl->brush_param_id = id;
    ctrl->update_curve();
    ctrl->caption = brush_param_name(id);
    ctrl->update_enabled();
    return ctrl;
}

s_brush_check_box* create_brush_check_box(int id)
{
    auto* box = new s_brush_check_box;
    box->set_height(ui_config_int("check_box_height", 20));
    box->font_size = ui_config_int("check_box_font_size", 9);
    box->font_name = ui_config_string("check_box_font_name", "MSゴシック");
    box->set_param(id);
    return box;
}

// Returns a new control with no owner passed, so the caller has to place it and see to its
// lifetime. The result is null for an id that has no control, which callers must check before use.
TControl* create_brush_param_ctrl(int id)
{
    switch (kind_of(id)) {
    case ctrl_kind::SLIDER2:
        return create_brush_slider2(id);
    case ctrl_kind::SLIDER:
        return create_brush_slider(id);
    case ctrl_kind::CHECK_BOX:
        return create_brush_check_box(id);
    case ctrl_kind::BLEND:
        return new s_brush_blend_mode_list;
    case ctrl_kind::PRESSURE:
        return new s_brush_prs_mode_list;
    case ctrl_kind::MIX:
        return new s_brush_mix_mode_list;
    case ctrl_kind::TEXTURE_EFFECT:
        return new TBrushTextureEffectList;
    case ctrl_kind::TYPE:
        return new s_brush_type_list;
    case ctrl_kind::ROTATION:
        return new s_brush_rot_mode_list;
    case ctrl_kind::CURVE:
        return create_brush_spline_ctrl(id);
    case ctrl_kind::NONE:
        break;
    }
    return nullptr;
}

} // namespace paint
