// Operations on picture paths: building, ownership, subdivision, the two hit tests (with
// segments whose coordinates are not finite or lie very far away) and the generated line and
// ellipse.
#include "foundation/path_records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace paint;

namespace {

// INF is both a bad coordinate fed to the distance code and the answer it must give for a segment
// it cannot measure.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

c_dpoint P(double x, double y)
{
    return c_dpoint(x, y);
}

// The point of the cubic at parameter t.
c_dpoint bezier_at(const c_dpoint& a, const c_dpoint& b, const c_dpoint& c, const c_dpoint& d, double t)
{
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return P(w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y);
}

c_dpoint segment_at(const SubPath& s, int i, double t)
{
    // Segment i uses the out handle of item i and the in handle of item i + 1, so i must stay
    // below items.size() - 1. The first item's in and the last item's out shape nothing.
    const c_path_item* a = s.items.at(i);
    const c_path_item* b = s.items.at(i + 1);
    return bezier_at(a->anchor, a->out, b->in, b->anchor, t);
}

// A curved open sub-path of n items, each with its own pressure, width and flags.
std::unique_ptr<SubPath> wavy(int n)
{
    std::unique_ptr<SubPath> s(new SubPath);
    for (int i = 0; i < n; ++i) {
        // Item 0 gets anchor (0, -10), in (-12, 15) and out (17, -31). No handle lies on its
        // anchor, so a swapped or dropped handle shows up in a comparison.
        const double x = 40.0 * i, y = (i % 2) ? 30.0 : -10.0;
        c_path_item* item = s->add_item(P(x - 12, y + 25), P(x, y), P(x + 17, y - 21), 0.25 * (i + 1), 3.0 + i);
        // Both flags are set against what add_item gives (smooth 0, key 1), so a test can tell a
        // true copy from an item that was built anew.
        item->smooth = 1;
        item->key = 0;
    }
    return s;
}

void expect_point_eq(const c_dpoint& p, const c_dpoint& q, const char* what)
{
    EXPECT_DOUBLE_EQ(p.x, q.x) << what;
    EXPECT_DOUBLE_EQ(p.y, q.y) << what;
}

// Adds one to the caller's counter when an object is destroyed, which shows whether the list
// really deletes what it holds. The counter has to outlive the object.
struct CountedPath : Path {
    explicit CountedPath(int* deaths) : deaths_(deaths) {}
    ~CountedPath() override { ++*deaths_; }
    int* deaths_;
};

} // namespace

TEST(BezierPath, ItemsAreAppendedAndInsertedWithTheirValuesAndDefaultFlags)
{
    SubPath s;
    c_path_item* a = s.add_item(P(1, 2), P(3, 4), P(5, 6), 0.5, 7.0);
    ASSERT_EQ(s.items.size(), 1);
    EXPECT_EQ(s.items.at(0), a);
    expect_point_eq(a->in, P(1, 2), "in");
    expect_point_eq(a->anchor, P(3, 4), "anchor");
    expect_point_eq(a->out, P(5, 6), "out");
    EXPECT_EQ(a->pressure, 0.5);
    EXPECT_EQ(a->width, 7.0);
    EXPECT_EQ(a->smooth, 0);
    EXPECT_EQ(a->key, 1);

    c_path_item* front = s.insert_item(0, P(0, 0), P(0, 1), P(0, 2), 0.75);
    // The list holds front and a at this point, so index 2 equals its size and the insertion
    // appends.
    c_path_item* back = s.insert_item(2, P(9, 9), P(9, 9), P(9, 9), 1.0);
    c_path_item* middle = s.insert_item(1, P(5, 5), P(5, 5), P(5, 5), 1.0);
    ASSERT_EQ(s.items.size(), 4);
    EXPECT_EQ(s.items.at(0), front);
    EXPECT_EQ(s.items.at(1), middle);
    EXPECT_EQ(s.items.at(2), a);
    EXPECT_EQ(s.items.at(3), back);
    EXPECT_EQ(front->width, 2.0) << "inserted items take width 2";
    EXPECT_EQ(front->pressure, 0.75);
    expect_point_eq(front->anchor, P(0, 1), "the anchor is the second point given");
}

