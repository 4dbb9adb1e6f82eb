#include "view/blit_kernels_avx512.h"

#include "foundation/edition.h"

#include <algorithm>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_BLIT_AVX512 1
// GCC 12's AVX-512 headers start some intrinsics from an undefined register and warn about it
// where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#define QV_BLIT_AVX512_FN __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#else
#define QV_BLIT_AVX512 0
#endif

namespace paint {
namespace blitk {

bool avx512_available()
{
#if QV_BLIT_AVX512
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    return has;
#else
    return false;
#endif
}

namespace {

// The window: 8 rows of 16 bytes, of which 5 pixels (15 bytes) are taps; the wide one 8 rows of
// 32 bytes, of which 10 pixels (30 bytes) are taps.
constexpr int WINDOW_COLS = 5;
constexpr int WIDE_WINDOW_COLS = 10;
constexpr int WINDOW_ROWS = 8;

// Lane l's subsample as (column, row) in subsample steps from the group's origin, or false for
// a lane the group leaves unused: 2 x 2 subsamples of each pixel for n 2, the first pixel's
// 4 x 4 for n 4 (the next pixel's lie n column steps on).
bool lane_subsample(int n, int across, int down, int l, int64_t& k, int64_t& j)
{
    if (n == 4) {
        k = l % 4;
        j = l / 4;
        return true;
    }
    const int q = l / 4, s = l % 4;
    if (q >= across * down)
        return false;
    k = int64_t(q % across) * 2 + s % 2;
    j = int64_t(q / across) * 2 + s / 2;
    return true;
}

} // namespace

bool make_window_plan(window_plan& plan, int n, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys)
{
    // Shapes (across, down, wide window), the fastest first (measured, bench/view_render.cpp): the
    // wide window's dearer picks pay for themselves where they share one window between more
    // subsamples (2 x 2 pixels of 2 x 2 for 2 x 1, two pixels of 4 x 4 for one).
    static const int shapes2[][3] = {{2, 2, 0}, {2, 2, 1}, {2, 1, 0}, {2, 1, 1}};
    static const int shapes4[][3] = {{2, 1, 0}, {2, 1, 1}, {1, 1, 0}, {1, 1, 1}};
    if (n != 2 && n != 4)
        return false;
    for (const auto& shape : n == 4 ? shapes4 : shapes2) {
        const int across = shape[0], down = shape[1];
        const bool wide = shape[2] != 0;
        // The span of every subsample of the group.
        int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
        for (int64_t j = 0; j < int64_t(n) * down; ++j)
            for (int64_t k = 0; k < int64_t(n) * across; ++k) {
                const int64_t ox = k * cxs + j * rxs, oy = k * cys + j * rys;
                min_x = std::min(min_x, ox);
                max_x = std::max(max_x, ox);
                min_y = std::min(min_y, oy);
                max_y = std::max(max_y, oy);
            }
        // A subsample lies at most floor(span) + 1 whole pixels right of (below) the leftmost
        // (topmost) one, and its taps one further.
        const int64_t cols = (max_x - min_x) / 65536 + 3;
        const int64_t rows = (max_y - min_y) / 65536 + 3;
        if (cols > (wide ? WIDE_WINDOW_COLS : WINDOW_COLS) || rows > WINDOW_ROWS)
            continue;
        plan.n = n;
        plan.across = across;
        plan.down = down;
        for (int l = 0; l < 16; ++l) {
            int64_t k = 0, j = 0;
            // An unused lane repeats the first one.
            if (!lane_subsample(n, across, down, l, k, j))
                k = j = 0;
            plan.offx[l] = static_cast<uint32_t>(k * cxs + j * rxs);
            plan.offy[l] = static_cast<uint32_t>(k * cys + j * rys);
        }
        plan.corner_dx = static_cast<uint32_t>(min_x);
        plan.corner_dy = static_cast<uint32_t>(min_y);
        plan.cols = static_cast<int>(cols);
        plan.rows = static_cast<int>(rows);
        plan.wide = wide;
        plan.pixel_dx = static_cast<uint32_t>(n) * static_cast<uint32_t>(cxs);
        plan.pixel_dy = static_cast<uint32_t>(n) * static_cast<uint32_t>(cys);
        plan.group_dx = static_cast<uint32_t>(across) * plan.pixel_dx;
        plan.group_dy = static_cast<uint32_t>(across) * plan.pixel_dy;
        return true;
    }
    return false;
}

#if QV_BLIT_AVX512

namespace {

// The ramp in four registers of 64 bytes.
struct ramp_regs {
    __m512i r[4];
};

// The source rows under a group: rows 0 to 3 in `a`, 4 to 7 in `b`, 16 bytes a row; the wide
// window's rows 0 and 1 in `a`, 2 and 3 in `b`, 4 and 5 in `c`, 6 and 7 in `d`, 32 bytes a row.
struct window {
    __m512i a, b, c, d;
};

// The channel values of sixteen subsamples, one a lane.
struct lanes16 {
    __m512i b, g, r;
};

// Four rows of 16 bytes from `p` on, `stride` apart, in one register.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i four_rows(const unsigned char* p, std::ptrdiff_t stride)
{
    const __m512i r = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    const __m512i r1 = _mm512_inserti32x4(r, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride)), 1);
    const __m512i r2 = _mm512_inserti32x4(r1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * stride)), 2);
    return _mm512_inserti32x4(r2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * stride)), 3);
}

