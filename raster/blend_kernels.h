// The building blocks of the blend kernels: the per-channel blend value of every separable
// mode, the whole-pixel colour mode, and the two row loops.  blend.cpp instantiates one
// kernel per mode and family; callers go through blend.h.
//
// Every loop is a straight pass over the row with the mode fixed at compile time, so the
// choice of mode costs one switch per row, never per pixel.
#pragma once

#include "foundation/edition.h"
#include "raster/blend.h"

#include <cfloat>
#include <cstdint>

namespace paint {
namespace blendk {

static_assert((-1 >> 1) == -1, "the kernels rely on arithmetic right shifts");

constexpr int PB = PIXEL_BYTES;
constexpr int CH = COLOR_CHANNELS;
constexpr int ALPHA = PIXEL_BYTES - 1;

inline int min_i(int a, int b) { return a < b ? a : b; }
inline int max_i(int a, int b) { return a > b ? a : b; }

// Division by a small divisor through a multiplication: recip[m] = ceil(2^32 / m), and
// (x * recip[m]) >> 32 equals x / m (truncated) for 1 <= m <= 256 and 0 <= x < 2^24.
struct reciprocal_table {
    std::uint64_t r[257];
    constexpr reciprocal_table() : r{}
    {
        for (std::uint64_t m = 1; m <= 256; ++m)
            r[m] = ((std::uint64_t{1} << 32) + m - 1) / m;
    }
};
inline constexpr reciprocal_table recip{};

inline int div_small(int x, int m)
{
    return static_cast<int>((static_cast<std::uint64_t>(x) * recip.r[m]) >> 32);
}

// The value each mode blends towards, f(s, d), for a source channel s and a destination
// channel d, both 0..255.  Divisions truncate; the products stay within 255 * 255, where
// div255 is exact.
struct mode_norm { static int f(int s, int) { return s; } };
struct mode_mul { static int f(int s, int d) { return div255(s * d); } };
struct mode_scrn { static int f(int s, int d) { return 255 - div255((255 - s) * (255 - d)); } };
struct mode_over {
    static int f(int s, int d)
    {
        return d < 128 ? div255(2 * d * s) : 255 - div255(2 * (255 - d) * (255 - s));
    }
};
struct mode_hlit {
    static int f(int s, int d)
    {
        return s < 128 ? div255(2 * d * s) : 255 - div255(2 * (255 - d) * (255 - s));
    }
};
struct mode_lddg { static int f(int s, int d) { return min_i(s + d, 255); } };
struct mode_sub { static int f(int s, int d) { return max_i(d - s, 0); } };
struct mode_div { static int f(int s, int d) { return min_i(255, div_small(256 * d, 256 - s)); } };
struct mode_idiv {
    static int f(int s, int d)
    {
        if (s + d < 255)
            return 0;
        return s > 0 ? 255 - div_small((255 - d) * 255, s) : 255;
    }
};
struct mode_lbrn { static int f(int s, int d) { return s + d < 255 ? 0 : s + d - 255; } };
struct mode_llit { static int f(int s, int d) { return min_i(255, max_i(0, d + 2 * s - 255)); } };
struct mode_plit {
    static int f(int s, int d) { return s < 128 ? min_i(2 * s, d) : max_i(2 * s - 255, d); }
};
struct mode_vlit {
    static int f(int s, int d)
    {
        if (s < 128)
            return d <= 255 - 2 * s ? 0 : div_small((d - (255 - 2 * s)) * 255, 2 * s);
        return d < 510 - 2 * s ? div_small(255 * d, 510 - 2 * s) : 255;
    }
};
struct mode_dark { static int f(int s, int d) { return min_i(s, d); } };
struct mode_lite { static int f(int s, int d) { return max_i(s, d); } };
struct mode_diff { static int f(int s, int d) { return d > s ? d - s : s - d; } };
struct mode_smud {
    static int f(int s, int d) { return div255((255 - d) * s + (255 - s) * d); }
};

// Colour mode: the source's hue and saturation with the destination's luminance.  Pixels are
// blue, green, red; out receives the blended blue, green, red.
inline int unit_to_byte(double v)
{
    // v lies in 0..1 up to rounding; the clamp keeps the conversion defined whatever happens.
    const double x = v * 255;
    if (!(x > 0))
        return 0;
    if (x >= 255)
        return 255;
    return static_cast<int>(x);
}

inline void color_pixel(const std::uint8_t* s, const std::uint8_t* d, int* out)
{
    const double sr = s[2] / 255.0, sg = s[1] / 255.0, sb = s[0] / 255.0;
    const double dr = d[2] / 255.0, dg = d[1] / 255.0, db = d[0] / 255.0;
    const double delta = (0.299 * dr + 0.587 * dg + 0.114 * db)
                         - (0.299 * sr + 0.587 * sg + 0.114 * sb);
    double r = sr + delta, g = sg + delta, b = sb + delta;
    const double l = 0.299 * r + 0.587 * g + 0.114 * b;
    const double n = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const double x = r > g ? (r > b ? r : b) : (g > b ? g : b);
    if (n < 0) {
        const double k = l - n;
        r = l + (r - l) * l / k;
        g = l + (g - l) * l / k;
        b = l + (b - l) * l / k;
    }
    if (x > 1 && x - l > DBL_EPSILON) {
        const double k = x - l;
        r = l + (r - l) * (1 - l) / k;
        g = l + (g - l) * (1 - l) / k;
        b = l + (b - l) * (1 - l) / k;
    }
    out[0] = unit_to_byte(b);
    out[1] = unit_to_byte(g);
    out[2] = unit_to_byte(r);
}

// ---- Pixel mixers ----
// A mixer gives the blended colour channels f of one source pixel over one destination pixel;
// the row loops then weigh f against the destination.  Per-channel modes mix channel by
// channel, the colour mode mixes the whole pixel.

template <class M>
struct channel_mix {
    static constexpr int channels = CH;
    static void mix(const std::uint8_t* s, const std::uint8_t* d, int* f)
    {
        for (int c = 0; c < CH; ++c)
            f[c] = M::f(s[c], d[c]);
    }
};

struct color_mix {
    static constexpr int channels = 3;
    static void mix(const std::uint8_t* s, const std::uint8_t* d, int* f) { color_pixel(s, d, f); }
};

// The mixer column of a key without a kernel of its own (raster/blend_modes.h); never mixed.
struct no_mix {};

// ---- Alpha-keeping rows ----

// d = d + ((w * 257 * (s - d) + 256) >> 16) per colour channel; alpha untouched.
inline void keep_norm(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w,
                      int step, int n)
{
    for (int i = 0; i < n; ++i, dst += PB, src += PB, w += step) {
        // Weight 0 leaves the pixel as it is (the formula gives d); skipping it is the common
        // case of transparent layer pixels.
        if (*w == 0)
            continue;
        const int k = *w * 257;
        for (int c = 0; c < CH; ++c)
            dst[c] = static_cast<std::uint8_t>(dst[c] + ((k * (src[c] - dst[c]) + 256) >> 16));
    }
}

// d = ((w * f(s, d) + d * (255 - w)) * 257 + 255) >> 16 per colour channel; alpha untouched.
template <class Mix>
void keep_row(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w, int step, int n)
{
    for (int i = 0; i < n; ++i, dst += PB, src += PB, w += step) {
        const int wi = *w;
        if (wi == 0)
            continue;
        const int wr = 255 - wi;
        int f[Mix::channels];
        Mix::mix(src, dst, f);
        for (int c = 0; c < Mix::channels; ++c)
            dst[c] = static_cast<std::uint8_t>(div255(wi * f[c] + dst[c] * wr));
    }
}

// ---- Alpha-combining rows ----

// Alpha tables: either looked up or the identity, which the compiler then drops.
struct tables_lookup {
    const std::uint8_t* dst;
    const std::uint8_t* src;
    int b(int a) const { return dst[a]; }
    int c(int a) const { return src[a]; }
};
struct tables_identity {
    int b(int a) const { return a; }
    int c(int a) const { return a; }
};

// num / o, truncated, for 0 <= num < 2^24 and 0 < o <= 255 * 255, with inv = 1.0 / o.  The
// product is within 1e-13 of the quotient, and a quotient that is not whole lies at least
// 1 / o > 1.5e-5 below the next integer, so the small nudge makes whole quotients truncate
// to themselves without lifting any other past an integer.
inline std::uint8_t div_by(unsigned num, double inv)
{
    return static_cast<std::uint8_t>(static_cast<int>(num * inv + 1e-9));
}

// b = dst table[da], c = src table[sa], m = b c, o = 255 (b + c) - m:
// out = (c ((255 - b) s + b f(s, d)) + d (255 b - m)) / o, alpha o / 255; c = 0 keeps d, alpha b.
template <class Mix, class T>
void combine_row(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                 T tables)
{
    for (int i = 0; i < n; ++i, out += PB, dst += PB, src += PB) {
        const int b = tables.b(dst[ALPHA]);
        const int c = tables.c(src[ALPHA]);
        if (c == 0) {
            for (int k = 0; k < CH; ++k)
                out[k] = dst[k];
            out[ALPHA] = static_cast<std::uint8_t>(b);
            continue;
        }
        const int m = b * c;
        const unsigned o = static_cast<unsigned>(255 * (b + c) - m);
        const int r = 255 * b - m;
        const int cs = c * (255 - b);
        const double inv = 1.0 / o;
        int f[Mix::channels];
        Mix::mix(src, dst, f);
        for (int k = 0; k < Mix::channels; ++k) {
            const unsigned num = static_cast<unsigned>(cs * src[k] + m * f[k] + dst[k] * r);
            out[k] = div_by(num, inv);
        }
        out[ALPHA] = static_cast<std::uint8_t>(div255(static_cast<int>(o)));
    }
}

} // namespace blendk
} // namespace paint
