#include "ui/widgets/controls/spline_ctrl.h"

#include "ui/widgets/base/painter.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Pick square around the pointer, in pixels.
constexpr int PICK_RADIUS = 5;
// Half the side of a control point's square, in pixels.
constexpr int POINT_HALF = 3;

const QColor k_disabled(150, 150, 150);
const QColor k_curve(50, 50, 50);
const QColor k_caption_disabled(90, 90, 90);

// The spline of a curve text, or null when the text is no curve: a token that is not a number,
// a number beyond int, points not in increasing x or outside 0..4096 (0..1 read back).
c_spline* read_curve_text(const std::string& text)
{
    std::unique_ptr<c_spline> spline;
    try {
        spline.reset(string_to_spline(text));
    } catch (const std::exception&) {
        return nullptr;
    }
    for (int i = 0; i < spline->point_count(); ++i) {
        const c_spline_point& p = spline->point(i);
        if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1)
            return nullptr;
        if (i > 0 && !(spline->point(i - 1).x < p.x))
            return nullptr;
    }
    return spline.release();
}

} // namespace

CSplineCtrl::CSplineCtrl()
{
    setFocusPolicy(Qt::NoFocus);
    current_curve = new c_tone_curve;
    curves.push_back(current_curve);
    resize(200, 100);
    on_layout();
}

CSplineCtrl::~CSplineCtrl()
{
    delete_all(curves);
}

void CSplineCtrl::on_layout()
{
    plot_width = width() - margin_left - margin_right;
    plot_height = height() - margin_top - margin_bottom;
}

// ---- Mapping ----------------------------------------------------------------------------------
// Curve x to pixel: x * pw + L; curve y to pixel: T + (ph - y * ph) kept inside the plot.  The
// reverse maps give 0 for an empty plot area.  Pixels are truncated.

double CSplineCtrl::pixel_to_curve_x(int px) const
{
    if (plot_width == 0)
        return 0;
    return static_cast<double>(px - margin_left) / plot_width;
}

double CSplineCtrl::pixel_to_curve_y(int py) const
{
    if (plot_height == 0)
        return 0;
    return static_cast<double>(plot_height - (py - margin_top)) / plot_height;
}

int CSplineCtrl::curve_to_pixel_x(double x) const
{
    return static_cast<int>(x * plot_width + margin_left);
}

int CSplineCtrl::curve_to_pixel_y(double y) const
{
    const double ph = plot_height;
    return static_cast<int>(margin_top + std::min(ph, std::max(0.0, ph - y * ph)));
}

bool CSplineCtrl::pixel_to_table(int px, int py, int& index, int& value) const
{
    // An empty plot area has no table positions (the integer division would be by zero).
    if (plot_width <= 0 || plot_height <= 0)
        return false;
    index = (current_curve->count - 1) * (px - margin_left) / plot_width;
    value = (current_curve->range - 1) * (height() - margin_bottom - py) / plot_height;
    return true;
}

// ---- Curves -----------------------------------------------------------------------------------

void CSplineCtrl::add_curve()
{
    curves.push_back(new c_tone_curve);
}

void CSplineCtrl::set_current_curve(int i)
{
    if (i < 0 || i >= curves.size())
        return;
    current_curve = curves.at(i);
    update();
}

bool CSplineCtrl::set_curve_string(const std::string& text)
{
    if (!current_curve)
        return false;
    c_spline* spline = read_curve_text(text);
    const bool read = spline != nullptr;
    if (!read)
        spline = string_to_spline(std::string());
    current_curve->replace_spline(spline);
    update();
    return read;
}

// ---- Mouse ------------------------------------------------------------------------------------

void CSplineCtrl::left_down(int x, int y)
{
    if (current_curve->table_mode) {
        last_x = x;
        last_y = y;
        return;
    }
    press_point(x, y);
}

void CSplineCtrl::press_point(int x, int y)
{
    selected_point = -1;
    c_spline* spline = current_curve->spline;
    const int count = spline->point_count();
    if (count == 0)
        return;
    const double cx = pixel_to_curve_x(x);
    const double cy = pixel_to_curve_y(y);

    // A point inside the square of 5 pixels around the pointer, tested in curve coordinates.
    const double x_lo = pixel_to_curve_x(x - PICK_RADIUS), x_hi = pixel_to_curve_x(x + PICK_RADIUS);
    const double y_lo = pixel_to_curve_y(y + PICK_RADIUS), y_hi = pixel_to_curve_y(y - PICK_RADIUS);
    for (int i = 0; i < count; ++i) {
        const c_spline_point& p = spline->point(i);
        if (p.x >= x_lo && p.x <= x_hi && p.y >= y_lo && p.y <= y_hi) {
            selected_point = i;
            return;
        }
    }

    // The segment under the pointer; at or right of the last point there is none.
    int s = -1;
    if (cx <= spline->point(0).x)
        s = 0;
    else if (cx >= spline->point(count - 1).x)
        s = count - 1;
    else
        for (int i = 0; i + 1 < count; ++i)
            if (spline->point(i).x <= cx && cx <= spline->point(i + 1).x) {
                s = i;
                break;
            }
    if (s < 0 || s >= count - 1)
        return;

    const double left = spline->point(s).x, right = spline->point(s + 1).x;
    if (right - left > 2 * min_gap) {
        // The spline keeps no two points at one x, so the new point starts where the drag
        // below would put it in x (inside the segment, the gap from both ends); the drag then
        // places it, or removes it when the pointer lies beyond a neighbour.
        const double nx = std::max(left + min_gap, std::min(cx, right - min_gap));
        if (spline->insert_point(nx, cy, s + 1))
            selected_point = s + 1;
    }
    drag_point(x, y);
}

