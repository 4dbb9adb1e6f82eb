// The brush options that a settings command toggles for the running program only (they are
// not saved): the brush stamp, which makes the first dab of a paint operation land on the
// first point of its first piece, and the pattern tiling of dabs. The brush types read them.
#pragma once

#include <cstdint>

namespace paint {

// 0 at every start of the program.
extern std::uint8_t brush_stamp;
// 0 off, 1 a 2 x 2 grid, 2 a 4 x 4 grid with shifted rows, 3 a 4 x 4 grid of mirrored cells.
extern int pattern_tiling_mode;

} // namespace paint
