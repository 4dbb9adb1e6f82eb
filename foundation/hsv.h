// HSV colours and the integer conversions between RGB and HSV.  Every user of HSV (colour model,
// swatches, hue filter, brush mixing, scripts) goes through these two functions, so the whole
// program sees the same rounding.
#pragma once

#include "foundation/rgb.h"

namespace paint {

// Hue in degrees 0..359, saturation and value 0..255.
struct Hsv {
    int h;
    unsigned char s;
    unsigned char v;

    Hsv() : h(0), s(0), v(0) {}
    Hsv(int hue, int saturation, int value)
        : h(hue), s(static_cast<unsigned char>(saturation)), v(static_cast<unsigned char>(value))
    {
    }
    void assign(const Hsv& other)
    {
        h = other.h;
        s = other.s;
        v = other.v;
    }
};

// One colour in both forms; black with hue 0 at construction.
struct RgbHsv {
    Rgb rgb;
    Hsv hsv;
};

// Sector formulas in integer arithmetic.  A hue outside 0..359 is taken modulo 360.
Rgb hsv_to_rgb(const Hsv& hsv);
// Hue 0..359 (0 for greys); ties for the largest channel go to green, then to blue.
Hsv rgb_to_hsv(const Rgb& rgb);

} // namespace paint
