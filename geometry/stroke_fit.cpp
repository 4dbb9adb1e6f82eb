#include "geometry/stroke_fit.h"

#include "foundation/geometry.h"
#include "foundation/strings.h"
#include "geometry/fixed_point.h"

#include <cmath>
#include <limits>

namespace vec {

bool g_count_pruning = false;

std::int32_t to_fixed(double v)
{
    return paint::trunc_saturate(v * 256);
}

namespace {

c_dpoint mid(const c_dpoint& a, const c_dpoint& b)
{
    return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

bool finite(double v)
{
    return std::isfinite(v);
}

// ---- Counting in boxes -----------------------------------------------------------------------

struct ipoint {
    std::int32_t x, y;
};

struct icubic {
    std::int32_t x[4];
    std::int32_t y[4];
};

void split_half(const icubic& c, icubic& first, icubic& second)
{
    paint::split_axis(c.x, first.x, second.x);
    paint::split_axis(c.y, first.y, second.y);
}

// The points of every level of one count: level k's kept points lie at k x capacity.  The
// buffer grows with the window, so a window of any length is counted whole.
class count_scratch {
public:
    ipoint* levels(int capacity)
    {
        const std::size_t need = static_cast<std::size_t>(capacity) * (COUNT_DEPTH + 2);
        if (buffer_.size() < need)
            buffer_.resize(need);
        return buffer_.data();
    }

private:
    std::vector<ipoint> buffer_;
};

// What a count adds up to: the leaves counted so far.  A count with a target stops as soon as
// the leaves reach it: the leaves counted are part of the final score whatever follows, so the
// score is known to be at least the target.
struct tally {
    int sum = 0;
    int target = std::numeric_limits<int>::max();
    bool reached = false;
};

// The points of `in` inside the box of the cubic, written to `out`, scored at the depth: at
// depth 0 the number kept, else the first half's score and (unless pruned) the second's.
int count_in_boxes(const icubic& c, const ipoint* in, int count, int depth, int n, ipoint* out, int capacity,
                   bool prune, tally& t)
{
    std::int32_t x0 = c.x[0], x1 = c.x[0], y0 = c.y[0], y1 = c.y[0];
    for (int k = 1; k < 4; ++k) {
        x0 = c.x[k] < x0 ? c.x[k] : x0;
        x1 = c.x[k] > x1 ? c.x[k] : x1;
        y0 = c.y[k] < y0 ? c.y[k] : y0;
        y1 = c.y[k] > y1 ? c.y[k] : y1;
    }
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        const ipoint p = in[k];
        out[kept] = p;
        kept += p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }
    // Nothing kept: every deeper box keeps nothing either.
    if (depth == 0 || kept == 0) {
        t.sum += kept;
        t.reached = t.sum >= t.target;
        return kept;
    }
    icubic first, second;
    split_half(c, first, second);
    const int half = n / 2;
    const int a = count_in_boxes(first, out, kept, depth - 1, half, out + capacity, capacity, prune, t);
    if (t.reached || (prune && n > 20 && 0.2 * n > a))
        return a;
    return a + count_in_boxes(second, out, kept, depth - 1, half, out + capacity, capacity, prune, t);
}

icubic to_icubic(const int_bezier& b)
{
    icubic c;
    c.x[0] = b.x0;
    c.x[1] = b.x1;
    c.x[2] = b.x2;
    c.x[3] = b.x3;
    c.y[0] = b.y0;
    c.y[1] = b.y1;
    c.y[2] = b.y2;
    c.y[3] = b.y3;
    return c;
}

icubic to_icubic(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3)
{
    icubic c;
    c.x[0] = to_fixed(p0.x);
    c.y[0] = to_fixed(p0.y);
    c.x[1] = to_fixed(p1.x);
    c.y[1] = to_fixed(p1.y);
    c.x[2] = to_fixed(p2.x);
    c.y[2] = to_fixed(p2.y);
    c.x[3] = to_fixed(p3.x);
    c.y[3] = to_fixed(p3.y);
    return c;
}

// Scores the cubic against n packed points, the first level of a scratch of COUNT_DEPTH + 2
// levels of n points.
int score(const icubic& c, ipoint* points, int n, bool prune, tally& t)
{
    return count_in_boxes(c, points, n, COUNT_DEPTH, n, points + n, n, prune, t);
}

int count_points(const icubic& c, const ptrvector<c_stroke_point>& points, bool prune)
{
    const int n = points.size();
    std::vector<ipoint> buffer(static_cast<std::size_t>(n) * (COUNT_DEPTH + 2));
    for (int k = 0; k < n; ++k)
        buffer[k] = {points.at(k)->xi, points.at(k)->yi};
    tally t;
    return score(c, buffer.data(), n, prune, t);
}

double handle_length(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3)
{
    return c_dpoint_length(c_dpoint_minus(p0, p1)) + c_dpoint_length(c_dpoint_minus(p2, p3));
}

// A scored candidate of the grid search, kept on the stack.
struct candidate {
    c_dpoint p1, p2;
    int score = -1;
    double handles = 0;
    int i = 0, j = 0;
};

// Whether the candidate replaces the best so far, by best_bezier's rule.
bool better(const candidate& c, const candidate& best)
{
    if (best.score < 0)
        return true;
    if (c.score != best.score)
        return c.score > best.score;
    return c.handles > best.handles;
}

// A growing window asks of most of its fits only whether the best score reaches the share
// that lets the window grow further; the fit then stops at the first candidate that reaches
// it (the best can only be higher).  The candidate that did is tried first at the next fit.
struct probe {
    int target = 0;
    int hint_i = -1, hint_j = -1;
    bool passed = false;
};

// The best cubic of the grid search over the n points; with a probe, null as soon as a
// candidate scores at least its target (and passed set), else the best as without one.
m_bezier* fit_span(c_stroke_point* const* pts, int n, double fraction, count_scratch& scratch, probe* pr = nullptr)
{
    if (n <= 0)
        return nullptr;
    const c_stroke_point* f = pts[0];
    const c_stroke_point* l = pts[n - 1];
    const c_dpoint F(f->x, f->y);
    const c_dpoint L(l->x, l->y);
    if (n < 3)
        return new m_bezier(F, F, L, L, f->pressure, l->pressure);
    const c_dpoint t0 = f->tangent;
    const c_dpoint t3 = l->tangent;
    const double chord = c_dpoint_length(c_dpoint_minus(F, L));
    const double u = chord / GRID_SPAN / 2;

    // The window's points packed once; the levels of every count follow them.
    ipoint* packed = scratch.levels(n);
    for (int k = 0; k < n; ++k)
        packed[k] = {pts[k]->xi, pts[k]->yi};
    const bool prune = g_count_pruning;
    const double least = n * fraction;

    auto make = [&](int i, int j) {
        candidate c;
        c.p1 = c_dpoint(F.x + t0.x * u * i, F.y + t0.y * u * i);
        c.p2 = c_dpoint(L.x - t3.x * u * j, L.y - t3.y * u * j);
        c.i = i;
        c.j = j;
        return c;
    };
    // Scores the candidate; true when a probe's target was reached.
    auto count = [&](candidate& c) {
        tally t;
        if (pr)
            t.target = pr->target;
        c.score = score(to_icubic(F, c.p1, c.p2, L), packed, n, prune, t);
        if (pr && t.reached) {
            pr->passed = true;
            pr->hint_i = c.i;
            pr->hint_j = c.j;
        }
        return t.reached;
    };
    if (pr && pr->hint_i >= 0) {
        candidate c = make(pr->hint_i, pr->hint_j);
        if (count(c))
            return nullptr;
    }
    candidate best;
    auto try_one = [&](int i, int j) {
        candidate c = make(i, j);
        if (count(c))
            return true;
        if (!(c.score > least))
            return false;
        c.handles = handle_length(F, c.p1, c.p2, L);
        if (better(c, best))
            best = c;
        return false;
    };
    for (int i = GRID_STEP; i < GRID_SPAN; i += GRID_STEP)
        for (int j = GRID_STEP; j < GRID_SPAN; j += GRID_STEP)
            if (try_one(i, j))
                return nullptr;
    if (best.score >= 0) {
        const int i0 = best.i, j0 = best.j;
        for (int i = i0 + FINE_STEP; i <= i0 + 3 * FINE_STEP; i += FINE_STEP)
            for (int j = j0 + FINE_STEP; j <= j0 + 3 * FINE_STEP; j += FINE_STEP)
                if (try_one(i, j))
                    return nullptr;
    }
    if (best.score < 0)
        return nullptr;
    m_bezier* out = new m_bezier(F, best.p1, best.p2, L, f->pressure, l->pressure);
    out->score = best.score;
    out->i = best.i;
    out->j = best.j;
    return out;
}

// The list's items as a plain array, which the fits walk in windows.
std::vector<c_stroke_point*> pointers(const ptrvector<c_stroke_point>& points)
{
    std::vector<c_stroke_point*> out(static_cast<std::size_t>(points.size()));
    for (int k = 0; k < points.size(); ++k)
        out[k] = points.at(k);
    return out;
}

m_bezier* fit_range(const std::vector<c_stroke_point*>& points, int start, int end, double fraction,
                    count_scratch& scratch, probe* pr = nullptr)
{
    if (start < 0)
        start = 0;
    if (end > static_cast<int>(points.size()))
        end = static_cast<int>(points.size());
    if (end <= start)
        return nullptr;
    return fit_span(points.data() + start, end - start, fraction, scratch, pr);
}

// The least score that lets a window of len points grow at the threshold e and that the
// fraction admits: the least s with s > len x fraction and not e > s / len.
int growing_score(double e, int len, double fraction)
{
    const double least = len * fraction;
    const double cap = static_cast<double>(std::numeric_limits<int>::max() / 2);
    double s = std::ceil(e * len);
    s = s < 0 ? 0 : s > cap ? cap : s;
    while (s > 0 && !(e > (s - 1) / len))
        --s;
    while (s < cap && (e > s / len || !(s > least)))
        ++s;
    return static_cast<int>(s);
}

m_bezier* grow_window(const std::vector<c_stroke_point*>& points, int start, int& end, int m, double fraction,
                      count_scratch& scratch)
{
    if (start == end)
        return nullptr;
    double e = 0.01;
    const double step = 2.0 / static_cast<double>(points.size());
    m_bezier* cubic = nullptr;
    probe last;
    while (end < m) {
        delete cubic;
        cubic = nullptr;
        // A fit that lets the window grow is thrown away, unless the window then reaches m:
        // before that, only whether it lets the window grow is asked.
        if (end + 5 < m && end - start >= 3) {
            probe pr;
            pr.target = growing_score(e, end - start, fraction);
            pr.hint_i = last.hint_i;
            pr.hint_j = last.hint_j;
            cubic = fit_range(points, start, end, fraction, scratch, &pr);
            if (pr.passed)
                last = pr;
        } else {
            cubic = fit_range(points, start, end, fraction, scratch);
        }
        if (!last.passed && e > (cubic ? cubic->score : 0) / static_cast<double>(end - start))
            break;
        last.passed = false;
        end += 5;
        e += step;
        if (m - start < 40)
            e += step;
    }
    return cubic;
}

// The point of the cubic at k / 4 by halving: the half holding k / 4, then its middle.
c_dpoint quarter_point(const m_bezier* c, int k)
{
    const c_dpoint p01 = mid(c->P0, c->P1), p12 = mid(c->P1, c->P2), p23 = mid(c->P2, c->P3);
    const c_dpoint p012 = mid(p01, p12), p123 = mid(p12, p23);
    const c_dpoint m = mid(p012, p123);
    if (k == 2)
        return m;
    c_dpoint q0, q1, q2, q3;
    if (k == 1) {
        q0 = c->P0;
        q1 = p01;
        q2 = p012;
        q3 = m;
    } else {
        q0 = m;
        q1 = p123;
        q2 = p23;
        q3 = c->P3;
    }
    return mid(mid(mid(q0, q1), mid(q1, q2)), mid(mid(q1, q2), mid(q2, q3)));
}

} // namespace

// ---- m_bezier ----------------------------------------------------------------------------------

m_bezier::m_bezier(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                   double start_pressure_, double end_pressure_)
    : P0(p0), P1(p1), P2(p2), P3(p3), start_pressure(start_pressure_), end_pressure(end_pressure_),
      ibez(new int_bezier)
{
    const icubic c = to_icubic(p0, p1, p2, p3);
    ibez->x0 = c.x[0];
    ibez->y0 = c.y[0];
    ibez->x1 = c.x[1];
    ibez->y1 = c.y[1];
    ibez->x2 = c.x[2];
    ibez->y2 = c.y[2];
    ibez->x3 = c.x[3];
    ibez->y3 = c.y[3];
}

m_bezier::~m_bezier()
{
    delete ibez;
}

int m_bezier::count_near(const ptrvector<c_stroke_point>& points)
{
    score = ibez->count = count_points(to_icubic(*ibez), points, true);
    return score;
}

int m_bezier::count_near_packed(const ptrvector<c_stroke_point>& points)
{
    score = ibez->count = count_points(to_icubic(*ibez), points, false);
    return score;
}

// ---- Fitting -----------------------------------------------------------------------------------

void compute_tangents(c_stroke_point* const* p, int n)
{
    if (n < 3)
        return;
    for (int k = 1; k + 1 < n; ++k) {
        const c_dpoint a(p[k - 1]->x, p[k - 1]->y), b(p[k]->x, p[k]->y), c(p[k + 1]->x, p[k + 1]->y);
        p[k]->tangent = c_dpoint_unit(c_dpoint_add(c_dpoint_unit(c_dpoint_minus(a, b)),
                                                   c_dpoint_unit(c_dpoint_minus(b, c))));
    }
    p[0]->tangent = c_dpoint_unit(c_dpoint(p[1]->x - p[0]->x, p[1]->y - p[0]->y));
    p[n - 1]->tangent = c_dpoint_unit(c_dpoint(p[n - 1]->x - p[n - 2]->x, p[n - 1]->y - p[n - 2]->y));
}

void compute_tangents(const ptrvector<c_stroke_point>& points)
{
    if (points.size() < 3)
        return;
    compute_tangents(pointers(points).data(), points.size());
}

m_bezier* fit_bezier(const ptrvector<c_stroke_point>& points, double fraction)
{
    count_scratch scratch;
    const std::vector<c_stroke_point*> all = pointers(points);
    return fit_span(all.data(), points.size(), fraction, scratch);
}

m_bezier* fit_point_range(const ptrvector<c_stroke_point>& points, int start, int end, double fraction)
{
    count_scratch scratch;
    return fit_range(pointers(points), start, end, fraction, scratch);
}

m_bezier* best_bezier(const ptrvector<m_bezier>& candidates)
{
    m_bezier* best = nullptr;
    double best_handles = 0;
    for (int k = 0; k < candidates.size(); ++k) {
        m_bezier* c = candidates.at(k);
        const double h = handle_length(c->P0, c->P1, c->P2, c->P3);
        if (!best || c->score > best->score || (c->score == best->score && h > best_handles)) {
            best = c;
            best_handles = h;
        }
    }
    return best;
}

m_bezier* fit_growing_window(const ptrvector<c_stroke_point>& points, int start, int& end, int count,
                             double fraction)
{
    count_scratch scratch;
    return grow_window(pointers(points), start, end, count, fraction, scratch);
}

int first_pressed_index(const ptrvector<c_stroke_point>& points)
{
    for (int k = 0; k < points.size(); ++k)
        if (points.at(k)->pressure > 100)
            return k;
    return 0;
}

int last_pressed_index(const ptrvector<c_stroke_point>& points)
{
    for (int k = points.size() - 1; k >= 0; --k)
        if (points.at(k)->pressure > 100)
            return k;
    return points.size() - 1;
}

void select_fit_points(const ptrvector<c_stroke_point>& dense, ptrvector<c_stroke_point>& out)
{
    if (dense.size() < 3)
        return;
    compute_tangents(dense);
    const int first = first_pressed_index(dense);
    const int last = last_pressed_index(dense);
    for (int k = first; k < last; ++k)
        out.push_back(dense.at(k));
}

void fit_stroke_points(ptrvector<m_bezier>& cubics, const ptrvector<c_stroke_point>& dense)
{
    ptrvector<c_stroke_point> selected;
    select_fit_points(dense, selected);
    const std::vector<c_stroke_point*> list = pointers(selected);
    const int m = selected.size();
    const int before = cubics.size();
    count_scratch scratch;
    int start = 0;
    int end = m / 10 < 100 ? m / 10 : 100;
    while (start < m - 1) {
        m_bezier* cubic = grow_window(list, start, end, m, 0, scratch);
        if (cubic) {
            cubics.push_back(cubic);
            start = end;
        }
        end = m - 1 < start + 10 ? m - 1 : start + 10;
    }
    if (cubics.size() == before)
        debug_print_line("...");
}

c_stroke_point* nearest_stroke_point(const ptrvector<c_stroke_point>& dense, double x, double y)
{
    c_stroke_point* found = nullptr;
    double best = 1e10;
    for (int k = 0; k < dense.size(); ++k) {
        c_stroke_point* p = dense.at(k);
        const double dx = p->x - x, dy = p->y - y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            found = p;
        }
    }
    return found;
}

