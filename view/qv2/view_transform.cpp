/*
 * Converts points between view pixels and canvas pixels by shifting to the middle of the view,
 * scaling by the zoom and turning about the canvas centre. Both directions use the sines and
 * cosines cached by set_transform_angle, so writing the angle field directly would leave them
 * stale. The mirrors act on view coordinates, hence they come first on the way to the canvas and
 * last on the way back.
 */
#include "view/qv2/view_transform.h"

#include <algorithm>
#include <cmath>

namespace qv2 {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2 * PI;
// Beyond this the angle is taken for garbage and dropped.
constexpr double ANGLE_LIMIT = 10000 * PI;
// Half a degree.
constexpr double SNAP = PI / 360;

} // namespace

double normalize_angle(double angle)
{
    // The range test is negated so that NaN, which fails both comparisons, also becomes 0. The
    // limit keeps the loops below to about 5000 turns.
    if (!(angle >= -ANGLE_LIMIT && angle <= ANGLE_LIMIT))
        angle = 0;
    while (angle < 0)
        angle += TWO_PI;
    // Exactly 2 pi passes this loop unchanged; the snap below makes it 0.
    while (angle > TWO_PI)
        angle -= TWO_PI;
    if (std::fabs(angle) < SNAP || std::fabs(TWO_PI - angle) < SNAP)
        angle = 0;
    return angle;
}

void set_transform_angle(ViewTransform& t, double angle)
{
    t.angle = normalize_angle(angle);
    t.sin_angle = std::sin(t.angle);
    t.cos_angle = std::cos(t.angle);
    t.sin_neg_angle = std::sin(-t.angle);
    t.cos_neg_angle = std::cos(-t.angle);
}

c_dpoint view_to_canvas(ViewTransform& t, double x, double y)
{
    if (t.mirror_v)
        y = t.height - y;
    if (t.mirror_h)
        x = t.width - x;
    // The zoom divides below. The 1 is stored, so later conversions with this transform use it
    // too.
    if (t.zoom == 0)
        t.zoom = 1;
    const double dx = (x - t.width / 2.0) / t.zoom;
    const double dy = (y - t.height / 2.0) / t.zoom;
    return c_dpoint(dx * t.cos_angle - dy * t.sin_angle + t.center_x, dx * t.sin_angle + dy * t.cos_angle + t.center_y);
}

c_dpoint canvas_to_view(const ViewTransform& t, double x, double y)
{
    // Undoes view_to_canvas step by step. Unturned, with width 200, center_x 50 and zoom 2, canvas
    // x 60 gives 10 * 2 + 100 = 120.
    const double dx = x - t.center_x, dy = y - t.center_y;
    double vx = (dx * t.cos_neg_angle - dy * t.sin_neg_angle) * t.zoom + t.width / 2.0;
    double vy = (dx * t.sin_neg_angle + dy * t.cos_neg_angle) * t.zoom + t.height / 2.0;
    if (t.mirror_h)
        vx = t.width - vx;
    if (t.mirror_v)
        vy = t.height - vy;
    return c_dpoint(vx, vy);
}

c_dpoint rotate_point(double x, double y, double angle)
{
    const double s = std::sin(angle), c = std::cos(angle);
    return c_dpoint(x * c - y * s, x * s + y * c);
}

namespace {

// The smallest and largest coordinate, across (by_x) or down, of the origin and the turned
// corners.
double extent(double w, double h, double angle, bool by_x)
{
    const c_dpoint corners[3] = {rotate_point(w, 0, angle), rotate_point(w, h, angle), rotate_point(0, h, angle)};
    // Starting at 0 counts the origin corner, which turning leaves in place. A 4 x 2 rectangle
    // turned a quarter has corner x values 0, -2 and -2, so its width is 2.
    double lo = 0, hi = 0;
    for (const c_dpoint& p : corners) {
        const double v = by_x ? p.x : p.y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return hi - lo;
}

} // namespace

double rotated_width(double w, double h, double angle)
{
    return extent(w, h, angle, true);
}

double rotated_height(double w, double h, double angle)
{
    return extent(w, h, angle, false);
}

} // namespace qv2
