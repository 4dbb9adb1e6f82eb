#include "view/blit_ss4_avx2.h"

#include "view/blit_windows_avx2_parts.h"

namespace paint {
namespace blitk {

#if QV_WINDOWS_AVX2

namespace {

using namespace window_parts;

// The axis tables' rows these rows read.
constexpr int ROW_BYTES = window_row_bytes(4);

// A pixel's sums over its sixteen subsamples, in two vectors of eight.
QV_WINDOWS_AVX2_INLINE lane_sums ss4_pixel_sums(const window_walker::inputs& in)
{
    const __m256i at = _mm256_add_epi8(in.ax, in.dy);
    lane_sums acc;
    add_eight<0, ROW_BYTES>(acc, in.w, in.ax, in.dy, at);
    add_eight<1, ROW_BYTES>(acc, in.w, in.ax, in.dy, at);
    return acc;
}

// Two pixels' bytes (blue, green, red of each; the grayscale edition blue three times) in the low
// six bytes, from their sums.
QV_WINDOWS_AVX2_INLINE __m128i ss4_pair_bytes(const lane_sums& p, const lane_sums& q)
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

// The two pixels whose window corners lie at (x, y), the first one's window at `p`, and (px, py)
// on.
template <bool checked>
QV_WINDOWS_AVX2_INLINE __m128i ss4_pair(const window_walker& walk, const unsigned char* p, int64_t x, int64_t y,
                                        int64_t px, int64_t py)
{
    const window_walker::two_inputs in = walk.take_two<checked, ROW_BYTES>(p, x, y, px, py);
    const lane_sums first = ss4_pixel_sums(in.first);
    const lane_sums second = ss4_pixel_sums(in.second);
    return ss4_pair_bytes(first, second);
}

// The row's pixels; `checked` tests each window against the memory.
template <bool checked>
QV_WINDOWS_AVX2_INLINE void ss4_row(const window_walker& walk, const wide_steps& s, int count, unsigned char* d)
{
    // The first pixel's window corner, stepped along the row.
    int64_t x = walk.corner_x(s.x), y = walk.corner_y(s.y);
    const int64_t px = window_walker::step(4 * s.cxs), py = window_walker::step(4 * s.cys);
    // The window rows 8 pixels ahead are asked for in advance, from that pixel's own window:
    // with only two rows asked for, a fixed offset from this window (a row off where the
    // fractions fall the other way) measured 19.8 ms against 18.0 ms for the kernel's 4 x 4
    // rows.  The colour edition asks for the window's second row and the one below it, the
    // grayscale edition (a third of the sums a window) its top and fourth rows: the other way
    // round measured the colour kernel 5 % slower, the grayscale one 1 to 2 %.
    constexpr int64_t AHEAD = 8;
    const int64_t ahead_x = AHEAD * px, ahead_y = AHEAD * py;
    // The pairs that store eight bytes (the two beyond are the next pixel's, written again
    // after): those with at least three pixels left.  The loop runs until d reaches the first
    // other one.
    const int wide = count >= 3 ? (count - 3) / 2 + 1 : 0;
    unsigned char* const wide_end = d + 6 * wide;
    while (d != wide_end) {
        // One pixel of the pair: the pair's two windows overlap but for a row.
        const unsigned char* p = walk.window_at(x, y);
        walk.prefetch<!GRAY_EDITION>(walk.window_at(x + ahead_x, y + ahead_y), 0);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), ss4_pair<checked>(walk, p, x, y, px, py));
        x += 2 * px;
        y += 2 * py;
        d += 6;
    }
    int c = 2 * wide;
    if (c + 2 <= count) {
        const __m128i out = ss4_pair<checked>(walk, walk.window_at(x, y), x, y, px, py);
        const uint32_t lo = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
        const uint16_t hi = static_cast<uint16_t>(_mm_extract_epi16(out, 2));
        std::memcpy(d, &lo, 4);
        std::memcpy(d + 4, &hi, 2);
        x += 2 * px;
        y += 2 * py;
        d += 6;
        c += 2;
    }
    if (c < count) {
        const lane_sums last = ss4_pixel_sums(walk.take<checked, ROW_BYTES>(walk.window_at(x, y), x, y));
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(ss4_pair_bytes(last, last)));
        std::memcpy(d, &bytes, 3);
    }
}

} // namespace

QV_WINDOWS_AVX2_FN int ss4_rows_windows_avx2(const window_rows_plan& plan, const wide_steps& s, int count, int rows,
                                             unsigned char* d, std::ptrdiff_t pitch)
{
    if (count <= 0)
        return 0;
    const window_walker walk(plan);
    const int64_t sx = window_walker::step(4 * s.cxs), sy = window_walker::step(4 * s.cys);
    wide_steps r = s;
    for (int row = 0; row < rows; ++row) {
        const int64_t x = walk.corner_x(r.x), y = walk.corner_y(r.y);
        // A row whose positions leave 32 bits (where the plain loops' wrap) is left to the pixel
        // loop.
        if (!window_walker::row_fits(x, y, sx, sy, count))
            return row;
        if (walk.windows_inside(x, y, sx, sy, count))
            ss4_row<false>(walk, r, count, d);
        else
            ss4_row<true>(walk, r, count, d);
        r.x += 4 * s.rxs;
        r.y += 4 * s.rys;
        d += pitch;
    }
    return rows;
}

#else

int ss4_rows_windows_avx2(const window_rows_plan&, const wide_steps&, int, int, unsigned char*, std::ptrdiff_t)
{
    return 0;
}

#endif

} // namespace blitk
} // namespace paint
