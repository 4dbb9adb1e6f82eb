/*
 * Turns left-button events into a pressed look and a click: down and drag set the pressed flag
 * that paint reads, and up resets it before it calls on_click.
 */
#include "ui/legacy/qv_button.h"

#include "toolkit/sgui/canvas.h"
#include "ui/legacy/bevel.h"

namespace {
bool inside(const TControl& c, int x, int y)
{
    // The far edges are excluded: a 40 x 20 button takes x from 0 to 39 and y from 0 to 19.
    return x >= 0 && y >= 0 && x < c.width() && y < c.height();
}
} // namespace

TQVButton::TQVButton(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
}

void TQVButton::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    draw_button_bevel(c, width(), height(), pressed != 0);
    if (!caption.empty()) {
        c.set_text_option(is_enabled() ? 0 : 0x7F7F7F);
        c.text_out_centered(RECT{0, 0, width(), height()}, caption);
    }
}

void TQVButton::on_left_down(int, int, int)
{
    pressed = 1;
    invalidate();
}

void TQVButton::on_left_drag(int x, int y, int)
{
    const uint8_t now = inside(*this, x, y) ? 1 : 0;
    if (now == pressed)
        return;
    pressed = now;
    invalidate();
}

void TQVButton::on_left_up(int x, int y, int)
{
    pressed = 0;
    invalidate();
    // Called last, so a handler finds the button already released and nothing here touches it
    // afterwards.
    if (inside(*this, x, y))
        on_click();
}