c_stroke_point* nearest_point_at_quarter(const m_bezier* cubic, const ptrvector<c_stroke_point>& dense, int k)
{
    if (!cubic)
        return nullptr;
    const c_dpoint q = quarter_point(cubic, k);
    return nearest_stroke_point(dense, q.x, q.y);
}

// ---- c_stroke ----------------------------------------------------------------------------------

c_stroke::~c_stroke()
{
    delete_all(dense);
    delete_all(cubics);
}

void c_stroke::add_point(double x, double y, double p)
{
    if (!finite(x) || !finite(y) || !finite(p))
        return;
    const c_dpoint D(x, y);
    if (state == 0) {
        B = D;
        pressure = p;
        state = 1;
        return;
    }
    if (state == 1) {
        C = D;
        state = 2;
        return;
    }
    if (state == 2) {
        A = paint::reflect_point(B, C, D);
        state = 3;
    }
    c_dpoint h1, h2;
    curve_handles(A, B, C, D, h1, h2);
    add_segment_points(B, h1, h2, C, pressure, p, 3);
    A = B;
    B = C;
    C = D;
    pressure = p;
}

void c_stroke::end_input(double, double, double)
{
    if (state < 3)
        return;
    const c_dpoint e = paint::reflect_point(C, B, A);
    add_point(e.x, e.y, 1);
    append_point(e.x, e.y, 1);
    state = 0;
}

