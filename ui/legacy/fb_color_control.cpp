/*
 * Two swatches and a toggle act as a view of the shared colour model. The children keep no
 * colours: each swatch holds a slot number and reads the model when it paints. Clicks go to the
 * model or out as a command, and the model answers through the listener, which repaints or
 * restacks the children. The listener is registered in the constructor and must be removed in the
 * destructor, because the model is given a pointer to it.
 */
#include "ui/legacy/fb_color_control.h"

#include "foundation/config.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/param_binding.h"

namespace {

// Red goes in the low byte: (255, 128, 0) gives 255 + 128 * 256 = 33023, or 0x0080FF.
int32_t colorref(const paint::Rgb& c)
{
    return c.r + c.g * 256 + c.b * 65536;
}

void fill(TCanvas* canvas, int l, int t, int r, int b, int32_t color)
{
    canvas->brush().set_color(color);
    canvas->fill_rect(RECT{l, t, r, b});
}

} // namespace

void TFBColorControl::TColorControl::paint()
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    c_canvas scope(canvas);
    // Without a colour model the swatch is black.
    fill(canvas, 0, 0, client_width(), client_height(), mgr ? colorref(mgr->get_rgb_at(slot)) : 0);
}

void TFBColorControl::TColorControl::on_left_down(int, int, int)
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    if (!mgr)
        return;
    mgr->select_index(slot);
    // The command is a toggle, so it is sent only while transparent mode is on; sent otherwise, a
    // click on a swatch would turn the mode on.
    if (mgr->transparent())
        exec_command(paint::CMD_TRANSPARENT_COLOR);
}

void TFBColorControl::TTpColorControl::paint()
{
    const int w = client_width(), h = client_height();
    c_canvas scope(canvas);
    fill(canvas, 0, 0, w, h, 0x808080);
    // The two white quarters meet at (w / 2, h / 2), so an odd size leaves no gap: for w = 9 they
    // span 0 to 4 and 4 to 9.
    fill(canvas, 0, 0, w / 2, h / 2, 0xFFFFFF);
    fill(canvas, w / 2, h / 2, w, h, 0xFFFFFF);
    paint::ColorMgr* mgr = paint::get_color_mgr();
    if (mgr && mgr->transparent()) {
        // Blue is the high byte of a Windows colour value, so this is pure blue.
        canvas->brush().set_color(0xFF0000);
        canvas->frame_rect(RECT{0, 0, w, h});
    }
}

void TFBColorControl::TTpColorControl::on_left_down(int, int, int)
{
    exec_command(paint::CMD_TRANSPARENT_COLOR);
}

void TFBColorControl::c_fb_color_ui::on_color_changed(const paint::RgbHsv&, int index)
{
    if (TColorControl* s = owner->swatch(index))
        s->invalidate();
}

void TFBColorControl::c_fb_color_ui::on_select_index(const paint::RgbHsv&, int index)
{
    if (TColorControl* s = owner->swatch(index))
        s->bring_to_front();
}

void TFBColorControl::c_fb_color_ui::on_state_changed()
{
    paint_control_now(owner->toggle);
}

TFBColorControl::TFBColorControl(void* owner)
{
    this->owner = owner;
    // Set before the listener is registered, since its callbacks use the owner without a null
    // check.
    listener.owner = this;
    focus_on_click = false;
    const int a = ui_config_int("fb_color_control_size", 40);
    // With a = 40, e is 4: swatch 0 covers 4 to 24 and swatch 1 covers 16 to 36 on both axes,
    // overlapping by 8, and the toggle is 10 square at (4, 26).
    const int e = a / 10;
    set_bounds(left(), top(), a, a);
    swatch0 = new TColorControl();
    swatch1 = new TColorControl();
    toggle = new TTpColorControl();
    for (TControl* c : {static_cast<TControl*>(swatch0), static_cast<TControl*>(swatch1), static_cast<TControl*>(toggle)})
        c->focus_on_click = false;
    stack_swatches();
    toggle->set_parent(this);
    swatch0->set_bounds(e, e, a / 2, a / 2);
    swatch1->set_bounds(a / 2 - e, a / 2 - e, a / 2, a / 2);
    toggle->set_bounds(e, a - a / 4 - e, a / 4, a / 4);
    swatch0->slot = 0;
    swatch1->slot = 1;
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->add_listener(&listener);
}

TFBColorControl::~TFBColorControl()
{
    // The listener is a member of this object, so it has to leave the model before its memory
    // goes.
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->remove_listener(&listener);
    for (TControl* c : {static_cast<TControl*>(swatch0), static_cast<TControl*>(swatch1), static_cast<TControl*>(toggle)}) {
        remove_child(c);
        delete c;
    }
}

void TFBColorControl::stack_swatches()
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    // Without a model slot 0 counts as the active one.
    const bool one_active = mgr && mgr->active_index() != 0;
    TColorControl* first = one_active ? swatch0 : swatch1;
    TColorControl* second = one_active ? swatch1 : swatch0;
    // Made children again (leaving first), so the later one's window is the upper one.
    first->set_parent(nullptr);
    second->set_parent(nullptr);
    first->set_parent(this);
    second->set_parent(this);
}

TFBColorControl::TColorControl* TFBColorControl::swatch(int index) const
{
    return index == 0 ? swatch0 : (index == 1 ? swatch1 : nullptr);
}

void TFBColorControl::set_size(int a)
{
    // The host is resized first because the placements below read its width and height. With a =
    // 40 the swatches are 22 square and overlap by 4, and the toggle is 16 square at (0, 24).
    set_bounds(left(), top(), a, a);
    stack_swatches();
    const int b = a / 2 + 2;
    swatch0->set_bounds(0, 0, b, b);
    swatch1->set_bounds(width() - b, height() - b, b, b);
    toggle->set_bounds(0, height() - (a / 2 - 4), a / 2 - 4, a / 2 - 4);
}
