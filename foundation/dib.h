// Device-independent bitmaps: views onto 24-, 32- and 8-bit DIB memory that belongs to
// someone else (a clipboard block, a DIB section), and the 24-bit DIB section c_dib24 that
// owns its header block and its bitmap.  Rows lie bottom-up as in the DIB format; every
// pixel operation takes y counted from the top row.
#pragma once

#include "foundation/rgb.h"
#include "platform/global_memory.h"
#include "platform/wingdi.h"
#include "foundation/dib_fwd.h"

#include <cstddef>
#include <string>

namespace paint {

class cx_image;

// Bytes of one DIB row of `width` pixels of `bytes_per_pixel` bytes: padded to 4.
inline int dib_stride(int width, int bytes_per_pixel)
{
    return (bytes_per_pixel * width + 3) / 4 * 4;
}

// Every 24-bit view's fill (t_dib_view<3>::fill).
void fill_dib24_rows(unsigned char* bits, int width, int height, std::ptrdiff_t stride, int red, int green,
                     int blue);

// A view of DIB pixels of `BytesPerPixel` bytes whose memory belongs to someone else (a
// clipboard block, a DIB section): 24-bit B, G, R (c_dib24_base), 32-bit B, G, R, A
// (c_dib32b_base), 8-bit one grey or palette index byte (c_dib8b_base).
template <int BytesPerPixel>
class t_dib_view {
public:
    t_dib_view() = default;
    virtual ~t_dib_view() = default;

    // Takes the header and the pixels; width and height come from the header.
    void attach(BITMAPINFOHEADER* header, unsigned char* bits);
    // Pixel (x, y), y from the top.  No bounds test.  The offset is 64-bit: a picture's display
    // bitmap passes 2 GB from about 26,750 pixels square.
    unsigned char* pixel(int x, int y) const
    {
        return bits + stride * (height - 1 - y) + static_cast<std::ptrdiff_t>(x) * bytes_per_pixel;
    }
    // Makes the height positive and swaps the rows top for bottom (top-down clipboard data).
    void flip_vertical();
    // Every pixel becomes the colour; the row padding stays as it is.  24-bit views only.
    void fill(int red, int green, int blue)
    {
        static_assert(BytesPerPixel == 3, "only 24-bit views are filled with a colour");
        fill_dib24_rows(bits, width, height, stride, red, green, blue);
    }

    BITMAPINFOHEADER* header = nullptr;
    unsigned char* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // bytes from one row to the next, padded to 4
    unsigned short bytes_per_pixel = BytesPerPixel;
};

// A 24-bit DIB section with its own header block (fixed global memory) and GDI bitmap.
class c_dib24 : public c_dib24_base {
public:
    c_dib24();
    ~c_dib24() override;
    c_dib24(const c_dib24&) = delete;
    c_dib24& operator=(const c_dib24&) = delete;

    // A bottom-up 24-bit DIB section of that size (pixels undefined).  A bitmap held before is
    // released.  False, leaving a 0 x 0 DIB without pixels, when the section cannot be made
    // (a zero or negative size among others).
    bool create(int width, int height);
    // Moves the content by (dx, dy), x to the right and y down; uncovered pixels keep their
    // old values.
    void scroll(int dx, int dy);
    // Copies the rectangle (x, y, w, h) of the source to the same place here, clipped to
    // both bitmaps.
    void copy_rect(const c_dib24& source, int x, int y, int w, int h);

    // The image bridges (cx_image.cpp).
    // Makes this DIB the image's size and copies its rows; false, leaving the DIB as it was,
    // for an empty image.
    bool assign(const cx_image& image);
    // Loads an image file; a missing or unreadable file leaves the DIB as it was.
    bool load_image(const std::string& path);
    // Loads a brush or texture picture at a working size for `size`; a missing or unreadable
    // file leaves the DIB as it was.
    bool load_scaled(const std::string& path, int size);

    HBITMAP bitmap = nullptr;
    BITMAPINFO* info = nullptr;
};

} // namespace paint

// Every pixel equal to `old_color` in all three channels becomes `new_color`; nothing for a
// null DIB.
void replace_color(paint::c_dib24* dib, paint::Rgb new_color, paint::Rgb old_color);

// StretchDIBits of the source rectangle (in DIB coordinates: y from the bottom row of a
// bottom-up DIB) to the destination rectangle, SRCCOPY; nothing for a null DIB.
void stretch_dib(HDC dc, int x, int y, int w, int h, int src_x, int src_y, int src_w, int src_h,
                 const paint::c_dib24_base* dib);
// The w x h area at (src_x, src_y) of the DIB to (x, y), unscaled.
void draw_dib_part(HDC dc, int x, int y, int w, int h, const paint::c_dib24_base* dib,
                   int src_x, int src_y);
