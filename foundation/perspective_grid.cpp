/*
 * Builds a grid of straight lines dividing a quadrilateral seen in perspective, and hands the line
 * nearest to a point to a snap target. A builder stores corners and vanishing points in ref, adds
 * the four edges, then requests interior lines at even fractions of the depicted plane. Each is
 * found by repeated halving: the diagonals cross at the depicted centre, so a suitable line
 * through that crossing splits the plane evenly. ref must be filled before interior lines are
 * placed. add_line records each line twice, in its set and as a sub-path of drawing.
 */
#include "foundation/perspective_grid.h"

#include "foundation/geometry.h"
#include "foundation/params.h"

#include <cmath>
#include <memory>

namespace paint {

namespace {

// Measured in fractions of the plane. Halving from width 1 gives 2^-16 = 0.0000153, still too
// wide, then 2^-17 = 0.0000076.
constexpr double PLACE_TOLERANCE = 0.00001;
constexpr double DRAWING_WIDTH = 10;
constexpr double SNAPPED_LINE_WIDTH = 3;

c_dpoint dpoint(const Pos2d& p)
{
    return c_dpoint(p.x, p.y);
}

// The crossing of the quadrilateral's diagonals: the image of its centre.
Pos2d diagonal_crossing(const Pos2d& p0, const Pos2d& p1, const Pos2d& p2, const Pos2d& p3)
{
    return c_line2d::intersection(c_line2d::through(p0, p2), c_line2d::through(p1, p3));
}

// The interior lines of both families at the division counts of settings 30503 (set 1, first)
// and 30502 (set 0); set 1 parallel to the near edge for the one-point grid.
void add_interior_lines(Grid& grid, bool parallel_set1)
{
    const int n = prm::perspective_divisions2;
    // Fractions 0 and 1 are left out because the builders have already added those edges: n = 4
    // gives 0.25, 0.5 and 0.75, and n of 1 or less gives nothing. The cast prevents integer
    // division, which would make each fraction 0.
    for (int k = 1; k < n; ++k)
        if (parallel_set1)
            grid.add_parallel_line_set1_at(static_cast<double>(k) / n);
        else
            grid.add_line_set1_at(static_cast<double>(k) / n);
    const int m = prm::perspective_divisions1;
    for (int k = 1; k < m; ++k)
        grid.add_line_set0_at(static_cast<double>(k) / m);
}

} // namespace

// ---- Lines --------------------------------------------------------------------------------------

double c_grid_sline::distance(const Pos2d& point) const
{
    const c_line2d line = c_line2d::through(p1, p2);
    const Pos2d foot = c_line2d::intersection(line, c_line2d::perpendicular_through(line, point));
    return point_distance(point, foot);
}

void c_grid_sline::snap(c_grid_snap_target& target) const
{
    target.set_straight_ruler(p1, p2);
    // The target only reads this line, which is freed on return; show_ui_line takes ownership and
    // so needs a line of its own.
    std::unique_ptr<SubPath> line(make_line_sub_path(dpoint(p1), dpoint(p2), SNAPPED_LINE_WIDTH));
    target.replace_guide_line(*line);
    target.show_ui_line(make_line_sub_path(dpoint(p1), dpoint(p2), SNAPPED_LINE_WIDTH));
}

// ---- Grid ---------------------------------------------------------------------------------------

Grid::Grid() : drawing(new_path())
{
    // add_line indexes the sets directly, so both must exist before a line is added.
    sets.push_back(new c_grid_lines);
    sets.push_back(new c_grid_lines);
}

Grid::~Grid()
{
    delete_all(sets);
    delete_path(drawing);
}

void Grid::snap(c_grid_snap_target& target, const Pos2d& point) const
{
    const c_grid_lines* set = sets.at(current_set);
    if (set->lines.empty())
        return;
    const c_grid_line* best = set->lines.at(0);
    double best_distance = best->distance(point);
    for (int i = 1; i < set->lines.size(); ++i) {
        const double d = set->lines.at(i)->distance(point);
        if (d < best_distance) {
            best_distance = d;
            best = set->lines.at(i);
        }
    }
    best->snap(target);
}

void Grid::next_line_set()
{
    current_set = current_set + 1 >= sets.size() ? 0 : current_set + 1;
}

void Grid::add_line(int set, const Pos2d& p, const Pos2d& q)
{
    sets.at(set)->lines.push_back(new c_grid_sline(p, q));
    drawing->add_sub_path(make_line_sub_path(dpoint(p), dpoint(q), DRAWING_WIDTH));
}

void Grid::add_line_set0_at(double t)
{
    // Fraction 0 is the edge from ref[0] to ref[3] and fraction 1 the edge from ref[1] to ref[2];
    // the corners go by value, so narrowing leaves ref intact for the next line.
    place_line_set0(t, 0, 1, ref[0], ref[1], ref[2], ref[3]);
}

void Grid::add_line_set1_at(double t)
{
    place_line_set1(t, 0, 1, ref[0], ref[1], ref[2], ref[3], false);
}

void Grid::add_parallel_line_set1_at(double t)
{
    place_line_set1(t, 0, 1, ref[0], ref[1], ref[2], ref[3], true);
}

void Grid::place_line_set0(double t, double a, double b, Pos2d p0, Pos2d p1, Pos2d p2, Pos2d p3)
{
    // Each step halves the interval, so a reaches t within the tolerance after at most 17.
    for (;;) {
        if (std::abs(t - a) < PLACE_TOLERANCE) {
            add_line(0, p0, p3);
            return;
        }
        const double h = (a + b) / 2;
        const c_line2d split = c_line2d::through(ref[4], diagonal_crossing(p0, p1, p2, p3));
        const Pos2d q = c_line2d::intersection(split, c_line2d::through(p0, p1));
        const Pos2d r = c_line2d::intersection(split, c_line2d::through(p2, p3));
        // The nearer end tells which half holds t; a tie means t equals h and moves a onto it. For
        // t = 0.25, [0, 1] becomes [0, 0.5], then [0.25, 0.5], and the edge p0-p3 is added.
        if (std::abs(a - t) < std::abs(b - t)) {
            b = h;
            p1 = q;
            p2 = r;
        } else {
            a = h;
            p0 = q;
            p3 = r;
        }
    }
}

void Grid::place_line_set1(double t, double a, double b, Pos2d p0, Pos2d p1, Pos2d p2, Pos2d p3, bool parallel)
{
    for (;;) {
        if (std::abs(t - a) < PLACE_TOLERANCE) {
            add_line(1, p0, p1);
            return;
        }
        const double h = (a + b) / 2;
        const Pos2d m = diagonal_crossing(p0, p1, p2, p3);
        // With parallel set, a near edge from (-2, 0) to (2, 0) and a far edge from (-1, 2) to (1,
        // 2) have diagonals crossing at (0, 4/3), so the middle line lies at height 4/3, not at
        // the halfway height 1.
        const c_line2d split = parallel ? c_line2d::parallel_through(c_line2d::through(p0, p1), m)
                                        : c_line2d::through(ref[5], m);
        const Pos2d q = c_line2d::intersection(split, c_line2d::through(p1, p2));
        const Pos2d r = c_line2d::intersection(split, c_line2d::through(p0, p3));
        if (std::abs(a - t) < std::abs(b - t)) {
            b = h;
            p2 = q;
            p3 = r;
        } else {
            a = h;
            p0 = r;
            p1 = q;
        }
    }
}

// ---- Builders -----------------------------------------------------------------------------------

Grid* make_perspective_grid(const Pos2d& a, const Pos2d& b, const Pos2d& c, const Pos2d& d)
{
    const c_line2d ab = c_line2d::through(a, b);
    const c_line2d ac = c_line2d::through(a, c);
    // d fixes only the position of the far edge; sliding d along that edge gives the same grid.
    const c_line2d far_edge = c_line2d::parallel_through(c_line2d::through(b, c), d);
    const Pos2d far_c = c_line2d::intersection(far_edge, ac);
    const Pos2d far_b = c_line2d::intersection(far_edge, ab);

    std::unique_ptr<Grid> grid(new Grid);
    grid->ref[0] = b;
    grid->ref[1] = c;
    grid->ref[2] = far_c;
    grid->ref[3] = far_b;
    grid->ref[4] = a;
    grid->add_line(0, b, far_b);
    grid->add_line(0, c, far_c);
    grid->add_line(1, b, c);
    grid->add_line(1, far_b, far_c);
    // Reads ref[0] to ref[4], so it must follow their assignment; ref[5] plays no part with
    // parallel lines.
    add_interior_lines(*grid, true);
    return grid.release();
}

Grid* make_perspective_grid2(const Pos2d& q0, const Pos2d& q1, const Pos2d& q2, const Pos2d& q3)
{
    std::unique_ptr<Grid> grid(new Grid);
    grid->ref[4] = c_line2d::intersection(c_line2d::through(q0, q3), c_line2d::through(q1, q2));
    grid->ref[5] = c_line2d::intersection(c_line2d::through(q0, q1), c_line2d::through(q2, q3));
    grid->ref[0] = q0;
    grid->ref[1] = q1;
    grid->ref[2] = q2;
    grid->ref[3] = q3;
    grid->add_line(0, q0, q3);
    grid->add_line(0, q1, q2);
    grid->add_line(1, q0, q1);
    grid->add_line(1, q3, q2);
    add_interior_lines(*grid, false);
    return grid.release();
}

} // namespace paint
