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

    std::string name;
    ptrvector<SubPath> sub_paths; // owned
};

// An empty path.
Path* new_path();
// Deletes the path with its sub-paths; nothing for null.
void delete_path(Path* path);
// Deletes the sub-path with its items; nothing for null.
void delete_sub_path(SubPath* sub_path);

} // namespace paint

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
