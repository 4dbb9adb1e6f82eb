// The fixed-point helpers of the painting kernels, all in 32-bit unsigned arithmetic: products,
// sums and differences wrap modulo 2^32, divisions are unsigned. Values run on the 65280
// scale (an 8-bit value shifted left by 8).
#pragma once

#include <cstdint>

namespace paint {
namespace kmath {

using u32 = std::uint32_t;

// The 8-bit weight of a 16-bit value: 0 below 255, 255 for 65280, 256 for 65535.
inline u32 w8(u32 x) { return (x * 257u + 127u) >> 16; }

// Union of two coverages on the 65536 scale. The exact value never exceeds 2^32 - 1, so the
// wrapped computation gives it.
inline u32 over(u32 x, u32 y) { return (65536u * (x + y) - x * y) >> 16; }

// Union of two coverages on the 65280 scale, rounded up to 8-bit steps.
inline u32 over8(u32 x, u32 y) { return ((((65280u * (x + y) - x * y) >> 8) * 257u + 255u) >> 16); }

// Product of two 16-bit values on the 65280 scale.
inline u32 mul16(u32 x, u32 y) { return ((((x * y) >> 8) * 257u + 255u) >> 16); }

inline u32 min_u(u32 a, u32 b) { return a < b ? a : b; }
inline u32 max_u(u32 a, u32 b) { return a > b ? a : b; }

} // namespace kmath
} // namespace paint
