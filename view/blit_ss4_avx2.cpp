#include "view/blit_ss4_avx2.h"

#include "foundation/edition.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QV_SS4_AVX2 1
#include <immintrin.h>
#define QV_SS4_AVX2_FN __attribute__((target("avx2")))
#else
#define QV_SS4_AVX2 0
#endif

namespace paint {
namespace blitk {

#if QV_SS4_AVX2

namespace {

// Where subsample q's weight lies in an axis table's row (its whole offset 8 bytes on): each
// 16-byte half holds the subsamples one vector of eight takes in that half, the first vector's
// four and the second's.
inline int table_slot(int q)
{
    return 16 * ((q / 4) % 2) + q % 4 + 4 * (q / 8);
}

// One axis table: subsample q lies rel[q] (0 .. 2^17) from the window corner, a pixel's corner at
// fraction 256·a + b; the subsample's fraction is then a + rel / 256 + carry (its high byte), with
// carry where b + rel % 256 reaches 256.
void fill_axis_table(ss4_axis_table& t, const uint32_t* rel, int whole_scale, const int* ramp)
{
    // Subsample q carries for low bytes from 256 - rel[q] % 256 on (never for a multiple of 256):
    // the low byte's step is how many of these distinct bytes it reaches, and step k's carries
    // are those of the first low byte with that step.
    bool starts[257] = {};
    for (int q = 0; q < 16; ++q)
        starts[256 - (rel[q] & 255)] = true;
    int first[17];
    int k = 0;
    first[0] = 0;
    for (int b = 0; b < 256; ++b) {
        if (starts[b])
            first[++k] = b;
        t.step[b] = static_cast<unsigned char>(k);
    }
    for (int s = 0; s <= k; ++s)
        for (int q = 0; q < 16; ++q) {
            const int slot = table_slot(q);
            const uint32_t high = rel[q] >> 8;
            const uint32_t carry = s > 0 && 256 - static_cast<int>(rel[q] & 255) <= first[s] ? 1 : 0;
            for (uint32_t a = 0; a < 256; ++a) {
                const uint32_t at = a + high + carry;
                t.rows[a][s][slot] = static_cast<unsigned char>(ramp[at & 255]);
                t.rows[a][s][slot + 8] = static_cast<unsigned char>(whole_scale * (at >> 8));
            }
        }
}

} // namespace

#endif

bool make_ss4_window_plan(ss4_window_plan& plan, const unsigned char* base, std::ptrdiff_t stride, int width,
                          int height, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys, const int* ramp)
{
#if QV_SS4_AVX2
    if (!avx2_available() || width < 2 || height < 2)
        return false;
    int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    int64_t ox[16], oy[16];
    for (int q = 0; q < 16; ++q) {
        const int64_t k = q % 4, j = q / 4;
        ox[q] = k * cxs + j * rxs;
        oy[q] = k * cys + j * rys;
        min_x = std::min(min_x, ox[q]);
        max_x = std::max(max_x, ox[q]);
        min_y = std::min(min_y, oy[q]);
        max_y = std::max(max_y, oy[q]);
    }
    // A subsample lies at most floor(fraction + spread) whole pixels right of (below) the corner,
    // which is 2 for a spread below two pixels; its taps one further: four columns and rows.
    if (max_x - min_x >= 2 * 65536 || max_y - min_y >= 2 * 65536)
        return false;
    for (int f = 0; f < 256; ++f)
        if (ramp[f] < 0 || ramp[f] > 255)
            return false;
    // A window spans four rows and 16 bytes: the planned memory holds one.
    const std::ptrdiff_t row_bytes = stride < 0 ? -stride : stride;
    if (row_bytes * height < 3 * row_bytes + 16)
        return false;
    // The tables of the last steps and ramp, per thread: the view's calls of a frame share them.
    struct cache {
        int32_t steps[4];
        int ramp[256];
        bool made = false;
        ss4_axis_table across, down;
    };
    // On the heap: a thread's static storage is made for every thread, this only for those that
    // render.
    thread_local std::unique_ptr<cache> held;
    if (!held)
        held = std::make_unique<cache>();
    cache& c = *held;
    const int32_t steps[4] = {cxs, cys, rxs, rys};
    if (!c.made || std::memcmp(c.steps, steps, sizeof steps) != 0 || std::memcmp(c.ramp, ramp, sizeof c.ramp) != 0) {
        uint32_t rel_x[16], rel_y[16];
        for (int q = 0; q < 16; ++q) {
            rel_x[q] = static_cast<uint32_t>(ox[q] - min_x);
            rel_y[q] = static_cast<uint32_t>(oy[q] - min_y);
        }
        fill_axis_table(c.across, rel_x, 1, ramp);
        fill_axis_table(c.down, rel_y, 4, ramp);
        std::memcpy(c.steps, steps, sizeof steps);
        std::memcpy(c.ramp, ramp, sizeof c.ramp);
        c.made = true;
    }
    plan.across = &c.across;
    plan.down = &c.down;
    plan.corner_dx = static_cast<uint32_t>(min_x);
    plan.corner_dy = static_cast<uint32_t>(min_y);
    plan.base = base;
    plan.stride = stride;
    plan.width = width;
    plan.height = height;
    plan.memory = stride < 0 ? base + stride * (height - 1) : base;
    plan.memory_bytes = row_bytes * height;
    return true;
#else
    (void)plan, (void)base, (void)stride, (void)width, (void)height, (void)cxs, (void)cys, (void)rxs, (void)rys,
        (void)ramp;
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

// A window row's 16 bytes in both halves, shuffled by `split`.
QV_SS4_AVX2_FN __attribute__((always_inline)) inline __m256i split_row(const unsigned char* p, __m256i split)
{
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), split);
}

// The window whose top left pixel is at `p`, rows `stride` bytes apart, 16 bytes a row read.
// Each row is loaded into both halves, so that the planes are put together within the halves
// (permutes across them measured slower).
QV_SS4_AVX2_FN __attribute__((always_inline)) inline planes load_planes(const unsigned char* p, std::ptrdiff_t stride)
{
    // Each row in both halves, its four pixels as dwords of blue, green, red.
    const __m256i split = _mm256_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1, 0, 3, 6, 9, 1, 4, 7,
                                           10, 2, 5, 8, 11, -1, -1, -1, -1);
    const __m256i r0 = split_row(p, split), r1 = split_row(p + stride, split), r2 = split_row(p + 2 * stride, split),
                  r3 = split_row(p + 3 * stride, split);
    // (r0 blue, r1 blue, r0 green, r1 green), (r0 red, r1 red, ., .), and rows 2 and 3 the same.
    const __m256i lo01 = _mm256_unpacklo_epi32(r0, r1), lo23 = _mm256_unpacklo_epi32(r2, r3);
    const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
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

// A pixel's channel sums over its sixteen subsamples, eight lanes a vector to be added up: blue in
// the low word and green in the high word of `bg` (each at most 16 · 255), red in `r`.  The
// grayscale edition sums blue alone.
struct pixel_sums {
    __m256i bg, r;
};

// One channel's bilinear sums of eight subsamples onto the bias, one a dword lane, the sum
// shifted by 16 in the lane's high word: the taps picked from the plane, summed across by a
// multiply-add with the bytes (255 - wx, wx) and down by one with the words (255 - wy, wy); the
// bias undoes the planes' 128.
QV_SS4_AVX2_FN __attribute__((always_inline)) inline __m256i channel_sums(__m256i plane, __m256i pick, __m256i across,
                                                                          __m256i down)
{
    const __m256i h = _mm256_maddubs_epi16(across, _mm256_shuffle_epi8(plane, pick));
    return _mm256_add_epi32(_mm256_madd_epi16(h, down), _mm256_set1_epi32(SUM_BIAS));
}

// One axis's row for a pixel whose window corner lies at `at` (16.16): each subsample's weight and
// whole offset, from the row of the fraction's high byte and the step of its low byte.
QV_SS4_AVX2_FN __attribute__((always_inline)) inline __m256i axis_row(const ss4_axis_table& t, uint32_t at)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(t.rows[(at >> 8) & 255][t.step[at & 255]]));
}

