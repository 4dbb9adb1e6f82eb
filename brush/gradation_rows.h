// The rows of a gradation: for one picture row, a colour (blue, green, red, 16-bit) and a
// coverage value per column, filled as one colour, as a ramp between two columns, or as
// anything in between, then handed to a pixel kernel by the engine.
#pragma once

#include <cstdint>

namespace paint {

// A ramp end: blue, green, red and alpha, each 0 to 65280.
struct c_ramp_colour {
    int v[4] = {0, 0, 0, 0};
};

// The two rows a gradation fills, each `width` columns (three colour values a column).
struct c_gradient_rows {
    std::uint16_t* colour = nullptr;
    std::uint16_t* coverage = nullptr;
    int width = 0;
};

// The rectangle a gradation paints: columns left to right - 1 of rows top to bottom - 1.
struct c_gradation_area {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Writes the colour (alpha as coverage) into columns a to b - 1, clamped to 0 and the width.
void fill_span(const c_gradient_rows& rows, long long a, long long b, const c_ramp_colour& colour);

// Fills columns left to right - 1: colour a up to column xa, a ramp from xa to xb, colour b
// from xb on (the ends swap when xb < xa; xa = xb is a hard edge). The ramp runs in 8-bit
// fixed point; where it starts left of `left` the accumulators begin at left's exact value.
// xa and xb must lie within +-2^31.
void ramp_row(const c_gradient_rows& rows, long long xa, c_ramp_colour a, long long xb, c_ramp_colour b,
              int left, int right);

// The colour at fraction t (0 at a, 1 at b) of the way from a to b, truncated.
c_ramp_colour mix_ramp_colour(const c_ramp_colour& a, const c_ramp_colour& b, double t);

// The furthest a ramp end may lie from the picture's origin, in pixels; ends beyond it are
// brought to it along the ramp.
constexpr double RAMP_LIMIT = 1073741824.0; // 2^30

// Brings the ends a (at pa) and b (at pb) within +-RAMP_LIMIT, each moved end taking the
// colour the ramp has there, and truncates them.
void clamp_ramp_ends(double pa, double pb, c_ramp_colour& a, c_ramp_colour& b, long long& ia, long long& ib);

} // namespace paint
