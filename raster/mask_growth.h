// Grey-level growth and shrink of 8-bit masks by a disc.
//
// Growth (dilation) gives every pixel the largest value among the source pixels whose disc
// covers it; shrink (erosion) the smallest. Each source pixel spreads its value only over the
// part of its disc that lies in the box spanned by its runs of "lower" neighbours (smaller for
// growth, larger for shrink) along its row and column: a pixel that the box leaves out is
// reached by a nearer source pixel of at least the same value (shrink: at most), so the result
// is the full dilation or erosion, while a pixel inside a uniform area, having no lower
// neighbour, writes only itself. A large uniform area thus costs little more than one pass.
//
// Masks are given as an origin, a row stride in bytes and a size; only the source area
// width x height takes part, and only destination pixels inside it are written.
#pragma once

#include <vector>

namespace paint {

// A filled disc of radius r, (x - r)^2 + (y - r)^2 <= r^2 on a (2r + 1) square, held as the
// half width of each row: row dy (-r..r) covers dx from -half_width(dy) to half_width(dy).
// Only rows up to a limit are kept: a disc larger than the area acts like one that covers it.
class c_disc_rows {
public:
    // The rows of the disc of the given radius (0 or more) up to |dy| <= max_rows.
    c_disc_rows(int radius, int max_rows);

    int radius() const { return radius_; }
    // Rows kept on each side of the centre: min(radius, max_rows).
    int rows() const { return static_cast<int>(half_.size()) - 1; }
    // Half width of row dy; |dy| <= rows().
    int half_width(int dy) const { return half_[dy < 0 ? -dy : dy]; }

private:
    int radius_;
    std::vector<int> half_;
};

// One 64 x 64 tile (tx, ty) of the source, clipped to the area, spread into the destination:
// growth raises destination pixels to the tile's values, shrink lowers them. Writes may reach
// up to the disc's radius into neighbouring tiles, never outside the area.
void grow_tile(const unsigned char* source, int source_stride, int width, int height,
               const c_disc_rows& disc, int tx, int ty, unsigned char* dest, int dest_stride);
void shrink_tile(const unsigned char* source, int source_stride, int width, int height,
                 const c_disc_rows& disc, int tx, int ty, unsigned char* dest, int dest_stride);

// Grey dilation (erosion) of the whole width x height source area by the disc of the given
// radius, tile by tile, into the destination. The caller presets the destination area: 0 for
// growth, 255 for shrink. Pixels of value 0 (growth) or 255 (shrink) cannot change the
// destination and cost one comparison. Source and destination must not overlap.
void dilate_by_disc(const unsigned char* source, int source_stride, int width, int height, int radius,
                    unsigned char* dest, int dest_stride);
void erode_by_disc(const unsigned char* source, int source_stride, int width, int height, int radius,
                   unsigned char* dest, int dest_stride);

} // namespace paint

namespace paint {

// Over the common area of a w1 x h1 source and a w2 x h2 destination (min of the widths by min
// of the heights, from (0, 0)), each destination byte becomes the larger of itself and the
// source byte (max_into) or the source byte (copy_into). Nothing outside the common area changes.
void mask_max_into(const unsigned char* source, int source_stride, int source_width, int source_height,
                   unsigned char* dest, int dest_stride, int dest_width, int dest_height);
void mask_copy_into(const unsigned char* source, int source_stride, int source_width, int source_height,
                    unsigned char* dest, int dest_stride, int dest_width, int dest_height);

} // namespace paint
