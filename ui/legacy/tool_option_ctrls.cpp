/*
 * Builds the option panels of the tools and stacks their controls in rows. Each constructor
 * creates its controls as children tied to parameter ids, without placing them; layout() does that
 * in a separate step, through a helper that keeps a running y. Sizes and width are read afresh at
 * each layout, so a panel whose width changed needs another call. The base destructor deletes
 * whatever children there are, so the pointer fields of the panels own nothing.
 */
#include "ui/legacy/tool_option_ctrls.h"

#include "brush/brush_vocabulary.h"
#include "foundation/config.h"
#include "foundation/tool_option_settings.h"
#include "ui/legacy/param_controls.h"
#include "ui/legacy/tool_mode_buttons.h"
#include "ui/legacy/tool_option_lists.h"
#include "seams/tools/tool_modes.h"

#include <utility>

namespace paint {

namespace {

// The English captions of the option parameters, shown under the English-names flag (the
// registry holds the Japanese ones; the wand's use of the selection and closing of gaps have no
// English name).
struct english_caption {
    int id;
    const char* text;
};
constexpr english_caption ENGLISH_CAPTIONS[] = {
    {prm_id::shape_pressure, "shape prs"},
    {prm_id::brush_rotation_count, "rot symmetry"},
    {prm_id::brush_mirror, "symmetry"},
    {prm_id::lasso_fill_opacity, "fill opacity"},
    {prm_id::lasso_erase_opacity, "erase opacity"},
    {prm_id::lasso_antialias, "aa"},
    {prm_id::lasso_add, "add"},
    {prm_id::shape_opacity, "opacity"},
    {prm_id::shape_erase_opacity, "erase opacity"},
    {prm_id::shape_antialias, "aa"},
    {prm_id::gradation_opacity, "opacity"},
    {prm_id::bucket_all_layers, "use all layer"},
    {prm_id::bucket_antialias, "aa"},
    {prm_id::bucket_contiguous, "contiguous"},
    {prm_id::bucket_tolerance, "tolerance"},
    {prm_id::bucket_expand, "expand"},
    {prm_id::bucket_size_limit_on, "use size"},
    {prm_id::bucket_size_limit, "size"},
    {prm_id::bucket_opacity, "opacity"},
    {prm_id::wand_all_layers, "use all layer"},
    {prm_id::wand_antialias, "aa"},
    {prm_id::wand_contiguous, "contiguous"},
    {prm_id::wand_tolerance, "tolerance"},
    {prm_id::wand_expand, "expand"},
    {prm_id::wand_size_limit_on, "use size"},
    {prm_id::wand_size_limit, "size"},
};

// Null means that the parameter has no English caption here, and the control keeps the one it was
// created with.
const char* english_caption_of(int id)
{
    for (const english_caption& e : ENGLISH_CAPTIONS)
        if (e.id == id)
            return e.text;
    return nullptr;
}

template <class Slider>
Slider* with_caption(Slider* slider)
{
    // The flag is read when the control is made, so changing it later leaves existing captions as
    // they are. The slider must already carry its parameter id.
    if (const char* text = ui_english_names ? english_caption_of(slider->param_id) : nullptr)
        slider->caption = text;
    return slider;
}

TParamSlider* slider(TControl* parent, int id)
{
    return with_caption(create_param_slider(parent, id));
}

TParamSlider2* slider2(TControl* parent, int id)
{
    return with_caption(create_param_slider2(parent, id));
}

TParamCheckBox* check_box(TControl* parent, int id, bool show_caption = true)
{
    TParamCheckBox* box = create_param_check_box(parent, id);
    if (const char* text = ui_english_names ? english_caption_of(id) : nullptr)
        box->set_caption(text);
    // A hidden caption is still set above; only its display is turned off, for boxes that stand
    // beside a slider.
    box->show_caption = show_caption ? 1 : 0;
    return box;
}

template <class List>
List* list(TControl* parent)
{
    auto* l = new List;
    l->set_parent(parent);
    return l;
}

// The running layout of one control: W its width, IW = W - 4, y from 2; S, C, M and B the slider,
// check box, list and button sizes of "ui.cfg" with the control's defaults.
struct option_rows {
    option_rows(const TToolOptionCtrl& ctrl, int s, int c, int m)
        : W(ctrl.width()), IW(ctrl.width() - 4), S(ui_config_int("slider_height", s)),
          C(ui_config_int("check_box_height", c)), M(ui_config_int("menu_list_height", m)),
          B(ui_config_int("button_size", ctrl.button_size))
    {
    }

