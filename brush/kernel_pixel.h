// Per-pixel steps shared by the kernel files: the normal kernel's colour and alpha, and the
// blend frame with its channel functions. Private to the kernels.
#pragma once

#include "brush/dab_row.h"
#include "brush/kernel_math.h"
#include "foundation/edition.h"

namespace paint {
namespace kpix {

using kmath::u32;

// The normal kernel's colour for a pixel of weight s = w8(cov) > 0 over a cell of alpha a:
// writes the colour channels of `out` from the source `src` (blue, green, red) and the cell
// colour `cell` (same order). Returns nothing; alpha is the caller's (over(cov, a)).
inline void normal_colour(u32 s, u32 a, const std::uint16_t* src, const std::uint16_t* cell,
                          std::uint16_t* out)
{
    const u32 d = kmath::w8(a);
    if (d == 0) {
        for (int i = 0; i < COLOR_CHANNELS; ++i)
            out[i] = src[i];
        return;
    }
#if QV_GRAY
    const u32 m = d * s;
    const u32 den = 256u * (s + d) - m;
    out[0] = static_cast<std::uint16_t>((256u * s * src[0] + (256u * d - m) * cell[0] + 32768u) / den);
#else
    const u32 m = (d * s * 257u + 128u) >> 8;
    const u32 den = 256u * (s + d) - m;
    const u32 keep = 256u * d - m;
    // One reciprocal for the three channels instead of three divisions. Every numerator is
    // below 2^32 and the denominator below 2^17, so the product with the rounded reciprocal
    // lies within 2^-35 of the exact quotient, while a quotient that is not whole lies at least
    // 2^-17 from the next whole number: adding 2^-24 and truncating gives the integer quotient.
    const double inv = 1.0 / static_cast<double>(den);
    for (int i = 0; i < 3; ++i) {
        const u32 num = 256u * s * src[i] + keep * cell[i] + 65534u;
        out[i] = static_cast<std::uint16_t>(static_cast<u32>(static_cast<double>(num) * inv + 0x1p-24));
    }
#endif
}

// Channel functions F(s, c) of the blend frame: s the source value, c the cell value.
struct f_multiply {
    static u32 f(u32 s, u32 c) { return ((((s >> 8) * (c >> 8)) * 257u + 255u) >> 16) * 256u; }
};
struct f_screen {
    static u32 f(u32 s, u32 c) { return 65280u - kmath::mul16(65280u - s, 65280u - c); }
};
struct f_linear_burn {
    static u32 f(u32 s, u32 c)
    {
        const int v = static_cast<int>(s) + static_cast<int>(c) - 65280;
        return v > 0 ? static_cast<u32>(v) : 0u;
    }
};
struct f_overlay {
    static u32 f(u32 s, u32 c)
    {
        return c < 32640u ? 2u * kmath::mul16(c, s) : 65280u - 2u * kmath::mul16(65280u - c, 65280u - s);
    }
};
struct f_add {
    static u32 f(u32 s, u32 c) { return kmath::min_u(65280u, s + c); }
};
struct f_hard_light {
    static u32 f(u32 s, u32 c)
    {
        return s < 32640u ? 2u * kmath::mul16(c, s) : 65280u - 2u * kmath::mul16(65280u - c, 65280u - s);
    }
};
struct f_linear_light {
    static u32 f(u32 s, u32 c)
    {
        if (s < 32640u)
            return c < 65280u - 2u * s ? 0u : c + 2u * s - 65280u;
        return c < 130560u - 2u * s ? c + 2u * s - 65280u : 65280u;
    }
};
struct f_pin_light {
    static u32 f(u32 s, u32 c)
    {
        if (s < 32640u)
            return 2u * s < c ? 2u * s : c;
        return 2u * s - 65280u < c ? c : 2u * s - 65280u;
    }
};
struct f_darken {
    static u32 f(u32 s, u32 c) { return kmath::min_u(s, c); }
};
struct f_lighten {
    static u32 f(u32 s, u32 c) { return kmath::max_u(s, c); }
};
struct f_difference {
    static u32 f(u32 s, u32 c)
    {
        const int v = static_cast<int>(c) - static_cast<int>(s);
        return static_cast<u32>(v < 0 ? -v : v);
    }
};

// The blend frame's colour for a pixel with cov != 0 over a cell of alpha a: writes `out`
// from the source and the cell colours (blue, green, red). Alpha is the caller's
// (over8(cov, a)).
template <class F>
inline void blend_colour(u32 cov, u32 a, const std::uint16_t* src, const std::uint16_t* cell,
                         std::uint16_t* out)
{
    if (a == 0) {
        for (int i = 0; i < COLOR_CHANNELS; ++i)
            out[i] = src[i];
        return;
    }
    const u32 v = kmath::mul16(a, cov);
    const u32 D = cov + a - v;
    const u32 u = 65280u - a;
    const u32 keep = a - v;
    for (int i = 0; i < COLOR_CHANNELS; ++i) {
        const u32 s = src[i];
        const u32 c = cell[i];
        const u32 f = F::f(s, c);
        const u32 bl = ((((f * a + s * u + 65280u) >> 8) * 257u + 255u) >> 16);
        out[i] = static_cast<std::uint16_t>((cov * bl + c * keep) / D);
    }
}

} // namespace kpix
} // namespace paint
