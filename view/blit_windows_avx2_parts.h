// The AVX2 parts of the rows by source windows (blit_windows_avx2.h), inlined into each kernel's
// rows: the window loads and their split into planes, the sums of eight subsamples, the walk over
// a row's groups.  Included only by the kernels' own sources, which compile them for AVX2 by
// target attributes.
#pragma once

#include "foundation/edition.h"
#include "view/blit_windows_avx2.h"

#include <algorithm>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QV_WINDOWS_AVX2 1
#include <immintrin.h>
#define QV_WINDOWS_AVX2_FN __attribute__((target("avx2")))
#define QV_WINDOWS_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#else
#define QV_WINDOWS_AVX2 0
#endif

#if QV_WINDOWS_AVX2

namespace paint {
namespace blitk {
namespace window_parts {

// The planes of a window: channel c of source pixel (col, row) at byte 4·row + col, the same 16
// bytes in both halves, less 128 (signed bytes for the multiply-adds).
struct planes {
    __m256i b, g, r;
};

// A constant the compiler may not see through: GCC otherwise rebuilds a repeated-byte constant
// in the loop from an immediate (a move, a move to a vector and a broadcast) each time it runs
// short of registers, where an opaque value is kept or spilled and read as one memory operand.
QV_WINDOWS_AVX2_INLINE __m256i opaque(__m256i v)
{
    asm("" : "+x"(v));
    return v;
}

// A window row's 16 bytes in both halves, shuffled by `split`.
QV_WINDOWS_AVX2_INLINE __m256i split_row(const unsigned char* p, __m256i split)
{
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), split);
}

// The window whose top left pixel is at `p`, rows `stride` bytes apart, 16 bytes a row read.
// Each row is loaded into both halves, so that the planes are put together within the halves
// (permutes across them measured slower).
QV_WINDOWS_AVX2_INLINE planes load_planes(const unsigned char* p, std::ptrdiff_t stride)
{
    // Each row in both halves, its four pixels as dwords of blue, green, red.
    const __m256i split = _mm256_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1, 0, 3, 6, 9, 1, 4, 7,
                                           10, 2, 5, 8, 11, -1, -1, -1, -1);
    const __m256i r0 = split_row(p, split), r1 = split_row(p + stride, split), r2 = split_row(p + 2 * stride, split),
                  r3 = split_row(p + 3 * stride, split);
    // (r0 blue, r1 blue, r0 green, r1 green), (r0 red, r1 red, ., .), and rows 2 and 3 the same.
    const __m256i lo01 = _mm256_unpacklo_epi32(r0, r1), lo23 = _mm256_unpacklo_epi32(r2, r3);
    const __m256i flip = opaque(_mm256_set1_epi8(static_cast<char>(0x80)));
    planes w;
    w.b = _mm256_xor_si256(_mm256_unpacklo_epi64(lo01, lo23), flip);
    if (!GRAY_EDITION) {
        w.g = _mm256_xor_si256(_mm256_unpackhi_epi64(lo01, lo23), flip);
        w.r = _mm256_xor_si256(_mm256_unpacklo_epi64(_mm256_unpackhi_epi32(r0, r1), _mm256_unpackhi_epi32(r2, r3)), flip);
    } else {
        w.g = w.r = w.b;
    }
    return w;
}

// The window of a group near the source's edges (its corner inside the source): the rows' bytes
// that belong to the source copied into a block of its own (the rest zero, never a tap).
QV_WINDOWS_AVX2_FN __attribute__((noinline)) inline planes load_planes_cut(const window_rows_plan& plan, int bx, int by)
{
    alignas(16) unsigned char block[4][16] = {};
    const int bytes = std::min(16, 3 * (plan.width - bx));
    for (int r = 0; r < 4 && by + r < plan.height; ++r)
        std::memcpy(block[r], plan.base + plan.stride * (by + r) + 3 * bx, static_cast<size_t>(bytes));
    return load_planes(block[0], 16);
}

constexpr int SUM_BIAS = 32640 * 255;

