/*
 * Binds two sliders to the zoom and rotation of the active canvas view and stacks them, with their
 * command buttons, in a panel. A user change goes through after_change to the view and is read
 * back, so the slider shows what the view accepted. Changes made elsewhere arrive through the
 * registered navigator client, which calls follow_view. The idle pass only switches the enabled
 * state. Strips own their slider and buttons, and the panel owns the strips.
 */
#include "ui/legacy/navi_ctrls.h"

#include "brush/brush_vocabulary.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/idle_controls.h"
#include "view/canvas_view.h"

namespace paint {

namespace {

constexpr int32_t BUTTON_FACE = static_cast<int32_t>(0x8000000F);
constexpr int STRIP_HEIGHT = 20;
constexpr int STRIP_BUTTON = 16;
// The buttons' left edges, counted back from the strip's right edge.
constexpr int BUTTON_OFFSETS[3] = {58, 42, 22};

CanvasView* active_canvas_view()
{
    return get_active_canvas_view2();
}

// Whether the user is moving the slider (the left button held on it, or a drag under way).
bool user_holds(const TQVSlider& slider)
{
    return slider.left_button_down || slider.mode == TQVSlider::MODE_DRAG;
}

// The enabled flag follows the view; a change repaints, so that the slider looks as it acts.
void enable_for_view(TQVSlider& slider)
{
    const bool on = active_canvas_view() != nullptr;
    // Without this return every idle pass would repaint the slider.
    if (slider.is_enabled() == on)
        return;
    slider.set_enabled_flag(on);
    slider.invalidate();
}

// Null is accepted because a strip's slider and buttons stay null until build has run.
void delete_owned_child(TControl* parent, TControl* child)
{
    if (!child)
        return;
    parent->remove_child(child);
    delete child;
}

} // namespace

c_navi_ui2::c_navi_ui2()
{
    app_add_navi_ui(this);
}

// As a slider's navi member, this client is destroyed after the slider's destructor body but
// before its base class, so the control still exists when the application lets go of the client.
c_navi_ui2::~c_navi_ui2()
{
    app_remove_navi_ui(this);
}

// ---- Zoom slider ------------------------------------------------------------------------------

TNaviScaleSlider::TNaviScaleSlider()
{
    caption = ui_english_names ? "zoom" : "ズーム";
    base = 1.06;
    // The highest zoom, 16, reads as 1600, so a zoom of 1 reads as 100.
    display_scale = 1600;
    set_range(MIN_VIEW_ZOOM, MAX_VIEW_ZOOM);
    focus_on_click = false;
    app_add_idle_graphic(this);
    // Shows the active view's zoom from the start instead of waiting for the first notification.
    follow_view();
}

TNaviScaleSlider::~TNaviScaleSlider()
{
    app_remove_idle_graphic(this);
}

void TNaviScaleSlider::on_idle()
{
    enable_for_view(*this);
}

void TNaviScaleSlider::after_change()
{
    CanvasView* view = active_canvas_view();
    if (!view)
        return;
    view->set_zoom(value);
    // The view may settle on another zoom than the one asked for, so its own value replaces the
    // slider's.
    value = view->get_zoom();
    invalidate();
}

void TNaviScaleSlider::follow_view()
{
    CanvasView* view = active_canvas_view();
    if (view && !user_holds(*this) && value != view->get_zoom())
        set_value(view->get_zoom());
}

// ---- Rotation slider --------------------------------------------------------------------------

TNaviRotSlider::TNaviRotSlider()
{
    caption = ui_english_names ? "rot" : "回転";
    // 3600 tenths of a degree read as 360, so a value of 450 reads as 45.
    display_scale = 360;
    set_range(-3600, 3600);
    focus_on_click = false;
    app_add_idle_graphic(this);
    follow_view();
}

TNaviRotSlider::~TNaviRotSlider()
{
    app_remove_idle_graphic(this);
}

void TNaviRotSlider::on_idle()
{
    enable_for_view(*this);
}

void TNaviRotSlider::after_change()
{
    CanvasView* view = active_canvas_view();
    if (!view)
        return;
    // The cast drops the fraction: 450.7 is sent as -450, and if the view keeps that, the slider
    // then shows 450.
    view->set_angle_steps(-static_cast<int>(value));
    value = -view->get_angle_steps();
    invalidate();
}

void TNaviRotSlider::follow_view()
{
    CanvasView* view = active_canvas_view();
    // The sign is turned here as well, in the comparison and in the new value: -900 steps in the
    // view show as 900 on the slider.
    if (view && !user_holds(*this) && value != -view->get_angle_steps())
        set_value(-view->get_angle_steps());
}

// ---- Strips -----------------------------------------------------------------------------------

TNaviStrip::~TNaviStrip()
{
    // b is a reference to the array element, so the assignment below clears the member itself.
    for (TQVSpeedButton*& b : buttons) {
        delete_owned_child(this, b);
        b = nullptr;
    }
    delete_owned_child(this, slider);
    slider = nullptr;
}

// Has to run before the first set_width, which uses the slider and the buttons without testing
// them. commands and icons are matched by position.
void TNaviStrip::build(TQVSlider* strip_slider, const int (&commands)[3], const char* const (&icons)[3])
{
    focus_on_click = false;
    set_height(STRIP_HEIGHT);
    slider = strip_slider;
    slider->set_parent(this);
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new TQVSpeedButton(this);
        buttons[i]->command_id = commands[i];
        buttons[i]->load_icon(icons[i]);
        buttons[i]->set_parent(this);
    }
}

