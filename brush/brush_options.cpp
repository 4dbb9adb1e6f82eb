/*
 * Gives the two process-wide brush settings their storage and start values.
 */
#include "brush/brush_options.h"

namespace paint {

std::uint8_t brush_stamp = 0;
int pattern_tiling_mode = 0;

} // namespace paint
