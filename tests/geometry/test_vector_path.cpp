// The editing geometry of vector strokes: evaluation, splitting, the nearest parameter and
// point, crossings with other strokes, node removal with its refit, bounds, copies, trimming,
// and paths with hostile coordinates.
#include "geometry/stroke_fit.h"
#include "geometry/vector_path.h"
#include "raster/pen_points.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace vec;

namespace {

// The tests build small paths by hand, run the path geometry functions on them and compare the
// results with values worked out in the test. Full node specs become heap nodes of a path; bare
// anchors first get handles on the straight lines between them and then take the same route. Where
// other strokes are needed, a path is handed over to a heap stroke, and the test frees its strokes
// with delete_all. One global, g_count_pruning, is switched by the node removal test and put back
// to its saved value.
struct node_spec {
    c_dpoint in, anchor, out;
    double pressure;
    double seg[3];
};

std::unique_ptr<vec::Path> make_path(const std::vector<node_spec>& nodes)
{
    std::unique_ptr<vec::Path> p(new vec::Path);
    for (const node_spec& n : nodes) {
        // Nodes are raw heap objects handed to the path's list. draw is not set here, so it stays
        // as the node's construction leaves it.
        c_path_item* it = new c_path_item;
        it->in = n.in;
        it->anchor = n.anchor;
        it->out = n.out;
        it->pressure = n.pressure;
        for (int k = 0; k < 3; ++k)
            it->segment_pressure[k] = n.seg[k];
        p->items.push_back(it);
    }
    return p;
}

// A path of straight-handled nodes through the anchors.
std::unique_ptr<vec::Path> through(const std::vector<c_dpoint>& anchors)
{
    std::vector<node_spec> nodes;
    for (size_t k = 0; k < anchors.size(); ++k) {
        const c_dpoint a = anchors[k];
        // An end node has no neighbour on one side and stands in for it itself, so its outer
        // handle falls on its anchor. A single anchor gets both handles that way.
        const c_dpoint prev = k ? anchors[k - 1] : a, next = k + 1 < anchors.size() ? anchors[k + 1] : a;
        // Handles a third of the way to the neighbour make the cubic a straight line run at even
        // speed: between (0, 0) and (30, 0) the controls are x = 10 and 20, and t = 0.5 gives x =
        // 15. Expected positions in the tests can then be read off the anchors.
        nodes.push_back({c_dpoint(a.x + (prev.x - a.x) / 3, a.y + (prev.y - a.y) / 3), a,
                         c_dpoint(a.x + (next.x - a.x) / 3, a.y + (next.y - a.y) / 3), 1, {1, 1, 1}});
    }
    return make_path(nodes);
}

// A stroke owning a path (the brush stays null).
paint::c_pen_points* stroke_with(std::unique_ptr<vec::Path> path)
{
    paint::c_pen_points* s = new paint::c_pen_points;
    // release() empties the unique_ptr, so the stroke alone holds the path from here on.
    s->path = path.release();
    return s;
}

// Twice the signed area between two vectors, 0 when they are parallel. Divided by both lengths it
// is the sine of their angle. Opposite vectors also give 0, so the callers check the sign of the
// dot product as well.
double cross(c_dpoint a, c_dpoint b)
{
    return a.x * b.y - a.y * b.x;
}

} // namespace

