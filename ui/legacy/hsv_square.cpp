/*
 * Draws a saturation and value square and a hue strip, and turns presses and drags on them into
 * colour changes. A pick writes the new colour to the colour model; the model's notification comes
 * back through the nested listener structs to on_color_changed, which repaints. Both controls read
 * the active slot afresh when they paint, so the bitmaps hold just the colour field and the marker
 * goes on top. The square's bitmap depends on the hue and the axis setting, which it caches; the
 * strip's depends on its length alone.
 */
#include "ui/legacy/hsv_square.h"

#include "foundation/params.h"
#include "tools/tool_data.h"
#include "toolkit/sgui/canvas.h"
#include "ui/legacy/color_forwarders.h"
#include "ui/legacy/param_binding.h"

const char* const HSV_MARKER_ROWS[13] = {
    "0000111110000", "0001111111000", "0011222221100", "0112111112110", "0121100011210",
    "0121000001210", "0121000001210", "0121000001210", "0121100011210", "0112111112110",
    "0011222221100", "0001111111000", "0000111110000",
};

namespace {

void set_pixel(paint::c_dib24& dib, int x, int y, const paint::Rgb& c)
{
    unsigned char* p = dib.pixel(x, y);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

void draw_marker(TCanvas* canvas, int x, int y)
{
    for (int row = 0; row < 13; ++row)
        canvas->draw_pattern_row(x, y + row, HSV_MARKER_ROWS[row], true);
}

double clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Alt alone sends a pick to the other slot; anything else to the active one.
void write_picked(const paint::Hsv& color)
{
    if (paint::modifier_words_match(paint::key_state, "alt"))
        paint::color_mgr_set_other_hsv(color);
    else
        paint::color_mgr_set_hsv(color);
}

paint::Hsv active_hsv()
{
    paint::Hsv c;
    paint::color_mgr_get_hsv(&c);
    return c;
}

void draw_whole(TCanvas* canvas, const paint::c_dib24* dib)
{
    if (dib)
        draw_dib_part(canvas->handle(), 0, 0, dib->width, dib->height, dib, 0, 0);
}

} // namespace

TSVCtrl::TSVCtrl(void* owner)
{
    this->owner = owner;
    cached.h = -1;
    listener.owner = this;
    focus_on_click = false;
    set_square_size(paint::prm::hs_control_size);
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->add_listener(&listener);
}

TSVCtrl::~TSVCtrl()
{
    // The model was given a pointer to a member of this control, so it must be taken back before
    // the member goes.
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->remove_listener(&listener);
}

void TSVCtrl::set_square_size(int edge)
{
    if (edge < 1)
        edge = 1;
    if (bitmap && bitmap->width == edge)
        return;
    bitmap = std::make_unique<paint::c_dib24>();
    if (!bitmap->create(edge, edge)) {
        bitmap.reset();
        return;
    }
    // 361 lies outside the strip's hues of 0 to 359, so the test in redraw_square fails and the
    // new bitmap gets filled.
    cached.h = 361;
    redraw_square();
}

void TSVCtrl::redraw_square()
{
    if (!bitmap)
        return;
    const paint::Hsv c = active_hsv();
    const uint8_t axis = paint::prm::hs_control_option ? 1 : 0;
    // Saturation and value are left out of the test because they move only the marker, not the
    // pixels.
    if (c.h == cached.h && axis == cached_axis)
        return;
    cached_axis = axis;
    cached = c;
    const int w = bitmap->width, h = bitmap->height;
    for (int i = 0; i < h; ++i) {
        // In a square 150 high, row 75 gives 128 and the last row 254; with the axis turned, row 0
        // gives 255.
        int v = (i * 256 / h) & 0xFF;
        if (axis)
            v = 255 - v;
        for (int j = 0; j < w; ++j)
            set_pixel(*bitmap, j, i, paint::hsv_to_rgb(paint::Hsv(c.h, (j * 256 / w) & 0xFF, v)));
    }
}

void TSVCtrl::pick(double x, double y)
{
    if (!bitmap)
        return;
    const uint8_t axis = paint::prm::hs_control_option ? 1 : 0;
    // The bitmap is brought to the current axis first, so the point is read in the same direction
    // as the square shows.
    if (axis != cached_axis)
        redraw_square();
    // A drag may leave the square: x equal to the width would give 256, and the clamp keeps it at
    // 255.
    const int s = static_cast<int>(clamp(x * 256 / bitmap->width, 0, 255));
    int v = static_cast<int>(clamp(y * 256 / bitmap->height, 0, 255));
    if (axis)
        v = 255 - v;
    // The hue comes from the active slot even when Alt sends the result to the other one.
    write_picked(paint::Hsv(active_hsv().h, s, v));
    invalidate();
}

void TSVCtrl::on_left_down(int x, int y, int)
{
    press_x = x;
    press_y = y;
    pick(x, y);
}

void TSVCtrl::on_left_drag(int x, int y, int)
{
    // The distance from the press is divided, not the position: a press at 40 dragged to 60 with a
    // divisor of 4 picks at 45.
    pick(press_x + static_cast<int>(x - press_x) / drag_divisor, press_y + static_cast<int>(y - press_y) / drag_divisor);
}

void TSVCtrl::on_color_changed(const paint::RgbHsv&, int)
{
    redraw_square();
    paint_control_now(this);
}

void TSVCtrl::c_sv_color_ui::on_color_changed(const paint::RgbHsv& color, int index)
{
    owner->on_color_changed(color, index);
}

void TSVCtrl::paint()
{
    if (!bitmap)
        return;
    c_canvas scope(canvas);
    draw_whole(canvas, bitmap.get());
    const paint::Hsv c = active_hsv();
    const int v = paint::prm::hs_control_option ? 255 - c.v : c.v;
    // Six less than the point centres the 13-pixel marker: saturation 128 in a width of 150 gives
    // 75, so it starts at 69.
    draw_marker(canvas, c.s * bitmap->width / 256 - 6, v * bitmap->height / 256 - 6);
}

THCtrl::THCtrl(void* owner)
{
    this->owner = owner;
    listener.owner = this;
    focus_on_click = false;
    set_strip_length(paint::prm::hs_control_size);
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->add_listener(&listener);
}

THCtrl::~THCtrl()
{
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->remove_listener(&listener);
}

void THCtrl::set_strip_length(int length)
{
    if (length < 1)
        length = 1;
    if (bitmap && bitmap->width == length)
        return;
    bitmap = std::make_unique<paint::c_dib24>();
    if (!bitmap->create(length, 10)) {
        bitmap.reset();
        return;
    }
    for (int x = 0; x < length; ++x) {
        // With a length of 150, column 75 has hue 180 and the last column 357.
        const paint::Rgb c = paint::hsv_to_rgb(paint::Hsv(x * 360 / length, 255, 255));
        for (int y = 0; y < 10; ++y)
            set_pixel(*bitmap, x, y, c);
    }
}

void THCtrl::pick(double x, double)
{
    if (!bitmap)
        return;
    // The far right end would give 360; the clamp stops at 359 instead of wrapping round to red at
    // 0.
    const int hue = static_cast<int>(clamp(static_cast<int>(x * 360 / bitmap->width), 0, 359));
    const paint::Hsv c = active_hsv();
    write_picked(paint::Hsv(hue, c.s, c.v));
}

void THCtrl::on_left_down(int x, int y, int)
{
    press_x = x;
    press_y = y;
    pick(x, y);
}

void THCtrl::on_left_drag(int x, int y, int)
{
    pick(press_x + static_cast<int>(x - press_x) / drag_divisor, press_y + static_cast<int>(y - press_y) / drag_divisor);
}

void THCtrl::on_color_changed(const paint::RgbHsv&, int)
{
    // The strip's pixels do not depend on the current colour, so a repaint that moves the marker
    // is enough.
    paint_control_now(this);
}

void THCtrl::c_h_color_ui::on_color_changed(const paint::RgbHsv& color, int index)
{
    owner->on_color_changed(color, index);
}

void THCtrl::paint()
{
    if (!bitmap)
        return;
    c_canvas scope(canvas);
    draw_whole(canvas, bitmap.get());
    draw_marker(canvas, active_hsv().h * bitmap->width / 360 - 6, height() / 2 - 6);
}

namespace hsv_old {

THSVControl::THSVControl(void* owner)
{
    this->owner = owner;
    focus_on_click = false;
    erase_background = true;
    square = new TSVCtrl();
    strip = new THCtrl();
    square->set_parent(this);
    strip->set_parent(this);
    set_size(paint::prm::hs_control_size);
}

THSVControl::~THSVControl()
{
    for (TControl* c : {static_cast<TControl*>(square), static_cast<TControl*>(strip)}) {
        remove_child(c);
        delete c;
    }
}

void THSVControl::set_size(int a)
{
    if (a < 1)
        a = 1;
    square->set_square_size(a);
    strip->set_strip_length(a);
    square->set_bounds(5, 5, a, a);
    // Uses the square's height just set: for a = 150 the strip starts at 160, and the whole is 160
    // by 170.
    strip->set_bounds(5, square->height() + 10, a, 10);
    set_bounds(left(), top(), a + 10, a + 20);
}

THSVControl* create_hsv_control()
{
    return new THSVControl();
}

} // namespace hsv_old
