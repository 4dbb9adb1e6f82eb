// The colour of one desktop pixel, as the colour pick and the application read it.
#pragma once

#include "foundation/rgb.h"

namespace paint {
// The desktop pixel at a screen point (a 1 x 1 grab of the desktop window,
// platform::screen_pixel, which tests replace); black without a screen.
Rgb grab_screen_color(int x, int y);
} // namespace paint
