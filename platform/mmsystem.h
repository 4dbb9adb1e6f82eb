// Multimedia timer: one monotonic millisecond clock for every time budget and stroke time.
#pragma once

#include "platform/win_types.h"

#include <functional>

// Milliseconds since an arbitrary start, wrapping at 2^32 like the Windows call.
DWORD timeGetTime();

namespace platform {
// Replace the clock (tests); an empty function restores the real one.
void set_time_source(std::function<DWORD()> source);
}
