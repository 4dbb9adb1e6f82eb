// The breadth-first curve halving (see curve_halving.h).  Compiled without contraction of a
// multiply and an add into one step (view/CMakeLists.txt): every midpoint is (a + b) * 0.5,
// rounded twice, which is (a + b) / 2 of the piece-by-piece plotter bit for bit.
#include "view/curve_halving.h"
#include "platform/processor_features.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_HALVING_AVX512 1
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#define QV_HALVING_FN __attribute__((target("avx512f,avx512vl,avx512dq,popcnt")))
#else
#define QV_HALVING_AVX512 0
#endif

namespace paint {

namespace {

// The piece-by-piece plotter's depth cap: pieces of this level are ended whatever their size.
constexpr int LAST_LEVEL = 24;
// Room past the last piece or pixel of an array: the stores write whole vectors of eight.
constexpr size_t PAD = 16;

#if QV_HALVING_AVX512

// The lanes whose four values all compare to the edge by OP.
template <int OP>
QV_HALVING_FN inline __mmask8 beyond(__m512d a, __m512d b, __m512d c, __m512d d, __m512d edge)
{
    return __mmask8(_mm512_cmp_pd_mask(a, edge, OP) & _mm512_cmp_pd_mask(b, edge, OP) &
                    _mm512_cmp_pd_mask(c, edge, OP) & _mm512_cmp_pd_mask(d, edge, OP));
}

// The kept lanes of v stored one after another from `at` (a whole vector is written): compressed
// in a register, as a compressing store to memory is slow on some processors.
QV_HALVING_FN inline void store_kept(double* at, __mmask8 kept, __m512d v)
{
    _mm512_storeu_pd(at, _mm512_maskz_compress_pd(kept, v));
}

QV_HALVING_FN inline void store_kept(int32_t* at, __mmask8 kept, __m512d v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_maskz_compress_epi32(kept, _mm512_cvttpd_epi32(v)));
}

// The lanes where the points a and b are less than a pixel apart on both axes.
QV_HALVING_FN inline __mmask8 below_a_pixel(__m512d xa, __m512d ya, __m512d xb, __m512d yb)
{
    const __m512d one = _mm512_set1_pd(1.0);
    return __mmask8(_mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(xb, xa)), one, _CMP_LT_OQ) &
                    _mm512_cmp_pd_mask(_mm512_abs_pd(_mm512_sub_pd(yb, ya)), one, _CMP_LT_OQ));
}

// One level of pieces that are halved (none of them below a pixel, none at the last level): the
// n pieces in `cur` (arrays of `cap` doubles) are dropped when wholly off the clip, else halved.
// A piece's midpoint starts its second half, and so the first of the pieces that half ends in
// (every ended piece starts at a curve's first point or at such a midpoint): it is kept as a
// pixel when it lies in the clip.  The halves to halve again go to `next` (arrays of
// `next_cap`); returns their count.  `halves_end`: the halves are at the last level.
template <bool TESTS>
QV_HALVING_FN int halve_level(const double* cur, size_t cap, int n, double* next, size_t next_cap, int32_t* px,
                              int32_t* py, int& pixels, const TRect& c, bool halves_end)
{
    const __m512d left = _mm512_set1_pd(c.left), top = _mm512_set1_pd(c.top);
    const __m512d right = _mm512_set1_pd(c.right), bottom = _mm512_set1_pd(c.bottom);
    const __m512d half = _mm512_set1_pd(0.5);
    int kept = 0, out = 0;
    for (int i = 0; i < n; i += 8) {
        const __mmask8 valid = n - i >= 8 ? __mmask8(0xFF) : __mmask8((1u << (n - i)) - 1);
        const __m512d x0 = _mm512_maskz_loadu_pd(valid, cur + i), x1 = _mm512_maskz_loadu_pd(valid, cur + cap + i);
        const __m512d x2 = _mm512_maskz_loadu_pd(valid, cur + 2 * cap + i);
        const __m512d x3 = _mm512_maskz_loadu_pd(valid, cur + 3 * cap + i);
        const __m512d y0 = _mm512_maskz_loadu_pd(valid, cur + 4 * cap + i);
        const __m512d y1 = _mm512_maskz_loadu_pd(valid, cur + 5 * cap + i);
        const __m512d y2 = _mm512_maskz_loadu_pd(valid, cur + 6 * cap + i);
        const __m512d y3 = _mm512_maskz_loadu_pd(valid, cur + 7 * cap + i);
        __mmask8 alive = valid;
        if (TESTS) {
            // Wholly off one side of the clip: every point beyond it.
            const __mmask8 off = beyond<_CMP_LT_OQ>(x0, x1, x2, x3, left) | beyond<_CMP_LT_OQ>(y0, y1, y2, y3, top) |
                                 beyond<_CMP_GE_OQ>(x0, x1, x2, x3, right) |
                                 beyond<_CMP_GE_OQ>(y0, y1, y2, y3, bottom);
            alive &= __mmask8(~off);
            if (!alive)
                continue;
        }
        const __m512d x01 = _mm512_mul_pd(_mm512_add_pd(x0, x1), half);
        const __m512d x12 = _mm512_mul_pd(_mm512_add_pd(x1, x2), half);
        const __m512d x23 = _mm512_mul_pd(_mm512_add_pd(x2, x3), half);
        const __m512d x012 = _mm512_mul_pd(_mm512_add_pd(x01, x12), half);
        const __m512d x123 = _mm512_mul_pd(_mm512_add_pd(x12, x23), half);
        const __m512d xm = _mm512_mul_pd(_mm512_add_pd(x012, x123), half);
        const __m512d y01 = _mm512_mul_pd(_mm512_add_pd(y0, y1), half);
        const __m512d y12 = _mm512_mul_pd(_mm512_add_pd(y1, y2), half);
        const __m512d y23 = _mm512_mul_pd(_mm512_add_pd(y2, y3), half);
        const __m512d y012 = _mm512_mul_pd(_mm512_add_pd(y01, y12), half);
        const __m512d y123 = _mm512_mul_pd(_mm512_add_pd(y12, y23), half);
        const __m512d ym = _mm512_mul_pd(_mm512_add_pd(y012, y123), half);
        __mmask8 put = alive;
        if (TESTS)
            put &= __mmask8(_mm512_cmp_pd_mask(xm, left, _CMP_GE_OQ) & _mm512_cmp_pd_mask(xm, right, _CMP_LT_OQ) &
                            _mm512_cmp_pd_mask(ym, top, _CMP_GE_OQ) & _mm512_cmp_pd_mask(ym, bottom, _CMP_LT_OQ));
        store_kept(px + pixels + kept, put, xm);
        store_kept(py + pixels + kept, put, ym);
        kept += __builtin_popcount(put);
        if (halves_end)
            continue;
        const __mmask8 first = alive & __mmask8(~below_a_pixel(x0, y0, xm, ym));
        const __mmask8 second = alive & __mmask8(~below_a_pixel(xm, ym, x3, y3));
        double* a = next + out;
        const size_t s = next_cap;
        store_kept(a, first, x0), store_kept(a + s, first, x01), store_kept(a + 2 * s, first, x012);
        store_kept(a + 3 * s, first, xm), store_kept(a + 4 * s, first, y0), store_kept(a + 5 * s, first, y01);
        store_kept(a + 6 * s, first, y012), store_kept(a + 7 * s, first, ym);
        double* b = a + __builtin_popcount(first);
        store_kept(b, second, xm), store_kept(b + s, second, x123), store_kept(b + 2 * s, second, x23);
        store_kept(b + 3 * s, second, x3), store_kept(b + 4 * s, second, ym), store_kept(b + 5 * s, second, y123);
        store_kept(b + 6 * s, second, y23), store_kept(b + 7 * s, second, y3);
        out += __builtin_popcount(first) + __builtin_popcount(second);
    }
    pixels += kept;
    return out;
}

