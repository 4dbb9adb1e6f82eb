// AVX2 forms of the 'norm' kernel of both families and of the kernels of the commonest
// per-channel modes, chosen at run time on processors that have
// AVX2 and FMA (blend.cpp asks the processor once).  Every function here is compiled for those
// instructions through a target attribute, so the rest of the program keeps the baseline; the
// SSE2 and plain loops stay built beside them and finish the rows' tails.
//
// A 32-byte block holds 8 pixels in the colour edition and 16 in the grayscale edition.
#pragma once

#include "raster/blend_kernels_sse2.h"

#if QV_BLEND_SSE2 && (defined(__GNUC__) || defined(__clang__))
#define QV_BLEND_AVX2 1
#include <immintrin.h>
#define QV_AVX2_FN __attribute__((target("avx2,fma")))
#else
#define QV_BLEND_AVX2 0
#endif

namespace paint {
namespace blendk {

#if QV_BLEND_AVX2

// Pixels of one 32-byte block.
constexpr int WIDE_PIXELS = 32 / PB;

QV_AVX2_FN inline __m256i load8(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

QV_AVX2_FN inline void store8(std::uint8_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// ---- Alpha-keeping 'norm' ----

// keep_norm_lanes on sixteen 16-bit lanes.
QV_AVX2_FN inline __m256i keep_norm_lanes16(__m256i s, __m256i d, __m256i w)
{
    const __m256i w_rest = _mm256_xor_si256(w, _mm256_set1_epi16(0x00FF));
    const __m256i m = _mm256_add_epi16(_mm256_mullo_epi16(s, w), _mm256_mullo_epi16(d, w_rest));
    const __m256i t = _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(m, d), 8),
                                       _mm256_set1_epi16(1));
    return _mm256_srli_epi16(_mm256_add_epi16(m, t), 8);
}

// The weights of the block of pixels at `w`, each spread over its pixel's colour bytes and 0 in
// the alpha bytes; `From` is packed or strided.
template <weights_from From>
QV_AVX2_FN inline __m256i wide_block_weights(const std::uint8_t* w, int step)
{
    std::uint8_t packed[WIDE_PIXELS];
    const std::uint8_t* p = w;
    if constexpr (From == weights_from::strided) {
        for (int k = 0; k < WIDE_PIXELS; ++k)
            packed[k] = w[static_cast<std::ptrdiff_t>(k) * step];
        p = packed;
    } else {
        (void)step;
        (void)packed;
    }
#if QV_GRAY
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
#else
    const __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    return _mm256_or_si256(_mm256_or_si256(v, _mm256_slli_epi32(v, 8)), _mm256_slli_epi32(v, 16));
#endif
}

// The even bytes (blue and red, or grey) and the odd bytes (green and alpha, or alpha) each
// fill sixteen 16-bit lanes, as in keep_norm_blocks.
template <weights_from From>
QV_AVX2_FN void keep_norm_wide(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w,
                               int step, int n)
{
    const __m256i even = _mm256_set1_epi16(0x00FF);
    const __m256i colors = QV_GRAY ? even : _mm256_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + WIDE_PIXELS <= n; i += WIDE_PIXELS) {
        std::uint8_t* dp = dst + i * PB;
        const __m256i s = load8(src + i * PB);
        __m256i w_even, w_odd;
        bool full;
        if constexpr (From == weights_from::source_alpha) {
#if QV_GRAY
            const __m256i a = _mm256_srli_epi16(s, 8);
            if (_mm256_testz_si256(a, a))
                continue; // transparent source pixels leave the destination as it is
            full = _mm256_movemask_epi8(_mm256_cmpeq_epi16(a, even)) == -1;
            w_even = a;
            w_odd = _mm256_setzero_si256();
#else
            const __m256i a = _mm256_srli_epi32(s, 24);
            if (_mm256_testz_si256(a, a))
                continue;
            full = _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1;
            w_even = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
            w_odd = a; // green, then alpha with weight 0
#endif
        } else {
            const __m256i wv =
                wide_block_weights<From>(w + static_cast<std::ptrdiff_t>(i) * step, step);
            if (_mm256_testz_si256(wv, wv))
                continue;
            full = _mm256_movemask_epi8(_mm256_cmpeq_epi8(wv, colors)) == -1;
            w_even = _mm256_and_si256(wv, even);
            w_odd = _mm256_srli_epi16(wv, 8);
        }
        const __m256i d = load8(dp);
        if (full) {
            // Weight 255 gives s exactly.
            store8(dp, _mm256_blendv_epi8(d, s, colors));
            continue;
        }
        const __m256i e = keep_norm_lanes16(_mm256_and_si256(s, even), _mm256_and_si256(d, even),
                                            w_even);
#if QV_GRAY
        (void)w_odd;
        store8(dp, _mm256_or_si256(e, _mm256_andnot_si256(even, d)));
#else
        const __m256i o = keep_norm_lanes16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8),
                                            w_odd);
        store8(dp, _mm256_or_si256(e, _mm256_slli_epi16(o, 8)));
#endif
    }
    if (i < n)
        keep_norm_sse2(dst + i * PB, src + i * PB, w + static_cast<std::ptrdiff_t>(i) * step,
                       step, n - i);
}

