// A cubic Bezier segment by its four control points, and its two halves at t = 1/2 (de
// Casteljau, each coordinate on its own): what the path operations and the scan converter
// subdivide with.
#pragma once

#include "foundation/points.h"

#include <cmath>

namespace paint {

struct c_cubic {
    c_dpoint p0, p1, p2, p3;

    // True when every coordinate is finite.
    bool finite() const
    {
        return std::isfinite(p0.x) && std::isfinite(p0.y) && std::isfinite(p1.x) && std::isfinite(p1.y) &&
               std::isfinite(p2.x) && std::isfinite(p2.y) && std::isfinite(p3.x) && std::isfinite(p3.y);
    }

    // The first half (p0 .. m) in `first`, the second (m .. p3) in `second`.
    void halve(c_cubic& first, c_cubic& second) const
    {
        const c_dpoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
        const c_dpoint p012 = mid(p01, p12), p123 = mid(p12, p23);
        const c_dpoint m = mid(p012, p123);
        first = c_cubic{p0, p01, p012, m};
        second = c_cubic{m, p123, p23, p3};
    }

    static c_dpoint mid(const c_dpoint& a, const c_dpoint& b)
    {
        return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
};

// Halvings that bring any span a picture coordinate can hold below a fraction of a pixel;
// recursions over halves stop there whatever their own test says.
constexpr int CUBIC_HALVING_LIMIT = 60;

} // namespace paint