TEST(VectorPath, EvaluationFromEitherEnd)
{
    const c_dpoint p0(0, 0), p1(10, 30), p2(40, -20), p3(50, 10);
    for (double t : {0.0, 0.1, 0.5, 0.77, 1.0}) {
        const c_dpoint a = eval_bezier(p0, p1, p2, p3, t);
        const double m = 1 - t;
        // The expected point is the cubic's Bernstein form written out, independent of how
        // eval_bezier gets there.
        const double x = p0.x * m * m * m + 3 * p1.x * t * m * m + 3 * p2.x * t * t * m + p3.x * t * t * t;
        const double y = p0.y * m * m * m + 3 * p1.y * t * m * m + 3 * p2.y * t * t * m + p3.y * t * t * t;
        EXPECT_NEAR(a.x, x, 1e-9);
        EXPECT_NEAR(a.y, y, 1e-9);
        // The parameter here runs back from p3, so t = 0.1 from the start is the same point as 0.9
        // from the end.
        const c_dpoint b = eval_bezier_from_end(p0, p1, p2, p3, 1 - t);
        EXPECT_NEAR(b.x, x, 1e-9);
        EXPECT_NEAR(b.y, y, 1e-9);
    }
}

TEST(VectorPath, NearestParameterNeverReachesOne)
{
    // Evenly spaced controls on a line give x = 30 * t, so a parameter can be read from a
    // position: x = 15 is t = 0.5.
    const c_dpoint p0(0, 0), p1(10, 0), p2(20, 0), p3(30, 0);
    const double beyond = nearest_t(p0, p1, p2, p3, c_dpoint(100, 0));
    EXPECT_LT(beyond, 1);
    // A query past the end stops at 0.999, which is x = 29.97, and not at p3 itself.
    EXPECT_NEAR(beyond, 0.999, 1e-9);
    EXPECT_EQ(nearest_t(p0, p1, p2, p3, c_dpoint(-5, 3)), 0);
    EXPECT_NEAR(nearest_t(p0, p1, p2, p3, c_dpoint(15, 4)), 0.5, 1e-9);
    // Every sample 1e12 or farther: 0.
    EXPECT_EQ(nearest_t(p0, p1, p2, p3, c_dpoint(5e12, 0)), 0);
}

// Both halves of a split follow the original cubic, and the pressures do not depend on t.
TEST(VectorPath, SplitKeepsTheCurveAndItsPressures)
{
    // The values 0 and 1 split at an end node, where one half shrinks to a point; the formulas
    // must still hold.
    for (double t : {0.0, 0.2, 0.5, 0.93, 1.0}) {
        auto path = make_path({{{0, 0}, {0, 0}, {10, 40}, 0.4, {0.5, 0.8, 0.6}},
                               {{60, -30}, {70, 5}, {70, 5}, 0.9, {1, 1, 1}}});
        c_path_item* a = path->items.at(0);
        c_path_item* b = path->items.at(1);
        // Copies of the four controls, taken before the split because it rewrites handles of a and
        // b.
        const c_dpoint o0 = a->anchor, o1 = a->out, o2 = b->in, o3 = b->anchor;
        c_path_item* mid = new c_path_item;
        // The caller puts the new node between its neighbours; split_bezier is given just the
        // three nodes, not the path.
        path->items.insert(1, mid);
        split_bezier(a, mid, b, t);
        for (double u : {0.0, 0.25, 0.5, 0.9, 1.0}) {
            const c_dpoint first = eval_bezier(a->anchor, a->out, mid->in, mid->anchor, u);
            // Parameter u of the first half is u * t of the whole, and of the second half t + u *
            // (1 - t). With t = 0.2 and u = 0.5 these are 0.1 and 0.6.
            const c_dpoint whole1 = eval_bezier(o0, o1, o2, o3, u * t);
            EXPECT_NEAR(first.x, whole1.x, 1e-9) << t << " " << u;
            EXPECT_NEAR(first.y, whole1.y, 1e-9) << t << " " << u;
            const c_dpoint second = eval_bezier(mid->anchor, mid->out, b->in, b->anchor, u);
            const c_dpoint whole2 = eval_bezier(o0, o1, o2, o3, t + u * (1 - t));
            EXPECT_NEAR(second.x, whole2.x, 1e-9) << t << " " << u;
            EXPECT_NEAR(second.y, whole2.y, 1e-9) << t << " " << u;
        }
        // Along the stroke the pressures were 0.4, then 0.5, 0.8, 0.6. After the split a has 0.4
        // with 0.45, 0.5, 0.65, and mid has 0.65 with 0.8, 0.7, 0.6. The new values are averages
        // of old neighbours, so a split must read the old ones before overwriting them.
        EXPECT_DOUBLE_EQ(mid->pressure, (0.5 + 0.8) / 2);
        EXPECT_DOUBLE_EQ(mid->segment_pressure[0], 0.8);
        EXPECT_DOUBLE_EQ(mid->segment_pressure[1], (0.8 + 0.6) / 2);
        EXPECT_DOUBLE_EQ(mid->segment_pressure[2], 0.6);
        EXPECT_DOUBLE_EQ(a->pressure, 0.4);
        EXPECT_DOUBLE_EQ(a->segment_pressure[0], (0.4 + 0.5) / 2);
        EXPECT_DOUBLE_EQ(a->segment_pressure[1], 0.5);
        EXPECT_DOUBLE_EQ(a->segment_pressure[2], (0.5 + 0.8) / 2);
        EXPECT_EQ(mid->draw, 1);
    }
}

