// Add noise: each colour channel of every pixel moves by a normally distributed amount, drawn
// with the C library's rand (which the effect does not seed), three draws a pixel (red, green,
// blue); alpha is kept.  Amount 1 of the token is the intensity I, amount 2 the colour
// saturation S: the three draws are pulled toward their common luma by S / 100, then scaled
// by I x I / 64 / 4096 and added, each channel clamped to 0..255.
//
// Grayscale edition: the grey byte moves by the blue draw.
#pragma once

#include "geometry/effect.h"

namespace pdn {

class WorkSurface;

class AddNoiseEffect : public Effect {
public:
    static constexpr int TABLE_SIZE = 16384;

    // The noise table, all 0 until init.
    AddNoiseEffect();
    ~AddNoiseEffect() override;
    AddNoiseEffect(const AddNoiseEffect&) = delete;
    AddNoiseEffect& operator=(const AddNoiseEffect&) = delete;

    // Fills the table with the inverse cumulative normal distribution: a uniformly random
    // index gives a normally distributed value, standard deviation about 4096, mean 0.
    void init() override;

    // Renders rectangles [start, start + count) of the list, pixel by pixel, row by row.
    void render(const TwoAmountsConfigToken* token, WorkSurface* dst, const WorkSurface* src,
                const Rectangle* rects, int start, int count);

    int* table; // TABLE_SIZE ints, owned
};

} // namespace pdn
