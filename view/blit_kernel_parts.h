// What the view's blit kernels share (blit_kernels.cpp, blit_supersample.cpp): the 16.16 fixed
// point, the source rows addressed from the top with the kernels' inside test, the steps with
// their mirrors and clipping, the frame grey, the selection tint and the bilinear weights.  Only
// the kernels' own sources include it.
#pragma once

#include "foundation/dib.h"
#include "foundation/strings.h"
#include "platform/win_types.h"
#include "document/bitmap_shift.h"
#include "view/blit_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

constexpr double HALF_PI = 1.5707963267948966;
constexpr int TALLEST_TARGET = 10000;

// Truncation toward zero into a wrapping 32-bit fixed-point value.
inline int32_t fix(double v)
{
    if (!(v > -9.0e18 && v < 9.0e18))
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(v)));
}

inline int32_t wrap_add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrap_mul(int32_t a, int n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(n));
}

inline int whole(int32_t v)
{
    return v >> 16;
}

inline int frac8(int32_t v)
{
    return (v >> 8) & 255;
}

// Rows of a bottom-up DIB addressed from the top, and the kernels' inside test.
struct source_view {
    explicit source_view(const c_dib24_base* s)
        : base(s->bits + std::ptrdiff_t(s->stride) * (s->height - 1)), stride(-std::ptrdiff_t(s->stride)),
          limit_x(static_cast<uint32_t>(s->width - 1)), limit_y(static_cast<uint32_t>(s->height - 1)), width(s->width)
    {
    }
    const unsigned char* at(int x, int y) const { return base + stride * y + 3 * x; }
    bool inside(int x, int y) const
    {
        return static_cast<uint32_t>(x) < limit_x && static_cast<uint32_t>(y) < limit_y;
    }
    const unsigned char* base;
    std::ptrdiff_t stride;
    uint32_t limit_x;
    uint32_t limit_y;
    int width;
};

// True when every position (x, y) + k·(dxc, dyc) + j·(dxr, dyr), k in [0, k_last], j in
// [0, j_last], reads inside the source without the sums wrapping: the positions are linear, so
// the four corners bound them.
inline bool span_inside(const source_view& src, int32_t x, int32_t y, int32_t dxc, int32_t dyc, int64_t k_last,
                 int32_t dxr, int32_t dyr, int64_t j_last)
{
    const int64_t hx = int64_t(src.limit_x) << 16, hy = int64_t(src.limit_y) << 16;
    for (int corner = 0; corner < 4; ++corner) {
        const int64_t k = (corner & 1) ? k_last : 0, j = (corner & 2) ? j_last : 0;
        const int64_t X = x + k * dxc + j * dxr, Y = y + k * dyc + j * dyr;
        if (X < 0 || X >= hx || Y < 0 || Y >= hy)
            return false;
    }
    return true;
}

// The column and row steps, mirrored, the origin advanced past the clipped part, and the
// clipped rectangle.
struct stepping {
    int32_t dxc, dyc, dxr, dyr;
    int32_t x0, y0;
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

// Steps from the sines and cosines scaled by `scale` (step × 65536, or its share of a subsample).
inline void make_steps(stepping& s, double angle, double scale)
{
    s.dxc = fix(scale * std::cos(angle));
    s.dyc = fix(scale * std::sin(angle));
    s.dxr = fix(scale * std::cos(angle + HALF_PI));
    s.dyr = fix(scale * std::sin(angle + HALF_PI));
}

// Mirrors the steps and clips the rectangle to the target; `per_pixel` is how many steps one
// target pixel takes (the subsamples of a supersampling kernel).
template <class Target>
inline void mirror_and_clip(stepping& s, const Target* target, int left, int top, int width, int height,
                            BYTE mirror_h, BYTE mirror_v, int per_pixel = 1)
{
    if (mirror_h) {
        s.dxc = -s.dxc;
        s.dyc = -s.dyc;
    }
    if (mirror_v) {
        s.dxr = -s.dxr;
        s.dyr = -s.dyr;
    }
    if (left < 0) {
        s.x0 = wrap_add(s.x0, wrap_mul(s.dxc, -left * per_pixel));
        s.y0 = wrap_add(s.y0, wrap_mul(s.dyc, -left * per_pixel));
        left = 0;
    }
    if (top < 0) {
        s.x0 = wrap_add(s.x0, wrap_mul(s.dxr, -top * per_pixel));
        s.y0 = wrap_add(s.y0, wrap_mul(s.dyr, -top * per_pixel));
        top = 0;
    }
    s.left = left;
    s.top = top;
    s.right = static_cast<int>(std::min<int64_t>(int64_t(left) + width, target->width));
    s.bottom = static_cast<int>(std::min<int64_t>(int64_t(top) + height, target->height));
}

inline void put_grey(unsigned char* d, int v)
{
    d[0] = d[1] = d[2] = static_cast<unsigned char>(v);
}

// The mask as the tint reads it: the window's bitmap in its own coordinates, every tap held
// inside it.
struct mask_reader {
    explicit mask_reader(const c_bitmap_shift<unsigned char>* window)
        : bitmap(window ? window->bitmap : nullptr)
    {
    }
    int at(int x, int y) const
    {
        x = std::min(std::max(x, 0), bitmap->width - 1);
        y = std::min(std::max(y, 0), bitmap->height - 1);
        return *bitmap->pixel(x, y);
    }
    bool usable() const { return bitmap && bitmap->width > 0 && bitmap->height > 0; }
    const c_bitmap<unsigned char>* bitmap;
};

// A byte moved toward its tint colour by the share m (0 .. 127 of a half-weighted mask).
inline void tint_nearest(unsigned char* d, int m, const c_tint_color& t)
{
    for (int i = 0; i < 3; ++i) {
        const int v = d[i];
        d[i] = static_cast<unsigned char>((v * 256 + ((t.c[i] - v) * m) / 2) / 256);
    }
}

inline void tint_weighted(unsigned char* d, int s, const c_tint_color& t)
{
    for (int i = 0; i < 3; ++i) {
        const int v = d[i];
        d[i] = static_cast<unsigned char>((v * 256 + (t.c[i] - v) * s) / 256);
    }
}

// The share of the four mask taps under the bilinear weights.
inline int mask_share(const mask_reader& m, int x, int y, int w00, int w10, int w01, int w11)
{
    return ((m.at(x, y) / 2) * w00 + (m.at(x + 1, y) / 2) * w10 + (m.at(x, y + 1) / 2) * w01 +
            (m.at(x + 1, y + 1) / 2) * w11) >> 16;
}

// One bilinear sample of the bytes at (xi, yi) with the weights; the sums of the channels
// (one for the grayscale edition), not yet shifted.
struct bilinear_weights {
    int w00, w10, w01, w11;
};

inline bilinear_weights weights(int wx, int wy)
{
    return bilinear_weights{(255 - wx) * (255 - wy), wx * (255 - wy), (255 - wx) * wy, wx * wy};
}

inline int bilinear_channel(const unsigned char* p00, const unsigned char* p01, int c, const bilinear_weights& w)
{
    return p00[c] * w.w00 + p00[c + 3] * w.w10 + p01[c] * w.w01 + p01[c + 3] * w.w11;
}

inline void report_tall_target(const c_dib24_base* target)
{
    if (target->height > TALLEST_TARGET)
        debug_print_line("error");
}

} // namespace blitk
} // namespace paint
