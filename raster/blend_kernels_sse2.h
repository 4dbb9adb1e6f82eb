// SSE2 forms of the hottest blend loops: the 'norm' kernel of both families and the kernels of
// both families of the per-channel modes.  SSE2 is the
// baseline of the x86-64 target, so these are chosen whenever the compiler targets it; the
// plain loops of blend_kernels.h stay built beside them (other targets, tails of rows, and the
// tests, which check both forms against the same reference bit for bit).
//
// A 16-byte block holds 4 pixels in the colour edition and 8 in the grayscale edition.
#pragma once

#include "raster/blend_kernels.h"

#if defined(__SSE2__)
#define QV_BLEND_SSE2 1
#include <emmintrin.h>
#else
#define QV_BLEND_SSE2 0
#endif

#include <cstring>

namespace paint {
namespace blendk {

#if QV_BLEND_SSE2

// Pixels of one 16-byte block.
constexpr int BLOCK_PIXELS = 16 / PB;

inline std::uint32_t load_u32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// 0xFF in the colour bytes of every pixel, 0 in the alpha bytes.
inline __m128i color_byte_mask()
{
    return QV_GRAY ? _mm_set1_epi16(0x00FF) : _mm_set1_epi32(0x00FFFFFF);
}

// The weights of the block of pixels starting at `w`, each spread over its pixel's colour
// bytes, 0 in the alpha bytes.  `safe16` says that 16 bytes may be read from `w`.
inline __m128i block_weights(const std::uint8_t* w, int step, bool safe16)
{
    if (step == PB && safe16) {
        // The weight is the first byte of each pixel-sized group (the source alpha, usually).
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
#if QV_GRAY
        return _mm_and_si128(v, _mm_set1_epi16(0x00FF));
#else
        v = _mm_and_si128(v, _mm_set1_epi32(0xFF));
        return _mm_or_si128(_mm_or_si128(v, _mm_slli_epi32(v, 8)), _mm_slli_epi32(v, 16));
#endif
    }
    std::uint8_t packed[BLOCK_PIXELS];
    if (step == 1) {
        std::memcpy(packed, w, BLOCK_PIXELS);
    } else {
        for (int k = 0; k < BLOCK_PIXELS; ++k)
            packed[k] = w[k * step];
    }
#if QV_GRAY
    __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(packed));
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
#else
    __m128i v = _mm_cvtsi32_si128(static_cast<int>(load_u32(packed)));
    v = _mm_unpacklo_epi8(v, v);
    v = _mm_unpacklo_epi16(v, v);
    return _mm_and_si128(v, color_byte_mask());
#endif
}

// Eight 16-bit lanes of the alpha-keeping 'norm' blend.  With k = 257 w the plain loop
// computes d + ((k (s - d) + 256) >> 16), which equals (257 m + d + 256) >> 16 for
// m = s w + d (255 - w) <= 65025; splitting 257 m = 256 m + m keeps every step in 16 bits:
// (m + ((m + d) >> 8) + 1) >> 8.  A lane with w = 0 (the alpha lanes) keeps d.
inline __m128i keep_norm_lanes(__m128i s, __m128i d, __m128i w)
{
    const __m128i w_rest = _mm_xor_si128(w, _mm_set1_epi16(0x00FF));
    const __m128i m = _mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(d, w_rest));
    const __m128i t = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(m, d), 8), _mm_set1_epi16(1));
    return _mm_srli_epi16(_mm_add_epi16(m, t), 8);
}

// Where the weights of a block come from.
enum class weights_from { source_alpha, packed, strided };

// The weights of one block as the even and the odd bytes' 16-bit lanes take them (see
// keep_norm_blocks), and whether they are all 0 or all 255.
struct block_weight_lanes {
    __m128i even, odd;
    bool none, full;
};