// The window cut to the source (the rest of the registers zero), for groups near its right or
// bottom edge.
QV_BLIT_AVX512_FN __attribute__((noinline)) void load_window_cut(const window_source& src, const unsigned char* p,
                                                                 int bx, int by, int cols, int rows, window& w)
{
    const int c = std::min(cols, src.width - bx), r = std::min(rows, src.height - by);
    const __mmask16 m = static_cast<__mmask16>((1u << (3 * c)) - 1);
    __m128i row[WINDOW_ROWS];
    for (int k = 0; k < WINDOW_ROWS; ++k)
        row[k] = k < r ? _mm_maskz_loadu_epi8(m, p + src.stride * k) : _mm_setzero_si128();
    w.a = _mm512_inserti32x4(_mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(row[0]), row[1], 1), row[2], 2),
                             row[3], 3);
    w.b = _mm512_inserti32x4(_mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(row[4]), row[5], 1), row[6], 2),
                             row[7], 3);
}

// Two rows of 32 bytes from `p` on, `stride` apart, in one register.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i two_rows(const unsigned char* p, std::ptrdiff_t stride)
{
    const __m512i r = _mm512_zextsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    return _mm512_inserti64x4(r, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + stride)), 1);
}

// The wide window cut to the source (the rest of the registers zero).
QV_BLIT_AVX512_FN __attribute__((noinline)) void load_wide_window_cut(const window_source& src, const unsigned char* p,
                                                                      int bx, int by, int cols, int rows, window& w)
{
    const int c = std::min(cols, src.width - bx), r = std::min(rows, src.height - by);
    const __mmask32 m = static_cast<__mmask32>((1u << (3 * c)) - 1);
    __m256i row[WINDOW_ROWS];
    for (int k = 0; k < WINDOW_ROWS; ++k)
        row[k] = k < r ? _mm256_maskz_loadu_epi8(m, p + src.stride * k) : _mm256_setzero_si256();
    w.a = _mm512_inserti64x4(_mm512_zextsi256_si512(row[0]), row[1], 1);
    w.b = _mm512_inserti64x4(_mm512_zextsi256_si512(row[2]), row[3], 1);
    w.c = _mm512_inserti64x4(_mm512_zextsi256_si512(row[4]), row[5], 1);
    w.d = _mm512_inserti64x4(_mm512_zextsi256_si512(row[6]), row[7], 1);
}

