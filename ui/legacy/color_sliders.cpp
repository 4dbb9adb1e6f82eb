/*
 * Connects two panels of three sliders to the colour model in both directions. A user's move ends
 * in after_change, which reads the active colour, replaces one component and writes it back. The
 * model's notification comes in through the panel's listener and set_color, which sets all three
 * sliders. The listener is a member of the panel, so it has to be registered after the sliders
 * exist and removed before they are deleted.
 */
#include "ui/legacy/color_sliders.h"

#include "ui/legacy/color_forwarders.h"

namespace {

// Caption, range, display scale and whole steps, as both panels give them.
void setup(TQVSlider* slider, const char* caption, int maximum, double display_scale, double value)
{
    slider->caption = caption;
    slider->divisor = 1;
    slider->set_range(0, maximum);
    slider->display_scale = display_scale;
    slider->set_value(value);
}

void place(TControl* slider, int top, int width)
{
    // A panel 200 wide gives a slider 190 wide, from 5 to 195.
    slider->set_bounds(5, top, width - 10, 24);
}

unsigned char byte_of(double value)
{
    // The fraction is cut off, so 127.9 gives 127. The sliders' range of 0 to 255 is what keeps
    // the result within a byte.
    return static_cast<unsigned char>(static_cast<int>(value));
}

} // namespace

TRGBSlider::TRGBSlider(void* owner) : TQVSlider(owner)
{
    set_range(0, 255);
    display_scale = 255;
    divisor = 1;
}

void TRGBSliderR::after_change()
{
    // Reading first keeps the other two components: with (10, 20, 30) active, moving red to 200
    // writes (200, 20, 30).
    paint::Rgb c;
    paint::color_mgr_get_rgb(&c);
    c.r = byte_of(value);
    paint::color_mgr_set_rgb(c);
}

void TRGBSliderG::after_change()
{
    paint::Rgb c;
    paint::color_mgr_get_rgb(&c);
    c.g = byte_of(value);
    paint::color_mgr_set_rgb(c);
}

void TRGBSliderB::after_change()
{
    paint::Rgb c;
    paint::color_mgr_get_rgb(&c);
    c.b = byte_of(value);
    paint::color_mgr_set_rgb(c);
}

void THSVSliderH::after_change()
{
    paint::Hsv c;
    paint::color_mgr_get_hsv(&c);
    // Hue runs to 359 and does not fit byte_of, which would turn 300 into 44.
    c.h = static_cast<int>(value);
    paint::color_mgr_set_hsv(c);
}

void THSVSliderS::after_change()
{
    paint::Hsv c;
    paint::color_mgr_get_hsv(&c);
    c.s = byte_of(value);
    paint::color_mgr_set_hsv(c);
}

void THSVSliderV::after_change()
{
    paint::Hsv c;
    paint::color_mgr_get_hsv(&c);
    c.v = byte_of(value);
    paint::color_mgr_set_hsv(c);
}

TRGBControl::TRGBControl(void* owner)
{
    this->owner = owner;
    // on_color_changed uses owner without a test, so it is set before the listener is registered.
    listener.owner = this;
    focus_on_click = false;
    paint::Rgb c;
    paint::color_mgr_get_rgb(&c);
    r = new TRGBSliderR();
    setup(r, "R", 255, 255, c.r);
    g = new TRGBSliderG();
    setup(g, "G", 255, 255, c.g);
    b = new TRGBSliderB();
    setup(b, "B", 255, 255, c.b);
    r->set_parent(this);
    g->set_parent(this);
    b->set_parent(this);
    // Registered once the three sliders exist, because set_color uses them unchecked. Without a
    // model the panel keeps its first values until the user moves a slider.
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->add_listener(&listener);
    erase_background = true;
    set_height(85);
}

TRGBControl::~TRGBControl()
{
    // Removed first, so that no notification can reach a slider that is already deleted.
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->remove_listener(&listener);
    for (TQVSlider* slider : {static_cast<TQVSlider*>(r), static_cast<TQVSlider*>(g), static_cast<TQVSlider*>(b)}) {
        remove_child(slider);
        delete slider;
    }
}

void TRGBControl::on_resize()
{
    const int w = client_width();
    // The tops are 26 apart, which leaves 2 between sliders 24 high; the last ends at 77 of the
    // panel's 85.
    place(r, 1, w);
    place(g, 27, w);
    place(b, 53, w);
}

void TRGBControl::set_color(const paint::RgbHsv& color)
{
    r->set_value(color.rgb.r);
    g->set_value(color.rgb.g);
    b->set_value(color.rgb.b);
}

void TRGBControl::c_rgb_color_ui::on_color_changed(const paint::RgbHsv& color, int)
{
    const paint::RgbHsv copy = color;
    owner->set_color(copy);
}

THSVSliders::THSVSliders(void* owner)
{
    this->owner = owner;
    listener.owner = this;
    focus_on_click = false;
    paint::Hsv c;
    paint::color_mgr_get_hsv(&c);
    h = new THSVSliderH();
    setup(h, "H", 359, 359, c.h);
    s = new THSVSliderS();
    // Saturation and value stay bytes inside and only their display is scaled: 255 reads as 100.
    setup(s, "S", 255, 100, c.s);
    v = new THSVSliderV();
    setup(v, "V", 255, 100, c.v);
    h->set_parent(this);
    s->set_parent(this);
    v->set_parent(this);
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->add_listener(&listener);
    erase_background = true;
    set_height(85);
}

THSVSliders::~THSVSliders()
{
    // As in the RGB panel, the listener has to go before the sliders it would set.
    if (paint::ColorMgr* mgr = paint::get_color_mgr())
        mgr->remove_listener(&listener);
    for (TQVSlider* slider : {static_cast<TQVSlider*>(h), static_cast<TQVSlider*>(s), static_cast<TQVSlider*>(v)}) {
        remove_child(slider);
        delete slider;
    }
}

void THSVSliders::on_resize()
{
    const int w = client_width();
    place(h, 1, w);
    place(s, 27, w);
    place(v, 53, w);
}

void THSVSliders::set_color(const paint::RgbHsv& color)
{
    // The record carries both forms of the colour, so a move in the RGB panel arrives here as HSV
    // without a conversion.
    h->set_value(color.hsv.h);
    s->set_value(color.hsv.s);
    v->set_value(color.hsv.v);
}

void THSVSliders::c_hsv_color_ui::on_color_changed(const paint::RgbHsv& color, int)
{
    const paint::RgbHsv copy = color;
    owner->set_color(copy);
}
