/*
 * Answers small questions about tools for other code: which ids paint or select, angles and
 * distances between points, and the lasso mode. The mode comes from a getter installed at run
 * time, and reads as 1 until one is set.
 */
#include "tools/services/tool_services.h"

#include "scripting/services/pos2d.h"

#include <cmath>

bool alternate_action = false;

namespace paint {
namespace {
int (*g_lasso_mode_source)() = nullptr;

// Direction of (dx, dy) in 0 to 2 pi, from acos of the normalised x.
double direction(double dx, double dy, double length)
{
    // Rounding can push the ratio just past 1, where acos would return NaN.
    double c = dx / length;
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    double a = std::acos(c);
    // For (0, -1), acos gives pi / 2 and this makes it 3 pi / 2.
    if (dy < 0)
        a = 2 * M_PI - a;
    return a;
}
} // namespace

bool is_paint_tool(int tool)
{
    return tool == 2 || tool == 3 || tool == 8 || tool == 34;
}

bool is_selection_tool(int tool)
{
    return tool == 5 || tool == 6 || tool == 7 || tool == 35;
}

double signed_angle(double ax, double ay, double bx, double by, double cx, double cy)
{
    double ux = ax - cx, uy = ay - cy;
    double vx = bx - cx, vy = by - cy;
    double lu = std::sqrt(ux * ux + uy * uy);
    double lv = std::sqrt(vx * vx + vy * vy);
    if (lu == 0 || lv == 0)
        return 0;
    // The difference is not wrapped: from direction 3 pi / 2 to 0 it is -3 pi / 2, not pi / 2.
    return direction(vx, vy, lv) - direction(ux, uy, lu);
}

double point_distance(double ax, double ay, double bx, double by)
{
    double dx = bx - ax, dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

double point_distance(const Pos2d& a, const Pos2d& b)
{
    return point_distance(a.x, a.y, b.x, b.y);
}

int tool_lasso_mode()
{
    return g_lasso_mode_source ? g_lasso_mode_source() : 1;
}

void set_tool_lasso_mode_source(int (*source)())
{
    g_lasso_mode_source = source;
}
} // namespace paint