// Alpha-keeping 'norm': d = d + ((w * 257 * (s - d) + 256) >> 16) per colour channel.
QV_AVX2_FN inline void keep_norm_avx2(std::uint8_t* dst, const std::uint8_t* src,
                                      const std::uint8_t* w, int step, int n)
{
    if (step == PB && w == src + ALPHA)
        keep_norm_wide<weights_from::source_alpha>(dst, src, w, step, n);
    else if (step == 1)
        keep_norm_wide<weights_from::packed>(dst, src, w, step, n);
    else
        keep_norm_wide<weights_from::strided>(dst, src, w, step, n);
}

// ---- Alpha-combining 'norm' ----
// Eight pixels at a time, one in each 32-bit lane (the grayscale edition widens its 2-byte
// pixels to lanes): colour channel k in bits 8k, alpha in bits 8 * ALPHA.

// How an alpha table is applied: not at all (the identity), as a * t[255] / 255 truncated
// (a layer's opacity table), or looked up.
enum class table_kind { identity, scaled, lookup };

struct alpha_map {
    table_kind kind;
    int scale;             // t[255], for scaled
    std::int32_t wide[256]; // the table widened, for lookup
};

inline void prepare_alpha_map(alpha_map& map, const std::uint8_t* table)
{
    if (table == blend_identity_table || is_identity_table(table)) {
        map.kind = table_kind::identity;
        return;
    }
    // Eight entries a step against a * t[255] / 255, as (a t[255] + 1) * 257 >> 16 (exact for
    // products up to 255 * 255); only a table that differs is widened for the lookup.
    map.scale = table[255];
    const __m128i zero = _mm_setzero_si128();
    const __m128i scale = _mm_set1_epi16(static_cast<short>(map.scale));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i k257 = _mm_set1_epi16(257);
    const __m128i step = _mm_set1_epi16(8);
    __m128i index = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    __m128i diff = zero;
    for (int a = 0; a < 256; a += 8) {
        const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + a)), zero);
        const __m128i q = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(index, scale), one), k257);
        diff = _mm_or_si128(diff, _mm_xor_si128(t, q));
        index = _mm_add_epi16(index, step);
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(diff, zero)) == 0xFFFF) {
        map.kind = table_kind::scaled;
        return;
    }
    map.kind = table_kind::lookup;
    for (int a = 0; a < 256; a += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + a));
        const __m128i lo = _mm_unpacklo_epi8(t, zero), hi = _mm_unpackhi_epi8(t, zero);
        __m128i* w = reinterpret_cast<__m128i*>(map.wide + a);
        _mm_storeu_si128(w, _mm_unpacklo_epi16(lo, zero));
        _mm_storeu_si128(w + 1, _mm_unpackhi_epi16(lo, zero));
        _mm_storeu_si128(w + 2, _mm_unpacklo_epi16(hi, zero));
        _mm_storeu_si128(w + 3, _mm_unpackhi_epi16(hi, zero));
    }
}

// The mapped alphas' constants of a row: t[255], the first alpha a scaled table maps above 0,
// and 1 in every lane, which GCC would otherwise rebuild from an immediate in the loops.
struct norm_alphas {
    __m256i scale, first_c, one;
};

// The alphas of eight lanes through a table of a kind known at compile time.
template <table_kind Kind>
QV_AVX2_FN inline __m256i map_alpha8(const alpha_map& map, const norm_alphas& k, __m256i a)
{
    if constexpr (Kind == table_kind::identity) {
        (void)map;
        (void)k;
        return a;
    } else if constexpr (Kind == table_kind::scaled) {
        (void)map;
        const __m256i x = _mm256_mullo_epi16(a, k.scale);
        return _mm256_mulhi_epu16(_mm256_add_epi32(x, k.one), _mm256_set1_epi32(257));
    } else {
        (void)k;
        return _mm256_i32gather_epi32(map.wide, a, 4);
    }
}

