/*
 * Draws a box with a tick and a caption, and keeps its state in step with a bool parameter. A
 * press flips the state and goes through on_changed, which writes the parameter and fires the
 * event. set_checked writes without the event, and show_checked changes only what the box shows.
 */
#include "ui/legacy/check_box.h"

#include "foundation/config.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/param_binding.h"

const char* const CHECK_MARK_ROWS[8] = {"00000000", "00000011", "00000111", "01001110",
                                        "11111100", "01111000", "00110000", "00000000"};

namespace {

void write_param(const TQVCheckBox& box)
{
    // Id 0 means unbound: the state then lives in the box alone.
    if (box.param_id != 0 && paint::g_config)
        paint::g_config->set_bool_param(box.param_id, box.checked != 0);
}

} // namespace

TQVCheckBox::TQVCheckBox(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    font_size = ui_config_int("check_box_font_size", 9);
    font_name = ui_config_string("check_box_font_name", "MSゴシック");
    set_height(ui_config_int("check_box_height", 17));
}

void TQVCheckBox::paint()
{
    c_canvas scope(canvas);
    TCanvas& c = *canvas;
    const bool on = is_enabled();
    // At height 17 with text 12 high, y0 is 5 / 2 = 2, so the tick's rows run from y 4 to 11.
    const int y0 = (height() - c.text_height(caption)) / 2;
    c.brush().set_color(on ? 0xFFFFFF : static_cast<int32_t>(0x8000000F));
    c.pen().set_color(on ? 0 : 0x808080);
    c.select_colours();
    c.round_rect(0, y0, 12, y0 + 12, 2, 2);
    if (show_caption) {
        c.font().color = on ? font_color : 0x808080;
        c.font().size = font_size;
        c.font().name = font_name;
        c.text_out_transparent(16, y0 - 2, caption);
    }
    if (checked)
        for (int row = 0; row < 8; ++row)
            c.draw_pattern_row(2, y0 + 2 + row, CHECK_MARK_ROWS[row], on);
}

void TQVCheckBox::on_left_down(int, int, int)
{
    checked = checked ? 0 : 1;
    on_changed();
    invalidate();
}

void TQVCheckBox::on_changed()
{
    // Written before the event, so a handler that reads the parameter finds the new state.
    write_param(*this);
    on_change.invoke(this);
}

void TQVCheckBox::set_checked(bool state)
{
    // An equal state ends here, with neither a repaint nor a write.
    if (state == (checked != 0))
        return;
    checked = state ? 1 : 0;
    invalidate();
    write_param(*this);
}

void TQVCheckBox::show_checked(bool state)
{
    checked = state ? 1 : 0;
    paint_control_now(this);
}

void TQVCheckBox::set_caption(std::string text)
{
    caption = std::move(text);
    paint_control_now(this);
}
