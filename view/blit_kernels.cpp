#include "view/blit_kernels.h"

#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/params.h"
#include "foundation/strings.h"
#include "foundation/tool_ids.h"
#include "platform/wingdi.h"
#include "view/blit_kernels_avx2.h"
#include "view/blit_kernels_avx512.h"
#include "view/pic_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

namespace {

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
bool span_inside(const source_view& src, int32_t x, int32_t y, int32_t dxc, int32_t dyc, int64_t k_last,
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
void make_steps(stepping& s, double angle, double scale)
{
    s.dxc = fix(scale * std::cos(angle));
    s.dyc = fix(scale * std::sin(angle));
    s.dxr = fix(scale * std::cos(angle + HALF_PI));
    s.dyr = fix(scale * std::sin(angle + HALF_PI));
}

// Mirrors the steps and clips the rectangle to the target; `per_pixel` is how many steps one
// target pixel takes (the subsamples of a supersampling kernel).
void mirror_and_clip(stepping& s, const c_dib24_base* target, int left, int top, int width, int height,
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

void report_tall_target(const c_dib24_base* target)
{
    if (target->height > TALLEST_TARGET)
        debug_print_line("error");
}

#if defined(__SSE2__)
// One 2 x 2 supersampled pixel whose subsamples all read inside the source: the four bilinear
// sums of every channel, each shifted down by 16, added and divided by 4, as the plain loop
// below does.  Per subsample the taps' bytes go into 16-bit lanes as (left, right) pairs of
// each channel, a multiply-add with (255 - wx, wx) gives the sums across, and a second one
// with (255 - wy, wy) those down.  The second one multiplies signed 16-bit values: the sums
// across (up to 255 x 255) are taken less 32768, and 32768 x 255 is added back afterwards
// (the two row weights always add up to 255).  The loads stay inside the source: the upper
// row's eight bytes start two bytes early, in the row below it, and the lower row's end in the
// row above it.
inline __m128i ss2_pixel_sse2(const source_view& src, const int* ramp, uint32_t x, uint32_t y, uint32_t cxs,
                              uint32_t cys, uint32_t rxs, uint32_t rys)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i unbias = _mm_set1_epi32(32768 * 255);
    __m128i acc = zero;
    for (int sj = 0; sj < 2; ++sj) {
        uint32_t X = x, Y = y;
        for (int sk = 0; sk < 2; ++sk) {
            const int wx = ramp[frac8(static_cast<int32_t>(X))], wy = ramp[frac8(static_cast<int32_t>(Y))];
            const unsigned char* p00 = src.at(whole(static_cast<int32_t>(X)), whole(static_cast<int32_t>(Y)));
            const unsigned char* p01 = p00 + src.stride;
            __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p00 - 2)), zero);
            upper = _mm_srli_si128(upper, 4);
            const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p01)), zero);
            // Lanes (b0, b1, g0, g1, r0, r1, ., .) of each row.
            const __m128i u = _mm_unpacklo_epi16(upper, _mm_srli_si128(upper, 6));
            const __m128i l = _mm_unpacklo_epi16(lower, _mm_srli_si128(lower, 6));
            const __m128i across = _mm_set1_epi32((255 - wx) | (wx << 16));
            const __m128i a = _mm_sub_epi32(_mm_madd_epi16(u, across), bias);
            const __m128i b = _mm_sub_epi32(_mm_madd_epi16(l, across), bias);
            const __m128i ab = _mm_packs_epi32(a, b);
            const __m128i pairs = _mm_unpacklo_epi16(ab, _mm_srli_si128(ab, 8));
            const __m128i down = _mm_set1_epi32((255 - wy) | (wy << 16));
            const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pairs, down), unbias);
            acc = _mm_add_epi32(acc, _mm_srli_epi32(sum, 16));
            X += cxs;
            Y += cys;
        }
        x += rxs;
        y += rys;
    }
    return _mm_srli_epi32(acc, 2);
}
#endif

