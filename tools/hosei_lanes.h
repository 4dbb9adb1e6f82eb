// The chains of a style-1 correction's arc sweeps in vector lanes: the eight double lanes of
// AVX-512 vectors, or on processors with AVX2 but not AVX-512 the four of AVX2 vectors.  A
// sweep's chain is cut into up to as many pieces as there are lanes, each piece after the first
// starting a few steps early from a guess as the weak chains of tools/weak_chain.h do, and the
// pieces run side by side, one a lane, so that the divisions and square roots of several arc
// steps go through the processor as one.  Every lane does the plain step's arithmetic in the
// same order; the cases the plain step sends on its rarer paths (a leg of length 0, an angle
// within a hair of its limit, a vertical or horizontal segment, parallel bisectors) are run by
// the plain step itself, lane by lane.  Afterwards each piece's start is checked against the
// end of the piece before it and run again where they differ, so the results are those of the
// steps in order, to the last bit.  The lane code is written once (tools/hosei_lane_chain.h)
// over each width's operations (tools/hosei_lane_widths.h).  Processors without AVX2 keep the
// plain sweeps.  The three-point filter's sweeps, weak chains of far cheaper steps, run in
// AVX2 lanes the same way, with no lanes left to the plain step.
#pragma once

#include "tools/hosei_steps.h"

namespace paint {
namespace hosei_steps {

// The forms the arc sweeps' chains run in, narrowest first: the plain steps, AVX2 lanes,
// AVX-512 lanes.
enum class lane_form { none, avx2, avx512 };

// The widest form the processor has.
lane_form lanes_here();
// The form the arc sweeps run in: the processor's widest, narrowed where tests asked for it.
lane_form lanes_in_use_form();
// Whether the lane chains run at all.
bool lanes_in_use();
// Tests run the plain sweeps on the same processor (false) or the lanes again (true).
void allow_lanes(bool allowed);
// Tests run forms no wider than `widest` (lane_form::none, the plain sweeps).
void allow_lanes(lane_form widest);

// The arc sweep's chain into `out` (results at out[c0 - t o]) in the form in use; false, with
// nothing written, for the plain form or a chain too short or too strong for pieces.
bool arc_chain_lanes(const arc_chain& ch, xy* out);

// The room, in points, the filter's lane sweeps need before p[0] and after p[n - 1] of each of
// their arrays: the last piece of a sweep may run a few steps past the chain's end, reading
// `in` and `pull` and writing `out` there.
constexpr int k_sweep_room = 16;

// `times` backward and forward sweeps of the three-point filter over p[0] .. p[n - 1] (the
// backward sweep from `in` into `out`, the forward one back into `in`; both arrays hold the end
// points) in AVX2 lanes, two pieces of each sweep's chain a register
// (tools/hosei_filter_lanes.cpp); false, with nothing written, where the lanes are not in use
// or the chain is too short for pieces.  All three arrays have k_sweep_room points of room on
// either side (any finite values); the room of both `in` and `out` is written.
bool smooth_sweeps_lanes(xy* in, xy* out, const xy* pull, int n, const filter_weights& w, int times);

} // namespace hosei_steps
} // namespace paint