void CSplineCtrl::left_drag(int x, int y)
{
    if (!current_curve->table_mode) {
        drag_point(x, y);
        return;
    }
    int i0 = 0, v0 = 0, i1 = 0, v1 = 0;
    if (!pixel_to_table(last_x, last_y, i0, v0) || !pixel_to_table(x, y, i1, v1))
        return;
    current_curve->fill_line(i0, v0, i1, v1);
    repaint();
    curve_changed();
    last_x = x;
    last_y = y;
}

void CSplineCtrl::drag_point(int x, int y)
{
    c_spline* spline = current_curve->spline;
    const int c = spline->point_count();
    const int k = selected_point;
    if (k < 0 || k >= c)
        return;
    if (k > 0 && k < c - 1) {
        const int left = curve_to_pixel_x(spline->point(k - 1).x);
        const int right = curve_to_pixel_x(spline->point(k + 1).x);
        if (x < left || x > right) {
            spline->remove_point(k);
            selected_point = -1;
            spline->update();
            repaint();
            curve_changed();
            return;
        }
    }
    const c_spline_point& p = spline->point(k);
    double nx = p.x;
    if (k > 0 && k < c - 1)
        nx = std::max(spline->point(k - 1).x + min_gap, std::min(pixel_to_curve_x(x), spline->point(k + 1).x - min_gap));
    const double ny = std::max(0.0, std::min(1.0, pixel_to_curve_y(y)));
    spline->set_point(k, nx, ny);
    spline->update();
    repaint();
    curve_changed();
}

void CSplineCtrl::right_down(int, int)
{
    set_curve_string(std::string());
    curve_changed();
}

// ---- Painting ---------------------------------------------------------------------------------

void CSplineCtrl::paintEvent(QPaintEvent*)
{
    if (painting_)
        return;
    painting_ = true;
    CPainter painter(this);
    const bool enabled = isEnabled();
    const int W = width(), H = height();
    const int L = margin_left, T = margin_top, R = margin_right, B = margin_bottom;
    const int pw = plot_width, ph = plot_height;
    painter.fillRect(0, 0, W, H, CPainter::light_gray());

    painter.set_pen(enabled ? CPainter::dark_gray() : k_disabled);
    for (int q = 1; q <= 3; ++q) {
        const int y = T + q * ph / 4;
        painter.drawLine(L, y, W - R, y);
        const int x = L + q * pw / 4;
        painter.drawLine(x, T, x, H - B);
    }

    paint_curve(painter, enabled);

    painter.set_pen(enabled ? QColor(Qt::black) : k_caption_disabled);
    painter.text_out(L + 2, T + 2, caption);
    painter.set_pen(enabled ? QColor(Qt::black) : k_disabled);
    painter.setBrush(Qt::NoBrush);
    painter.rectangle(L, T, W - R, H - B + 1);
    painting_ = false;
}

void CSplineCtrl::paint_curve(CPainter& painter, bool enabled)
{
    const int L = margin_left, B = margin_bottom;
    const int pw = plot_width, ph = plot_height;
    const c_tone_curve& curve = *current_curve;
    const QColor dots = enabled ? QColor(Qt::black) : k_disabled;
    if (curve.table_mode) {
        for (int k = 0; k < pw; ++k) {
            const int i = (curve.count - 1) * k / pw;
            const double y = height() - B - static_cast<double>(curve.value(i)) * ph / (curve.range - 1);
            painter.draw_point(L + k, static_cast<int>(y), dots);
        }
        return;
    }
    if (pw <= 0 || ph <= 0)
        return;
    const c_spline& spline = *curve.spline;
    painter.set_pen(enabled ? k_curve : k_disabled);
    painter.move_to(L, curve_to_pixel_y(spline.value(0)));
    for (int i = 0; i < pw; ++i)
        painter.line_to(L + i, curve_to_pixel_y(spline.value(static_cast<double>(i) / pw)));
    painter.set_pen(dots);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < spline.point_count(); ++i) {
        const int px = curve_to_pixel_x(spline.point(i).x);
        const int py = curve_to_pixel_y(spline.point(i).y);
        painter.rectangle(px - POINT_HALF, py - POINT_HALF, px + POINT_HALF, py + POINT_HALF);
    }
}
