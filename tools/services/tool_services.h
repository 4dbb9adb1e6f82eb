// What the lower subsystems use of the drawing tools: two geometric functions and the tool
// state's program-wide flags.
#pragma once

namespace paint {
struct Pos2d;

// The direction of (b - c) minus the direction of (a - c); each direction is acos(dx / length),
// replaced by 2 pi minus it when dy < 0, so it lies in 0 to 2 pi.  The result lies between
// -2 pi and 2 pi; 0 when either leg has length 0.
double signed_angle(double ax, double ay, double bx, double by, double cx, double cy);

// Euclidean distance between two points.
double point_distance(const Pos2d& a, const Pos2d& b);
double point_distance(double ax, double ay, double bx, double by);

// Tools whose edits change pixels: 2 brush, 3 eraser, 8 bucket and 34 (the picture's own pixel
// operations).
bool is_paint_tool(int tool);
// Tools whose edits change the selection: 5 selection brush, 6 selection eraser, 7 magic wand
// and 35 (the picture's own selection operations).
bool is_selection_tool(int tool);

// The tool state's stroke mode of the lasso tool: 1 fill, 2 select.  The tool state installs
// its getter; without one the lasso fills.
int tool_lasso_mode();
void set_tool_lasso_mode_source(int (*source)());
} // namespace paint


// The tool state's alternate flag, set by the modifier bindings (erase instead of fill,
// deselect instead of select).
extern bool alternate_action;
