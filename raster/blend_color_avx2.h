// The alpha-keeping kernel of the colour mode (colour edition), four pixels a step in AVX2
// doubles, for processors that have AVX2 (blend.cpp asks once).  Each pixel takes the same double
// operations in the same order as color_pixel in raster/blend_kernels.h, so every byte is the
// plain loop's; the file is compiled without contracting multiplies and adds into fused ones,
// which would round differently.
#pragma once

#include "foundation/edition.h"

#include <cstdint>

#if !QV_GRAY
namespace paint {
namespace blendk {

// Whether this build has the kernel below in AVX2 (else it is the plain loop).
bool keep_color_avx2_built();

// keep_row<color_mix>: d = (w f(s, d) + d (255 - w)) / 255 per colour channel, f the colour
// mode's pixel, alpha untouched.
void keep_color_avx2(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w, int step,
                     int n);

} // namespace blendk
} // namespace paint
#endif
