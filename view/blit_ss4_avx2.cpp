#include "view/blit_ss4_avx2.h"

#include "view/blit_windows_avx2_parts.h"

namespace paint {
namespace blitk {

#if QV_WINDOWS_AVX2

namespace {

using namespace window_parts;

// A pixel's sums over its sixteen subsamples, in two vectors of eight.
QV_WINDOWS_AVX2_INLINE lane_sums ss4_pixel_sums(const window_walker::inputs& in)
{
    const __m256i at = _mm256_add_epi8(in.ax, in.dy);
    lane_sums acc;
    add_eight<0>(acc, in.w, in.ax, in.dy, at);
    add_eight<1>(acc, in.w, in.ax, in.dy, at);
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

// The row's pixels; `checked` tests each window against the memory.
template <bool checked>
QV_WINDOWS_AVX2_INLINE void ss4_row(const window_walker& walk, const window_rows_plan& plan, const wide_steps& s,
                                    int count, unsigned char* d)
{
    uint32_t x = s.x, y = s.y;
    const uint32_t px = 4 * s.cxs, py = 4 * s.cys;
    // The window rows 8 pixels ahead are asked for in advance.
    constexpr int AHEAD = 8;
    const uint32_t ahead_x = AHEAD * px + plan.corner_dx, ahead_y = AHEAD * py + plan.corner_dy;
    int c = 0;
    for (; c + 2 <= count; c += 2, d += 6) {
        // One pixel of the pair: the pair's two windows overlap but for a row.
        walk.prefetch(x, y, ahead_x, ahead_y);
        // Both pixels' loads first, then their sums.
        const window_walker::inputs a = walk.take<checked>(x, y), b = walk.take<checked>(x + px, y + py);
        const lane_sums first = ss4_pixel_sums(a);
        const lane_sums second = ss4_pixel_sums(b);
        x += 2 * px;
        y += 2 * py;
        const __m128i out = ss4_pair_bytes(first, second);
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
        const lane_sums last = ss4_pixel_sums(walk.take<checked>(x, y));
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(ss4_pair_bytes(last, last)));
        std::memcpy(d, &bytes, 3);
    }
}

} // namespace

QV_WINDOWS_AVX2_FN int ss4_row_windows_avx2(const window_rows_plan& plan, const wide_steps& s, int count,
                                            unsigned char* d)
{
    if (count <= 0)
        return 0;
    const window_walker walk(plan);
    if (walk.windows_inside(s.x, s.y, 4 * s.cxs, 4 * s.cys, count))
        ss4_row<false>(walk, plan, s, count, d);
    else
        ss4_row<true>(walk, plan, s, count, d);
    return count;
}

#else

int ss4_row_windows_avx2(const window_rows_plan&, const wide_steps&, int, unsigned char*)
{
    return 0;
}

#endif

} // namespace blitk
} // namespace paint