template <weights_from From>
inline block_weight_lanes keep_weights(__m128i s, const std::uint8_t* w, int step, bool safe16)
{
    const __m128i even = _mm_set1_epi16(0x00FF);
    if constexpr (From == weights_from::source_alpha) {
        (void)w;
        (void)step;
        (void)safe16;
        // The weights are the alphas of the source pixels just loaded.
#if QV_GRAY
        const __m128i a = _mm_srli_epi16(s, 8);
        const __m128i odd = _mm_setzero_si128();
#else
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i odd = a; // green, then alpha with weight 0
#endif
        const bool none = _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF;
        const bool full = _mm_movemask_epi8(_mm_cmpeq_epi32(
                              a, QV_GRAY ? _mm_set1_epi16(255) : _mm_set1_epi32(255))) == 0xFFFF;
        return {QV_GRAY ? a : _mm_or_si128(a, _mm_slli_epi32(a, 16)), odd, none, full};
    } else {
        (void)s;
        const __m128i wv = block_weights(w, From == weights_from::packed ? 1 : step, safe16);
        const bool none = _mm_movemask_epi8(_mm_cmpeq_epi8(wv, _mm_setzero_si128())) == 0xFFFF;
        const bool full = _mm_movemask_epi8(_mm_cmpeq_epi8(wv, color_byte_mask())) == 0xFFFF;
        return {_mm_and_si128(wv, even), _mm_srli_epi16(wv, 8), none, full};
    }
}

// The even bytes (blue and red, or grey) and the odd bytes (green and alpha, or alpha) each
// fill eight 16-bit lanes; the grayscale edition's odd bytes are all alpha and stay as they
// are.
template <weights_from From>
inline void keep_norm_blocks(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w,
                             int step, int n)
{
    const __m128i colors = color_byte_mask();
    const __m128i even = _mm_set1_epi16(0x00FF);
    // The last byte of the weights that may be read.
    const std::ptrdiff_t w_last = static_cast<std::ptrdiff_t>(n - 1) * step;
    int i = 0;
    for (; i + BLOCK_PIXELS <= n; i += BLOCK_PIXELS) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * step;
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i * PB);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * PB));
        const block_weight_lanes wl = keep_weights<From>(s, w + at, step, at + 15 <= w_last);
        if (wl.none)
            continue; // transparent source pixels leave the destination as it is
        const __m128i d = _mm_loadu_si128(dp);
        if (wl.full) {
            // Weight 255 gives s exactly.
            _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(colors, s),
                                              _mm_andnot_si128(colors, d)));
            continue;
        }
        const __m128i e = keep_norm_lanes(_mm_and_si128(s, even), _mm_and_si128(d, even), wl.even);
#if QV_GRAY
        (void)wl.odd;
        _mm_storeu_si128(dp, _mm_or_si128(e, _mm_andnot_si128(even, d)));
#else
        const __m128i o = keep_norm_lanes(_mm_srli_epi16(s, 8), _mm_srli_epi16(d, 8), wl.odd);
        _mm_storeu_si128(dp, _mm_or_si128(e, _mm_slli_epi16(o, 8)));
#endif
    }
    keep_norm(dst + i * PB, src + i * PB, w + static_cast<std::ptrdiff_t>(i) * step, step, n - i);
}

// Alpha-keeping 'norm': d = d + ((w * 257 * (s - d) + 256) >> 16) per colour channel.
inline void keep_norm_sse2(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w,
                           int step, int n)
{
    if (step == PB && w == src + ALPHA)
        keep_norm_blocks<weights_from::source_alpha>(dst, src, w, step, n);
    else if (step == 1)
        keep_norm_blocks<weights_from::packed>(dst, src, w, step, n);
    else
        keep_norm_blocks<weights_from::strided>(dst, src, w, step, n);
}

// ---- Alpha-combining 'norm' ----
// Four pixels at a time, one pixel in each 32-bit lane (the grayscale edition widens its
// 2-byte pixels to lanes).

inline __m128i load_px4(const std::uint8_t* p)
{
#if QV_GRAY
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_setzero_si128());
#else
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
#endif
}

