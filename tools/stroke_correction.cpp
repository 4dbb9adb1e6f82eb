#include "tools/stroke_correction.h"

#include "tools/hosei_lanes.h"
#include "tools/hosei_steps.h"
#include "tools/weak_chain.h"

#include <cmath>
#include <type_traits>

#include <emmintrin.h>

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


using namespace hosei_steps;

bool hosei_angle_beyond(double ax, double ay, double bx, double by, double cx, double cy, double limit,
                        double cos_limit)
{
    return angle_beyond(ax, ay, bx, by, cx, cy, limit, cos_limit - 1e-6, cos_limit + 1e-6);
}

namespace {

// The pieces a weak chain of the sweeps is cut into.
constexpr int k_chain_pieces = 6;

// A backward and a forward sweep of the three-point filter over p[0] .. p[n - 1] (n >= 3):
// backward, p[m + 1] from p[m], itself and the new p[m + 2] for m from n - 3 down; forward,
// from the new p[m], itself and p[m + 2] for m from 0 up.  Each sweep reads the points as they
// were before it (`in`) and writes to `out` (whose end points are in's), then the two change
// places; each step's result is the next step's neighbour, so a sweep is a weak chain.
// The pieces of a style-1 sweep (positions) start from the point pulled back; those of the
// style-0 filter (positions and pressures), whose hundred sweeps a release bring the points
// close to where a sweep leaves them, from the point as it is.
template <class V>
void smooth_sweeps(V*& in, V*& out, const xy* pull, int n, const filter_weights& w)
{
    constexpr bool pulled_guesses = std::is_same_v<V, xy>;
    auto back = [&](int t, const V& r) {
        const int m = n - 3 - t;
        return smooth_step(in[m], in[m + 1], r, pull[m + 1], w);
    };
    if constexpr (pulled_guesses) {
        auto back_guess = [&](int t) { return smooth_guess(in[n - 2 - t], pull[n - 2 - t], w); };
        run_short_weak_chain<k_chain_pieces>(n - 2, in[n - 1], &out[n - 2], back_guess, -1, w.lead_in,
                                             w.lead_in + 3, back);
    } else {
        run_short_weak_chain<k_chain_pieces>(n - 2, in[n - 1], &out[n - 2], &in[n - 2], -1, w.lead_in,
                                             w.lead_in + 3, back);
    }
    std::swap(in, out);
    auto ahead = [&](int t, const V& a) { return smooth_step(a, in[t + 1], in[t + 2], pull[t + 1], w); };
    if constexpr (pulled_guesses) {
        auto ahead_guess = [&](int t) { return smooth_guess(in[t + 1], pull[t + 1], w); };
        run_short_weak_chain<k_chain_pieces>(n - 2, in[0], &out[1], ahead_guess, 1, w.lead_in, w.lead_in + 3,
                                             ahead);
    } else {
        run_short_weak_chain<k_chain_pieces>(n - 2, in[0], &out[1], &in[1], 1, w.lead_in, w.lead_in + 3, ahead);
    }
    std::swap(in, out);
}

// The working copy of a release's points (two buffers for the sweeps to go back and forth
// between) and their pulls (the raw positions times the pull-back), kept from call to call,
// with the room around them the filter's lane sweeps write into (zeros at first, then
// whatever the sweeps left there).
template <class V>
struct sweep_buffers {
    // Sized for n points, with the sweeps' end points in both buffers; the caller fills `in`'s
    // other points and the pulls.
    void resize(int n)
    {
        const std::size_t size = static_cast<std::size_t>(n + 2 * k_sweep_room);
        a.resize(size);
        b.resize(size);
        pulls.resize(size);
        in = a.data() + k_sweep_room;
        out = b.data() + k_sweep_room;
        pull = pulls.data() + k_sweep_room;
    }
    void copy_ends(int n)
    {
        out[0] = in[0];
        out[n - 1] = in[n - 1];
    }
    std::vector<V> a, b;
    std::vector<xy> pulls;
    V* in = nullptr;
    V* out = nullptr;
    xy* pull = nullptr;
};

// The arc sweep of a style-1 release over p[0] .. p[n - 1] (n >= 4), from `in` to `out` as the
// filter's sweeps go: backward, on (p[m], p[m+1], p[m+2], p[m+3]) for m from n - 4 down to 0;
// forward, on (p[m+3], p[m+2], p[m+1], p[m]) for m from 0 up.  Each step moves its c (the step
// before's b, pulled back) toward the circle through its a, b and d (the step before's moved
// c), a weak chain; the last step's b is only pulled back.
void arc_sweep(xy*& in, xy*& out, const xy* pull, int n, bool forward, double k, double s, int lead_in)
{
    const arc_chain ch(in, pull, n, forward, k, s);
    const int o = ch.o;
    auto step = [&](int t, const xy& d) __attribute__((always_inline)) { return ch.step(t, d); };
    if (!arc_chain_lanes(ch, out))
        run_weak_chain<k_chain_pieces>(ch.steps, in[ch.c0 + o], &out[ch.c0], [&ch](int t) { return ch.guess(t); }, -o,
                                       lead_in, step);
    const int last_b = ch.a0 - (ch.steps - 1) * o + o;
    out[last_b] = pulled_back(in[last_b], pull[last_b], ch.one_minus_s);
    std::swap(in, out);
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
    const filter_weights w(0.01, 0.0003 * pull_back_strength);
    const int start = std::max(cursor - 1, 0);
    hosei_point* p = &q[start];
    const int n = q.count - start;
    if (n < 3)
        return;
    thread_local sweep_buffers<xyp> work;
    work.resize(n);
    for (int i = 0; i < n; ++i) {
        work.in[i] = xyp{p[i].x, p[i].y, p[i].pressure};
        work.pull[i] = pull_of(p[i].raw_x, p[i].raw_y, w.s);
    }
    work.copy_ends(n);
    for (int pass = 0; pass < 50; ++pass)
        smooth_sweeps(work.in, work.out, work.pull, n, w);
    for (int i = 0; i < n; ++i) {
        p[i].x = work.in[i].x;
        p[i].y = work.in[i].y;
        p[i].pressure = work.in[i].pressure;
    }
}

void hosei_correct_style1(const hosei_span& q, int cursor, double weight, int strength, int pull_back_strength)
{
    const c_hosei_strength c = hosei_strength(strength);
    const double w = weight;
    const double s = 0.00002 * pull_back_strength;
    const double k = w * w * w * w * c.a;
    const double f = 0.0002 * w * c.b;
    // Sweeps run over p[0] .. p[n - 1], the points from the one before the cursor to the newest.
    const int start = std::max(cursor - 1, 0);
    hosei_point* p = &q[start];
    const int n = q.count - start;
    if (c.passes > 0 && n >= 3) {
        thread_local sweep_buffers<xy> work;
        work.resize(n);
        for (int i = 0; i < n; ++i) {
            work.in[i] = xy{p[i].x, p[i].y};
            work.pull[i] = pull_of(p[i].raw_x, p[i].raw_y, s);
        }
        work.copy_ends(n);
        const filter_weights smooth(f, s, k_style1_miss_bits, 0);
        const int arc_lead_in = lead_in_for(k, 0.02, k_style1_miss_bits, 0);
        for (int pass = 0; pass < c.passes; ++pass) {
            if (n >= 4) {
                arc_sweep(work.in, work.out, work.pull, n, false, k, s, arc_lead_in);
                arc_sweep(work.in, work.out, work.pull, n, true, k, s, arc_lead_in);
            }
            // The filter's sweeps in AVX2 lanes where the processor has them; they leave their
            // results in `in`, as the plain sweeps' two swaps a rep do.
            if (!smooth_sweeps_lanes(work.in, work.out, work.pull, n, smooth, 7))
                for (int rep = 0; rep < 7; ++rep)
                    smooth_sweeps(work.in, work.out, work.pull, n, smooth);
        }
        for (int i = 0; i < n; ++i) {
            p[i].x = work.in[i].x;
            p[i].y = work.in[i].y;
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
    arc_move(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, k, 1 - k);
    b.x = b.x * (1 - s) + b.raw_x * s;
    b.y = b.y * (1 - s) + b.raw_y * s;
}

Pos2d hosei_circle_centre(const Pos2d& a, const Pos2d& b, const Pos2d& d)
{
    double x, y;
    circle_centre(a.x, a.y, b.x, b.y, d.x, d.y, x, y);
    return Pos2d(x, y);
}

} // namespace paint

