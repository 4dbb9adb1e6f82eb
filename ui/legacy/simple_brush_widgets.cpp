/*
 * Binds a slider and a check box to one parameter of the current brush, in both directions. User
 * input goes to the brush or its manager, and the listener brings the change back through
 * param_changed(), which updates what is shown. Both widgets register their listener on
 * construction and must take it out on destruction, because it is a member that dies with them.
 */
#include "ui/legacy/simple_brush_widgets.h"

#include "brush/brush_vocabulary.h"
#include "seams/app/document_host.h"
#include "view/canvas_view.h"

#include <algorithm>

namespace paint {

namespace {

// Red, green and blue 30.
constexpr int32_t BRUSH_TEXT = 0x1E1E1E;

} // namespace

bool brush_param_shows_decimal(int id)
{
    return id != BP_RANDOM_ANGLE && id != BP_ANGLE && id != BP_ROTATION_STEP;
}

void show_brush_size_on_active_view(double size, bool show)
{
    if (!seams().document)
        return;
    if (CanvasView* view = get_active_canvas_view2())
        CanvasView::show_brush_size_preview(view, size, show);
}

// ---- The slider -----------------------------------------------------------------------------

s_brush_slider::s_brush_slider(void* owner) : s_slider(owner)
{
    add_brush_ui(&listener);
}

s_brush_slider::~s_brush_slider()
{
    remove_brush_ui(&listener);
}

// Only the description of the parameter is loaded here. The value stays as it was until
// param_changed() runs, so whoever builds the slider must call that once.
void s_brush_slider::set_param(int id)
{
    brush_param_id = id;
    caption = brush_param_name(id);
    min = brush_param_min(id);
    max = brush_param_max(id);
    display_max = brush_param_display_scale(id);
    bar_color = brush_param_color_packed(id);
    one_decimal = brush_param_shows_decimal(id) ? 1 : 0;
    update_enabled();
}

void s_brush_slider::set_value(double x)
{
    c_brush_mgr* mgr = get_brush_mgr();
    c_brush* brush = mgr ? mgr->get_current_brush() : nullptr;
    if (!brush)
        return;
    // std::clamp needs its bounds in order, so they are sorted for parameters whose range runs
    // downwards: with min 100 and max 0, an x of 120 gives 100.
    const double v = std::clamp(x, std::min(min, max), std::max(min, max));
    if (brush_param_id == BP_SIZE) {
        brush->set_size(v, true);
        // The preview takes the size the brush ended up with, not v, and is hidden as soon as the
        // drag is over.
        show_brush_size_on_active_view(brush->size, dragging != 0);
    } else {
        mgr->set_param(brush, brush_param_id, v);
    }
    invalidate();
}

void s_brush_slider::param_changed(c_brush* brush, int id)
{
    // BP_ALL stands for every parameter at once; refresh() passes it so that a brush switch gets
    // past this test.
    if (id != brush_param_id && id != BP_ALL)
        return;
    c_brush_mgr* mgr = get_brush_mgr();
    if (!mgr || !brush)
        return;
    value = mgr->get_param(brush, brush_param_id);
    invalidate();
}

void s_brush_slider::update_enabled()
{
    if (c_brush* brush = current_brush())
        set_enabled(brush->is_param_enabled(brush_param_id));
}

void s_brush_slider::c_brush_ctrl_ui::on_brush_switched(c_brush* brush, c_brush* old)
{
    slider->refresh(brush, old);
    slider->update_enabled();
}

void s_brush_slider::c_brush_ctrl_ui::on_param_changed(c_brush* brush, int id)
{
    // param_changed() ignores other parameters, but the enabled state is read again after every
    // change, whichever parameter it was.
    slider->param_changed(brush, id);
    slider->update_enabled();
}

// ---- The check box --------------------------------------------------------------------------

s_brush_check_box::s_brush_check_box(void* owner) : TQVCheckBox(owner)
{
    add_brush_ui(&listener);
}

s_brush_check_box::~s_brush_check_box()
{
    remove_brush_ui(&listener);
}

void s_brush_check_box::paint()
{
    // The colour is set before each paint, so a font_color assigned elsewhere does not last.
    font_color = BRUSH_TEXT;
    TQVCheckBox::paint();
}

void s_brush_check_box::on_changed()
{
    c_brush_mgr* mgr = get_brush_mgr();
    c_brush* brush = mgr ? mgr->get_current_brush() : nullptr;
    if (!brush)
        return;
    // Antialiasing is written through the brush itself and read from its own field in
    // param_changed(); the other switches go through the manager as integers in both directions.
    if (brush_param_id == BP_ANTIALIAS)
        brush->set_antialias(checked != 0, true);
    else
        mgr->set_int_param(brush, brush_param_id, checked != 0 ? 1 : 0);
}

void s_brush_check_box::set_param(int id)
{
    brush_param_id = id;
    set_caption(brush_param_name(id));
    // Unlike the slider, the box reads its state at once. The id was stored just above, so it
    // passes the test in param_changed().
    param_changed(current_brush(), id);
    update_enabled();
}

void s_brush_check_box::param_changed(c_brush* brush, int id)
{
    if (id != brush_param_id && id != BP_ALL)
        return;
    c_brush_mgr* mgr = get_brush_mgr();
    if (!brush || !mgr)
        return;
    const bool on = brush_param_id == BP_ANTIALIAS ? brush->antialias != 0
                                                   : mgr->get_int_param(brush, brush_param_id) != 0;
    show_checked(on);
}

void s_brush_check_box::update_enabled()
{
    if (c_brush* brush = current_brush())
        set_enabled(brush->is_param_enabled(brush_param_id));
}

void s_brush_check_box::c_brush_ctrl_ui::on_brush_switched(c_brush* brush, c_brush* old)
{
    box->refresh(brush, old);
    box->update_enabled();
}

void s_brush_check_box::c_brush_ctrl_ui::on_param_changed(c_brush* brush, int id)
{
    box->param_changed(brush, id);
    box->update_enabled();
}

} // namespace paint