inline void store_px4(std::uint8_t* p, __m128i v)
{
#if QV_GRAY
    // Every lane is below 2^16: sign-extend the low halves so the signed pack keeps them.
    v = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(v, v));
#else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
#endif
}

// The alpha of each lane mapped through a table (a table known to be the identity is not read).
inline __m128i mapped_alpha4(__m128i px, const std::uint8_t* bytes, const std::uint8_t* table,
                             bool identity)
{
    if (identity)
        return _mm_srli_epi32(px, 8 * ALPHA);
    return _mm_setr_epi32(table[bytes[ALPHA]], table[bytes[PB + ALPHA]],
                          table[bytes[2 * PB + ALPHA]], table[bytes[3 * PB + ALPHA]]);
}

inline bool is_identity_table(const std::uint8_t* table)
{
    return std::memcmp(table, blend_identity_table, sizeof blend_identity_table) == 0;
}

// The mapped alphas of eight pixels in 16-bit lanes.
inline __m128i mapped_alpha8(__m128i lo, __m128i hi, const std::uint8_t* bytes,
                             const std::uint8_t* table, bool identity)
{
    if (identity)
        return _mm_packs_epi32(_mm_srli_epi32(lo, 8 * ALPHA), _mm_srli_epi32(hi, 8 * ALPHA));
    // Runs of transparent or opaque pixels map one alpha.
    constexpr int alpha_bits = QV_GRAY ? 0x2222 : 0x8888;
    const __m128i zero = _mm_setzero_si128(), ones = _mm_cmpeq_epi8(zero, zero);
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(lo, zero)) & _mm_movemask_epi8(_mm_cmpeq_epi8(hi, zero))
         & alpha_bits) == alpha_bits)
        return _mm_set1_epi16(table[0]);
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(lo, ones)) & _mm_movemask_epi8(_mm_cmpeq_epi8(hi, ones))
         & alpha_bits) == alpha_bits)
        return _mm_set1_epi16(table[255]);
    __m128i v = _mm_cvtsi32_si128(table[bytes[ALPHA]]);
    v = _mm_insert_epi16(v, table[bytes[PB + ALPHA]], 1);
    v = _mm_insert_epi16(v, table[bytes[2 * PB + ALPHA]], 2);
    v = _mm_insert_epi16(v, table[bytes[3 * PB + ALPHA]], 3);
    v = _mm_insert_epi16(v, table[bytes[4 * PB + ALPHA]], 4);
    v = _mm_insert_epi16(v, table[bytes[5 * PB + ALPHA]], 5);
    v = _mm_insert_epi16(v, table[bytes[6 * PB + ALPHA]], 6);
    return _mm_insert_epi16(v, table[bytes[7 * PB + ALPHA]], 7);
}

// Over an opaque destination (b = 255) o is 65025 and the division is by 255 on 16-bit lanes:
// out = (c s + (255 - c) d) / 255 truncated, with x / 255 = (x + 1 + (x >> 8)) >> 8 for every
// x <= 65025.  `c` holds each lane's weight.
inline __m128i over_opaque_lanes(__m128i s, __m128i d, __m128i c)
{
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, c),
                                    _mm_mullo_epi16(d, _mm_xor_si128(c, _mm_set1_epi16(0xFF))));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// Eight pixels over opaque destination pixels, alpha 255; c holds their source weights.
inline void combine_norm_opaque8(std::uint8_t* out, const std::uint8_t* dp,
                                 const std::uint8_t* sp, __m128i c)
{
    const __m128i even = _mm_set1_epi16(0x00FF);
#if QV_GRAY
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    const __m128i q = over_opaque_lanes(_mm_and_si128(s, even), _mm_and_si128(d, even), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(q, _mm_set1_epi16(-256)));
#else
    for (int h = 0; h < 2; ++h) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + 16 * h));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 16 * h));
        // Each pixel's weight in both of its 16-bit lanes.
        const __m128i ch = h ? _mm_unpackhi_epi16(c, c) : _mm_unpacklo_epi16(c, c);
        const __m128i e = over_opaque_lanes(_mm_and_si128(s, even), _mm_and_si128(d, even), ch);
        const __m128i o = over_opaque_lanes(_mm_srli_epi16(s, 8), _mm_srli_epi16(d, 8), ch);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * h),
                         _mm_or_si128(_mm_or_si128(e, _mm_slli_epi16(o, 8)),
                                      _mm_set1_epi32(static_cast<int>(0xFF000000u))));
    }
