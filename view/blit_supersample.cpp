// The supersampling kernels (2 x 2 and 4 x 4 bilinear subsamples a target pixel): each row's run
// that reads inside the source takes the sums without tests (AVX-512 groups of pixels, AVX2 source
// windows where the subsamples fit them, else AVX2 pixel pairs, or SSE2 pixels where the processor
// has them), the pixels around it are tested one subsample at a time.
#include "view/blit_kernels.h"

#include "foundation/edition.h"
#include "platform/wingdi.h"
#include "view/blit_kernel_parts.h"
#include "view/blit_kernels_avx2.h"
#include "view/blit_kernels_avx512.h"
#include "view/blit_ss2_avx2.h"
#include "view/blit_ss4_avx2.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

using namespace blitk;

namespace {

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

// Adds one subsample's bilinear sums of each channel (across, then down: the same sum as the four
// products of the weights), shifted by 16, to s.
inline void add_subsample(int* s, const unsigned char* p00, const unsigned char* p01, int wx, int wy)
{
    const int ix = 255 - wx, iy = 255 - wy;
    s[0] += ((p00[0] * ix + p00[3] * wx) * iy + (p01[0] * ix + p01[3] * wx) * wy) >> 16;
    if (!GRAY_EDITION) {
        s[1] += ((p00[1] * ix + p00[4] * wx) * iy + (p01[1] * ix + p01[4] * wx) * wy) >> 16;
        s[2] += ((p00[2] * ix + p00[5] * wx) * iy + (p01[2] * ix + p01[5] * wx) * wy) >> 16;
    }
}

// A pixel from its channels' sums shifted by `shift`.
inline void put_sums(unsigned char* d, const int* s, int shift)
{
    if (GRAY_EDITION) {
        put_grey(d, s[0] >> shift);
    } else {
        d[0] = static_cast<unsigned char>(s[0] >> shift);
        d[1] = static_cast<unsigned char>(s[1] >> shift);
        d[2] = static_cast<unsigned char>(s[2] >> shift);
    }
}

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
        if (all_inside) {
            i0 = 0;
            i1 = count;
            return;
        }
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

    // How many of the `count` pixels from (x, y) at the start (`lead`) and at the end (`trail`)
    // have every subsample outside the source: their subsamples' bounding box misses it across or
    // down, and none of their sums wraps.  Such a pixel shows the frame grey untinted, as the
    // tested loop would write it.
    void outside_ends(uint32_t x, uint32_t y, int count, int& lead, int& trail) const
    {
        lead = trail = 0;
        // The smallest and the largest offset of a pixel's subsamples from its first one.
        const int64_t far = int64_t(N - 1);
        const int64_t ox[4] = {0, far * dxc, far * dxr, far * (int64_t(dxc) + dxr)};
        const int64_t oy[4] = {0, far * dyc, far * dyr, far * (int64_t(dyc) + dyr)};
        const int64_t min_x = *std::min_element(ox, ox + 4), max_x = *std::max_element(ox, ox + 4);
        const int64_t min_y = *std::min_element(oy, oy + 4), max_y = *std::max_element(oy, oy + 4);
        const int64_t x0 = int64_t(int32_t(x)), y0 = int64_t(int32_t(y));
        const int64_t sx = int64_t(N) * dxc, sy = int64_t(N) * dyc;
        const int64_t lo32 = INT32_MIN, hi32 = INT32_MAX, far_away = int64_t(1) << 62;
        // The pixels none of whose sums wraps.
        int64_t w0 = 0, w1 = count;
        narrow_run(x0 + min_x, sx, lo32, hi32, w0, w1);
        narrow_run(x0 + max_x, sx, lo32, hi32, w0, w1);
        narrow_run(y0 + min_y, sy, lo32, hi32, w0, w1);
        narrow_run(y0 + max_y, sy, lo32, hi32, w0, w1);
        if (w0 >= w1)
            return;
        // The pixels whose bounding box meets the source.
        int64_t t0 = 0, t1 = count;
        narrow_run(x0 + max_x, sx, 0, far_away, t0, t1);
        narrow_run(x0 + min_x, sx, -far_away, (int64_t(src.limit_x) << 16) - 1, t0, t1);
        narrow_run(y0 + max_y, sy, 0, far_away, t0, t1);
        narrow_run(y0 + min_y, sy, -far_away, (int64_t(src.limit_y) << 16) - 1, t0, t1);
        if (t0 >= t1) {
            lead = w0 == 0 ? static_cast<int>(w1) : 0;
            trail = w1 == count && lead < count ? static_cast<int>(count - w0) : 0;
            return;
        }
        lead = w0 == 0 ? static_cast<int>(std::min(t0, w1)) : 0;
        trail = w1 == count ? static_cast<int>(count - std::max(t1, w0)) : 0;
    }