// Eight subsamples of a pixel (the first vector's, V 0, or the second's, V 1) added into `acc`,
// or written there for V 0: `ax`, `dy` the axis rows, `at` their whole offsets added (column +
// 4 · row in the window).
template <int V>
QV_SS4_AVX2_FN __attribute__((always_inline)) inline void add_eight(pixel_sums& acc, const planes& w, __m256i ax,
                                                                    __m256i dy, __m256i at)
{
    constexpr char o = 4 * V;
    // Picks (at, at + 1, at + 4, at + 5) a lane.
    const __m256i pick = _mm256_add_epi8(
        _mm256_shuffle_epi8(at, _mm256_setr_epi8(8 + o, 8 + o, 8 + o, 8 + o, 9 + o, 9 + o, 9 + o, 9 + o, 10 + o, 10 + o,
                                                 10 + o, 10 + o, 11 + o, 11 + o, 11 + o, 11 + o, 8 + o, 8 + o, 8 + o,
                                                 8 + o, 9 + o, 9 + o, 9 + o, 9 + o, 10 + o, 10 + o, 10 + o, 10 + o,
                                                 11 + o, 11 + o, 11 + o, 11 + o)),
        _mm256_set1_epi32(0x05040100));
    // Bytes (255 - wx, wx, 255 - wx, wx) and words (255 - wy, wy) a lane.
    const __m256i across = _mm256_xor_si256(
        _mm256_shuffle_epi8(ax, _mm256_setr_epi8(o, o, o, o, 1 + o, 1 + o, 1 + o, 1 + o, 2 + o, 2 + o, 2 + o, 2 + o, 3 + o,
                                                 3 + o, 3 + o, 3 + o, o, o, o, o, 1 + o, 1 + o, 1 + o, 1 + o, 2 + o, 2 + o,
                                                 2 + o, 2 + o, 3 + o, 3 + o, 3 + o, 3 + o)),
        _mm256_set1_epi32(0x00FF00FF));
    const __m256i down = _mm256_xor_si256(
        _mm256_shuffle_epi8(dy, _mm256_setr_epi8(o, -1, o, -1, 1 + o, -1, 1 + o, -1, 2 + o, -1, 2 + o, -1, 3 + o, -1,
                                                 3 + o, -1, o, -1, o, -1, 1 + o, -1, 1 + o, -1, 2 + o, -1, 2 + o, -1,
                                                 3 + o, -1, 3 + o, -1)),
        _mm256_set1_epi32(0x000000FF));
    __m256i bg = _mm256_srli_epi32(channel_sums(w.b, pick, across, down), 16);
    if (!GRAY_EDITION) {
        bg = _mm256_blend_epi16(bg, channel_sums(w.g, pick, across, down), 0xAA);
        const __m256i r = _mm256_srli_epi32(channel_sums(w.r, pick, across, down), 16);
        acc.r = V == 0 ? r : _mm256_add_epi32(acc.r, r);
    }
    acc.bg = V == 0 ? bg : _mm256_add_epi32(acc.bg, bg);
}

