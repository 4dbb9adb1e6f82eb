#include "brush/kernel_normal_avx2.h"

#include "foundation/edition.h"
#include "platform/processor_features.h"

#include <cstdint>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QV_KERNEL_AVX2 1
#include <immintrin.h>
#define QV_KERNEL_AVX2_FN __attribute__((target("avx2,fma")))
#else
#define QV_KERNEL_AVX2 0
#endif

namespace paint {

bool normal_kernel_avx2_available()
{
#if QV_KERNEL_AVX2
    return platform::processor_has(platform::CPU_AVX2 | platform::CPU_FMA);
#else
    return false;
#endif
}

#if QV_KERNEL_AVX2

namespace {

// Eight cells at a time, their first four values (alpha, blue, green, red; alpha, grey and
// two unused values in the grayscale edition) each in a vector of 32-bit lanes.  Only those
// 8 bytes of a cell are read and written; the border and stroke marks stay as they are.

QV_KERNEL_AVX2_FN inline __m128i load_two_cells(const std::uint16_t* a, const std::uint16_t* b)
{
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(b)));
}

QV_KERNEL_AVX2_FN inline void load_cells8(const std::uint16_t* cell, __m256i* v)
{
    constexpr int C = CELL_VALUES;
    const __m128i x01 = load_two_cells(cell, cell + C);
    const __m128i x23 = load_two_cells(cell + 2 * C, cell + 3 * C);
    const __m128i x45 = load_two_cells(cell + 4 * C, cell + 5 * C);
    const __m128i x67 = load_two_cells(cell + 6 * C, cell + 7 * C);
    // [a0 a2 b0 b2 g0 g2 r0 r2], then [a0 a1 a2 a3 b0 b1 b2 b3] and [g0 .. g3 r0 .. r3].
    const __m128i t0 = _mm_unpacklo_epi16(x01, x23), t1 = _mm_unpackhi_epi16(x01, x23);
    const __m128i t2 = _mm_unpacklo_epi16(x45, x67), t3 = _mm_unpackhi_epi16(x45, x67);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
    v[0] = _mm256_cvtepu16_epi32(_mm_unpacklo_epi64(u0, u2));
    v[1] = _mm256_cvtepu16_epi32(_mm_unpackhi_epi64(u0, u2));
    v[2] = _mm256_cvtepu16_epi32(_mm_unpacklo_epi64(u1, u3));
    v[3] = _mm256_cvtepu16_epi32(_mm_unpackhi_epi64(u1, u3));
}

// The low 16 bits of eight lanes, in order (a 16-bit store keeps them).
QV_KERNEL_AVX2_FN inline __m128i low16(__m256i v)
{
    const __m256i m = _mm256_and_si256(v, _mm256_set1_epi32(0xFFFF));
    return _mm_packus_epi32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
}

// The low half of x to a, the high half to b; cells are 2-byte aligned, and both stores take
// any address (movq, movhps).
QV_KERNEL_AVX2_FN inline void store_two_cells(std::uint16_t* a, std::uint16_t* b, __m128i x)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a), x);
    _mm_storeh_pi(reinterpret_cast<__m64*>(b), _mm_castsi128_ps(x));
}

QV_KERNEL_AVX2_FN inline void store_cells8(std::uint16_t* cell, const __m256i* v)
{
    constexpr int C = CELL_VALUES;
    const __m128i a = low16(v[0]), b = low16(v[1]), g = low16(v[2]), r = low16(v[3]);
    const __m128i u0 = _mm_unpacklo_epi16(a, b), u1 = _mm_unpackhi_epi16(a, b);
    const __m128i w0 = _mm_unpacklo_epi16(g, r), w1 = _mm_unpackhi_epi16(g, r);
    store_two_cells(cell, cell + C, _mm_unpacklo_epi32(u0, w0));
    store_two_cells(cell + 2 * C, cell + 3 * C, _mm_unpackhi_epi32(u0, w0));
    store_two_cells(cell + 4 * C, cell + 5 * C, _mm_unpacklo_epi32(u1, w1));
    store_two_cells(cell + 6 * C, cell + 7 * C, _mm_unpackhi_epi32(u1, w1));
}

