#include "brush/bt_s1.h"

#include "document/paper.h"
#include "foundation/dib.h"
#include "raster/bitmap.h"

namespace paint {

bool capture_canvas_alpha(c_dib24& dib, const be_bitmap& canvas, int w, int h, int x0, int y0, int d)
{
    if (d < 1 || !dib.create(d, d))
        return false;
    dib.fill(0, 0, 0);
    for (int i = 0; i < d; ++i) {
        const long long y = static_cast<long long>(y0) + i;
        if (y < 0 || y >= h || y >= canvas.height)
            continue;
        for (int k = 0; k < d; ++k) {
            const long long x = static_cast<long long>(x0) + k;
            if (x < 0 || x >= w || x >= canvas.width)
                continue;
            const auto value = static_cast<unsigned char>(
                (canvas.pixel(static_cast<int>(x), static_cast<int>(y))[PAPER_ALPHA] >> 8) ^ 255);
            unsigned char* p = dib.pixel(k, i);
            p[0] = p[1] = p[2] = value;
        }
    }
    return true;
}

} // namespace paint
