#include "ui/legacy/color_forwarders.h"

#include "color/color_mgr.h"

// Each takes a copy first: a caller may pass a record that the model's notifications change.
// Through the model's free functions, which leave everything as it is when there is no model.
namespace paint {

Hsv* color_mgr_get_hsv(Hsv* out)
{
    *out = get_color_hsv();
    return out;
}

void color_mgr_set_hsv(const Hsv& color)
{
    const Hsv copy = color;
    set_color_hsv(copy);
}

void color_mgr_set_other_hsv(const Hsv& color)
{
    const Hsv copy = color;
    set_other_color_hsv(copy);
}

Rgb* color_mgr_get_rgb(Rgb* out)
{
    *out = get_color();
    return out;
}

void color_mgr_set_rgb(const Rgb& color)
{
    const Rgb copy = color;
    set_color_rgb(copy);
}

} // namespace paint
