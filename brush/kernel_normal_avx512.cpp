#include "brush/kernel_normal_avx512.h"

#include "foundation/edition.h"
#include "platform/processor_features.h"

#include <cstdint>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_KERNEL_AVX512 1
#include <immintrin.h>
#define QV_KERNEL_AVX512_FN __attribute__((target("avx2,fma,avx512f,avx512bw")))
// GCC 12 takes the undefined vectors inside its AVX-512 intrinsics for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#else
#define QV_KERNEL_AVX512 0
#endif

namespace paint {

bool normal_kernel_avx512_available()
{
#if QV_KERNEL_AVX512
    using namespace platform;
    return processor_has(CPU_AVX2 | CPU_FMA | CPU_AVX512F | CPU_AVX512BW);
#else
    return false;
#endif
}

#if QV_KERNEL_AVX512

namespace {

// Sixteen cells are 96 values in three vectors of 32.  The permutes below pick values by their
// index into two vectors (0 .. 63).

// The cells' first four values gathered channel by channel: lane L of the pair starting at
// channel `first` is channel first + L / 16 of cell L % 16.  Values of the first two vectors
// come from `low` (indices into vectors 0 and 1), the rest from `high` (into vectors 1 and 2),
// as the bits of `from_high` say.
struct k512_cell_gather {
    alignas(64) std::uint16_t low[32];
    alignas(64) std::uint16_t high[32];
    std::uint32_t from_high;
    constexpr explicit k512_cell_gather(int first) : low(), high(), from_high(0)
    {
        for (int lane = 0; lane < 32; ++lane) {
            const int at = CELL_VALUES * (lane % 16) + first + lane / 16;
            if (at < 64) {
                low[lane] = static_cast<std::uint16_t>(at);
            } else {
                high[lane] = static_cast<std::uint16_t>(at - 32);
                from_high |= 1u << lane;
            }
        }
    }
};
constexpr k512_cell_gather k512_alpha_blue{0};
constexpr k512_cell_gather k512_green_red{2};

// The way back: value q of the k-th vector of cells, from the channels' words (alpha 0 .. 15,
// blue 16 .. 31, green 32 .. 47, red 48 .. 63); `written` marks the painted values (alpha and
// the colour channels of the edition), the others keep their memory.
struct k512_cell_scatter {
    alignas(64) std::uint16_t at[3][32];
    std::uint32_t written[3];
    constexpr k512_cell_scatter() : at(), written()
    {
        for (int k = 0; k < 3; ++k)
            for (int q = 0; q < 32; ++q) {
                const int p = 32 * k + q;
                const int cell = p / CELL_VALUES, value = p % CELL_VALUES;
                if (value <= COLOR_CHANNELS) {
                    at[k][q] = static_cast<std::uint16_t>(16 * value + cell);
                    written[k] |= 1u << q;
                }
            }
    }
};
constexpr k512_cell_scatter k512_scatter{};

// Sixteen packed three-value colours (48 values in a vector and a half): blue and green of
// the sixteen in one vector, red in the low half of another.
struct k512_source_gather {
    alignas(64) std::uint16_t blue_green[32];
    alignas(64) std::uint16_t red[32];
    constexpr k512_source_gather() : blue_green(), red()
    {
        for (int lane = 0; lane < 32; ++lane) {
            blue_green[lane] = static_cast<std::uint16_t>(3 * (lane % 16) + lane / 16);
            red[lane] = static_cast<std::uint16_t>(3 * (lane % 16) + 2);
        }
    }
};
constexpr k512_source_gather k512_sources{};

QV_KERNEL_AVX512_FN inline __m512i k512_table(const std::uint16_t* t)
{
    return _mm512_load_si512(t);
}

// Two channels of sixteen cells from the cells' three vectors.
QV_KERNEL_AVX512_FN inline __m512i k512_gather_pair(const __m512i* v, const k512_cell_gather& g)
{
    const __m512i low = _mm512_permutex2var_epi16(v[0], k512_table(g.low), v[1]);
    const __m512i high = _mm512_permutex2var_epi16(v[1], k512_table(g.high), v[2]);
    return _mm512_mask_blend_epi16(g.from_high, low, high);
}

// The low and high sixteen words of a vector as 32-bit lanes.
QV_KERNEL_AVX512_FN inline __m512i k512_low_words(__m512i v)
{
    return _mm512_cvtepu16_epi32(_mm512_castsi512_si256(v));
}

QV_KERNEL_AVX512_FN inline __m512i k512_high_words(__m512i v)
{
    return _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(v, 1));
}

// The words of two vectors of 32-bit lanes (their low 16 bits) side by side.
QV_KERNEL_AVX512_FN inline __m512i k512_words(__m512i lo, __m512i hi)
{
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(lo)), _mm512_cvtepi32_epi16(hi), 1);
}

