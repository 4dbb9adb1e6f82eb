// The colour panel's fast HSV-to-RGB conversion: shifts by 256 in place of divisions by 255,
// so it is a little darker than paint::hsv_to_rgb.  The hue and saturation filter writes its
// colours through it.
#pragma once

#include "foundation/hsv.h"

namespace paint {

// Grey (v, v, v) when s is 0; black for a hue whose sector (h / 60, unsigned) is above 5.
Rgb hsv_to_rgb_fixed(const Hsv& hsv);

} // namespace paint
