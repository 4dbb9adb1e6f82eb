// The steps of the stroke correction's sweeps, shared by the plain sweeps
// (tools/stroke_correction.cpp) and the vector-lane sweeps (tools/hosei_lanes.cpp): the arc
// step's angle tests and circle centre, the pull-back toward the raw positions and the
// three-point filter.  Files that include this header are built without contraction of
// multiplications and additions into fused operations, so every form gives the same bits.
#pragma once

#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {
namespace hosei_steps {
constexpr double k_arc_limit = 2.761165418194154;
inline const double k_cos_arc_limit = std::cos(k_arc_limit);
inline const double k_cos_arc_limit_8 = std::cos(k_arc_limit / 8);

// The same distance as point_distance, here where the compiler can keep it in the loops.
inline double distance(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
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
        // dot < lo |u| |v| and dot > hi |u| |v| are told from the signs and the squares, with no
        // square root: the squares' rounding (a few parts in 1e16) stays far inside the margin.
        // A tie falls through to the measured angle.
        const double uv = uu * vv;
        const double dot = ux * vx + uy * vy;
        const double dd = dot * dot;
        if (lo < 0 ? dot < 0 && dd > lo * lo * uv : dot < 0 || dd < lo * lo * uv)
            return true;
        if (hi < 0 ? dot >= 0 || dd < hi * hi * uv : dot > 0 && dd > hi * hi * uv) {
            const double norm = std::sqrt(uv);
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
    // The usual case, neither segment vertical nor horizontal and the bisectors not parallel,
    // first and on its own, so that its chain of divisions keeps its operands in registers.
    if (__builtin_expect(ax != bx && bx != dx, 1)) {
        const double ls = (by - ay) / (bx - ax), ms = (dy - by) / (dx - bx);
        if (__builtin_expect(ls != 0 && ms != 0, 1)) {
            const double l_slope = -1 / ls, l_intercept = (ay + by) / 2 + (ax + bx) / 2 / ls;
            const double m_slope = -1 / ms, m_intercept = (by + dy) / 2 + (bx + dx) / 2 / ms;
            if (__builtin_expect(l_slope != m_slope, 1)) {
                x = -(l_intercept - m_intercept) / (l_slope - m_slope);
                y = l_slope * x + l_intercept;
                return;
            }
        }
    }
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


// Whether a, b and d lie on one line, or so nearly that the crossing of their bisectors is
// lost to rounding: the sine of the turn from ab to bd within k_line_sine.  Such points lie on
// no circle the slope form of circle_centre can find (it answers a point that has nothing to do
// with them), and the arc they fit is their line.
constexpr double k_line_sine = 1e-9;
__attribute__((always_inline)) inline bool on_one_line(double ax, double ay, double bx, double by, double dx,
                                                       double dy)
{
    const double ux = bx - ax, uy = by - ay, vx = dx - bx, vy = dy - by;
    const double cross = ux * vy - uy * vx;
    return cross * cross <= k_line_sine * k_line_sine * ((ux * ux + uy * uy) * (vx * vx + vy * vy));
}

// The foot of c on the line through a and b (a != b).
inline void foot_on_line(double ax, double ay, double bx, double by, double cx, double cy, double& fx, double& fy)
{
    const double ux = bx - ax, uy = by - ay;
    const double t = ((cx - ax) * ux + (cy - ay) * uy) / (ux * ux + uy * uy);
    fx = ax + ux * t;
    fy = ay + uy * t;
}

inline const double k_lo = k_cos_arc_limit - 1e-6, k_hi = k_cos_arc_limit + 1e-6;
inline const double k_lo_8 = k_cos_arc_limit_8 - 1e-6, k_hi_8 = k_cos_arc_limit_8 + 1e-6;

// A position of the working copy, or the same position's pull (below).
struct xy {
    double x;
    double y;
};

// A pull-back by s moves p to p (1 - s) + raw s.  The second term stays the same through every
// sweep of a release, so the sweeps read it ready made: `pull` = raw s, the product the
// pull-back would form, to the bit.
inline xy pull_of(double raw_x, double raw_y, double s)
{
    return xy{raw_x * s, raw_y * s};
}

inline xy pulled_back(const xy& p, const xy& pull, double one_minus_s)
{
    return xy{p.x * one_minus_s + pull.x, p.y * one_minus_s + pull.y};
}

// The arc move on the positions a, b, c, d: c moves toward the circle through a, b and d.
__attribute__((always_inline)) inline void arc_move(double ax, double ay, double bx, double by, double& cx,
                                                    double& cy, double dx, double dy, double k, double one_minus_k)
{
    if (angle_beyond(bx, by, dx, dy, cx, cy, k_arc_limit / 8, k_lo_8, k_hi_8) &&
        angle_beyond(ax, ay, cx, cy, bx, by, k_arc_limit, k_lo, k_hi)) {
        if (on_one_line(ax, ay, bx, by, dx, dy)) {
            double fx, fy;
            foot_on_line(ax, ay, bx, by, cx, cy, fx, fy);
            cx = cx * one_minus_k + fx * k;
            cy = cy * one_minus_k + fy * k;
            return;
        }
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
}

// The chain of an arc sweep over p[0] .. p[n - 1] (n >= 4) read from `in`: step t works on
// a = in[a0 - t o] and the points o, 2 o and 3 o on from it (b, c and the carried d), c pulled
// back toward its raw position (`pull`, the raw positions times s) except in the first step;
// its result is c moved toward the circle through a, b and d (see arc_sweep in
// tools/stroke_correction.cpp).
struct arc_chain {
    arc_chain(const xy* in, const xy* pull, int n, bool forward, double k, double s)
        : in(in), pull(pull), o(forward ? -1 : 1), a0(forward ? 3 : n - 4), c0(a0 + 2 * o), steps(n - 3), k(k),
          one_minus_k(1 - k), s(s), one_minus_s(1 - s)
    {
    }
    __attribute__((always_inline)) xy step(int t, const xy& d) const
    {
        const int ia = a0 - t * o;
        const xy& a = in[ia];
        const xy& b = in[ia + o];
        xy c = t == 0 ? in[c0] : pulled_back(in[ia + 2 * o], pull[ia + 2 * o], one_minus_s);
        arc_move(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, k, one_minus_k);
        return c;
    }
    // A value close to step t's result, for a piece of the chain to start from: c pulled back,
    // which leaves out only the arc move.
    xy guess(int t) const
    {
        const int ic = c0 - t * o;
        return t == 0 ? in[ic] : pulled_back(in[ic], pull[ic], one_minus_s);
    }
    const xy* in;
    const xy* pull;
    int o;  // from a step's a to its b, c and d
    int a0; // the first step's a
    int c0; // the first step's c, where the results start
    int steps;
    double k, one_minus_k, s, one_minus_s;
};

// A position with its pressure, which the style-0 filter smooths as well.
struct xyp {
    double x;
    double y;
    double pressure;
};

// How many steps ahead a piece of a weak chain starts, for a chain whose steps pass on
// `coupling` times a change of their carried result: enough steps for a guess that is off by
// up to 2^miss_bits units in the last place to come out right to the last bit, and `margin`
// steps more.  0 (step by step) for a coupling above `strongest`, too strong to gain from a
// guess.  A piece whose guess is still off when it joins the piece before it runs again from
// there, so a short lead-in costs time, never bits.
inline int lead_in_for(double coupling, double strongest = 0.02, double miss_bits = 36, int margin = 1)
{
    if (!(coupling > 0) || coupling > strongest)
        return 0;
    return std::max(1, static_cast<int>(std::ceil(miss_bits / -std::log2(coupling))) + margin);
}

// The lead-in bits of the style-1 chains, whose guesses (a point pulled back) leave out only
// the small share of the arc move or of the filter's neighbours.  Of 20, 24, 28, 32 and 36 bits
// (with a step more), 28 ran the correction bench's strokes fastest: fewer lose more to the
// pieces run again than the shorter lead-ins save.
constexpr double k_style1_miss_bits = 28;

// The three-point filter's weights f, mid, f, its pull-back s, and the lead-in its chains take
// (lead_in_for with the given bits and margin).
struct filter_weights {
    filter_weights(double f, double s, double miss_bits = 36, int margin = 1)
        : f(f), mid(1 - f - f), s(s), one_minus_s(1 - s), lead_in(lead_in_for(f, 0.02, miss_bits, margin))
    {
    }
    double f, mid, s, one_minus_s;
    int lead_in;
};

// One step of the three-point filter on q with its neighbours a and r, then the pull-back
// toward q's raw position (`pull`, raw s; the pressure is not pulled back); the sums keep
// their order, f a + mid q + f r.
// x and y go through the step side by side in one register where the processor has SSE2.
inline xy smooth_step(const xy& a, const xy& q, const xy& r, const xy& pull, const filter_weights& w)
{
#if defined(__SSE2__)
    const __m128d f = _mm_set1_pd(w.f);
    const __m128d fa = _mm_mul_pd(f, _mm_loadu_pd(&a.x));
    const __m128d mq = _mm_mul_pd(_mm_set1_pd(w.mid), _mm_loadu_pd(&q.x));
    const __m128d fr = _mm_mul_pd(f, _mm_loadu_pd(&r.x));
    const __m128d kept = _mm_mul_pd(_mm_add_pd(_mm_add_pd(fa, mq), fr), _mm_set1_pd(w.one_minus_s));
    const __m128d v = _mm_add_pd(kept, _mm_loadu_pd(&pull.x));
    xy out;
    _mm_storeu_pd(&out.x, v);
    return out;
#else
    const double x = w.f * a.x + w.mid * q.x + w.f * r.x;
    const double y = w.f * a.y + w.mid * q.y + w.f * r.y;
    return pulled_back(xy{x, y}, pull, w.one_minus_s);
#endif
}
// A value close to what the filter's step makes of q, for a piece of its chain to start from: q
// pulled back, which leaves out only the neighbours' small share.
inline xy smooth_guess(const xy& q, const xy& pull, const filter_weights& w)
{
    return pulled_back(q, pull, w.one_minus_s);
}
inline xyp smooth_step(const xyp& a, const xyp& q, const xyp& r, const xy& pull, const filter_weights& w)
{
    const xy position = smooth_step(xy{a.x, a.y}, xy{q.x, q.y}, xy{r.x, r.y}, pull, w);
    return xyp{position.x, position.y, w.f * a.pressure + w.mid * q.pressure + w.f * r.pressure};
}
} // namespace hosei_steps
} // namespace paint
