// The free transform's source bitmap and the sampler that walks it.
//
// Output pixel (u, v) of a transform takes the source point under its centre,
// S = M(u + 0.5, v + 0.5), where M is the canvas-to-source map of the transform source
// (geometry/transform_source.h). Positions are 16.16 fixed point held in 64 bits, so that no
// transform, however far it moves or shrinks the content, wraps around:
//   - the positions of a transform are F(u, v) = origin + u * column step + v * row step, all
//     three rounded once from the map (c_transform_steps), so every tile of the output sees
//     the same positions as a single pass over the whole picture would;
//   - the bilinear path reads the four pixels around S - (0.5, 0.5) with weights out of 256 in
//     each axis ((256 - fx)(256 - fy) .. fx * fy, 65536 in all), so a uniform area keeps its
//     value exactly; its right and lower neighbours are clamped to the last column and row, and
//     a position is inside while 0 <= X <= (width - 1) and 0 <= Y <= (height - 1);
//   - the nearest path copies pixel floor(S), inside while it lies in the picture.
// At the starting transform (centre at the picture's centre, scale 1, angle 0) S - 0.5 falls
// on whole pixels, so both paths copy every pixel unchanged.
//
// The bitmap holds 4 bytes a pixel (B, G, R, A, not premultiplied) in the colour edition and
// 2 (grey, A) in the grayscale one; it has a one-pixel border that is allocated but never read.
#pragma once

#include "foundation/edition.h"

#include <cstdint>

namespace paint {

class c_transform_bitmap {
public:
    static constexpr int N = PIXEL_BYTES;

    // Rows of (w + 2) pixels, each allocated on its own through tile_malloc. Throws "error"
    // when a row (or the row table) cannot be allocated, after freeing the rows already made.
    c_transform_bitmap(int w, int h);
    ~c_transform_bitmap();
    c_transform_bitmap(const c_transform_bitmap&) = delete;
    c_transform_bitmap& operator=(const c_transform_bitmap&) = delete;

    // Pixel (x, y), x from -1 to w and y from -1 to h.
    unsigned char* at(int x, int y) const { return rows[y] + (x + 1) * N; }

    int height;
    int row_length; // pixels a row, w + 2
    unsigned char** table = nullptr; // h + 2 row pointers, the border rows first and last
    unsigned char** rows = nullptr;  // &table[1]: rows[-1] .. rows[h]
};

// The fixed-point positions of one transform: pixel (u, v) of the output lies at
// (x0 + u * col_dx + v * row_dx, y0 + u * col_dy + v * row_dy) in the bilinear path's frame
// (the nearest path adds half a pixel). `valid` is false when the transform is degenerate
// (scale not above 1e-9, values not finite, positions beyond any picture): nothing is then
// inside.
struct c_transform_steps {
    std::int64_t x0 = 0, y0 = 0;
    std::int64_t col_dx = 0, col_dy = 0;
    std::int64_t row_dx = 0, row_dy = 0;
    bool valid = false;
};

// The steps of the map S = R(angle) (p - C) / scale + (x, y), C = (width / 2, height / 2).
c_transform_steps transform_steps(double x, double y, double scale, double angle, int width, int height);

class c_transform_sampler {
public:
    static constexpr int N = PIXEL_BYTES;

    // A walker over the bitmap for the output tile whose first pixel is (origin_x, origin_y);
    // the picture's size gives the bounds.
    c_transform_sampler(const c_transform_bitmap* bitmap, int width, int height, int origin_x, int origin_y,
                        const c_transform_steps& steps)
        : bitmap_(bitmap), col_dx_(steps.col_dx), col_dy_(steps.col_dy), row_dx_(steps.row_dx),
          row_dy_(steps.row_dy), xmax_(static_cast<std::uint64_t>(width - 1) << 16),
          ymax_(static_cast<std::uint64_t>(height - 1) << 16), last_x_(width - 1), last_y_(height - 1),
          valid_(steps.valid && width > 0 && height > 0)
    {
        X_ = steps.x0 + origin_x * steps.col_dx + origin_y * steps.row_dx;
        Y_ = steps.y0 + origin_x * steps.col_dy + origin_y * steps.row_dy;
        row_x_ = X_;
        row_y_ = Y_;
    }

    // The bilinear path's bound.
    bool inside() const
    {
        return valid_ && static_cast<std::uint64_t>(X_) <= xmax_ && static_cast<std::uint64_t>(Y_) <= ymax_;
    }
    // The nearest path's bound: the pixel under the sample point lies in the picture.
    bool inside_nearest() const
    {
        return valid_ && static_cast<std::uint64_t>((X_ + 32768) >> 16) <= static_cast<std::uint64_t>(last_x_) &&
               static_cast<std::uint64_t>((Y_ + 32768) >> 16) <= static_cast<std::uint64_t>(last_y_);
    }

    // The bilinear sample at the current position (inside only); the result's N bytes.
    const unsigned char* sample()
    {
        const int xi = static_cast<int>(X_ >> 16), yi = static_cast<int>(Y_ >> 16);
        const unsigned fx = static_cast<unsigned>(X_ >> 8) & 255u, fy = static_cast<unsigned>(Y_ >> 8) & 255u;
        const unsigned char* p = bitmap_->at(xi, yi);
        const unsigned char* q = yi < last_y_ ? bitmap_->at(xi, yi + 1) : p;
        const int right = xi < last_x_ ? N : 0;
        const unsigned gx = 256u - fx, gy = 256u - fy;
        for (int c = 0; c < N; ++c) {
            const unsigned top = p[c] * gx + p[c + right] * fx;
            const unsigned bottom = q[c] * gx + q[c + right] * fx;
            result_[c] = static_cast<unsigned char>((top * gy + bottom * fy + 32768u) >> 16);
        }
        return result_;
    }
    // The source pixel under the sample point (inside_nearest only).
    const unsigned char* nearest() const
    {
        return bitmap_->at(static_cast<int>((X_ + 32768) >> 16), static_cast<int>((Y_ + 32768) >> 16));
    }

    void step_column()
    {
        X_ += col_dx_;
        Y_ += col_dy_;
    }
    // To the first pixel of the next output row.
    void step_row()
    {
        row_x_ += row_dx_;
        row_y_ += row_dy_;
        X_ = row_x_;
        Y_ = row_y_;
    }

    std::int64_t x() const { return X_; }
    std::int64_t y() const { return Y_; }

private:
    const c_transform_bitmap* bitmap_;
    std::int64_t col_dx_, col_dy_;
    std::int64_t row_dx_, row_dy_;
    std::uint64_t xmax_, ymax_;
    int last_x_, last_y_;
    bool valid_;
    std::int64_t X_ = 0, Y_ = 0;
    std::int64_t row_x_ = 0, row_y_ = 0;
    unsigned char result_[4] = {0, 0, 0, 0};
};

} // namespace paint
