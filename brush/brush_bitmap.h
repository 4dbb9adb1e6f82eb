// A square brush tip at one size: unsigned 16-bit values 0 (no paint) to 255 (full paint),
// with a one-pixel border of zeros around it that the bilinear sampler reads.
#pragma once

#include <cstdint>

namespace paint {

class c_dib24;

class BrushBitmap {
public:
    // A tip of side n, every value (border included) 0. Throws qv_bad_alloc when the storage
    // cannot be had.
    explicit BrushBitmap(int n);
    virtual ~BrushBitmap();
    BrushBitmap(const BrushBitmap&) = delete;
    BrushBitmap& operator=(const BrushBitmap&) = delete;

    // The tip of a 24-bit picture: the top-left square of side min(width, height), value
    // 255 - blue (black paints fully), rows from the top.
    static BrushBitmap* from_picture(const c_dib24& picture);
    // A new tip of the same side with a copy of the whole storage.
    BrushBitmap* clone() const;
    // Zeroes rows -1 and size and columns -1 and size, once per bitmap.
    void clear_border();

    // Value (x, y); x and y may be -1 and size (the border). No clipping.
    std::uint16_t* at(int x, int y) const { return origin + static_cast<long long>(y) * stride + x; }
    // The side the storage was made for (size may be lowered below it).
    int capacity() const { return stride - 2; }

    std::uint8_t border_cleared = 0;
    // Values a row: the allocated side + 2.
    int stride;
    // The side of the square; callers may lower it on a reused bitmap.
    int size;
    // Value (0, 0): one row and one value into the storage.
    std::uint16_t* origin;
    // (stride) x (stride) values.
    std::uint16_t* storage;
};

} // namespace paint
