// Picture paths: a path is a named list of sub-paths, a sub-path a list of items, each item an
// anchor point with its two control points.  Segment i of a sub-path runs from item i's anchor,
// along item i's out-control and item i + 1's in-control, to item i + 1's anchor.
//
// Pictures keep three kinds of them (named paths, the guide path of the rulers and the tool
// path of the shape tools); the geometry code that edits them builds on these records.
#pragma once

#include "foundation/points.h"
#include "foundation/ptrvector.h"

#include <string>

namespace paint {

struct c_path_item {
    c_dpoint in;      // in-control point: shapes the segment before the item
    c_dpoint out;     // out-control point: shapes the segment after the item
    c_dpoint anchor;  // the point the path passes through
    double pressure = 1.0;
    unsigned char smooth = 0; // the incoming segment takes automatic handles
    unsigned char key = 1;    // a key point of the path
    double width = 2.0;
    // Pen-stroke paths: the pressures at 1/4, 1/2 and 3/4 of the segment that leaves the item,
    // and whether that segment is painted.
    double segment_pressure[3] = {1.0, 1.0, 1.0};
    unsigned char draw = 1;
};

class SubPath {
public:
    SubPath() = default;
    // Deletes every item.
    virtual ~SubPath();
    SubPath(const SubPath&) = delete;
    SubPath& operator=(const SubPath&) = delete;

    // A new sub-path holding copies of every item; this one is unchanged.
    SubPath* clone() const;

    // ---- Bezier path operations (foundation/bezier_path.cpp) ----
    // Appends a new item (both flags at their defaults) and returns it; the sub-path owns it.
    c_path_item* add_item(const c_dpoint& in, const c_dpoint& anchor, const c_dpoint& out, double pressure,
                          double width);
    // Inserts a new item of width 2.0 before position index (0 .. item count) and returns it.
    c_path_item* insert_item(int index, const c_dpoint& in, const c_dpoint& anchor, const c_dpoint& out,
                             double pressure);
    // Appends the cubic p0 .. p3 cut into 2^depth pieces by halving: the last item's out-control
    // becomes p1 (its anchor, expected at p0, stays), every piece adds an item of pressure 1.0
    // and width 2.0 whose out-control lies on its anchor.  The sub-path must not be empty.
    void subdivide(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3, int depth);
    // A new sub-path with every segment cut into 2^depth pieces, starting from a plain item on
    // the first anchor (pressures, widths and flags are not carried over); a plain clone for
    // fewer than two items.
    SubPath* clone_subdivided(int depth) const;
    // Index of the segment nearest to q (ties to the lower index); -1 for a null sub-path or one
    // of fewer than two items.
    static int nearest_segment(const SubPath* sub_path, const c_dpoint& q);
    // Index of the item whose anchor is nearest to q (ties to the lower index); -1 for a null
    // or empty sub-path.
    static int nearest_anchor(const SubPath* sub_path, const c_dpoint& q);
    // Replaces the items by the closed ellipse inscribed in the axis-aligned box of the two
    // corners: five items from the top centre, counter-clockwise on the screen, pressure 4095.
    // Nothing for a null sub-path.  set_ellipse2 is the same operation.
    static void set_ellipse(SubPath* sub_path, const c_dpoint& corner1, const c_dpoint& corner2);
    static void set_ellipse2(SubPath* sub_path, const c_dpoint& corner1, const c_dpoint& corner2);
    // Moves the three points of every item by (dx, dy).  Nothing for a null sub-path.
    static void translate(SubPath* sub_path, double dx, double dy);
    // The smallest or largest x or y over the three points of all items; 1e8 for the minimums
    // and -1e8 for the maximums of an empty or null sub-path.
    static double min_x(const SubPath* sub_path);
    static double max_x(const SubPath* sub_path);
    static double min_y(const SubPath* sub_path);
    static double max_y(const SubPath* sub_path);

    ptrvector<c_path_item> items; // owned, in path order
    int flag = 1;
};

class Path {
public:
    Path() = default;
    // Deletes every sub-path, and with them their items.
    virtual ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Appends the sub-path, which the path owns from then on.
    void add_sub_path(SubPath* sub_path);
    // Appends a clone of every sub-path of the other path, in order; returns how many.
    int copy_sub_paths_from(const Path& other);
    int sub_path_count() const { return sub_paths.size(); }
    // Sub-path i; null outside 0 .. sub_path_count() - 1.
    SubPath* sub_path_at(int i) const { return i >= 0 && i < sub_paths.size() ? sub_paths.at(i) : nullptr; }

    std::string name;
    ptrvector<SubPath> sub_paths; // owned
};

// An empty path.
Path* new_path();
// Deletes the path with its sub-paths; nothing for null.
void delete_path(Path* path);
// Deletes the sub-path with its items; nothing for null.
void delete_sub_path(SubPath* sub_path);

// Distance from q to the cubic segment p0 .. p3, found by halving the segment until its two
// ends lie less than 2 pixels apart on both axes and measuring to those ends (exact to about
// 2 pixels).  +infinity for a segment with a coordinate that is not finite.
double segment_distance(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                        const c_dpoint& q);
// A new sub-path of two items, every point of the first at a and of the second at b, pressure
// 4095 and the given width.
SubPath* make_line_sub_path(const c_dpoint& a, const c_dpoint& b, double width);

} // namespace paint

// A list of paths owns its paths only through clear: every path is deleted, then the list
// is emptied.
template <>
void ptrvector<paint::Path>::clear();

// The bezier path a pen stroke was drawn along: one run of items in path order, each item's
// anchor, its in-control and out-control points and the pressure at the anchor.
namespace vec {

using c_path_item = paint::c_path_item;

class Path {
public:
    Path() = default;
    // Deletes every item.
    virtual ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    ptrvector<c_path_item> items; // owned, in path order
};

} // namespace vec
