// A colour of three bytes, the colour every subsystem passes around.
#pragma once

namespace paint {
// A colour of three bytes in the order red, green, blue.
struct Rgb {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    Rgb() : r(0), g(0), b(0) {}
    Rgb(int red, int green, int blue)
        : r(static_cast<unsigned char>(red)), g(static_cast<unsigned char>(green)),
          b(static_cast<unsigned char>(blue))
    {
    }
};
} // namespace paint
