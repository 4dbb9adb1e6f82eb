// The converter behind the vector trace tool: the pointer track of one drag becomes a short
// chain of cubic Bezier segments.
//
// The chain is covered window by window.  For a window, candidates with handles along the end
// tangents are tried from long to short (in percent of the chord); a candidate's score is the
// number of window points that stay inside the control-point boxes of its pieces as it is
// halved level by level (five levels at most, stopping once fewer than half the points stay
// inside).  The best candidate of a window is accepted when it holds at least 95 % of the
// window's points, or the window has five points or fewer; otherwise the window is halved.
// Consecutive cubics share the chain point where one ends and the next begins.
//
// Everything inside is in integer 1/256 pixel (picture pixels x 256, truncated toward zero);
// readers take a cubic's points in pixels as the stored value / 256.
#pragma once

#include "foundation/ptrvector.h"

#include <cstdint>
#include <vector>

namespace paint {

class c_cv_point {
public:
    virtual ~c_cv_point() = default;

    std::int32_t x = 0;
    std::int32_t y = 0;
    double tangent_x = 0; // unit vector, or (0, 0)
    double tangent_y = 0;
    double pressure = 0; // as given; the fitting does not read it
};

class c_cv_bezier {
public:
    virtual ~c_cv_bezier() = default;

    // Start anchor, start handle, end handle, end anchor.
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    ptrvector<c_cv_point> points; // the window's chain points; not owned
    int count = 0;                // points held by the pieces of its subdivision
    int start_percent = 0;        // handle lengths in percent of the chord
    int end_percent = 0;
};

class c_conv_vec {
public:
    c_conv_vec() = default;
    // Deletes every point and every cubic.
    virtual ~c_conv_vec();
    c_conv_vec(const c_conv_vec&) = delete;
    c_conv_vec& operator=(const c_conv_vec&) = delete;

    // Appends a point, unless it falls on the same 1/256 pixel as the last one or has a
    // coordinate that is not finite.
    void add_point(double x, double y, double pressure);
    // Computes the tangents of the chain and fits it, appending the cubics; nothing with
    // fewer than two points.
    void compute_tangents();
    // Deletes every point and cubic.
    void clear();

    // The best candidate for the window [window_start, window_end) with handles up to the
    // percent of the chord; null for fewer than three points.  The caller owns it.
    c_cv_bezier* fit_window(int max_percent);
    // The number of window points inside the box of the candidate's control points.
    int count_in_handle_box(int start_percent, int end_percent) const;
    // The candidate's control points for the window and the percents (x0, y0 .. x3, y3):
    // handles along the end tangents, the percents of the chord long.
    void candidate_points(int start_percent, int end_percent, std::int32_t out[8]) const;

    ptrvector<c_cv_point> points;  // owned, the input chain
    ptrvector<c_cv_bezier> cubics; // owned, in drawing order
    int window_start = 0;
    int window_end = 0;

private:
    struct piece {
        std::int32_t x[4];
        std::int32_t y[4];
        int first; // its points in the level's point buffer
        int count;
    };
    // The points held by the candidate's subdivision.
    int score(const std::int32_t control[8]);

    struct xy {
        std::int32_t x, y;
    };
    // The window's points, and the pieces of the subdivision's current and next level with
    // the points each holds: reused by every candidate.
    std::vector<xy> window_xy_;
    std::vector<piece> level_, next_level_;
    std::vector<xy> held_, next_held_;
};

} // namespace paint