#endif
}

// num / o truncated, for whole numbers 0 <= num < 255 o < 2^24 and 0 < o <= 65025, all exact
// as floats: a true quotient that is not whole lies at least 1 / o > 2^-16 below the next
// integer, more than half a float step below 256, so the correctly rounded float quotient
// truncates to the exact one.
inline __m128i div_lanes(__m128 num, __m128 o)
{
    return _mm_cvttps_epi32(_mm_div_ps(num, o));
}

// Alpha-combining 'norm': with b, c the mapped alphas, m = b c, o = 255 (b + c) - m, each
// channel out = (255 c s + b (255 - c) d) / o, truncated; alpha (o * 257 + 255) >> 16.
// The dividend is below 255 o < 2^24, so it is exact as a float; div_lanes divides.
// Pixels with c = 0 take the destination colour and alpha b; c = 255 gives s with alpha 255,
// and b = 0 (with c > 0) gives s with alpha c; b = 255 divides by 255 (combine_norm_opaque8).
inline void combine_norm_sse2(std::uint8_t* out, const std::uint8_t* dst,
                              const std::uint8_t* src, int n, const std::uint8_t* dst_table,
                              const std::uint8_t* src_table)
{
    // Comparing a table costs as much as gathering through it for a few dozen pixels.
    const bool dst_identity = dst_table == blend_identity_table
                              || (n >= 64 && is_identity_table(dst_table));
    const bool src_identity = src_table == blend_identity_table
                              || (n >= 64 && is_identity_table(src_table));
    const __m128i zero = _mm_setzero_si128();
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i colors = _mm_set1_epi32(QV_GRAY ? 0xFF : 0x00FFFFFF);
    const __m128i k255 = _mm_set1_epi16(255);
    int i = 0;
    // Eight pixels at a time: the per-pixel alpha arithmetic runs on 16-bit lanes (every
    // value stays below 2^16), the colour channels on two sets of four 32-bit lanes.
    for (; i + 8 <= n; i += 8) {
        const std::uint8_t* dp = dst + i * PB;
        const std::uint8_t* sp = src + i * PB;
        std::uint8_t* op = out + i * PB;
        const __m128i s[2] = {load_px4(sp), load_px4(sp + 4 * PB)};
        const __m128i c = mapped_alpha8(s[0], s[1], sp, src_table, src_identity);
        const __m128i c_zero = _mm_cmpeq_epi16(c, zero);
        const int zero_lanes = _mm_movemask_epi8(c_zero);
        const __m128i d[2] = {load_px4(dp), load_px4(dp + 4 * PB)};
        const __m128i b = mapped_alpha8(d[0], d[1], dp, dst_table, dst_identity);
        if (zero_lanes == 0xFFFF) {
            for (int h = 0; h < 2; ++h) {
                const __m128i bh = h ? _mm_unpackhi_epi16(b, zero) : _mm_unpacklo_epi16(b, zero);
                store_px4(op + 4 * h * PB, _mm_or_si128(_mm_and_si128(d[h], colors),
                                                        _mm_slli_epi32(bh, 8 * ALPHA)));
            }
            continue;
        }
        if (zero_lanes == 0) {
            // s with alpha 255 where c = 255, with alpha c where b = 0.
            const __m128i plain_s = _mm_or_si128(_mm_cmpeq_epi16(c, k255), _mm_cmpeq_epi16(b, zero));
            if (_mm_movemask_epi8(plain_s) == 0xFFFF) {
                for (int h = 0; h < 2; ++h) {
                    const __m128i ch = h ? _mm_unpackhi_epi16(c, zero) : _mm_unpacklo_epi16(c, zero);
                    store_px4(op + 4 * h * PB, _mm_or_si128(_mm_and_si128(s[h], colors),
                                                            _mm_slli_epi32(ch, 8 * ALPHA)));
                }
                continue;
            }
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(b, k255)) == 0xFFFF) {
            combine_norm_opaque8(op, dp, sp, c);
            continue;
        }
        const __m128i m = _mm_mullo_epi16(b, c);
        const __m128i bc = _mm_add_epi16(b, c);
        const __m128i o = _mm_or_si128(_mm_sub_epi16(_mm_sub_epi16(_mm_slli_epi16(bc, 8), bc), m),
                                       _mm_and_si128(c_zero, _mm_set1_epi16(1)));
        const __m128i r = _mm_mullo_epi16(b, _mm_sub_epi16(k255, c));
        const __m128i fc = _mm_sub_epi16(_mm_slli_epi16(c, 8), c);
        // o / 255 (o <= 65025): ((o + 1) * 257) >> 16.
        const __m128i alpha = _mm_mulhi_epu16(_mm_add_epi16(o, _mm_set1_epi16(1)),
                                              _mm_set1_epi16(257));
        for (int h = 0; h < 2; ++h) {
            auto widen = [h, zero](__m128i x) {
                return h ? _mm_unpackhi_epi16(x, zero) : _mm_unpacklo_epi16(x, zero);
            };
            const __m128 fo = _mm_cvtepi32_ps(widen(o));
            const __m128 fch = _mm_cvtepi32_ps(widen(fc));
            const __m128 frh = _mm_cvtepi32_ps(widen(r));
            __m128i res = _mm_slli_epi32(widen(alpha), 8 * ALPHA);
            for (int k = 0; k < CH; ++k) {
                const __m128 sk = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(s[h], 8 * k), byte));
                const __m128 dk = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(d[h], 8 * k), byte));
                const __m128 num = _mm_add_ps(_mm_mul_ps(sk, fch), _mm_mul_ps(dk, frh));
                res = _mm_or_si128(res, _mm_slli_epi32(div_lanes(num, fo), 8 * k));
            }
            if (zero_lanes) {
                const __m128i zero_h = h ? _mm_unpackhi_epi16(c_zero, c_zero)
                                         : _mm_unpacklo_epi16(c_zero, c_zero);
                const __m128i keep = _mm_or_si128(_mm_and_si128(d[h], colors),
                                                  _mm_slli_epi32(widen(b), 8 * ALPHA));
                res = _mm_or_si128(_mm_and_si128(zero_h, keep), _mm_andnot_si128(zero_h, res));
            }
            store_px4(op + 4 * h * PB, res);
        }
    }
    if (i < n) {
        combine_row<channel_mix<mode_norm>>(out + i * PB, dst + i * PB, src + i * PB, n - i,
                                            tables_lookup{dst_table, src_table});
    }
}

