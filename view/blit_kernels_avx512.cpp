#include "view/blit_kernels_avx512.h"

#include "foundation/edition.h"
#include "platform/processor_features.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_BLIT_AVX512 1
// GCC 12's AVX-512 headers start some intrinsics from an undefined register and warn about it
// where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#define QV_BLIT_AVX512_FN __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vnni,prfchw")))
#else
#define QV_BLIT_AVX512 0
#endif

namespace paint {
namespace blitk {

bool avx512_available()
{
#if QV_BLIT_AVX512
    using namespace platform;
    return processor_has(CPU_AVX512F | CPU_AVX512BW | CPU_AVX512VL | CPU_AVX512VBMI | CPU_AVX512VNNI);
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
    // subsamples (2 x 2 pixels of 2 x 2 for 2 x 1; 2 x 2 pixels of 4 x 4 for 2 x 1, two for one).
    static const int shapes2[][3] = {{2, 2, 0}, {2, 2, 1}, {2, 1, 0}, {2, 1, 1}};
    static const int shapes4[][3] = {{2, 2, 0}, {2, 2, 1}, {2, 1, 0}, {2, 1, 1}, {1, 1, 0}, {1, 1, 1}};
    if (n != 2 && n != 4)
        return false;
    const int(*shapes)[3] = n == 4 ? shapes4 : shapes2;
    const int count = n == 4 ? int(std::size(shapes4)) : int(std::size(shapes2));
    for (int s = 0; s < count; ++s) {
        const int* shape = shapes[s];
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
        plan.span_dy = static_cast<uint32_t>(max_y - min_y);
        plan.wide = wide;
        plan.pixel_dx = static_cast<uint32_t>(n) * static_cast<uint32_t>(cxs);
        plan.pixel_dy = static_cast<uint32_t>(n) * static_cast<uint32_t>(cys);
        plan.group_dx = static_cast<uint32_t>(across) * plan.pixel_dx;
        plan.group_dy = static_cast<uint32_t>(across) * plan.pixel_dy;
        plan.row_dx = static_cast<uint32_t>(n) * static_cast<uint32_t>(rxs);
        plan.row_dy = static_cast<uint32_t>(n) * static_cast<uint32_t>(rys);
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

// The channel sums of sixteen subsamples, one a lane, each value in the lane's third byte.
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
QV_BLIT_AVX512_FN __attribute__((noinline)) window load_window_cut(const window_source& src, const unsigned char* p,
                                                                   int bx, int by, int cols, int rows)
{
    window w;
    const int c = std::min(cols, src.width - bx), r = std::min(rows, src.height - by);
    const __mmask16 m = static_cast<__mmask16>((1u << (3 * c)) - 1);
    __m128i row[WINDOW_ROWS];
    for (int k = 0; k < WINDOW_ROWS; ++k)
        row[k] = k < r ? _mm_maskz_loadu_epi8(m, p + src.stride * k) : _mm_setzero_si128();
    w.a = _mm512_inserti32x4(_mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(row[0]), row[1], 1), row[2], 2),
                             row[3], 3);
    w.b = _mm512_inserti32x4(_mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(row[4]), row[5], 1), row[6], 2),
                             row[7], 3);
    return w;
}

// Two rows of 32 bytes from `p` on, `stride` apart, in one register.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i two_rows(const unsigned char* p, std::ptrdiff_t stride)
{
    const __m512i r = _mm512_zextsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    return _mm512_inserti64x4(r, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + stride)), 1);
}

// The wide window cut to the source (the rest of the registers zero).
QV_BLIT_AVX512_FN __attribute__((noinline)) window load_wide_window_cut(const window_source& src,
                                                                        const unsigned char* p, int bx, int by,
                                                                        int cols, int rows)
{
    window w;
    const int c = std::min(cols, src.width - bx), r = std::min(rows, src.height - by);
    const __mmask32 m = static_cast<__mmask32>((1u << (3 * c)) - 1);
    __m256i row[WINDOW_ROWS];
    for (int k = 0; k < WINDOW_ROWS; ++k)
        row[k] = k < r ? _mm256_maskz_loadu_epi8(m, p + src.stride * k) : _mm256_setzero_si256();
    w.a = _mm512_inserti64x4(_mm512_zextsi256_si512(row[0]), row[1], 1);
    w.b = _mm512_inserti64x4(_mm512_zextsi256_si512(row[2]), row[3], 1);
    w.c = _mm512_inserti64x4(_mm512_zextsi256_si512(row[4]), row[5], 1);
    w.d = _mm512_inserti64x4(_mm512_zextsi256_si512(row[6]), row[7], 1);
    return w;
}

// The wide window whose corner is source pixel (bx, by): whole loads of the rows the window has
// where their bytes lie in the rows' own strides, else loads cut to the source.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window load_wide_window(const window_source& src, int bx,
                                                                                int by, int cols, int rows)
{
    const unsigned char* p = src.base + src.stride * by + 3 * std::ptrdiff_t(bx);
    const int loaded = (rows + 1) & ~1;
    if (__builtin_expect(3 * std::ptrdiff_t(bx) + 32 <= src.row_bytes && by + loaded <= src.height, 1)) {
        const __m512i zero = _mm512_setzero_si512();
        window w;
        w.a = two_rows(p, src.stride);
        w.b = loaded >= 4 ? two_rows(p + 2 * src.stride, src.stride) : zero;
        w.c = loaded >= 6 ? two_rows(p + 4 * src.stride, src.stride) : zero;
        w.d = loaded >= 8 ? two_rows(p + 6 * src.stride, src.stride) : zero;
        return w;
    }
    return load_wide_window_cut(src, p, bx, by, cols, rows);
}