// The lanes whose mapped alpha is 0, as all-ones lanes: for a scaled table, a t[255] / 255
// grows with a, so it is 0 exactly below a0 = ceil(255 / t[255]) (every a where t[255] = 0),
// which the compare finds from the source alpha without waiting for the multiplies.
template <table_kind Kind>
QV_AVX2_FN inline __m256i mapped_zero8(__m256i a, __m256i c, __m256i a0)
{
    if constexpr (Kind == table_kind::scaled)
        return _mm256_cmpgt_epi32(a0, a);
    else if constexpr (Kind == table_kind::identity)
        return _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
    else
        return _mm256_cmpeq_epi32(c, _mm256_setzero_si256());
}

QV_AVX2_FN inline __m256i map_alpha8(const alpha_map& map, __m256i a)
{
    switch (map.kind) {
    case table_kind::identity: return a;
    case table_kind::scaled: {
        // a * scale <= 65025, and x / 255 = ((x + 1) * 257) >> 16 there.
        const __m256i x = _mm256_mullo_epi16(a, _mm256_set1_epi32(map.scale));
        return _mm256_mulhi_epu16(_mm256_add_epi32(x, _mm256_set1_epi32(1)),
                                  _mm256_set1_epi32(257));
    }
    case table_kind::lookup: break;
    }
    return _mm256_i32gather_epi32(map.wide, a, 4);
}

QV_AVX2_FN inline __m256i load_px8(const std::uint8_t* p)
{
#if QV_GRAY
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
#else
    return load8(p);
#endif
}

QV_AVX2_FN inline void store_px8(std::uint8_t* p, __m256i v)
{
#if QV_GRAY
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
#else
    store8(p, v);
#endif
}

// Byte k of every 32-bit lane moved to the lane's low byte, the other bytes 0.
QV_AVX2_FN inline __m256i channel_bytes(int k)
{
    const char z = static_cast<char>(0x80);
    char m[16];
    for (int l = 0; l < 4; ++l)
        for (int j = 0; j < 4; ++j)
            m[4 * l + j] = j == 0 ? static_cast<char>(4 * l + k) : z;
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
}

// Stores eight pixels whose colour channels q[k] and alphas lie in 32-bit lanes, 0..255 each.
QV_AVX2_FN inline void store_channels8(std::uint8_t* p, const __m256i* q, __m256i alpha)
{
#if QV_GRAY
    store_px8(p, _mm256_or_si256(q[0], _mm256_slli_epi32(alpha, 8)));
#else
    // Packing gives, in each 128-bit half, the blues of its four pixels, then the greens, the
    // reds and the alphas; one shuffle puts each pixel's four bytes together.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(q[0], q[1]),
                                              _mm256_packus_epi32(q[2], alpha));
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    store8(p, _mm256_shuffle_epi8(bytes, order));
#endif
}

// A value GCC cannot see through.  The blocks' loop has more constants than the sixteen ymm
// registers hold; one GCC knows it rebuilds from an immediate at every use (a move, a vmovd and
// a broadcast), where an opaque one made before the loop is kept, or spilled and read as one
// memory operand.
QV_AVX2_FN inline __m256i opaque(__m256i v)
{
    asm("" : "+x"(v));
    return v;
}

// The constants of easy_blend8, made once before a loop.
struct easy_constants {
    __m256i k255;   // 255 in every 32-bit lane
    __m256i bias;   // 0x80 in every byte
    __m256i back;   // 32641 in every 16-bit lane (the grayscale edition: 1 in every 32-bit lane)
    __m256i k257;   // 257 in every 16-bit lane (the grayscale edition: every 32-bit lane)
    __m256i colors; // the colour bytes of every pixel
    __m256i alpha;  // the alpha byte of every pixel
};

QV_AVX2_FN inline easy_constants make_easy_constants()
{
    easy_constants k;
    k.k255 = opaque(_mm256_set1_epi32(255));
    k.bias = opaque(_mm256_set1_epi8(static_cast<char>(0x80)));
    k.back = opaque(QV_GRAY ? _mm256_set1_epi32(1) : _mm256_set1_epi16(32641));
    k.k257 = opaque(QV_GRAY ? _mm256_set1_epi32(257) : _mm256_set1_epi16(257));
    k.colors = opaque(_mm256_set1_epi32(QV_GRAY ? 0xFF : 0x00FFFFFF));
    k.alpha = opaque(_mm256_set1_epi32(0xFF << (8 * ALPHA)));
    return k;
}