// The wide window whose corner is source pixel (bx, by): whole loads of the rows the window has
// where their bytes lie in the rows' own strides, else loads cut to the source.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window load_wide_window(const window_source& src, int bx,
                                                                                int by, int cols, int rows)
{
    const unsigned char* p = src.base + src.stride * by + 3 * std::ptrdiff_t(bx);
    window w;
    const int loaded = (rows + 1) & ~1;
    if (__builtin_expect(3 * std::ptrdiff_t(bx) + 32 <= src.row_bytes && by + loaded <= src.height, 1)) {
        const __m512i zero = _mm512_setzero_si512();
        w.a = two_rows(p, src.stride);
        w.b = loaded >= 4 ? two_rows(p + 2 * src.stride, src.stride) : zero;
        w.c = loaded >= 6 ? two_rows(p + 4 * src.stride, src.stride) : zero;
        w.d = loaded >= 8 ? two_rows(p + 6 * src.stride, src.stride) : zero;
    } else {
        load_wide_window_cut(src, p, bx, by, cols, rows, w);
    }
    return w;
}

// The window whose corner is source pixel (bx, by): `rows` rows of `cols` pixels.  Whole loads
// where their bytes lie in the rows' own strides (four, five or eight rows), else loads cut to the
// source; no subsample reads beyond the window's pixels.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window load_window(const window_source& src, int bx, int by,
                                                                           int cols, int rows)
{
    const unsigned char* p = src.base + src.stride * by + 3 * std::ptrdiff_t(bx);
    window w;
    const int loaded = rows <= 4 ? 4 : rows == 5 ? 5 : 8;
    if (__builtin_expect(3 * std::ptrdiff_t(bx) + 16 <= src.row_bytes && by + loaded <= src.height, 1)) {
        w.a = four_rows(p, src.stride);
        if (loaded == 5)
            w.b = _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * src.stride)));
        else
            w.b = loaded == 8 ? four_rows(p + 4 * src.stride, src.stride) : _mm512_setzero_si512();
    } else {
        load_window_cut(src, p, bx, by, cols, rows, w);
    }
    return w;
}

// The bytes of the window at the even bytes of `at` (the odd ones zero): from rows 0 to 3 or, for
// an index of 128 or more in the wide window, rows 4 to 7.
template <bool Wide>
QV_BLIT_AVX512_FN inline __m512i pick(const window& w, __m512i at)
{
    const __mmask64 pairs = 0x5555555555555555ull;
    const __m512i top = _mm512_maskz_permutex2var_epi8(pairs, w.a, at, w.b);
    if (!Wide)
        return top;
    const __m512i bottom = _mm512_maskz_permutex2var_epi8(pairs, w.c, at, w.d);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(at), top, bottom);
}

// One channel's bilinear sums of the sixteen subsamples: the (left, right) byte pairs of the
// upper and the lower row picked from the window at `upper` and one window row on, summed across
// with (255 - wx, wx), then down with (255 - wy, wy), shifted by 16.
template <bool Wide>
QV_BLIT_AVX512_FN inline __m512i channel16(const window& w, __m512i upper, __m512i across, __m512i iy, __m512i wy)
{
    constexpr int ROW = Wide ? 32 : 16;
    const __m512i lower = _mm512_add_epi32(upper, _mm512_set1_epi32(ROW | (ROW << 16)));
    const __m512i u = pick<Wide>(w, upper);
    const __m512i l = pick<Wide>(w, lower);
    const __m512i a = _mm512_mullo_epi32(_mm512_madd_epi16(u, across), iy);
    const __m512i b = _mm512_mullo_epi32(_mm512_madd_epi16(l, across), wy);
    return _mm512_srli_epi32(_mm512_add_epi32(a, b), 16);
}

