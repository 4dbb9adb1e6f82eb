/*
 * Paints a hue ring and a saturation and value triangle into one image, and turns mouse positions
 * back into colours. A paint builds the ring if it is missing, renders the triangle into it if
 * dirty_ is set, copies the image to the screen and draws the markers on top. A press picks ring
 * or triangle, and the drag stores its colour through the virtual set_hsv, so the same code serves
 * the control's own colour and both model slots. Both images fit one width only, so on_layout
 * drops them.
 */
#include "ui/widgets/controls/hsv_ctrl.h"

#include "color/color_mgr.h"
#include "foundation/strings.h"
#include "ui/widgets/base/painter.h"

#include <QPaintEvent>

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * PI / 180;
}

paint::Rgb face_color()
{
    return paint::Rgb(paint::panel_face_color[0], paint::panel_face_color[1], paint::panel_face_color[2]);
}

// The caller keeps x and y inside the image. scanLine finds the row because Qt may pad rows beyond
// 3 bytes a pixel.
void set_pixel(QImage& image, int x, int y, const paint::Rgb& color)
{
    uchar* p = image.scanLine(y) + 3 * x;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
}

// (H x (16 - n) + F x n) / 16 for each channel.
paint::Rgb mix16(const paint::Rgb& h, const paint::Rgb& f, int n)
{
    // n = 0 gives h and n = 16 gives f; the division drops the fraction, so 255 mixed with 0 at n
    // = 4 gives 191.
    return paint::Rgb((h.r * (16 - n) + f.r * n) / 16, (h.g * (16 - n) + f.g * n) / 16, (h.b * (16 - n) + f.b * n) / 16);
}

struct point {
    double x;
    double y;
};

// The point turned by -30 degrees about the centre, which puts the white and the pure-hue
// corners on one horizontal line above the black one.
point turned(double c, double x, double y)
{
    const double t = radians(-30);
    return {(x - c) * std::cos(t) - (y - c) * std::sin(t) + c, (x - c) * std::sin(t) + (y - c) * std::cos(t) + c};
}

} // namespace

// White, black and pure-hue corners, and the slope of the top and bottom edges.
struct HsvCtrl::corners {
    double c;
    point a;
    point b;
    point pure;
    double m;

    // Saturation (clamped to 0..1) and value (not clamped) at a point.
    void color_at(double x, double y, double& saturation, double& value) const
    {
        // After the turn, height above the black corner alone gives the value: 0 at black, 1 on
        // the line from white to the pure hue. Rows narrow towards black, so the sideways offset
        // is divided by the value; at half height it counts double. Level with the black corner
        // that would divide by zero, so saturation is set to 0.5.
        const point p = turned(c, x, y);
        const point ta = turned(c, a.x, a.y);
        const point tb = turned(c, b.x, b.y);
        const point tc = turned(c, pure.x, pure.y);
        const double dy = p.y - tb.y;
        value = dy / (ta.y - tb.y);
        saturation = dy == 0 ? 0.5 : 0.5 + ((p.x - tb.x) / (tc.x - ta.x)) * ((ta.y - tb.y) / dy);
        saturation = saturation < 0 ? 0 : saturation > 1 ? 1 : saturation;
    }
};

HsvCtrl::HsvCtrl(QWidget* parent) : CWidget(parent)
{
    setMinimumSize(100, 100);
    resize(150, 150);
    redraw();
}

HsvCtrl::~HsvCtrl() = default;

HsvCtrl::corners HsvCtrl::triangle_corners() const
{
    corners k;
    k.c = width() / 2.0;
    const double i = inner_ratio_ * k.c;
    auto corner = [&](double degrees) {
        return point{std::cos(radians(degrees)) * i + k.c, std::sin(radians(degrees)) * i + k.c};
    };
    k.a = corner(240);
    k.b = corner(120);
    k.pure = corner(0);
    // The change in y of the top edge for each pixel of x, about 0.577; the bottom edge changes by
    // the same amount the other way, and they meet at the pure-hue corner.
    k.m = (k.b.y - k.a.y) / (k.pure.x - k.a.x) / 2;
    return k;
}

int HsvCtrl::hue_at(double w, int x, int y)
{
    const double c = w / 2;
    const int a = static_cast<int>(vector_angle(x - c, y - c) * 180 / PI);
    // The sum can leave 0..359, and one turn brings it back: an angle of -180 gives -30 and so hue
    // 330.
    int hue = a + 150;
    if (hue < 0)
        hue += 360;
    if (hue >= 360)
        hue -= 360;
    return hue;
}

QPoint HsvCtrl::hue_marker_position(double w, int hue)
{
    const double c = w / 2;
    // The reverse of hue_at, at 0.85 of the outer radius so that the marker lies within the ring:
    // w = 150 and hue 60 give -90 degrees and the point (75, 11).
    const double a = radians(hue - 150);
    return QPoint(static_cast<int>(std::cos(a) * c * 0.85 + c), static_cast<int>(std::sin(a) * c * 0.85 + c));
}