// The 8-bit weight (x * 257 + 127) >> 16 of 16-bit values.
QV_KERNEL_AVX512_FN inline __m512i k512_w8(__m512i x)
{
    return _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(x, 8), x), _mm512_set1_epi32(127)),
                             16);
}

// num / den truncated for eight unsigned 32-bit numerators, inv = 1.0 / den with den between
// 1 and 2^17: the numerator is exact as a double, the fused product lies within 2^-28 of the
// quotient (below 2^24), and a quotient that is not whole lies at least 2^-17 below the next
// whole number, so adding 2^-24 and truncating gives the integer quotient.
QV_KERNEL_AVX512_FN inline __m256i k512_quotient8(__m256i num, __m512d inv)
{
    return _mm512_cvttpd_epu32(_mm512_fmadd_pd(_mm512_cvtepu32_pd(num), inv, _mm512_set1_pd(0x1p-24)));
}

} // namespace

// The plain loop's formulas, as kernel_normal_avx2_blocks has them, sixteen lanes a step.
QV_KERNEL_AVX512_FN int kernel_normal_avx512_blocks(const c_dab_row* row)
{
    constexpr int CH = COLOR_CHANNELS;
    const int stride = row->colour_stride;
    if (stride != 0 && stride != 3)
        return 0;
    const int n = row->count & ~15;
#if QV_GRAY
    const __m512i round = _mm512_set1_epi32(32768);
#else
    const __m512i round = _mm512_set1_epi32(65534);
#endif
    const __m512i zero = _mm512_setzero_si512();
    __m512i src[3] = {zero, zero, zero};
    if (stride == 0)
        for (int c = 0; c < CH; ++c)
            src[c] = _mm512_set1_epi32(row->colour_source[c]);
    const __m512i source_blue_green = k512_table(k512_sources.blue_green);
    const __m512i source_red = k512_table(k512_sources.red);
    for (int i = 0; i < n; i += 16) {
        const __m512i cov = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row->coverage + i)));
        const __m512i s = k512_w8(cov);
        const __mmask16 skip = _mm512_cmpeq_epi32_mask(s, zero);
        if (skip == 0xFFFF)
            continue;
        std::uint16_t* cell = row->cells + static_cast<std::ptrdiff_t>(i) * CELL_VALUES;
        const __m512i raw[3] = {_mm512_loadu_si512(cell), _mm512_loadu_si512(cell + 32), _mm512_loadu_si512(cell + 64)};
        const __m512i alpha_blue = k512_gather_pair(raw, k512_alpha_blue);
        __m512i v[4];
        v[0] = k512_low_words(alpha_blue);
        if (stride == 3 && skip == 0 && _mm512_cmpeq_epi32_mask(k512_w8(v[0]), zero) == 0xFFFF) {
            // Sixteen empty cells all painted (a first coat of packed colours): the colours
            // go from the source's words into the cells as they are; only the alpha is
            // computed.
            const std::uint16_t* from = row->colour_source + static_cast<std::ptrdiff_t>(i) * 3;
            const __m512i lo = _mm512_loadu_si512(from);
            const __m512i hi = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)));
            const __m512i bg = _mm512_permutex2var_epi16(lo, source_blue_green, hi);
            const __m512i a = v[0];
            const __m512i over = _mm512_srli_epi32(
                _mm512_sub_epi32(_mm512_slli_epi32(_mm512_add_epi32(cov, a), 16), _mm512_mullo_epi32(cov, a)), 16);
            const __m512i first =
                _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(over)), _mm512_castsi512_si256(bg), 1);
            // Green and red side by side (the grayscale edition writes neither).
            __m512i second = bg;
            if (CH == 3)
                second = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_extracti64x4_epi64(bg, 1)),
                                            _mm512_castsi512_si256(_mm512_permutex2var_epi16(lo, source_red, hi)), 1);
            for (int k = 0; k < 3; ++k)
                _mm512_mask_storeu_epi16(cell + 32 * k, k512_scatter.written[k],
                                         _mm512_permutex2var_epi16(first, k512_table(k512_scatter.at[k]), second));
            continue;
        }
        v[1] = k512_high_words(alpha_blue);
        __m512i green_red = zero;
        if (CH == 3) {
            green_red = k512_gather_pair(raw, k512_green_red);
            v[2] = k512_low_words(green_red);
            v[3] = k512_high_words(green_red);
        }
        if (stride == 3) {
            const std::uint16_t* from = row->colour_source + static_cast<std::ptrdiff_t>(i) * 3;
            const __m512i lo = _mm512_loadu_si512(from);
            const __m512i hi = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)));
            const __m512i bg = _mm512_permutex2var_epi16(lo, source_blue_green, hi);
            src[0] = k512_low_words(bg);
            if (CH == 3) {
                src[1] = k512_high_words(bg);
                src[2] = k512_low_words(_mm512_permutex2var_epi16(lo, source_red, hi));
            }
        }
        const __m512i a = v[0];
        const __m512i d = k512_w8(a);
        const __mmask16 fresh = _mm512_cmpeq_epi32_mask(d, zero);
        if (fresh == 0xFFFF) {
            // Sixteen empty cells (a first coat): the colour is the source's, no division.
            for (int c = 0; c < CH; ++c)
                v[1 + c] = _mm512_mask_blend_epi32(skip, src[c], v[1 + c]);
        } else {
            const __m512i ds = _mm512_mullo_epi32(d, s);
#if QV_GRAY
            const __m512i m = ds;
#else
            const __m512i m = _mm512_srli_epi32(
                _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(ds, 8), ds), _mm512_set1_epi32(128)), 8);
