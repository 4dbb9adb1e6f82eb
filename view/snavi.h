// The 3D-mouse driver.  Window 0 loads it at construction with its native window; this
// platform has no driver to load, so the driver's entry points stay unbound and the canvas
// views read no 3D-mouse motion.
#pragma once

#include "platform/window.h"

namespace paint {

// Loads and initialises the driver for the window; false when there is none (always here).
bool load_snavi(HWND window);
// Whether a driver is loaded.
bool snavi_loaded();

} // namespace paint
