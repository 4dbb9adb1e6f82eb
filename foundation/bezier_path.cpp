// The operations on picture paths: building sub-paths item by item, subdividing them, measuring
// how far a point lies from their segments and anchors, and the two generated shapes (a
// straight line and an ellipse).
#include "foundation/path_records.h"

#include "foundation/cubic_halves.h"
#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace paint {

namespace {

// Full pen pressure of the generated guide shapes (pressure levels 0 .. 4095).
constexpr double GUIDE_PRESSURE = 4095.0;

c_path_item* new_item(const c_dpoint& in, const c_dpoint& anchor, const c_dpoint& out, double pressure, double width)
{
    c_path_item* item = new c_path_item;
    item->in = in;
    item->anchor = anchor;
    item->out = out;
    item->pressure = pressure;
    item->width = width;
    return item;
}

c_cubic segment_of(const SubPath& sub_path, int i)
{
    const c_path_item* a = sub_path.items.at(i);
    const c_path_item* b = sub_path.items.at(i + 1);
    return c_cubic{a->anchor, a->out, b->in, b->anchor};
}

// Distance from q to the box around the four control points, in which the whole segment lies.
double distance_to_hull_box(const c_cubic& c, const c_dpoint& q)
{
    const double x0 = std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x}), x1 = std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
    const double y0 = std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y}), y1 = std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
    const double dx = q.x < x0 ? x0 - q.x : (q.x > x1 ? q.x - x1 : 0.0);
    const double dy = q.y < y0 ? y0 - q.y : (q.y > y1 ? q.y - y1 : 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

// The smaller of `best` and the distance to the ends of the pieces the halving reaches.  A
// half whose control box lies no nearer than `best` cannot give a smaller end distance (its
// ends lie on the segment, inside the box), so it is not halved further: the result is that
// of halving everything, in a number of steps that grows with the depth, not the length.
double distance_to_halves(const c_cubic& c, const c_dpoint& q, int depth, double best)
{
    if ((std::fabs(c.p3.x - c.p0.x) < 2 && std::fabs(c.p3.y - c.p0.y) < 2) || depth >= CUBIC_HALVING_LIMIT)
        return std::min({best, point_distance(q.x, q.y, c.p0.x, c.p0.y), point_distance(q.x, q.y, c.p3.x, c.p3.y)});
    c_cubic halves[2];
    c.halve(halves[0], halves[1]);
    const double d0 = distance_to_hull_box(halves[0], q), d1 = distance_to_hull_box(halves[1], q);
    const int nearer = d1 < d0 ? 1 : 0;
    if ((nearer ? d1 : d0) < best)
        best = distance_to_halves(halves[nearer], q, depth + 1, best);
    if ((nearer ? d0 : d1) < best)
        best = distance_to_halves(halves[1 - nearer], q, depth + 1, best);
    return best;
}

} // namespace

// ---- Building --------------------------------------------------------------------------------------

c_path_item* SubPath::add_item(const c_dpoint& in, const c_dpoint& anchor, const c_dpoint& out, double pressure,
                               double width)
{
    std::unique_ptr<c_path_item> item(new_item(in, anchor, out, pressure, width));
    items.push_back(item.get());
    return item.release();
}

c_path_item* SubPath::insert_item(int index, const c_dpoint& in, const c_dpoint& anchor, const c_dpoint& out,
                                  double pressure)
{
    std::unique_ptr<c_path_item> item(new_item(in, anchor, out, pressure, 2.0));
    items.insert(index, item.get());
    return item.release();
}

void Path::add_sub_path(SubPath* sub_path)
{
    sub_paths.push_back(sub_path);
}

int Path::copy_sub_paths_from(const Path& other)
{
    const int n = other.sub_paths.size();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<SubPath> copy(other.sub_paths.at(i)->clone());
        sub_paths.push_back(copy.get());
        copy.release();
    }
    return n;
}

// ---- Subdivision -----------------------------------------------------------------------------------

void SubPath::subdivide(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3, int depth)
{
    if (depth > 0) {
        c_cubic first, second;
        c_cubic{p0, p1, p2, p3}.halve(first, second);
        subdivide(first.p0, first.p1, first.p2, first.p3, depth - 1);
        subdivide(second.p0, second.p1, second.p2, second.p3, depth - 1);
        return;
    }
    items.back()->out = p1;
    add_item(p2, p3, p3, 1.0, 2.0);
}

SubPath* SubPath::clone_subdivided(int depth) const
{
    if (items.size() < 2)
        return clone();
    std::unique_ptr<SubPath> result(new SubPath);
    const c_dpoint start = items.at(0)->anchor;
    result->add_item(start, start, start, 1.0, 2.0);
    for (int i = 0; i + 1 < items.size(); ++i) {
        const c_cubic c = segment_of(*this, i);
        result->subdivide(c.p0, c.p1, c.p2, c.p3, depth);
    }
    return result.release();
}