// Eight pixels' colours (w s + (255 - w) d) / 255 truncated, with w in 32-bit lanes and the
// alphas already in their bytes (`alpha`, 0 elsewhere).  The colour edition pairs each source
// byte with its destination byte, both less 128, so that one multiply-add per pair gives
// w s + (255 - w) d - 32640 within 16 bits.
QV_AVX2_FN inline __m256i easy_blend8(__m256i s, __m256i d, __m256i w, __m256i alpha,
                                      const easy_constants& k)
{
#if QV_GRAY
    const __m256i x = _mm256_add_epi32(
        _mm256_mullo_epi16(_mm256_and_si256(s, k.k255), w),
        _mm256_mullo_epi16(_mm256_and_si256(d, k.k255), _mm256_sub_epi32(k.k255, w)));
    const __m256i q = _mm256_mulhi_epu16(_mm256_add_epi32(x, k.back), k.k257);
    return _mm256_or_si256(q, alpha);
#else
    // Each pixel's (w, 255 - w) in its first two bytes, then repeated for its four pairs.
    const __m256i wv = _mm256_or_si256(w, _mm256_slli_epi32(_mm256_sub_epi32(k.k255, w), 8));
    const __m256i w_lo = _mm256_shuffle_epi8(
        wv, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0,
                             1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m256i w_hi = _mm256_shuffle_epi8(
        wv, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9,
                             8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    const __m256i sb = _mm256_xor_si256(s, k.bias), db = _mm256_xor_si256(d, k.bias);
    // x + 1 = w s + (255 - w) d + 1, then (x + 1) * 257 >> 16 = x / 255.
    const __m256i q_lo = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_maddubs_epi16(w_lo, _mm256_unpacklo_epi8(sb, db)), k.back),
        k.k257);
    const __m256i q_hi = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_maddubs_epi16(w_hi, _mm256_unpackhi_epi8(sb, db)), k.back),
        k.k257);
    const __m256i q = _mm256_packus_epi16(q_lo, q_hi);
    return _mm256_or_si256(_mm256_and_si256(q, k.colors), alpha);
#endif
}

// A block's pixels, mapped alphas and the lanes where c = 0.
struct norm_block {
    __m256i s, d, c, b, c_zero;
};

template <table_kind SrcKind>
QV_AVX2_FN inline norm_alphas make_norm_alphas(const alpha_map& smap)
{
    const int a0 = SrcKind != table_kind::scaled ? 0
                   : smap.scale                  ? (254 + smap.scale) / smap.scale
                                                 : 256;
    return {_mm256_set1_epi32(SrcKind == table_kind::scaled ? smap.scale : 0),
            _mm256_set1_epi32(a0), opaque(_mm256_set1_epi32(1))};
}

template <table_kind SrcKind, bool DstIdentity>
QV_AVX2_FN inline norm_block read_norm_block(const std::uint8_t* sp, const std::uint8_t* dp,
                                             const alpha_map& dmap, const alpha_map& smap,
                                             const norm_alphas& k)
{
    norm_block x;
    x.s = load_px8(sp);
    x.d = load_px8(dp);
    const __m256i sa = _mm256_srli_epi32(x.s, 8 * ALPHA);
    x.c = map_alpha8<SrcKind>(smap, k, sa);
    const __m256i da = _mm256_srli_epi32(x.d, 8 * ALPHA);
    x.b = DstIdentity ? da : map_alpha8(dmap, da);
    x.c_zero = mapped_zero8<SrcKind>(sa, x.c, k.first_c);
    return x;
}

// Whether some pixel of a block has c > 0 and 0 < b < 255, and so needs the division.
QV_AVX2_FN inline bool block_divides(const norm_block& x)
{
    const __m256i no = _mm256_or_si256(
        _mm256_or_si256(x.c_zero, _mm256_cmpeq_epi32(x.b, _mm256_setzero_si256())),
        _mm256_cmpeq_epi32(x.b, _mm256_set1_epi32(255)));
    return _mm256_movemask_epi8(no) != -1;
}

// N blocks of eight pixels through the division, the blocks' steps side by side: each step
// for every block before the next step, so that the divides of one block are under way while
// the others convert; `low` holds channel_bytes(k) for every colour channel.
template <int N>
QV_AVX2_FN inline void divide_blocks8(std::uint8_t* const* op, const norm_block* x,
                                      const __m256i* low)
{
    const __m256 f255 = _mm256_set1_ps(255.0f);
    __m256 fa[N], fb[N], fo[N];
    for (int j = 0; j < N; ++j) {
        const __m256 fc = _mm256_cvtepi32_ps(x[j].c);
        const __m256 fb0 = _mm256_cvtepi32_ps(x[j].b);
        const __m256 e = _mm256_and_ps(_mm256_castsi256_ps(x[j].c_zero), _mm256_set1_ps(1.0f));
        fa[j] = _mm256_mul_ps(fc, f255);
        fb[j] = _mm256_fmadd_ps(fb0, _mm256_sub_ps(f255, fc), e);
        fo[j] = _mm256_add_ps(fa[j], fb[j]);
    }
    __m256i q[N][CH];
    for (int k = 0; k < CH; ++k) {
        for (int j = 0; j < N; ++j) {
            // The first channel by a mask, which any vector pipe runs, the others by shuffles.
            const __m256i byte = _mm256_set1_epi32(0xFF);
            const __m256 sk = _mm256_cvtepi32_ps(k == 0 ? _mm256_and_si256(x[j].s, byte)
                                                        : _mm256_shuffle_epi8(x[j].s, low[k]));
            const __m256 dk = _mm256_cvtepi32_ps(k == 0 ? _mm256_and_si256(x[j].d, byte)
                                                        : _mm256_shuffle_epi8(x[j].d, low[k]));
            const __m256 num = _mm256_fmadd_ps(fa[j], sk, _mm256_mul_ps(fb[j], dk));
            q[j][k] = _mm256_cvttps_epi32(_mm256_div_ps(num, fo[j]));
        }
    }
    for (int j = 0; j < N; ++j) {
        const __m256i alpha = _mm256_cvttps_epi32(_mm256_fmadd_ps(
            fo[j], _mm256_set1_ps(1.0f / 255.0f), _mm256_set1_ps(0.5f / 255.0f)));
        store_channels8(op[j], q[j], alpha);
    }
}

