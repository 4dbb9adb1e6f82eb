/*
 * Ties two sliders to the active canvas view and sets each beside three command buttons. A drag
 * arrives in value_changed, which writes to the view and reads back what it kept; a reported view
 * change arrives in refresh, which only reads. The active view is looked up on each call and not
 * stored, so a switch of views needs no rebinding.
 */
#include "ui/widgets/controls/zoom_rotate_ctrls.h"

#include "foundation/interface_language.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "ui/widgets/base/cmd_button.h"
#include "view/canvas_view.h"

#include <algorithm>

namespace {

// The sliders call this once, in their constructors, so a later change of language does not reach
// their captions.
QString caption_of(const char* japanese, const char* english)
{
    return QString::fromUtf8(paint::interface_is_japanese() ? japanese : english);
}

} // namespace

// ---- CZoomSlider -------------------------------------------------------------------------------

CZoomSlider::CZoomSlider()
{
    setObjectName(QStringLiteral("navi_zoom"));
    caption_text = caption_of("ズーム", "zoom");
    set_range(paint::MIN_VIEW_ZOOM, paint::MAX_VIEW_ZOOM);
    // In both sliders the scale is the figure shown at the top of the range: 16 reads as 1600
    // percent here, and 3600 steps read as 360 degrees in the rotation slider.
    scale = 1600.0;
    refresh();
}

void CZoomSlider::value_changed()
{
    paint::CanvasView* view = get_active_canvas_view2();
    if (!view)
        return;
    view->set_zoom(value());
    // The view may keep another zoom than the one asked for: the bar shows what it kept.
    set_value(view->get_zoom());
    redraw();
}

// The view passed in is ignored: the slider follows the active view even when another one has
// changed.
void CZoomSlider::on_view_changed(paint::CanvasView*)
{
    refresh();
}

void CZoomSlider::on_view_changed2(void*)
{
    refresh();
}

// Without an active view the last value stays.
void CZoomSlider::refresh()
{
    if (paint::CanvasView* view = get_active_canvas_view2())
        set_value(view->get_zoom());
}

// ---- CRotateSlider -----------------------------------------------------------------------------

CRotateSlider::CRotateSlider()
{
    setObjectName(QStringLiteral("navi_rotate"));
    caption_text = caption_of("回転", "rotate");
    set_range(-3600.0, 3600.0);
    scale = 360.0;
    refresh();
}

// The slider runs against the view's sign. A drag to 90.7 asks the view for -90 steps; if the view
// keeps them, the slider goes back to 90, shown as 9 degrees.
void CRotateSlider::value_changed()
{
    paint::CanvasView* view = get_active_canvas_view2();
    if (!view)
        return;
    // Whole steps only: a fractional drag position lands on the step toward 0.
    view->set_angle_steps(static_cast<int>(-value()));
    set_value(-view->get_angle_steps());
    redraw();
}

void CRotateSlider::on_view_changed(paint::CanvasView*)
{
    refresh();
}

void CRotateSlider::on_view_changed2(void*)
{
    refresh();
}

void CRotateSlider::refresh()
{
    if (paint::CanvasView* view = get_active_canvas_view2())
        set_value(-view->get_angle_steps());
}

// ---- The controls ------------------------------------------------------------------------------

CViewCmdCtrl::CViewCmdCtrl(CSlider* s, int first_id, int second_id, int third_id)
    : slider(s), first(new CCmdButton(first_id)), second(new CCmdButton(second_id)), third(new CCmdButton(third_id))
{
    // The slider may be narrower and lower than a free-standing one: the control places it.
    slider->setMinimumSize(0, 0);
    // Parenting hands the four widgets to Qt, which deletes them with the control.
    for (QWidget* w : {static_cast<QWidget*>(slider), static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(third)})
        w->setParent(this);
    set_widget_size(this, 100, 20);
    // Places the children for the starting size. At width 100 the slider covers 2 to 38, the
    // second button starts at 42, the first at 60 and the third at 82.
    on_resize(width(), height());
}

void CViewCmdCtrl::on_resize(int width, int height)
{
    CWidget::on_resize(width, height);
    third->setGeometry(width - 18, 0, 18, 18);
    first->setGeometry(width - 40, 0, 18, 18);
    second->setGeometry(width - 58, 0, 18, 18);
    slider->setGeometry(2, 0, std::max(0, width - 64), 16);
}

// The second button stands left of the first, so zoom out comes before zoom in. zoom_slider()
// casts without a check and relies on the slider made here being a CZoomSlider.
CZoomCmdCtrl::CZoomCmdCtrl()
    : CViewCmdCtrl(new CZoomSlider, paint::CMD_ZOOM_IN, paint::CMD_ZOOM_OUT, paint::CMD_ZOOM_100)
{
    slider->mode = 1;
    // A drag of 20 pixels about doubles the zoom (1.035 to the power 20 is 1.99).
    slider->factor = 1.035;
}

// Leaves the slider's mode and factor as CSlider sets them; rotate_slider() relies on the type
// made here.
CRotateCmdCtrl::CRotateCmdCtrl()
    : CViewCmdCtrl(new CRotateSlider, paint::CMD_ROTATE_STEP_CW, paint::CMD_ROTATE_STEP_CCW, paint::CMD_RESET_ROTATION)
{
}