// ---- Alpha-combining kernels of the other per-channel modes ----
// f(s, d) of a mode on four lanes at a time; every value, constant and intermediate lives in
// the low 16 bits of its 32-bit lane (the high halves stay 0 through every 16-bit operation).

// x / 255 for 0 <= x <= 65025: ((x + 1) * 257) >> 16.
inline __m128i div255_lanes(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi32(1)), _mm_set1_epi32(257));
}

inline __m128i lanes_255() { return _mm_set1_epi32(255); }

// Where `mask` is set a, else b.
inline __m128i select_lanes(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The overlay formula with the test on t (d for overlay, s for hard light).
inline __m128i overlay_lanes(__m128i s, __m128i d, __m128i t)
{
    const __m128i k = lanes_255();
    const __m128i low = div255_lanes(_mm_mullo_epi16(_mm_add_epi16(d, d), s));
    const __m128i rd = _mm_sub_epi16(k, d), rs = _mm_sub_epi16(k, s);
    const __m128i high = _mm_sub_epi16(k, div255_lanes(_mm_mullo_epi16(_mm_add_epi16(rd, rd), rs)));
    return select_lanes(_mm_cmplt_epi32(t, _mm_set1_epi32(128)), low, high);
}

// simd_mode<M>::f gives M::f on lanes; modes without one use the plain loop.
template <class M>
struct simd_mode {
    static constexpr bool available = false;
};
template <>
struct simd_mode<mode_mul> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return div255_lanes(_mm_mullo_epi16(s, d)); }
};
template <>
struct simd_mode<mode_scrn> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d)
    {
        const __m128i k = lanes_255();
        return _mm_sub_epi16(
            k, div255_lanes(_mm_mullo_epi16(_mm_sub_epi16(k, s), _mm_sub_epi16(k, d))));
    }
};
template <>
struct simd_mode<mode_over> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return overlay_lanes(s, d, d); }
};
template <>
struct simd_mode<mode_hlit> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return overlay_lanes(s, d, s); }
};
template <>
struct simd_mode<mode_lddg> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return _mm_min_epi16(_mm_add_epi16(s, d), lanes_255()); }
};
template <>
struct simd_mode<mode_sub> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return _mm_subs_epu16(d, s); }
};
template <>
struct simd_mode<mode_lbrn> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return _mm_subs_epu16(_mm_add_epi16(s, d), lanes_255()); }
};
template <>
struct simd_mode<mode_llit> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d)
    {
        const __m128i sum = _mm_add_epi16(d, _mm_add_epi16(s, s));
        return _mm_min_epi16(_mm_subs_epu16(sum, lanes_255()), lanes_255());
    }
};
template <>
struct simd_mode<mode_plit> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d)
    {
        const __m128i s2 = _mm_add_epi16(s, s);
        return select_lanes(_mm_cmplt_epi32(s, _mm_set1_epi32(128)), _mm_min_epi16(s2, d),
                            _mm_max_epi16(_mm_sub_epi16(s2, lanes_255()), d));
    }
};
// The dividing modes divide as floats.  Where a quotient is used, its dividend is a whole
// number below 2^16 and its divisor one from 1 to 256, so a quotient below 256 that is not
// whole lies at least 1/256 below the next integer, far more than the correctly rounded float
// quotient can be off, and truncates to the integer quotient; larger ones are clamped.  Lanes
// whose quotient is masked off may divide anything.
inline __m128i quotient_lanes(__m128i num, __m128i den)
{
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(num), _mm_cvtepi32_ps(den)));
}

