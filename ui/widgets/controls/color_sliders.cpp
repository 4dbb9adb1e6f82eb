/*
 * Sliders that each edit one component of the active colour, or the grey of the layer mask. The
 * colour itself lives in the colour manager: value_changed reads it whole, replaces one component,
 * writes it back and then reloads the slider from what was stored. Changes made elsewhere arrive
 * through the on_..._changed methods, which reload in the same way and redraw.
 */
#include "ui/widgets/controls/color_sliders.h"

#include "foundation/interface_language.h"
#include "ui/widgets/base/ui_metrics.h"
#include "color/color_mgr.h"

namespace {

// Drops the fraction, so 127.9 gives 127. The step through int makes values past 255 wrap (256
// gives 0) where a direct conversion from double would be undefined.
unsigned char to_byte(double v)
{
    return static_cast<unsigned char>(static_cast<int>(v));
}

int layer_mask_gray()
{
    paint::ColorMgr* mgr = paint::get_color_mgr();
    // Without a colour manager the slider shows 255.
    return mgr ? mgr->layer_mask_color() : 255;
}

} // namespace

CColorSlider::CColorSlider(const char* caption, double max, double scale_)
{
    caption_text = QString::fromUtf8(caption);
    setObjectName(QStringLiteral("color_") + caption_text.toLower());
    minimum = 0;
    maximum = max;
    scale = scale_;
}

// Called from the derived constructors, not from the base one: component() would not yet reach the
// derived override while the base is being built.
void CColorSlider::load()
{
    set_value(component());
}

void CColorSlider::on_color_changed(const paint::RgbHsv&, int)
{
    set_value(component());
    redraw();
}

// ---- Hue, saturation, value -----------------------------------------------------------------

CHSlider::CHSlider() : CColorSlider("H", 359, 359)
{
    load();
}

int CHSlider::component()
{
    return paint::get_color_hsv().h;
}

void CHSlider::value_changed()
{
    const paint::Hsv now = paint::get_color_hsv();
    paint::set_color_hsv(paint::Hsv(static_cast<int>(value()), now.s, now.v));
    // The stored hue is a whole number, so the slider is set back to it: a drag to 120.6 ends at
    // 120.
    set_value(component());
}

CSSlider::CSSlider() : CColorSlider("S", 255, 100)
{
    load();
}

int CSSlider::component()
{
    return paint::get_color_hsv().s;
}

void CSSlider::value_changed()
{
    const paint::Hsv now = paint::get_color_hsv();
    // Hue and value are passed on as just read, so that only the saturation changes.
    paint::set_color_hsv(paint::Hsv(now.h, to_byte(value()), now.v));
    set_value(component());
}

CVSlider::CVSlider() : CColorSlider("V", 255, 100)
{
    load();
}

int CVSlider::component()
{
    return paint::get_color_hsv().v;
}

void CVSlider::value_changed()
{
    const paint::Hsv now = paint::get_color_hsv();
    paint::set_color_hsv(paint::Hsv(now.h, now.s, to_byte(value())));
    set_value(component());
}

// ---- Red, green, blue -----------------------------------------------------------------------

CRGBSlider::CRGBSlider(const char* caption, int channel) : CColorSlider(caption, 255, 255), channel_(channel)
{
    // The bar has full strength in its own channel and tint in the other two. The channel indexes
    // this array, so it must be 0, 1 or 2.
    unsigned char c[3] = {tint, tint, tint};
    c[channel] = 255;
    bar_color = paint::Rgb(c[0], c[1], c[2]);
    load();
}

int CRGBSlider::component()
{
    const paint::Rgb now = paint::get_color();
    return channel_ == 0 ? now.r : channel_ == 1 ? now.g : now.b;
}

void CRGBSlider::value_changed()
{
    const paint::Rgb now = paint::get_color();
    // The order red, green, blue must match the channel numbers that component() uses, or the
    // slider would write one channel and read back another.
    unsigned char c[3] = {now.r, now.g, now.b};
    c[channel_] = to_byte(value());
    paint::set_color_rgb(paint::Rgb(c[0], c[1], c[2]));
    set_value(component());
}

CRSlider::CRSlider() : CRGBSlider("R", 0) {}

CGSlider::CGSlider() : CRGBSlider("G", 1) {}

CBSlider::CBSlider() : CRGBSlider("B", 2) {}

// ---- Layer-mask grey ------------------------------------------------------------------------

LayerMaskColorSlider::LayerMaskColorSlider()
{
    caption_text = QString::fromUtf8(paint::interface_is_japanese() ? "LM色" : "LM color");
    setObjectName(QStringLiteral("layer_mask_color"));
    minimum = 0;
    maximum = 255;
    scale = 255;
    set_value(layer_mask_gray());
}

void LayerMaskColorSlider::value_changed()
{
    paint::set_layer_mask_color(static_cast<int>(value()));
    // Reads the grey back from the manager, so the slider shows what is in force there and not
    // merely what was asked for.
    set_value(layer_mask_gray());
}

void LayerMaskColorSlider::on_layer_mask_color_changed()
{
    set_value(layer_mask_gray());
    redraw();
}