// How a group's window is held: four rows of 16 bytes in one register (every tap's index below
// 64, picked from one register), up to eight rows of 16 bytes in two, or the wide window.
enum class window_kind { four, eight, wide };

// The window whose corner is source pixel (bx, by): `rows` rows of `cols` pixels.  Whole loads
// where their bytes lie in the rows' own strides (four, five or eight rows), else loads cut to the
// source; no subsample reads beyond the window's pixels.  A window of four rows leaves `b` as it
// is: nothing picks from it.
template <window_kind K>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window load_window(const window_source& src, int bx, int by,
                                                                           int cols, int rows)
{
    const unsigned char* p = src.base + src.stride * by + 3 * std::ptrdiff_t(bx);
    const int loaded = K == window_kind::four ? 4 : rows <= 4 ? 4 : rows == 5 ? 5 : 8;
    if (__builtin_expect(3 * std::ptrdiff_t(bx) + 16 <= src.row_bytes && by + loaded <= src.height, 1)) {
        window w;
        w.a = four_rows(p, src.stride);
        if (K == window_kind::four)
            return w;
        if (loaded == 5)
            w.b = _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * src.stride)));
        else
            w.b = loaded == 8 ? four_rows(p + 4 * src.stride, src.stride) : _mm512_setzero_si512();
        return w;
    }
    return load_window_cut(src, p, bx, by, cols, rows);
}

// A value the compiler must keep as it is: a constant it would otherwise build again in every
// group (a broadcast from a general register, on the port the permutes need) stays in a register
// or on the stack.
template <typename T>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline T held_value(T v)
{
    asm("" : "+v"(v));
    return v;
}

// What every subsample's bilinear sum takes off the window's signed bytes: the sum across is
// (p00 - 128)·(255 - wx) + (p10 - 128)·wx, 32640 below the unsigned one (the weights add up to
// 255, so it never saturates 16 bits), and the sum down of those 32640·255 below the plain sum.
constexpr int SIGNED_SUM_BIAS = 32640 * 255;

// The constants of the bilinear sums: the byte that flips the window to signed bytes, the bias
// of the sums, the low byte of each word and the high word of each dword.
struct sum_consts {
    __m512i flip, bias, low_bytes, high_words;
};

QV_BLIT_AVX512_FN __attribute__((always_inline)) inline sum_consts plain_sum_consts()
{
    return {_mm512_set1_epi8(static_cast<char>(0x80)), _mm512_set1_epi32(SIGNED_SUM_BIAS),
            _mm512_set1_epi16(0x00FF), _mm512_set1_epi32(int(0xFFFF0000u))};
}

// The same held in registers (or on the stack) across a loop instead of built again in each
// group.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline sum_consts held_sum_consts()
{
    const sum_consts c = plain_sum_consts();
    return {held_value(c.flip), held_value(c.bias), held_value(c.low_bytes), held_value(c.high_words)};
}

// Sets every lane to the 32 bits at `v`, read from memory: a broadcast from a general register
// would take the port the permutes need.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i broadcast_from_memory(const int32_t& v)
{
    __m512i r;
    asm("vpbroadcastd %1, %0" : "=v"(r) : "m"(v));
    return r;
}

// The window's bytes flipped to signed ones (byte - 128), as the multiply-adds take them.
template <window_kind K>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window signed_window(window w,
                                                                             const sum_consts& c = plain_sum_consts())
{
    const __m512i flip = c.flip;
    w.a = _mm512_xor_si512(w.a, flip);
    if (K != window_kind::four)
        w.b = _mm512_xor_si512(w.b, flip);
    if (K == window_kind::wide) {
        w.c = _mm512_xor_si512(w.c, flip);
        w.d = _mm512_xor_si512(w.d, flip);
    }
    return w;
}

// The bytes of the window at the byte indices `at`: from rows 0 to 3 or, for an index of 128 or
// more in the wide window, rows 4 to 7.
template <window_kind K>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i pick(const window& w, __m512i at)
{
    if (K == window_kind::four)
        return _mm512_permutexvar_epi8(at, w.a);
    const __m512i top = _mm512_permutex2var_epi8(w.a, at, w.b);
    if (K != window_kind::wide)
        return top;
    const __m512i bottom = _mm512_permutex2var_epi8(w.c, at, w.d);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(at), top, bottom);
}

// One channel's bilinear sums of the sixteen subsamples: the taps (p00, p10, p01, p11) of each
// lane picked from the signed window at `at`, summed across with the bytes (255 - wx, wx) of
// `across`, then down with the words (255 - wy, wy) of `down` onto the bias: the plain kernel's
// (p00·ix + p10·wx)·iy + (p01·ix + p11·wx)·wy to the bit.  The sum is below 2^24, so its third
// byte is the subsample's value (the sum shifted by 16) and its fourth is zero.
template <window_kind K>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i channel16(const window& w, __m512i at, __m512i across,
                                                                          __m512i down, __m512i bias)
{
    const __m512i h = _mm512_maddubs_epi16(across, pick<K>(w, at));
    return _mm512_dpwssd_epi32(bias, h, down);
}

