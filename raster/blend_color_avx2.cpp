/*
 * Blends rows of four-byte colour pixels in the colour mode, one row over another in place by
 * weights or two rows with alpha into an output row. In the AVX2 build both row functions load
 * four pixels into 32-bit lanes, get the mode's colour for them from one shared helper working in
 * doubles, and then weigh that colour against the destination in integer lanes. The byte-to-unit
 * table is the one piece of shared state, built at first use and constant afterwards. The one to
 * three pixels after the last whole block go through the plain row templates, which elsewhere do
 * the whole row.
 */
#include "raster/blend_color_avx2.h"

#if !QV_GRAY

#include "raster/blend_kernels_sse2.h"

#include <cfloat>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_COLOR_AVX2 1
#include <immintrin.h>
// The attribute enables these instructions for one function at a time, so a caller has to know
// that the processor has them before entering a row function.
#define QV_COLOR_AVX2_FN __attribute__((target("avx2,fma")))
#else
#define QV_COLOR_AVX2 0
#endif

namespace paint {
namespace blendk {

#if QV_COLOR_AVX2

namespace {

// Where `mask` is set a, else b.
QV_COLOR_AVX2_FN inline __m256d pick(__m256d mask, __m256d a, __m256d b)
{
    // The blend instruction takes its second operand where the mask's sign bit is set, hence b
    // before a.
    return _mm256_blendv_pd(b, a, mask);
}

// v / 255.0 for every byte v, as the plain loop divides.
struct unit_table {
    // One entry for each byte value, so a masked byte needs no range check as an index.
    double v[256];
    unit_table()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = i / 255.0;
    }
};

const unit_table& units()
{
    // Initialised once, even when several threads call first. The row functions take the reference
    // before their loops, which keeps the initialisation check out of them.
    static const unit_table table;
    return table;
}

// Channel k of four pixels (four bytes each) over 255, as doubles.
QV_COLOR_AVX2_FN inline __m256d unit_channel(const unit_table& units, __m128i px, int k)
{
    // For the pixel 0x80FF4020 and k = 1, the shift gives 0x0080FF40 and the mask leaves 0x40, so
    // the lane reads 64 / 255.
    const __m128i bytes = _mm_and_si128(_mm_srli_epi32(px, 8 * k), _mm_set1_epi32(0xFF));
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), units.v, bytes, all, 8);
}

// unit_to_byte on four values: v * 255 truncated, 0 where it is not above 0, 255 from 255 up.
QV_COLOR_AVX2_FN inline __m128i to_bytes(__m256d v)
{
    // 0.5 becomes 127.5 and then 127. The comparisons are ordered, so a NaN fails both and ends as
    // 0, as in unit_to_byte.
    const __m256d x = _mm256_mul_pd(v, _mm256_set1_pd(255.0));
    const __m256d above = _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_GT_OQ);
    const __m256d full = _mm256_cmp_pd(x, _mm256_set1_pd(255.0), _CMP_GE_OQ);
    const __m256d clamped = pick(full, _mm256_set1_pd(255.0), pick(above, x, _mm256_setzero_pd()));
    return _mm256_cvttpd_epi32(clamped);
}

QV_COLOR_AVX2_FN inline __m256d less(__m256d a, __m256d b)
{
    return _mm256_cmp_pd(a, b, _CMP_LT_OQ);
}

QV_COLOR_AVX2_FN inline __m256d greater(__m256d a, __m256d b)
{
    return _mm256_cmp_pd(a, b, _CMP_GT_OQ);
}

// 0.299 r + 0.587 g + 0.114 b, added left to right.
QV_COLOR_AVX2_FN inline __m256d luma(__m256d r, __m256d g, __m256d b)
{
    // The grouping must stay as it is: another order of additions can round differently and move a
    // truncated byte by one.
    return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(0.299), r),
                                       _mm256_mul_pd(_mm256_set1_pd(0.587), g)),
                         _mm256_mul_pd(_mm256_set1_pd(0.114), b));
}

// l + (c - l) * scale / k, where `mask` is set; c elsewhere.
QV_COLOR_AVX2_FN inline __m256d pull(__m256d mask, __m256d c, __m256d l, __m256d scale, __m256d k)
{
    // The division runs in every lane, also where k is 0, as it can be for a grey pixel; the
    // infinity or NaN this gives is dropped because pick returns c there.
    return pick(mask, _mm256_add_pd(l, _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(c, l), scale), k)), c);
}