TEST(BezierPath, PathsOwnAndCopySubPathsAndAListOfPathsClearsThem)
{
    Path empty, source, target;
    EXPECT_EQ(target.copy_sub_paths_from(empty), 0);
    EXPECT_EQ(target.sub_paths.size(), 0);

    source.add_sub_path(wavy(3).release());
    source.add_sub_path(wavy(2).release());
    target.add_sub_path(wavy(1).release());
    // The copies go behind what the target already holds, and the result counts the copied
    // sub-paths, not the total. Source index i is therefore found at target index i + 1.
    EXPECT_EQ(target.copy_sub_paths_from(source), 2);
    ASSERT_EQ(target.sub_paths.size(), 3);
    ASSERT_EQ(source.sub_paths.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SubPath* copy = target.sub_paths.at(i + 1);
        SubPath* original = source.sub_paths.at(i);
        EXPECT_NE(copy, original);
        ASSERT_EQ(copy->items.size(), original->items.size());
        for (int k = 0; k < copy->items.size(); ++k) {
            EXPECT_NE(copy->items.at(k), original->items.at(k)) << "deep copies";
            expect_point_eq(copy->items.at(k)->out, original->items.at(k)->out, "out");
            EXPECT_EQ(copy->items.at(k)->key, 0) << "clone keeps the flags";
            EXPECT_EQ(copy->items.at(k)->smooth, 1);
            EXPECT_EQ(copy->items.at(k)->pressure, original->items.at(k)->pressure);
        }
    }

    int deaths = 0;
    ptrvector<Path> list;
    list.push_back(new CountedPath(&deaths));
    // clear() has to pass over a null entry and still delete the object behind it, giving two
    // deaths from three entries.
    list.push_back(nullptr);
    list.push_back(new CountedPath(&deaths));
    list.clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.size(), 0);
}

TEST(BezierPath, SubdivisionKeepsTheCurveAndResetsTheItems)
{
    // One item or none: a plain clone, flags and pressures kept.
    for (int n : {0, 1}) {
        // Without two items there is no segment to split, so the depth of 3 has no effect and even
        // the unused in handle survives, unlike in the cases below.
        std::unique_ptr<SubPath> s = wavy(n);
        std::unique_ptr<SubPath> c(s->clone_subdivided(3));
        ASSERT_EQ(c->items.size(), n);
        if (n) {
            EXPECT_EQ(c->items.at(0)->pressure, 0.25);
            EXPECT_EQ(c->items.at(0)->key, 0);
            expect_point_eq(c->items.at(0)->in, s->items.at(0)->in, "in kept");
        }
    }

    const std::unique_ptr<SubPath> source = wavy(4);
    // Depth 0: one item per source item, the open ends' handles on their anchors.
    {
        std::unique_ptr<SubPath> c(source->clone_subdivided(0));
        ASSERT_EQ(c->items.size(), 4);
        expect_point_eq(c->items.at(0)->in, source->items.at(0)->anchor, "first in-control");
        expect_point_eq(c->items.at(3)->out, source->items.at(3)->anchor, "last out-control");
        for (int i = 0; i < 4; ++i) {
            const c_path_item* item = c->items.at(i);
            expect_point_eq(item->anchor, source->items.at(i)->anchor, "anchor");
            if (i > 0)
                expect_point_eq(item->in, source->items.at(i)->in, "in");
            if (i < 3)
                expect_point_eq(item->out, source->items.at(i)->out, "out");
            // The source items have pressures 0.25 to 1, widths 3 to 6, smooth 1 and key 0. A
            // subdivided item carries none of that over and has these fixed values instead.
            EXPECT_EQ(item->pressure, 1.0);
            EXPECT_EQ(item->width, 2.0);
            EXPECT_EQ(item->smooth, 0);
            EXPECT_EQ(item->key, 1);
        }
    }
    // Depth d: 1 + (N - 1) 2^d items tracing the same curve.
    for (int d : {1, 2, 4}) {
        std::unique_ptr<SubPath> c(source->clone_subdivided(d));
        // Each level halves the pieces, and neighbouring pieces share an item: depth 2 turns the 3
        // segments into 12 and needs 13 items.
        const int pieces = 1 << d;
        ASSERT_EQ(c->items.size(), 1 + 3 * pieces) << "depth " << d;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < pieces; ++j)
                for (double s : {0.0, 0.3, 0.5, 0.9, 1.0}) {
                    // Piece j covers the source parameters j / pieces to (j + 1) / pieces, so at
                    // depth 1, piece 1 and s = 0.5 correspond to t = 0.75 on the source.
                    const c_dpoint want = segment_at(*source, i, (j + s) / pieces);
                    const c_dpoint got = segment_at(*c, i * pieces + j, s);
                    EXPECT_NEAR(got.x, want.x, 1e-9) << "depth " << d << " segment " << i << " piece " << j;
                    EXPECT_NEAR(got.y, want.y, 1e-9);
                }
        expect_point_eq(c->items.back()->out, c->items.back()->anchor, "the last out-control on its anchor");
    }
}

