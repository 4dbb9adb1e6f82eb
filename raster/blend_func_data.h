// A blend function supplied by a script or a plug-in.
//
// The application keeps the list of these records and owns them; a layer that uses one only
// points at it.  When a layer has one, the compositor calls its functions in place of the
// built-in kernels of the layer's blend key.
#pragma once

#include <cstdint>
#include <string>

namespace paint {

// Blends n source pixels into n destination pixels, keeping the destination's alpha.
// Arguments: destination row, source row, weights, bytes per pixel, weight step (the weight of
// pixel i is weights[i * step]), colour channels, pixel count, the record's parameter and the
// layer's blend key.
using blend_row_func_t = void (*)(std::uint8_t* dst, const std::uint8_t* src,
                                  const std::uint8_t* weights, int pixel_bytes, int weight_step,
                                  int color_channels, int n, int param, std::uint32_t blend_key);

// Composites two layers that both have alpha: destination pixels, upper pixels, lower pixels,
// upper weights, lower weights, bytes per pixel, upper weight step, lower weight step, colour
// channels, pixel count and the record's parameter.  The destination may be the lower row.
using blend_tile_func_t = void (*)(std::uint8_t* dst, const std::uint8_t* upper,
                                   const std::uint8_t* lower, const std::uint8_t* upper_weights,
                                   const std::uint8_t* lower_weights, int pixel_bytes,
                                   int upper_step, int lower_step, int color_channels, int n,
                                   int param);

struct c_blend_func_data {
    blend_row_func_t row_func = nullptr;
    // May be null: the two-alpha compositing then falls back to the built-in kernels.
    blend_tile_func_t tile_func = nullptr;
    // The name offered in the layer blend-mode lists.
    std::string name;
    // The name stored as the blend key in files.
    std::string key_name;
    // Passed unchanged to both functions.
    int param = 0;
};

} // namespace paint