void HsvCtrl::on_layout()
{
    ring_.reset();
    map_.reset();
    dirty_ = true;
}

void HsvCtrl::color_changed(const paint::RgbHsv&, int)
{
    dirty_ = true;
    redraw();
}

void HsvCtrl::set_size(int n)
{
    resize(n, n);
    dirty_ = true;
}

paint::Hsv HsvCtrl::get_hsv()
{
    return own_hsv_;
}

void HsvCtrl::set_hsv(const paint::Hsv& hsv)
{
    own_hsv_ = hsv;
}

void HsvCtrl::build_ring()
{
    const int w = width();
    ring_ = std::make_unique<QImage>(w, w, QImage::Format_RGB888);
    const double c = w / 2.0;
    const double i = inner_ratio_ * c;
    const paint::Rgb face = face_color();
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const double d2 = (x - c) * (x - c) + (y - c) * (y - c);
            const paint::Rgb hue = paint::hsv_to_rgb(paint::Hsv(hue_at(w, x, y), 255, 255));
            paint::Rgb color = face;
            if (i * i <= d2 && d2 < (i + 1) * (i + 1)) {
                // Softens the inner edge: n counts how many of 16 radii from i outwards lie beyond
                // this pixel, 15 right at i and 0 near i + 1. The outer edge below counts the
                // other way, from 1 at c - 1 to 16 near c.
                int n = 0;
                for (int k = 0; k < 16; ++k)
                    n += (i + k / 16.0) * (i + k / 16.0) > d2;
                color = mix16(hue, face, n);
            } else if ((c - 1) * (c - 1) <= d2 && d2 < c * c) {
                int n = 16;
                for (int k = 0; k < 16; ++k)
                    n -= (c - 1 + k / 16.0) * (c - 1 + k / 16.0) > d2;
                color = mix16(hue, face, n);
            } else if ((i + 1) * (i + 1) <= d2 && d2 < (c - 1) * (c - 1)) {
                color = hue;
            }
            set_pixel(*ring_, x, y, color);
        }
}

void HsvCtrl::build_map()
{
    const int w = width();
    map_ = std::make_unique<QImage>(w, w, QImage::Format_RGB888);
    // Clears the third byte, which holds the mark, so that black inside the triangle can be told
    // from a pixel outside it.
    map_->fill(0);
    const corners k = triangle_corners();
    double top = k.a.y;
    double bottom = k.b.y;
    // The first column is rounded down and may lie just left of the triangle; color_at clamps its
    // saturation to 0.
    for (int x = static_cast<int>(k.a.x); x <= k.pure.x; ++x, top += k.m, bottom -= k.m) {
        if (x < 0 || x >= w)
            continue;
        for (int y = 0; y < w; ++y) {
            if (y < top || y > bottom)
                continue;
            double s, v;
            k.color_at(x, y, s, v);
            const paint::Rgb mark(static_cast<int>(s * 255 + 0.5), static_cast<int>(v * 255 + 0.5), 1);
            set_pixel(*map_, x, y, mark);
        }
    }
}

// Needs ring_, which paintEvent builds first. The loops follow the same columns and edges as
// build_map, so the pixels read carry the mark, and the previous triangle is overwritten without
// clearing.
void HsvCtrl::render_triangle()
{
    dirty_ = false;
    if (!map_)
        build_map();
    ++renders;
    const int w = width();
    const int hue = get_hsv().h;
    const corners k = triangle_corners();
    double top = k.a.y;
    double bottom = k.b.y;
    for (int x = static_cast<int>(k.a.x); x < k.pure.x; ++x, top += k.m, bottom -= k.m) {
        if (x < 0 || x >= w || x >= ring_->width())
            continue;
        for (int y = 0; y < w && y < ring_->height(); ++y) {
            if (y < top || y > bottom)
                continue;
            const uchar* sv = map_->constScanLine(y) + 3 * x;
            set_pixel(*ring_, x, y, paint::hsv_to_rgb_fixed(paint::Hsv(hue, sv[0], sv[1])));
        }
    }
}

bool HsvCtrl::sv_marker_position(const paint::Hsv& hsv, QPoint& at)
{
    if (!map_)
        build_map();
    // Finds the smallest squared distance in saturation and value, with -1 for nothing found yet.
    // For s = 100 and v = 200, a pixel holding 97 and 204 scores 9 + 16 = 25. On a tie the
    // topmost, then leftmost, pixel wins.
    long best = -1;
    for (int y = 0; y < map_->height(); ++y) {
        const uchar* row = map_->constScanLine(y);
        for (int x = 0; x < map_->width(); ++x) {
            const uchar* p = row + 3 * x;
            if (p[2] != 1)
                continue;
            const long ds = p[0] - hsv.s;
            const long dv = p[1] - hsv.v;
            const long d = ds * ds + dv * dv;
            if (best < 0 || d < best) {
                best = d;
                at = QPoint(x, y);
            }
        }
    }
    return best >= 0;
}