// Channel sums of subsamples, eight lanes a vector to be added up: blue in the low word and green
// in the high word of `bg` (each at most 16 · 255), red in `r`.  The grayscale edition sums blue
// alone.
struct lane_sums {
    __m256i bg, r;
};

// One channel's bilinear sums of eight subsamples onto the bias, one a dword lane, the sum
// shifted by 16 in the lane's high word: the taps picked from the plane, summed across by a
// multiply-add with the bytes (255 - wx, wx) and down by one with the words (255 - wy, wy); the
// bias undoes the planes' 128.
QV_WINDOWS_AVX2_INLINE __m256i channel_sums(__m256i plane, __m256i pick, __m256i across, __m256i down)
{
    const __m256i h = _mm256_maddubs_epi16(across, _mm256_shuffle_epi8(plane, pick));
    return _mm256_add_epi32(_mm256_madd_epi16(h, down), opaque(_mm256_set1_epi32(SUM_BIAS)));
}

// One axis's row for a group whose window corner lies at `at` (16.16): each subsample's weight
// and whole offset, from the fraction's high byte and the step of its low byte.  Rows of R bytes:
// 16 loaded into both halves, or 32 blended from the rows of the high byte and the next one.
template <int R>
QV_WINDOWS_AVX2_INLINE __m256i axis_row(const window_axis_table& t, uint32_t at)
{
    if (R == 16) {
        const unsigned char* row = t.rows + t.step_bytes[at & 255] + ((at >> 4) & (255u << 4));
        return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(row)));
    }
    const unsigned char* row = t.rows + ((at >> 3) & (255u << 5));
    const __m256i carries = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.rows + t.step_bytes[at & 255]));
    return _mm256_blendv_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(row)),
                              _mm256_load_si256(reinterpret_cast<const __m256i*>(row + 32)), carries);
}

// Eight subsamples of a group (the first vector's, V 0, or the second's, V 1) added into `acc`,
// or written there for V 0: `ax`, `dy` the axis rows of R bytes (axis_row), `at` their whole
// offsets added (column + 4 · row in the window).  Where a 16-byte row fills both halves, the
// high half's subsamples lie 4 bytes further on in it than the low half's.
template <int V, int R>
QV_WINDOWS_AVX2_INLINE void add_eight(lane_sums& acc, const planes& w, __m256i ax, __m256i dy, __m256i at)
{
    constexpr char o = 4 * V;
    constexpr char h = 4 * V + (R == 16 ? 4 : 0);
    // Picks (at, at + 1, at + 4, at + 5) a lane.
    const __m256i pick = _mm256_add_epi8(
        _mm256_shuffle_epi8(at, _mm256_setr_epi8(8 + o, 8 + o, 8 + o, 8 + o, 9 + o, 9 + o, 9 + o, 9 + o, 10 + o, 10 + o,
                                                 10 + o, 10 + o, 11 + o, 11 + o, 11 + o, 11 + o, 8 + h, 8 + h, 8 + h,
                                                 8 + h, 9 + h, 9 + h, 9 + h, 9 + h, 10 + h, 10 + h, 10 + h, 10 + h,
                                                 11 + h, 11 + h, 11 + h, 11 + h)),
        _mm256_set1_epi32(0x05040100));
    // Bytes (255 - wx, wx, 255 - wx, wx) and words (255 - wy, wy) a lane.
    const __m256i across = _mm256_xor_si256(
        _mm256_shuffle_epi8(ax, _mm256_setr_epi8(o, o, o, o, 1 + o, 1 + o, 1 + o, 1 + o, 2 + o, 2 + o, 2 + o, 2 + o, 3 + o,
                                                 3 + o, 3 + o, 3 + o, h, h, h, h, 1 + h, 1 + h, 1 + h, 1 + h, 2 + h, 2 + h,
                                                 2 + h, 2 + h, 3 + h, 3 + h, 3 + h, 3 + h)),
        _mm256_set1_epi32(0x00FF00FF));
    const __m256i down = _mm256_xor_si256(
        _mm256_shuffle_epi8(dy, _mm256_setr_epi8(o, -1, o, -1, 1 + o, -1, 1 + o, -1, 2 + o, -1, 2 + o, -1, 3 + o, -1,
                                                 3 + o, -1, h, -1, h, -1, 1 + h, -1, 1 + h, -1, 2 + h, -1, 2 + h, -1,
                                                 3 + h, -1, 3 + h, -1)),
        _mm256_set1_epi32(0x000000FF));
    __m256i bg = _mm256_srli_epi32(channel_sums(w.b, pick, across, down), 16);
    if (!GRAY_EDITION) {
        bg = _mm256_blend_epi16(bg, channel_sums(w.g, pick, across, down), 0xAA);
        const __m256i r = _mm256_srli_epi32(channel_sums(w.r, pick, across, down), 16);
        acc.r = V == 0 ? r : _mm256_add_epi32(acc.r, r);
    }
    acc.bg = V == 0 ? bg : _mm256_add_epi32(acc.bg, bg);
}