// Sixteen bilinear subsamples at 16.16 positions (X, Y) from the window whose corner is (bx, by):
// ((p00·ix + p10·wx)·iy + (p01·ix + p11·wx)·wy) >> 16 of each channel, as the plain kernel sums.
template <bool Gray, bool Wide>
QV_BLIT_AVX512_FN inline lanes16 bilinear16(const window& w, const ramp_regs& ramp, __m512i X, __m512i Y, int bx,
                                            int by)
{
    const __mmask64 even_bytes = 0x5555555555555555ull;
    // (fx, 0, fy, 0) a lane: byte 1 of X and byte 1 of Y.
    alignas(64) static const unsigned char fraction_bytes[64] = {
        1,  0, 65, 0, 5,  0, 69, 0, 9,  0, 73, 0, 13, 0, 77, 0, 17, 0, 81, 0, 21, 0, 85,  0, 25, 0, 89,  0, 29, 0, 93,  0,
        33, 0, 97, 0, 37, 0, 101, 0, 41, 0, 105, 0, 45, 0, 109, 0, 49, 0, 113, 0, 53, 0, 117, 0, 57, 0, 121, 0, 61, 0, 125, 0};
    const __m512i f = _mm512_maskz_permutex2var_epi8(even_bytes, X, _mm512_load_si512(fraction_bytes), Y);
    // Looked up in the ramp bytewise: (wx, 0, wy, 0), the words wx and wy.
    const __m512i lo = _mm512_maskz_permutex2var_epi8(even_bytes, ramp.r[0], f, ramp.r[1]);
    const __m512i hi = _mm512_maskz_permutex2var_epi8(even_bytes, ramp.r[2], f, ramp.r[3]);
    const __m512i wxy = _mm512_mask_blend_epi8(_mm512_movepi8_mask(f), lo, hi);
    // The words (255 - wx, wx) (255 - v is 255 ^ v for a byte), and wy, 255 - wy.
    const __m512i ff = _mm512_set1_epi32(255);
    const __m512i across = _mm512_xor_si512(_mm512_shufflehi_epi16(_mm512_shufflelo_epi16(wxy, 0xA0), 0xA0), ff);
    const __m512i wy = _mm512_srli_epi32(wxy, 16);
    const __m512i iy = _mm512_xor_si512(wy, ff);
    // The upper taps' byte in the window, 3·dx + 16·dy (32·dy in the wide one), from the words
    // (xi - bx, yi - by); as the pair (p00, p10) of channel 0.
    const __m512i xy = _mm512_sub_epi16(_mm512_mask_blend_epi16(0xAAAAAAAAu, _mm512_srli_epi32(X, 16), Y),
                                        _mm512_set1_epi32(int((uint32_t(bx) & 0xFFFF) | (uint32_t(by) << 16))));
    const __m512i at = _mm512_madd_epi16(xy, _mm512_set1_epi32(3 | ((Wide ? 32 : 16) << 16)));
    const __m512i upper = _mm512_or_si512(at, _mm512_slli_epi32(at, 16));
    const __m512i next = _mm512_set1_epi32(3 << 16);
    lanes16 s;
    s.b = channel16<Wide>(w, _mm512_add_epi32(upper, next), across, iy, wy);
    if (Gray) {
        s.g = s.r = s.b;
        return s;
    }
    const __m512i one = _mm512_set1_epi32(1 | (1 << 16));
    const __m512i upper1 = _mm512_add_epi32(upper, one);
    s.g = channel16<Wide>(w, _mm512_add_epi32(upper1, next), across, iy, wy);
    s.r = channel16<Wide>(w, _mm512_add_epi32(_mm512_add_epi32(upper1, one), next), across, iy, wy);
    return s;
}

QV_BLIT_AVX512_FN inline ramp_regs load_ramp(const unsigned char* ramp8)
{
    ramp_regs r;
    for (int i = 0; i < 4; ++i)
        r.r[i] = _mm512_loadu_si512(ramp8 + 64 * i);
    return r;
}

// The group's window corner and its subsamples' positions.
struct group_at {
    __m512i X, Y;
    int bx, by;
};