// Unsigned minimum and maximum of lanes below 2^16 (SSE2 compares only signed values).
inline __m128i min_lanes(__m128i a, __m128i b)
{
    return select_lanes(_mm_cmplt_epi32(a, b), a, b);
}
inline __m128i max_lanes(__m128i a, __m128i b)
{
    return select_lanes(_mm_cmpgt_epi32(a, b), a, b);
}

template <>
struct simd_mode<mode_div> {
    static constexpr bool available = true;
    // min(255, 256 d / (256 - s))
    static __m128i f(__m128i s, __m128i d)
    {
        const __m128i q = quotient_lanes(_mm_slli_epi32(d, 8), _mm_sub_epi32(_mm_set1_epi32(256), s));
        return min_lanes(q, lanes_255());
    }
};
template <>
struct simd_mode<mode_idiv> {
    static constexpr bool available = true;
    // 0 where s + d < 255, else 255 - (255 - d) 255 / s; where s = 0 (and so d = 255) the
    // dividend is 0 and a divisor of 1 gives 255.
    static __m128i f(__m128i s, __m128i d)
    {
        const __m128i k = lanes_255();
        const __m128i q = quotient_lanes(_mm_mullo_epi16(_mm_sub_epi32(k, d), k),
                                         max_lanes(s, _mm_set1_epi32(1)));
        return _mm_andnot_si128(_mm_cmplt_epi32(_mm_add_epi32(s, d), k), _mm_sub_epi32(k, q));
    }
};
template <>
struct simd_mode<mode_vlit> {
    static constexpr bool available = true;
    // s < 128: 0 where d <= 255 - 2 s, else (d - (255 - 2 s)) 255 / (2 s);
    // s >= 128: 255 d / (510 - 2 s) where d < 510 - 2 s, else 255.  The divisors that are 0
    // (s = 0, and s = 255) belong to masked lanes: there d <= 255 and d >= 0.
    static __m128i f(__m128i s, __m128i d)
    {
        const __m128i k = lanes_255();
        const __m128i s2 = _mm_add_epi32(s, s);
        const __m128i burn_floor = _mm_sub_epi32(k, s2); // 255 - 2 s
        const __m128i burn = _mm_andnot_si128(
            _mm_cmpgt_epi32(_mm_add_epi32(burn_floor, _mm_set1_epi32(1)), d), // d <= 255 - 2 s
            quotient_lanes(_mm_mullo_epi16(_mm_sub_epi32(d, burn_floor), k), s2));
        const __m128i dodge_den = _mm_sub_epi32(_mm_set1_epi32(510), s2);
        const __m128i dodge =
            select_lanes(_mm_cmplt_epi32(d, dodge_den), quotient_lanes(_mm_mullo_epi16(d, k), dodge_den), k);
        return select_lanes(_mm_cmplt_epi32(s, _mm_set1_epi32(128)), burn, dodge);
    }
};
template <>
struct simd_mode<mode_dark> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return _mm_min_epi16(s, d); }
};
template <>
struct simd_mode<mode_lite> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d) { return _mm_max_epi16(s, d); }
};
template <>
struct simd_mode<mode_diff> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d)
    {
        return _mm_or_si128(_mm_subs_epu16(d, s), _mm_subs_epu16(s, d));
    }
};
template <>
struct simd_mode<mode_smud> {
    static constexpr bool available = true;
    static __m128i f(__m128i s, __m128i d)
    {
        const __m128i k = lanes_255();
        return div255_lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(k, d), s),
                                          _mm_mullo_epi16(_mm_sub_epi16(k, s), d)));
    }
};

