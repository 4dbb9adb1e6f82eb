/*
 * Spreads grey values over a disc to grow or shrink 8-bit masks, and merges or copies one mask
 * into another over their common area. The whole-area functions build the disc's row widths once
 * and walk the source in 64 x 64 tiles, while the tile functions take a disc from the caller. Both
 * directions share one template, whose order type says which values give way to which. The source
 * is only read and destination values move in one direction only, so the order of the tiles does
 * not affect the result. Neighbouring tiles can write the same destination pixels, which matters
 * if they run at the same time.
 */
#include "raster/mask_growth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace paint {

namespace {

// Largest d >= 0 with d * d <= n.
std::int64_t isqrt(std::int64_t n)
{
    // The double root can land on either side of the true one for large n, so the two loops
    // correct it. For n = 24 it gives 4, since 5 * 5 is already too large. n must not be negative.
    std::int64_t d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    while (d * d > n)
        --d;
    while ((d + 1) * (d + 1) <= n)
        ++d;
    return d;
}

// Growth: a neighbour is lower when it is smaller; shrink: when it is larger.
struct grow_order {
    static bool lower(unsigned char a, unsigned char v) { return a < v; }
    // Nothing is smaller than 0, so such a pixel can raise no destination value and is skipped.
    static bool inert(unsigned char v) { return v == 0; }
};
struct shrink_order {
    static bool lower(unsigned char a, unsigned char v) { return a > v; }
    static bool inert(unsigned char v) { return v == 255; }
};

// The disc must hold rows up to min(radius, height - 1), because j - y below can reach that far
// and half_width does not check its argument.
template <class Order>
void spread_tile(const unsigned char* src, int sstride, int width, int height, const c_disc_rows& disc,
                 int tx, int ty, unsigned char* dst, int dstride)
{
    const int r = disc.radius();
    const int x0 = tx * 64, y0 = ty * 64;
    const int x1 = std::min(x0 + 64, width), y1 = std::min(y0 + 64, height);
    for (int y = y0; y < y1; ++y) {
        const unsigned char* srow = src + static_cast<std::ptrdiff_t>(y) * sstride;
        const int up_limit = std::max(0, y - r);
        // The sum is made in 64 bits so that a huge radius cannot overflow before the clip to the
        // last row.
        const int down_limit = static_cast<int>(std::min<std::int64_t>(height - 1, static_cast<std::int64_t>(y) + r));
        for (int x = x0; x < x1; ++x) {
            const unsigned char v = srow[x];
            if (Order::inert(v))
                continue;
            // Runs of lower pixels along the row and the column, at most r long.
            const int left_limit = std::max(0, x - r);
            int xl = x - 1;
            // The runs are measured in the source, never in the destination, so values already
            // spread do not change them. xl stops one pixel before the run: with lower pixels at 8
            // and 9 and x = 10, it ends at 7.
            while (xl >= left_limit && Order::lower(srow[xl], v))
                --xl;
            const int right_limit =
                static_cast<int>(std::min<std::int64_t>(width - 1, static_cast<std::int64_t>(x) + r));
            int xr = x + 1;
            while (xr <= right_limit && Order::lower(srow[xr], v))
                ++xr;
            int yt = y - 1;
            while (yt >= up_limit && Order::lower(src[static_cast<std::ptrdiff_t>(yt) * sstride + x], v))
                --yt;
            // Unlike xl, yt is moved back onto the first row of the run, so the rows are yt up to
            // but not including yb.
            ++yt;
            int yb = y + 1;
            while (yb <= down_limit && Order::lower(src[static_cast<std::ptrdiff_t>(yb) * sstride + x], v))
                ++yb;
            // xl and xr both lie outside the run, so a difference of 2 leaves only x between them;
            // the rows leave only y when they differ by 1.
            if (xr - xl == 2 && yb - yt == 1) {
                // No lower neighbour: the pixel writes only itself.
                unsigned char& d = dst[static_cast<std::ptrdiff_t>(y) * dstride + x];
                // A stronger value from another source pixel may already be here and must survive.
                if (Order::lower(d, v))
                    d = v;
                continue;
            }
            // Stamp the disc over the box spanned by the runs.
            for (int j = yt; j < yb; ++j) {
                const int hw = disc.half_width(j - y);
                // The run ends were clipped to the area, so this also keeps wide disc rows inside
                // it.
                const int c0 = std::max(xl + 1, x - hw);
                const int c1 = std::min(xr - 1, x + hw);
                unsigned char* drow = dst + static_cast<std::ptrdiff_t>(j) * dstride;
                for (int c = c0; c <= c1; ++c)
                    if (Order::lower(drow[c], v))
                        drow[c] = v;
            }
        }
    }
}

template <class Order>
void spread_area(const unsigned char* src, int sstride, int width, int height, int radius, unsigned char* dst,
                 int dstride)
{
    if (width <= 0 || height <= 0)
        return;
    // Rows further than the area's height never meet a pixel of it.
    const c_disc_rows disc(std::max(0, radius), height - 1);
    // Rounded up so that a partial tile is included: a width of 130 gives 3 tiles, the last 2
    // pixels wide.
    const int across = (width + 63) / 64, down = (height + 63) / 64;
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx)
            spread_tile<Order>(src, sstride, width, height, disc, tx, ty, dst, dstride);
}

} // namespace