// Sixteen bilinear subsamples at 16.16 positions (X, Y) from the signed window, the positions
// taken from the window's corner (their fractions are the source positions'): (p00·ix + p10·wx)·iy
// + (p01·ix + p11·wx)·wy of each channel, as the plain kernel sums; the subsample's value is its
// third byte.
template <bool Gray, window_kind K>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline lanes16 bilinear16(const window& w, const ramp_regs& ramp,
                                                                           __m512i X, __m512i Y,
                                                                           const sum_consts& c = plain_sum_consts())
{
    // (fx, fx, fy, fy) a lane: byte 1 of X twice, byte 1 of Y twice.
    alignas(64) static const unsigned char fraction_bytes[64] = {
        1,  1,  65, 65, 5,  5,  69, 69, 9,  9,  73, 73, 13, 13, 77, 77, 17, 17, 81, 81, 21, 21,
        85, 85, 25, 25, 89, 89, 29, 29, 93, 93, 33, 33, 97, 97, 37, 37, 101, 101, 41, 41, 105, 105,
        45, 45, 109, 109, 49, 49, 113, 113, 53, 53, 117, 117, 57, 57, 121, 121, 61, 61, 125, 125};
    const __m512i f = _mm512_permutex2var_epi8(X, _mm512_load_si512(fraction_bytes), Y);
    // Looked up in the ramp bytewise, and the first of each pair turned into 255 minus it
    // (255 - v is 255 ^ v for a byte): (255 - wx, wx, 255 - wy, wy).
    const __m512i lo = _mm512_permutex2var_epi8(ramp.r[0], f, ramp.r[1]);
    const __m512i hi = _mm512_permutex2var_epi8(ramp.r[2], f, ramp.r[3]);
    const __m512i wxy =
        _mm512_xor_si512(_mm512_mask_blend_epi8(_mm512_movepi8_mask(f), lo, hi), c.low_bytes);
    // The bytes (255 - wx, wx) twice, and the words 255 - wy, wy.
    const __m512i across = _mm512_shuffle_epi8(
        wxy, _mm512_set4_epi32(0x0D0C0D0C, 0x09080908, 0x05040504, 0x01000100));
    const __m512i down = _mm512_shuffle_epi8(
        wxy, _mm512_set4_epi32(int(0x800F800Eu), int(0x800B800Au), int(0x80078006u), int(0x80038002u)));
    // The upper left tap's byte in the window, 3·dx + 16·dy (32·dy in the wide one), from the
    // words (dx, dy) of the positions' whole parts, in each byte of its lane; then the taps (p00,
    // p10, p01, p11).
    constexpr int ROW = K == window_kind::wide ? 32 : 16;
    // (X >> 16 leaves the high word zero.)
    const __m512i xy = _mm512_ternarylogic_epi32(_mm512_srli_epi32(X, 16), Y, c.high_words, 0xF8);
    const __m512i t = _mm512_madd_epi16(xy, _mm512_set1_epi32(3 | (ROW << 16)));
    const __m512i taps = _mm512_add_epi8(_mm512_shuffle_epi8(t, _mm512_set4_epi32(0x0C0C0C0C, 0x08080808, 0x04040404, 0)),
                                         _mm512_set1_epi32(int(0u | (3u << 8) | (uint32_t(ROW) << 16) |
                                                               (uint32_t(ROW + 3) << 24))));
    lanes16 s;
    s.b = channel16<K>(w, taps, across, down, c.bias);
    if (Gray) {
        s.g = s.r = s.b;
        return s;
    }
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i taps1 = _mm512_add_epi8(taps, one);
    s.g = channel16<K>(w, taps1, across, down, c.bias);
    s.r = channel16<K>(w, _mm512_add_epi8(taps1, one), across, down, c.bias);
    return s;
}

QV_BLIT_AVX512_FN inline ramp_regs load_ramp(const unsigned char* ramp8)
{
    ramp_regs r;
    for (int i = 0; i < 4; ++i)
        r.r[i] = _mm512_loadu_si512(ramp8 + 64 * i);
    return r;
}

// The group's window corner and its subsamples' positions from the corner's whole pixel.
struct group_at {
    __m512i X, Y;
    int bx, by;
};

template <window_kind K>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window load_group_window(const window_source& src,
                                                                                 const window_plan& plan,
                                                                                 const group_at& g)
{
    return K == window_kind::wide ? load_wide_window(src, g.bx, g.by, plan.cols, plan.rows)
                                  : load_window<K>(src, g.bx, g.by, plan.cols, plan.rows);
}

// The whole source pixel at the window's corner for the group at 16.16 position (x, y).
struct window_corner {
    int bx, by;
};

QV_BLIT_AVX512_FN __attribute__((always_inline)) inline window_corner corner_of(const window_plan& plan, uint32_t x,
                                                                                uint32_t y)
{
    return {static_cast<int32_t>(x + plan.corner_dx) >> 16, static_cast<int32_t>(y + plan.corner_dy) >> 16};
}

// The group at (x, y): its window's corner and its subsamples' positions from the corner's whole
// pixel, the offsets set in every lane from a general register (`FromMemory` false) or from
// memory (see broadcast_from_memory).
template <bool FromMemory = false>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline group_at place_group(const window_plan& plan, __m512i ox,
                                                                             __m512i oy, uint32_t x, uint32_t y)
{
    const window_corner c = corner_of(plan, x, y);
    const int32_t fx = static_cast<int32_t>(x - (static_cast<uint32_t>(c.bx) << 16));
    const int32_t fy = static_cast<int32_t>(y - (static_cast<uint32_t>(c.by) << 16));
    group_at g;
    g.bx = c.bx;
    g.by = c.by;
    g.X = _mm512_add_epi32(FromMemory ? broadcast_from_memory(fx) : _mm512_set1_epi32(fx), ox);
    g.Y = _mm512_add_epi32(FromMemory ? broadcast_from_memory(fy) : _mm512_set1_epi32(fy), oy);
    return g;
}

// The groups ahead of the one being summed whose windows are fetched into the cache: a turned
// row walks across the source rows, whose lines the processor's own prefetch does not foresee.
constexpr int PREFETCH_GROUPS = 8;