QV_AVX2_FN inline void divide_block8(std::uint8_t* op, const norm_block& x, const __m256i* low)
{
    divide_blocks8<1>(&op, &x, low);
}

// Pairs of blocks from pixel i on, side by side, as long as the first block of a pair divides;
// the answer is the first pixel not done.  A block's division is a long chain (conversions, the
// divides, the packing) that one block a step overlaps too little with the next.  The second
// block is not tested: the division gives every pixel its exact colour and alpha, those that
// need none included (combine_norm_avx2); leaving its test out made random alphas 1-2 % faster
// and typical layers no slower, while a run that stops dividing still ends at the next pair's
// first block.  Out of line, so that its registers do not push the constants of the other
// blocks' shorter ways out of theirs.
template <table_kind SrcKind, bool DstIdentity>
__attribute__((noinline)) QV_AVX2_FN int divide_pairs(std::uint8_t* out, const std::uint8_t* dst,
                                                      const std::uint8_t* src, int n, int i,
                                                      const alpha_map& dmap,
                                                      const alpha_map& smap,
                                                      const norm_alphas& k)
{
    __m256i low[CH];
    for (int ch = 0; ch < CH; ++ch)
        low[ch] = channel_bytes(ch);
    for (; i + 16 <= n; i += 16) {
        const norm_block x =
            read_norm_block<SrcKind, DstIdentity>(src + i * PB, dst + i * PB, dmap, smap, k);
        const norm_block y = read_norm_block<SrcKind, DstIdentity>(
            src + (i + 8) * PB, dst + (i + 8) * PB, dmap, smap, k);
        if (!block_divides(x))
            break;
        const norm_block xy[2] = {x, y};
        std::uint8_t* const op[2] = {out + i * PB, out + (i + 8) * PB};
        divide_blocks8<2>(op, xy, low);
    }
    return i;
}