// ---- Hit tests -------------------------------------------------------------------------------------

double segment_distance(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                        const c_dpoint& q)
{
    // A control point that is not finite never lets the ends come closer: no distance.
    const c_cubic c{p0, p1, p2, p3};
    if (!c.finite())
        return std::numeric_limits<double>::infinity();
    return distance_to_halves(c, q, 0, std::numeric_limits<double>::infinity());
}

int SubPath::nearest_segment(const SubPath* sub_path, const c_dpoint& q)
{
    if (!sub_path || sub_path->items.size() < 2)
        return -1;
    int best = 0;
    double best_distance = 0;
    for (int i = 0; i + 1 < sub_path->items.size(); ++i) {
        const c_cubic c = segment_of(*sub_path, i);
        const double d = segment_distance(c.p0, c.p1, c.p2, c.p3, q);
        if (i == 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

int SubPath::nearest_anchor(const SubPath* sub_path, const c_dpoint& q)
{
    if (!sub_path || sub_path->items.empty())
        return -1;
    int best = 0;
    double best_distance = 0;
    for (int i = 0; i < sub_path->items.size(); ++i) {
        const c_dpoint& a = sub_path->items.at(i)->anchor;
        const double d = (a.x - q.x) * (a.x - q.x) + (a.y - q.y) * (a.y - q.y);
        if (i == 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// ---- Generated shapes ------------------------------------------------------------------------------

SubPath* make_line_sub_path(const c_dpoint& a, const c_dpoint& b, double width)
{
    std::unique_ptr<SubPath> line(new SubPath);
    line->add_item(a, a, a, GUIDE_PRESSURE, width);
    line->add_item(b, b, b, GUIDE_PRESSURE, width);
    return line.release();
}

void SubPath::set_ellipse(SubPath* sub_path, const c_dpoint& corner1, const c_dpoint& corner2)
{
    if (!sub_path)
        return;
    const double left = std::min(corner1.x, corner2.x), right = std::max(corner1.x, corner2.x);
    const double top = std::min(corner1.y, corner2.y), bottom = std::max(corner1.y, corner2.y);
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Half the circle constant 4/3 (sqrt 2 - 1), as it applies to the full width and height.
    const double k = (std::sqrt(2.0) - 1) * 2 / 3;
    const double hx = (right - left) * k, hy = (bottom - top) * k;

    delete_all(sub_path->items);
    struct node {
        c_dpoint anchor, in, out;
    };
    const node nodes[5] = {
        {{cx, top}, {cx + hx, top}, {cx - hx, top}},
        {{left, cy}, {left, cy - hy}, {left, cy + hy}},
        {{cx, bottom}, {cx - hx, bottom}, {cx + hx, bottom}},
        {{right, cy}, {right, cy + hy}, {right, cy - hy}},
        {{cx, top}, {cx + hx, top}, {cx - hx, top}},
    };
    for (const node& n : nodes)
        sub_path->add_item(n.in, n.anchor, n.out, GUIDE_PRESSURE, 2.0);
}

void SubPath::set_ellipse2(SubPath* sub_path, const c_dpoint& corner1, const c_dpoint& corner2)
{
    set_ellipse(sub_path, corner1, corner2);
}

void SubPath::translate(SubPath* sub_path, double dx, double dy)
{
    if (!sub_path)
        return;
    for (int i = 0; i < sub_path->items.size(); ++i) {
        c_path_item* item = sub_path->items.at(i);
        for (c_dpoint* p : {&item->in, &item->out, &item->anchor}) {
            p->x += dx;
            p->y += dy;
        }
    }
}

namespace {

// The extreme of one coordinate over the three points of every item, from `start`.
double extreme(const SubPath* sub_path, double start, double c_dpoint::*coordinate, bool largest)
{
    double v = start;
    if (!sub_path)
        return v;
    for (int i = 0; i < sub_path->items.size(); ++i) {
        const c_path_item* item = sub_path->items.at(i);
        for (const c_dpoint* p : {&item->in, &item->out, &item->anchor})
            v = largest ? std::max(v, p->*coordinate) : std::min(v, p->*coordinate);
    }
    return v;
}

constexpr double NO_EXTENT = 1e8;

} // namespace

double SubPath::min_x(const SubPath* sub_path)
{
    return extreme(sub_path, NO_EXTENT, &c_dpoint::x, false);
}

double SubPath::max_x(const SubPath* sub_path)
{
    return extreme(sub_path, -NO_EXTENT, &c_dpoint::x, true);
}

double SubPath::min_y(const SubPath* sub_path)
{
    return extreme(sub_path, NO_EXTENT, &c_dpoint::y, false);
}

double SubPath::max_y(const SubPath* sub_path)
{
    return extreme(sub_path, -NO_EXTENT, &c_dpoint::y, true);
}

} // namespace paint

template <>
void ptrvector<paint::Path>::clear()
{
    delete_all(*this);
}