// Walks a row's pixels: each one's window and its subsamples' weights and places in it.  The
// plan's fields are copied in, so that the compiler keeps them in registers across the stores of
// the pixels (which might alias the plan's memory).
struct ss4_walker {
    const unsigned char* base;
    std::ptrdiff_t stride;
    // The lowest address a window's corner may lie at (where rows run to lower addresses, a window
    // reads three strides below its corner), and how far above that the highest one lies.
    const unsigned char* memory_lo;
    uintptr_t room;
    uint32_t corner_dx, corner_dy;
    const ss4_axis_table* across;
    const ss4_axis_table* down;
    const ss4_window_plan* plan;

    QV_SS4_AVX2_FN explicit ss4_walker(const ss4_window_plan& p)
        : base(p.base), stride(p.stride), corner_dx(p.corner_dx), corner_dy(p.corner_dy), across(p.across),
          down(p.down), plan(&p)
    {
        // The window's reach from its corner's address: the lowest byte and the span it reads.
        const std::ptrdiff_t reach_lo = p.stride < 0 ? 3 * p.stride : 0;
        const std::ptrdiff_t reach = (p.stride < 0 ? -3 * p.stride : 3 * p.stride) + 16;
        room = static_cast<uintptr_t>(p.memory_bytes - reach);
        memory_lo = p.memory - reach_lo;
    }

