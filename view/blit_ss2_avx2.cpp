#include "view/blit_ss2_avx2.h"

#include "view/blit_windows_avx2_parts.h"

namespace paint {
namespace blitk {

#if QV_WINDOWS_AVX2

namespace {

using namespace window_parts;

// The axis tables' rows these rows read.
constexpr int ROW_BYTES = window_row_bytes(2);

// A pair's sums over its eight subsamples: the first pixel's in the low half, the second's in
// the high half.
QV_WINDOWS_AVX2_INLINE lane_sums ss2_pair_sums(const window_walker::inputs& in)
{
    lane_sums acc;
    add_eight<0, ROW_BYTES>(acc, in.w, in.ax, in.dy, _mm256_add_epi8(in.ax, in.dy));
    return acc;
}

// Four pixels' bytes from the sums of two pairs: (p's first, p's second, q's first, q's second).
// BPP 3: blue, green, red of each (the grayscale edition blue three times) in the low twelve
// bytes; BPP 4: four bytes each, the fourth 0 (the caller adds its own).
template <int BPP>
QV_WINDOWS_AVX2_INLINE __m128i ss2_quad_bytes(const lane_sums& p, const lane_sums& q)
{
    __m256i v;
    __m256i order;
    if (GRAY_EDITION) {
        // A half's dwords (p, q, p, q) of its pixel after its four lanes are added.
        const __m256i u = _mm256_add_epi32(_mm256_unpacklo_epi32(p.bg, q.bg), _mm256_unpackhi_epi32(p.bg, q.bg));
        v = _mm256_srli_epi32(_mm256_add_epi32(u, _mm256_shuffle_epi32(u, 0x4E)), 2);
        order = BPP == 3 ? _mm256_setr_epi8(0, 0, 0, -1, -1, -1, 4, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0,
                                            0, -1, -1, -1, 4, 4, 4, -1, -1, -1, -1)
                         : _mm256_setr_epi8(0, 0, 0, -1, -1, -1, -1, -1, 4, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            0, 0, 0, -1, -1, -1, -1, -1, 4, 4, 4, -1);
    } else {
        // A half's dwords (p blue | green, p red, q blue | green, q red) of its pixel, added up by
        // unpacks; each word's sum is at most 4 · 255, so the shift keeps blue and green apart.
        const __m256i sp = _mm256_add_epi32(_mm256_unpacklo_epi32(p.bg, p.r), _mm256_unpackhi_epi32(p.bg, p.r));
        const __m256i sq = _mm256_add_epi32(_mm256_unpacklo_epi32(q.bg, q.r), _mm256_unpackhi_epi32(q.bg, q.r));
        v = _mm256_srli_epi16(_mm256_add_epi32(_mm256_unpacklo_epi64(sp, sq), _mm256_unpackhi_epi64(sp, sq)), 2);
        order = BPP == 3 ? _mm256_setr_epi8(0, 2, 4, -1, -1, -1, 8, 10, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                                            2, 4, -1, -1, -1, 8, 10, 12, -1, -1, -1, -1)
                         : _mm256_setr_epi8(0, 2, 4, -1, -1, -1, -1, -1, 8, 10, 12, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, 0, 2, 4, -1, -1, -1, -1, -1, 8, 10, 12, -1);
    }
    // The low half's pixels (the pairs' first ones) to the first and third pixel's bytes, the
    // high half's to the second and fourth.
    const __m256i b = _mm256_shuffle_epi8(v, order);
    return _mm_or_si128(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
}

// The four pixels from the pair whose window corner lies at (x, y), its window at `p`, and the
// next pair, (gx, gy) on; four-byte pixels get `top` (their fourth byte).
template <bool checked, int BPP>
QV_WINDOWS_AVX2_INLINE __m128i ss2_quad(const window_walker& walk, const unsigned char* p, int64_t x, int64_t y,
                                        int64_t gx, int64_t gy, __m128i top)
{
    const window_walker::two_inputs in = walk.take_two<checked, ROW_BYTES>(p, x, y, gx, gy);
    const lane_sums first = ss2_pair_sums(in.first);
    const lane_sums second = ss2_pair_sums(in.second);
    const __m128i out = ss2_quad_bytes<BPP>(first, second);
    return BPP == 4 ? _mm_or_si128(out, top) : out;
}

// Four pixels' bytes written: twelve or sixteen.
template <int BPP>
QV_WINDOWS_AVX2_INLINE void store_quad(unsigned char* d, __m128i out)
{
    if (BPP == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
    const uint32_t hi = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
    std::memcpy(d + 8, &hi, 4);
}

// The row's pixels (at least two), BPP bytes each (four: the fourth byte `fourth`); `checked`
// tests each window against the memory.  Four pixels a step; the last ones (fewer than four) are
// written by a step that ends at the last pixel, writing some pixels again.
template <bool checked, int BPP>
QV_WINDOWS_AVX2_INLINE void ss2_row(const window_walker& walk, const wide_steps& s, int count, unsigned char* d,
                                    unsigned char fourth)
{
    const __m128i top = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(fourth) << 24));
    // The first pair's window corner, stepped along the row.
    const int64_t x0 = walk.corner_x(s.x), y0 = walk.corner_y(s.y);
    int64_t x = x0, y = y0;
    // From one pair to the next: two pixels of two column steps.
    const int64_t two_x = window_walker::step(2 * s.cxs), two_y = window_walker::step(2 * s.cys);
    const int64_t gx = 2 * two_x, gy = 2 * two_y;
    // The window rows 24 pixels ahead are asked for in advance (for the 30-degree rows 8 pixels
    // ahead measured 13.3 ms with two rows asked for, 24 pixels 11.9 ms, 40 pixels 12.5 ms), for
    // both pairs of a step: the second pair's window lies a source row or column beside the
    // first's, and asking for its rows too made the fast frame 1 to 4 % faster.
    constexpr int AHEAD_PAIRS = 12;
    const std::ptrdiff_t ahead = walk.ahead_bytes(AHEAD_PAIRS, gx, gy);
    unsigned char* const row = d;
    // The steps that store sixteen bytes: with three-byte pixels the four beyond are the next
    // pixels', written again after, so those with at least six pixels left.  The loop runs until
    // d reaches the first other one.
    const int wide = BPP == 4 ? count / 4 : count >= 6 ? (count - 6) / 4 + 1 : 0;
    unsigned char* const wide_end = row + 4 * BPP * wide;
    while (d != wide_end) {
        const unsigned char* p = walk.window_at(x, y);
        walk.prefetch<true>(p, ahead);
        walk.prefetch<true>(walk.window_at(x + gx, y + gy), ahead);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), ss2_quad<checked, BPP>(walk, p, x, y, gx, gy, top));
        x += 2 * gx;
        y += 2 * gy;
        d += 4 * BPP;
    }
    int c = 4 * wide;
    if (c + 4 <= count) {
        store_quad<BPP>(d, ss2_quad<checked, BPP>(walk, walk.window_at(x, y), x, y, gx, gy, top));
        c += 4;
    }
    if (c == count)
        return;
    if (count >= 4) {
        // The last four pixels.
        const int64_t back = count - 4;
        const int64_t lx = x0 + two_x * back, ly = y0 + two_y * back;
        store_quad<BPP>(row + BPP * (count - 4), ss2_quad<checked, BPP>(walk, walk.window_at(lx, ly), lx, ly, gx, gy, top));
        return;
    }
    // Two or three pixels: the first pair and the pair that ends at the last pixel.
    const int64_t back = count - 2;
    const __m128i out = ss2_quad<checked, BPP>(walk, walk.window_at(x0, y0), x0, y0, two_x * back, two_y * back, top);
    alignas(16) unsigned char bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), out);
    std::memcpy(row + BPP * (count - 2), bytes + 2 * BPP, 2 * BPP);
    std::memcpy(row, bytes, 2 * BPP);
}