// Asks for the line at address `a` (an integer: it may lie beyond the source, where no pointer
// may point; a prefetch never faults).
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void fetch(std::uintptr_t a)
{
    _mm_prefetch(reinterpret_cast<const char*>(a), _MM_HINT_T0);
}

// The address of the first byte of the window of the group at (x, y), as an integer (see fetch).
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline std::uintptr_t window_top_address(const window_source& src,
                                                                                        const window_plan& plan,
                                                                                        uint32_t x, uint32_t y)
{
    const window_corner c = corner_of(plan, x, y);
    return reinterpret_cast<std::uintptr_t>(src.base) +
           static_cast<std::uintptr_t>(src.stride) * static_cast<std::uintptr_t>(c.by) +
           3 * static_cast<std::uintptr_t>(c.bx);
}

// Asks for the lines of the window whose group lies PREFETCH_GROUPS groups on from (x, y): the
// first and last bytes of its two top and two bottom rows, in straight code.  A group moves at
// most two source rows and six bytes from the one before at the steps the windows take at zoom 1,
// so the rows between were asked for as an earlier window's top or bottom.  Prefetches never
// fault, so a window past the source's edge costs nothing but the request.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void prefetch_window_at(const window_source& src,
                                                                                const window_plan& plan, uint32_t x,
                                                                                uint32_t y)
{
    const std::uintptr_t stride = static_cast<std::uintptr_t>(src.stride);
    const std::uintptr_t top = window_top_address(src, plan, x, y);
    const std::uintptr_t bottom = top + stride * static_cast<std::uintptr_t>(plan.rows - 2);
    const std::uintptr_t last = 3 * static_cast<std::uintptr_t>(plan.cols) - 1;
    fetch(top);
    fetch(top + last);
    fetch(top + stride);
    fetch(top + stride + last);
    fetch(bottom);
    fetch(bottom + last);
    fetch(bottom + stride);
    fetch(bottom + stride + last);
}

// Asks for the lines of the top and bottom rows' first bytes of the window whose group lies at
// (x, y).
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void prefetch_window_rows(const window_source& src,
                                                                                const window_plan& plan, uint32_t x,
                                                                                uint32_t y)
{
    const std::uintptr_t stride = static_cast<std::uintptr_t>(src.stride);
    const std::uintptr_t top = window_top_address(src, plan, x, y);
    fetch(top);
    fetch(top + stride * static_cast<std::uintptr_t>(plan.rows - 1));
}

// The window PREFETCH_GROUPS groups on from the one being summed in a band, fetched as the band's
// groups go by: from the band's last groups on, the next band's first (bands_ss4_pairs).
struct band_prefetch {
    uint32_t x, y;           // the group whose window is fetched next
    uint32_t next_x, next_y; // the next band's first group
    int wrap;                // the group at which the walk moves on to the next band
    QV_BLIT_AVX512_FN __attribute__((always_inline)) band_prefetch(const window_plan& plan, uint32_t x0, uint32_t y0,
                                                                   uint32_t band_dx, uint32_t band_dy, int groups)
        : x(x0 + PREFETCH_GROUPS * plan.group_dx), y(y0 + PREFETCH_GROUPS * plan.group_dy), next_x(x0 + band_dx),
          next_y(y0 + band_dy), wrap(groups - PREFETCH_GROUPS)
    {
    }
    // Fetches the top and bottom rows' first bytes of the window for group k of the band
    // (prefetch_window_rows), then steps on a group.
    QV_BLIT_AVX512_FN __attribute__((always_inline)) void fetch_rows_for(const window_source& src,
                                                                         const window_plan& plan, int k)
    {
        if (k == wrap) {
            x = next_x;
            y = next_y;
        }
        prefetch_window_rows(src, plan, x, y);
        x += plan.group_dx;
        y += plan.group_dy;
    }
};

QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void prefetch_window(const window_source& src,
                                                                             const window_plan& plan, uint32_t x,
                                                                             uint32_t y)
{
    prefetch_window_at(src, plan, x + PREFETCH_GROUPS * plan.group_dx, y + PREFETCH_GROUPS * plan.group_dy);
}

// The byte permutes' indices of the sums: where the subsample values come from (blue and
// green, red) and where the pixels' bytes are.
struct sum_bytes {
    alignas(64) unsigned char bg_at[64];
    alignas(64) unsigned char r_at[64];
    alignas(64) unsigned char out_at[64];
};

// 2 x 2: byte m of dword d is the third byte of lane 4·(d / 3) + m of channel d % 3.  The pixels'
// bytes are the dwords' first, of two groups' sums: bytes 0 .. 11 the first pixel row (the first
// group's two pixels, dwords 0 .. 5, then the second's), bytes 16 .. 27 the second (dwords 6 .. 11).
constexpr sum_bytes make_ss2_bytes()
{
    sum_bytes t{};
    for (int i = 0; i < 64; ++i) {
        const int d = std::min(i / 4, 11), m = i % 4, lane = 4 * (d / 3) + m;
        t.bg_at[i] = static_cast<unsigned char>(4 * lane + 2 + (d % 3 == 1 ? 64 : 0));
        t.r_at[i] = static_cast<unsigned char>(4 * lane + 2);
        const int row = i / 16, b = i % 16;
        if (row < 2 && b < 12)
            t.out_at[i] = static_cast<unsigned char>(4 * (6 * row + b % 6) + (b >= 6 ? 64 : 0));
    }
    return t;
}