// color_pixel on four pixels: their blended blue, green and red in f[0..2].
QV_COLOR_AVX2_FN inline void color_pixels(const unit_table& units, __m128i s, __m128i d, __m128i* f)
{
    const __m256d sr = unit_channel(units, s, 2), sg = unit_channel(units, s, 1),
                  sb = unit_channel(units, s, 0);
    const __m256d dr = unit_channel(units, d, 2), dg = unit_channel(units, d, 1),
                  db = unit_channel(units, d, 0);
    // Adding one delta to all three channels moves the source to the destination's luma and leaves
    // the differences between its channels as they were. Pure red over grey 0.5 has delta 0.201
    // and becomes r = 1.201, g = b = 0.201, with l = 0.5.
    const __m256d delta = _mm256_sub_pd(luma(dr, dg, db), luma(sr, sg, sb));
    __m256d r = _mm256_add_pd(sr, delta), g = _mm256_add_pd(sg, delta), b = _mm256_add_pd(sb, delta);
    const __m256d l = luma(r, g, b);
    const __m256d n = pick(less(r, g), pick(less(r, b), r, b), pick(less(g, b), g, b));
    const __m256d x = pick(greater(r, g), pick(greater(r, b), r, b), pick(greater(g, b), g, b));
    // Below 0: pulled towards l until the smallest is 0.
    const __m256d below = less(n, _mm256_setzero_pd());
    // The test saves the divisions when no lane needs them; in a mixed block, pull leaves the
    // other lanes unchanged.
    if (_mm256_movemask_pd(below)) {
        const __m256d k_low = _mm256_sub_pd(l, n);
        r = pull(below, r, l, l, k_low);
        g = pull(below, g, l, l, k_low);
        b = pull(below, b, l, l, k_low);
    }
    // Above 1: pulled towards l until the largest is 1.
    const __m256d one = _mm256_set1_pd(1.0);
    // x and l are still the values from before the pull at the low end, as in color_pixel;
    // recomputing them here would change results.
    const __m256d k_high = _mm256_sub_pd(x, l);
    const __m256d over = _mm256_and_pd(greater(x, one), greater(k_high, _mm256_set1_pd(DBL_EPSILON)));
    if (_mm256_movemask_pd(over)) {
        // Continuing with red over grey 0.5: room is 0.5 and k_high 0.701, so r becomes 1 and g
        // and b become 0.5 - 0.299 * 0.5 / 0.701, about 0.287, which keeps the luma at 0.5.
        const __m256d room = _mm256_sub_pd(one, l);
        r = pull(over, r, l, room, k_high);
        g = pull(over, g, l, room, k_high);
        b = pull(over, b, l, room, k_high);
    }
    f[0] = to_bytes(b);
    f[1] = to_bytes(g);
    f[2] = to_bytes(r);
}

} // namespace

// Answers for the build alone; whether the running processor has AVX2 is a separate question.
bool color_kernels_avx2_built()
{
    return true;
}

QV_COLOR_AVX2_FN void keep_color_avx2(std::uint8_t* dst, const std::uint8_t* src,
                                      const std::uint8_t* w, int step, int n)
{
    static_assert(PB == 4, "the colour edition's pixels");
    const unit_table& table = units();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i alpha_byte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // When the weights are the source's own alpha bytes, they are already in the loaded pixels and
    // a shift replaces four separate reads.
    const bool source_alpha = step == PB && w == src + ALPHA;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * PB));
        const std::uint8_t* wp = w + static_cast<std::ptrdiff_t>(i) * step;
        const __m128i wt = source_alpha ? _mm_srli_epi32(s, 8 * ALPHA)
                                        : _mm_setr_epi32(wp[0], wp[step], wp[2 * step], wp[3 * step]);
        // Four zero weights leave the block unwritten. A zero weight in a mixed block still keeps
        // its pixel, since d * 255 / 255 gives d back.
        if (_mm_testz_si128(wt, wt))
            continue;
        std::uint8_t* dp = dst + i * PB;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
        __m128i f[3];
        color_pixels(table, s, d, f);
        const __m128i wr = _mm_sub_epi32(full, wt);
        __m128i res = _mm_and_si128(d, alpha_byte);
        for (int k = 0; k < 3; ++k) {
            const __m128i dk = _mm_and_si128(_mm_srli_epi32(d, 8 * k), byte);
            // The two weights add up to 255, so the sum is at most 65025. With weight 128, f = 200
            // and d = 100 it is 25600 + 12700 = 38300, which divides to 150.
            const __m128i x = _mm_add_epi32(_mm_mullo_epi32(wt, f[k]), _mm_mullo_epi32(dk, wr));
            res = _mm_or_si128(res, _mm_slli_epi32(div255_lanes(x), 8 * k));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), res);
    }
    // For n = 10 the loop stops at i = 8 and two pixels remain; a row shorter than four is done
    // entirely here.
    if (i < n)
        keep_row<color_mix>(dst + i * PB, src + i * PB, w + static_cast<std::ptrdiff_t>(i) * step,
                            step, n - i);
}

