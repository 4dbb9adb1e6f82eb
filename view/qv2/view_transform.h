// The view transform of the Qt-native canvas view: the canvas point shown at the middle of the
// view, the zoom (view pixels per canvas pixel), the rotation and the two mirrors, with the
// conversions between view and canvas points and the rotated extents of a rectangle.
#pragma once

#include "foundation/points.h"

namespace qv2 {

struct ViewTransform {
    double center_x = 0;
    double center_y = 0;
    // Radians, kept in [0, 2π) by set_transform_angle.
    double angle = 0;
    double zoom = 1.0;
    bool mirror_h = false;
    bool mirror_v = false;
    // The view's size in pixels.
    int width = 0;
    int height = 0;
    // Of the angle and of minus the angle; recomputed whenever the angle is set.
    double sin_angle = 0;
    double cos_angle = 1;
    double sin_neg_angle = 0;
    double cos_neg_angle = 1;
};

// An angle brought into [0, 2π): 0 beyond ±10000π, and 0 within half a degree of 0 or 2π.
double normalize_angle(double angle);
// Stores the normalised angle with its sines and cosines.
void set_transform_angle(ViewTransform& t, double angle);

// View point to canvas point; a zoom of 0 becomes 1 in the transform itself.
c_dpoint view_to_canvas(ViewTransform& t, double x, double y);
c_dpoint canvas_to_view(const ViewTransform& t, double x, double y);

// (x, y) turned by the angle about the origin.
c_dpoint rotate_point(double x, double y, double angle);
// The width and height of the box around the rectangle (0, 0, w, h) turned by the angle.
double rotated_width(double w, double h, double angle);
double rotated_height(double w, double h, double angle);

} // namespace qv2