// A floor and a ceiling division by a positive divisor.
inline int64_t floor_div(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline int64_t ceil_div(int64_t a, int64_t b)
{
    return -floor_div(-a, b);
}

// Narrows [i0, i1) to the i for which lo <= start + i·step <= hi.
void narrow_run(int64_t start, int64_t step, int64_t lo, int64_t hi, int64_t& i0, int64_t& i1)
{
    if (step == 0) {
        if (start < lo || start > hi)
            i1 = i0;
        return;
    }
    const int64_t a = step > 0 ? ceil_div(lo - start, step) : ceil_div(start - hi, -step);
    const int64_t b = step > 0 ? floor_div(hi - start, step) : floor_div(start - lo, -step);
    i0 = std::max(i0, a);
    i1 = std::min(i1, b + 1);
}

// The supersampling kernel for N x N subsamples: the walk over a call's pixels.  Pixel i of a
// run starting at (x, y) has its first subsample at (x, y) plus i·N column steps; subsample
// (sk, sj) lies sk column steps and sj row steps on, the same wrapping sums as walking them in
// order.
template <int N>
struct ss_walk {
    static constexpr int SHIFT = N == 2 ? 2 : N == 4 ? 4 : 6;

    // The run [i0, i1) of the `count` pixels from (x, y) whose every subsample reads inside the
    // source without the sums wrapping (empty when there is none): the positions are linear in
    // i, so each corner subsample bounds an interval.
    void inside_run(uint32_t x, uint32_t y, int count, int& i0, int& i1) const
    {
        int64_t a = 0, b = count;
        const int64_t hx = (int64_t(src.limit_x) << 16) - 1, hy = (int64_t(src.limit_y) << 16) - 1;
        for (int corner = 0; corner < 4 && a < b; ++corner) {
            const int64_t k = (corner & 1) ? N - 1 : 0, j = (corner & 2) ? N - 1 : 0;
            narrow_run(int64_t(int32_t(x)) + k * dxc + j * dxr, int64_t(N) * dxc, 0, hx, a, b);
            narrow_run(int64_t(int32_t(y)) + k * dyc + j * dyr, int64_t(N) * dyc, 0, hy, a, b);
        }
        if (a >= b) {
            i0 = i1 = 0;
            return;
        }
        i0 = static_cast<int>(a);
        i1 = static_cast<int>(b);
    }

    uint32_t step_x(int i) const { return static_cast<uint32_t>(dxc) * N * static_cast<uint32_t>(i); }
    uint32_t step_y(int i) const { return static_cast<uint32_t>(dyc) * N * static_cast<uint32_t>(i); }

    // `count` pixels from (x, y) of a row: tested pixels around the run that reads inside, which
    // takes the sums without tests.
    void row_part(unsigned char* d, uint32_t x, uint32_t y, int count) const
    {
        if (count <= 0)
            return;
        int i0 = 0, i1 = 0;
        if (!tint)
            inside_run(x, y, count, i0, i1);
        tested(d, x, y, i0 == i1 ? count : i0);
        if (i0 == i1)
            return;
        inside(d + 3 * i0, x + step_x(i0), y + step_y(i0), i1 - i0);
        tested(d + 3 * i1, x + step_x(i1), y + step_y(i1), count - i1);
    }

    // Pixels whose every subsample reads inside.
    void inside(unsigned char* d, uint32_t x, uint32_t y, int count) const
    {
        const uint32_t cxs = static_cast<uint32_t>(dxc), cys = static_cast<uint32_t>(dyc);
        const uint32_t rxs = static_cast<uint32_t>(dxr), rys = static_cast<uint32_t>(dyr);
        int c = 0;
        if (wide) {
            c = blitk::ss4_row_avx2(blitk::wide_source{src.base, src.stride}, ramp,
                                    blitk::wide_steps{x, y, cxs, cys, rxs, rys}, count, d);
            d += 3 * c;
            x += step_x(c);
            y += step_y(c);
        }
#if defined(__SSE2__)
        if (N == 2) {
            for (; c < count; ++c, d += 3) {
                const __m128i v = ss2_pixel_sse2(src, ramp, x, y, cxs, cys, rxs, rys);
                if (GRAY_EDITION) {
                    put_grey(d, _mm_cvtsi128_si32(v));
                } else {
                    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), v)));
                    d[0] = static_cast<unsigned char>(bytes);
                    d[1] = static_cast<unsigned char>(bytes >> 8);
                    d[2] = static_cast<unsigned char>(bytes >> 16);
                }
                x += cxs * N;
                y += cys * N;
            }
            return;
        }