// Each block is read in full before its four output pixels are stored, and the tail reads each
// channel before writing it, so out may be the same row as dst or src.
QV_COLOR_AVX2_FN void combine_color_avx2(std::uint8_t* out, const std::uint8_t* dst,
                                         const std::uint8_t* src, int n,
                                         const std::uint8_t* dst_table,
                                         const std::uint8_t* src_table)
{
    const unit_table& table = units();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i colors = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint8_t* dp = dst + i * PB;
        const std::uint8_t* sp = src + i * PB;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
        const __m128i b = _mm_setr_epi32(dst_table[dp[ALPHA]], dst_table[dp[PB + ALPHA]],
                                         dst_table[dp[2 * PB + ALPHA]], dst_table[dp[3 * PB + ALPHA]]);
        const __m128i c = _mm_setr_epi32(src_table[sp[ALPHA]], src_table[sp[PB + ALPHA]],
                                         src_table[sp[2 * PB + ALPHA]], src_table[sp[3 * PB + ALPHA]]);
        const __m128i c_zero = _mm_cmpeq_epi32(c, _mm_setzero_si128());
        // The result for pixels whose mapped source alpha is 0: destination colours with the
        // mapped alpha b in place of the stored one.
        const __m128i keep = _mm_or_si128(_mm_and_si128(d, colors), _mm_slli_epi32(b, 8 * ALPHA));
        if (_mm_movemask_epi8(c_zero) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * PB), keep);
            continue;
        }
        // m = b c, o = 255 (b + c) - m, r = 255 b - m, cs = c (255 - b); out = (cs s + m f + d r)
        // divided as div_by does, through the double 1 / o; alpha o / 255.
        const __m128i m = _mm_mullo_epi32(b, c);
        // The weights cs, m and r add up to o, so each quotient stays within 0..255. For b = c =
        // 128: m = 16384, r = cs = 16256 and o = 48896, giving alpha 191.
        const __m128i o = _mm_sub_epi32(_mm_mullo_epi32(full, _mm_add_epi32(b, c)), m);
        const __m128i r = _mm_sub_epi32(_mm_mullo_epi32(full, b), m);
        const __m128i cs = _mm_mullo_epi32(c, _mm_sub_epi32(full, b));
        // o is 0 where b and c are both 0, and the inverse is then infinite; such a lane has c =
        // 0, so its colour is replaced by keep below.
        const __m256d inv = _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_cvtepi32_pd(o));
        __m128i f[3];
        color_pixels(table, s, d, f);
        __m128i res = _mm_slli_epi32(div255_lanes(o), 8 * ALPHA);
        for (int k = 0; k < 3; ++k) {
            const __m128i sk = _mm_and_si128(_mm_srli_epi32(s, 8 * k), byte);
            const __m128i dk = _mm_and_si128(_mm_srli_epi32(d, 8 * k), byte);
            const __m128i num = _mm_add_epi32(
                _mm_add_epi32(_mm_mullo_epi32(cs, sk), _mm_mullo_epi32(m, f[k])), _mm_mullo_epi32(dk, r));
            // With the weights of b = c = 128, s = f = 200 and d = 100, num is 8153600 and the
            // quotient 166.75, stored as 166. The nudge matters for whole quotients, which the
            // rounded inverse could leave just under their integer.
            const __m256d q = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(num), inv), _mm256_set1_pd(1e-9));
            res = _mm_or_si128(res, _mm_slli_epi32(_mm256_cvttpd_epi32(q), 8 * k));
        }
        // Must follow the channel loop: lanes with c = 0 may hold meaningless bits until this
        // point.
        res = select_lanes(c_zero, keep, res);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * PB), res);
    }
    if (i < n)
        combine_row<color_mix>(out + i * PB, dst + i * PB, src + i * PB, n - i,
                               tables_lookup{dst_table, src_table});
}

#else

// The two row functions exist in this build too, so callers link and get the same bytes whichever
// answer they receive.
bool color_kernels_avx2_built()
{
    return false;
}

void keep_color_avx2(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w, int step,
                     int n)
{
    keep_row<color_mix>(dst, src, w, step, n);
}

void combine_color_avx2(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                        const std::uint8_t* dst_table, const std::uint8_t* src_table)
{
    combine_row<color_mix>(out, dst, src, n, tables_lookup{dst_table, src_table});
}

#endif

} // namespace blendk
} // namespace paint

#endif // !QV_GRAY
