// The half turn in radians, for tests that turn views and strokes by exact angles.
#pragma once

namespace qvtest {

constexpr double PI = 3.14159265358979323846;

} // namespace qvtest
