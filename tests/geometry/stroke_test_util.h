// Recorded strokes for the fitter tests: input points fed to a c_stroke as the canvas view
// feeds them, and the distance from points to a fitted path.
#pragma once

#include "geometry/stroke_fit.h"
#include "geometry/vector_path.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace strokes {

struct input {
    double x, y, pressure;
};

constexpr double PI = 3.14159265358979323846;

// Every point but the last through add_point, the last through end_input.
inline void feed(vec::c_stroke& s, const std::vector<input>& points)
{
    for (size_t k = 0; k + 1 < points.size(); ++k)
        s.add_point(points[k].x, points[k].y, points[k].pressure);
    if (!points.empty())
        s.end_input(points.back().x, points.back().y, points.back().pressure);
}

inline std::vector<input> make(int n, const std::function<input(int)>& at)
{
    std::vector<input> out;
    for (int k = 0; k < n; ++k)
        out.push_back(at(k));
    return out;
}

// Evenly spaced along a straight line, pressure rising from 200.
inline std::vector<input> straight(int n, double step = 3)
{
    return make(n, [=](int k) { return input{10 + step * k * 0.6, 20 + step * k * 0.8, 200.0 + k}; });
}

// A pen stroke around a circle of the radius, pressure rising from 300 to 3300.
inline std::vector<input> circle(int n, double radius)
{
    return make(n, [=](int k) {
        const double a = 2 * PI * k / n;
        return input{500 + radius * std::cos(a), 500 + radius * std::sin(a), 300.0 + 3000.0 * k / n};
    });
}

// Zig-zag: runs of 50 points, 2 pixels apart, turning by 90 degrees; pressure rising.
inline std::vector<input> zig_zag(int n)
{
    return make(n, [=](int k) {
        const int run = k / 50, at = k % 50;
        const double x = 100 + 1.4142 * k;
        const double y = 300 + 1.4142 * ((run & 1) ? (50 - at) : at);
        return input{x, y, 400.0 + 5.0 * k};
    });
}

// The largest distance from a point to the path (nearest_point).
inline double farthest(const vec::Path* path, const std::vector<c_dpoint>& points)
{
    double worst = 0;
    for (const c_dpoint& p : points) {
        const vec::nearest_hit h = vec::nearest_point(path, p);
        worst = std::fmax(worst, std::hypot(h.x - p.x, h.y - p.y));
    }
    return worst;
}

} // namespace strokes
