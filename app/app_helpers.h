// Small helpers kept with the application object.
#pragma once

#include "foundation/interface_language.h"
#include "foundation/rgb.h"

#include <functional>

namespace paint {

// The next number of the toolkit's pseudo-random sequence, doubled (0 to 65534): a fixed
// shuffle of 0 to 32767 read from its second entry on, wrapping after the last.
int toolkit_next_random();
// Starts the sequence again (tests).
void toolkit_reset_random();

// False for Shift, Ctrl, Alt (16 to 18) and Space (32), true for every other key code.
bool is_plain_key(int vk);

// The colour of one screen pixel.
Rgb grab_screen_color(int x, int y);
// Replace the screen grab (tests); an empty function restores the real one.
void set_screen_color_source(std::function<Rgb(int x, int y)> source);

} // namespace paint