TEST(VectorPath, NearestPointOfAPath)
{
    auto path = through({{0, 0}, {100, 0}, {100, 100}});
    const nearest_hit on_second = nearest_point(path.get(), c_dpoint(104, 60));
    // The hit names the node that starts the segment: (104, 60) lies by the segment from node 1 to
    // node 2, so node 1 is returned.
    EXPECT_EQ(on_second.node, path->items.at(1));
    EXPECT_NEAR(on_second.x, 100, 1e-9);
    // Across the segment the result is exact, as all its controls have x = 100. Along it the
    // position may be off by up to 1.
    EXPECT_NEAR(on_second.y, 60, 1.0);
    const nearest_hit on_first = nearest_point(path.get(), c_dpoint(30, -7));
    EXPECT_EQ(on_first.node, path->items.at(0));
    EXPECT_NEAR(on_first.x, 30, 1.0);
    EXPECT_NEAR(on_first.y, 0, 1e-9);
    auto single = through({{5, 5}});
    // One node makes no segment, so there is nothing to hit; the answer is a null node, as for a
    // null path.
    EXPECT_EQ(nearest_point(single.get(), c_dpoint(0, 0)).node, nullptr);
    EXPECT_EQ(nearest_point(nullptr, c_dpoint(0, 0)).node, nullptr);
}

// Coordinates a stroke file may carry: a segment with a coordinate that is not finite is
// passed over, and a segment as long as 1e30 is searched in bounded time.
TEST(VectorPath, HostileCoordinatesEndTheSearches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    using clock = std::chrono::steady_clock;
    {
        auto path = through({{0, 0}, {100, 0}, {100, 100}});
        // This spoils the second segment alone. The query (100, 80) lies on it, yet the hit must
        // come from the first segment, whose nearest point is its end at (100, 0).
        path->items.at(2)->in = c_dpoint(nan, 50);
        const nearest_hit h = nearest_point(path.get(), c_dpoint(100, 80));
        EXPECT_EQ(h.node, path->items.at(0));
        EXPECT_NEAR(h.x, 100, 1.0);
    }
    {
        auto path = through({{0, 0}, {inf, 0}});
        EXPECT_EQ(nearest_point(path.get(), c_dpoint(1, 1)).node, nullptr);
    }
    {
        const auto start = clock::now();
        auto path = through({{0, 0}, {1e30, 1e30}});
        const nearest_hit h = nearest_point(path.get(), c_dpoint(1, 1));
        EXPECT_EQ(h.node, path->items.at(0));
        EXPECT_LT(std::chrono::duration<double>(clock::now() - start).count(), 5.0);
    }
    {
        // The own segment crosses a hostile stroke near the query point; the walks end.
        const auto start = clock::now();
        auto own = through({{-50, 0}, {50, 0}});
        ptrvector<paint::c_pen_points> strokes;
        strokes.push_back(stroke_with(through({{0, -1e30}, {0, 1e30}})));
        strokes.push_back(stroke_with(through({{0, -10}, {nan, 10}})));
        strokes.push_back(stroke_with(through({{1e30, 0}, {0, 1}})));
        // The result is dropped: what counts is that the call returns in time with huge and NaN
        // coordinates among the strokes.
        find_crossing(own.get(), own->items.at(0), own->items.at(1), strokes, c_dpoint(0, 0), 5);
        EXPECT_LT(std::chrono::duration<double>(clock::now() - start).count(), 20.0);
        delete_all(strokes);
    }
}

