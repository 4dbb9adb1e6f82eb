// The Qt-native view's sampler: rows of view pixels read bilinearly from a picture's 24-bit
// display bitmap.
//
// Positions are 16.16 fixed point in picture pixels (the integer part the upper left of the
// four pixels read), 64 bits wide so that far-off positions cannot wrap.  Picture pixel (i, j)
// is display pixel (i + 1, j + 1).  The weights are 8-bit fractions whose four products add up
// to 65536, so that a flat colour keeps its value.  Positions outside [0, width - 1] x
// [0, height - 1] give grey 127.  Output pixels are red, green, blue.
//
// A row whose both ends lie inside goes eight pixels at a time through AVX2 where the processor
// has it (a function compiled for AVX2 through a target attribute); every other row, and a
// display too large for 32-bit offsets, goes through the plain loop.  An unturned row at a whole
// step of one to four pixels (zoom 1, 1/2, 1/4 unmirrored) shares its weights along the row and
// sums the display's two rows byte by byte instead.  All give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace paint {
class c_dib24;
} // namespace paint

namespace qv2 {

struct display_source {
    // From the display bitmap of a picture of `width` x `height` pixels.
    display_source(const paint::c_dib24* display, int width, int height);

    const unsigned char* origin; // display pixel (1, 1)
    std::ptrdiff_t down;         // bytes from a row to the one below (negative: bottom-up DIB)
    std::int64_t limit_u;        // (width - 1) in 16.16
    std::int64_t limit_v;
    bool wide_fits;              // every byte used lies within a 32-bit offset of the origin

    bool inside(std::int64_t u, std::int64_t v) const { return u >= 0 && v >= 0 && u <= limit_u && v <= limit_v; }
};

// Writes `n` pixels (3 bytes each) from position (u, v), stepping by (du, dv).
void sample_row(const display_source& src, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n,
                unsigned char* out);

// Whether rows may use the vector form (on by default where the processor has AVX2); tests
// switch it off to compare.
void set_vector_sampling(bool on);
bool vector_sampling();

} // namespace qv2
