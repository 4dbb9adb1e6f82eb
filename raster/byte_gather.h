// Fixed byte rearrangements between pixel layouts (the working canvas's 16-bit values into tile
// pixels, tile pixels into the 24-bit display), four groups at a time with AVX-512's byte
// permutes or sixteen output bytes at a time with SSSE3's byte shuffle where the processor has
// them.
//
// A pattern maps a group of In input bytes to a group of Out output bytes: output byte o is
// input byte index[o].  Both sizes are multiples of 16; each 16-byte block of output is the OR
// of one shuffle of every input block it draws from.  The plain loop gives the same bytes and
// serves other processors and targets, so callers need no form of their own.
#pragma once

#include "platform/processor_features.h"

#include <cstddef>
#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QV_BYTE_GATHER_SSSE3 1
#include <tmmintrin.h>
#else
#define QV_BYTE_GATHER_SSSE3 0
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_BYTE_GATHER_AVX512 1
#include <immintrin.h>
#else
#define QV_BYTE_GATHER_AVX512 0
#endif

namespace paint {

template <int In, int Out>
struct byte_pattern {
    static_assert(In % 16 == 0 && Out % 16 == 0, "a pattern maps whole 16-byte blocks");
    static constexpr int IN_BLOCKS = In / 16;
    static constexpr int OUT_BLOCKS = Out / 16;

    std::uint8_t index[Out] = {};
    // The shuffle of input block b for output block c (0x80: the byte comes from elsewhere),
    // and whether block b gives output block c any byte.
    std::uint8_t mask[OUT_BLOCKS][IN_BLOCKS][16] = {};
    bool used[OUT_BLOCKS][IN_BLOCKS] = {};

    // `source(o)` names the input byte of output byte o.
    template <class F>
    constexpr explicit byte_pattern(F source)
    {
        for (int o = 0; o < Out; ++o)
            index[o] = static_cast<std::uint8_t>(source(o));
        for (int c = 0; c < OUT_BLOCKS; ++c)
            for (int b = 0; b < IN_BLOCKS; ++b)
                for (int j = 0; j < 16; ++j) {
                    const int i = index[16 * c + j];
                    const bool here = i / 16 == b;
                    mask[c][b][j] = static_cast<std::uint8_t>(here ? i % 16 : 0x80);
                    used[c][b] = used[c][b] || here;
                }
    }
};

// Four groups of a pattern (a whole number of 64-byte vectors in and out, as every pattern
// of 16-byte blocks gives) for AVX-512's two-vector byte permute: output vector c takes its
// bytes from the input vector pairs (2p, 2p + 1) that `used` marks, `pick` bit j saying that
// byte j comes from pair p.
template <int In, int Out>
struct byte_pattern_x4 {
    static constexpr int GROUPS = 4;
    static constexpr int IN_VECTORS = GROUPS * In / 64;
    static constexpr int OUT_VECTORS = GROUPS * Out / 64;
    static constexpr int PAIRS = (IN_VECTORS + 1) / 2;

    std::uint8_t index[OUT_VECTORS][PAIRS][64] = {};
    std::uint64_t pick[OUT_VECTORS][PAIRS] = {};
    bool used[OUT_VECTORS][PAIRS] = {};
    int pairs_used[OUT_VECTORS] = {};