template <bool Wide>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window load_group_window(const window_source& src,
                                                                                 const window_plan& plan,
                                                                                 const group_at& g)
{
    return Wide ? load_wide_window(src, g.bx, g.by, plan.cols, plan.rows)
                : load_window(src, g.bx, g.by, plan.cols, plan.rows);
}

QV_BLIT_AVX512_FN inline group_at place_group(const window_plan& plan, __m512i ox, __m512i oy, uint32_t x, uint32_t y)
{
    group_at g;
    g.X = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(x)), ox);
    g.Y = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(y)), oy);
    g.bx = static_cast<int32_t>(x + plan.corner_dx) >> 16;
    g.by = static_cast<int32_t>(y + plan.corner_dy) >> 16;
    return g;
}

// 2 x 2 subsamples: pixel q in lanes 4q .. 4q + 3 (one 128-bit quarter); the channels of a lane
// packed 11 bits apart, so that a quarter's four sums (up to 1020) add in one.
template <bool Wide>
QV_BLIT_AVX512_FN int groups_ss2(const window_source& src, const unsigned char* ramp8, const window_plan& plan,
                                 uint32_t x, uint32_t y, int groups, unsigned char* const* rows)
{
    const ramp_regs ramp = load_ramp(ramp8);
    const __m512i ox = _mm512_loadu_si512(plan.offx), oy = _mm512_loadu_si512(plan.offy);
    // The first three bytes of each quarter's first lane (the grayscale edition: its first byte
    // three times).
    const __m512i pick = GRAY_EDITION ? _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30303020, 0x20201010,
                                                         0x10000000)
                                      : _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x32313022, 0x21201211,
                                                         0x10020100);
    for (int k = 0; k < groups; ++k, x += plan.group_dx, y += plan.group_dy) {
        const group_at g = place_group(plan, ox, oy, x, y);
        const window w = load_group_window<Wide>(src, plan, g);
        const lanes16 s = bilinear16<GRAY_EDITION != 0, Wide>(w, ramp, g.X, g.Y, g.bx, g.by);
        __m512i v = GRAY_EDITION ? s.b
                                 : _mm512_or_si512(s.b, _mm512_or_si512(_mm512_slli_epi32(s.g, 11),
                                                                         _mm512_slli_epi32(s.r, 22)));
        v = _mm512_add_epi32(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB));
        v = _mm512_add_epi32(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC));
        __m512i px;
        if (GRAY_EDITION) {
            px = _mm512_srli_epi32(v, 2);
        } else {
            px = _mm512_or_si512(
                _mm512_and_si512(_mm512_srli_epi32(v, 2), _mm512_set1_epi32(0xFF)),
                _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(v, 5), _mm512_set1_epi32(0xFF00)),
                                _mm512_and_si512(_mm512_srli_epi32(v, 8), _mm512_set1_epi32(0xFF0000))));
        }
        const __m128i out = _mm512_castsi512_si128(_mm512_permutexvar_epi8(pick, px));
        _mm_mask_storeu_epi8(rows[0] + 6 * std::ptrdiff_t(k), 0x3F, out);
        if (plan.down == 2)
            _mm_mask_storeu_epi8(rows[1] + 6 * std::ptrdiff_t(k), 0x3F, _mm_srli_si128(out, 6));
    }
    return groups;
}

