/*
 * Converts mouse positions into edits of the current tone curve. Presses and drags branch on the
 * curve's table_mode: one way writes runs into the table from last_x, last_y to the pointer, the
 * other moves the point whose index is in `selected`. The press must come before the drag, since
 * it sets that state. The mapping functions translate between pixels and curve values and rely on
 * the plot size computed by on_resize. Mouse edits end in on_curve_changed; loading a curve string
 * or switching curves does not.
 */
#include "ui/legacy/spline_ctrl.h"

#include "foundation/config.h"
#include "foundation/spline.h"
#include "foundation/tone_curve.h"
#include "ui/legacy/param_binding.h"

#include <algorithm>

namespace {

// Pixels around a point that still pick it.
constexpr int HIT_RADIUS = 5;

} // namespace

TSplineCtrl::TSplineCtrl(void* owner) : current(new c_tone_curve)
{
    this->owner = owner;
    // The list owns the curves; `current` only points at one of them and is not deleted
    // separately.
    curves.push_back(current);
    font_size = ui_config_int("curve_control_font_size", 9);
    font_name = ui_config_string("curve_control_font_name", "MSゴシック");
    set_height(ui_config_int("curve_control_height", 100));
}

TSplineCtrl::~TSplineCtrl()
{
    delete_all(curves);
}

void TSplineCtrl::on_resize()
{
    // A height of 100 with margins of 10 leaves a plot of 80. Either size can fall below 1, which
    // the functions dividing by it test for.
    plot_width = width() - margin_left - margin_right;
    plot_height = height() - margin_top - margin_bottom;
}

// ---- Mapping ----------------------------------------------------------------------------

double TSplineCtrl::x_to_pixel(double x) const
{
    return x * plot_width + margin_left;
}

double TSplineCtrl::pixel_to_x(double px) const
{
    // A control smaller than its margins has no plot to map onto.
    if (plot_width < 1)
        return 0;
    return (px - margin_left) / plot_width;
}

double TSplineCtrl::y_to_pixel(double y) const
{
    const double ph = plot_height;
    // With a plot 80 high under a margin of 10, y = 0.25 lands at 10 + 60 = 70. Values outside 0
    // to 1 stop at the plot's edge, whereas x_to_pixel does not clamp.
    return margin_top + std::min(ph, std::max(0.0, ph - y * ph));
}

double TSplineCtrl::pixel_to_y(double py) const
{
    if (plot_height < 1)
        return 0;
    // Not clamped: a pixel above the plot gives more than 1, and drag_point limits the value
    // itself.
    return (plot_height - (py - margin_top)) / plot_height;
}

int TSplineCtrl::pixel_to_index(int px) const
{
    if (plot_width < 1 || !current)
        return 0;
    // With 256 entries over 200 pixels, 100 pixels into the plot gives 255 * 100 / 200 = 127. The
    // product is formed in 64 bits so that it cannot overflow an int.
    return static_cast<int>(static_cast<long long>(current->count - 1) * (px - margin_left) / plot_width);
}

int TSplineCtrl::pixel_to_table_value(int py) const
{
    if (plot_height < 1 || !current)
        return 0;
    return static_cast<int>(static_cast<long long>(current->range - 1) * (height() - margin_bottom - py) /
                            plot_height);
}

double TSplineCtrl::table_value_to_pixel(int v) const
{
    const int top = current ? current->range - 1 : 0;
    // No curve, or a range of 1, would make the division below divide by zero; the value then sits
    // on the bottom edge.
    if (top == 0)
        return height() - margin_bottom;
    return height() - margin_bottom - static_cast<double>(v) * plot_height / top;
}

int TSplineCtrl::point_pixel_x(int i) const
{
    if (!current || !current->spline || i < 0 || i >= current->spline->point_count())
        return -1;
    return static_cast<int>(x_to_pixel(current->spline->point(i).x));
}

// ---- Point queries ------------------------------------------------------------------------

int TSplineCtrl::hit_test(int px, int py) const
{
    if (!current || !current->spline)
        return -1;
    const c_spline& s = *current->spline;
    const double x0 = pixel_to_x(px - HIT_RADIUS), x1 = pixel_to_x(px + HIT_RADIUS);
    // Pixels run downwards and y upwards, so the lower bound comes from the pixel below the
    // pointer.
    const double y0 = pixel_to_y(py + HIT_RADIUS), y1 = pixel_to_y(py - HIT_RADIUS);
    for (int i = 0; i < s.point_count(); ++i) {
        const c_spline_point& p = s.point(i);
        if (x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1)
            return i;
    }
    return -1;
}

int TSplineCtrl::segment_at(int px) const
{
    if (!current || !current->spline || current->spline->point_count() == 0)
        return -1;
    const c_spline& s = *current->spline;
    const int k = s.point_count() - 1;
    const double x = pixel_to_x(px);
    if (x <= s.point(0).x)
        return 0;
    if (x >= s.point(k).x)
        return k;
    // With points at x 0, 0.5 and 1, x = 0.7 gives segment 1, and x = 0.5, shared by two segments,
    // gives the earlier one, 0. Index 2 is the last point and starts no segment, so callers must
    // test for it before using g + 1.
    for (int i = 0; i < k; ++i)
        if (s.point(i).x <= x && x <= s.point(i + 1).x)
            return i;
    return k;
}

