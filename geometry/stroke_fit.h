// Fitting a recorded vector stroke with cubic Bezier segments.
//
// A c_stroke serves one stroke, in two phases:
//   1. streaming: every input point (x, y, pressure) goes to add_point.  Once three points have
//      arrived, each new point draws the piece between the two points before it as a cubic
//      whose handles follow the neighbouring points (curve_handles), and writes eight evenly
//      subdivided points of it, with linearly interpolated pressure, into the dense list.
//      end_input closes the stroke with a phantom point mirrored beyond the last one.
//   2. fitting: make_path smooths the dense list very lightly, drops its faint ends and covers
//      the rest window by window: a window grows while the cubic fitted to it still covers a
//      growing share of its points, each fit being a grid search over the two handle lengths
//      along the end tangents.  A candidate is scored by how many window points lie inside the
//      tiny boxes of its deep subdivision, counted in integer 1/256 pixel.
//
// Pressures are in the recorded stroke's units (the brush engine's scale): 100 separates
// pressed points from faint ends, the phantom end has pressure 1 and segment pressures are
// raised to at least 0.02.  The fitter's arithmetic is kept in the order written here, built
// without contraction into fused operations, so that a stroke fits the same in every build.
#pragma once

#include "foundation/path_records.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"

#include <cstdint>
#include <vector>

namespace vec {

// Which counting variant fit_bezier uses: false (at start) counts every leaf of the
// subdivision; true (set by every make_path) stops counting a subdivision early where its
// first half holds under a fifth of the points.
extern bool g_count_pruning;

// Subdivision depth of the scoring, handle grid step, fine step and grid span.
constexpr int COUNT_DEPTH = 9;
constexpr int GRID_STEP = 20;
constexpr int FINE_STEP = 5;
constexpr int GRID_SPAN = 240;

// A coordinate in 1/256 pixel: v x 256 truncated toward zero.  Values beyond the int range
// (never a picture's) saturate instead of overflowing; NaN gives 0.
std::int32_t to_fixed(double v);

// One dense point of a stroke.  xi and yi follow x and y wherever those are set.
struct c_stroke_point {
    std::int32_t xi = 0;
    std::int32_t yi = 0;
    double x = 0;
    double y = 0;
    double pressure = 0;
    c_dpoint tangent; // unit vector, (0, 0) until compute_tangents
};

// A candidate cubic in 1/256 pixel and the count of points its subdivision holds.
struct int_bezier {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    int count = 0;
};

// A fitted cubic: start anchor, start handle, end handle, end anchor, the pressures at its
// ends, its integer copy, its score and the grid indices of its two handle lengths.
class m_bezier {
public:
    m_bezier(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
             double start_pressure, double end_pressure);
    virtual ~m_bezier();
    m_bezier(const m_bezier&) = delete;
    m_bezier& operator=(const m_bezier&) = delete;

    // The score against the points: the pruned count (count_near) or the full one
    // (count_near_packed); either is stored as the score and returned.
    int count_near(const ptrvector<c_stroke_point>& points);
    int count_near_packed(const ptrvector<c_stroke_point>& points);

    c_dpoint P0, P1, P2, P3;
    double start_pressure;
    double end_pressure;
    int_bezier* ibez; // owned
    int score = 0;
    int i = 0;
    int j = 0;
};

// Unit tangents of a point list: inner points along the sum of the unit vectors from the
// previous point and to the next; the first along the first chord, the last along the last.
// Nothing with fewer than three points.
void compute_tangents(const ptrvector<c_stroke_point>& points);
void compute_tangents(c_stroke_point* const* points, int n);

// The best cubic for the points by the handle grid search (see the file comment); the caller
// owns it.  One or two points give the straight cubic between them (score 0); null only for
// no points or when no candidate covers more than points x fraction.
m_bezier* fit_bezier(const ptrvector<c_stroke_point>& points, double fraction);
// The same over the points [start, end) of a list.
m_bezier* fit_point_range(const ptrvector<c_stroke_point>& points, int start, int end, double fraction);

// The best of the candidates: the highest score; on equal scores the longer handles
// (|P1 - P0| + |P3 - P2|, strictly longer replaces); otherwise the earlier.  Null for none.
m_bezier* best_bezier(const ptrvector<m_bezier>& candidates);

// Grows the window [start, end) by 5 points while the fitted cubic still covers a share above
// a threshold that rises with each step; returns the last cubic fitted (owned by the caller)
// and leaves end where the growing stopped.  Null when start = end.
m_bezier* fit_growing_window(const ptrvector<c_stroke_point>& points, int start, int& end, int count,
                             double fraction);

// Index of the first (last) point whose pressure is above 100; 0 (n - 1) when there is none.
int first_pressed_index(const ptrvector<c_stroke_point>& points);
int last_pressed_index(const ptrvector<c_stroke_point>& points);
// Computes the tangents of the dense points and puts the points first .. last - 1 into out
// (not owned there); nothing for fewer than three points.
void select_fit_points(const ptrvector<c_stroke_point>& dense, ptrvector<c_stroke_point>& out);
// Covers the selected dense points window by window and appends the cubics to the list.
void fit_stroke_points(ptrvector<m_bezier>& cubics, const ptrvector<c_stroke_point>& dense);

// The dense point nearest to (x, y) (first of equal distances); null for none.
c_stroke_point* nearest_stroke_point(const ptrvector<c_stroke_point>& dense, double x, double y);
// The dense point nearest to the cubic's point at k / 4 (k = 1, 2, 3); null for no cubic.
c_stroke_point* nearest_point_at_quarter(const m_bezier* cubic, const ptrvector<c_stroke_point>& dense, int k);

class c_stroke {
public:
    c_stroke() = default;
    // Deletes every dense point and every cubic.
    virtual ~c_stroke();
    c_stroke(const c_stroke&) = delete;
    c_stroke& operator=(const c_stroke&) = delete;

    // One input point.  A point with a coordinate or pressure that is not finite is dropped.
    void add_point(double x, double y, double pressure);
    // Ends the input: the last piece and the phantom end point.  The values given are not
    // used (the stroke's last point reaches the fit through the phantom).  Nothing while
    // fewer than three points were taken.
    void end_input(double x = 0, double y = 0, double pressure = 0);
    // The fitted path, owned by the caller; null when no cubic was fitted.
    Path* make_path();

    // The internal steps, public for their tests.
    void add_segment_points(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3,
                            double p_start, double p_end, int depth);
    void append_point(double x, double y, double pressure);
    void smooth_points();

    ptrvector<c_stroke_point> dense; // owned
    ptrvector<m_bezier> cubics;      // owned
    int state = 0;                   // points taken: 0, 1, 2, or 3 for three and more
    c_dpoint A, B, C;                // the point before last, the last and the newest
    double pressure = 0;             // the start pressure of the next piece
    double position_weight = 0.0001;
    double pressure_weight = 0.00001;
};

} // namespace vec
