// Fixed byte rearrangements between pixel layouts (the working canvas's 16-bit values into tile
// pixels, tile pixels into the 24-bit display), sixteen output bytes at a time with SSSE3's
// byte shuffle where the processor has it.
//
// A pattern maps a group of In input bytes to a group of Out output bytes: output byte o is
// input byte index[o].  Both sizes are multiples of 16; each 16-byte block of output is the OR
// of one shuffle of every input block it draws from.  The plain loop gives the same bytes and
// serves other processors and targets, so callers need no form of their own.
#pragma once

#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QV_BYTE_GATHER_SSSE3 1
#include <tmmintrin.h>
#else
#define QV_BYTE_GATHER_SSSE3 0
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

inline bool processor_has_ssse3()
{
#if QV_BYTE_GATHER_SSSE3
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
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

// `groups` groups of the pattern: out gets groups * Out bytes from groups * In bytes of in.
template <class Pattern>
inline void gather_bytes(std::uint8_t* out, const std::uint8_t* in, int groups)
{
#if QV_BYTE_GATHER_SSSE3
    if (processor_has_ssse3()) {
        gather_bytes_ssse3<Pattern>(out, in, groups);
        return;
    }
#endif
    gather_bytes_plain<Pattern>(out, in, groups);
}

} // namespace paint
