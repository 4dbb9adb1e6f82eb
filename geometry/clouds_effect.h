// Clouds: a blend from the active colour to the other colour of the colour model by fractal
// Perlin noise, centred on the centre of the destination surface.  Amount 1 of the token is
// the scale (the size of the largest octave in pixels), amount 2 the power in percent (the
// weight of each octave relative to the one before); the seed of the token is combined with
// a seed byte taken from the millisecond clock when the effect is made, so the pattern changes
// every 10 ms, out of 256.  The source surface is not read.
//
// Grayscale edition: the blue component of the blended colour becomes the grey.
#pragma once

#include "geometry/effect.h"

#include <vector>

namespace pdn {

class WorkSurface;

class CloudsEffect : public Effect {
public:
    // The instance seed from the clock (timeGetTime() / 10), the standard permutation twice.
    CloudsEffect();

    // Renders rectangles [start, start + count) of the list; sets the scale, power and seed
    // byte from the token first.  `src` may be null.
    void render(const CloudsEffectConfigToken* token, WorkSurface* dst, const WorkSurface* src,
                const Rectangle* rects, int start, int count);

    // The noise of lattice cell (ix, iy) at fractions x, y in [0, 1), with seed byte s.
    double noise(unsigned char ix, unsigned char iy, double x, double y, unsigned char s) const;
    // The gradient of hash's low four bits at (x, y): two of x and y, each possibly negated.
    static double grad(int hash, double x, double y);

    // One octave: the divisor of the pixel offset and the octave's weight.
    struct Octave {
        int div;
        double mult;
    };
    // The octaves a pixel sums: at most 12, while the weight is above 0.03 and the divisor
    // above 0, the divisor halving (integer division) and the weight multiplied by power.
    static std::vector<Octave> octaves(int scale, double power);
    // The noise sum at pixel (x, y) of a width x height surface, with the current scale,
    // power and seed byte.
    double sum_at(int x, int y, int width, int height) const;

    int permutation[512];
    int instance_seed;
    int scale = 0;
    unsigned char seed = 0;
    double power = 0;
};

} // namespace pdn