// The whole blocks of combine_norm_avx2, the tables' kinds fixed.
template <table_kind SrcKind, bool DstIdentity>
QV_AVX2_FN void combine_norm_blocks(std::uint8_t* out, const std::uint8_t* dst,
                                    const std::uint8_t* src, int n, const alpha_map& dmap,
                                    const alpha_map& smap)
{
    const __m256i zero = _mm256_setzero_si256();
    const easy_constants easy_k = make_easy_constants();
    const __m256i k255 = easy_k.k255;
    const __m256i colors = easy_k.colors;
    const norm_alphas alphas = make_norm_alphas<SrcKind>(smap);
    __m256i low[CH];
    for (int k = 0; k < CH; ++k)
        low[k] = channel_bytes(k);
    int i = 0;
    int divided = 0; // how many blocks before this one divided
    while (i + 8 <= n) {
        std::uint8_t* op = out + i * PB;
        norm_block x;
        x.s = load_px8(src + i * PB);
        x.d = load_px8(dst + i * PB);
        const __m256i sa = _mm256_srli_epi32(x.s, 8 * ALPHA);
        const __m256i da = _mm256_srli_epi32(x.d, 8 * ALPHA);
        if constexpr (SrcKind == table_kind::lookup)
            x.c = map_alpha8<SrcKind>(smap, alphas, sa);
        else
            x.c = zero; // worked out below, after the first test
        x.c_zero = mapped_zero8<SrcKind>(sa, x.c, alphas.first_c);
        if (_mm256_movemask_epi8(x.c_zero) == -1) {
            // The destination colour with alpha b: the cheapest block, tested first, before
            // the mapped alphas are worked out.
            store_px8(op, DstIdentity ? x.d
                                      : _mm256_or_si256(_mm256_and_si256(x.d, colors),
                                                        _mm256_slli_epi32(map_alpha8(dmap, da),
                                                                          8 * ALPHA)));
            i += 8;
            divided = 0;
            continue;
        }
        // Through an opaque copy of the source alphas, which GCC would otherwise map ahead of
        // the test above, in every transparent block too.
        if constexpr (SrcKind != table_kind::lookup)
            x.c = map_alpha8<SrcKind>(smap, alphas, opaque(sa));
        x.b = DstIdentity ? da : map_alpha8(dmap, da);
        const __m256i s = x.s, d = x.d, c = x.c, b = x.b, c_zero = x.c_zero;
        const __m256i b_zero = _mm256_cmpeq_epi32(b, zero);
        if (_mm256_movemask_epi8(_mm256_or_si256(c_zero, b_zero)) == -1) {
            // Every pixel only selects: where c = 0 the destination colour with alpha b, else
            // (b = 0) s with alpha c.
            const __m256i over = _mm256_or_si256(_mm256_and_si256(s, colors),
                                                 _mm256_slli_epi32(c, 8 * ALPHA));
            const __m256i under = DstIdentity ? d
                                              : _mm256_or_si256(_mm256_and_si256(d, colors),
                                                                _mm256_slli_epi32(b, 8 * ALPHA));
            store_px8(op, _mm256_blendv_epi8(over, under, c_zero));
            i += 8;
            divided = 0;
            continue;
        }
        const __m256i b_full = _mm256_cmpeq_epi32(b, k255);
        if (_mm256_movemask_epi8(b_full) == -1) {
            // Over opaque pixels, as most of a layer's blocks that blend are: w = c, alpha 255.
            store_px8(op, easy_blend8(s, d, c, easy_k.alpha, easy_k));
            i += 8;
            divided = 0;
            continue;
        }
        const __m256i easy = _mm256_or_si256(_mm256_or_si256(c_zero, b_zero), b_full);
        if (_mm256_movemask_epi8(easy) == -1) {
            const __m256i w = _mm256_andnot_si256(
                c_zero, _mm256_or_si256(c, _mm256_and_si256(b_zero, k255)));
            store_px8(op, easy_blend8(s, d, w,
                                      _mm256_slli_epi32(_mm256_max_epi32(b, c), 8 * ALPHA),
                                      easy_k));
            i += 8;
            divided = 0;
            continue;
        }
        // This block divides.  After two more that divided, pairs go side by side; the lone
        // dividing blocks and short runs of them that a layer's edges have do not pay for the
        // call or for reading the next blocks.  The grayscale edition's block divides once and
        // gains nothing from the pairs.
        if (!QV_GRAY && divided >= 2 && i + 16 <= n) {
            const int j =
                divide_pairs<SrcKind, DstIdentity>(out, dst, src, n, i, dmap, smap, alphas);
            if (j != i) {
                i = j;
                continue;
            }
        }
        divide_block8(op, x, low);
        ++divided;
        i += 8;
    }
}

// Alpha-combining 'norm': with b, c the mapped alphas, A = 255 c and B = b (255 - c), so that
// o = A + B = 255 (b + c) - b c, each channel out = (A s + B d) / o truncated; alpha
// (o * 257 + 255) >> 16, which is o / 255 truncated.
//
// A block whose every pixel has c = 0, b = 0 or b = 255 needs no division: there the colour is
// (w s + (255 - w) d) / 255 with w = 0, 255 and c respectively, and the alpha max(b, c).
// Otherwise A, B and o are whole numbers below 2^17 and the dividend A s + B d below
// 255 o < 2^24, all exact as floats, and the correctly rounded float quotient truncates to the
// exact one (div_lanes).  A pixel with c = 0 divides (B + 1) d by B + 1, which gives d and
// keeps b = c = 0 from dividing by 0.  The alpha is (o' + 1/2) / 255 truncated, o' the divisor
// (o, or 255 b + 1 where c = 0): the fused product is within 2^-15 of that quotient, whose
// distance to a whole number is at least 1/510.
QV_AVX2_FN inline void combine_norm_avx2(std::uint8_t* out, const std::uint8_t* dst,
                                         const std::uint8_t* src, int n,
                                         const std::uint8_t* dst_table,
                                         const std::uint8_t* src_table)
{
    if (n < 64) {
        // Preparing the tables costs more than a short row gains.
        combine_norm_sse2(out, dst, src, n, dst_table, src_table);
        return;
    }
    alpha_map dmap, smap;
    prepare_alpha_map(dmap, dst_table);
    prepare_alpha_map(smap, src_table);
    const std::ptrdiff_t done = static_cast<std::ptrdiff_t>(n / 8) * 8 * PB;
    const bool dst_identity = dmap.kind == table_kind::identity;
    switch (smap.kind) {
    case table_kind::identity:
        (dst_identity ? combine_norm_blocks<table_kind::identity, true>
                      : combine_norm_blocks<table_kind::identity, false>)(out, dst, src, n, dmap,
                                                                          smap);
        break;
    case table_kind::scaled:
        (dst_identity ? combine_norm_blocks<table_kind::scaled, true>
                      : combine_norm_blocks<table_kind::scaled, false>)(out, dst, src, n, dmap,
                                                                        smap);
        break;
    case table_kind::lookup:
        (dst_identity ? combine_norm_blocks<table_kind::lookup, true>
                      : combine_norm_blocks<table_kind::lookup, false>)(out, dst, src, n, dmap,
                                                                        smap);
        break;
    }
    if (n % 8)
        combine_norm_sse2(out + done, dst + done, src + done, n % 8, dst_table, src_table);
}

