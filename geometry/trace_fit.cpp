/*
 * Fits a chain of cubic Beziers to a track of points. add_point stores the chain; compute_tangents
 * gives each point a direction, then moves a window along the chain, asking fit_window for the
 * best cubic and halving the window when too few points are held. fit_window builds candidates
 * with candidate_points and ranks them by score. These methods share window_start and window_end,
 * which have to be set, like the tangents at the window's ends, before a candidate is built. The
 * cubics borrow their points from the chain.
 */
#include "geometry/trace_fit.h"

#include "geometry/fixed_point.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace paint {

namespace {

using paint::trunc_saturate;

// Scales the vector to length 1, so (3, 4) becomes (0.6, 0.8). (0, 0) is left alone, since
// dividing by its length would give NaN.
void unit(double& x, double& y)
{
    if (x == 0 && y == 0)
        return;
    const double l = std::sqrt(x * x + y * y);
    x /= l;
    y /= l;
}

constexpr int REFINE_DEPTH = 6;

} // namespace

c_conv_vec::~c_conv_vec()
{
    clear();
}

void c_conv_vec::clear()
{
    delete_all(points);
    delete_all(cubics);
}

// An x of 1.999 becomes 511.744 and is stored as 511. Only the last point is compared, so a track
// may return to an earlier position, but neighbours never coincide and the step between them has a
// direction.
void c_conv_vec::add_point(double x, double y, double pressure)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const std::int32_t xi = trunc_saturate(x * 256);
    const std::int32_t yi = trunc_saturate(y * 256);
    if (!points.empty() && points.back()->x == xi && points.back()->y == yi)
        return;
    c_cv_point* p = new c_cv_point;
    p->x = xi;
    p->y = yi;
    p->pressure = pressure;
    points.push_back(p);
}

// All tangents come before the first fit, because a window can end at any point and its handles
// follow the tangents there. Cubics are appended, so a second call without clear() adds another
// fit of the whole chain.
void c_conv_vec::compute_tangents()
{
    const int n = points.size();
    if (n < 2)
        return;
    window_start = 0;
    window_end = n;
    // Both steps are made unit length before they are added, so a long step does not outweigh a
    // short one: (1, 0) followed by (0, 1) gives about (0.707, 0.707). Steps (1, 0) and (-1, 0)
    // cancel, and the tangent stays (0, 0).
    for (int k = 1; k + 1 < n; ++k) {
        const c_cv_point* a = points.at(k - 1);
        c_cv_point* b = points.at(k);
        const c_cv_point* c = points.at(k + 1);
        double x1 = static_cast<double>(b->x) - a->x, y1 = static_cast<double>(b->y) - a->y;
        double x2 = static_cast<double>(c->x) - b->x, y2 = static_cast<double>(c->y) - b->y;
        unit(x1, y1);
        unit(x2, y2);
        double tx = x1 + x2, ty = y1 + y2;
        unit(tx, ty);
        b->tangent_x = tx;
        b->tangent_y = ty;
    }
    auto chord_tangent = [&](int from, int to, c_cv_point* p) {
        double tx = static_cast<double>(points.at(to)->x) - points.at(from)->x;
        double ty = static_cast<double>(points.at(to)->y) - points.at(from)->y;
        unit(tx, ty);
        p->tangent_x = tx;
        p->tangent_y = ty;
    };
    chord_tangent(0, 1, points.at(0));
    chord_tangent(n - 2, n - 1, points.at(n - 1));

    while (window_start < n - 1) {
        c_cv_bezier* cubic = fit_window(100);
        if (!cubic)
            break;
        const int r = window_end - window_start;
        // The integer limit rounds down: 5 of 6 points are enough, 95 of 100 are needed. Only
        // windows of six or more are halved, which leaves at least three points, the fewest
        // fit_window accepts.
        if (r > 5 && cubic->count < r * 19 / 20) {
            delete cubic;
            window_end = (window_end + window_start) / 2;
            continue;
        }
        window_start = window_end - 1;
        window_end = n;
        cubics.push_back(cubic);
    }
}

