// A double as an int without overflow: huge values are held at the int range.
#pragma once

#include <cstdint>

namespace paint {

// v truncated toward zero; anything from 2^31 - 1 up gives INT32_MAX, anything from -2^31 down
// and NaN give INT32_MIN.
inline int trunc_int(double v)
{
    if (!(v > -2147483648.0))
        return INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(v);
}

} // namespace paint