// 4 x 4: bytes 0 .. 15 blue, 16 .. 31 green, 32 .. 47 red of lanes 0 .. 15; pixel q's channel c
// is the low byte of word (0, 2, 1, 3)[q] of quarter c.
constexpr sum_bytes make_ss4_bytes()
{
    sum_bytes t{};
    const int word_of[4] = {0, 2, 1, 3};
    for (int i = 0; i < 64; ++i) {
        t.bg_at[i] = static_cast<unsigned char>(4 * (i % 16) + 2 + (i >= 16 ? 64 : 0));
        t.r_at[i] = static_cast<unsigned char>(4 * (i % 16) + 2);
        const int q = std::min(i / 3, 3), c = i % 3;
        t.out_at[i] = static_cast<unsigned char>(16 * c + 2 * word_of[q]);
    }
    return t;
}

constexpr sum_bytes ss2_bytes = make_ss2_bytes();
constexpr sum_bytes ss4_bytes = make_ss4_bytes();

// 4 x 4, two groups of 2 x 2 pixels: bytes 0 .. 11 the upper row (the first group's pixels 0
// and 1, then the second's), bytes 16 .. 27 the lower (pixels 2 and 3 of each), picked from the
// two groups' words as make_ss4_bytes places them (the second group's from 64 on).
struct ss4_pair_bytes {
    alignas(64) unsigned char at[64];
};

constexpr ss4_pair_bytes make_ss4_pair_bytes()
{
    ss4_pair_bytes t{};
    const int word_of[4] = {0, 2, 1, 3};
    for (int i = 0; i < 64; ++i) {
        const int row = i / 16, b = i % 16;
        if (row >= 2 || b >= 12)
            continue;
        const int second = b / 6, q = 2 * row + (b % 6) / 3, c = b % 3;
        t.at[i] = static_cast<unsigned char>(16 * c + 2 * word_of[q] + 64 * second);
    }
    return t;
}

constexpr ss4_pair_bytes ss4_pair_out_at = make_ss4_pair_bytes();

// The first twelve bytes of `v` at `d`.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void put12(unsigned char* d, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
    const int32_t last = _mm_extract_epi32(v, 2);
    std::memcpy(d + 8, &last, 4);
}

// The first six bytes of `v` at `d`.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void put6(unsigned char* d, __m128i v)
{
    const int32_t first = _mm_cvtsi128_si32(v);
    const int16_t last = static_cast<int16_t>(_mm_extract_epi16(v, 2));
    std::memcpy(d, &first, 4);
    std::memcpy(d + 4, &last, 2);
}

// The subsample values (the lanes' third bytes) of the three channels gathered into dwords of four
// bytes, then each dword's bytes added by one multiply-add with ones: dword 3q + c is the sum of
// channel c over lanes 4q .. 4q + 3.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i quarter_sums(const lanes16& s, __m512i bg_at,
                                                                             __m512i r_at)
{
    // Every dword whose channel is red takes its bytes from the red sums.
    constexpr __mmask64 RED = 0x0000F00F00F00F00ull;
    const __m512i bg = _mm512_permutex2var_epi8(s.b, bg_at, s.g);
    const __m512i bytes = _mm512_mask_permutexvar_epi8(bg, RED, r_at, s.r);
    return _mm512_dpbusd_epi32(_mm512_setzero_si512(), bytes, _mm512_set1_epi8(1));
}

// True when a group of a five-row plan (2 x 2 pixels at zoom 1, turned) keeps its subsamples'
// taps within four rows, as most do (their fraction decides it): its window is then picked from
// one register.  `lowest_dy` is the plan's corner_dy + span_dy.
template <window_kind K>
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline bool taps_fit_four_rows(const window_plan& plan,
                                                                               const group_at& g, uint32_t y,
                                                                               uint32_t lowest_dy)
{
    return K == window_kind::eight && plan.rows == 5 && (static_cast<int32_t>(y + lowest_dy) >> 16) - g.by + 2 <= 4;
}

// Two groups' pixels at byte `at` of two target rows: the upper row's from `out`'s first sixteen
// bytes into row0, the lower row's from the next sixteen into row1 (none when row1 is null);
// `bytes` of each row, or all sixteen where a later pair writes over the rest.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void put_pair_rows(unsigned char* row0, unsigned char* row1,
                                                                           std::ptrdiff_t at, __m512i out, int bytes,
                                                                           bool whole)
{
    const __mmask16 own = static_cast<__mmask16>((1u << bytes) - 1);
    unsigned char* const d0 = row0 + at;
    const __m128i first = _mm512_castsi512_si128(out);
    if (whole)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d0), first);
    else
        _mm_mask_storeu_epi8(d0, own, first);
    if (!row1)
        return;
    unsigned char* const d1 = row1 + at;
    const __m128i second = _mm256_extracti128_si256(_mm512_castsi512_si256(out), 1);
    if (whole)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d1), second);
    else
        _mm_mask_storeu_epi8(d1, own, second);
}

