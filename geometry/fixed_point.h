// Integer 1/256-pixel arithmetic shared by the curve fitters: truncation that saturates at the
// int range instead of overflowing, and the halving of a cubic with integer midpoints.
#pragma once

#include "foundation/saturate.h"

#include <cstdint>

namespace paint {

// v truncated toward zero; values beyond the int range saturate (trunc_int), NaN gives 0.
inline std::int32_t trunc_saturate(double v)
{
    return v == v ? trunc_int(v) : 0;
}

// (a + b) / 2 truncated toward zero, without overflow.
inline std::int32_t mid_toward_zero(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
}

// One coordinate of a cubic's four control points split at the middle (de Casteljau with
// integer midpoints): the first half's four values and the second half's.
inline void split_axis(const std::int32_t v[4], std::int32_t first[4], std::int32_t second[4])
{
    const std::int32_t p01 = mid_toward_zero(v[0], v[1]);
    const std::int32_t p12 = mid_toward_zero(v[1], v[2]);
    const std::int32_t p23 = mid_toward_zero(v[2], v[3]);
    const std::int32_t p012 = mid_toward_zero(p01, p12);
    const std::int32_t p123 = mid_toward_zero(p12, p23);
    const std::int32_t p0123 = mid_toward_zero(p012, p123);
    first[0] = v[0];
    first[1] = p01;
    first[2] = p012;
    first[3] = p0123;
    second[0] = p0123;
    second[1] = p123;
    second[2] = p23;
    second[3] = v[3];
}

} // namespace paint