#endif
        for (; c < count; ++c, d += 3) {
            int s0 = 0, s1 = 0, s2 = 0;
            uint32_t sub_x = x, sub_y = y;
            for (int sj = 0; sj < N; ++sj) {
                uint32_t X = sub_x, Y = sub_y;
                for (int sk = 0; sk < N; ++sk) {
                    const int wx = ramp[frac8(static_cast<int32_t>(X))], wy = ramp[frac8(static_cast<int32_t>(Y))];
                    const unsigned char* p00 = src.at(whole(static_cast<int32_t>(X)), whole(static_cast<int32_t>(Y)));
                    const unsigned char* p01 = p00 + src.stride;
                    const int ix = 255 - wx, iy = 255 - wy;
                    s0 += ((p00[0] * ix + p00[3] * wx) * iy + (p01[0] * ix + p01[3] * wx) * wy) >> 16;
                    if (!GRAY_EDITION) {
                        s1 += ((p00[1] * ix + p00[4] * wx) * iy + (p01[1] * ix + p01[4] * wx) * wy) >> 16;
                        s2 += ((p00[2] * ix + p00[5] * wx) * iy + (p01[2] * ix + p01[5] * wx) * wy) >> 16;
                    }
                    X += cxs;
                    Y += cys;
                }
                sub_x += rxs;
                sub_y += rys;
            }
            if (GRAY_EDITION) {
                put_grey(d, s0 >> SHIFT);
            } else {
                d[0] = static_cast<unsigned char>(s0 >> SHIFT);
                d[1] = static_cast<unsigned char>(s1 >> SHIFT);
                d[2] = static_cast<unsigned char>(s2 >> SHIFT);
            }
            x += cxs * N;
            y += cys * N;
        }
    }

    // Pixels with every subsample tested: the grey outside, and the tint.
    void tested(unsigned char* d, uint32_t x, uint32_t y, int count) const
    {
        const uint32_t cxs = static_cast<uint32_t>(dxc), cys = static_cast<uint32_t>(dyc);
        const uint32_t rxs = static_cast<uint32_t>(dxr), rys = static_cast<uint32_t>(dyr);
        for (int c = 0; c < count; ++c, d += 3) {
            int s0 = 0, s1 = 0, s2 = 0;
            bool last_in = false;
            int last_xi = 0, last_yi = 0;
            bilinear_weights last_w{};
            uint32_t sub_x = x, sub_y = y;
            for (int sj = 0; sj < N; ++sj) {
                uint32_t X = sub_x, Y = sub_y;
                for (int sk = 0; sk < N; ++sk) {
                    const int xi = whole(static_cast<int32_t>(X)), yi = whole(static_cast<int32_t>(Y));
                    const bool in = src.inside(xi, yi);
                    if (in) {
                        const int wx = ramp[frac8(static_cast<int32_t>(X))], wy = ramp[frac8(static_cast<int32_t>(Y))];
                        const unsigned char* p00 = src.at(xi, yi);
                        const unsigned char* p01 = src.at(xi, yi + 1);
                        const int ix = 255 - wx, iy = 255 - wy;
                        // Across, then down: the same sum as the four products of the weights.
                        s0 += ((p00[0] * ix + p00[3] * wx) * iy + (p01[0] * ix + p01[3] * wx) * wy) >> 16;
                        if (!GRAY_EDITION) {
                            s1 += ((p00[1] * ix + p00[4] * wx) * iy + (p01[1] * ix + p01[4] * wx) * wy) >> 16;
                            s2 += ((p00[2] * ix + p00[5] * wx) * iy + (p01[2] * ix + p01[5] * wx) * wy) >> 16;
                        }
                        if (tint && sj == N - 1 && sk == N - 1) {
                            last_w = weights(wx, wy);
                            last_xi = xi;
                            last_yi = yi;
                        }
                    } else {
                        s0 += VIEW_BACKGROUND_GREY;
                        s1 += VIEW_BACKGROUND_GREY;
                        s2 += VIEW_BACKGROUND_GREY;
                    }
                    last_in = in;
                    X += cxs;
                    Y += cys;
                }
                sub_x += rxs;
                sub_y += rys;
            }
            if (GRAY_EDITION) {
                put_grey(d, s0 >> SHIFT);
            } else {
                d[0] = static_cast<unsigned char>(s0 >> SHIFT);
                d[1] = static_cast<unsigned char>(s1 >> SHIFT);
                d[2] = static_cast<unsigned char>(s2 >> SHIFT);
            }
            if (tint && last_in)
                tint_weighted(d, mask_share(mask, (level * last_xi) >> F, (level * last_yi) >> F, last_w.w00,
                                            last_w.w10, last_w.w01, last_w.w11),
                              tc);
            x += cxs * N;
            y += cys * N;
        }
    }

    source_view src;
    const int* ramp;
    mask_reader mask;
    bool tint;
    c_tint_color tc;
    int32_t dxc, dyc, dxr, dyr;
    int level, F;
    bool wide;
};

// The ramp as bytes for the byte-permute lookups; false when a weight does not fit a byte.
bool ramp_bytes(const int* ramp, unsigned char* out)
{
    for (int i = 0; i < 256; ++i) {
        if (ramp[i] < 0 || ramp[i] > 255)
            return false;
        out[i] = static_cast<unsigned char>(ramp[i]);
    }
    return true;
}

