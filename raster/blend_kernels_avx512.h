// The AVX-512 form of the alpha-combining 'norm' kernel, chosen at run time on processors that
// have AVX-512 (foundation and byte-word instructions) besides AVX2 and FMA.  It is the AVX2
// loop of blend_kernels_avx2.h on sixteen pixels a block, with the same arithmetic lane by
// lane, so it gives the same bytes; the alpha-keeping kernel keeps its AVX2 loop.
#pragma once

#include "raster/blend_kernels_avx2.h"

#if QV_BLEND_AVX2
#define QV_BLEND_AVX512 1
#define QV_AVX512_FN __attribute__((target("avx512f,avx512bw,avx2,fma")))
#else
#define QV_BLEND_AVX512 0
#endif

// GCC 12 takes the undefined vectors inside its AVX-512 intrinsics for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace paint {
namespace blendk {

#if QV_BLEND_AVX512

QV_AVX512_FN inline __m512i load_px16(const std::uint8_t* p)
{
#if QV_GRAY
    return _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
#else
    return _mm512_loadu_si512(p);
#endif
}

QV_AVX512_FN inline void store_px16(std::uint8_t* p, __m512i v)
{
#if QV_GRAY
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtepi32_epi16(v));
#else
    _mm512_storeu_si512(p, v);
#endif
}

// The alphas of sixteen lanes through a table of a kind known at compile time, as map_alpha8.
template <table_kind Kind>
QV_AVX512_FN inline __m512i map_alpha16(const alpha_map& map, __m512i scale, __m512i a)
{
    if constexpr (Kind == table_kind::identity) {
        (void)map;
        (void)scale;
        return a;
    } else if constexpr (Kind == table_kind::scaled) {
        (void)map;
        const __m512i x = _mm512_mullo_epi16(a, scale);
        return _mm512_mulhi_epu16(_mm512_add_epi32(x, _mm512_set1_epi32(1)), _mm512_set1_epi32(257));
    } else {
        (void)scale;
        return _mm512_i32gather_epi32(a, map.wide, 4);
    }
}

QV_AVX512_FN inline __m512i map_alpha16(const alpha_map& map, __m512i a)
{
    switch (map.kind) {
    case table_kind::identity: return a;
    case table_kind::scaled: return map_alpha16<table_kind::scaled>(map, _mm512_set1_epi32(map.scale), a);
    case table_kind::lookup: break;
    }
    return _mm512_i32gather_epi32(a, map.wide, 4);
}

// Byte k of every 32-bit lane moved to the lane's low byte, the other bytes 0.
QV_AVX512_FN inline __m512i channel_bytes16(int k)
{
    const char z = static_cast<char>(0x80);
    char m[16];
    for (int l = 0; l < 4; ++l)
        for (int j = 0; j < 4; ++j)
            m[4 * l + j] = j == 0 ? static_cast<char>(4 * l + k) : z;
    return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
}

// Stores sixteen pixels whose colour channels q[k] and alphas lie in 32-bit lanes, 0..255 each.
QV_AVX512_FN inline void store_channels16(std::uint8_t* p, const __m512i* q, __m512i alpha)
{
#if QV_GRAY
    store_px16(p, _mm512_or_si512(q[0], _mm512_slli_epi32(alpha, 8)));
#else
    // As store_channels8, in each 128-bit quarter.
    const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(q[0], q[1]), _mm512_packus_epi32(q[2], alpha));
    const __m512i order = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    store_px16(p, _mm512_shuffle_epi8(bytes, order));
#endif
}

