/*
 * Splits the hue into six 60-degree sectors and builds each colour from v and its three
 * scaled-down values p, q and t.
 */
#include "color/hsv_fixed.h"

namespace paint {

Rgb hsv_to_rgb_fixed(const Hsv& hsv)
{
    const int v = hsv.v;
    const int s = hsv.s;
    if (s == 0)
        return Rgb(v, v, v);
    // Unsigned, so a negative hue lands above sector 5 too.
    const unsigned sector = static_cast<unsigned>(hsv.h) / 60u;
    if (sector > 5)
        return Rgb(0, 0, 0);
    // Position within the sector in 256ths: hue 90 gives 98408 / 256 = 384, and 384 % 256 = 128.
    const int f = ((hsv.h * 1092 + 128) / 256) % 256;
    const int p = v * (255 - s) >> 8;
    const int q = v * (255 - s * f / 256) >> 8;
    const int t = v * (255 - (s * (255 - f) >> 8)) >> 8;
    switch (sector) {
    case 0: return Rgb(v, t, p);
    case 1: return Rgb(q, v, p);
    case 2: return Rgb(p, v, t);
    case 3: return Rgb(p, q, v);
    case 4: return Rgb(t, p, v);
    default: return Rgb(v, p, q);
    }
}

} // namespace paint