template <int N>
void blt_rot_ss(const c_blit_args& a, const int* ramp_in, const c_dib24_base* finer, blit_kernel_form form)
{
    if (!a.target || !a.source || !finer || !finer->bits || !a.target->bits)
        return;
    int ramp[256];
    std::memcpy(ramp, ramp_in, sizeof ramp);
    int R = N, S = 1;
    if (N == 2 && finer->width == a.source->width) {
        R = 1;
        S = 2;
    }
    const double K = (N - 1) / 2.0;
    stepping st{};
    make_steps(st, a.angle, a.step * 65536.0 / S);
    {
        const int32_t x0 = fix((a.x + 0.5 / R) * 65536.0 * R);
        const int32_t y0 = fix((a.y + 0.5 / R) * 65536.0 * R);
        st.x0 = fix(double(x0) - K * st.dxc - K * st.dxr);
        st.y0 = fix(double(y0) - K * st.dyc - K * st.dyr);
    }
    mirror_and_clip(st, a.target, a.left, a.top, a.width, a.height, a.mirror_h, a.mirror_v, N);
    if (st.empty())
        return;
    const mask_reader mask(a.selection);
    const bool tint = a.tint && mask.usable();
    // The 4 x 4 rows go through AVX2 vectors of subsamples; 2 x 2 ones are faster through the
    // SSE2 pixels (measured, bench/view_render.cpp).
    const bool wide = N == 4 && form != blit_kernel_form::plain && blitk::avx2_available() &&
                      blitk::wide_source_fits(finer->stride, finer->height);
    const ss_walk<N> walk{source_view(finer),
                          ramp,
                          mask,
                          tint,
                          tint ? current_tint_color() : c_tint_color{},
                          st.dxc,
                          st.dyc,
                          st.dxr,
                          st.dyr,
                          a.level,
                          R == 8 ? 3 : R == 4 ? 2 : R == 2 ? 1 : 0,
                          wide};
    // Groups of pixels whose taps share a window of source rows go through AVX-512 vectors where
    // the processor has them and the steps allow.
    unsigned char ramp8[256];
    blitk::window_plan plan;
    const bool windows = !tint && form == blit_kernel_form::best && blitk::avx512_available() &&
                         ramp_bytes(ramp, ramp8) && blitk::make_window_plan(plan, N, st.dxc, st.dyc, st.dxr, st.dyr);
    const blitk::window_source wsrc{walk.src.base, walk.src.stride, finer->width, finer->height,
                                    std::abs(walk.src.stride)};
    const uint32_t rxs = static_cast<uint32_t>(st.dxr) * N, rys = static_cast<uint32_t>(st.dyr) * N;
    const int count = st.right - st.left;
    uint32_t row_x = static_cast<uint32_t>(st.x0), row_y = static_cast<uint32_t>(st.y0);
    for (int py = st.top; py < st.bottom;) {
        if (windows && py + plan.down <= st.bottom) {
            // The run that reads inside in every row of the band.
            int i0 = 0, i1 = count;
            for (int r = 0; r < plan.down; ++r) {
                int r0 = 0, r1 = 0;
                walk.inside_run(row_x + rxs * r, row_y + rys * r, count, r0, r1);
                i0 = std::max(i0, r0);
                i1 = std::min(i1, r1);
            }
            const int groups = i1 > i0 ? (i1 - i0) / plan.across : 0;
            if (groups > 0) {
                unsigned char* rows[2] = {a.target->pixel(st.left + i0, py),
                                          a.target->pixel(st.left + i0, py + plan.down - 1)};
                const int done = plan.across *
                                 blitk::ss_groups_avx512(wsrc, ramp8, plan, row_x + walk.step_x(i0),
                                                         row_y + walk.step_y(i0), groups, rows);
                for (int r = 0; r < plan.down; ++r) {
                    const uint32_t x = row_x + rxs * r, y = row_y + rys * r;
                    unsigned char* d = a.target->pixel(st.left, py + r);
                    walk.row_part(d, x, y, i0);
                    walk.row_part(d + 3 * (i0 + done), x + walk.step_x(i0 + done), y + walk.step_y(i0 + done),
                                  count - i0 - done);
                }
                py += plan.down;
                row_x += rxs * plan.down;
                row_y += rys * plan.down;
                continue;
            }
        }
        walk.row_part(a.target->pixel(st.left, py), row_x, row_y, count);
        ++py;
        row_x += rxs;
        row_y += rys;
    }
}

} // namespace

c_tint_color current_tint_color()
{
    auto clamp = [](int v) { return std::min(std::max(v, 0), 255); };
    return c_tint_color{{clamp(prm::mask_overlay_blue), clamp(prm::mask_overlay_green), clamp(prm::mask_overlay_red)}};
}

