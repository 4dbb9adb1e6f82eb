// A 2-D point of two doubles, the point type of the script interface and of the geometry code.
#pragma once

namespace paint {
struct Pos2d {
    double x;
    double y;
    Pos2d() : x(0), y(0) {}
    Pos2d(double x_, double y_) : x(x_), y(y_) {}
};
} // namespace paint