    // A row of the inner width at x, then y grows by its height and the gap.
    void row(TControl* child, int h, int gap = 2, int x = 2)
    {
        // The width does not depend on x: in a panel 100 wide a row at x = 2 ends at 98, and one
        // at x = 4 ends at 100.
        child->set_bounds(x, y, IW, h);
        y += h + gap;
    }

    // Buttons B by B from x = 2; a wrapping row starts a new line where the next button would
    // pass the width.  The block's end is `end_buttons`.
    template <class Button>
    void buttons(Button* const* list, int count, bool wrap)
    {
        int x = 2;
        for (int i = 0; i < count; ++i) {
            list[i]->set_bounds(x, y, B, B);
            // Stops before x and y move on, so y stays at the top of the last line of buttons.
            // Callers add the height of that line themselves.
            if (i == count - 1)
                break;
            x += B;
            // With W = 100 and B = 30 the buttons stand at 2, 32 and 62; the next would end at
            // 122, so it starts a new line. Without wrapping the buttons run on past the width.
            if (wrap && x + B > W) {
                x = 2;
                y += B;
            }
        }
    }
    // The height of the last line of buttons and a gap of 10 before the first row.
    void end_buttons() { y += B + 10; }

    // A caption-less check box 15 wide at x = 4, 2 below the top of the slider beside it,
    // which starts at 16 and is 18 narrower than a full row.
    void box_beside_slider(TControl* box, TControl* slider)
    {
        // The row's height follows the slider, not the box, so a check box set much higher than
        // the slider would reach into the next row.
        box->set_bounds(4, y + 2, 15, C);
        slider->set_bounds(16, y, IW - 18, S);
        y += S + 2;
    }

    // Two check boxes on one row: the first to 6/10 of the width, the second the rest.
    void box_pair(TControl* first, TControl* second)
    {
        // Multiplied before dividing, as 6 / 10 alone is 0 in integers. Rounding down may leave a
        // pixel unused: a width of 101 gives 60 and 40.
        first->set_bounds(4, y, W * 6 / 10, C);
        second->set_bounds(W * 6 / 10, y, W * 4 / 10, C);
        y += C + 2;
    }