// Walks a row's groups: each one's window and its subsamples' weights and places in it.  The
// rows carry each group's window corner (16.16, the plan's corner offsets added once a row), so
// that a group's window address and its axis rows come straight from the positions the rows
// step.  The positions are 64-bit and signed, so that a whole part is one shift of a copy (a
// 32-bit one also needs its sign extended); they equal the 32-bit positions the plain loops step
// (which wrap) while they stay within 32 bits, which `row_fits` tests for a row.  The plan's
// fields are copied in, so that the compiler keeps them in registers across the stores of the
// pixels (which might alias the plan's memory).
struct window_walker {
    const unsigned char* base;
    std::ptrdiff_t stride;
    // The lowest address a window's corner may lie at (where rows run to lower addresses, a window
    // reads three strides below its corner), and how far above that the highest one lies.
    const unsigned char* memory_lo;
    uintptr_t room;
    uint32_t corner_dx, corner_dy;
    const window_axis_table* across;
    const window_axis_table* down;
    const window_rows_plan* plan;

    QV_WINDOWS_AVX2_FN explicit window_walker(const window_rows_plan& p)
        : base(p.base), stride(p.stride), corner_dx(p.corner_dx), corner_dy(p.corner_dy), across(p.across),
          down(p.down), plan(&p)
    {
        // The window's reach from its corner's address: the lowest byte and the span it reads.
        const std::ptrdiff_t reach_lo = p.stride < 0 ? 3 * p.stride : 0;
        const std::ptrdiff_t reach = (p.stride < 0 ? -3 * p.stride : 3 * p.stride) + 16;
        room = static_cast<uintptr_t>(p.memory_bytes - reach);
        memory_lo = p.memory - reach_lo;
    }

    // The corner of the group whose first subsample lies at x (y): the sums wrap as the plan's.
    QV_WINDOWS_AVX2_FN int64_t corner_x(uint32_t x) const { return static_cast<int32_t>(x + corner_dx); }
    QV_WINDOWS_AVX2_FN int64_t corner_y(uint32_t y) const { return static_cast<int32_t>(y + corner_dy); }
    // A step as the positions take it.
    static QV_WINDOWS_AVX2_FN int64_t step(uint32_t s) { return static_cast<int32_t>(s); }

    // True when the positions of a row's `groups` groups, the first one's corner at (xc, yc), the
    // next ones (sx, sy) on, stay within 32 bits: they are linear, so the last one's do.
    static QV_WINDOWS_AVX2_FN bool row_fits(int64_t xc, int64_t yc, int64_t sx, int64_t sy, int groups)
    {
        const int64_t lx = xc + sx * (groups - 1), ly = yc + sy * (groups - 1);
        return lx == static_cast<int32_t>(lx) && ly == static_cast<int32_t>(ly);
    }

    // The address of the window whose corner lies at (xc, yc).
    QV_WINDOWS_AVX2_INLINE const unsigned char* window_at(int64_t xc, int64_t yc) const
    {
        return base + stride * (yc >> 16) + 3 * (xc >> 16);
    }

    // True when a window at `p` lies in the memory.
    QV_WINDOWS_AVX2_INLINE bool inside(const unsigned char* p) const
    {
        return static_cast<uintptr_t>(p - memory_lo) <= room;
    }