// Alpha-keeping kernel of a per-channel mode M: d = (w f(s, d) + d (255 - w)) / 255 per colour
// channel, alpha untouched.  Both products and their sum stay within 255 * 255 < 2^16, so the
// lanes' 16-bit products and sums are exact.  A block whose four weights are 0 stays as it is
// (the formula gives d there).
template <class M>
void keep_mode_sse2(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w, int step,
                    int n)
{
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i full = lanes_255();
    const __m128i alpha_byte = _mm_set1_epi32(0xFF << (8 * ALPHA));
    const bool source_alpha = step == PB && w == src + ALPHA;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load_px4(src + i * PB);
        const std::uint8_t* wp = w + static_cast<std::ptrdiff_t>(i) * step;
        const __m128i wt = source_alpha ? _mm_srli_epi32(s, 8 * ALPHA)
                                        : _mm_setr_epi32(wp[0], wp[step], wp[2 * step], wp[3 * step]);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(wt, _mm_setzero_si128())) == 0xFFFF)
            continue;
        std::uint8_t* dp = dst + i * PB;
        const __m128i d = load_px4(dp);
        const __m128i wr = _mm_sub_epi16(full, wt);
        __m128i res = _mm_and_si128(d, alpha_byte);
        for (int k = 0; k < CH; ++k) {
            const __m128i sk = _mm_and_si128(_mm_srli_epi32(s, 8 * k), byte);
            const __m128i dk = _mm_and_si128(_mm_srli_epi32(d, 8 * k), byte);
            const __m128i fk = simd_mode<M>::f(sk, dk);
            const __m128i v =
                div255_lanes(_mm_add_epi16(_mm_mullo_epi16(wt, fk), _mm_mullo_epi16(dk, wr)));
            res = _mm_or_si128(res, _mm_slli_epi32(v, 8 * k));
        }
        store_px4(dp, res);
    }
    if (i < n)
        keep_row<channel_mix<M>>(dst + i * PB, src + i * PB,
                                 w + static_cast<std::ptrdiff_t>(i) * step, step, n - i);
}