TEST(VectorPath, CrossingOfTwoStrokes)
{
    auto own = through({{0, 50}, {100, 50}, {200, 80}});
    ptrvector<paint::c_pen_points> strokes;
    paint::c_pen_points* self = stroke_with(through({{-10, -10}, {-20, -20}}));
    vec::Path* own_path = own.release();
    // The stroke's first path is a throwaway, replaced by the very path that is searched.
    // find_crossing has to recognise its own path in the list and pass it over.
    delete self->path;
    self->path = own_path;
    strokes.push_back(self);
    strokes.push_back(new paint::c_pen_points); // no path
    strokes.push_back(stroke_with(through({{30, 0}, {30, 100}})));
    const c_dpoint near = find_crossing(own_path, own_path->items.at(0), own_path->items.at(1), strokes,
                                        c_dpoint(32, 47), 10);
    // The strokes cross at (30, 50), and the query is about 3.6 away, within the tolerance of 10.
    EXPECT_NEAR(near.x, 30, 1.0);
    EXPECT_NEAR(near.y, 50, 1.0);
    // The query point beyond the tolerance of the other stroke: none.
    const c_dpoint far = find_crossing(own_path, own_path->items.at(0), own_path->items.at(1), strokes,
                                       c_dpoint(70, 50), 10);
    // (0, 0) is the answer for no crossing; the query at x = 70 is 40 away from the other stroke.
    EXPECT_EQ(far.x, 0);
    EXPECT_EQ(far.y, 0);
    // The own path alone: none.
    ptrvector<paint::c_pen_points> only_self;
    only_self.push_back(self);
    const c_dpoint none = find_crossing(own_path, own_path->items.at(0), own_path->items.at(1), only_self,
                                        c_dpoint(30, 50), 10);
    EXPECT_EQ(none.x, 0);
    // self stands in both lists, so just this one is freed; freeing only_self too would delete it
    // twice.
    delete_all(strokes);
}