void c_conv_vec::candidate_points(int a, int b, std::int32_t out[8]) const
{
    const c_cv_point* f = points.at(window_start);
    const c_cv_point* l = points.at(window_end - 1);
    const double dx = static_cast<double>(l->x) - f->x, dy = static_cast<double>(l->y) - f->y;
    const double c = std::sqrt(dx * dx + dy * dy);
    out[0] = f->x;
    out[1] = f->y;
    out[2] = trunc_saturate(f->x + f->tangent_x * c * a / 100);
    out[3] = trunc_saturate(f->y + f->tangent_y * c * a / 100);
    // The tangent points along the stroke, so the end handle goes backwards from the last point.
    // With a chord of 1000 and b = 25 it lies 250 units before it.
    out[4] = trunc_saturate(l->x - l->tangent_x * c * b / 100);
    out[5] = trunc_saturate(l->y - l->tangent_y * c * b / 100);
    out[6] = l->x;
    out[7] = l->y;
}

int c_conv_vec::count_in_handle_box(int a, int b) const
{
    const c_cv_point* f = points.at(window_start);
    const c_cv_point* l = points.at(window_end - 1);
    const double dx = static_cast<double>(l->x) - f->x, dy = static_cast<double>(l->y) - f->y;
    const double c = std::sqrt(dx * dx + dy * dy);
    const double xs[4] = {static_cast<double>(f->x), f->x + f->tangent_x * c * a / 100,
                          l->x - l->tangent_x * c * b / 100, static_cast<double>(l->x)};
    const double ys[4] = {static_cast<double>(f->y), f->y + f->tangent_y * c * a / 100,
                          l->y - l->tangent_y * c * b / 100, static_cast<double>(l->y)};
    double lx = xs[0], hx = xs[0], ly = ys[0], hy = ys[0];
    for (int k = 1; k < 4; ++k) {
        lx = std::fmin(lx, xs[k]);
        hx = std::fmax(hx, xs[k]);
        ly = std::fmin(ly, ys[k]);
        hy = std::fmax(hy, ys[k]);
    }
    const std::int32_t x0 = trunc_saturate(lx), x1 = trunc_saturate(hx), y0 = trunc_saturate(ly), y1 = trunc_saturate(hy);
    int inside = 0;
    for (int k = window_start; k < window_end; ++k) {
        const c_cv_point* p = points.at(k);
        inside += p->x >= x0 && p->x <= x1 && p->y >= y0 && p->y <= y1;
    }
    return inside;
}

