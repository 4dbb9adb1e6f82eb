#include "view/blit_ss4_avx2.h"

#include "foundation/edition.h"

#include <algorithm>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QV_SS4_AVX2 1
#include <immintrin.h>
#define QV_SS4_AVX2_FN __attribute__((target("avx2")))
#else
#define QV_SS4_AVX2 0
#endif

namespace paint {
namespace blitk {

namespace {

// The smooth ramp's weight of fraction f (0 .. 255), floor(3f² / 255) - floor(2f³ / 65025), in
// the 16-bit steps the vectors take: products' high halves with constants that give both floors
// exactly for every f (found by search; `ss4_ramp_is_smooth` checks them entry by entry).
constexpr uint32_t SQUARE_BY_85 = 49345;  // floor(f² · 49345 / 2^22) = floor(f² / 85)
constexpr uint32_t CUBE_STEP = 129;       // t = floor(f² · 129f / 2^16)
constexpr uint32_t CUBE_BY = 32771;       // floor(t · 32771 / 2^21) = floor(2f³ / 65025)

inline int smooth_weight(uint32_t f)
{
    const uint32_t sq = f * f, t = (sq * (f * CUBE_STEP)) >> 16;
    return static_cast<int>(((sq * SQUARE_BY_85) >> 22) - ((t * CUBE_BY) >> 21));
}

} // namespace

bool ss4_ramp_is_smooth(const int* ramp)
{
    // The last ramp asked about, per thread: the view passes the same one call after call.
    struct cache {
        int ramp[256];
        bool made = false;
        bool smooth = false;
    };
    thread_local cache c;
    if (!c.made || std::memcmp(c.ramp, ramp, sizeof c.ramp) != 0) {
        std::memcpy(c.ramp, ramp, sizeof c.ramp);
        c.smooth = true;
        for (uint32_t f = 0; f < 256; ++f)
            c.smooth = c.smooth && smooth_weight(f) == ramp[f];
        c.made = true;
    }
    return c.smooth;
}

bool make_ss4_window_plan(ss4_window_plan& plan, const unsigned char* base, std::ptrdiff_t stride, int width,
                          int height, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys)
{
#if QV_SS4_AVX2
    if (!avx2_available() || width < 2 || height < 2)
        return false;
    int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (int q = 0; q < 16; ++q) {
        const int64_t k = q % 4, j = q / 4;
        const int64_t ox = k * cxs + j * rxs, oy = k * cys + j * rys;
        min_x = std::min(min_x, ox);
        max_x = std::max(max_x, ox);
        min_y = std::min(min_y, oy);
        max_y = std::max(max_y, oy);
        plan.offx[q] = static_cast<uint32_t>(ox);
        plan.offy[q] = static_cast<uint32_t>(oy);
    }
    // A subsample lies at most floor(fraction + spread) whole pixels right of (below) the corner,
    // which is 2 for a spread below two pixels; its taps one further: four columns and rows.
    if (max_x - min_x >= 2 * 65536 || max_y - min_y >= 2 * 65536)
        return false;
    plan.corner_dx = static_cast<uint32_t>(min_x);
    plan.corner_dy = static_cast<uint32_t>(min_y);
    plan.base = base;
    plan.stride = stride;
    plan.width = width;
    plan.height = height;
    const std::ptrdiff_t row_bytes = stride < 0 ? -stride : stride;
    plan.memory = stride < 0 ? base + stride * (height - 1) : base;
    plan.memory_bytes = row_bytes * height;
    return true;
#else
    (void)plan, (void)base, (void)stride, (void)width, (void)height, (void)cxs, (void)cys, (void)rxs, (void)rys;
    return false;
#endif
}

#if QV_SS4_AVX2

namespace {

// The planes of a window: channel c of source pixel (col, row) at byte 4·row + col, the same 16
// bytes in both halves, less 128 (signed bytes for the multiply-adds).
struct planes {
    __m256i b, g, r;
};

// The window whose top left pixel is at `p`, rows `stride` bytes apart, 16 bytes a row read.
QV_SS4_AVX2_FN __attribute__((always_inline)) inline planes load_planes(const unsigned char* p, std::ptrdiff_t stride)
{
    const __m256i r01 = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride)), 1);
    const __m256i r23 = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * stride))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * stride)), 1);
    // Each row's four pixels as dwords of blue, green, red.
    const __m256i split = _mm256_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1, 0, 3, 6, 9, 1, 4, 7,
                                           10, 2, 5, 8, 11, -1, -1, -1, -1);
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i a = _mm256_shuffle_epi8(_mm256_xor_si256(r01, flip), split);
    const __m256i b = _mm256_shuffle_epi8(_mm256_xor_si256(r23, flip), split);
    // (r0 blue, r2 blue, r0 green, r2 green | r1 blue, r3 blue, r1 green, r3 green) and the reds.
    const __m256i lo = _mm256_unpacklo_epi32(a, b);
    const __m256i hi = _mm256_unpackhi_epi32(a, b);
    const __m256i first = _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5);
    planes w;
    w.b = _mm256_permutevar8x32_epi32(lo, first);
    if (!GRAY_EDITION) {
        w.g = _mm256_permutevar8x32_epi32(lo, _mm256_setr_epi32(2, 6, 3, 7, 2, 6, 3, 7));
        w.r = _mm256_permutevar8x32_epi32(hi, first);
    } else {
        w.g = w.r = w.b;
    }
    return w;
}

