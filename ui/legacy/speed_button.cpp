/*
 * Turns mouse input into command runs and draws the button raised or sunken to match. A press sets
 * `pressed`, drags keep it in step with the pointer, and the release clears it and calls on_click,
 * unless act_on_press had that done at the press. The idle pass sets the enabled state, which in
 * turn picks the image to draw. The button owns both images; load_icon derives them from one
 * bitmap through make_keyed.
 */
#include "ui/legacy/speed_button.h"

#include "color/color_mgr.h"
#include "foundation/dib.h"
#include "seams/app/app_commands.h"
#include "seams/app/program_seam.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/idle_controls.h"
#include "ui/legacy/bevel.h"

#include <algorithm>
#include <memory>

namespace paint {

namespace {

bool is_key(const unsigned char* p, const unsigned char* key)
{
    return p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
}

// A new bitmap of the source's size with every key pixel the transparent colour and every
// other pixel `shade` of the source pixel (bytes blue, green, red).
template <class Shade>
c_dib24* make_keyed(const c_dib24* source, const Rgb& transparent, Shade shade)
{
    // The caller owns the result, which is never null: a source without pixels or a failed create
    // gives a bitmap into which nothing was copied.
    auto* out = new c_dib24;
    if (!source || !source->bits || !out->create(source->width, source->height))
        return out;
    unsigned char key[3];
    std::copy_n(source->pixel(0, 0), 3, key);
    for (int y = 0; y < source->height; ++y)
        for (int x = 0; x < source->width; ++x) {
            const unsigned char* s = source->pixel(x, y);
            unsigned char* d = out->pixel(x, y);
            if (is_key(s, key)) {
                d[0] = transparent.b;
                d[1] = transparent.g;
                d[2] = transparent.r;
            } else {
                shade(s, d);
            }
        }
    return out;
}

} // namespace

c_dib24* make_icon_bitmap(const c_dib24* source, const Rgb& transparent)
{
    return make_keyed(source, transparent, [](const unsigned char* s, unsigned char* d) { std::copy_n(s, 3, d); });
}

c_dib24* make_disabled_icon_bitmap(const c_dib24* source, const Rgb& transparent)
{
    const unsigned char face[3] = {transparent.b, transparent.g, transparent.r};
    return make_keyed(source, transparent, [&face](const unsigned char* s, unsigned char* d) {
        // A pixel (30, 60, 90) has grey 60; mixed with a face channel of 200 it becomes (60 + 200)
        // >> 1 = 130.
        const int grey = (s[0] + s[1] + s[2]) / 3;
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<unsigned char>((grey + face[c]) >> 1);
    });
}

TQVSpeedButton::TQVSpeedButton(void* owner) : transparent_color(rgb_from_color_value(static_cast<int>(0x8000000F)))
{
    this->owner = owner;
    app_add_idle_graphic(this);
    set_bounds(left(), top(), 18, 18);
}

TQVSpeedButton::~TQVSpeedButton()
{
    // Unregistered before the images go, so the idle pass is not left with a pointer to a dead
    // button.
    app_remove_idle_graphic(this);
    delete image;
    delete disabled_image;
}

void TQVSpeedButton::paint()
{
    c_canvas scope(canvas);
    draw_on(canvas, 0, 0);
}

void TQVSpeedButton::draw_on(TCanvas* c, int, int)
{
    const c_dib24* shown = is_enabled() ? image : disabled_image;
    const bool sunk = pressed || down;
    if (shown && shown->bits) {
        // A 16 pixel wide icon in the 18 pixel wide button starts at x 1, or at 2 when sunk.
        const int shift = sunk ? 1 : 0;
        c->draw_dib(static_cast<const c_dib24*>(shown), (width() - shown->width) / 2 + shift,
                    (height() - shown->height) / 2 + shift);
    }
    // Drawn after the image, so the bevel stays on top where a large icon reaches the edge.
    draw_button_bevel(*c, width(), height(), sunk);
}

void TQVSpeedButton::on_left_down(int, int, int)
{
    pressed = 1;
    // The release tests act_on_press as well, so one click does not run the command a second time.
    if (act_on_press)
        on_click();
    invalidate();
}

void TQVSpeedButton::on_left_drag(int x, int y, int)
{
    const uint8_t inside = x >= 0 && x < width() && y >= 0 && y < height() ? 1 : 0;
    if (inside == pressed)
        return;
    // Repaints only when the pointer crosses the edge; coming back in sinks the button again but
    // does not call on_click.
    pressed = inside;
    invalidate();
}

void TQVSpeedButton::on_left_up(int x, int y, int)
{
    // A release off the button runs nothing, also when no drag told the button it left.
    const bool inside = x >= 0 && x < width() && y >= 0 && y < height();
    const bool run = pressed && inside && !act_on_press;
    // Reset before on_click, so the command finds the button already released.
    pressed = 0;
    invalidate();
    if (run)
        on_click();
}

void TQVSpeedButton::on_idle()
{
    // Without a command the enabled state stays as other code set it.
    if (command_id != 0)
        set_enabled(is_command_enabled(command_id));
}

void TQVSpeedButton::on_click()
{
    if (command_id != 0)
        exec_command(command_id);
}

void TQVSpeedButton::load_icon(const std::string& file)
{
    const std::string path = get_app_dir() + "\\icon\\" + file;
    // Read first: the images the button has stay when the file is missing or no image.
    std::unique_ptr<c_dib24> loaded(new c_dib24);
    if (!loaded->load_image(path) || !loaded->bits)
        return;
    // The transparent colour is written into the pixels here, so a later change of
    // transparent_color shows only after another load. Both new images exist before the old ones
    // are deleted.
    std::unique_ptr<c_dib24> normal(make_icon_bitmap(loaded.get(), transparent_color));
    std::unique_ptr<c_dib24> grey(make_disabled_icon_bitmap(loaded.get(), transparent_color));
    delete image;
    delete disabled_image;
    image = normal.release();
    disabled_image = grey.release();
}

} // namespace paint
