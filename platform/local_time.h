// The local calendar time, from the C library, replaceable in tests.
#pragma once

#include <ctime>
#include <functional>

namespace platform {
// The local time now (tm_year counts from 1900, tm_mon from 0, as the C library has them).
std::tm local_time_now();
// Replace the clock (tests); an empty function restores the C library's.
void set_local_time_source(std::function<std::tm()> source);
} // namespace platform
