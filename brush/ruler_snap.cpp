/*
 * Moves a stroke point onto a ruler. A straight ruler is solved directly from two line equations.
 * For a curve, each pair of neighbouring sub-path items gives one cubic, which is halved
 * recursively down to tiny pieces. Distances stay squared throughout, and one running best travels
 * by reference with its result through the pieces and segments.
 */
#include "brush/ruler_snap.h"

#include "foundation/path_records.h"

#include <cmath>

namespace paint {

namespace {

double dist2(const c_dpoint& a, const c_dpoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

c_dpoint mid(const c_dpoint& a, const c_dpoint& b)
{
    return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

} // namespace

void snap_to_straight_ruler(const c_dpoint& p1, const c_dpoint& p2, double& x, double& y)
{
    // Vertical and horizontal lines go first because m or -1 / m below would divide by zero. Two
    // equal points also end here, with only x moved.
    if (p2.x == p1.x) {
        x = p2.x;
        return;
    }
    if (p2.y == p1.y) {
        y = p2.y;
        return;
    }
    const double m = (p2.y - p1.y) / (p2.x - p1.x);
    const double n = -1 / m;
    const double c1 = p1.y - m * p1.x;
    const double c2 = y - n * x;
    // The ruler y = m x + c1 meets the perpendicular y = n x + c2 here. For a ruler through (0, 0)
    // and (2, 2) and the point (4, 0), m = 1, n = -1, c1 = 0 and c2 = 4, giving the foot (2, 2).
    const double fx = -(c1 - c2) / (m - n);
    x = fx;
    y = m * fx + c1;
}

void nearest_point_on_bezier(const c_dpoint p[4], const c_dpoint& target, double& best, c_dpoint& result)
{
    if (std::fabs(p[3].x - p[0].x) < 0.05 && std::fabs(p[3].y - p[0].y) < 0.05) {
        const double d = dist2(p[0], target);
        if (d < best) {
            best = d;
            result = p[0];
        }
        return;
    }
    // de Casteljau at t = 1/2.
    const c_dpoint a = mid(p[0], p[1]);
    const c_dpoint b = mid(p[1], p[2]);
    const c_dpoint c = mid(p[2], p[3]);
    const c_dpoint ab = mid(a, b);
    const c_dpoint bc = mid(b, c);
    const c_dpoint m = mid(ab, bc);
    const c_dpoint first[4] = {p[0], a, ab, m};
    const c_dpoint second[4] = {m, bc, c, p[3]};

    // Dropping the fraction makes close ends tie, such as 9.2 and 9.8, and a tie visits the second
    // half first.
    const double d_start = static_cast<double>(static_cast<long long>(dist2(target, p[0])));
    const double d_end = static_cast<double>(static_cast<long long>(dist2(target, p[3])));
    const double d_mid = dist2(target, m);
    const double d_a = dist2(target, a);
    const double d_ab = dist2(target, ab);
    const double d_bc = dist2(target, bc);
    const double d_c = dist2(target, c);
    const bool mid_off_target = m.x != target.x || m.y != target.y;

    auto visit_first = [&] {
        if (best > d_start || best > d_a || best > d_ab || mid_off_target)
            nearest_point_on_bezier(first, target, best, result);
    };
    auto visit_second = [&] {
        if (best > d_mid || best > d_bc || best > d_c || best > d_end)
            nearest_point_on_bezier(second, target, best, result);
    };
    // Both lambdas share best, so the second visit tests against what the first one left.
    if (d_start < d_end) {
        visit_first();
        visit_second();
    } else {
        visit_second();
        visit_first();
    }
}

bool nearest_point_on_sub_path(const SubPath& sub_path, const c_dpoint& target, c_dpoint& result)
{
    const int n = sub_path.items.size();
    if (n < 2)
        return false;
    // Squared, so the search reaches 100000 units; a later segment must be strictly nearer to
    // replace the result.
    double best = 1e10;
    bool found = false;
    for (int i = 0; i + 1 < n; ++i) {
        const c_path_item* a = sub_path.items[i];
        const c_path_item* b = sub_path.items[i + 1];
        const c_dpoint seg[4] = {a->anchor, a->out, b->in, b->anchor};
        const double before = best;
        nearest_point_on_bezier(seg, target, best, result);
        if (best < before)
            found = true;
    }
    return found;
}

} // namespace paint
