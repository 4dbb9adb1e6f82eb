// The editing geometry of vector strokes: evaluating and splitting the cubic segments of a
// stroke's path, the point of a path nearest to the cursor, where a segment comes near another
// stroke, removing a node and refitting its two segments, copying, trimming and measuring.
//
// Segment i of a path runs from node i's anchor along node i's out-control and node i + 1's
// in-control to node i + 1's anchor.  Coordinates are picture pixels; distances that come from
// the screen are given already divided by the view's zoom, or multiplied by it where a
// function takes the zoom.
//
// Paths read from a stroke file may hold any coordinates: the searches skip segments with a
// control point that is not finite and take a bounded number of steps along every segment,
// so that they end on any input.
#pragma once

#include "foundation/path_records.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"

namespace paint {
class c_pen_points;
}

namespace vec {

// The cubic at t by nested linear interpolation.
c_dpoint eval_bezier(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3, double t);
// The cubic at t = 1 - s: s is the weight of p0 (p0 s^3 ... p3 (1 - s)^3).
c_dpoint eval_bezier_from_end(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                              double s);
// The segment from node a to node b at t = 1 - s.
c_dpoint eval_segment_from_end(const c_path_item* a, const c_path_item* b, double s);

// Splits the segment from node to next at t; new_node, already inserted after node, takes the
// split point with its two handles, node's out-control and next's in-control shrink to the
// halves.  The pressures do not depend on t: with p, q1, q2, q3 node's anchor and segment
// pressures, new_node gets (q1 + q2) / 2 and q2, (q2 + q3) / 2, q3, and node (p + q1) / 2, q1,
// (q1 + q2) / 2.
void split_bezier(c_path_item* node, c_path_item* new_node, c_path_item* next, double t);

// The t of the cubic's nearest point to the point among the samples t = 0, 0.001, ... 0.999
// (the first of equal distances); 0 when every distance is 1e12 or more.
double nearest_t(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                 const c_dpoint& point);

// The nearest point of a path found by halving every segment into pieces under 1 pixel, with
// the node that starts its segment; node null when no segment was searched (fewer than two
// nodes, or only segments with a control point that is not finite).
struct nearest_hit {
    c_path_item* node = nullptr;
    double x = 0;
    double y = 0;
};
nearest_hit nearest_point(const Path* path, const c_dpoint& point);

// The point of segment (node, next) of the own path nearest to the path of another stroke of
// the list, among the points of the other paths within the tolerance of the query point;
// (0, 0) when there is none.  Strokes without a path and the own path are skipped.
c_dpoint find_crossing(const Path* own, const c_path_item* node, const c_path_item* next,
                       const ptrvector<paint::c_pen_points>& strokes, const c_dpoint& query, double tolerance);

// Takes the node out of the path and deletes it.  An inner node's two segments become one:
// prev's out-control and next's in-control are refitted to 22 samples of the two segments,
// keeping the directions of prev's out-handle and next's in-handle; anchors and pressures
// stay.  A first or last node goes without a refit; a node not in the path changes nothing.
void remove_node(Path* path, c_path_item* node);

// Smallest x, smallest y, largest x, largest y over the anchors, the in-controls of every node
// but the first and the out-controls of every node but the last; 0 for an empty path.
double path_left(const Path* path);
double path_top(const Path* path);
double path_right(const Path* path);
double path_bottom(const Path* path);

// A copy of the node; a new path with copies of every node (the caller owns it).
c_path_item* copy_path_item(const c_path_item* item);
Path* clone_path(const Path* path);

// Removes nodes from the start while the first two anchors lie less than 5 screen pixels
// apart, then from the end likewise, never below three nodes.  Nothing for null.
void trim_path_start(Path* path, double zoom);

// |q - p|.
double point_distance(const c_dpoint& p, const c_dpoint& q);

// The smallest or largest x or y of the stroke's key points, truncated toward zero; 0 for no
// stroke or no points.
int points_min_x(const paint::c_pen_points* stroke);
int points_min_y(const paint::c_pen_points* stroke);
int points_max_x(const paint::c_pen_points* stroke);
int points_max_y(const paint::c_pen_points* stroke);

// Samples a walk along one segment may take at most: half-pixel steps along a chord of half a
// million pixels, far beyond any picture.
constexpr int MAX_WALK_SAMPLES = 1000000;
// Halvings of one segment in the nearest-point search: pieces of a millionth of the segment.
constexpr int MAX_NEAREST_DEPTH = 20;

} // namespace vec