    uint32_t step_x(int i) const { return static_cast<uint32_t>(dxc) * N * static_cast<uint32_t>(i); }
    uint32_t step_y(int i) const { return static_cast<uint32_t>(dyc) * N * static_cast<uint32_t>(i); }

    // `count` pixels from (x, y) of a row: tested pixels around the run that reads inside, which
    // takes the sums without tests, and the grey of the pixels wholly outside at either end.
    void row_part(unsigned char* d, uint32_t x, uint32_t y, int count) const
    {
        if (count <= 0)
            return;
        int i0 = 0, i1 = 0;
        if (!tint)
            inside_run(x, y, count, i0, i1);
        if (i0 == 0 && i1 == count) {
            inside(d, x, y, count);
            return;
        }
        int lead = 0, trail = 0;
        outside_ends(x, y, count, lead, trail);
        if (i0 < i1) {
            lead = std::min(lead, i0);
            trail = std::min(trail, count - i1);
        } else {
            i0 = i1 = count - trail;
        }
        std::memset(d, VIEW_BACKGROUND_GREY, 3 * static_cast<size_t>(lead));
        std::memset(d + 3 * (count - trail), VIEW_BACKGROUND_GREY, 3 * static_cast<size_t>(trail));
        tested(d + 3 * lead, x + step_x(lead), y + step_y(lead), i0 - lead);
        if (i0 < i1)
            inside(d + 3 * i0, x + step_x(i0), y + step_y(i0), i1 - i0);
        tested(d + 3 * i1, x + step_x(i1), y + step_y(i1), count - trail - i1);
    }

    // The same pixels four bytes each, the fourth `fourth`: the run that reads inside straight from
    // the 2 x 2 window rows where they take it, the rest as row_part writes it, through `scratch`
    // (room for `count` three-byte pixels) and widened.
    void row_part_32(unsigned char* d, uint32_t x, uint32_t y, int count, unsigned char fourth,
                     unsigned char* scratch) const
    {
        static_assert(N == 2, "only the 2 x 2 window rows write four-byte pixels");
        int i0 = 0, i1 = 0;
        if (row_windows && !tint)
            inside_run(x, y, count, i0, i1);
        if (i1 > i0 && blitk::ss2_rows_windows_avx2_32(*row_windows, steps_at(x + step_x(i0), y + step_y(i0)),
                                                       i1 - i0, 1, d + 4 * i0, 0, fourth) != 0) {
            widened(d, x, y, 0, i0, fourth, scratch);
            widened(d, x, y, i1, count, fourth, scratch);
            return;
        }
        widened(d, x, y, 0, count, fourth, scratch);
    }

    // Pixels [from, to) of the row from (x, y) written by row_part into `scratch`, then four bytes
    // each into d.
    void widened(unsigned char* d, uint32_t x, uint32_t y, int from, int to, unsigned char fourth,
                 unsigned char* scratch) const
    {
        if (to <= from)
            return;
        row_part(scratch, x + step_x(from), y + step_y(from), to - from);
        platform::convert_bgr24_to_32(d + 4 * from, scratch, to - from, fourth);
    }

    // A run's start (x, y) and the steps as the AVX2 rows take them.
    blitk::wide_steps steps_at(uint32_t x, uint32_t y) const
    {
        return blitk::wide_steps{x, y, static_cast<uint32_t>(dxc), static_cast<uint32_t>(dyc),
                                 static_cast<uint32_t>(dxr), static_cast<uint32_t>(dyr)};
    }