#endif

} // namespace

bool c_curve_halver::available()
{
#if QV_HALVING_AVX512
    using namespace platform;
    return processor_has(CPU_AVX512F | CPU_AVX512VL | CPU_AVX512DQ | CPU_POPCNT);
#else
    return false;
#endif
}

void c_curve_halver::add(const c_dpoint* p)
{
    seed s;
    std::copy(p, p + 4, s.p);
    seeds.push_back(s);
}

bool c_curve_halver::run(const TRect& clip, bool inside)
{
    pixels = 0;
#if QV_HALVING_AVX512
    if (!available())
        return false;
    if (seeds.empty())
        return true;
    int n = size();
    // A level holds at most twice the pieces of the one before; the arrays grow as it needs.
    auto reserve = [&](int current, size_t wanted) {
        if (wanted <= capacity)
            return;
        const size_t grown = std::max(wanted, capacity * 2);
        for (int k = 0; k < 2; ++k) {
            std::vector<double> bigger(8 * grown);
            if (k == current && capacity)
                for (size_t array = 0; array < 8; ++array)
                    std::memcpy(bigger.data() + array * grown, level[k].data() + array * capacity,
                                sizeof(double) * capacity);
            level[k].swap(bigger);
        }
        capacity = grown;
    };
    reserve(0, size_t(n) + PAD);
    if (px.size() < size_t(n) + PAD) {
        px.resize(size_t(n) + PAD);
        py.resize(px.size());
    }
    // A curve's first point is the first point of its first piece; a curve below a pixel is that
    // piece, the others are halved.
    int halved = 0;
    for (const seed& curve : seeds) {
        const c_dpoint* p = curve.p;
        if (inside || (p[0].x >= clip.left && p[0].x < clip.right && p[0].y >= clip.top && p[0].y < clip.bottom)) {
            px[size_t(pixels)] = static_cast<int32_t>(p[0].x);
            py[size_t(pixels)] = static_cast<int32_t>(p[0].y);
            ++pixels;
        }
        if (std::fabs(p[3].x - p[0].x) < 1 && std::fabs(p[3].y - p[0].y) < 1)
            continue;
        for (size_t k = 0; k < 4; ++k) {
            level[0][k * capacity + size_t(halved)] = p[k].x;
            level[0][(k + 4) * capacity + size_t(halved)] = p[k].y;
        }
        ++halved;
    }
    n = halved;
    int current = 0;
    for (int depth = 0; n > 0; ++depth) {
        if (n > MAX_PIECES / 2)
            return false;
        reserve(current, 2 * size_t(n) + PAD);
        if (px.size() < size_t(pixels) + size_t(n) + PAD) {
            px.resize(std::max(px.size() * 2, size_t(pixels) + size_t(n) + PAD));
            py.resize(px.size());
        }
        double* cur = level[current].data();
        double* next = level[1 - current].data();
        const bool halves_end = depth + 1 >= LAST_LEVEL;
        n = inside ? halve_level<false>(cur, capacity, n, next, capacity, px.data(), py.data(), pixels, clip, halves_end)
                   : halve_level<true>(cur, capacity, n, next, capacity, px.data(), py.data(), pixels, clip, halves_end);
        current = 1 - current;
    }
    return true;
#else
    (void)clip;
    (void)inside;
    return false;
#endif
}

} // namespace paint