void TNaviStrip::set_width(int w)
{
    TControl::set_width(w);
    // With w = 200 the slider ends at 140 and the buttons start at 142, 158 and 178. The first two
    // touch, and the third stands 4 pixels apart. Their top is 20 - 16 = 4, so they sit on the
    // strip's lower edge.
    slider->set_bounds(0, 0, w - 60, STRIP_HEIGHT);
    for (int i = 0; i < 3; ++i)
        buttons[i]->set_bounds(w - BUTTON_OFFSETS[i], height() - STRIP_BUTTON, STRIP_BUTTON, STRIP_BUTTON);
}

TNaviScaleCtrl::TNaviScaleCtrl()
{
    build(new TNaviScaleSlider, {CMD_ZOOM_OUT, CMD_ZOOM_IN, CMD_ZOOM_100},
          {"zoomout_s.bmp", "zoomin_s.bmp", "scale1.bmp"});
}

TNaviRotCtrl::TNaviRotCtrl()
{
    build(new TNaviRotSlider, {CMD_ROTATE_CCW, CMD_ROTATE_CW, CMD_RESET_ROTATION},
          {"rotate_ccw.bmp", "rotate_cw.bmp", "rotate_reset.bmp"});
}

// ---- Panel ------------------------------------------------------------------------------------

TNaviPanel::TNaviPanel() : rot_ctrl(new TNaviRotCtrl), scale_ctrl(new TNaviScaleCtrl)
{
    rot_ctrl->set_parent(this);
    scale_ctrl->set_parent(this);
}

TNaviPanel::~TNaviPanel()
{
    delete_owned_child(this, scale_ctrl);
    delete_owned_child(this, rot_ctrl);
}

void TNaviPanel::on_resize()
{
    const int w = client_width();
    const int rot_h = rot_ctrl->height();
    // The strips are stacked from the bottom up: with a client height of 100 and strips 20 high,
    // rotation starts at 80 and zoom at 60.
    const int rot_top = client_height() - rot_h;
    rot_ctrl->set_bounds(0, rot_top, w, rot_h);
    // set_bounds places the strip as a whole; set_width is where the strip arranges its slider and
    // buttons.
    rot_ctrl->set_width(w);
    const int scale_h = scale_ctrl->height();
    scale_ctrl->set_bounds(0, rot_top - scale_h, w, scale_h);
    scale_ctrl->set_width(w);
}

void TNaviPanel::paint()
{
    c_canvas scope(canvas);
    // Only the two strips' areas are filled; the panel above them is not painted here.
    canvas->brush().set_color(BUTTON_FACE);
    canvas->fill_rect(rot_ctrl->bounds_rect());
    canvas->fill_rect(scale_ctrl->bounds_rect());
}

} // namespace paint
