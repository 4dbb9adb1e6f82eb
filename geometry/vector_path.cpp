/*
 * Evaluates cubic path segments by repeated linear interpolation and builds the searches and edits
 * on that. The nearest-point search halves segments recursively, while the crossing search walks
 * two segments in steps scaled to their chords; both carry one running best from segment to
 * segment, so the earlier of two equal hits stays. The edits change nodes in place: splitting
 * fills a node the caller made, while removing and trimming also delete the nodes they take out of
 * the list.
 */
#include "geometry/vector_path.h"

#include "foundation/geometry.h"
#include "geometry/fixed_point.h"
#include "geometry/stroke_fit.h"
#include "raster/pen_points.h"

#include <cmath>

namespace vec {

namespace {

c_dpoint lerp(const c_dpoint& a, const c_dpoint& b, double wa, double wb)
{
    return c_dpoint(a.x * wa + b.x * wb, a.y * wa + b.y * wb);
}

c_dpoint mid(const c_dpoint& a, const c_dpoint& b)
{
    return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

bool finite(const c_dpoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finite_segment(const c_path_item* a, const c_path_item* b)
{
    return finite(a->anchor) && finite(a->out) && finite(b->in) && finite(b->anchor);
}

double dist2(const c_dpoint& a, const c_dpoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// ---- Nearest point ---------------------------------------------------------------------------

void nearest_leaf_point(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                        const c_dpoint& q, int depth, double& best, c_dpoint& found)
{
    // A piece counts as a point once its ends are under 1 apart on both axes, and p0 stands for
    // it. p3 is not measured, being the p0 of the next piece within the segment. The depth bound
    // ends the halving where huge coordinates never get that close.
    if ((std::fabs(p3.x - p0.x) < 1 && std::fabs(p3.y - p0.y) < 1) || depth >= MAX_NEAREST_DEPTH) {
        const double d = paint::point_distance(p0.x, p0.y, q.x, q.y);
        if (d < best) {
            best = d;
            found = p0;
        }
        return;
    }
    const c_dpoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
    const c_dpoint p012 = mid(p01, p12), p123 = mid(p12, p23);
    const c_dpoint m = mid(p012, p123);
    nearest_leaf_point(p0, p01, p012, m, q, depth + 1, best, found);
    nearest_leaf_point(m, p123, p23, p3, q, depth + 1, best, found);
}

// ---- Crossing --------------------------------------------------------------------------------

struct crossing_search {
    c_dpoint query;
    double tolerance;
    double best = 1e13;
    c_dpoint found;
};

// The curve lies inside the hull of its four control points, so their box encloses it without
// evaluating it. Truncation keeps order, so boxes that overlap as doubles still overlap as ints:
// 10.2 and 10.9 both become 10 and count as touching.
void segment_box(const c_path_item* a, const c_path_item* b, int& x0, int& y0, int& x1, int& y1)
{
    const c_dpoint p[4] = {a->anchor, a->out, b->in, b->anchor};
    double lx = p[0].x, hx = p[0].x, ly = p[0].y, hy = p[0].y;
    for (int k = 1; k < 4; ++k) {
        lx = std::fmin(lx, p[k].x);
        hx = std::fmax(hx, p[k].x);
        ly = std::fmin(ly, p[k].y);
        hy = std::fmax(hy, p[k].y);
    }
    x0 = paint::trunc_saturate(lx);
    x1 = paint::trunc_saturate(hx);
    y0 = paint::trunc_saturate(ly);
    y1 = paint::trunc_saturate(hy);
}

void segment_crossing(const c_path_item* own0, const c_path_item* own1, const c_path_item* other0,
                      const c_path_item* other1, crossing_search& search)
{
    if (other0 == own0)
        return;
    if (!finite_segment(own0, own1) || !finite_segment(other0, other1))
        return;
    int ox0, oy0, ox1, oy1, tx0, ty0, tx1, ty1;
    segment_box(own0, own1, ox0, oy0, ox1, oy1);
    segment_box(other0, other1, tx0, ty0, tx1, ty1);
    if (tx1 < ox0 || ox1 < tx0 || ty1 < oy0 || oy1 < ty0)
        return;
    const double own_chord = paint::point_distance(own0->anchor.x, own0->anchor.y, own1->anchor.x, own1->anchor.y);
    const double other_chord =
        paint::point_distance(other0->anchor.x, other0->anchor.y, other1->anchor.x, other1->anchor.y);
    if (own_chord == 0 || other_chord == 0)
        return;
    // Half a pixel along the chord: a chord of 100 gives 1 / 200 = 0.005. The walk starts at s =
    // 0, which is the segment's end, not its start.
    const double es = 1 / (2 * other_chord);
    const double gr0 = 1 / (2 * own_chord);
    const double tol = search.tolerance;
    const c_dpoint q = search.query;
    double fs = es;
    int outer = 0;
    for (double s = 0; s <= 1 && outer < MAX_WALK_SAMPLES; s += fs, ++outer) {
        const c_dpoint o = eval_segment_from_end(other0, other1, s);
        // The axis tests spare far samples the distance call, and the negated form also skips a
        // sample that came out as NaN.
        if (!(std::fabs(o.x - q.x) < tol && std::fabs(o.y - q.y) < tol &&
              paint::point_distance(o.x, o.y, q.x, q.y) < tol))
            continue;
        double gr = gr0;
        int inner = 0;
        for (double r = 0; r <= 1 && inner < MAX_WALK_SAMPLES; r += gr, ++inner) {
            const c_dpoint p = eval_segment_from_end(own0, own1, r);
            const double dx = std::fabs(p.x - o.x);
            const double dy = std::fabs(p.y - o.y);
            // The next step depends on how far this sample lies from o: beyond 20 pixels on an
            // axis it is ten base steps, about 5 pixels of chord, and within 5 it is one. The
            // reset keeps a long step from outliving the distance that allowed it.
            gr = gr0;
            if (dx > 20 || dy > 20) {
                gr = gr0 * 10;
                fs = es * 10;
            } else if (dx > 10 || dy > 10) {
                gr = gr0 * 5;
                fs = es * 5;
            } else if (dx > 5 || dy > 5) {
                gr = gr0 * 2;
                fs = es * 2;
            } else {
                fs = es;
            }
            const double d = dist2(p, o);
            if (d < search.best) {
                search.best = d;
                search.found = p;
            }
        }
    }
}

void path_crossing(const c_path_item* own0, const c_path_item* own1, const Path* other, crossing_search& search)
{
    for (int k = 0; k + 1 < other->items.size(); ++k)
        segment_crossing(own0, own1, other->items.at(k), other->items.at(k + 1), search);
}

// ---- Bounds ----------------------------------------------------------------------------------

// Over the anchors and the inner controls: the least of the coordinate (or the greatest).
template <class Pick>
double path_bound(const Path* path, double c_dpoint::*axis, Pick pick)
{
    if (!path || path->items.empty())
        return 0;
    const int n = path->items.size();
    double v = path->items.at(0)->anchor.*axis;
    for (int k = 0; k < n; ++k) {
        const c_path_item* it = path->items.at(k);
        v = pick(v, it->anchor.*axis);
        // The first in-control and the last out-control shape no segment, so they are left out.
        // The result encloses the curve but can be wider: controls at x = 0, 20, 20, 0 give 20 on
        // the right, though the curve peaks at 15.
        if (k > 0)
            v = pick(v, it->in.*axis);
        if (k < n - 1)
            v = pick(v, it->out.*axis);
    }
    return v;
}

// A NaN in b fails the comparison and a is kept, so path_bound passes over such a coordinate
// unless it is node 0's anchor, the starting value.
double least(double a, double b)
{
    return b < a ? b : a;
}

double greatest(double a, double b)
{
    return b > a ? b : a;
}

template <class Better>
int stroke_bound(const paint::c_pen_points* stroke, double paint::c_pen_point::*axis, Better better)
{
    if (!stroke || stroke->key_points.empty())
        return 0;
    int v = paint::trunc_saturate(stroke->key_points.at(0)->*axis);
    for (int k = 1; k < stroke->key_points.size(); ++k) {
        const double c = stroke->key_points.at(k)->*axis;
        // Comparing the untruncated c with the truncated v still gives the truncated extreme: for
        // a minimum, 3.7 then 3.2 leaves v at 3; for a maximum, 3.2 then 4.1 moves it from 3 to 4.
        if (better(c, v))
            v = paint::trunc_saturate(c);
    }
    return v;
}

bool below(double c, int v)
{
    return c < v;
}

bool above(double c, int v)
{
    return c > v;
}

} // namespace

c_dpoint eval_bezier(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3, double t)
{
    const double m = 1 - t;
    const c_dpoint p01 = lerp(p0, p1, m, t), p12 = lerp(p1, p2, m, t), p23 = lerp(p2, p3, m, t);
    const c_dpoint p012 = lerp(p01, p12, m, t), p123 = lerp(p12, p23, m, t);
    return lerp(p012, p123, m, t);
}

c_dpoint eval_bezier_from_end(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                              double s)
{
    const double t = 1 - s;
    const c_dpoint p01 = lerp(p0, p1, s, t), p12 = lerp(p1, p2, s, t), p23 = lerp(p2, p3, s, t);
    const c_dpoint p012 = lerp(p01, p12, s, t), p123 = lerp(p12, p23, s, t);
    return lerp(p012, p123, s, t);
}

c_dpoint eval_segment_from_end(const c_path_item* a, const c_path_item* b, double s)
{
    return eval_bezier_from_end(a->anchor, a->out, b->in, b->anchor, s);
}

void split_bezier(c_path_item* node, c_path_item* new_node, c_path_item* next, double t)
{
    const double m = 1 - t;
    const c_dpoint p0 = node->anchor, p1 = node->out, p2 = next->in, p3 = next->anchor;
    const c_dpoint p01 = lerp(p0, p1, m, t), p12 = lerp(p1, p2, m, t), p23 = lerp(p2, p3, m, t);
    const c_dpoint p012 = lerp(p01, p12, m, t), p123 = lerp(p12, p23, m, t);
    const c_dpoint p0123 = lerp(p012, p123, m, t);
    // The interpolation points on either side of the split are the controls of the halves, so the
    // curve keeps its shape: x = 0, 0, 8, 8 at t = 0.5 becomes 0, 0, 2, 4 and 4, 6, 8, 8.
    node->out = p01;
    new_node->in = p012;
    new_node->anchor = p0123;
    new_node->out = p123;
    next->in = p23;
    const double p = node->pressure;
    // Read before the writes, because node's values are both source and target. With p = 0.2 and q
    // = 0.4, 0.6, 0.8, node gets 0.3, 0.4, 0.5 and new_node 0.5 with 0.6, 0.7, 0.8, so the halves
    // meet at the same pressure.
    const double q1 = node->segment_pressure[0], q2 = node->segment_pressure[1], q3 = node->segment_pressure[2];
    new_node->pressure = (q1 + q2) / 2;
    new_node->segment_pressure[0] = q2;
    new_node->segment_pressure[1] = (q2 + q3) / 2;
    new_node->segment_pressure[2] = q3;
    node->segment_pressure[0] = (p + q1) / 2;
    node->segment_pressure[1] = q1;
    node->segment_pressure[2] = (q1 + q2) / 2;
}

double nearest_t(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                 const c_dpoint& point)
{
    double best = 1e12;
    double best_t = 0;
    // Rounding in the repeated additions carries t just past 1 after 1000 steps, so p3 itself is
    // not sampled.
    for (double t = 0; t <= 1; t += 0.001) {
        const c_dpoint p = eval_bezier(p0, p1, p2, p3, t);
        const double d = paint::point_distance(p.x, p.y, point.x, point.y);
        if (d < best) {
            best = d;
            best_t = t;
        }
    }
    return best_t;
}

nearest_hit nearest_point(const Path* path, const c_dpoint& point)
{
    nearest_hit hit;
    if (!path)
        return hit;
    double best = 1e12;
    c_dpoint found;
    for (int i = 0; i + 1 < path->items.size(); ++i) {
        c_path_item* a = path->items.at(i);
        const c_path_item* b = path->items.at(i + 1);
        if (!finite_segment(a, b))
            continue;
        const double before = best;
        nearest_leaf_point(a->anchor, a->out, b->in, b->anchor, point, 0, best, found);
        // best can only fall, so a changed value means this segment holds the closest point so
        // far.
        if (best != before)
            hit.node = a;
    }
    hit.x = found.x;
    hit.y = found.y;
    return hit;
}

c_dpoint find_crossing(const Path* own, const c_path_item* node, const c_path_item* next,
                       const ptrvector<paint::c_pen_points>& strokes, const c_dpoint& query, double tolerance)
{
    crossing_search search;
    search.query = query;
    search.tolerance = tolerance;
    if (!node || !next)
        return search.found;
    // One search object passes through the strokes, so the result is the closest approach over all
    // of them rather than the first one found.
    for (int k = 0; k < strokes.size(); ++k) {
        const paint::c_pen_points* s = strokes.at(k);
        if (s && s->path && s->path != own)
            path_crossing(node, next, s->path, search);
    }
    return search.found;
}

void remove_node(Path* path, c_path_item* node)
{
    if (!path)
        return;
    const int a = path->items.index_of(node);
    if (a < 0)
        return;
    const int n = path->items.size();
    if (a > 0 && a < n - 1) {
        c_path_item* prev = path->items.at(a - 1);
        c_path_item* next = path->items.at(a + 1);
        ptrvector<c_stroke_point> samples;
        auto sample = [&](const c_path_item* from, const c_path_item* to) {
            // Ten additions of 0.1 give slightly less than 1, so an eleventh sample falls almost
            // on the segment's end. Each call thus adds 11 samples, and the last one of the second
            // call practically reaches next's anchor.
            for (double u = 0; u < 1; u += 0.1) {
                const c_dpoint p = eval_segment_from_end(from, to, 1 - u);
                c_stroke_point* s = new c_stroke_point;
                s->x = p.x;
                s->y = p.y;
                s->xi = to_fixed(p.x);
                s->yi = to_fixed(p.y);
                s->pressure = 1;
                samples.push_back(s);
            }
        };
        sample(prev, node);
        sample(node, next);
        compute_tangents(samples);
        // Puts the handle directions in place of the sampled end tangents, so it must follow
        // compute_tangents and precede the fit. Both differences take their operands in path
        // order, which gives the two tangents the same sense.
        samples.front()->tangent = c_dpoint_unit(c_dpoint_minus(prev->anchor, prev->out));
        samples.back()->tangent = c_dpoint_unit(c_dpoint_minus(next->in, next->anchor));
        // Without a fit both controls stay as they were. The fit and the samples are owned here
        // and freed.
        if (m_bezier* fit = fit_bezier(samples, 0)) {
            prev->out = fit->P1;
            next->in = fit->P2;
            delete fit;
        }
        delete_all(samples);
    }
    // Unlinked before it is freed, so the list never holds a dangling pointer; a pointer the
    // caller kept, such as a nearest_hit's node, is invalid afterwards.
    path->items.remove(node);
    delete node;
}

double path_left(const Path* path)
{
    return path_bound(path, &c_dpoint::x, least);
}

double path_top(const Path* path)
{
    return path_bound(path, &c_dpoint::y, least);
}

double path_right(const Path* path)
{
    return path_bound(path, &c_dpoint::x, greatest);
}

double path_bottom(const Path* path)
{
    return path_bound(path, &c_dpoint::y, greatest);
}

c_path_item* copy_path_item(const c_path_item* item)
{
    return new c_path_item(*item);
}

// A null path gives an empty new path, not null.
Path* clone_path(const Path* path)
{
    Path* copy = new Path;
    if (path)
        for (int k = 0; k < path->items.size(); ++k)
            copy->items.push_back(copy_path_item(path->items.at(k)));
    return copy;
}

void trim_path_start(Path* path, double zoom)
{
    if (!path)
        return;
    ptrvector<c_path_item>& items = path->items;
    // Anchors 2 pixels apart give 4 at zoom 2 and the first node goes; at zoom 3 they give 6 and
    // it stays. The start moves to the next anchor without a refit.
    while (items.size() > 3 && point_distance(items.at(0)->anchor, items.at(1)->anchor) * zoom < 5) {
        c_path_item* first = items.at(0);
        items.erase_range(0, 1);
        delete first;
    }
    while (items.size() > 3 &&
           point_distance(items.at(items.size() - 1)->anchor, items.at(items.size() - 2)->anchor) * zoom < 5) {
        c_path_item* last = items.back();
        items.pop_back();
        delete last;
    }
}

double point_distance(const c_dpoint& p, const c_dpoint& q)
{
    return c_dpoint_length(c_dpoint_minus(p, q));
}

int points_min_x(const paint::c_pen_points* stroke)
{
    return stroke_bound(stroke, &paint::c_pen_point::x, below);
}

int points_min_y(const paint::c_pen_points* stroke)
{
    return stroke_bound(stroke, &paint::c_pen_point::y, below);
}

// Truncation can put the result up to one pixel inside the real extent: a largest x of 7.9 comes
// back as 7.
int points_max_x(const paint::c_pen_points* stroke)
{
    return stroke_bound(stroke, &paint::c_pen_point::x, above);
}

int points_max_y(const paint::c_pen_points* stroke)
{
    return stroke_bound(stroke, &paint::c_pen_point::y, above);
}

} // namespace vec