    // Pixels whose every subsample reads inside.
    void inside(unsigned char* d, uint32_t x, uint32_t y, int count) const
    {
        const uint32_t cxs = static_cast<uint32_t>(dxc), cys = static_cast<uint32_t>(dyc);
        const uint32_t rxs = static_cast<uint32_t>(dxr), rys = static_cast<uint32_t>(dyr);
        int c = 0;
        if (row_windows) {
            const blitk::wide_steps steps = steps_at(x, y);
            c = count * (N == 4 ? blitk::ss4_rows_windows_avx2(*row_windows, steps, count, 1, d, 0)
                                : blitk::ss2_rows_windows_avx2(*row_windows, steps, count, 1, d, 0));
            d += 3 * c;
            x += step_x(c);
            y += step_y(c);
        }
        if (c == 0 && weight_tables) {
            c = blitk::ss_row_avx2(N, blitk::wide_source{src.base, src.stride}, *weight_tables,
                                   steps_at(x, y), count, d);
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
            int s[3] = {0, 0, 0};
            uint32_t sub_x = x, sub_y = y;
            for (int sj = 0; sj < N; ++sj) {
                uint32_t X = sub_x, Y = sub_y;
                for (int sk = 0; sk < N; ++sk) {
                    const unsigned char* p00 = src.at(whole(static_cast<int32_t>(X)), whole(static_cast<int32_t>(Y)));
                    add_subsample(s, p00, p00 + src.stride, ramp[frac8(static_cast<int32_t>(X))],
                                  ramp[frac8(static_cast<int32_t>(Y))]);
                    X += cxs;
                    Y += cys;
                }
                sub_x += rxs;
                sub_y += rys;
            }
            put_sums(d, s, SHIFT);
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
            int s[3] = {0, 0, 0};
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
                        add_subsample(s, src.at(xi, yi), src.at(xi, yi + 1), wx, wy);
                        if (tint && sj == N - 1 && sk == N - 1) {
                            last_w = weights(wx, wy);
                            last_xi = xi;
                            last_yi = yi;
                        }
                    } else {
                        for (int& v : s)
                            v += VIEW_BACKGROUND_GREY;
                    }
                    last_in = in;
                    X += cxs;
                    Y += cys;
                }
                sub_x += rxs;
                sub_y += rys;
            }
            put_sums(d, s, SHIFT);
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
    // The ramp's tables for the AVX2 rows, where they take the inside runs (else null).
    const blitk::ss_weight_tables* weight_tables;
    // Every subsample of the call reads inside the source, untinted: no run to look for.
    bool all_inside;
    // The source windows for the AVX2 rows, where the steps and the ramp allow them (else null).
    const blitk::window_rows_plan* row_windows;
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

// The ramp's weight tables for the AVX2 rows, kept per thread and made anew when the ramp
// changes; null when a weight does not fit a byte.
const blitk::ss_weight_tables* ss_tables_for_ramp(const int* ramp)
{
    struct cache {
        int ramp[256];
        blitk::ss_weight_tables tables;
        bool made = false;
        bool usable = false;
    };
    thread_local cache c;
    if (!c.made || std::memcmp(c.ramp, ramp, sizeof c.ramp) != 0) {
        std::memcpy(c.ramp, ramp, sizeof c.ramp);
        c.usable = blitk::make_ss_weight_tables(ramp, c.tables);
        c.made = true;
    }
    return c.usable ? &c.tables : nullptr;
}