// The 8-bit weight (x * 257 + 127) >> 16 of 16-bit values.
QV_KERNEL_AVX2_FN inline __m256i w8(__m256i x)
{
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(x, 8), x), _mm256_set1_epi32(127)), 16);
}

// num / den truncated for four unsigned 32-bit numerators, inv = 1.0 / den with den between
// 1 and 2^17.  The numerator is exact as a double, the fused product lies within 2^-28 of the
// quotient (below 2^24), and a quotient that is not whole lies at least 2^-17 below the next
// whole number: adding 2^-24 and truncating gives the integer quotient.
QV_KERNEL_AVX2_FN inline __m128i quotient4(__m128i num, __m256d inv)
{
    const __m256d x = _mm256_add_pd(
        _mm256_cvtepi32_pd(_mm_xor_si128(num, _mm_set1_epi32(static_cast<int>(0x80000000u)))),
        _mm256_set1_pd(2147483648.0));
    return _mm256_cvttpd_epi32(_mm256_fmadd_pd(x, inv, _mm256_set1_pd(0x1p-24)));
}

QV_KERNEL_AVX2_FN inline __m256i quotient8(__m256i num, __m256d inv_lo, __m256d inv_hi)
{
    return _mm256_set_m128i(quotient4(_mm256_extracti128_si256(num, 1), inv_hi),
                            quotient4(_mm256_castsi256_si128(num), inv_lo));
}

// Byte shuffles that pick value 3j + c (channel c of pixel j) of 24 packed values for lane j,
// from the k-th of the three 16-byte blocks holding them (zero where the value lies in another
// block): shuffles[c][k].
struct packed_source_shuffles {
    alignas(16) std::uint8_t bytes[3][3][16];
    constexpr packed_source_shuffles() : bytes()
    {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 8; ++j) {
                    const int at = 3 * j + c - 8 * k;
                    const bool here = at >= 0 && at < 8;
                    bytes[c][k][2 * j] = static_cast<std::uint8_t>(here ? 2 * at : 0x80);
                    bytes[c][k][2 * j + 1] = static_cast<std::uint8_t>(here ? 2 * at + 1 : 0x80);
                }
    }
};
constexpr packed_source_shuffles packed_shuffles{};

// Channel c of eight pixels whose three values lie packed in blocks v[0 .. 2], as 32-bit lanes.
QV_KERNEL_AVX2_FN inline __m256i packed_channel8(const __m128i* v, int c)
{
    const auto mask = [c](int k) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(packed_shuffles.bytes[c][k]));
    };
    const __m128i x = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], mask(0)), _mm_shuffle_epi8(v[1], mask(1))),
                                   _mm_shuffle_epi8(v[2], mask(2)));
    return _mm256_cvtepu16_epi32(x);
}

// The colour source of pixels i .. i + 7 as 32-bit lanes, channel by channel.
QV_KERNEL_AVX2_FN inline void load_sources8(const std::uint16_t* src, int stride, __m256i* out)
{
    if (stride == 3) {
        // Three values a pixel, packed: the 48 bytes of the eight pixels in three loads.
        const __m128i v[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16))};
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            out[c] = packed_channel8(v, c);
        return;
    }
#if QV_GRAY
    out[0] = _mm256_setr_epi32(src[0], src[stride], src[2 * stride], src[3 * stride], src[4 * stride],
                               src[5 * stride], src[6 * stride], src[7 * stride]);
#else
    // Blue and green, then green and red of each pixel: both gathers stay inside its three
    // values.
    const __m256i at = _mm256_mullo_epi32(_mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14),
                                          _mm256_set1_epi32(stride));
    const __m256i bg = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), at, 1);
    const __m256i gr = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src + 1), at, 1);
    out[0] = _mm256_and_si256(bg, _mm256_set1_epi32(0xFFFF));
    out[1] = _mm256_srli_epi32(bg, 16);
    out[2] = _mm256_srli_epi32(gr, 16);
