// How each brush parameter id is presented: its caption, the range of its slider, the number
// shown at the slider's maximum, the slider's bar colour, and (c_brush::is_param_enabled)
// whether its control is enabled for a brush, as the parameter table gives them
// (brush/brush_params.h). Pure look-ups; an id the table does not name gives the empty caption, 0 .. 256, scale 256, colour (180, 180, 255) and is enabled.
#pragma once

#include "foundation/rgb.h"

#include <string>

// The English-names flag: brush-parameter captions in English instead of Japanese. It starts
// off and nothing in the program sets it.
extern bool ui_english_names;

namespace paint {

std::string brush_param_name(int id);
double brush_param_min(int id);
// Id 1 (size) gives the maximum brush size in force since start-up.
double brush_param_max(int id);
// The number the slider shows at its maximum.
double brush_param_display_scale(int id);
Rgb brush_param_color(int id);
// red | green << 8 | blue << 16.
int brush_param_color_packed(int id);

} // namespace paint