// Alpha-combining kernel of a per-channel mode M: out = (c ((255 - b) s + b f(s, d)) +
// d (255 b - b c)) / o, alpha o / 255, with the float division of combine_norm_sse2 (the
// dividend is below 255 o < 2^24 and every partial sum is a whole number below it, so it is
// exact as a float).
template <class M>
void combine_mode_sse2(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src,
                       int n, const std::uint8_t* dst_table, const std::uint8_t* src_table)
{
    const bool dst_identity = dst_table == blend_identity_table
                              || (n >= 64 && is_identity_table(dst_table));
    const bool src_identity = src_table == blend_identity_table
                              || (n >= 64 && is_identity_table(src_table));
    const __m128i zero = _mm_setzero_si128();
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i full = _mm_set1_epi32(255);
    const __m128i colors = _mm_set1_epi32(QV_GRAY ? 0xFF : 0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint8_t* dp = dst + i * PB;
        const std::uint8_t* sp = src + i * PB;
        const __m128i d = load_px4(dp);
        const __m128i s = load_px4(sp);
        const __m128i b = mapped_alpha4(d, dp, dst_table, dst_identity);
        const __m128i c = mapped_alpha4(s, sp, src_table, src_identity);
        const __m128i c_zero = _mm_cmpeq_epi32(c, zero);
        const __m128i keep = _mm_or_si128(_mm_and_si128(d, colors), _mm_slli_epi32(b, 8 * ALPHA));
        const int zero_lanes = _mm_movemask_epi8(c_zero);
        if (zero_lanes == 0xFFFF) {
            store_px4(out + i * PB, keep);
            continue;
        }
        const __m128i m = _mm_mullo_epi16(b, c);
        const __m128i bc = _mm_add_epi32(b, c);
        const __m128i o = _mm_sub_epi32(_mm_sub_epi32(_mm_slli_epi32(bc, 8), bc), m);
        const __m128 fo = _mm_cvtepi32_ps(_mm_or_si128(o, _mm_and_si128(c_zero, _mm_set1_epi32(1))));
        const __m128 fcs = _mm_cvtepi32_ps(_mm_mullo_epi16(c, _mm_sub_epi32(full, b)));
        const __m128 fm = _mm_cvtepi32_ps(m);
        const __m128 fr = _mm_cvtepi32_ps(_mm_mullo_epi16(b, _mm_sub_epi32(full, c)));
        __m128i res = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(o, 8), o), full), 16);
        res = _mm_slli_epi32(res, 8 * ALPHA);
        for (int k = 0; k < CH; ++k) {
            const __m128i sk = _mm_and_si128(_mm_srli_epi32(s, 8 * k), byte);
            const __m128i dk = _mm_and_si128(_mm_srli_epi32(d, 8 * k), byte);
            const __m128i fk = simd_mode<M>::f(sk, dk);
            const __m128 num = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sk), fcs),
                                                     _mm_mul_ps(_mm_cvtepi32_ps(fk), fm)),
                                          _mm_mul_ps(_mm_cvtepi32_ps(dk), fr));
            const __m128i q = _mm_cvttps_epi32(_mm_div_ps(num, fo));
            res = _mm_or_si128(res, _mm_slli_epi32(q, 8 * k));
        }
        if (zero_lanes)
            res = select_lanes(c_zero, keep, res);
        store_px4(out + i * PB, res);
    }
    if (i < n) {
        combine_row<channel_mix<M>>(out + i * PB, dst + i * PB, src + i * PB, n - i,
                                    tables_lookup{dst_table, src_table});
    }
}

#endif // QV_BLEND_SSE2

} // namespace blendk
} // namespace paint