// ---- Kernels of the commonest per-channel modes ----
// wide_mode<M>::f gives M::f on eight lanes, as simd_mode<M>::f does on four
// (raster/blend_kernels_sse2.h): every value in the low 16 bits of its 32-bit lane.  The other
// modes keep their four-pixel kernels.

QV_AVX2_FN inline __m256i div255_wide(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi32(1)), _mm256_set1_epi32(257));
}

// The overlay formula with the test on t (d for overlay, s for hard light).
QV_AVX2_FN inline __m256i overlay_wide(__m256i s, __m256i d, __m256i t)
{
    const __m256i k = _mm256_set1_epi32(255);
    const __m256i low = div255_wide(_mm256_mullo_epi16(_mm256_add_epi16(d, d), s));
    const __m256i rd = _mm256_sub_epi16(k, d), rs = _mm256_sub_epi16(k, s);
    const __m256i high =
        _mm256_sub_epi16(k, div255_wide(_mm256_mullo_epi16(_mm256_add_epi16(rd, rd), rs)));
    return _mm256_blendv_epi8(high, low, _mm256_cmpgt_epi32(_mm256_set1_epi32(128), t));
}

template <class M>
struct wide_mode {
    static constexpr bool available = false;
};
template <>
struct wide_mode<mode_mul> {
    static constexpr bool available = true;
    QV_AVX2_FN static __m256i f(__m256i s, __m256i d)
    {
        return div255_wide(_mm256_mullo_epi16(s, d));
    }
};
template <>
struct wide_mode<mode_scrn> {
    static constexpr bool available = true;
    QV_AVX2_FN static __m256i f(__m256i s, __m256i d)
    {
        const __m256i k = _mm256_set1_epi32(255);
        return _mm256_sub_epi16(
            k, div255_wide(_mm256_mullo_epi16(_mm256_sub_epi16(k, s), _mm256_sub_epi16(k, d))));
    }
};
template <>
struct wide_mode<mode_over> {
    static constexpr bool available = true;
    QV_AVX2_FN static __m256i f(__m256i s, __m256i d) { return overlay_wide(s, d, d); }
};
template <>
struct wide_mode<mode_hlit> {
    static constexpr bool available = true;
    QV_AVX2_FN static __m256i f(__m256i s, __m256i d) { return overlay_wide(s, d, s); }
};
template <>
struct wide_mode<mode_lddg> {
    static constexpr bool available = true;
    QV_AVX2_FN static __m256i f(__m256i s, __m256i d)
    {
        return _mm256_min_epi16(_mm256_add_epi16(s, d), _mm256_set1_epi32(255));
    }
};

// keep_mode_sse2 eight pixels a step: d = (w f(s, d) + d (255 - w)) / 255 per colour channel,
// alpha untouched; a block whose weights are all 0 stays as it is.
template <class M>
QV_AVX2_FN void keep_mode_avx2(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w,
                               int step, int n)
{
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i alpha_byte = _mm256_set1_epi32(0xFF << (8 * ALPHA));
    const bool source_alpha = step == PB && w == src + ALPHA;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = load_px8(src + i * PB);
        const std::uint8_t* wp = w + static_cast<std::ptrdiff_t>(i) * step;
        const __m256i wt = source_alpha
                               ? _mm256_srli_epi32(s, 8 * ALPHA)
                               : _mm256_setr_epi32(wp[0], wp[step], wp[2 * step], wp[3 * step],
                                                   wp[4 * step], wp[5 * step], wp[6 * step],
                                                   wp[7 * step]);
        if (_mm256_testz_si256(wt, wt))
            continue;
        std::uint8_t* dp = dst + i * PB;
        const __m256i d = load_px8(dp);
        const __m256i wr = _mm256_sub_epi16(full, wt);
        __m256i res = _mm256_and_si256(d, alpha_byte);
        for (int k = 0; k < CH; ++k) {
            const __m256i sk = _mm256_and_si256(_mm256_srli_epi32(s, 8 * k), byte);
            const __m256i dk = _mm256_and_si256(_mm256_srli_epi32(d, 8 * k), byte);
            const __m256i fk = wide_mode<M>::f(sk, dk);
            const __m256i v = div255_wide(
                _mm256_add_epi16(_mm256_mullo_epi16(wt, fk), _mm256_mullo_epi16(dk, wr)));
            res = _mm256_or_si256(res, _mm256_slli_epi32(v, 8 * k));
        }
        store_px8(dp, res);
    }
    if (i < n)
        keep_mode_sse2<M>(dst + i * PB, src + i * PB, w + static_cast<std::ptrdiff_t>(i) * step,
                          step, n - i);
}