TEST(VectorPath, RemovingANode)
{
    const bool pruning = g_count_pruning;
    // An arc through four nodes.
    std::vector<c_dpoint> arc;
    for (int k = 0; k < 4; ++k)
        arc.push_back(c_dpoint(100 * std::cos(k * 0.5), 100 * std::sin(k * 0.5)));
    // Removing an end node leaves no gap to refit, so the other nodes must stay exactly as they
    // were.
    for (int removed : {0, 3}) {
        auto path = through(arc);
        std::unique_ptr<vec::Path> before(clone_path(path.get()));
        remove_node(path.get(), path->items.at(removed));
        ASSERT_EQ(path->items.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const c_path_item* a = path->items.at(k);
            // Without node 0 the survivors were nodes 1 to 3 before; without node 3 they keep
            // their places.
            const c_path_item* b = before->items.at(removed == 0 ? k + 1 : k);
            EXPECT_TRUE(a->in.x == b->in.x && a->in.y == b->in.y && a->out.x == b->out.x && a->out.y == b->out.y &&
                        a->anchor.x == b->anchor.x && a->anchor.y == b->anchor.y);
        }
    }
    for (bool prune : {false, true}) {
        g_count_pruning = prune;
        auto path = through(arc);
        std::unique_ptr<vec::Path> before(clone_path(path.get()));
        remove_node(path.get(), path->items.at(1));
        ASSERT_EQ(path->items.size(), 3);
        const c_path_item* prev = path->items.at(0);
        // The old node 2 has moved up to index 1, which is why it is compared with before's index
        // 2.
        const c_path_item* next = path->items.at(1);
        const c_path_item* old_prev = before->items.at(0);
        const c_path_item* old_next = before->items.at(2);
        // Anchors, pressures and the outer handles stay; prev's out- and next's in-handle keep
        // their directions and change length.
        EXPECT_TRUE(prev->anchor.x == old_prev->anchor.x && prev->anchor.y == old_prev->anchor.y);
        EXPECT_TRUE(next->anchor.x == old_next->anchor.x && next->anchor.y == old_next->anchor.y);
        EXPECT_TRUE(prev->in.x == old_prev->in.x && next->out.x == old_next->out.x);
        const c_dpoint h0(prev->out.x - prev->anchor.x, prev->out.y - prev->anchor.y);
        const c_dpoint o0(old_prev->out.x - old_prev->anchor.x, old_prev->out.y - old_prev->anchor.y);
        EXPECT_NEAR(cross(h0, o0) / (std::hypot(h0.x, h0.y) * std::hypot(o0.x, o0.y)), 0, 1e-9);
        EXPECT_GT(h0.x * o0.x + h0.y * o0.y, 0);
        // The one segment now spans what two did, so its handles must grow from a third of the old
        // chord, about 16.5.
        EXPECT_GT(std::hypot(h0.x, h0.y), std::hypot(o0.x, o0.y));
        const c_dpoint h3(next->anchor.x - next->in.x, next->anchor.y - next->in.y);
        const c_dpoint o3(old_next->anchor.x - old_next->in.x, old_next->anchor.y - old_next->in.y);
        EXPECT_NEAR(cross(h3, o3) / (std::hypot(h3.x, h3.y) * std::hypot(o3.x, o3.y)), 0, 1e-9);
        EXPECT_GT(h3.x * o3.x + h3.y * o3.y, 0);
        // The refitted segment still runs near the removed corner (the segments were straight).
        const nearest_hit h = nearest_point(path.get(), arc[1]);
        // A straight line between the neighbours would miss the removed anchor by 100 * (1 - cos
        // 0.5), about 12.2, so a limit of 6 shows that the refit bends towards it.
        EXPECT_LT(std::hypot(h.x - arc[1].x, h.y - arc[1].y), 6) << prune;
    }
    g_count_pruning = pruning;
    // A node of another path changes nothing.
    auto path = through(arc);
    // This node is on the stack, so remove_node must not delete a node it does not find in the
    // path.
    c_path_item stranger;
    remove_node(path.get(), &stranger);
    EXPECT_EQ(path->items.size(), 4);
}

TEST(VectorPath, BoundsCountInnerControlsOnly)
{
    // A lone node has no segment, so its handles bound nothing and the box is the anchor itself.
    auto one = make_path({{{-50, -50}, {7, 9}, {90, 90}, 1, {1, 1, 1}}});
    EXPECT_EQ(path_left(one.get()), 7);
    EXPECT_EQ(path_right(one.get()), 7);
    EXPECT_EQ(path_top(one.get()), 9);
    EXPECT_EQ(path_bottom(one.get()), 9);
    auto two = make_path({{{-50, -50}, {0, 0}, {-5, 30}, 1, {1, 1, 1}},
                          {{40, -8}, {20, 10}, {99, 99}, 1, {1, 1, 1}}});
    // The box spans the anchors, the first node's out-handle (-5, 30) and the second's in-handle
    // (40, -8). The outer handles at (-50, -50) and (99, 99) shape no segment and are left out.
    EXPECT_EQ(path_left(two.get()), -5);
    EXPECT_EQ(path_top(two.get()), -8);
    EXPECT_EQ(path_right(two.get()), 40);
    EXPECT_EQ(path_bottom(two.get()), 30);
    vec::Path empty;
    EXPECT_EQ(path_left(&empty), 0);
    EXPECT_EQ(path_bottom(nullptr), 0);
}