// The kernel into a target of BPP bytes a pixel: three (a back buffer, `a.target`) or four (a
// window's pixels, the fourth byte `fourth`).
template <int N, int BPP>
void blt_rot_ss(const c_blit_args& a, t_dib_view<BPP>* target, unsigned char fourth, const int* ramp_in,
                const c_dib24_base* finer, blit_kernel_form form)
{
    if (!target || !a.source || !finer || !finer->bits || !target->bits)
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
    mirror_and_clip(st, target, a.left, a.top, a.width, a.height, a.mirror_h, a.mirror_v, N);
    if (st.empty())
        return;
    const mask_reader mask(a.selection);
    const bool tint = a.tint && mask.usable();
    // The runs that read inside go through AVX2 pixel pairs where the processor has them.
    const blitk::ss_weight_tables* tables =
        form != blit_kernel_form::plain && blitk::avx2_available() &&
                blitk::wide_source_fits(finer->stride, finer->height)
            ? ss_tables_for_ramp(ramp)
            : nullptr;
    const source_view fine(finer);
    // The rows by source windows where the ramp and the steps allow them.
    blitk::window_rows_plan rows_plan;
    const bool row_windows =
        tables && blitk::make_ss_window_plan(N, rows_plan, fine.base, fine.stride, finer->width, finer->height, st.dxc,
                                             st.dyc, st.dxr, st.dyr, ramp);
    const int count = st.right - st.left;
    const bool all_inside = !tint && span_inside(fine, st.x0, st.y0, st.dxc, st.dyc, int64_t(count) * N - 1, st.dxr,
                                                 st.dyr, int64_t(st.bottom - st.top) * N - 1);
    const ss_walk<N> walk{fine,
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
                          tables,
                          all_inside,
                          row_windows ? &rows_plan : nullptr};
    const uint32_t rxs = static_cast<uint32_t>(st.dxr) * N, rys = static_cast<uint32_t>(st.dyr) * N;
    uint32_t row_x = static_cast<uint32_t>(st.x0), row_y = static_cast<uint32_t>(st.y0);
    int py = st.top;
    // Where every row reads inside, the window rows take the rows from py on in one call, which
    // sets them up once (a cell's rows one call each spent a tenth of the fast frame on that);
    // py and the row's position step past the rows they wrote.
    auto window_rows = [&] {
        if (!row_windows || !all_inside)
            return;
        const blitk::wide_steps steps = walk.steps_at(row_x, row_y);
        unsigned char* const d = target->pixel(st.left, py);
        const int rows = st.bottom - py;
        int done;
        if constexpr (BPP == 4)
            done = blitk::ss2_rows_windows_avx2_32(rows_plan, steps, count, rows, d, -target->stride, fourth);
        else
            done = N == 4 ? blitk::ss4_rows_windows_avx2(rows_plan, steps, count, rows, d, -target->stride)
                          : blitk::ss2_rows_windows_avx2(rows_plan, steps, count, rows, d, -target->stride);
        py += done;
        row_x += rxs * static_cast<uint32_t>(done);
        row_y += rys * static_cast<uint32_t>(done);
    };
    if constexpr (BPP == 4) {
        window_rows();
        if (py == st.bottom)
            return;
        std::vector<unsigned char> scratch(3 * static_cast<size_t>(count));
        for (; py < st.bottom; ++py, row_x += rxs, row_y += rys)
            walk.row_part_32(target->pixel(st.left, py), row_x, row_y, count, fourth, scratch.data());
        return;
    }
    // Groups of pixels whose taps share a window of source rows go through AVX-512 vectors where
    // the processor has them and the steps allow.
    unsigned char ramp8[256];
    blitk::window_plan plan;
    const bool windows = !tint && form == blit_kernel_form::best && blitk::avx512_available() &&
                         ramp_bytes(ramp, ramp8) && blitk::make_window_plan(plan, N, st.dxc, st.dyc, st.dxr, st.dyr);
    const blitk::window_source wsrc{walk.src.base, walk.src.stride, finer->width, finer->height,
                                    std::abs(walk.src.stride)};
    if (windows && all_inside) {
        // Every row reads inside: all whole bands in one call, then each row's last pixels (fewer
        // than a group).
        const int groups = count / plan.across, bands = (st.bottom - st.top) / plan.down;
        if (groups > 0 && bands > 0) {
            const int written = blitk::ss_bands_avx512(wsrc, ramp8, plan, row_x, row_y, rxs * plan.down,
                                                       rys * plan.down, groups, bands, target->pixel(st.left, py),
                                                       -target->stride * plan.down);
            const int done = plan.across * groups;
            for (int r = 0; r < written * plan.down; ++r) {
                const uint32_t x = row_x + rxs * r, y = row_y + rys * r;
                walk.row_part(target->pixel(st.left + done, py + r), x + walk.step_x(done), y + walk.step_y(done),
                              count - done);
            }
            py += written * plan.down;
            row_x += rxs * static_cast<uint32_t>(written * plan.down);
            row_y += rys * static_cast<uint32_t>(written * plan.down);
        }
    }
    if (!windows)
        window_rows();
    while (py < st.bottom) {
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
                unsigned char* rows[2] = {target->pixel(st.left + i0, py),
                                          target->pixel(st.left + i0, py + plan.down - 1)};
                const int done = plan.across *
                                 blitk::ss_groups_avx512(wsrc, ramp8, plan, row_x + walk.step_x(i0),
                                                         row_y + walk.step_y(i0), groups, rows);
                for (int r = 0; r < plan.down; ++r) {
                    const uint32_t x = row_x + rxs * r, y = row_y + rys * r;
                    unsigned char* d = target->pixel(st.left, py + r);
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
        walk.row_part(target->pixel(st.left, py), row_x, row_y, count);
        ++py;
        row_x += rxs;
        row_y += rys;
    }
}

} // namespace

void blt_rot_ss2(const c_blit_args& a, const int* ramp, const c_dib24_base* finer, blit_kernel_form form)
{
    blt_rot_ss<2, 3>(a, a.target, 0, ramp, finer, form);
}

void blt_rot_ss4(const c_blit_args& a, const int* ramp, const c_dib24_base* finer, blit_kernel_form form)
{
    blt_rot_ss<4, 3>(a, a.target, 0, ramp, finer, form);
}

void blt_rot_ss2_32(const c_blit_args& a, c_dib32b_base* target, unsigned char fourth, const int* ramp,
                    const c_dib24_base* finer, blit_kernel_form form)
{
    blt_rot_ss<2, 4>(a, target, fourth, ramp, finer, form);
}

} // namespace paint