// combine_mode_sse2 eight pixels a step, for the modes with a wide formula: out = (c ((255 - b)
// s + b f(s, d)) + d (255 b - b c)) / o, alpha o / 255, c = 0 keeping d with alpha b.  Rows
// under 64 pixels take the four-pixel kernel (preparing the tables costs more than they gain).
template <class M>
QV_AVX2_FN void combine_mode_avx2(std::uint8_t* out, const std::uint8_t* dst,
                                  const std::uint8_t* src, int n, const std::uint8_t* dst_table,
                                  const std::uint8_t* src_table)
{
    if (n < 64) {
        combine_mode_sse2<M>(out, dst, src, n, dst_table, src_table);
        return;
    }
    alpha_map dmap, smap;
    prepare_alpha_map(dmap, dst_table);
    prepare_alpha_map(smap, src_table);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i colors = _mm256_set1_epi32(QV_GRAY ? 0xFF : 0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = load_px8(dst + i * PB);
        const __m256i s = load_px8(src + i * PB);
        const __m256i b = map_alpha8(dmap, _mm256_srli_epi32(d, 8 * ALPHA));
        const __m256i c = map_alpha8(smap, _mm256_srli_epi32(s, 8 * ALPHA));
        const __m256i c_zero = _mm256_cmpeq_epi32(c, zero);
        const __m256i keep =
            _mm256_or_si256(_mm256_and_si256(d, colors), _mm256_slli_epi32(b, 8 * ALPHA));
        const int zero_lanes = _mm256_movemask_epi8(c_zero);
        if (zero_lanes == -1) {
            store_px8(out + i * PB, keep);
            continue;
        }
        const __m256i m = _mm256_mullo_epi16(b, c);
        const __m256i bc = _mm256_add_epi32(b, c);
        const __m256i o = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_slli_epi32(bc, 8), bc), m);
        const __m256 fo =
            _mm256_cvtepi32_ps(_mm256_or_si256(o, _mm256_and_si256(c_zero, _mm256_set1_epi32(1))));
        const __m256 fcs = _mm256_cvtepi32_ps(_mm256_mullo_epi16(c, _mm256_sub_epi32(full, b)));
        const __m256 fm = _mm256_cvtepi32_ps(m);
        const __m256 fr = _mm256_cvtepi32_ps(_mm256_mullo_epi16(b, _mm256_sub_epi32(full, c)));
        __m256i res = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(o, 8), o), full), 16);
        res = _mm256_slli_epi32(res, 8 * ALPHA);
        for (int k = 0; k < CH; ++k) {
            const __m256i sk = _mm256_and_si256(_mm256_srli_epi32(s, 8 * k), byte);
            const __m256i dk = _mm256_and_si256(_mm256_srli_epi32(d, 8 * k), byte);
            const __m256i fk = wide_mode<M>::f(sk, dk);
            // Every product and sum a whole number below 2^24: exact in any order.
            const __m256 num = _mm256_fmadd_ps(
                _mm256_cvtepi32_ps(dk), fr,
                _mm256_fmadd_ps(_mm256_cvtepi32_ps(fk), fm,
                                _mm256_mul_ps(_mm256_cvtepi32_ps(sk), fcs)));
            const __m256i q = _mm256_cvttps_epi32(_mm256_div_ps(num, fo));
            res = _mm256_or_si256(res, _mm256_slli_epi32(q, 8 * k));
        }
        if (zero_lanes)
            res = _mm256_blendv_epi8(res, keep, c_zero);
        store_px8(out + i * PB, res);
    }
    if (i < n)
        combine_mode_sse2<M>(out + i * PB, dst + i * PB, src + i * PB, n - i, dst_table,
                             src_table);
}

#endif // QV_BLEND_AVX2

} // namespace blendk
} // namespace paint
