// The runtime's random generator on the scale 0 .. 32767, the scale the brush rules are written
// for (this platform's C library reaches 2^31 - 1). Seeded with srand.
#pragma once

#include <cstdlib>

namespace paint {

inline int rand15()
{
    return std::rand() % 32768;
}

} // namespace paint