    // The members are initialized in this order, and the width is taken once, so the panel must
    // have its final width before the helper is made.
    const int W, IW;
    // The only value that changes during a layout: the top of the next row.
    int y = 2;
    const int S, C, M, B;
};

} // namespace

// ---- TToolOptionCtrl ----------------------------------------------------------------------------

TToolOptionCtrl::TToolOptionCtrl()
{
    focus_on_click = false;
}

TToolOptionCtrl::~TToolOptionCtrl()
{
    // Taking the child out shortens the list, which is what ends the loop. The derived panel's
    // destructor has already run by now, so its pointers to these children are no longer in use.
    while (!children().empty()) {
        TControl* child = children().back();
        remove_child(child);
        delete child;
    }
}

// ---- Brush --------------------------------------------------------------------------------------

TBrushOptionCtrl::TBrushOptionCtrl()
{
    // The order here is the order of the buttons on screen; each mode number stays paired with its
    // picture.
    const std::pair<int, const char*> modes[6] = {
        {BRUSH_FREEHAND, "freehand.bmp"}, {BRUSH_LINE, "line1.bmp"},     {BRUSH_ELLIPSE, "circle.bmp"},
        {BRUSH_RECTANGLE, "rect.bmp"},    {BRUSH_POLYLINE, "line2.bmp"}, {BRUSH_CURVE, "curve.bmp"}};
    for (int i = 0; i < 6; ++i)
        mode_buttons[i] = create_brush_mode_button(this, modes[i].first, modes[i].second);
    shape_pressure = slider(this, BRUSH_OPTIONS.shape_pressure);
    shape_pressure->suffix = "%";
    rotation_count = slider(this, BRUSH_OPTIONS.rotation_count);
    mirror = check_box(this, BRUSH_OPTIONS.mirror);
}

void TBrushOptionCtrl::layout()
{
    // With buttons of 24 in a panel 200 wide all six fit on one line, so by the default sizes the
    // rows start at 2 + 24 + 10 = 36, then 36 + 22 = 58, then 58 + 24 = 82.
    option_rows r(*this, 20, 18, 20);
    r.buttons(mode_buttons, 6, true);
    r.end_buttons();
    r.row(shape_pressure, r.S);
    r.row(rotation_count, r.S, 4);
    r.row(mirror, r.C, 2, 4);
}

// ---- Lasso --------------------------------------------------------------------------------------

TLassoOptionCtrl::TLassoOptionCtrl()
{
    mode_buttons[0] = create_lasso_mode_button(this, LASSO_FILL, "lasso_fill.bmp");
    mode_buttons[1] = create_lasso_mode_button(this, LASSO_SELECT, "lasso_select.bmp");
    fill_opacity = slider(this, LASSO_OPTIONS.fill_opacity);
    erase_opacity = slider(this, LASSO_OPTIONS.erase_opacity);
    antialias = check_box(this, LASSO_OPTIONS.antialias);
    add = check_box(this, LASSO_OPTIONS.add);
    pattern = list<TLassoPatternList>(this);
}

void TLassoOptionCtrl::layout()
{
    option_rows r(*this, 17, 18, 18);
    // Two buttons stay on one line whatever the width, so the rows below start at the same height.
    r.buttons(mode_buttons, 2, false);
    r.end_buttons();
    r.row(fill_opacity, r.S);
    r.row(erase_opacity, r.S);
    r.row(antialias, r.C);
    r.row(add, r.C);
    r.row(pattern, r.M);
}

// ---- Shape --------------------------------------------------------------------------------------

TShapeOptionCtrl::TShapeOptionCtrl()
{
    const std::pair<int, const char*> select[5] = {
        {SHAPE_CURVE_SELECT, "curve_sel.bmp"},   {SHAPE_ELLIPSE_SELECT, "circle_sel.bmp"}, {SHAPE_RECT_SELECT, "rect_sel.bmp"},
        {SHAPE_POLYGON_SELECT, "poly_sel.bmp"}, {SHAPE_TRACE_SELECT, "trace_sel.bmp"}};
    // Entry i is the same figure as entry i above, so the two blocks of buttons match column by
    // column.
    const std::pair<int, const char*> fill[5] = {
        {SHAPE_CURVE_FILL, "curve_fill.bmp"},   {SHAPE_ELLIPSE_FILL, "circle_fill.bmp"}, {SHAPE_RECT_FILL, "rect_fill.bmp"},
        {SHAPE_POLYGON_FILL, "poly_fill.bmp"}, {SHAPE_TRACE_FILL, "trace_fill.bmp"}};
    for (int i = 0; i < 5; ++i)
        select_buttons[i] = create_shape_mode_button(this, select[i].first, select[i].second);
    for (int i = 0; i < 5; ++i)
        fill_buttons[i] = create_shape_mode_button(this, fill[i].first, fill[i].second);
    opacity = slider(this, SHAPE_OPTIONS.opacity);
    erase_opacity = slider(this, SHAPE_OPTIONS.erase_opacity);
    antialias = check_box(this, SHAPE_OPTIONS.antialias);
    pattern = list<TShapePatternList>(this);
}

void TShapeOptionCtrl::layout()
{
    // The list takes the slider height; "menu_list_height" is not read here.
    option_rows r(*this, 20, 18, 0);
    r.buttons(select_buttons, 5, true);
    // The select block ends with y at its last line, so one button height puts the fill block
    // directly under it, without the gap of 10 that end_buttons would add.
    r.y += r.B;
    r.buttons(fill_buttons, 5, true);
    r.end_buttons();
    r.row(opacity, r.S);
    r.row(erase_opacity, r.S);
    r.row(antialias, r.C);
    r.row(pattern, r.S);
}

// ---- Colour picker ------------------------------------------------------------------------------

TSpuitOptionCtrl::TSpuitOptionCtrl()
{
    target = list<TSpuitTargetList>(this);
}

void TSpuitOptionCtrl::layout()
{
    // A "menu_list_height" in the settings replaces the default of 20; the other two sizes are
    // read but have no row here.
    option_rows r(*this, 20, 18, 20);
    r.row(target, r.M);
}

// ---- Gradation ----------------------------------------------------------------------------------

TGradOptionCtrl::TGradOptionCtrl()
{
    mode_buttons[0] = create_grad_mode_button(this, GRADATION_LINEAR, "gradation.bmp");
    mode_buttons[1] = create_grad_mode_button(this, GRADATION_RADIAL, "grad_circle.bmp");
    blend_mode = list<TGradBlendModeList>(this);
    colors = list<TGradColorList>(this);
    opacity = slider(this, GRADATION_OPTIONS.opacity);
    opacity->display_scale = 100;
}

void TGradOptionCtrl::layout()
{
    option_rows r(*this, 20, 18, 20);
    // The buttons leave y at their own top, so end_buttons must follow before the first row, or
    // the list would cover them.
    r.buttons(mode_buttons, 2, false);
    r.end_buttons();
    r.row(blend_mode, r.M);
    r.row(colors, r.M);
    r.row(opacity, r.S);
}

// ---- Bucket -------------------------------------------------------------------------------------

TBucketOptionCtrl::TBucketOptionCtrl()
{
    all_layers = check_box(this, BUCKET_OPTIONS.all_layers);
    target = list<TBucketTargetList>(this);
    antialias = check_box(this, BUCKET_OPTIONS.antialias);
    contiguous = check_box(this, BUCKET_OPTIONS.contiguous);
    tolerance = slider(this, BUCKET_OPTIONS.tolerance);
    expand = slider(this, BUCKET_OPTIONS.expand);
    // Made without a visible caption, as the layout gives it just 15 pixels beside the slider it
    // belongs to.
    size_limit_on = check_box(this, BUCKET_OPTIONS.size_limit_on, false);
    size_limit = slider2(this, BUCKET_OPTIONS.size_limit);
    opacity = slider(this, BUCKET_OPTIONS.opacity);
    pattern = list<TBucketPatternList>(this);
}

void TBucketOptionCtrl::layout()
{
    // By the default sizes the rows start at y = 2, 22, 44, 64, 83, 104, 123 and 144: a check box
    // takes 18 and a gap of 2, the list under it 18 and a gap of 4, and so on. The wider gaps of 4
    // set groups of related options apart.
    option_rows r(*this, 17, 18, 18);
    r.row(all_layers, r.C, 2, 4);
    r.row(target, r.M, 4);
    r.box_pair(antialias, contiguous);
    r.row(tolerance, r.S);
    r.row(expand, r.S, 4);
    // The switch and its limit share one row, so this call moves y on once for both.
    r.box_beside_slider(size_limit_on, size_limit);
    r.row(opacity, r.S, 4);
    r.row(pattern, r.M);
}

// ---- Magic wand ---------------------------------------------------------------------------------

TMagicWandOptionCtrl::TMagicWandOptionCtrl()
{
    all_layers = check_box(this, WAND_OPTIONS.all_layers);
    target = list<TMagicWandTargetList>(this);
    antialias = check_box(this, WAND_OPTIONS.antialias);
    contiguous = check_box(this, WAND_OPTIONS.contiguous);
    tolerance = slider(this, WAND_OPTIONS.tolerance);
    expand = slider(this, WAND_OPTIONS.expand);
    size_limit_on = check_box(this, WAND_OPTIONS.size_limit_on, false);
    size_limit = slider2(this, WAND_OPTIONS.size_limit);
    pattern = list<TMagicWandPatternList>(this);
    use_selection = check_box(this, WAND_OPTIONS.use_selection);
    // Has no visible caption for the same reason as the size switch: it shares a row with its
    // slider.
    close_gaps_on = check_box(this, WAND_OPTIONS.close_gaps_on, false);
    close_gaps = slider(this, WAND_OPTIONS.close_gaps);
}

void TMagicWandOptionCtrl::layout()
{
    // The defaults differ from the bucket's, so the same first rows stand at other heights: 2, 22,
    // 46, 66, 88 and 112, then the pattern list at 134.
    option_rows r(*this, 20, 18, 20);
    r.row(all_layers, r.C, 2, 4);
    r.row(target, r.M, 4);
    r.box_pair(antialias, contiguous);
    r.row(tolerance, r.S);
    r.row(expand, r.S, 4);
    r.box_beside_slider(size_limit_on, size_limit);
    r.row(pattern, r.M, 4);
    // No gap is added because the next call sets its box 2 below its slider's top: by the default
    // sizes this box ends at 158 + 18 = 176 and the next one starts at 178.
    r.row(use_selection, r.C, 0, 4);
    r.box_beside_slider(close_gaps_on, close_gaps);
}

} // namespace paint
