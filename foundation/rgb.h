// A colour as three bytes red, green, blue: the values passed between the colour model,
// colour widgets, swatches, tools and the DIB helpers.
#pragma once

namespace paint {

struct Rgb {
    unsigned char r;
    unsigned char g;
    unsigned char b;

    Rgb(int red, int green, int blue)
        : r(static_cast<unsigned char>(red)), g(static_cast<unsigned char>(green)),
          b(static_cast<unsigned char>(blue))
    {
    }
};

} // namespace paint