// 2 x 2 subsamples: pixel q in lanes 4q .. 4q + 3; its channels' four values add up in one dword
// each, shifted by 2 and written as blue, green, red (the grayscale edition's three sums are its
// one channel's).  Groups go two at a time: one permute puts both groups' pixels into a row's
// twelve bytes, written by one store of sixteen whose last four the next group writes over (the
// last pair, and a last group on its own, write their own bytes only).  The constants stay in
// registers (or on the stack) and the positions are broadcast from memory, which leaves the
// shuffle port to the permutes; the window of a pair's first group eight groups on is asked for
// by its top and bottom rows.  The target rows are not fetched ahead: the pairs' whole stores
// run along them (measured: fetching cost more than it saved).
template <window_kind K>
QV_BLIT_AVX512_FN int groups_ss2(const window_source& src_in, const unsigned char* ramp8, const window_plan& plan_in,
                                 uint32_t x, uint32_t y, int groups, unsigned char* const* rows)
{
    // Locals, which the pixels' stores cannot alias.
    const window_source src = src_in;
    const window_plan plan = plan_in;
    unsigned char* const row0 = rows[0];
    unsigned char* const row1 = plan.down == 2 ? rows[1] : nullptr;
    const ramp_regs ramp = load_ramp(ramp8);
    const __m512i ox = _mm512_loadu_si512(plan.offx), oy = _mm512_loadu_si512(plan.offy);
    const __m512i bg_idx = held_value(_mm512_load_si512(ss2_bytes.bg_at));
    const __m512i r_idx = held_value(_mm512_load_si512(ss2_bytes.r_at));
    const __m512i out_idx = held_value(_mm512_load_si512(ss2_bytes.out_at));
    const sum_consts c = held_sum_consts();
    // The steps and the lowest subsample's offset as plain values, worked out once.
    const uint32_t gdx = plan.group_dx, gdy = plan.group_dy, lowest_dy = plan.corner_dy + plan.span_dy;
    // The sums of the group at (gx, gy), shifted: dword 3q + c pixel q's channel c.
    auto group = [&](uint32_t gx, uint32_t gy) QV_BLIT_AVX512_FN __attribute__((always_inline)) {
        const group_at g = place_group<true>(plan, ox, oy, gx, gy);
        lanes16 s;
        if (taps_fit_four_rows<K>(plan, g, gy, lowest_dy)) {
            const window w =
                signed_window<window_kind::four>(load_window<window_kind::four>(src, g.bx, g.by, plan.cols, 4), c);
            s = bilinear16<GRAY_EDITION != 0, window_kind::four>(w, ramp, g.X, g.Y, c);
        } else {
            const window w = signed_window<K>(load_group_window<K>(src, plan, g), c);
            s = bilinear16<GRAY_EDITION != 0, K>(w, ramp, g.X, g.Y, c);
        }
        return _mm512_srli_epi32(quarter_sums(s, bg_idx, r_idx), 2);
    };
    // The pixels from group k on: `bytes` of them a row (12 for a pair, 6 for a group on its own),
    // or all sixteen where a later group writes over the rest.
    auto put = [&](int k, __m512i out, int bytes, bool whole) QV_BLIT_AVX512_FN __attribute__((always_inline)) {
        put_pair_rows(row0, row1, 6 * std::ptrdiff_t(k), out, bytes, whole);
    };
    int k = 0;
    for (; k + 2 <= groups; k += 2) {
        prefetch_window_rows(src, plan, x + PREFETCH_GROUPS * gdx, y + PREFETCH_GROUPS * gdy);
        const __m512i a = group(x, y);
        const __m512i b = group(x + gdx, y + gdy);
        put(k, _mm512_permutex2var_epi8(a, out_idx, b), 12, k + 3 <= groups);
        x += 2 * gdx;
        y += 2 * gdy;
    }
    if (k < groups) {
        const __m512i a = group(x, y);
        put(k, _mm512_permutex2var_epi8(a, out_idx, a), 6, false);
    }
    return groups;
}

// 4 x 4 subsamples, one pixel a vector.  A pixel's values (the lanes' third bytes) go into bytes
// 0 .. 15 (blue), 16 .. 31 (green) and 32 .. 47 (red) and a sum of absolute differences with zero
// adds each half: each 128-bit quarter holds its channel's two halves.  Four pixels' halves then
// go into the words of those quarters side by side, add up, shift by 4 and are written together.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i pixel_halves(const lanes16& s, __m512i bg_at,
                                                                             __m512i r_at)
{
    const __m512i bg = _mm512_maskz_permutex2var_epi8(0x00000000FFFFFFFFull, s.b, bg_at, s.g);
    const __m512i bytes = _mm512_mask_permutexvar_epi8(bg, 0x0000FFFF00000000ull, r_at, s.r);
    return _mm512_sad_epu8(bytes, _mm512_setzero_si512());
}

// Pixels 0 .. count - 1 of four from their halves: words 0 to 3 of each quarter's qwords hold
// pixels 0, 2, 1, 3.
QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m512i ss4_words(const __m512i* halves)
{
    const __m512i p01 = _mm512_add_epi64(halves[0], _mm512_slli_epi64(halves[1], 32));
    const __m512i p23 = _mm512_add_epi64(halves[2], _mm512_slli_epi64(halves[3], 32));
    const __m512i v = _mm512_add_epi64(p01, _mm512_slli_epi64(p23, 16));
    return _mm512_srli_epi16(_mm512_add_epi16(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC)), 4);
}

QV_BLIT_AVX512_FN __attribute__((always_inline)) inline __m128i ss4_pixels(const __m512i* halves, __m512i out_idx)
{
    return _mm512_castsi512_si128(_mm512_permutexvar_epi8(out_idx, ss4_words(halves)));
}

QV_BLIT_AVX512_FN __attribute__((always_inline)) inline void put_ss4(unsigned char* d, const __m512i* halves, int count,
                                                                     __m512i out_idx)
{
    const __m128i out = ss4_pixels(halves, out_idx);
    if (count == 4)
        put12(d, out);
    else
        _mm_mask_storeu_epi8(d, static_cast<__mmask16>((1u << (3 * count)) - 1), out);
}

