#include "foundation/hsv.h"

#include <algorithm>

namespace paint {

namespace {

// v x (1 - s x k / 360) in 256ths, where k is the distance (in 360ths of a sector) from the
// sector's edge; the scaled product is truncated before the subtraction.
int sector_ramp(int v, int s, int k)
{
    return (v * (65280 - 256 * s * k / 360) / 255) / 256;
}

} // namespace

Rgb hsv_to_rgb(const Hsv& hsv)
{
    const int v = hsv.v;
    const int s = hsv.s;
    if (s == 0)
        return Rgb(v, v, v);
    int h = hsv.h % 360;
    if (h < 0)
        h += 360;
    const int f = (6 * h) % 360;
    const int p = v * (255 - s) / 255;
    const int q = sector_ramp(v, s, f);
    const int t = sector_ramp(v, s, 360 - f);
    switch (h / 60) {
    case 0: return Rgb(v, t, p);
    case 1: return Rgb(q, v, p);
    case 2: return Rgb(p, v, t);
    case 3: return Rgb(p, q, v);
    case 4: return Rgb(t, p, v);
    default: return Rgb(v, p, q);
    }
}

Hsv rgb_to_hsv(const Rgb& rgb)
{
    const int r = rgb.r, g = rgb.g, b = rgb.b;
    const int v = std::max(r, std::max(g, b));
    const int m = std::min(r, std::min(g, b));
    const int d = v - m;
    const int s = d > 0 ? d * 255 / v : 0;
    int h = 0;
    if (s != 0) {
        if (g == v)
            h = (b - r) * 60 / d + 120;
        else if (b == v)
            h = (r - g) * 60 / d + 240;
        else {
            h = (g - b) * 60 / d;
            if (g < b)
                h += 360;
        }
    }
    if (h == 360)
        h = 0;
    return Hsv(h, s, v);
}

} // namespace paint