TEST(VectorPath, CloneCopiesEveryField)
{
    auto path = make_path({{{1, 2}, {3, 4}, {5, 6}, 0.3, {0.1, 0.2, 0.4}}, {{7, 8}, {9, 10}, {11, 12}, 0.7, {1, 1, 1}}});
    // make_path does not set draw, so it gets a value here for the copy to be checked against.
    path->items.at(0)->draw = 0;
    std::unique_ptr<vec::Path> copy(clone_path(path.get()));
    ASSERT_EQ(copy->items.size(), 2);
    const c_path_item* a = copy->items.at(0);
    // The copy has nodes of its own, so edits to one path do not reach the other; the node removal
    // test relies on this for its before path.
    EXPECT_NE(a, path->items.at(0));
    EXPECT_EQ(a->in.x, 1);
    EXPECT_EQ(a->out.y, 6);
    EXPECT_EQ(a->pressure, 0.3);
    EXPECT_EQ(a->segment_pressure[2], 0.4);
    EXPECT_EQ(a->draw, 0);
}

TEST(VectorPath, TrimmingBothEnds)
{
    const struct {
        std::vector<c_dpoint> anchors;
        // Scales picture distances to screen pixels for the trim: a gap of 3 at zoom 1 is trimmed,
        // a gap of 1 at zoom 10 is not.
        double zoom;
        int left;
        double first_x, last_x;
    } cases[] = {
        // 1 picture pixel apart at the ends: trimmed to three nodes.
        {{{0, 0}, {1, 0}, {2, 0}, {50, 0}, {51, 0}, {52, 0}}, 1, 3, 2, 51},
        // The same at zoom 10: 10 screen pixels, nothing trimmed.
        {{{0, 0}, {1, 0}, {2, 0}, {50, 0}, {51, 0}, {52, 0}}, 10, 6, 0, 52},
        // Only the start is near.
        {{{0, 0}, {3, 0}, {40, 0}, {80, 0}, {120, 0}}, 1, 4, 3, 120},
        // Three nodes are never trimmed.
        {{{0, 0}, {1, 0}, {2, 0}}, 1, 3, 0, 2},
    };
    for (const auto& c : cases) {
        auto path = through(c.anchors);
        // One call trims both ends. In the first case 0 and 1 go from the start and 52 from the
        // end; that leaves 2, 50 and 51, and trimming stops at three nodes although 50 and 51 are
        // close.
        trim_path_start(path.get(), c.zoom);
        ASSERT_EQ(path->items.size(), c.left);
        EXPECT_EQ(path->items.at(0)->anchor.x, c.first_x);
        EXPECT_EQ(path->items.back()->anchor.x, c.last_x);
    }
    // A null path must be accepted; there is no result to check.
    trim_path_start(nullptr, 1);
}

TEST(VectorPath, KeyPointBounds)
{
    paint::c_pen_points s;
    EXPECT_EQ(points_min_x(&s), 0);
    EXPECT_EQ(points_max_y(nullptr), 0);
    s.add_key_point(10.7, -3.5, 1, 0);
    s.add_key_point(-2.9, 8.2, 1, 0);
    s.add_key_point(4, 20.9, 1, 0);
    // The bounds are cut towards zero, not rounded down: -2.9 gives -2 and -3.5 gives -3, just as
    // 10.7 gives 10.
    EXPECT_EQ(points_min_x(&s), -2);
    EXPECT_EQ(points_max_x(&s), 10);
    EXPECT_EQ(points_min_y(&s), -3);
    EXPECT_EQ(points_max_y(&s), 20);
    EXPECT_DOUBLE_EQ(point_distance(c_dpoint(1, 1), c_dpoint(4, 5)), 5);
}