int TSplineCtrl::nearest_end(int px, int py) const
{
    const int g = segment_at(px);
    if (g < 0)
        return -1;
    const c_spline& s = *current->spline;
    const int k = s.point_count() - 1;
    if (g == k)
        return k;
    const double x = pixel_to_x(px);
    if (x <= s.point(0).x)
        return 0;
    const double y = pixel_to_y(py);
    // Squared distances in curve units, not pixels; comparing them needs no square root.
    auto dist2 = [&](const c_spline_point& p) { return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y); };
    return dist2(s.point(g)) < dist2(s.point(g + 1)) ? g : g + 1;
}

// ---- Mouse --------------------------------------------------------------------------------

void TSplineCtrl::on_left_down(int x, int y, int)
{
    if (current && current->table_mode) {
        last_x = x;
        last_y = y;
        return;
    }
    press_point(x, y);
}

void TSplineCtrl::on_left_drag(int x, int y, int)
{
    if (!current || !current->table_mode) {
        drag_point(x, y);
        return;
    }
    // The toolkit keeps sending drags outside the control: the curve's table clamps the values
    // and skips the entries outside it, so a run that leaves the plot is cut at its edge.
    if (has_plot_area()) {
        current->fill_line(pixel_to_index(last_x), pixel_to_table_value(last_y), pixel_to_index(x),
                           pixel_to_table_value(y));
        paint_control_now(this);
        on_curve_changed();
    }
    // Moved on even without a plot area, so that each run starts where the previous drag ended and
    // a fast stroke has no gaps.
    last_x = x;
    last_y = y;
}

void TSplineCtrl::press_point(int px, int py)
{
    selected = -1;
    if (!current || !current->spline)
        return;
    const int hit = hit_test(px, py);
    if (hit >= 0) {
        selected = hit;
        return;
    }
    c_spline& s = *current->spline;
    const int g = segment_at(px);
    if (g < 0 || g >= s.point_count() - 1)
        return;
    // Inserts only where the gap exceeds twice min_gap (0.04 by default), which leaves room for
    // min_gap on both sides of the new point. Otherwise `selected` is still -1 and the drag_point
    // call below changes nothing.
    if (s.point(g + 1).x - s.point(g).x > 2 * min_gap && s.insert_point(pixel_to_x(px), pixel_to_y(py), g + 1))
        selected = g + 1;
    drag_point(px, py);
}

void TSplineCtrl::drag_point(int px, int py)
{
    if (!current || !current->spline)
        return;
    c_spline& s = *current->spline;
    const int k = s.point_count() - 1;
    const int at = selected;
    // Compared in whole pixel columns, and for inner points only, so the two ends cannot be
    // deleted.
    if (at > 0 && at < k && (px < point_pixel_x(at - 1) || px > point_pixel_x(at + 1))) {
        s.remove_point(at);
        // The rest of this drag then does nothing until a new press selects a point.
        selected = -1;
        s.update();
        invalidate();
        on_curve_changed();
        return;
    }
    // Also catches an index left over from a curve with more points.
    if (at < 0 || at > k)
        return;
    double x = s.point(at).x;
    if (at > 0 && at < k) {
        // Between neighbours at 0.4 and 0.6, with the default gap, x stays within 0.42 to 0.58.
        const double low = s.point(at - 1).x + min_gap, high = s.point(at + 1).x - min_gap;
        // Neighbours closer than two gaps (a loaded curve): the middle keeps the order.
        x = low <= high ? std::max(low, std::min(pixel_to_x(px), high))
                        : (s.point(at - 1).x + s.point(at + 1).x) / 2;
    }
    const double y = std::max(0.0, std::min(1.0, pixel_to_y(py)));
    s.set_point(at, x, y);
    s.update();
    invalidate();
    on_curve_changed();
}

void TSplineCtrl::on_curve_changed()
{
    on_change.invoke(this);
}

// ---- Curves -------------------------------------------------------------------------------

void TSplineCtrl::reset_curve()
{
    // set_curve_string reports nothing itself, so the change is announced here, once.
    set_curve_string("");
    on_curve_changed();
}

void TSplineCtrl::add_curve()
{
    curves.push_back(new c_tone_curve);
}

void TSplineCtrl::set_current_curve(int index)
{
    if (index < 0 || index >= curves.size())
        return;
    current = curves.at(index);
    invalidate();
}

void TSplineCtrl::set_curve_string(const std::string& text)
{
    if (!current)
        return;
    // The text is parsed before anything changes, so a throw also leaves `selected` as it was.
    // Afterwards the old index is dropped, since it belonged to the replaced points.
    current->replace_spline(string_to_spline(text));
    selected = -1;
    invalidate();
}