// Radius 3 gives half widths 3, 2, 2, 0 for dy 0 to 3. The centre row is kept even when max_rows
// is negative.
c_disc_rows::c_disc_rows(int radius, int max_rows) : radius_(radius)
{
    const int rows = std::max(0, std::min(radius, max_rows));
    half_.resize(static_cast<std::size_t>(rows) + 1);
    // Squared in 64 bits because an int overflows from radius 46341 on. As rows never exceeds the
    // radius, the value passed to isqrt stays at 0 or more.
    const std::int64_t r2 = static_cast<std::int64_t>(radius) * radius;
    for (int dy = 0; dy <= rows; ++dy) {
        const std::int64_t h = isqrt(r2 - static_cast<std::int64_t>(dy) * dy);
        // A half width beyond any area's width acts like an unbounded one.
        half_[static_cast<std::size_t>(dy)] = static_cast<int>(std::min<std::int64_t>(h, 0x3fffffff));
    }
}

void grow_tile(const unsigned char* source, int source_stride, int width, int height, const c_disc_rows& disc,
               int tx, int ty, unsigned char* dest, int dest_stride)
{
    spread_tile<grow_order>(source, source_stride, width, height, disc, tx, ty, dest, dest_stride);
}

void shrink_tile(const unsigned char* source, int source_stride, int width, int height, const c_disc_rows& disc,
                 int tx, int ty, unsigned char* dest, int dest_stride)
{
    spread_tile<shrink_order>(source, source_stride, width, height, disc, tx, ty, dest, dest_stride);
}

// A single 200 among zeros with radius 1 becomes a plus of five pixels: its box is 3 x 3, but the
// rows above and below have half width 0.
void dilate_by_disc(const unsigned char* source, int source_stride, int width, int height, int radius,
                    unsigned char* dest, int dest_stride)
{
    spread_area<grow_order>(source, source_stride, width, height, radius, dest, dest_stride);
}

// Here 255 is the inert value, so a single 0 in a field of 255 spreads to the same plus of five
// pixels.
void erode_by_disc(const unsigned char* source, int source_stride, int width, int height, int radius,
                   unsigned char* dest, int dest_stride)
{
    spread_area<shrink_order>(source, source_stride, width, height, radius, dest, dest_stride);
}

} // namespace paint

namespace paint {

void mask_max_into(const unsigned char* source, int source_stride, int source_width, int source_height,
                   unsigned char* dest, int dest_stride, int dest_width, int dest_height)
{
    const int w = std::min(source_width, dest_width), h = std::min(source_height, dest_height);
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = source + static_cast<std::ptrdiff_t>(y) * source_stride;
        unsigned char* d = dest + static_cast<std::ptrdiff_t>(y) * dest_stride;
        for (int x = 0; x < w; ++x)
            d[x] = std::max(d[x], s[x]);
    }
}

void mask_copy_into(const unsigned char* source, int source_stride, int source_width, int source_height,
                    unsigned char* dest, int dest_stride, int dest_width, int dest_height)
{
    const int w = std::min(source_width, dest_width), h = std::min(source_height, dest_height);
    // A negative width would turn into a huge byte count in the cast below.
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memmove(dest + static_cast<std::ptrdiff_t>(y) * dest_stride,
                     source + static_cast<std::ptrdiff_t>(y) * source_stride, static_cast<std::size_t>(w));
}

} // namespace paint
