// The pull of stroke move (tools/stroke_pull.h).
#include "tools/stroke_pull.h"

#include "raster/pen_points.h"
#include "tools/ctools.h"

#include <algorithm>
#include <cstdlib>

namespace paint {

namespace {

constexpr double DIVISOR_LIMIT = 1e8;
constexpr int SMOOTHING_PASSES = 50;
// How fast the smoothing fades with the distance in points from the grabbed point.
constexpr int SMOOTHING_FALLOFF = 200;

// Moves point i of the copy by (q - point) / e, then lets e grow by r.
void pull_point(c_pen_point* p, const c_dpoint& q, double& e, double r)
{
    p->x += (q.x - p->x) / e;
    p->y += (q.y - p->y) / e;
    if (e < DIVISOR_LIMIT)
        e *= r;
}

void smooth(ptrvector<c_pen_point>& points, int b)
{
    const int n = points.size();
    for (int pass = 0; pass < SMOOTHING_PASSES; ++pass)
        for (int j = 1; j <= n - 2; ++j) {
            const int f = std::abs(b - j) * SMOOTHING_FALLOFF;
            const int g = std::max(2 * n - f, 1);
            const c_pen_point* before = points.at(j - 1);
            const c_pen_point* after = points.at(j + 1);
            c_pen_point* p = points.at(j);
            const double sum = f + 2.0 * g;
            p->x = (before->x * g + p->x * f + after->x * g) / sum;
            p->y = (before->y * g + p->y * f + after->y * g) / sum;
        }
}

} // namespace

c_pull_divisors pull_divisors(double w)
{
    return {500.0 / std::max(w + 1.0, 200.0) + 1.5, 100.0 / std::max(w, 20.0) + 1.0};
}

void pull_stroke_points(c_pen_points& copy, const c_pen_points& stroke, c_dpoint q, double w, int mode, int grab)
{
    const int n = std::min(copy.points.size(), stroke.points.size());
    if (n == 0)
        return;
    int b = mode == 1 ? grab : stroke.points.index_of(c_ctools::nearest_trace_point(&stroke, q));
    b = std::clamp(b, 0, n - 1);
    const c_pull_divisors k = pull_divisors(w);
    double e = k.d;
    for (int i = b; i < n; ++i)
        pull_point(copy.points.at(i), q, e, k.r);
    e = k.d * k.r;
    for (int i = b - 1; i >= 0; --i)
        pull_point(copy.points.at(i), q, e, k.r);
    smooth(copy.points, b);
}

} // namespace paint