    // True when the window of the pixel whose first subsample lies at (x, y) lies in the memory.
    QV_SS4_AVX2_FN bool window_inside(uint32_t x, uint32_t y) const
    {
        const int bx = static_cast<int32_t>(x + corner_dx) >> 16, by = static_cast<int32_t>(y + corner_dy) >> 16;
        return static_cast<uintptr_t>(base + stride * by + 3 * bx - memory_lo) <= room;
    }

    // What a pixel's sums start from: its window's planes and its axis rows.
    struct inputs {
        planes w;
        __m256i ax, dy;
    };

    // The inputs of the pixel whose first subsample lies at (x, y); `checked` tests its window
    // against the memory, else it lies inside.
    template <bool checked>
    QV_SS4_AVX2_FN __attribute__((always_inline)) inline inputs take(uint32_t x, uint32_t y) const
    {
        const uint32_t xc = x + corner_dx, yc = y + corner_dy;
        const int bx = static_cast<int32_t>(xc) >> 16, by = static_cast<int32_t>(yc) >> 16;
        const unsigned char* p = base + stride * by + 3 * bx;
        inputs in;
        in.w = !checked || static_cast<uintptr_t>(p - memory_lo) <= room ? load_planes(p, stride)
                                                                          : load_planes_cut(*plan, bx, by);
        in.ax = axis_row(*across, xc);
        in.dy = axis_row(*down, yc);
        return in;
    }

    QV_SS4_AVX2_FN __attribute__((always_inline)) static inline pixel_sums sums(const inputs& in)
    {
        const __m256i at = _mm256_add_epi8(in.ax, in.dy);
        pixel_sums acc;
        add_eight<0>(acc, in.w, in.ax, in.dy, at);
        add_eight<1>(acc, in.w, in.ax, in.dy, at);
        return acc;
    }

    template <bool checked>
    QV_SS4_AVX2_FN __attribute__((always_inline)) inline pixel_sums sums(uint32_t x, uint32_t y) const
    {
        return sums(take<checked>(x, y));
    }
};

// Two pixels' bytes (blue, green, red of each; the grayscale edition blue three times) in the low
// six bytes, from their sums.
QV_SS4_AVX2_FN __attribute__((always_inline)) inline __m128i pair_bytes(const pixel_sums& p, const pixel_sums& q)
{
    if (GRAY_EDITION) {
        // (p, q, p, q) after the halves are added.
        const __m256i u = _mm256_add_epi32(_mm256_unpacklo_epi32(p.bg, q.bg), _mm256_unpackhi_epi32(p.bg, q.bg));
        const __m256i h2 = _mm256_add_epi32(u, _mm256_shuffle_epi32(u, 0x4E));
        const __m128i v = _mm_srli_epi32(_mm_add_epi32(_mm256_castsi256_si128(h2), _mm256_extracti128_si256(h2, 1)), 4);
        return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 0, 4, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    }
    // Dwords (p blue | green, p red, q blue | green, q red), added up by unpacks (fewer operations
    // than horizontal adds).
    const __m256i sp = _mm256_add_epi32(_mm256_unpacklo_epi32(p.bg, p.r), _mm256_unpackhi_epi32(p.bg, p.r));
    const __m256i sq = _mm256_add_epi32(_mm256_unpacklo_epi32(q.bg, q.r), _mm256_unpackhi_epi32(q.bg, q.r));
    const __m256i h = _mm256_add_epi32(_mm256_unpacklo_epi64(sp, sq), _mm256_unpackhi_epi64(sp, sq));
    const __m128i v = _mm_srli_epi16(_mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1)), 4);
    return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 2, 4, 8, 10, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
}

