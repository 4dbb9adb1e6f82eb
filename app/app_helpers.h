// Small helpers kept with the application object.
#pragma once

#include "foundation/interface_language.h"

namespace paint {

// The next number of the toolkit's pseudo-random sequence, doubled (0 to 65534): a fixed
// shuffle of 0 to 32767 read from its second entry on, wrapping after the last.
int toolkit_next_random();
// Starts the sequence again (tests).
void toolkit_reset_random();

// False for Shift, Ctrl, Alt (16 to 18) and Space (32), true for every other key code.
bool is_plain_key(int vk);

} // namespace paint