// Sixteen pixels' colours (w s + (255 - w) d) / 255 truncated, with w and the alphas in 32-bit
// lanes, as easy_blend8: the colour edition pairs each source byte with its destination byte,
// both less 128, for one multiply-add by (w, 255 - w) a pair; the grayscale edition puts its
// grey pair in a lane's two 16-bit halves.  (x + 1) * 257 >> 16 is x / 255 for x up to 65025.
QV_AVX512_FN inline __m512i easy_blend16(__m512i s, __m512i d, __m512i w, __m512i alpha)
{
    const __m512i k255 = _mm512_set1_epi32(255);
    const __m512i k257 = _mm512_set1_epi16(257);
#if QV_GRAY
    const __m512i wv = _mm512_or_si512(w, _mm512_slli_epi32(_mm512_sub_epi32(k255, w), 16));
    const __m512i pair = _mm512_or_si512(_mm512_and_si512(s, k255), _mm512_slli_epi32(_mm512_and_si512(d, k255), 16));
    const __m512i x = _mm512_add_epi32(_mm512_madd_epi16(pair, wv), _mm512_set1_epi32(1));
    const __m512i q = _mm512_and_si512(_mm512_mulhi_epu16(x, k257), k255);
    return _mm512_or_si512(q, _mm512_slli_epi32(alpha, 8));
#else
    const __m512i wv = _mm512_or_si512(w, _mm512_slli_epi32(_mm512_sub_epi32(k255, w), 8));
    const __m512i w_lo = _mm512_shuffle_epi8(
        wv, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5)));
    const __m512i w_hi = _mm512_shuffle_epi8(
        wv, _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13)));
    const __m512i bias = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i sb = _mm512_xor_si512(s, bias), db = _mm512_xor_si512(d, bias);
    const __m512i back = _mm512_set1_epi16(32641);
    const __m512i q_lo = _mm512_mulhi_epu16(
        _mm512_add_epi16(_mm512_maddubs_epi16(w_lo, _mm512_unpacklo_epi8(sb, db)), back), k257);
    const __m512i q_hi = _mm512_mulhi_epu16(
        _mm512_add_epi16(_mm512_maddubs_epi16(w_hi, _mm512_unpackhi_epi8(sb, db)), back), k257);
    const __m512i q = _mm512_packus_epi16(q_lo, q_hi);
    return _mm512_or_si512(_mm512_and_si512(q, _mm512_set1_epi32(0x00FFFFFF)), _mm512_slli_epi32(alpha, 24));
#endif
}