namespace {

// Where a straight copy writes: the clipped target rectangle [left, right) x [top, bottom) of
// rows `stride` apart from `row0` (the top row), and the source pixel (x0, y0) its corner reads.
struct straight_block {
    unsigned char* row0;
    std::ptrdiff_t stride;
    unsigned char fourth;
    int left, top, right, bottom;
    int64_t x0, y0;
};

// n pixels of the background grey.
template <int BPP>
inline void fill_background(unsigned char* d, int64_t n, unsigned char fourth)
{
    if (BPP == 3) {
        std::memset(d, VIEW_BACKGROUND_GREY, static_cast<size_t>(n) * 3);
        return;
    }
    const uint32_t v = (uint32_t(fourth) << 24) | (uint32_t(VIEW_BACKGROUND_GREY) * 0x010101u);
    for (int64_t k = 0; k < n; ++k)
        std::memcpy(d + 4 * k, &v, 4);
}

// n pixels from the source row read left to right (sx 1) or right to left (sx -1).
template <int BPP>
inline void copy_span(unsigned char* d, const unsigned char* s, int64_t n, int sx, unsigned char fourth)
{
    if (sx > 0 && BPP == 4) {
        if (GRAY_EDITION)
            platform::convert_grey24_to_32(d, s, static_cast<int>(n), fourth);
        else
            platform::convert_bgr24_to_32(d, s, static_cast<int>(n), fourth);
        return;
    }
    if (sx > 0 && !GRAY_EDITION) {
        std::memcpy(d, s, static_cast<size_t>(n) * 3);
        return;
    }
    const std::ptrdiff_t step = 3 * sx;
    if (BPP == 4) {
        const uint32_t top = uint32_t(fourth) << 24;
        for (int64_t k = 0; k < n; ++k, s += step) {
            const uint32_t v = GRAY_EDITION ? (s[0] * 0x010101u) | top : s[0] | (s[1] << 8) | (s[2] << 16) | top;
            std::memcpy(d + 4 * k, &v, 4);
        }
        return;
    }
    for (int64_t k = 0; k < n; ++k, s += step, d += 3) {
        if (GRAY_EDITION) {
            put_grey(d, s[0]);
        } else {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

// The straight copy of a clipped block: pixel k of row j reads source pixel (x0 + k·sx,
// y0 + j·sy); the source's last column and row, and whatever lies beyond, show the grey.
template <int BPP>
void straight_copy(const c_blit_args& a, const straight_block& b)
{
    if (b.right <= b.left || b.bottom <= b.top)
        return;
    const int sx = a.mirror_h ? -1 : 1;
    const int sy = a.mirror_v ? -1 : 1;
    const source_view src(a.source);
    const int cols = b.right - b.left;
    const int64_t limit_x = a.source->width - 1, x0 = b.x0;
    // The columns k of [k0, k1) read inside the source.
    int64_t k0, k1;
    if (sx > 0) {
        k0 = std::max<int64_t>(0, -x0);
        k1 = std::min<int64_t>(cols, limit_x - x0);
    } else {
        k0 = std::max<int64_t>(0, x0 - (limit_x - 1));
        k1 = std::min<int64_t>(cols, x0 + 1);
    }
    k0 = std::min<int64_t>(k0, cols);
    k1 = std::max(k1, k0);
    const mask_reader mask(a.selection);
    const bool tint = a.tint && mask.usable();
    const c_tint_color tc = tint ? current_tint_color() : c_tint_color{};
    for (int j = 0; j < b.bottom - b.top; ++j) {
        unsigned char* d = b.row0 + b.stride * (b.top + j) + std::ptrdiff_t(b.left) * BPP;
        const int64_t yi = b.y0 + int64_t(sy) * j;
        if (!(yi >= 0 && yi < a.source->height - 1)) {
            fill_background<BPP>(d, cols, b.fourth);
            continue;
        }
        // Most rows read inside the source from end to end: no frame to fill.
        if (k0 > 0)
            fill_background<BPP>(d, k0, b.fourth);
        if (k1 < cols)
            fill_background<BPP>(d + k1 * BPP, cols - k1, b.fourth);
        const int y = static_cast<int>(yi);
        if (k1 > k0)
            copy_span<BPP>(d + k0 * BPP, src.at(static_cast<int>(x0 + sx * k0), y), k1 - k0, sx, b.fourth);
        if (tint)
            for (int64_t k = k0; k < k1; ++k)
                tint_nearest(d + BPP * k, mask.at(a.level * static_cast<int>(x0 + sx * k), a.level * y), tc);
    }
}

// The block's corner in the source: whole numbers, kept in range so that no sum overflows.
straight_block straight_origin(const c_blit_args& a)
{
    straight_block b{};
    b.x0 = static_cast<int64_t>(std::max(-1.0e9, std::min(1.0e9, a.x))) + 1;
    b.y0 = static_cast<int64_t>(std::max(-1.0e9, std::min(1.0e9, a.y))) + 1;
    return b;
}

} // namespace

void blt_straight(const c_blit_args& a)
{
    if (!a.target || !a.source || !a.target->bits || !a.source->bits)
        return;
    straight_block b = straight_origin(a);
    const int sx = a.mirror_h ? -1 : 1;
    const int sy = a.mirror_v ? -1 : 1;
    int left = a.left, top = a.top;
    if (left < 0) {
        b.x0 += int64_t(sx) * -int64_t(left);
        left = 0;
    }
    if (top < 0) {
        b.y0 += int64_t(sy) * -int64_t(top);
        top = 0;
    }
    b.left = left;
    b.top = top;
    b.right = static_cast<int>(std::min<int64_t>(int64_t(left) + a.width, a.target->width));
    b.bottom = static_cast<int>(std::min<int64_t>(int64_t(top) + a.height, a.target->height));
    b.row0 = a.target->pixel(0, 0);
    b.stride = -std::ptrdiff_t(a.target->stride);
    straight_copy<3>(a, b);
}

void blt_straight_32(const c_blit_args& a, const c_pixels32& target)
{
    if (!target.row0 || !a.source || !a.source->bits)
        return;
    straight_block b = straight_origin(a);
    const int sx = a.mirror_h ? -1 : 1;
    const int sy = a.mirror_v ? -1 : 1;
    // The block cut to the clip rectangle on every side, the corner moving with its edges.
    b.left = static_cast<int>(std::max<int64_t>(a.left, target.clip_left));
    b.top = static_cast<int>(std::max<int64_t>(a.top, target.clip_top));
    b.right = static_cast<int>(std::min<int64_t>(int64_t(a.left) + a.width, target.clip_right));
    b.bottom = static_cast<int>(std::min<int64_t>(int64_t(a.top) + a.height, target.clip_bottom));
    b.x0 += int64_t(sx) * (int64_t(b.left) - a.left);
    b.y0 += int64_t(sy) * (int64_t(b.top) - a.top);
    b.row0 = target.row0;
    b.stride = target.stride;
    b.fourth = target.fourth;
    straight_copy<4>(a, b);
}

namespace {

// What the nearest and the bilinear kernel set up alike: the steps with the origin at (x, y)
// moved by `offset` source pixels, mirrored and clipped, the source, the mask and the tint.
struct rotating_block {
    rotating_block(const c_blit_args& a, double offset)
        : src(a.source), mask(a.selection), tint(a.tint && mask.usable()),
          tc(tint ? current_tint_color() : c_tint_color{})
    {
        make_steps(st, a.angle, a.step * 65536.0);
        st.x0 = fix((a.x + offset) * 65536.0);
        st.y0 = fix((a.y + offset) * 65536.0);
        mirror_and_clip(st, a.target, a.left, a.top, a.width, a.height, a.mirror_h, a.mirror_v);
    }
    stepping st{};
    const source_view src;
    const mask_reader mask;
    const bool tint;
    const c_tint_color tc;
};

bool drawable(const c_blit_args& a)
{
    return a.target && a.source && a.target->bits && a.source->bits;
}

} // namespace

void blt_rot_nearest(const c_blit_args& a)
{
    if (!drawable(a))
        return;
    const rotating_block b(a, 1.0);
    const stepping st = b.st;
    if (st.empty())
        return;
    // Locals, which the writes through the target cannot alias.
    const source_view src = b.src;
    const mask_reader mask = b.mask;
    const bool tint = b.tint;
    const c_tint_color tc = b.tc;
    int32_t rx = st.x0, ry = st.y0;
    for (int py = st.top; py < st.bottom; ++py) {
        unsigned char* d = a.target->pixel(st.left, py);
        int32_t X = rx, Y = ry;
        if (!tint && span_inside(src, rx, ry, st.dxc, st.dyc, st.right - st.left - 1, 0, 0, 0)) {
            // The whole row reads inside: the same copies without the tests.
            for (int px = st.left; px < st.right; ++px, d += 3) {
                const unsigned char* s = src.at(whole(X), whole(Y));
                if (GRAY_EDITION) {
                    put_grey(d, s[0]);
                } else {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                }
                X = wrap_add(X, st.dxc);
                Y = wrap_add(Y, st.dyc);
            }
            rx = wrap_add(rx, st.dxr);
            ry = wrap_add(ry, st.dyr);
            continue;
        }
        for (int px = st.left; px < st.right; ++px, d += 3) {
            const int xi = whole(X), yi = whole(Y);
            if (src.inside(xi, yi)) {
                const unsigned char* s = src.at(xi, yi);
                if (GRAY_EDITION) {
                    put_grey(d, s[0]);
                } else {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                }
                if (tint)
                    tint_nearest(d, mask.at(a.level * xi, a.level * yi), tc);
            } else {
                put_grey(d, VIEW_BACKGROUND_GREY);
            }
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
}

void blt_rot_bilinear(const c_blit_args& a, const int* ramp_in)
{
    if (!drawable(a))
        return;
    const rotating_block b(a, 0.5 * a.step);
    const stepping st = b.st;
    if (st.empty())
        return;
    int ramp[256];
    std::memcpy(ramp, ramp_in, sizeof ramp);
    // Locals, which the writes through the target cannot alias.
    const source_view src = b.src;
    const mask_reader mask = b.mask;
    const bool tint = b.tint;
    const c_tint_color tc = b.tc;
    int32_t rx = st.x0, ry = st.y0;
    for (int py = st.top; py < st.bottom; ++py) {
        unsigned char* d = a.target->pixel(st.left, py);
        int32_t X = rx, Y = ry;
        if (!tint && span_inside(src, rx, ry, st.dxc, st.dyc, st.right - st.left - 1, 0, 0, 0)) {
            // The whole row reads inside: the same sums without the tests.
            for (int px = st.left; px < st.right; ++px, d += 3) {
                const bilinear_weights w = weights(ramp[frac8(X)], ramp[frac8(Y)]);
                const unsigned char* p00 = src.at(whole(X), whole(Y));
                const unsigned char* p01 = p00 + src.stride;
                if (GRAY_EDITION) {
                    put_grey(d, bilinear_channel(p00, p01, 0, w) >> 16);
                } else {
                    d[0] = static_cast<unsigned char>(bilinear_channel(p00, p01, 0, w) >> 16);
                    d[1] = static_cast<unsigned char>(bilinear_channel(p00, p01, 1, w) >> 16);
                    d[2] = static_cast<unsigned char>(bilinear_channel(p00, p01, 2, w) >> 16);
                }
                X = wrap_add(X, st.dxc);
                Y = wrap_add(Y, st.dyc);
            }
            rx = wrap_add(rx, st.dxr);
            ry = wrap_add(ry, st.dyr);
            continue;
        }
        for (int px = st.left; px < st.right; ++px, d += 3) {
            const int xi = whole(X), yi = whole(Y);
            if (src.inside(xi, yi)) {
                const bilinear_weights w = weights(ramp[frac8(X)], ramp[frac8(Y)]);
                const unsigned char* p00 = src.at(xi, yi);
                const unsigned char* p01 = src.at(xi, yi + 1);
                if (GRAY_EDITION) {
                    put_grey(d, bilinear_channel(p00, p01, 0, w) >> 16);
                } else {
                    d[0] = static_cast<unsigned char>(bilinear_channel(p00, p01, 0, w) >> 16);
                    d[1] = static_cast<unsigned char>(bilinear_channel(p00, p01, 1, w) >> 16);
                    d[2] = static_cast<unsigned char>(bilinear_channel(p00, p01, 2, w) >> 16);
                }
                if (tint)
                    tint_weighted(d, mask_share(mask, a.level * xi, a.level * yi, w.w00, w.w10, w.w01, w.w11), tc);
            } else {
                put_grey(d, VIEW_BACKGROUND_GREY);
            }
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
}

void blt_rot_ss2(const c_blit_args& a, const int* ramp, const c_dib24_base* finer, blit_kernel_form form)
{
    blt_rot_ss<2>(a, ramp, finer, form);
}

void blt_rot_ss4(const c_blit_args& a, const int* ramp, const c_dib24_base* finer, blit_kernel_form form)
{
    blt_rot_ss<4>(a, ramp, finer, form);
}

namespace {

constexpr double STRAIGHT_ANGLE = 0.006135923151542565; // 2π / 1024

// The arguments of a view's block: its selection, mirrors and tint.
c_blit_args view_args(PicView* view, const c_dib24_base* source, double angle, double step, double x, double y,
                      int left, int top, int width, int height, int level)
{
    c_blit_args a;
    a.target = view->back_buffer1;
    a.source = source;
    a.selection = view->pic ? view->pic->get_selection_mask() : nullptr;
    a.angle = angle;
    a.step = step;
    a.x = x;
    a.y = y;
    a.left = left;
    a.top = top;
    a.width = width;
    a.height = height;
    a.mirror_h = view->hflip;
    a.mirror_v = view->vflip;
    a.level = level;
    a.tint = is_selection_tool(view->tool_kind) ? 1 : 0;
    return a;
}

} // namespace

bool is_straight_copy(double angle, double step)
{
    return angle > -STRAIGHT_ANGLE && angle < STRAIGHT_ANGLE && step == 1.0;
}

void blt_view_cell(PicView* view, const c_dib24_base* source, double angle, double step, double x,
                   double y, int left, int top, int width, int height, int level,
                   const c_dib24_base* finer, int factor)
{
    if (!view || !source || !view->back_buffer1)
        return;
    report_tall_target(view->back_buffer1);
    c_blit_args a = view_args(view, source, angle, step, x, y, left, top, width, height, level);
    if (is_straight_copy(angle, step)) {
        a.x = std::floor(x);
        a.y = std::floor(y);
        blt_straight(a);
    } else if (view->moving || !view->antialias) {
        blt_rot_nearest(a);
    } else if (factor == 2 && finer) {
        blt_rot_ss2(a, view->ramp, finer);
    } else if (factor == 4 && finer) {
        blt_rot_ss4(a, view->ramp, finer);
    } else {
        blt_rot_bilinear(a, view->ramp);
    }
}

void blt_view_cell_32(PicView* view, const c_dib24_base* source, double x, double y, int left, int top, int width,
                      int height, int level, const c_pixels32& target)
{
    if (!view || !source)
        return;
    const c_blit_args a =
        view_args(view, source, 0.0, 1.0, std::floor(x), std::floor(y), left, top, width, height, level);
    blt_straight_32(a, target);
}

// ---- The layer view: the working canvas over white --------------------------------------------

namespace {

struct paper_view {
    explicit paper_view(const be_bitmap* b)
        : bitmap(b), limit_x(static_cast<uint32_t>(b->width - 1)), limit_y(static_cast<uint32_t>(b->height - 1))
    {
    }
    bool inside(int x, int y) const
    {
        return static_cast<uint32_t>(x) < limit_x && static_cast<uint32_t>(y) < limit_y;
    }
    const be_bitmap* bitmap;
    uint32_t limit_x;
    uint32_t limit_y;
};

// Walks the target block over the paper along the view's steps from (x0, y0) (16.16): each
// pixel whose tap lies inside the paper gets what `sample` (d, X, Y, xi, yi) writes, the rest the
// view's background grey.
template <class Sample>
void walk_paper(c_dib24_base* target, c_paper* paper, double angle, double step, int32_t x0,
                int32_t y0, int left, int top, int width, int height, BYTE mirror_h, BYTE mirror_v,
                Sample sample)
{
    if (!target || !target->bits || !paper || !paper->bitmap)
        return;
    stepping st{};
    make_steps(st, angle, step * 65536.0);
    st.x0 = x0;
    st.y0 = y0;
    mirror_and_clip(st, target, left, top, width, height, mirror_h, mirror_v);
    if (st.empty())
        return;
    const paper_view src(paper->bitmap);
    int32_t rx = st.x0, ry = st.y0;
    for (int py = st.top; py < st.bottom; ++py) {
        unsigned char* d = target->pixel(st.left, py);
        int32_t X = rx, Y = ry;
        for (int px = st.left; px < st.right; ++px, d += 3) {
            const int xi = whole(X), yi = whole(Y);
            if (src.inside(xi, yi))
                sample(d, X, Y, xi, yi);
            else
                put_grey(d, VIEW_BACKGROUND_GREY);
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
}

} // namespace

void blt_paper_nearest(c_dib24_base* target, c_paper* paper, double angle, double step, double x,
                       double y, int left, int top, int width, int height, BYTE mirror_h,
                       BYTE mirror_v)
{
    if (!paper)
        return;
    const be_bitmap* bitmap = paper->bitmap;
    walk_paper(target, paper, angle, step, fix((x + 1.0) * 65536.0), fix((y + 1.0) * 65536.0), left, top,
               width, height, mirror_h, mirror_v, [bitmap](unsigned char* d, int32_t, int32_t, int xi, int yi) {
                   const std::uint16_t* p = bitmap->pixel(xi, yi);
                   const int A = p[0] >> 8;
                   auto over = [&](int n) { return static_cast<unsigned char>(((255 - A) * 255 + (p[n] >> 8) * A) >> 8); };
                   if (GRAY_EDITION) {
                       put_grey(d, over(1));
                   } else {
                       d[0] = over(1);
                       d[1] = over(2);
                       d[2] = over(3);
                   }
               });
}

void blt_paper_bilinear(c_dib24_base* target, c_paper* paper, double angle, double step, double x,
                        double y, int left, int top, int width, int height, BYTE mirror_h,
                        BYTE mirror_v)
{
    if (!paper)
        return;
    const be_bitmap* bitmap = paper->bitmap;
    walk_paper(target, paper, angle, step, fix((x + 0.5 * step) * 65536.0), fix((y + 0.5 * step) * 65536.0),
               left, top, width, height, mirror_h, mirror_v,
               [bitmap](unsigned char* d, int32_t X, int32_t Y, int xi, int yi) {
                   const bilinear_weights w = weights(frac8(X), frac8(Y));
                   const std::uint16_t* taps[4] = {bitmap->pixel(xi, yi), bitmap->pixel(xi + 1, yi),
                                                   bitmap->pixel(xi, yi + 1), bitmap->pixel(xi + 1, yi + 1)};
                   const int ws[4] = {w.w00, w.w10, w.w01, w.w11};
                   auto channel = [&](int n) {
                       int sum = 0;
                       for (int t = 0; t < 4; ++t) {
                           const int A = taps[t][0] >> 8;
                           sum += (((255 - A) * 65280 + taps[t][n] * A) >> 16) * ws[t];
                       }
                       return static_cast<unsigned char>(sum >> 16);
                   };
                   if (GRAY_EDITION) {
                       put_grey(d, channel(1));
                   } else {
                       d[0] = channel(1);
                       d[1] = channel(2);
                       d[2] = channel(3);
                   }
               });
}

void blt_paper(PicView* view, c_paper* paper, double angle, double step, double x, double y,
               int left, int top, int width, int height)
{
    if (!view || !view->back_buffer1)
        return;
    report_tall_target(view->back_buffer1);
    if (view->moving || !view->antialias)
        blt_paper_nearest(view->back_buffer1, paper, angle, step, x, y, left, top, width, height, view->hflip, view->vflip);
    else
        blt_paper_bilinear(view->back_buffer1, paper, angle, step, x, y, left, top, width, height, view->hflip, view->vflip);
}

// ---- Selection outline ------------------------------------------------------------------------

void draw_selection_outline(c_dib24_base* target, const c_dib24_base* display,
                            const c_bitmap_shift<unsigned char>* selection, double angle, double x,
                            double y, int left, int top, int width, int height, BYTE mirror_h,
                            BYTE mirror_v, double zoom, int phase)
{
    if (!target || !target->bits || !display || !selection || !(zoom > 0))
        return;
    stepping st{};
    make_steps(st, angle, 65536.0 / zoom);
    st.x0 = fix((x + 1.0) * 65536.0);
    st.y0 = fix((y + 1.0) * 65536.0);
    mirror_and_clip(st, target, left, top, width, height, mirror_h, mirror_v);
    if (st.empty())
        return;
    const int w = st.right - st.left, h = st.bottom - st.top;
    const int sw = w + 2;
    std::vector<unsigned char> scratch(static_cast<size_t>(sw) * (h + 2));
    const uint32_t limit_x = static_cast<uint32_t>(display->width - 1);
    const uint32_t limit_y = static_cast<uint32_t>(display->height - 1);
    // One row step and one column step before the origin.
    int32_t rx = wrap_add(st.x0, -st.dxc - st.dxr), ry = wrap_add(st.y0, -st.dyc - st.dyr);
    for (int r = 0; r < h + 2; ++r) {
        int32_t X = rx, Y = ry;
        unsigned char* s = &scratch[static_cast<size_t>(r) * sw];
        for (int c = 0; c < sw; ++c) {
            const int xi = whole(X), yi = whole(Y);
            // The mask is read only inside its window.
            const int mx = xi - 1, my = yi - 1;
            s[c] = static_cast<uint32_t>(xi) < limit_x && static_cast<uint32_t>(yi) < limit_y && mx >= 0 &&
                           my >= 0 && mx < selection->width && my < selection->height && *selection->at(mx, my) >= 64
                       ? 1
                       : 0;
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
    for (int r = 0; r < h; ++r) {
        const unsigned char* s = &scratch[static_cast<size_t>(r + 1) * sw + 1];
        unsigned char* d = target->pixel(st.left, st.top + r);
        for (int c = 0; c < w; ++c, ++s, d += 3) {
            if (!s[0] || (s[-1] && s[1] && s[-sw] && s[sw]))
                continue;
            const int px = st.left + c, py = st.top + r;
            put_grey(d, ((px + py + phase) & 4) ? 255 : 0);
        }
    }
}

} // namespace paint
