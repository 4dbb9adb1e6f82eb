/*
 * Allocates the source bitmap and turns a transform into a fixed-point start and steps. The
 * sampler only adds these steps up, so they are rounded and range-checked here, once; a transform
 * that fails a check comes back with `valid` false.
 */
#include "geometry/transform_sampler.h"

#include "raster/tile_mgr.h"

#include <cmath>
#include <cstdlib>

namespace paint {

c_transform_bitmap::c_transform_bitmap(int w, int h) : height(h), row_length(w + 2)
{
    if (w < 0 || h < 0)
        throw "error";
    const std::size_t count = static_cast<std::size_t>(h) + 2;
    table = static_cast<unsigned char**>(tile_malloc(count * sizeof(unsigned char*)));
    if (!table)
        throw "error";
    const std::size_t bytes = static_cast<std::size_t>(row_length) * N;
    for (std::size_t i = 0; i < count; ++i) {
        table[i] = static_cast<unsigned char*>(tile_malloc(bytes));
        if (!table[i]) {
            // A constructor that throws gets no destructor call, so the rows made so far are freed
            // here.
            for (std::size_t j = 0; j < i; ++j)
                std::free(table[j]);
            std::free(table);
            table = nullptr;
            throw "error";
        }
    }
    rows = table + 1;
}

c_transform_bitmap::~c_transform_bitmap()
{
    if (!table)
        return;
    for (int i = 0; i < height + 2; ++i)
        std::free(table[i]);
    std::free(table);
}

namespace {
// Beyond this (in 16.16 units, about 2^28 pixels) no position can reach a picture, and the
// 64-bit walk over a whole picture stays far from overflow.
constexpr double k_fixed_limit = 17592186044416.0; // 2^44

bool fits(double v)
{
    return std::isfinite(v) && std::fabs(v) < k_fixed_limit;
}
} // namespace

c_transform_steps transform_steps(double x, double y, double scale, double angle, int width, int height)
{
    c_transform_steps s;
    // Written as a negation so that a NaN scale is refused too.
    if (!(scale > 1e-9) || !std::isfinite(scale) || !std::isfinite(angle) || !std::isfinite(x) ||
        !std::isfinite(y))
        return s;
    const double c = std::cos(angle) / scale, n = std::sin(angle) / scale;
    // The source point under the centre of output pixel (0, 0).
    const double u = 0.5 - width * 0.5, v = 0.5 - height * 0.5;
    const double sx = (u * c - v * n + x) * 65536.0, sy = (u * n + v * c + y) * 65536.0;
    const double dx = c * 65536.0, dy = n * 65536.0;
    if (!fits(sx) || !fits(sy) || !fits(dx) || !fits(dy))
        return s;
    // Half a pixel is taken off for the bilinear frame: with width 100, x = 50, scale 1 and angle
    // 0, u is -49.5, sx is 32768 and x0 is 0.
    s.x0 = std::llround(sx) - 32768;
    s.y0 = std::llround(sy) - 32768;
    s.col_dx = std::llround(dx);
    s.col_dy = std::llround(dy);
    // The row step is the rounded column step turned by a quarter, so both have exactly the same
    // length.
    s.row_dx = -s.col_dy;
    s.row_dy = s.col_dx;
    s.valid = true;
    return s;
}

} // namespace paint
