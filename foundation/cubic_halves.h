// A cubic Bezier segment by its four control points, and its two halves at t = 1/2 (de
// Casteljau, each coordinate on its own): what the path operations and the scan converter
// subdivide with.
#pragma once

#include "foundation/points.h"

#include <cmath>

namespace paint {

// One coordinate of a cubic's halves at t = 1/2: the first half is (p0, a, ab, m), the second
// (m, bc, c, p3).
struct c_cubic_halves {
    double a, ab, m, bc, c;

    void halve(double p0, double p1, double p2, double p3)
    {
        const double p12 = (p1 + p2) / 2;
        a = (p0 + p1) / 2;
        c = (p2 + p3) / 2;
        ab = (a + p12) / 2;
        bc = (p12 + c) / 2;
        m = (ab + bc) / 2;
    }
};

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
        c_cubic_halves x, y;
        x.halve(p0.x, p1.x, p2.x, p3.x);
        y.halve(p0.y, p1.y, p2.y, p3.y);
        first = c_cubic{p0, c_dpoint(x.a, y.a), c_dpoint(x.ab, y.ab), c_dpoint(x.m, y.m)};
        second = c_cubic{c_dpoint(x.m, y.m), c_dpoint(x.bc, y.bc), c_dpoint(x.c, y.c), p3};
    }
};

// Halvings that bring any span a picture coordinate can hold below a fraction of a pixel;
// recursions over halves stop there whatever their own test says.
constexpr int CUBIC_HALVING_LIMIT = 60;

} // namespace paint