TEST(BezierPath, SegmentDistanceMeasuresToTheEndsOfSmallPieces)
{
    struct Case {
        const char* what;
        c_dpoint p0, p1, p2, p3, q;
        double want, tolerance;
    };
    // The third case shows that a piece counts as small by its anchors alone: the curve passes
    // about 79 from the point (near t = 0.2), yet the answer is 190, measured from the shared
    // anchor. In the fourth the nearer end decides, as hypot(1.9, 98.1) is below the 100 to (0,
    // 0). The second is a 3-4-5 triangle from the end (100, 0).
    const Case cases[] = {
        {"straight segment, point beside its middle", P(0, 0), P(0, 0), P(100, 0), P(100, 0), P(50, 10), 10, 1.1},
        {"point beyond the end", P(0, 0), P(30, 0), P(70, 0), P(100, 0), P(103, 4), 5, 1e-9},
        {"anchors together, controls bulging far away", P(10, 10), P(500, -400), P(-300, 900), P(10, 10),
         P(200, 10), 190, 1e-9},
        {"anchors 1.9 apart on both axes", P(0, 0), P(0, 300), P(1.9, 300), P(1.9, 1.9), P(0, 100), std::hypot(1.9, 98.1), 1e-9},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(segment_distance(c.p0, c.p1, c.p2, c.p3, c.q), c.want, c.tolerance) << c.what;
}

TEST(BezierPath, SegmentsWithCoordinatesNotFiniteOrFarAwayStayMeasurable)
{
    // Not finite anywhere: no distance (the halving would never end).
    const c_dpoint bad[] = {P(NaN, 0), P(0, INF), P(-INF, 5)};
    for (int k = 0; k < 4; ++k)
        for (const c_dpoint& b : bad) {
            c_dpoint pts[4] = {P(0, 0), P(10, 0), P(20, 0), P(30, 0)};
            pts[k] = b;
            EXPECT_EQ(segment_distance(pts[0], pts[1], pts[2], pts[3], P(5, 5)), INF) << "point " << k;
        }
    // A sub-path with such a segment still finds its nearest finite one.
    SubPath s;
    s.add_item(P(0, 0), P(0, 0), P(0, 0), 1, 2);
    // Only the in handle is NaN, and it belongs to segment 0. Segment 1 starts from this item's
    // anchor and out handle and stays finite, so it wins although (3, 1) lies beside where segment
    // 0 would run.
    s.add_item(P(NaN, NaN), P(10, 0), P(10, 0), 1, 2);
    s.add_item(P(20, 0), P(20, 0), P(20, 0), 1, 2);
    EXPECT_EQ(SubPath::nearest_segment(&s, P(3, 1)), 1);

    // A span of 1e12 pixels: the halving stops at its depth limit and the pieces far from the
    // point are left alone, so the answer comes at once.
    const auto start = std::chrono::steady_clock::now();
    // At t = 0.5 the curve is at x = 0, which is 7.6 from the point. Only piece ends close to x =
    // 3 bring the result within 0.1 of 7, so the halving must go deep near the point.
    EXPECT_NEAR(segment_distance(P(-1e12, 7), P(-1e12, 7), P(1e12, 7), P(1e12, 7), P(3, 0)), 7, 0.1);
    // Beyond any span a picture holds: 60 halvings, a finite answer, no end of the stack.
    EXPECT_TRUE(std::isfinite(segment_distance(P(-1e300, 5), P(0, 1e300), P(0, -1e300), P(1e300, 5), P(0, 0))));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
}

TEST(BezierPath, HitTestsGiveTheLowerIndexOnTiesAndMinusOneWithoutCandidates)
{
    // Three sides of a square 20 wide.
    SubPath s;
    for (const c_dpoint& a : {P(0, 0), P(20, 0), P(20, 20), P(0, 20)})
        s.add_item(a, a, a, 1, 2);
    EXPECT_EQ(SubPath::nearest_segment(&s, P(10, 10)), 0) << "segments 0, 1 and 2 all 10 away";
    EXPECT_EQ(SubPath::nearest_segment(&s, P(19, 10)), 1);
    EXPECT_EQ(SubPath::nearest_segment(&s, P(1, 19)), 2);
    EXPECT_EQ(SubPath::nearest_anchor(&s, P(10, 0)), 0) << "anchors 0 and 1 both 10 away";
    EXPECT_EQ(SubPath::nearest_anchor(&s, P(20, 10)), 1) << "anchors 1 and 2 both 10 away";
    EXPECT_EQ(SubPath::nearest_anchor(&s, P(1, 18)), 3);

    SubPath one;
    one.add_item(P(0, 0), P(0, 0), P(0, 0), 1, 2);
    SubPath none;
    EXPECT_EQ(SubPath::nearest_segment(&one, P(0, 0)), -1);
    EXPECT_EQ(SubPath::nearest_segment(nullptr, P(0, 0)), -1);
    EXPECT_EQ(SubPath::nearest_anchor(&one, P(9, 9)), 0);
    EXPECT_EQ(SubPath::nearest_anchor(&none, P(0, 0)), -1);
    EXPECT_EQ(SubPath::nearest_anchor(nullptr, P(0, 0)), -1);
}

TEST(BezierPath, TheLineAndTheEllipseAreBuiltAsGuideShapes)
{
    std::unique_ptr<SubPath> line(make_line_sub_path(P(1, 2), P(30, 40), 3));
    ASSERT_EQ(line->items.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const c_path_item* item = line->items.at(i);
        const c_dpoint at = i ? P(30, 40) : P(1, 2);
        expect_point_eq(item->in, at, "in");
        expect_point_eq(item->anchor, at, "anchor");
        expect_point_eq(item->out, at, "out");
        // Guide shapes carry pressure 4095, not a value up to 1 like the items added elsewhere in
        // these tests.
        EXPECT_EQ(item->pressure, 4095);
        EXPECT_EQ(item->width, 3);
    }

    // The box (10, 20) - (110, 60): centre (60, 40), handles 100 k and 40 k.
    const double k = (std::sqrt(2.0) - 1) * 2 / 3;
    const double hx = 100 * k, hy = 40 * k;
    // The walk goes from (60, 20) by (10, 40), (60, 60) and (110, 40) back to the start. The fifth
    // item repeats the first because segments join neighbouring items only.
    const c_dpoint want[5][3] = {
        // anchor, in, out
        {P(60, 20), P(60 + hx, 20), P(60 - hx, 20)}, {P(10, 40), P(10, 40 - hy), P(10, 40 + hy)},
        {P(60, 60), P(60 - hx, 60), P(60 + hx, 60)}, {P(110, 40), P(110, 40 + hy), P(110, 40 - hy)},
        {P(60, 20), P(60 + hx, 20), P(60 - hx, 20)},
    };
    // Two opposite corners given in either order must yield the same start and the same direction
    // round the box.
    const c_dpoint corners[4][2] = {
        {P(10, 20), P(110, 60)}, {P(110, 60), P(10, 20)}, {P(10, 60), P(110, 20)}, {P(110, 20), P(10, 60)}};
    for (const auto& c : corners) {
        SubPath s;
        s.add_item(P(0, 0), P(0, 0), P(0, 0), 1, 2); // replaced
        SubPath::set_ellipse(&s, c[0], c[1]);
        ASSERT_EQ(s.items.size(), 5);
        for (int i = 0; i < 5; ++i) {
            expect_point_eq(s.items.at(i)->anchor, want[i][0], "anchor");
            expect_point_eq(s.items.at(i)->in, want[i][1], "in");
            expect_point_eq(s.items.at(i)->out, want[i][2], "out");
            EXPECT_EQ(s.items.at(i)->pressure, 4095);
            EXPECT_EQ(s.items.at(i)->width, 2);
        }
    }
    SubPath dot;
    SubPath::set_ellipse2(&dot, P(7, 8), P(7, 8));
    ASSERT_EQ(dot.items.size(), 5);
    for (int i = 0; i < 5; ++i) {
        expect_point_eq(dot.items.at(i)->in, P(7, 8), "in");
        expect_point_eq(dot.items.at(i)->out, P(7, 8), "out");
    }
    SubPath::set_ellipse(nullptr, P(0, 0), P(1, 1)); // nothing
}

TEST(BezierPath, TranslationMovesEveryPointAndTheBoundsSpanThemAll)
{
    SubPath s;
    s.add_item(P(1, -2), P(3, 4), P(5, 9), 1, 2);
    s.add_item(P(-7, 6), P(0, 0), P(2, 1), 1, 2);
    SubPath::translate(&s, 10, -1);
    expect_point_eq(s.items.at(0)->in, P(11, -3), "in");
    expect_point_eq(s.items.at(0)->anchor, P(13, 3), "anchor");
    expect_point_eq(s.items.at(1)->out, P(12, 0), "out");
    // After the move the bounds come from handles, not anchors: x runs from 3 (second in, -7 + 10)
    // to 15 (first out, 5 + 10), while the anchors reach only from 10 to 13.
    EXPECT_EQ(SubPath::min_x(&s), 3);
    EXPECT_EQ(SubPath::max_x(&s), 15);
    EXPECT_EQ(SubPath::min_y(&s), -3);
    EXPECT_EQ(SubPath::max_y(&s), 8);
    // Nothing to span: the far ends.
    SubPath empty;
    // With no point to lower or raise them, a minimum stays at 1e8 and a maximum at -1e8, so a
    // minimum above the maximum tells a caller that there was nothing to span.
    EXPECT_EQ(SubPath::min_x(&empty), 1e8);
    EXPECT_EQ(SubPath::max_y(&empty), -1e8);
    EXPECT_EQ(SubPath::max_x(nullptr), -1e8);
    SubPath::translate(nullptr, 1, 1); // nothing
}

