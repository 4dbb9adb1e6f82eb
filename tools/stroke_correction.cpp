#include "tools/stroke_correction.h"

#include <cmath>

namespace paint {

namespace {

struct level_row {
    std::vector<c_hosei_data> first;
    std::vector<c_hosei_data> second;
    double weight;
};

// The two level tables, written distance:count, with the weight of the second.
const level_row k_levels[HOSEI_LEVELS] = {
    {{}, {}, 1},
    {{{10, 1}}, {{10, 1}}, 1},
    {{{10, 3}, {20, 2}, {30, 1}}, {{10, 3}, {20, 2}, {30, 1}}, 1},
    {{{10, 5}, {20, 3}, {30, 2}, {50, 1}}, {{10, 9}, {20, 6}, {30, 4}, {40, 2}, {50, 1}}, 0.9},
    {{{10, 7}, {20, 5}, {30, 3}, {50, 2}, {70, 1}}, {{10, 14}, {20, 9}, {30, 5}, {50, 2}, {70, 1}}, 0.76},
    {{{10, 10}, {20, 7}, {30, 5}, {50, 3}, {70, 2}}, {{10, 22}, {20, 16}, {30, 10}, {50, 5}, {70, 2}}, 0.62},
    {{{10, 15}, {20, 10}, {30, 8}, {50, 6}, {70, 4}, {100, 2}},
     {{10, 30}, {20, 22}, {30, 16}, {50, 10}, {70, 5}, {100, 2}},
     0.5},
    {{{10, 20}, {20, 15}, {30, 10}, {50, 8}, {70, 5}, {100, 3}, {150, 2}},
     {{10, 40}, {20, 30}, {30, 22}, {50, 16}, {70, 10}, {100, 5}, {150, 2}},
     0.42},
    {{{10, 25}, {20, 18}, {30, 14}, {50, 12}, {70, 9}, {100, 7}, {150, 5}, {200, 4}},
     {{10, 53}, {20, 40}, {30, 30}, {50, 22}, {70, 16}, {100, 10}, {150, 5}, {200, 4}},
     0.35},
    {{{10, 40}, {20, 30}, {30, 20}, {50, 15}, {70, 10}, {100, 8}, {150, 6}, {200, 5}, {300, 4}},
     {{10, 70}, {20, 53}, {30, 40}, {50, 30}, {70, 22}, {100, 16}, {150, 10}, {200, 5}, {300, 4}},
     0.3},
    {{{10, 60}, {20, 40}, {30, 30}, {50, 20}, {70, 15}, {100, 10}, {150, 8}, {200, 6}, {300, 5}, {400, 4}},
     {{10, 90}, {20, 70}, {30, 53}, {50, 40}, {70, 30}, {100, 22}, {150, 16}, {200, 10}, {300, 5}, {400, 4}},
     0.26},
    {{{10, 80}, {20, 60}, {30, 40}, {50, 30}, {70, 20}, {100, 15}, {150, 10}, {200, 8}, {300, 6}, {400, 5}, {500, 4}},
     {{10, 120}, {20, 90}, {30, 70}, {50, 53}, {70, 40}, {100, 30}, {150, 22}, {200, 16}, {300, 10}, {400, 5},
      {500, 4}},
     0.23},
    {{{10, 100}, {20, 80}, {30, 60}, {50, 40}, {70, 30}, {100, 20}, {150, 15}, {200, 10}, {300, 8}, {400, 6},
      {500, 5}, {600, 4}},
     {{10, 150}, {20, 120}, {30, 90}, {50, 70}, {70, 53}, {100, 40}, {150, 30}, {200, 22}, {300, 16}, {400, 10},
      {500, 5}, {600, 4}},
     0.21},
    {{{10, 120}, {20, 100}, {30, 80}, {50, 60}, {70, 40}, {100, 30}, {150, 20}, {200, 15}, {300, 10}, {400, 8},
      {500, 6}, {600, 5}, {700, 4}},
     {{10, 180}, {20, 150}, {30, 120}, {50, 90}, {70, 70}, {100, 53}, {150, 40}, {200, 30}, {300, 22}, {400, 16},
      {500, 10}, {600, 5}, {700, 4}},
     0.195},
    {{{10, 150}, {20, 120}, {30, 100}, {50, 80}, {70, 60}, {100, 40}, {150, 30}, {200, 20}, {300, 15}, {400, 10},
      {500, 8}, {600, 6}, {700, 5}, {800, 4}},
     {{10, 220}, {20, 180}, {30, 150}, {50, 120}, {70, 90}, {100, 70}, {150, 53}, {200, 40}, {300, 30}, {400, 22},
      {500, 16}, {600, 10}, {700, 5}, {800, 4}},
     0.17},
};

// Strength 7 smooths with b = 8, less than strength 6.
const c_hosei_strength k_strengths[9] = {
    {0.9, 1.0, 0},  {0.9, 1.0, 1},  {0.95, 2.0, 2}, {1.0, 4.0, 3},  {1.05, 6.0, 4},
    {1.06, 8.0, 5}, {1.07, 10.0, 6}, {1.08, 8.0, 7}, {1.08, 15.0, 8},
};

} // namespace

void build_hosei_tables(c_hosei* first, c_hosei* second)
{
    for (int i = 0; i < HOSEI_LEVELS; ++i) {
        first[i].pairs = k_levels[i].first;
        first[i].weight = 1.0;
        second[i].pairs = k_levels[i].second;
        second[i].weight = k_levels[i].weight;
    }
}

c_hosei_strength hosei_strength(int strength)
{
    return k_strengths[strength >= 0 && strength <= 8 ? strength : 1];
}


namespace {

constexpr double k_arc_limit = 2.761165418194154;
const double k_cos_arc_limit = std::cos(k_arc_limit);
const double k_cos_arc_limit_8 = std::cos(k_arc_limit / 8);

// The same distance as point_distance, here where the compiler can keep it in the loops.
inline double distance(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

inline void pull_back(hosei_point& q, double one_minus_s, double s)
{
    q.x = q.x * one_minus_s + q.raw_x * s;
    q.y = q.y * one_minus_s + q.raw_y * s;
}

// The three-point filter on q with the weights f, mid, f (mid = 1 - f - f), then the pull-back.
inline void smooth_position(const hosei_point& p, hosei_point& q, const hosei_point& r, double f, double mid,
                            double one_minus_s, double s)
{
    q.x = f * p.x + mid * q.x + f * r.x;
    q.y = f * p.y + mid * q.y + f * r.y;
    pull_back(q, one_minus_s, s);
}

// Whether |signed_angle(a, b, vertex c)| > limit (0 < limit < pi); lo and hi are cos(limit)
// minus and plus the margin 1e-6.  The directions signed_angle subtracts come from arc cosines
// that may be off by about 1e-7 near 0 and pi; the dot and cross products here are good to
// about 1e-15 of |u| |v|.  Outside the margin the answer given without the arc cosines is the
// one the measured angle gives; within it, and for legs too short or too long for the
// products, the angle itself is measured.
inline bool angle_beyond(double ax, double ay, double bx, double by, double cx, double cy, double limit, double lo,
                         double hi)
{
    constexpr double margin = 1e-6;
    const double ux = ax - cx, uy = ay - cy;
    const double vx = bx - cx, vy = by - cy;
    const double uu = ux * ux + uy * uy;
    const double vv = vx * vx + vy * vy;
    // signed_angle gives 0 for a leg of length 0.
    if (uu == 0 || vv == 0)
        return false;
    if (uu > 1e-100 && uu < 1e100 && vv > 1e-100 && vv < 1e100) {
        const double norm = std::sqrt(uu * vv);
        const double dot = ux * vx + uy * vy;
        if (dot < lo * norm)
            return true;
        if (dot > hi * norm) {
            // Both legs in the same half plane (y below 0 or not): the difference of the
            // directions lies within (-pi, pi) and the cosine decides.
            if ((uy < 0) == (vy < 0))
                return false;
            // Legs in opposite halves: the difference's magnitude lies in (0, 2 pi), either
            // small or close to 2 pi (legs on either side of the positive x axis); the sine of
            // the magnitude tells which.
            const double sine = uy < 0 ? uy * vx - ux * vy : ux * vy - uy * vx;
            if (sine > margin * norm)
                return false;
            if (sine < -margin * norm)
                return true;
        }
    }
    return std::abs(signed_angle(ax, ay, bx, by, cx, cy)) > limit;
}

// A straight line as c_line2d keeps it: y = slope * x + intercept, or the vertical line at x.
struct line {
    double slope;
    double intercept;
    double x;
    bool vertical;
};

// The perpendicular bisector of pq, with the steps of c_line2d::through and
// perpendicular_through: vertical pq gives a horizontal bisector, horizontal pq a vertical one.
inline line bisector(double px, double py, double qx, double qy)
{
    const double mx = (px + qx) / 2, my = (py + qy) / 2;
    if (px == qx)
        return line{0, my, 0, false};
    const double slope = (qy - py) / (qx - px);
    if (slope == 0)
        return line{0, 0, mx, true};
    return line{-1 / slope, my + mx / slope, 0, false};
}

// The centre of the circle through a, b and d: the crossing of the bisectors of ab and bd with
// the steps of c_line2d::intersection (two vertical lines give the origin, parallel lines the
// first one's point at x = 0).
__attribute__((always_inline)) inline void circle_centre(double ax, double ay, double bx, double by, double dx, double dy, double& x, double& y)
{
    const line l = bisector(ax, ay, bx, by);
    const line m = bisector(bx, by, dx, dy);
    if (l.vertical && m.vertical) {
        x = 0;
        y = 0;
    } else if (l.vertical) {
        x = l.x;
        y = m.slope * l.x + m.intercept;
    } else if (m.vertical) {
        x = m.x;
        y = l.slope * m.x + l.intercept;
    } else if (l.slope == m.slope) {
        x = 0;
        y = l.slope * 0 + l.intercept;
    } else {
        x = -(l.intercept - m.intercept) / (l.slope - m.slope);
        y = l.slope * x + l.intercept;
    }
}

} // namespace

bool hosei_angle_beyond(double ax, double ay, double bx, double by, double cx, double cy, double limit,
                        double cos_limit)
{
    return angle_beyond(ax, ay, bx, by, cx, cy, limit, cos_limit - 1e-6, cos_limit + 1e-6);
}

namespace {

const double k_lo = k_cos_arc_limit - 1e-6, k_hi = k_cos_arc_limit + 1e-6;
const double k_lo_8 = k_cos_arc_limit_8 - 1e-6, k_hi_8 = k_cos_arc_limit_8 + 1e-6;

// One arc step on the positions a, b, c, d (b's raw position braw): c moves toward the circle
// through a, b and d, then b is pulled back.
__attribute__((always_inline)) inline void arc_step(double ax, double ay, double& bx, double& by, double braw_x,
                                                    double braw_y, double& cx, double& cy, double dx, double dy,
                                                    double k, double one_minus_k, double s, double one_minus_s)
{
    if (angle_beyond(bx, by, dx, dy, cx, cy, k_arc_limit / 8, k_lo_8, k_hi_8) &&
        angle_beyond(ax, ay, cx, cy, bx, by, k_arc_limit, k_lo, k_hi)) {
        double ox, oy;
        circle_centre(ax, ay, bx, by, dx, dy, ox, oy);
        const double ra = distance(ox, oy, ax, ay);
        const double rc = distance(ox, oy, cx, cy);
        if (rc > 0 && ra > 0 && ra / rc > 2.0 / 3.0 && ra / rc < 1.5) {
            const double tx = ox + (cx - ox) * ra / rc;
            const double ty = oy + (cy - oy) * ra / rc;
            cx = cx * one_minus_k + tx * k;
            cy = cy * one_minus_k + ty * k;
        }
    }
    bx = bx * one_minus_s + braw_x * s;
    by = by * one_minus_s + braw_y * s;
}

// An arc sweep over p[0] .. p[n - 1]: backward, the steps on (p[m], p[m+1], p[m+2], p[m+3]) for
// m from n - 4 down to 0; forward, on (p[m+3], p[m+2], p[m+1], p[m]) for m from 0 up.  Each
// step's c and b are the next step's d and c, so they stay in registers from step to step.
void arc_sweep(hosei_point* p, int n, bool forward, double k, double s)
{
    if (n < 4)
        return;
    const double one_minus_k = 1 - k, one_minus_s = 1 - s;
    // o: from a step's a to its b, c, d; the next step's a is one place the other way.
    const int o = forward ? -1 : 1;
    int ia = forward ? 3 : n - 4;
    double cx = p[ia + 2 * o].x, cy = p[ia + 2 * o].y;
    double dx = p[ia + 3 * o].x, dy = p[ia + 3 * o].y;
    for (int step = 0; step <= n - 4; ++step, ia -= o) {
        const hosei_point& a = p[ia];
        hosei_point& b = p[ia + o];
        double bx = b.x, by = b.y;
        arc_step(a.x, a.y, bx, by, b.raw_x, b.raw_y, cx, cy, dx, dy, k, one_minus_k, s, one_minus_s);
        p[ia + 2 * o].x = cx;
        p[ia + 2 * o].y = cy;
        b.x = bx;
        b.y = by;
        dx = cx;
        dy = cy;
        cx = bx;
        cy = by;
    }
}

} // namespace

bool hosei_must_wait(const hosei_span& q, int cursor, const c_hosei& level, bool in_stroke)
{
    if (q.count == 0)
        return true;
    if (!in_stroke)
        return false;
    // The point is held while the path to the newest point is shorter than the longest distance
    // among the pairs whose count the queue has not reached yet.
    const int ahead = q.count - cursor - 3;
    bool holding = false;
    double reach = 0;
    for (const c_hosei_data& d : level.pairs)
        if (ahead < d.count && (!holding || d.distance > reach)) {
            reach = d.distance;
            holding = true;
        }
    if (!holding)
        return false;
    // The path only grows as its legs are added: once it reaches that distance it is long enough.
    const hosei_point* p = &q[cursor];
    const int n = q.count - cursor;
    double length = 0;
    for (int i = 0; i + 1 < n; ++i) {
        length += distance(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
        if (length >= reach)
            return false;
    }
    return reach > length;
}

void hosei_smooth_style0(const hosei_span& q, int cursor, int pull_back_strength)
{
    const double s = 0.0003 * pull_back_strength;
    const double one_minus_s = 1 - s;
    constexpr double f = 0.01;
    const double mid = 1 - f - f;
    const int start = std::max(cursor - 1, 0);
    hosei_point* p = &q[start];
    const int n = q.count - start;
    auto filter = [&](const hosei_point& a, hosei_point& b, const hosei_point& c) {
        b.x = f * a.x + mid * b.x + f * c.x;
        b.y = f * a.y + mid * b.y + f * c.y;
        b.pressure = f * a.pressure + mid * b.pressure + f * c.pressure;
        pull_back(b, one_minus_s, s);
    };
    for (int pass = 0; pass < 50; ++pass) {
        for (int m = n - 3; m >= 0; --m)
            filter(p[m], p[m + 1], p[m + 2]);
        for (int m = 0; m <= n - 3; ++m)
            filter(p[m], p[m + 1], p[m + 2]);
    }
}

void hosei_correct_style1(const hosei_span& q, int cursor, double weight, int strength, int pull_back_strength)
{
    const c_hosei_strength c = hosei_strength(strength);
    const double w = weight;
    const double s = 0.00002 * pull_back_strength;
    const double one_minus_s = 1 - s;
    const double k = w * w * w * w * c.a;
    const double f = 0.0002 * w * c.b;
    const double mid = 1 - f - f;
    // Sweeps run over p[0] .. p[n - 1], the points from the one before the cursor to the newest.
    const int start = std::max(cursor - 1, 0);
    hosei_point* p = &q[start];
    const int n = q.count - start;
    for (int pass = 0; pass < c.passes; ++pass) {
        arc_sweep(p, n, false, k, s);
        arc_sweep(p, n, true, k, s);
        for (int rep = 0; rep < 7; ++rep) {
            for (int m = n - 3; m >= 0; --m)
                smooth_position(p[m], p[m + 1], p[m + 2], f, mid, one_minus_s, s);
            for (int m = 0; m <= n - 3; ++m)
                smooth_position(p[m], p[m + 1], p[m + 2], f, mid, one_minus_s, s);
        }
    }
    // Pressure: only the last few points.
    const int t = std::max(std::max(q.count - 4, cursor - 1), 0);
    const double fp = 0.05 * w;
    const double mid_p = 1 - fp - fp;
    for (int rep = 0; rep < 5; ++rep) {
        for (int m = q.count - 3; m >= t; --m)
            q[m + 1].pressure = fp * q[m].pressure + mid_p * q[m + 1].pressure + fp * q[m + 2].pressure;
        for (int m = t; m <= q.count - 3; ++m)
            q[m + 1].pressure = fp * q[m].pressure + mid_p * q[m + 1].pressure + fp * q[m + 2].pressure;
    }
}

void hosei_arc_step(const hosei_point& a, hosei_point& b, hosei_point& c, const hosei_point& d, double k, double s)
{
    arc_step(a.x, a.y, b.x, b.y, b.raw_x, b.raw_y, c.x, c.y, d.x, d.y, k, 1 - k, s, 1 - s);
}

Pos2d hosei_circle_centre(const Pos2d& a, const Pos2d& b, const Pos2d& d)
{
    double x, y;
    circle_centre(a.x, a.y, b.x, b.y, d.x, d.y, x, y);
    return Pos2d(x, y);
}

} // namespace paint