// The whole blocks of combine_norm_avx512, the tables' kinds fixed; each block takes the
// branch of combine_norm_blocks, with the same arithmetic.
template <table_kind SrcKind, bool DstIdentity>
QV_AVX512_FN void combine_norm_blocks16(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                                        const alpha_map& dmap, const alpha_map& smap)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i k255 = _mm512_set1_epi32(255);
    const __m512i colors = _mm512_set1_epi32(QV_GRAY ? 0xFF : 0x00FFFFFF);
    const __m512i scale = _mm512_set1_epi32(smap.scale);
    const __m512 f255 = _mm512_set1_ps(255.0f);
    const __m512 f1 = _mm512_set1_ps(1.0f);
    const __m512 f_inv255 = _mm512_set1_ps(1.0f / 255.0f);
    const __m512 f_half255 = _mm512_set1_ps(0.5f / 255.0f);
    __m512i low[CH];
    for (int k = 0; k < CH; ++k)
        low[k] = channel_bytes16(k);
    for (int i = 0; i + 16 <= n; i += 16) {
        const std::uint8_t* dp = dst + i * PB;
        const std::uint8_t* sp = src + i * PB;
        std::uint8_t* op = out + i * PB;
        const __m512i s = load_px16(sp);
        const __m512i d = load_px16(dp);
        const __m512i c = map_alpha16<SrcKind>(smap, scale, _mm512_srli_epi32(s, 8 * ALPHA));
        const __m512i da = _mm512_srli_epi32(d, 8 * ALPHA);
        const __m512i b = DstIdentity ? da : map_alpha16(dmap, da);
        const __mmask16 c_zero = _mm512_cmpeq_epi32_mask(c, zero);
        if (c_zero == 0xFFFF) {
            store_px16(op, DstIdentity ? d
                                       : _mm512_or_si512(_mm512_and_si512(d, colors),
                                                         _mm512_slli_epi32(b, 8 * ALPHA)));
            continue;
        }
        const __mmask16 b_zero = _mm512_cmpeq_epi32_mask(b, zero);
        if (b_zero == 0xFFFF) {
            const __m512i over = _mm512_or_si512(_mm512_and_si512(s, colors), _mm512_slli_epi32(c, 8 * ALPHA));
            store_px16(op, _mm512_mask_blend_epi32(c_zero, over, _mm512_and_si512(d, colors)));
            continue;
        }
        const __mmask16 b_full = _mm512_cmpeq_epi32_mask(b, k255);
        if ((c_zero | b_zero | b_full) == 0xFFFF) {
            // w = 0 where c = 0, else 255 where b = 0, else c.
            const __m512i w = _mm512_maskz_mov_epi32(static_cast<__mmask16>(~c_zero),
                                                     _mm512_mask_mov_epi32(c, b_zero, k255));
            store_px16(op, easy_blend16(s, d, w, _mm512_max_epi32(b, c)));
            continue;
        }
        const __m512 fc = _mm512_cvtepi32_ps(c);
        const __m512 fb0 = _mm512_cvtepi32_ps(b);
        const __m512 e = _mm512_maskz_mov_ps(c_zero, f1);
        const __m512 fa = _mm512_mul_ps(fc, f255);
        const __m512 fb = _mm512_fmadd_ps(fb0, _mm512_sub_ps(f255, fc), e);
        const __m512 fo = _mm512_add_ps(fa, fb);
        const __m512i alpha = _mm512_cvttps_epi32(_mm512_fmadd_ps(fo, f_inv255, f_half255));
        __m512i q[CH];
        for (int k = 0; k < CH; ++k) {
            const __m512 sk = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(s, low[k]));
            const __m512 dk = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(d, low[k]));
            const __m512 num = _mm512_fmadd_ps(fa, sk, _mm512_mul_ps(fb, dk));
            q[k] = _mm512_cvttps_epi32(_mm512_div_ps(num, fo));
        }
        store_channels16(op, q, alpha);
    }
}

// Alpha-combining 'norm' as combine_norm_avx2, sixteen pixels a block; the rows' last pixels
// (fewer than sixteen) and short rows take the AVX2 and SSE2 loops.
QV_AVX512_FN inline void combine_norm_avx512(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src,
                                             int n, const std::uint8_t* dst_table, const std::uint8_t* src_table)
{
    if (n < 64) {
        combine_norm_avx2(out, dst, src, n, dst_table, src_table);
        return;
    }
    alpha_map dmap, smap;
    prepare_alpha_map(dmap, dst_table);
    prepare_alpha_map(smap, src_table);
    const std::ptrdiff_t done = static_cast<std::ptrdiff_t>(n / 16) * 16 * PB;
    const bool dst_identity = dmap.kind == table_kind::identity;
    switch (smap.kind) {
    case table_kind::identity:
        (dst_identity ? combine_norm_blocks16<table_kind::identity, true>
                      : combine_norm_blocks16<table_kind::identity, false>)(out, dst, src, n, dmap, smap);
        break;
    case table_kind::scaled:
        (dst_identity ? combine_norm_blocks16<table_kind::scaled, true>
                      : combine_norm_blocks16<table_kind::scaled, false>)(out, dst, src, n, dmap, smap);
        break;
    case table_kind::lookup:
        (dst_identity ? combine_norm_blocks16<table_kind::lookup, true>
                      : combine_norm_blocks16<table_kind::lookup, false>)(out, dst, src, n, dmap, smap);
        break;
    }
    if (n % 16)
        combine_norm_sse2(out + done, dst + done, src + done, n % 16, dst_table, src_table);
}

#endif // QV_BLEND_AVX512

} // namespace blendk
} // namespace paint

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