// The subdivision tree of a candidate grows one level per step; only its deepest level is
// kept, since a piece's count is the sum of its leaves' and each step adds one level.  A piece
// at most 2/256 pixel long both ways is not split and stays a leaf.
int c_conv_vec::score(const std::int32_t control[8])
{
    const int own = window_end - window_start;
    level_.clear();
    piece root;
    for (int k = 0; k < 4; ++k) {
        root.x[k] = control[2 * k];
        root.y[k] = control[2 * k + 1];
    }
    root.first = 0;
    root.count = own;
    level_.push_back(root);
    int count = own;
    for (int k = 1; k < REFINE_DEPTH; ++k) {
        next_level_.clear();
        // Each point goes to at most both halves of its piece.
        if (next_held_.size() < 2 * static_cast<std::size_t>(count))
            next_held_.resize(2 * static_cast<std::size_t>(count));
        int used = 0;
        // The root holds the window's points.
        const xy* from = k == 1 ? window_xy_.data() : held_.data();
        for (const piece& p : level_) {
            const xy* in = from + p.first;
            // The 64-bit difference cannot overflow for distant ends. A leaf is copied to the next
            // level unchanged, so its points stay in the final total.
            if (std::abs(static_cast<std::int64_t>(p.y[3]) - p.y[0]) <= 2 &&
                std::abs(static_cast<std::int64_t>(p.x[3]) - p.x[0]) <= 2) {
                piece leaf = p;
                leaf.first = used;
                std::copy(in, in + p.count, next_held_.data() + used);
                used += p.count;
                next_level_.push_back(leaf);
                continue;
            }
            piece halves[2];
            split_axis(p.x, halves[0].x, halves[1].x);
            split_axis(p.y, halves[0].y, halves[1].y);
            // A point inside the boxes of both halves is kept in both, so the total counts it
            // twice and can exceed the window's own number of points.
            for (piece& h : halves) {
                std::int32_t x0 = h.x[0], x1 = h.x[0], y0 = h.y[0], y1 = h.y[0];
                for (int i = 1; i < 4; ++i) {
                    x0 = h.x[i] < x0 ? h.x[i] : x0;
                    x1 = h.x[i] > x1 ? h.x[i] : x1;
                    y0 = h.y[i] < y0 ? h.y[i] : y0;
                    y1 = h.y[i] > y1 ? h.y[i] : y1;
                }
                h.first = used;
                xy* out = next_held_.data() + used;
                int kept = 0;
                for (int i = 0; i < p.count; ++i) {
                    const xy q = in[i];
                    // Points come in stroke order, so inside and outside come in runs.
                    if (q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1)
                        out[kept++] = q;
                }
                h.count = kept;
                used += kept;
                next_level_.push_back(h);
            }
        }
        // Swapping keeps the memory of both buffers for the next candidate. held_ can be longer
        // than the level needs; only its first `used` entries are valid.
        level_.swap(next_level_);
        held_.swap(next_held_);
        count = used;
        if (count < own / 2)
            break;
    }
    return count;
}

c_cv_bezier* c_conv_vec::fit_window(int max_percent)
{
    if (window_end > points.size())
        window_end = points.size();
    if (window_end - window_start < 3)
        return nullptr;
    const int limit = (window_end - window_start) * 9 / 10;
    window_xy_.clear();
    for (int k = window_start; k < window_end; ++k)
        window_xy_.push_back({points.at(k)->x, points.at(k)->y});
    bool have = false;
    int best_count = 0, best_a = 0, best_b = 0;
    auto try_candidate = [&](int a, int b) {
        std::int32_t control[8];
        candidate_points(a, b, control);
        const int count = score(control);
        // A tie keeps the earlier candidate, which favours long handles.
        if (have && best_count >= count)
            return;
        have = true;
        best_count = count;
        best_a = a;
        best_b = b;
    };
    // Each pair is tried at the step of its longer handle, so 100 percent gives at most 21 x 21 =
    // 441 candidates. The search ends early when the equal pair just tried is the best so far and
    // its box holds fewer than nine tenths of the window, 45 of 50 points.
    for (int p = max_percent; p >= 0; p -= 5) {
        try_candidate(p, p);
        if (best_a == p && best_b == p && count_in_handle_box(p, p) < limit)
            break;
        for (int o = 0; o < p; o += 5) {
            try_candidate(p, o);
            try_candidate(o, p);
        }
    }
    std::int32_t control[8];
    candidate_points(best_a, best_b, control);
    c_cv_bezier* cubic = new c_cv_bezier;
    cubic->x0 = control[0];
    cubic->y0 = control[1];
    cubic->x1 = control[2];
    cubic->y1 = control[3];
    cubic->x2 = control[4];
    cubic->y2 = control[5];
    cubic->x3 = control[6];
    cubic->y3 = control[7];
    for (int k = window_start; k < window_end; ++k)
        cubic->points.push_back(points.at(k));
    cubic->count = best_count;
    cubic->start_percent = best_a;
    cubic->end_percent = best_b;
    return cubic;
}

} // namespace paint
