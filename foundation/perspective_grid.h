// Perspective grids: two families of straight lines laid over a quadrilateral that a picture
// shows in perspective, dividing the depicted plane (not the screen) into equal bands.  The
// grid line nearest to the pointer becomes the straight ruler that strokes snap to.
//
// Type 7 (`make_perspective_grid`) has one vanishing point: set 0 converges on it, set 1 stays
// parallel to the near edge.  Type 8 (`make_perspective_grid2`) has two: both families
// converge.  The division counts are settings 30502 (set 0) and 30503 (set 1), read when a
// grid is built.
//
// A picture keeps one current grid (document/picture.h).  Snapping reaches the brush engine,
// the picture's guide path and the view's overlay through `c_grid_snap_target`, which the
// canvas view implements.  GUI thread only.
#pragma once

#include "foundation/path_records.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"

namespace paint {

// What a grid line's snap changes; implemented by the canvas view.
class c_grid_snap_target {
public:
    virtual ~c_grid_snap_target() = default;
    // The brush engine's ruler becomes the straight line through the two points (kind 1).
    virtual void set_straight_ruler(const Pos2d& p1, const Pos2d& p2) = 0;
    // The picture's current guide sub-path, when there is one, is erased from the views and
    // removed; a copy of the line becomes the new current guide sub-path and is drawn.
    virtual void replace_guide_line(const SubPath& line) = 0;
    // The view's temporary outlines become this one line (owned from then on) and are redrawn.
    virtual void show_ui_line(SubPath* line) = 0;
};

class c_grid_line {
public:
    virtual ~c_grid_line() = default;
    // Distance of the point from the line.
    virtual double distance(const Pos2d& point) const = 0;
    // Makes this line the active ruler and shows it.
    virtual void snap(c_grid_snap_target& target) const = 0;
};

// A straight grid line through two points.
class c_grid_sline : public c_grid_line {
public:
    c_grid_sline(const Pos2d& p1_, const Pos2d& p2_) : p1(p1_), p2(p2_) {}
    // To the infinite line through p1 and p2, not to the segment.
    double distance(const Pos2d& point) const override;
    void snap(c_grid_snap_target& target) const override;

    Pos2d p1;
    Pos2d p2;
};

// One family of lines; owns them.
class c_grid_lines {
public:
    c_grid_lines() = default;
    virtual ~c_grid_lines() { delete_all(lines); }
    c_grid_lines(const c_grid_lines&) = delete;
    c_grid_lines& operator=(const c_grid_lines&) = delete;

    ptrvector<c_grid_line> lines;
};

class Grid {
public:
    // Two empty sets, the current set 0, an empty drawing, every reference point at (0, 0).
    Grid();
    virtual ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // Snaps to the line of the current set nearest to the point (ties keep the earlier line,
    // so the edges, added first, win them); nothing when the set is empty.
    void snap(c_grid_snap_target& target, const Pos2d& point) const;
    // The next set snaps, back to the first after the last.
    void next_line_set();

    // A straight line through p and q appended to the set, and its two-item sub-path to the
    // drawing.
    void add_line(int set, const Pos2d& p, const Pos2d& q);
    // One interior line of a family at the plane fraction t (0 < t < 1) of the quadrilateral
    // of reference points 0 to 3: set 0 through reference point 4, set 1 through reference
    // point 5, or set 1 parallel to the near edge (type 7).
    void add_line_set0_at(double t);
    void add_line_set1_at(double t);
    void add_parallel_line_set1_at(double t);

    c_grid_lines* set_at(int i) const { return sets.at(i); }
    int set_count() const { return sets.size(); }

    ptrvector<c_grid_lines> sets; // owned, exactly two
    int current_set = 0;
    Path* drawing = nullptr;      // owned; one two-item sub-path a line, in the order added
    // 0 to 3 the corners of the quadrilateral in order around it; 4 the vanishing point of set
    // 0, 5 that of set 1 (type 8 only).
    Pos2d ref[6];

private:
    // The recursive placements: halve the interval [a, b] about t through the diagonals'
    // crossing of the quadrilateral p0 .. p3 until a lies within 0.00001 of t, then add the
    // edge on the side of a.
    void place_line_set0(double t, double a, double b, Pos2d p0, Pos2d p1, Pos2d p2, Pos2d p3);
    void place_line_set1(double t, double a, double b, Pos2d p0, Pos2d p1, Pos2d p2, Pos2d p3,
                         bool parallel);
};

// Type 7 from the four clicks: the vanishing point a, the ends b and c of the near edge, any
// point d of the far edge.  The caller owns the grid.
Grid* make_perspective_grid(const Pos2d& a, const Pos2d& b, const Pos2d& c, const Pos2d& d);
// Type 8 from the corners of the quadrilateral in order around it.
Grid* make_perspective_grid2(const Pos2d& q0, const Pos2d& q1, const Pos2d& q2, const Pos2d& q3);

} // namespace paint