bool HsvCtrl::has_marked_pixel() const
{
    for (int y = 0; y < map_->height(); ++y) {
        const uchar* row = map_->constScanLine(y);
        for (int x = 0; x < map_->width(); ++x)
            if (row[3 * x + 2] == 1)
                return true;
    }
    return false;
}

bool HsvCtrl::triangle_color_at(int x, int y, int& saturation, int& value)
{
    if (!map_)
        build_map();
    if (!has_marked_pixel())
        return false;
    const corners k = triangle_corners();
    double px = x;
    double py = y;
    if (px < k.a.x) {
        if (py >= k.b.y) {
            saturation = value = 0;
            return true;
        }
        px = k.a.x;
    }
    if (px > k.pure.x) {
        saturation = value = 255;
        return true;
    }
    const double top = k.a.y + (px - k.a.x) * k.m;
    const double bottom = k.b.y - (px - k.a.x) * k.m;
    if (py < top)
        py = top;
    if (py > bottom)
        py = bottom;
    const int mx = static_cast<int>(px);
    const int my = static_cast<int>(py);
    const uchar* p = mx >= 0 && my >= 0 && mx < map_->width() && my < map_->height()
                         ? map_->constScanLine(my) + 3 * mx
                         : nullptr;
    // A point clamped to an edge can truncate to an unmarked pixel just outside it; its colour is
    // then computed from the unrounded point.
    if (p && p[2] == 1) {
        saturation = p[0];
        value = p[1];
    } else {
        double s, v;
        k.color_at(px, py, s, v);
        saturation = static_cast<int>(s * 255);
        value = static_cast<int>(v * 255);
    }
    // The lower edge runs from black to the pure hue, where saturation is full, so a pointer on or
    // below it gets 255.
    if (y >= bottom)
        saturation = 255;
    return true;
}

void HsvCtrl::changed_by_mouse(const paint::Hsv& hsv)
{
    set_hsv(hsv);
    dirty_ = true;
    redraw();
}

void HsvCtrl::left_down(int x, int y)
{
    // Until a paint has built the ring, c is 0 and a press anywhere but at (0, 0) starts no drag.
    const double c = ring_ ? ring_->width() / 2.0 : 0;
    const double d2 = (x - c) * (x - c) + (y - c) * (y - c);
    const double i2 = inner_ratio_ * inner_ratio_ * c * c;
    if (i2 < d2 && d2 < c * c) {
        drag_mode_ = 1;
        const paint::Hsv current = get_hsv();
        changed_by_mouse(paint::Hsv(hue_at(ring_->width(), x, y), current.s, current.v));
    } else if (d2 <= i2) {
        drag_mode_ = 2;
        left_drag(x, y);
    }
}

void HsvCtrl::left_drag(int x, int y)
{
    const paint::Hsv current = get_hsv();
    // The mode chosen at the press holds until release, so a hue drag goes on changing the hue
    // when the pointer crosses the triangle.
    if (drag_mode_ == 1) {
        changed_by_mouse(paint::Hsv(hue_at(width(), x, y), current.s, current.v));
    } else if (drag_mode_ == 2) {
        int s, v;
        if (triangle_color_at(x, y, s, v))
            changed_by_mouse(paint::Hsv(current.h, s, v));
    }
}

void HsvCtrl::left_up(int, int)
{
    drag_mode_ = 0;
}

void HsvCtrl::paintEvent(QPaintEvent*)
{
    if (!ring_)
        build_ring();
    if (dirty_)
        render_triangle();
    CPainter painter(this);
    painter.drawImage(0, 0, *ring_);
    painter.setBrush(Qt::NoBrush);
    const paint::Hsv hsv = get_hsv();
    auto marker = [&](const QPoint& p) {
        painter.set_pen(Qt::white);
        painter.drawEllipse(p.x() - 4, p.y() - 4, 8, 8);
        painter.set_pen(Qt::black);
        painter.drawEllipse(p.x() - 2, p.y() - 2, 4, 4);
    };
    QPoint sv;
    if (sv_marker_position(hsv, sv))
        marker(sv);
    marker(hue_marker_position(ring_->width(), hsv.h));
}

FHsvCtrl::FHsvCtrl(QWidget* parent) : HsvCtrl(parent) {}

void FHsvCtrl::color_changed(const paint::RgbHsv& color, int index)
{
    HsvCtrl::color_changed(color, index);
}

paint::Hsv FHsvCtrl::get_hsv()
{
    return paint::get_color_hsv();
}

// Writes to the model, so own_hsv_ plays no part for a bound control.
void FHsvCtrl::set_hsv(const paint::Hsv& hsv)
{
    paint::set_color_hsv(hsv);
}

BHsvCtrl::BHsvCtrl(QWidget* parent) : HsvCtrl(parent) {}

void BHsvCtrl::color_changed(const paint::RgbHsv& color, int index)
{
    HsvCtrl::color_changed(color, index);
}

paint::Hsv BHsvCtrl::get_hsv()
{
    return paint::get_other_color_hsv();
}

void BHsvCtrl::set_hsv(const paint::Hsv& hsv)
{
    paint::set_other_color_hsv(hsv);
}