void c_stroke::add_segment_points(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                                  double p_start, double p_end, int depth)
{
    if (depth == 0) {
        append_point(p0.x, p0.y, p_start);
        return;
    }
    const c_dpoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
    const c_dpoint p012 = mid(p01, p12), p123 = mid(p12, p23);
    const c_dpoint m = mid(p012, p123);
    const double pm = (p_start + p_end) / 2;
    add_segment_points(p0, p01, p012, m, p_start, pm, depth - 1);
    add_segment_points(m, p123, p23, p3, pm, p_end, depth - 1);
}

void c_stroke::append_point(double x, double y, double p)
{
    c_stroke_point* s = new c_stroke_point;
    s->xi = to_fixed(x);
    s->yi = to_fixed(y);
    s->x = x;
    s->y = y;
    s->pressure = p;
    dense.push_back(s);
}

void c_stroke::smooth_points()
{
    const int n = dense.size();
    if (n < 3)
        return;
    const double w = position_weight;
    const double v = pressure_weight;
    auto smooth = [&](int k) {
        c_stroke_point* a = dense.at(k - 1);
        c_stroke_point* b = dense.at(k);
        c_stroke_point* c = dense.at(k + 1);
        b->x = w * a->x + (1 - 2 * w) * b->x + w * c->x;
        b->y = w * a->y + (1 - 2 * w) * b->y + w * c->y;
        b->pressure = v * a->pressure + (1 - 2 * v) * b->pressure + v * c->pressure;
    };
    for (int pass = 0; pass < 100; ++pass) {
        for (int k = 1; k <= n - 2; ++k)
            smooth(k);
        for (int k = n - 2; k >= 1; --k)
            smooth(k);
    }
    for (int k = 1; k <= n - 2; ++k) {
        dense.at(k)->xi = to_fixed(dense.at(k)->x);
        dense.at(k)->yi = to_fixed(dense.at(k)->y);
    }
}

Path* c_stroke::make_path()
{
    smooth_points();
    g_count_pruning = true;
    fit_stroke_points(cubics, dense);
    if (cubics.empty())
        return nullptr;
    Path* path = new Path;
    c_path_item* first = new c_path_item;
    first->anchor = cubics.at(0)->P0;
    first->pressure = cubics.at(0)->start_pressure;
    path->items.push_back(first);
    for (int k = 0; k < cubics.size(); ++k) {
        const m_bezier* c = cubics.at(k);
        c_path_item* node = path->items.back();
        for (int q = 1; q <= 3; ++q) {
            if (const c_stroke_point* p = nearest_point_at_quarter(c, dense, q))
                node->segment_pressure[q - 1] = p->pressure;
            if (node->segment_pressure[q - 1] < 0.02)
                node->segment_pressure[q - 1] = 0.02;
        }
        node->out = c->P1;
        c_path_item* next = new c_path_item;
        next->in = c->P2;
        next->anchor = c->P3;
        next->pressure = c->end_pressure;
        path->items.push_back(next);
    }
    return path;
}

} // namespace vec
