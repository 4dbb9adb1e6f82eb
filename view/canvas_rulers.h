// The ruler editing's helpers: showing and hiding a picture's rulers, the brush engine's ruler
// points, and the geometry of the ruler gestures (the fixed angle of settings 30504 and 30505,
// the right button's rotation and scaling).  The editing itself is the canvas view's
// (view/canvas_rulers.cpp).  GUI thread only.
#pragma once

#include "foundation/points.h"

#include <string>

namespace paint {

class CPicture;

// Shows the picture's rulers when hidden, hides them when shown: the guide path is announced
// drawn or erased, the brush engine's ruler takes the current kind, every listener of the
// picture hears "ruler_on" or "ruler_off", and the application's listeners hear of it.
// Nothing for null.
void toggle_rulers(CPicture* picture);

// The brush engine's ruler points A and B (nothing without an engine).
void set_engine_ruler_points(const c_dpoint& a, const c_dpoint& b);
// The engine's ruler kind (what its snapping uses).
void set_engine_ruler_kind(int kind);

// The integer parts (toward zero) of x * 10 and y * 10, joined by ",".
std::string ruler_point_text(const c_dpoint& p);
// 0 <= x <= width and 0 <= y <= height, bounds included.
bool point_in_picture(const CPicture* picture, const c_dpoint& p);
// P itself unless the fixed angle is on; then P projected onto the line through A at the
// angle (degrees, counter-clockwise on the screen).
c_dpoint snap_ruler_point(const c_dpoint& a, const c_dpoint& p);
// (A, B) unless the fixed angle is on; then the segment of the same length and midpoint at
// the angle.
void parallel_segment(const c_dpoint& a, const c_dpoint& b, c_dpoint& s1, c_dpoint& s2);
// C + the rotation of P - C by the angle; C + f (P - C).
c_dpoint rotate_point_about(const c_dpoint& p, const c_dpoint& c, double angle);
c_dpoint scale_point_about(const c_dpoint& p, const c_dpoint& c, double f);
// The scale of a right ctrl-drag of n pixels: 1.0101010101010102^n downwards (n > 0),
// 0.99^-n upwards, 1 for none.
double ruler_scale_factor(int n);

} // namespace paint