// `rows` rows of either width through one gate, each N = 2 row steps on from the one before and
// `pitch` bytes after it in the target; the answer is how many rows from the first were written
// (a row whose positions leave 32 bits, where the plain loops' wrap, ends the run: the pair loop
// takes it).  The walker and the rows' constants are set up once for the rows.
template <int BPP>
QV_WINDOWS_AVX2_INLINE int ss2_rows(const window_rows_plan& plan, const wide_steps& s, int count, int rows,
                                    unsigned char* d, std::ptrdiff_t pitch, unsigned char fourth)
{
    // A pair's window reads the second pixel's source too: a lone pixel is left to the pair loop.
    if (count < 2)
        return 0;
    const window_walker walk(plan);
    const int64_t sx = window_walker::step(2 * s.cxs), sy = window_walker::step(2 * s.cys);
    wide_steps r = s;
    for (int row = 0; row < rows; ++row) {
        const int64_t x = walk.corner_x(r.x), y = walk.corner_y(r.y);
        if (!window_walker::row_fits(x, y, sx, sy, count - 1))
            return row;
        if (walk.windows_inside(x, y, sx, sy, count - 1))
            ss2_row<false, BPP>(walk, r, count, d, fourth);
        else
            ss2_row<true, BPP>(walk, r, count, d, fourth);
        r.x += 2 * s.rxs;
        r.y += 2 * s.rys;
        d += pitch;
    }
    return rows;
}

} // namespace

QV_WINDOWS_AVX2_FN int ss2_rows_windows_avx2(const window_rows_plan& plan, const wide_steps& s, int count, int rows,
                                             unsigned char* d, std::ptrdiff_t pitch)
{
    return ss2_rows<3>(plan, s, count, rows, d, pitch, 0);
}

QV_WINDOWS_AVX2_FN int ss2_rows_windows_avx2_32(const window_rows_plan& plan, const wide_steps& s, int count,
                                                int rows, unsigned char* d, std::ptrdiff_t pitch,
                                                unsigned char fourth)
{
    return ss2_rows<4>(plan, s, count, rows, d, pitch, fourth);
}

#else

int ss2_rows_windows_avx2(const window_rows_plan&, const wide_steps&, int, int, unsigned char*, std::ptrdiff_t)
{
    return 0;
}

int ss2_rows_windows_avx2_32(const window_rows_plan&, const wide_steps&, int, int, unsigned char*, std::ptrdiff_t,
                             unsigned char)
{
    return 0;
}

#endif

} // namespace blitk
} // namespace paint
