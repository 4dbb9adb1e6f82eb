// Points of two doubles that every subsystem passes around: the application's `c_dpoint` and
// the script interface's `Pos2d`, which the geometry code shares.
#pragma once

// A point or vector of two doubles.
struct c_dpoint {
    double x;
    double y;
    c_dpoint() : x(0), y(0) {}
    c_dpoint(double x_, double y_) : x(x_), y(y_) {}
};

namespace paint {
// A 2-D point of two doubles, the point type of the script interface and of the geometry code.
struct Pos2d {
    double x;
    double y;
    Pos2d() : x(0), y(0) {}
    Pos2d(double x_, double y_) : x(x_), y(y_) {}
};
} // namespace paint