// 4 x 4 subsamples, one pixel a vector: blue and green packed 16 bits apart, red alone, each
// folded to four lanes; four pixels' lanes then add up side by side.
QV_BLIT_AVX512_FN inline __m128i fold16(__m512i v)
{
    const __m256i h = _mm256_add_epi32(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
    return _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
}

QV_BLIT_AVX512_FN inline void put_ss4(unsigned char* d, const __m128i* bg, const __m128i* r, int count)
{
    const __m128i sbg = _mm_hadd_epi32(_mm_hadd_epi32(bg[0], bg[1]), _mm_hadd_epi32(bg[2], bg[3]));
    __m128i px;
    __m128i pick;
    if (GRAY_EDITION) {
        px = _mm_and_si128(_mm_srli_epi32(sbg, 4), _mm_set1_epi32(0xFF));
        pick = _mm_set_epi8(-1, -1, -1, -1, 12, 12, 12, 8, 8, 8, 4, 4, 4, 0, 0, 0);
    } else {
        const __m128i sr = _mm_hadd_epi32(_mm_hadd_epi32(r[0], r[1]), _mm_hadd_epi32(r[2], r[3]));
        px = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(sbg, 4), _mm_set1_epi32(0xFF)),
                          _mm_or_si128(_mm_and_si128(_mm_srli_epi32(sbg, 12), _mm_set1_epi32(0xFF00)),
                                       _mm_and_si128(_mm_slli_epi32(sr, 12), _mm_set1_epi32(0xFF0000))));
        pick = _mm_set_epi8(-1, -1, -1, -1, 14, 13, 12, 10, 9, 8, 6, 5, 4, 2, 1, 0);
    }
    _mm_mask_storeu_epi8(d, static_cast<__mmask16>((1u << (3 * count)) - 1), _mm_shuffle_epi8(px, pick));
}

template <bool Wide>
QV_BLIT_AVX512_FN int groups_ss4(const window_source& src, const unsigned char* ramp8, const window_plan& plan,
                                 uint32_t x, uint32_t y, int groups, unsigned char* const* rows)
{
    const ramp_regs ramp = load_ramp(ramp8);
    const __m512i ox = _mm512_loadu_si512(plan.offx), oy = _mm512_loadu_si512(plan.offy);
    const __m512i pdx = _mm512_set1_epi32(static_cast<int>(plan.pixel_dx));
    const __m512i pdy = _mm512_set1_epi32(static_cast<int>(plan.pixel_dy));
    __m128i bg[4], r[4];
    unsigned char* d = rows[0];
    int held = 0;
    auto hold = [&](const lanes16& s) QV_BLIT_AVX512_FN {
        bg[held] = fold16(GRAY_EDITION ? s.b : _mm512_or_si512(s.b, _mm512_slli_epi32(s.g, 16)));
        r[held] = GRAY_EDITION ? bg[held] : fold16(s.r);
        if (++held == 4) {
            put_ss4(d, bg, r, 4);
            d += 12;
            held = 0;
        }
    };
    for (int k = 0; k < groups; ++k, x += plan.group_dx, y += plan.group_dy) {
        const group_at g = place_group(plan, ox, oy, x, y);
        const window w = load_group_window<Wide>(src, plan, g);
        hold(bilinear16<GRAY_EDITION != 0, Wide>(w, ramp, g.X, g.Y, g.bx, g.by));
        if (plan.across == 2)
            hold(bilinear16<GRAY_EDITION != 0, Wide>(w, ramp, _mm512_add_epi32(g.X, pdx), _mm512_add_epi32(g.Y, pdy), g.bx,
                                               g.by));
    }
    if (held) {
        for (int i = held; i < 4; ++i)
            bg[i] = r[i] = _mm_setzero_si128();
        put_ss4(d, bg, r, held);
    }
    return groups;
}

} // namespace

int ss_groups_avx512(const window_source& src, const unsigned char* ramp8, const window_plan& plan, uint32_t x,
                     uint32_t y, int groups, unsigned char* const* rows)
{
    if (groups <= 0 || !avx512_available())
        return 0;
    if (plan.n == 2)
        return plan.wide ? groups_ss2<true>(src, ramp8, plan, x, y, groups, rows)
                         : groups_ss2<false>(src, ramp8, plan, x, y, groups, rows);
    if (plan.n == 4)
        return plan.wide ? groups_ss4<true>(src, ramp8, plan, x, y, groups, rows)
                         : groups_ss4<false>(src, ramp8, plan, x, y, groups, rows);
    return 0;
}

#else

int ss_groups_avx512(const window_source&, const unsigned char*, const window_plan&, uint32_t, uint32_t, int,
                     unsigned char* const*)
{
    return 0;
}

#endif

} // namespace blitk
} // namespace paint
