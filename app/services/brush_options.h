// The brush options that a settings command toggles for the running program only (they are
// not saved): the brush stamp, which makes the first dab of a paint operation land on the
// first point of its first piece. The brush types read it.
#pragma once

#include <cstdint>

namespace paint {

// 0 at every start of the program.
extern std::uint8_t brush_stamp;

} // namespace paint