// The window of a pixel near the source's edges: the rows' bytes that belong to the source copied
// into a block of its own (the rest zero, never a tap).
QV_SS4_AVX2_FN __attribute__((noinline)) planes load_planes_cut(const ss4_window_plan& plan, int bx, int by)
{
    alignas(16) unsigned char block[4][16] = {};
    const int bytes = std::min(16, 3 * (plan.width - bx));
    for (int r = 0; r < 4 && by + r < plan.height; ++r)
        std::memcpy(block[r], plan.base + plan.stride * (by + r) + 3 * bx, static_cast<size_t>(bytes));
    return load_planes(block[0], 16);
}

constexpr int SUM_BIAS = 32640 * 255;

// The sums of eight subsamples (one a dword lane) of the pixel: `at` the lanes' positions' whole
// parts as (column + 4·row) in the low byte, `X`, `Y` the positions.
struct eight_sums {
    __m256i b, g, r;
};

// One channel's bilinear sums of eight subsamples, each shifted by 16: the taps picked from the
// plane, summed across by a multiply-add with the bytes (255 - wx, wx) and down by one with the
// words (255 - wy, wy) onto the bias that undoes the planes' 128.
QV_SS4_AVX2_FN __attribute__((always_inline)) inline __m256i channel_sums(__m256i plane, __m256i pick, __m256i across,
                                                                          __m256i down)
{
    const __m256i h = _mm256_maddubs_epi16(across, _mm256_shuffle_epi8(plane, pick));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(h, down), _mm256_set1_epi32(SUM_BIAS)), 16);
}

QV_SS4_AVX2_FN __attribute__((always_inline)) inline void add_eight(eight_sums& acc, const planes& w, __m256i X,
                                                                    __m256i Y, __m256i corner)
{
    // Picks: (at, at + 1, at + 4, at + 5) a lane, at the subsample's column and row in the window.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4, 4, 4,
                                            8, 8, 8, 8, 12, 12, 12, 12);
    const __m256i whole = _mm256_add_epi32(_mm256_srai_epi32(X, 16), _mm256_slli_epi32(_mm256_srai_epi32(Y, 16), 2));
    const __m256i pick = _mm256_add_epi8(_mm256_shuffle_epi8(whole, spread), corner);
    // The fractions as words (fx, fy) a lane, then their weights.
    const __m256i f = _mm256_srli_epi16(_mm256_blend_epi16(X, _mm256_slli_epi32(Y, 16), 0xAA), 8);
    const __m256i sq = _mm256_mullo_epi16(f, f);
    const __m256i t = _mm256_mulhi_epu16(sq, _mm256_mullo_epi16(f, _mm256_set1_epi16(CUBE_STEP)));
    const __m256i wts = _mm256_sub_epi16(
        _mm256_srli_epi16(_mm256_mulhi_epu16(sq, _mm256_set1_epi16(static_cast<short>(SQUARE_BY_85))), 6),
        _mm256_srli_epi16(_mm256_mulhi_epu16(t, _mm256_set1_epi16(static_cast<short>(CUBE_BY))), 5));
    // Bytes (255 - wx, wx, 255 - wx, wx) and words (255 - wy, wy) a lane.
    const __m256i across = _mm256_xor_si256(
        _mm256_shuffle_epi8(wts, _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4, 4,
                                                  4, 8, 8, 8, 8, 12, 12, 12, 12)),
        _mm256_set1_epi32(0x00FF00FF));
    const __m256i down = _mm256_xor_si256(
        _mm256_shuffle_epi8(wts, _mm256_setr_epi8(2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1, 2, -1, 2,
                                                  -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1)),
        _mm256_set1_epi32(0x000000FF));
    acc.b = _mm256_add_epi32(acc.b, channel_sums(w.b, pick, across, down));
    if (!GRAY_EDITION) {
        acc.g = _mm256_add_epi32(acc.g, channel_sums(w.g, pick, across, down));
        acc.r = _mm256_add_epi32(acc.r, channel_sums(w.r, pick, across, down));
    }
}