#endif
}

} // namespace

// The plain loop's formulas, lane by lane in 32-bit arithmetic that wraps as the plain loop's
// unsigned arithmetic does: s = w8(cov), nothing where s = 0; d = w8(A); the colour is the
// source where d = 0, else (256 s sc + (256 d - m) c + r) / (256 (s + d) - m), with
// m = (d s 257 + 128) >> 8 and r = 65534 (the grayscale edition: m = d s, r = 32768); the alpha
// (65536 (cov + A) - cov A) >> 16.
QV_KERNEL_AVX2_FN int kernel_normal_avx2_blocks(const c_dab_row* row)
{
    constexpr int CH = COLOR_CHANNELS;
    const int n = row->count & ~7;
    const int stride = row->colour_stride;
    const __m256i zero = _mm256_setzero_si256();
#if QV_GRAY
    const __m256i round = _mm256_set1_epi32(32768);
#else
    const __m256i round = _mm256_set1_epi32(65534);
#endif
    __m256i src[CH] = {};
    if (stride == 0)
        for (int c = 0; c < CH; ++c)
            src[c] = _mm256_set1_epi32(row->colour_source[c]);
    const __m256d one = _mm256_set1_pd(1.0);
    for (int i = 0; i < n; i += 8) {
        const __m256i cov =
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row->coverage + i)));
        const __m256i s = w8(cov);
        const __m256i skip = _mm256_cmpeq_epi32(s, zero);
        if (_mm256_movemask_epi8(skip) == -1)
            continue;
        std::uint16_t* cell = row->cells + static_cast<std::ptrdiff_t>(i) * CELL_VALUES;
        __m256i v[4];
        load_cells8(cell, v);
        const __m256i a = v[0];
        const __m256i d = w8(a);
        const __m256i ds = _mm256_mullo_epi32(d, s);
#if QV_GRAY
        const __m256i m = ds;
#else
        const __m256i m = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(ds, 8), ds), _mm256_set1_epi32(128)), 8);
#endif
        const __m256i fresh = _mm256_cmpeq_epi32(d, zero);
        if (stride != 0)
            load_sources8(row->colour_source + static_cast<std::ptrdiff_t>(i) * stride, stride, src);
        if (_mm256_movemask_epi8(fresh) == -1) {
            // Eight empty cells (a first coat): the colour is the source's, no division.
            for (int c = 0; c < CH; ++c)
                v[1 + c] = _mm256_blendv_epi8(src[c], v[1 + c], skip);
        } else {
            const __m256i d256 = _mm256_slli_epi32(d, 8);
            const __m256i s256 = _mm256_slli_epi32(s, 8);
            const __m256i den = _mm256_sub_epi32(_mm256_add_epi32(s256, d256), m);
            const __m256i keep = _mm256_sub_epi32(d256, m);
            const __m256d inv_lo = _mm256_div_pd(one, _mm256_cvtepi32_pd(_mm256_castsi256_si128(den)));
            const __m256d inv_hi = _mm256_div_pd(one, _mm256_cvtepi32_pd(_mm256_extracti128_si256(den, 1)));
            for (int c = 0; c < CH; ++c) {
                const __m256i num = _mm256_add_epi32(
                    _mm256_add_epi32(_mm256_mullo_epi32(s256, src[c]), _mm256_mullo_epi32(keep, v[1 + c])), round);
                const __m256i colour = _mm256_blendv_epi8(quotient8(num, inv_lo, inv_hi), src[c], fresh);
                v[1 + c] = _mm256_blendv_epi8(colour, v[1 + c], skip);
            }
        }
        const __m256i over = _mm256_srli_epi32(
            _mm256_sub_epi32(_mm256_slli_epi32(_mm256_add_epi32(cov, a), 16), _mm256_mullo_epi32(cov, a)), 16);
        v[0] = _mm256_blendv_epi8(over, a, skip);
        store_cells8(cell, v);
    }
    return n;
}

#else

int kernel_normal_avx2_blocks(const c_dab_row*)
{
    return 0;
}

#endif

} // namespace paint