// The row's pixels; `checked` tests each window against the memory.
template <bool checked>
QV_SS4_AVX2_FN __attribute__((always_inline)) inline void ss4_row(const ss4_walker& walk, const ss4_window_plan& plan,
                                                                  const wide_steps& s, int count, unsigned char* d)
{
    const unsigned char* const base = plan.base;
    const std::ptrdiff_t stride = plan.stride;
    uint32_t x = s.x, y = s.y;
    const uint32_t px = 4 * s.cxs, py = 4 * s.cys;
    // The window rows a few pixels ahead are asked for in advance: a turned row crosses source
    // rows in a way the processor's own prefetch does not foresee.
    constexpr int AHEAD = 8;
    const uint32_t ahead_x = AHEAD * px + plan.corner_dx, ahead_y = AHEAD * py + plan.corner_dy;
    int c = 0;
    for (; c + 2 <= count; c += 2, d += 6) {
        {
            // One pixel of the pair: the pair's two windows overlap but for a row.
            const int ax = static_cast<int32_t>(x + ahead_x) >> 16, ay = static_cast<int32_t>(y + ahead_y) >> 16;
            const unsigned char* q = base + stride * ay + 3 * ax;
            _mm_prefetch(reinterpret_cast<const char*>(q), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(q + 3 * stride), _MM_HINT_T0);
        }
        // Both pixels' loads first, then their sums.
        const ss4_walker::inputs a = walk.take<checked>(x, y), b = walk.take<checked>(x + px, y + py);
        const pixel_sums first = ss4_walker::sums(a);
        const pixel_sums second = ss4_walker::sums(b);
        x += 2 * px;
        y += 2 * py;
        const __m128i out = pair_bytes(first, second);
        if (c + 3 <= count) {
            // Eight bytes: the two beyond are the next pixel's, written again after.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
        } else {
            const uint32_t lo = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
            const uint16_t hi = static_cast<uint16_t>(_mm_extract_epi16(out, 2));
            std::memcpy(d, &lo, 4);
            std::memcpy(d + 4, &hi, 2);
        }
    }
    if (c < count) {
        const pixel_sums last = walk.sums<checked>(x, y);
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(pair_bytes(last, last)));
        std::memcpy(d, &bytes, 3);
    }
}

} // namespace

QV_SS4_AVX2_FN int ss4_row_windows_avx2(const ss4_window_plan& plan, const wide_steps& s, int count,
                                        unsigned char* d)
{
    if (count <= 0)
        return 0;
    const ss4_walker walk(plan);
    // The positions are linear along the row, so the windows' whole columns and rows run
    // monotonically from the first pixel's to the last's, and their addresses lie within the four
    // combinations of those: where all four lie in the memory, every window does.
    const uint32_t lx = s.x + 4 * s.cxs * static_cast<uint32_t>(count - 1);
    const uint32_t ly = s.y + 4 * s.cys * static_cast<uint32_t>(count - 1);
    if (walk.window_inside(s.x, s.y) && walk.window_inside(lx, ly) && walk.window_inside(s.x, ly) &&
        walk.window_inside(lx, s.y))
        ss4_row<false>(walk, plan, s, count, d);
    else
        ss4_row<true>(walk, plan, s, count, d);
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
