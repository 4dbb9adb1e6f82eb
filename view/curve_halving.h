// Curves halved breadth-first, eight pieces at a time, into the pixels they set.
//
// The halving is the overlay plotter's (see overlay_curves.h): a piece is halved until its ends
// are less than a pixel apart on both axes (24 levels at most) and its first point is then kept
// if it lies in the clip; pieces wholly off the clip are dropped.  Every piece of one level is
// worked at once, in arrays of each coordinate, with the same double operations as the plotter
// that halves one piece at a time, so the pixels are the same; only their order differs, which
// does not matter within curves of one colour.
#pragma once

#include "foundation/points.h"
#include "foundation/trect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace paint {

class c_curve_halver {
public:
    // The processor runs the wide halving; without it run() fails and the caller plots piece by
    // piece.
    static bool available();

    // Starts a batch; add() puts a curve of four points into it.
    void clear() { seeds.clear(); }
    void add(const c_dpoint* p);
    int size() const { return static_cast<int>(seeds.size()); }

    // Halves the batch's curves; the pixels they set in the clip are then (xs()[i], ys()[i]) for
    // i below count(), in no particular order, a pixel perhaps more than once.  `inside`: every
    // point of every curve lies in the clip (the clip tests are then left out).  Fails, leaving
    // the pixels incomplete, when a level would hold more than MAX_PIECES pieces (a curve whose
    // points overflow to infinity halves into pieces that never come below a pixel nor leave the
    // clip, twice as many each level): piece by piece needs no room for them.
    bool run(const TRect& clip, bool inside);
    static constexpr int MAX_PIECES = 1 << 17;
    int count() const { return pixels; }
    const int32_t* xs() const { return px.data(); }
    const int32_t* ys() const { return py.data(); }

private:
    struct seed {
        c_dpoint p[4];
    };
    std::vector<seed> seeds;
    // Two levels of pieces, each eight arrays (x0 to x3, y0 to y3) of `capacity` doubles.
    std::vector<double> level[2];
    size_t capacity = 0;
    std::vector<int32_t> px, py;
    int pixels = 0;
};

} // namespace paint
