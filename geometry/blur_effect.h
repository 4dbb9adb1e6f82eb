// Blur: every pixel becomes the average of the source pixels within `radius` (the token's
// amount) of it, in both directions, with the weights 16, 32, ..., 16 (r + 1), ..., 32, 16
// across and the same down.  Colour is averaged weighted by alpha and alpha by the plain
// weights; pixels outside the source take no part, so the weights renormalise at its edges.
// A pixel whose neighbourhood has no weight or no alpha becomes (0, 0, 0, 0).
//
// The sums are 32-bit ints, exact for radii up to 12.  Grayscale edition: the grey and alpha
// bytes are averaged.
#pragma once

#include "geometry/effect.h"

namespace pdn {

class WorkSurface;

class BlurEffect : public Effect {
public:
    // Renders rectangles [start, start + count) of the list; one without width or height is
    // skipped.
    void render(const AmountEffectConfigToken* token, WorkSurface* dst, const WorkSurface* src,
                const Rectangle* rects, int start, int count);
};

} // namespace pdn