// 4 x 4 subsamples, two pixels a group, over `bands` rows: row b starts at (x, y) plus b times
// (band_dx, band_dy) and is written from row0 plus b times `row_step` bytes.  The windows fetched
// ahead run on from a row's last groups into the next row's first.
template <window_kind K>
QV_BLIT_AVX512_FN int bands_ss4_pairs(const window_source& src_in, const unsigned char* ramp8,
                                      const window_plan& plan_in, uint32_t x0, uint32_t y0, uint32_t band_dx,
                                      uint32_t band_dy, int groups, int bands, unsigned char* row0,
                                      std::ptrdiff_t row_step)
{
    // Locals, which the pixels' stores cannot alias.
    const window_source src = src_in;
    const window_plan plan = plan_in;
    const ramp_regs ramp = load_ramp(ramp8);
    const __m512i ox = _mm512_loadu_si512(plan.offx), oy = _mm512_loadu_si512(plan.offy);
    const __m512i pdx = held_value(_mm512_set1_epi32(static_cast<int>(plan.pixel_dx)));
    const __m512i pdy = held_value(_mm512_set1_epi32(static_cast<int>(plan.pixel_dy)));
    const __m512i bg_idx = held_value(_mm512_load_si512(ss4_bytes.bg_at));
    const __m512i r_idx = held_value(_mm512_load_si512(ss4_bytes.r_at));
    const __m512i out_idx = held_value(_mm512_load_si512(ss4_bytes.out_at));
    const sum_consts c = held_sum_consts();
    const uint32_t gdx = plan.group_dx, gdy = plan.group_dy, lowest_dy = plan.corner_dy + plan.span_dy;
    // The subsample values of the pixel whose first subsample lies at (X, Y) in the window, as
    // halves (see pixel_halves), from a window held as `kind` says.
    auto halves_at = [&](const window& w, __m512i X, __m512i Y, auto kind)
                         QV_BLIT_AVX512_FN __attribute__((always_inline)) {
        return pixel_halves(bilinear16<GRAY_EDITION != 0, decltype(kind)::value>(w, ramp, X, Y, c), bg_idx, r_idx);
    };
    const std::integral_constant<window_kind, K> own_kind;
    if (plan.down == 2) {
        // 2 x 2 pixels a group, groups two at a time: one permute puts both groups' pixels into
        // each row's twelve bytes, written by one store of sixteen whose last four the next pair
        // writes over (the last pair, and a last group on its own, write their own bytes only).
        const __m512i rdx = held_value(_mm512_set1_epi32(static_cast<int>(plan.row_dx)));
        const __m512i rdy = held_value(_mm512_set1_epi32(static_cast<int>(plan.row_dy)));
        const __m512i pair_idx = held_value(_mm512_load_si512(ss4_pair_out_at.at));
        const std::ptrdiff_t next_row = row_step / 2;
        // The words of the group at (x, y) (see ss4_words).
        auto group = [&](uint32_t x, uint32_t y) QV_BLIT_AVX512_FN __attribute__((always_inline)) {
            const group_at g = place_group<true>(plan, ox, oy, x, y);
            const __m512i X2 = _mm512_add_epi32(g.X, rdx), Y2 = _mm512_add_epi32(g.Y, rdy);
            __m512i h[4];
            auto four_pixels = [&](const window& w, auto kind) QV_BLIT_AVX512_FN __attribute__((always_inline)) {
                h[0] = halves_at(w, g.X, g.Y, kind);
                h[1] = halves_at(w, _mm512_add_epi32(g.X, pdx), _mm512_add_epi32(g.Y, pdy), kind);
                h[2] = halves_at(w, X2, Y2, kind);
                h[3] = halves_at(w, _mm512_add_epi32(X2, pdx), _mm512_add_epi32(Y2, pdy), kind);
            };
            if (taps_fit_four_rows<K>(plan, g, y, lowest_dy))
                four_pixels(
                    signed_window<window_kind::four>(load_window<window_kind::four>(src, g.bx, g.by, plan.cols, 4), c),
                    std::integral_constant<window_kind, window_kind::four>());
            else
                four_pixels(signed_window<K>(load_group_window<K>(src, plan, g), c), own_kind);
            return ss4_words(h);
        };
        // Both rows' pixels of groups k and k + 1: `bytes` of them a row, or all sixteen.
        auto put = [&](unsigned char* d, __m512i out, int bytes, bool whole)
                       QV_BLIT_AVX512_FN __attribute__((always_inline)) {
            put_pair_rows(d, d + next_row, 0, out, bytes, whole);
        };
        for (int b = 0; b < bands; ++b, x0 += band_dx, y0 += band_dy, row0 += row_step) {
            unsigned char* out = row0;
            uint32_t x = x0, y = y0;
            band_prefetch ahead(plan, x0, y0, band_dx, band_dy, groups);
            int k = 0;
            for (; k + 2 <= groups; k += 2, x += 2 * gdx, y += 2 * gdy, out += 12) {
                ahead.fetch_rows_for(src, plan, k);
                ahead.fetch_rows_for(src, plan, k + 1);
                const __m512i first = group(x, y);
                const __m512i second = group(x + gdx, y + gdy);
                put(out, _mm512_permutex2var_epi8(first, pair_idx, second), 12, k + 3 <= groups);
            }
            if (k < groups) {
                const __m512i last = group(x, y);
                put(out, _mm512_permutex2var_epi8(last, pair_idx, last), 6, false);
            }
        }
        return bands;
    }
    for (int b = 0; b < bands; ++b, x0 += band_dx, y0 += band_dy, row0 += row_step) {
        // Pixel pairs: the first pair of four waits in registers for the second.
        unsigned char* out = row0;
        uint32_t x = x0, y = y0;
        band_prefetch ahead(plan, x0, y0, band_dx, band_dy, groups);
        __m512i h[4];
        bool waiting = false;
        for (int k = 0; k < groups; ++k, x += gdx, y += gdy) {
            ahead.fetch_rows_for(src, plan, k);
            const group_at g = place_group<true>(plan, ox, oy, x, y);
            const window w = signed_window<K>(load_group_window<K>(src, plan, g), c);
            const __m512i first = halves_at(w, g.X, g.Y, own_kind);
            const __m512i second = halves_at(w, _mm512_add_epi32(g.X, pdx), _mm512_add_epi32(g.Y, pdy), own_kind);
            if (waiting) {
                h[2] = first;
                h[3] = second;
                put_ss4(out, h, 4, out_idx);
                out += 12;
            } else {
                h[0] = first;
                h[1] = second;
            }
            waiting = !waiting;
        }
        if (waiting) {
            h[2] = h[3] = _mm512_setzero_si512();
            put_ss4(out, h, 2, out_idx);
        }
    }
    return bands;
}