// The pixel's bytes (blue, green, red; the grayscale edition blue three times) in the low three
// bytes, from its channels' sums over eight lanes each.
QV_SS4_AVX2_FN __attribute__((always_inline)) inline uint32_t pixel_bytes(const eight_sums& s)
{
    __m128i v;
    if (GRAY_EDITION) {
        const __m256i h = _mm256_hadd_epi32(s.b, s.b);
        const __m256i q = _mm256_hadd_epi32(h, h);
        v = _mm_add_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
    } else {
        const __m256i h = _mm256_hadd_epi32(_mm256_hadd_epi32(s.b, s.g), _mm256_hadd_epi32(s.r, s.r));
        v = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    }
    v = _mm_srli_epi32(v, 4);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
    const uint32_t u = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    return GRAY_EDITION ? (u & 255u) * 0x010101u : u;
}

} // namespace

QV_SS4_AVX2_FN int ss4_row_windows_avx2(const ss4_window_plan& plan, const wide_steps& s, int count,
                                        unsigned char* d)
{
    const __m256i offx0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.offx));
    const __m256i offx1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.offx + 8));
    const __m256i offy0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.offy));
    const __m256i offy1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.offy + 8));
    const __m256i pick_base = _mm256_set1_epi32(0x05040100);
    const unsigned char* const base = plan.base;
    const std::ptrdiff_t stride = plan.stride;
    // The window's reach from its corner's address, lowest and highest.
    const std::ptrdiff_t reach_lo = stride < 0 ? 3 * stride : 0, reach_hi = (stride < 0 ? 0 : 3 * stride) + 16;
    const uintptr_t room = static_cast<uintptr_t>(plan.memory_bytes - (reach_hi - reach_lo));
    uint32_t x = s.x, y = s.y;
    const uint32_t px = 4 * s.cxs, py = 4 * s.cys;
    for (int c = 0; c < count; ++c, x += px, y += py) {
        const int bx = static_cast<int32_t>(x + plan.corner_dx) >> 16, by = static_cast<int32_t>(y + plan.corner_dy) >> 16;
        const unsigned char* p = base + stride * by + 3 * bx;
        const planes w = plan.memory_bytes >= reach_hi - reach_lo &&
                                 static_cast<uintptr_t>(p + reach_lo - plan.memory) <= room
                             ? load_planes(p, stride)
                             : load_planes_cut(plan, bx, by);
        // The corner's (column + 4·row) taken off each pick's bytes.
        const __m256i corner = _mm256_sub_epi8(pick_base, _mm256_set1_epi8(static_cast<char>(bx + 4 * by)));
        const __m256i X = _mm256_set1_epi32(static_cast<int>(x)), Y = _mm256_set1_epi32(static_cast<int>(y));
        eight_sums acc{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
        add_eight(acc, w, _mm256_add_epi32(X, offx0), _mm256_add_epi32(Y, offy0), corner);
        add_eight(acc, w, _mm256_add_epi32(X, offx1), _mm256_add_epi32(Y, offy1), corner);
        const uint32_t bytes = pixel_bytes(acc);
        if (c + 1 < count)
            std::memcpy(d + 3 * c, &bytes, 4);
        else
            std::memcpy(d + 3 * c, &bytes, 3);
    }
    return count;
}

#else

int ss4_row_windows_avx2(const ss4_window_plan&, const wide_steps&, int, unsigned char*)
{
    return 0;
}

#endif

} // namespace blitk
} // namespace paint
