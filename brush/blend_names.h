// Brush blend names and the painting kernels they pick.
//
// Names are compared byte for byte (letter case and character width matter); a name that
// matches none gives the normal kernel. In the grayscale edition "hsv" gives the kernel that
// paints nothing.
#pragma once

#include "brush/dab_row.h"

#include <string>

namespace paint {

// The kernel of a fill, a gradation or a brush's blend.
paint_kernel blend_kernel_by_name(const std::string& name);
// The dab kernel: with mix mode 5 the mixing kernels (normal, multiply, screen; any other
// name mixes normally), else blend_kernel_by_name.
paint_kernel simple_kernel_by_name(const std::string& name, int mix_mode);

// The mix mode that selects the mixing dab kernels.
constexpr int MIX_MODE_MIXING = 5;

} // namespace paint
