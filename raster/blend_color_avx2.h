// The kernels of the colour mode of both families (colour edition), four pixels a step in AVX2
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

// Whether this build has the kernels below in AVX2 (else they are the plain loops).
bool color_kernels_avx2_built();

// keep_row<color_mix>: d = (w f(s, d) + d (255 - w)) / 255 per colour channel, f the colour
// mode's pixel, alpha untouched.
void keep_color_avx2(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t* w, int step,
                     int n);

// combine_row<color_mix> with lookup tables: out = (c ((255 - b) s + b f(s, d)) + d (255 b - b c))
// / o per colour channel, alpha o / 255; c = 0 keeps d with alpha b.
void combine_color_avx2(std::uint8_t* out, const std::uint8_t* dst, const std::uint8_t* src, int n,
                        const std::uint8_t* dst_table, const std::uint8_t* src_table);

} // namespace blendk
} // namespace paint
#endif