    constexpr explicit byte_pattern_x4(const byte_pattern<In, Out>& p)
    {
        for (int c = 0; c < OUT_VECTORS; ++c)
            for (int j = 0; j < 64; ++j) {
                const int o = 64 * c + j;
                const int i = o / Out * In + p.index[o % Out];
                const int pair = i / 128;
                index[c][pair][j] = static_cast<std::uint8_t>(i % 128);
                pick[c][pair] |= std::uint64_t{1} << j;
                used[c][pair] = true;
            }
        for (int c = 0; c < OUT_VECTORS; ++c)
            for (int q = 0; q < PAIRS; ++q)
                pairs_used[c] += used[c][q] ? 1 : 0;
    }
};

inline bool processor_has_avx512_vbmi()
{
#if QV_BYTE_GATHER_AVX512
    return platform::processor_has(platform::CPU_AVX512F | platform::CPU_AVX512BW | platform::CPU_AVX512VBMI);
#else
    return false;
#endif
}

inline bool processor_has_ssse3()
{
#if QV_BYTE_GATHER_SSSE3
    return platform::processor_has(platform::CPU_SSSE3);
#else
    return false;
#endif
}

// The functions below take the pattern as a type whose static constexpr member `value` is the
// byte_pattern, so that the shuffles are constants of the loop.

// `groups` groups of the pattern, plainly.
template <class Pattern>
inline void gather_bytes_plain(std::uint8_t* out, const std::uint8_t* in, int groups)
{
    constexpr const auto& p = Pattern::value;
    constexpr int In = 16 * p.IN_BLOCKS, Out = 16 * p.OUT_BLOCKS;
    for (int g = 0; g < groups; ++g, in += In, out += Out)
        for (int o = 0; o < Out; ++o)
            out[o] = in[p.index[o]];
}

#if QV_BYTE_GATHER_SSSE3
template <class Pattern>
__attribute__((target("ssse3"))) void gather_bytes_ssse3(std::uint8_t* out, const std::uint8_t* in,
                                                         int groups)
{
    constexpr const auto& p = Pattern::value;
    constexpr int IB = p.IN_BLOCKS, OB = p.OUT_BLOCKS;
    for (int g = 0; g < groups; ++g, in += 16 * IB, out += 16 * OB) {
        __m128i block[IB];
#pragma GCC unroll 8
        for (int b = 0; b < IB; ++b)
            block[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * b));
#pragma GCC unroll 8
        for (int c = 0; c < OB; ++c) {
            __m128i acc = _mm_setzero_si128();
#pragma GCC unroll 8
            for (int b = 0; b < IB; ++b)
                if (p.used[c][b])
                    acc = _mm_or_si128(acc, _mm_shuffle_epi8(block[b], _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.mask[c][b]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * c), acc);
        }
    }
}
#endif

#if QV_BYTE_GATHER_AVX512
template <class Pattern>
struct byte_pattern_wide {
    static constexpr byte_pattern_x4<16 * Pattern::value.IN_BLOCKS, 16 * Pattern::value.OUT_BLOCKS> value{
        Pattern::value};
};

// The leading groups of the pattern four at a time with AVX-512 VBMI byte permutes; returns
// the groups done (a multiple of 4).
template <class Pattern>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int gather_bytes_avx512(std::uint8_t* out,
                                                                                 const std::uint8_t* in, int groups)
{
    constexpr const auto& p = byte_pattern_wide<Pattern>::value;
    constexpr int IV = p.IN_VECTORS, OV = p.OUT_VECTORS;
    const int whole = groups & ~3;
    for (int g = 0; g < whole; g += 4, in += 64 * IV, out += 64 * OV) {
        __m512i v[2 * p.PAIRS];
#pragma GCC unroll 8
        for (int b = 0; b < IV; ++b)
            v[b] = _mm512_loadu_si512(in + 64 * b);
        if constexpr (IV % 2 != 0)
            v[IV] = v[IV - 1];
#pragma GCC unroll 8
        for (int c = 0; c < OV; ++c) {
            __m512i acc = _mm512_setzero_si512();
#pragma GCC unroll 8
            for (int q = 0; q < p.PAIRS; ++q) {
                if (!p.used[c][q])
                    continue;
                const __m512i from =
                    _mm512_permutex2var_epi8(v[2 * q], _mm512_loadu_si512(p.index[c][q]), v[2 * q + 1]);
                acc = p.pairs_used[c] == 1 ? from : _mm512_mask_mov_epi8(acc, p.pick[c][q], from);
            }
            _mm512_storeu_si512(out + 64 * c, acc);
        }
    }
    return whole;
}
#endif

// `groups` groups of the pattern: out gets groups * Out bytes from groups * In bytes of in.
template <class Pattern>
inline void gather_bytes(std::uint8_t* out, const std::uint8_t* in, int groups)
{
#if QV_BYTE_GATHER_AVX512
    if (groups >= 4 && processor_has_avx512_vbmi()) {
        constexpr int In = 16 * Pattern::value.IN_BLOCKS, Out = 16 * Pattern::value.OUT_BLOCKS;
        const int done = gather_bytes_avx512<Pattern>(out, in, groups);
        in += static_cast<std::ptrdiff_t>(done) * In;
        out += static_cast<std::ptrdiff_t>(done) * Out;
        groups -= done;
    }
#endif
#if QV_BYTE_GATHER_SSSE3
    if (processor_has_ssse3()) {
        gather_bytes_ssse3<Pattern>(out, in, groups);
        return;
    }
#endif
    gather_bytes_plain<Pattern>(out, in, groups);
}

} // namespace paint