template <window_kind K>
QV_BLIT_AVX512_FN int groups_ss4(const window_source& src, const unsigned char* ramp8, const window_plan& plan,
                                 uint32_t x, uint32_t y, int groups, unsigned char* const* rows)
{
    if (plan.across == 2) {
        bands_ss4_pairs<K>(src, ramp8, plan, x, y, 0, 0, groups, 1, rows[0],
                           plan.down == 2 ? 2 * (rows[1] - rows[0]) : 0);
        return groups;
    }
    const ramp_regs ramp = load_ramp(ramp8);
    const __m512i ox = _mm512_loadu_si512(plan.offx), oy = _mm512_loadu_si512(plan.offy);
    const __m512i pdx = _mm512_set1_epi32(static_cast<int>(plan.pixel_dx));
    const __m512i pdy = _mm512_set1_epi32(static_cast<int>(plan.pixel_dy));
    const __m512i bg_idx = _mm512_load_si512(ss4_bytes.bg_at), r_idx = _mm512_load_si512(ss4_bytes.r_at);
    const __m512i out_idx = _mm512_load_si512(ss4_bytes.out_at);
    unsigned char* d = rows[0];
    int k = 0;
    __m512i halves[4];
    int held = 0;
    auto hold = [&](const lanes16& s) QV_BLIT_AVX512_FN {
        halves[held] = pixel_halves(s, bg_idx, r_idx);
        if (++held == 4) {
            put_ss4(d, halves, 4, out_idx);
            d += 12;
            held = 0;
        }
    };
    for (; k < groups; ++k, x += plan.group_dx, y += plan.group_dy) {
        prefetch_window(src, plan, x, y);
        const group_at g = place_group(plan, ox, oy, x, y);
        const window w = signed_window<K>(load_group_window<K>(src, plan, g));
        hold(bilinear16<GRAY_EDITION != 0, K>(w, ramp, g.X, g.Y));
        if (plan.across == 2)
            hold(bilinear16<GRAY_EDITION != 0, K>(w, ramp, _mm512_add_epi32(g.X, pdx), _mm512_add_epi32(g.Y, pdy)));
    }
    if (held) {
        for (int i = held; i < 4; ++i)
            halves[i] = _mm512_setzero_si512();
        put_ss4(d, halves, held, out_idx);
    }
    return groups;
}

} // namespace

int ss_bands_avx512(const window_source& src, const unsigned char* ramp8, const window_plan& plan, uint32_t x,
                    uint32_t y, uint32_t band_dx, uint32_t band_dy, int groups, int bands, unsigned char* row0,
                    std::ptrdiff_t row_step)
{
    if (groups <= 0 || bands <= 0 || !avx512_available())
        return 0;
    if (plan.n == 4 && plan.across == 2)
        return plan.wide       ? bands_ss4_pairs<window_kind::wide>(src, ramp8, plan, x, y, band_dx, band_dy, groups,
                                                                    bands, row0, row_step)
               : plan.rows <= 4 ? bands_ss4_pairs<window_kind::four>(src, ramp8, plan, x, y, band_dx, band_dy, groups,
                                                                     bands, row0, row_step)
                                : bands_ss4_pairs<window_kind::eight>(src, ramp8, plan, x, y, band_dx, band_dy,
                                                                      groups, bands, row0, row_step);
    for (int b = 0; b < bands; ++b) {
        unsigned char* band = row0 + row_step * b;
        unsigned char* const rows[2] = {band, band + row_step / plan.down};
        if (ss_groups_avx512(src, ramp8, plan, x + band_dx * static_cast<uint32_t>(b),
                             y + band_dy * static_cast<uint32_t>(b), groups, rows) != groups)
            return b;
    }
    return bands;
}

int ss_groups_avx512(const window_source& src, const unsigned char* ramp8, const window_plan& plan, uint32_t x,
                     uint32_t y, int groups, unsigned char* const* rows)
{
    if (groups <= 0 || !avx512_available())
        return 0;
    if (plan.n == 2)
        return plan.wide       ? groups_ss2<window_kind::wide>(src, ramp8, plan, x, y, groups, rows)
               : plan.rows <= 4 ? groups_ss2<window_kind::four>(src, ramp8, plan, x, y, groups, rows)
                                : groups_ss2<window_kind::eight>(src, ramp8, plan, x, y, groups, rows);
    if (plan.n == 4)
        return plan.wide       ? groups_ss4<window_kind::wide>(src, ramp8, plan, x, y, groups, rows)
               : plan.rows <= 4 ? groups_ss4<window_kind::four>(src, ramp8, plan, x, y, groups, rows)
                                : groups_ss4<window_kind::eight>(src, ramp8, plan, x, y, groups, rows);
    return 0;
}

#else

int ss_groups_avx512(const window_source&, const unsigned char*, const window_plan&, uint32_t, uint32_t, int,
                     unsigned char* const*)
{
    return 0;
}

int ss_bands_avx512(const window_source&, const unsigned char*, const window_plan&, uint32_t, uint32_t, uint32_t,
                    uint32_t, int, int, unsigned char*, std::ptrdiff_t)
{
    return 0;
}

#endif

} // namespace blitk
} // namespace paint
