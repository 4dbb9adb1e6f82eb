// The work surface of the image effects: a block of 4-byte pixels (blue, green, red, alpha)
// with a margin of two pixels on every side.  Pixel (x, y) lies at origin + y x stride + 4 x,
// for x from -2 to width + 1 and y from -2 to height + 1; the effects keep to the usable area.
//
// In the grayscale edition the pixels keep four bytes but only two are used: the blue, green
// and red accessors all read byte 0 (grey), alpha reads byte 1; set_pixel stores red, then
// green, then blue into byte 0 (so blue remains) and alpha into byte 1.
#pragma once

#include "foundation/edition.h"

#include <cstddef>

namespace pdn {

class WorkSurface {
public:
    // A surface of width x height usable pixels (negative sizes count as 0); the pixels are
    // not initialised.  Throws paint::qv_bad_alloc when the memory cannot be had.
    WorkSurface(int width, int height);
    // Frees the buffer and clears the origin.
    virtual ~WorkSurface();
    WorkSurface(const WorkSurface&) = delete;
    WorkSurface& operator=(const WorkSurface&) = delete;

    unsigned char* pixel(int x, int y) const
    {
        return origin + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4;
    }

#if QV_GRAY
    unsigned char blue(int x, int y) const { return pixel(x, y)[0]; }
    unsigned char green(int x, int y) const { return pixel(x, y)[0]; }
    unsigned char red(int x, int y) const { return pixel(x, y)[0]; }
    unsigned char alpha(int x, int y) const { return pixel(x, y)[1]; }
    void clear_pixel(int x, int y)
    {
        pixel(x, y)[0] = 0;
        pixel(x, y)[1] = 0;
    }
    void set_pixel(int x, int y, unsigned char b, unsigned char g, unsigned char r, unsigned char a)
    {
        unsigned char* p = pixel(x, y);
        p[0] = b; // red and green would be overwritten by blue
        p[1] = a;
        (void)g;
        (void)r;
    }
#else
    unsigned char blue(int x, int y) const { return pixel(x, y)[0]; }
    unsigned char green(int x, int y) const { return pixel(x, y)[1]; }
    unsigned char red(int x, int y) const { return pixel(x, y)[2]; }
    unsigned char alpha(int x, int y) const { return pixel(x, y)[3]; }
    void clear_pixel(int x, int y)
    {
        unsigned char* p = pixel(x, y);
        p[0] = p[1] = p[2] = p[3] = 0;
    }
    void set_pixel(int x, int y, unsigned char b, unsigned char g, unsigned char r, unsigned char a)
    {
        unsigned char* p = pixel(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    }
#endif

    int stride;       // bytes a row: (width + 4) x 4
    int alloc_width;  // width + 4
    int alloc_height; // height + 4
    int width;
    int height;
    unsigned char* buffer; // owned
    unsigned char* origin; // pixel (0, 0), two rows and two pixels into the buffer
};

} // namespace pdn