#endif
            const __m512i d256 = _mm512_slli_epi32(d, 8);
            const __m512i s256 = _mm512_slli_epi32(s, 8);
            const __m512i den = _mm512_sub_epi32(_mm512_add_epi32(s256, d256), m);
            const __m512i keep = _mm512_sub_epi32(d256, m);
            const __m512d one = _mm512_set1_pd(1.0);
            const __m512d inv_lo = _mm512_div_pd(one, _mm512_cvtepi32_pd(_mm512_castsi512_si256(den)));
            const __m512d inv_hi = _mm512_div_pd(one, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(den, 1)));
            for (int c = 0; c < CH; ++c) {
                const __m512i num = _mm512_add_epi32(
                    _mm512_add_epi32(_mm512_mullo_epi32(s256, src[c]), _mm512_mullo_epi32(keep, v[1 + c])), round);
                const __m512i q = _mm512_inserti64x4(
                    _mm512_castsi256_si512(k512_quotient8(_mm512_castsi512_si256(num), inv_lo)),
                    k512_quotient8(_mm512_extracti64x4_epi64(num, 1), inv_hi), 1);
                const __m512i colour = _mm512_mask_blend_epi32(fresh, q, src[c]);
                v[1 + c] = _mm512_mask_blend_epi32(skip, colour, v[1 + c]);
            }
        }
        const __m512i over = _mm512_srli_epi32(
            _mm512_sub_epi32(_mm512_slli_epi32(_mm512_add_epi32(cov, a), 16), _mm512_mullo_epi32(cov, a)), 16);
        v[0] = _mm512_mask_blend_epi32(skip, over, a);
        const __m512i first = k512_words(v[0], v[1]);
        const __m512i second = CH == 3 ? k512_words(v[2], v[3]) : green_red;
        for (int k = 0; k < 3; ++k)
            _mm512_mask_storeu_epi16(cell + 32 * k, k512_scatter.written[k],
                                     _mm512_permutex2var_epi16(first, k512_table(k512_scatter.at[k]), second));
    }
    return n;
}

#else

int kernel_normal_avx512_blocks(const c_dab_row*)
{
    return 0;
}

#endif

} // namespace paint
