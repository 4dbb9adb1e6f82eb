// The HSV mixing kernel of the colour edition.
#include "brush/paint_kernels.h"

#if !QV_GRAY

#include "foundation/hsv.h"

namespace paint {

void kernel_hsv(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    const std::uint16_t* src = row->colour_source;
    const int stride = row->colour_stride;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, src += stride) {
        // Every pixel, even under zero coverage: a cell with alpha is rewritten with its own
        // colour rounded to 8 bits.
        const std::uint32_t c = cov[i];
        const std::uint32_t a = cell[CELL_ALPHA];
        const std::uint32_t alpha = c + a - ((a * (c + 1u)) >> 16);
        if ((alpha & 0xFFFFu) == 0)
            continue;
        const Hsv hs = rgb_to_hsv(Rgb(src[2] >> 8, src[1] >> 8, src[0] >> 8));
        const Hsv hc = rgb_to_hsv(Rgb(cell[CELL_RED] >> 8, cell[CELL_GREEN] >> 8, cell[CELL_BLUE] >> 8));
        // Average hues the short way round the circle.
        int hue_s = hs.h, hue_c = hc.h;
        if (hue_s - hue_c > 180)
            hue_c += 360;
        if (hue_c - hue_s > 180)
            hue_s += 360;
        const int ws = static_cast<int>(c), wc = static_cast<int>(a), n = ws + wc;
        // n > 0 here: with cov and A both 0 the new alpha is 0.
        int h = static_cast<int>((static_cast<long long>(hue_s) * ws + static_cast<long long>(hue_c) * wc) / n);
        const int s = (hs.s * ws + hc.s * wc) / n;
        const int v = (hs.v * ws + hc.v * wc) / n;
        while (h >= 360)
            h -= 360;
        const Rgb out = hsv_to_rgb(Hsv(h, s, v));
        cell[CELL_RED] = static_cast<std::uint16_t>(out.r << 8);
        cell[CELL_GREEN] = static_cast<std::uint16_t>(out.g << 8);
        cell[CELL_BLUE] = static_cast<std::uint16_t>(out.b << 8);
        cell[CELL_ALPHA] = static_cast<std::uint16_t>(alpha);
    }
}

} // namespace paint

#endif