    // True when every window of a row's `groups` groups, the first one's corner at (xc, yc), the
    // next ones (sx, sy) on, lies in the memory.  The positions are linear along the row, so the
    // windows' whole columns and rows run monotonically from the first group's to the last's,
    // and their addresses lie within the four combinations of those: where all four lie in the
    // memory, every window does.
    QV_WINDOWS_AVX2_FN bool windows_inside(int64_t xc, int64_t yc, int64_t sx, int64_t sy, int groups) const
    {
        const int64_t lx = xc + sx * (groups - 1), ly = yc + sy * (groups - 1);
        return inside(window_at(xc, yc)) && inside(window_at(lx, ly)) && inside(window_at(xc, ly)) &&
               inside(window_at(lx, yc));
    }

    // What a group's sums start from: its window's planes and its axis rows.
    struct inputs {
        planes w;
        __m256i ax, dy;
    };

    // The inputs of the group whose window corner lies at (xc, yc), its window at `p`
    // (window_at); `checked` tests the window against the memory, else it lies inside; the axis
    // rows are R bytes (axis_row).
    template <bool checked, int R>
    QV_WINDOWS_AVX2_INLINE inputs take(const unsigned char* p, int64_t xc, int64_t yc) const
    {
        inputs in;
        in.w = !checked || inside(p) ? load_planes(p, stride)
                                     : load_planes_cut(*plan, static_cast<int>(xc >> 16), static_cast<int>(yc >> 16));
        in.ax = axis_row<R>(*across, static_cast<uint32_t>(xc));
        in.dy = axis_row<R>(*down, static_cast<uint32_t>(yc));
        return in;
    }

    // The inputs of two groups, the one whose window corner lies at (xc, yc), its window at `p`,
    // and the one (sx, sy) on: both groups' loads are issued before the caller's sums of either.
    struct two_inputs {
        inputs first, second;
    };
    template <bool checked, int R>
    QV_WINDOWS_AVX2_INLINE two_inputs take_two(const unsigned char* p, int64_t xc, int64_t yc, int64_t sx,
                                               int64_t sy) const
    {
        const int64_t x2 = xc + sx, y2 = yc + sy;
        return {take<checked, R>(p, xc, yc), take<checked, R>(window_at(x2, y2), x2, y2)};
    }

    // How far (in bytes) the window `groups` groups on, (sx, sy) apart, lies from a window: the
    // steps' whole parts rounded to the nearest, so that the lines asked for by `prefetch` are
    // those of that window, or one column or row beside them where the fractions fall the other
    // way (which the lines asked for around them cover).
    QV_WINDOWS_AVX2_FN std::ptrdiff_t ahead_bytes(int groups, int64_t sx, int64_t sy) const
    {
        const int64_t ax = groups * sx, ay = groups * sy;
        return stride * static_cast<std::ptrdiff_t>((ay + 32768) >> 16) +
               3 * static_cast<std::ptrdiff_t>((ax + 32768) >> 16);
    }

    // The window lines `ahead` bytes from the window at `p` asked for in advance: a turned row
    // crosses source rows in a way the processor's own prefetch does not foresee.  The window's
    // top row and its fourth; with `below` its second and the one below it instead (in the 2 x 2
    // rows, whose offset is fixed and so a row off where the fractions fall the other way, rows
    // 1 and 4 measured a fast frame ratio of 0.81 against 0.76 for rows 0, 1, 3 and 4; in the
    // colour edition's 4 x 4 rows, from the exact window, 18.3 ms against 19.2 ms for rows 0 and
    // 3).  A prefetch never faults, so the lines may lie past the memory.
    template <bool below = false>
    QV_WINDOWS_AVX2_INLINE void prefetch(const unsigned char* p, std::ptrdiff_t ahead) const
    {
        const unsigned char* q = p + (below ? ahead + stride : ahead);
        _mm_prefetch(reinterpret_cast<const char*>(q), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(q + 3 * stride), _MM_HINT_T0);
    }
};

} // namespace window_parts
} // namespace blitk
} // namespace paint

#endif
