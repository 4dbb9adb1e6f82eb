// The hue ring and triangle: its geometry at 150 pixels, the hue around the ring, the
// saturation and value picks with their clamping rules, the hit tests on the circles, input
// before the first paint, and the drawing (ring bitmap, triangle colours, both markers) checked
// pixel by pixel at two sizes.
#include "tests/ui/legacy/color_fixture.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "color/hsv_fixed.h"
#include "foundation/strings.h"
#include "ui/legacy/hsv_ring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace legacytest;
using HsvRing = ColorLegacy;

constexpr double PI = 3.14159265358979323846;

// What the control should show at edge e for the current colour: the ring bitmap, the
// triangle in the colour's hue, then both markers drawn by the platform's Ellipse.
QImage expected_ring(int e, const paint::Hsv& current)
{
    const double a = e / 2.0, r = 0.75 * a;
    const paint::Rgb face(paint::panel_face_color[0], paint::panel_face_color[1], paint::panel_face_color[2]);
    paint::c_dib24 dib;
    dib.create(e, e);
    auto put = [&](int x, int y, paint::Rgb c) {
        unsigned char* p = dib.pixel(x, y);
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    };
    for (int y = 0; y < e; ++y)
        for (int x = 0; x < e; ++x) {
            const double d2 = (x - a) * (x - a) + (y - a) * (y - a);
            int deg = static_cast<int>(vector_angle(x - a, y - a) * 180 / PI) + 150;
            deg = deg < 0 ? deg + 360 : (deg >= 360 ? deg - 360 : deg);
            const paint::Rgb hue = paint::hsv_to_rgb(paint::Hsv(deg, 255, 255));
            int n = -1;
            if (d2 >= r * r && d2 < (r + 1) * (r + 1)) {
                n = 0;
                for (int i = 0; i < 16; ++i)
                    n += (r + i / 16.0) * (r + i / 16.0) > d2;
            } else if (d2 >= (a - 1) * (a - 1) && d2 < a * a) {
                n = 0;
                for (int j = 0; j < 16; ++j)
                    n += (a - 1 + j / 16.0) * (a - 1 + j / 16.0) <= d2;
            } else if (d2 >= (r + 1) * (r + 1) && d2 < (a - 1) * (a - 1)) {
                n = 0;
            }
            put(x, y, n < 0 ? face
                            : paint::Rgb((hue.r * (16 - n) + face.r * n) / 16, (hue.g * (16 - n) + face.g * n) / 16,
                                         (hue.b * (16 - n) + face.b * n) / 16));
        }
    // The triangle, column by column between its falling top and rising bottom edges.
    const double x0 = a + r * std::cos(240 * PI / 180), y0 = a + r * std::sin(240 * PI / 180);
    const double y1 = a + r * std::sin(120 * PI / 180), x2 = a + r;
    const double f = (y1 - y0) / (x2 - x0) / 2;
    const double c30 = std::cos(-30 * PI / 180), s30 = std::sin(-30 * PI / 180);
    auto tx = [&](double x, double y) { return (x - a) * c30 - (y - a) * s30 + a; };
    auto ty = [&](double x, double y) { return (x - a) * s30 + (y - a) * c30 + a; };
    const double kx = a + r * std::cos(120 * PI / 180), wy = y0, ky = y1;
    int best = -1, mx = -1, my = -1;
    std::vector<std::array<int, 4>> cells;  // x, y, s, v
    double top = y0, bottom = y1;
    for (int c = static_cast<int>(x0); c <= x2; ++c, top += f, bottom -= f)
        for (int i = 0; i < e; ++i) {
            if (i < top || i > bottom)
                continue;
            const double k = (ty(c, i) - ty(kx, ky)) / (ty(x0, wy) - ty(kx, ky));
            double q = 0.5;
            if (ty(c, i) != ty(kx, ky))
                q = std::min(1.0, std::max(0.0, 0.5 + (tx(c, i) - tx(kx, ky)) / (tx(x2, a) - tx(x0, wy)) / k));
            const int v = static_cast<int>(k * 255 + 0.5), s = static_cast<int>(q * 255 + 0.5);
            cells.push_back({c, i, s & 0xFF, v & 0xFF});
            if (c < x2)
                put(c, i, paint::hsv_to_rgb_fixed(paint::Hsv(current.h, s & 0xFF, v & 0xFF)));
        }
    // The nearest cell, rows from the top and each row from the left.
    std::sort(cells.begin(), cells.end(), [](const auto& p, const auto& q) { return p[1] != q[1] ? p[1] < q[1] : p[0] < q[0]; });
    for (const auto& cell : cells) {
        const int d = (cell[2] - current.s) * (cell[2] - current.s) + (cell[3] - current.v) * (cell[3] - current.v);
        if (best < 0 || d < best) {
            best = d;
            mx = cell[0];
            my = cell[1];
        }
    }
    const double angle = (current.h - 150) * PI / 180;
    const int hx = static_cast<int>(std::cos(angle) * a * 0.85 + a), hy = static_cast<int>(std::sin(angle) * a * 0.85 + a);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib.bitmap);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (QPoint m : {QPoint(mx, my), QPoint(hx, hy)}) {
        SelectObject(dc, GetStockObject(WHITE_PEN));
        Ellipse(dc, m.x() - 4, m.y() - 4, m.x() + 4, m.y() + 4);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Ellipse(dc, m.x() - 2, m.y() - 2, m.x() + 2, m.y() + 2);
    }
    DeleteDC(dc);
    QImage out(e, e, QImage::Format_RGB32);
    for (int y = 0; y < e; ++y)
        for (int x = 0; x < e; ++x) {
            const unsigned char* p = dib.pixel(x, y);
            out.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return out;
}

// The pixels where the two differ, at most a few of them.
Mismatches compare(const QImage& got, const QImage& want)
{
    Mismatches out;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF) && out.size() < 8)
                out.push_back(std::to_string(x) + "," + std::to_string(y) + ": " +
                              QString::number(got.pixel(x, y) & 0xFFFFFF, 16).toStdString() + " for " +
                              QString::number(want.pixel(x, y) & 0xFFFFFF, 16).toStdString());
    return out;
}

} // namespace

TEST(HsvRingGeometry, At150PixelsTheCornersAndTheHueMarkerCircleLieWhereTheyShould)
{
    const hsv_triangle t(150, 0.75);
    EXPECT_DOUBLE_EQ(t.a, 75);
    EXPECT_DOUBLE_EQ(t.r, 56.25);
    EXPECT_DOUBLE_EQ(t.hx, 131.25);
    EXPECT_DOUBLE_EQ(t.hy, 75);
    EXPECT_NEAR(t.wx, 46.9, 0.05);
    EXPECT_NEAR(t.wy, 26.3, 0.05);
    EXPECT_NEAR(t.kx, 46.9, 0.05);
    EXPECT_NEAR(t.ky, 123.7, 0.05);
    EXPECT_NEAR(t.turned_y(t.wx, t.wy), t.turned_y(t.hx, t.hy), 1e-9) << "the white-to-hue edge is level";
    EXPECT_NEAR(t.value_fraction(t.kx, t.ky), 0, 1e-9);
    EXPECT_NEAR(t.value_fraction(t.hx, t.hy), 1, 1e-9);
    EXPECT_NEAR(t.saturation_fraction(t.wx, t.wy), 0, 1e-9);
    EXPECT_NEAR(t.saturation_fraction(t.hx, t.hy), 1, 1e-9);

    v_hsv_ctrl2 ring;
    EXPECT_EQ(ring.width(), 150);
    EXPECT_EQ(ring.height(), 150);
    int x = 0, y = 0;
    ring.hue_marker(150, &x, &y);  // straight right: radius 63.75
    EXPECT_EQ(x, 138);
    EXPECT_EQ(y, 75);
    ring.hue_marker(240, &x, &y);
    EXPECT_EQ(x, 75);
    EXPECT_EQ(y, 138);

    struct Case {
        double x, y;
        int hue;
    } cases[] = {{75, 5, 60}, {75, 145, 240}, {5, 75, 330}, {145, 75, 150}};
    for (const Case& c : cases)
        EXPECT_EQ(ring_hue_at(c.x, c.y, 75), c.hue) << c.x << "," << c.y;
}

TEST_F(HsvRing, PicksFollowTheClampingRulesAroundTheTriangle)
{
    v_hsv_ctrl2 ring;
    struct Case {
        double x, y;
        int s, v;
        const char* what;
    } cases[] = {
        {40, 123.8, 0, 0, "left of the triangle, below the black corner"},
        {10, 140, 0, 0, "far left and low"},
        {132, 75, 255, 255, "right of the hue corner"},
        {140, 10, 255, 255, "right and high"},
        {90, 140, 255, -1, "below the black-to-hue edge"},
        {46.9, 27, 0, -1, "just inside the white corner"},
    };
    for (const Case& c : cases) {
        int s = -1, v = -1;
        ring.pick_triangle(c.x, c.y, &s, &v);
        EXPECT_EQ(s, c.s) << c.what;
        if (c.v >= 0) {
            EXPECT_NEAR(v, c.v, 1) << c.what;
        }
    }
    // Left of the triangle above the black corner: the left edge, white to black, saturation 0.
    int s = -1, v = -1;
    ring.pick_triangle(20, 75, &s, &v);
    EXPECT_EQ(s, 0);
    EXPECT_NEAR(v, 127, 2);
    // Every point on or below the black-to-hue edge gives saturation 255.
    const hsv_triangle t(150, 0.75);
    for (double x = t.x0 + 1; x < t.x2; x += 7) {
        ring.pick_triangle(x, t.y1 - (x - t.x0) * t.f + 0.001, &s, &v);
        EXPECT_EQ(s, 255) << x;
    }
}

TEST_F(HsvRing, PressesOnTheCirclesAndBeforeTheFirstPaint)
{
    mgr->set_hsv(paint::Hsv(10, 100, 100));
    v_hsv_ctrl2 ring;
    ring.set_size(160);  // A = 80, inner radius 60: both circles pass through whole pixels
    ASSERT_EQ(ring.ring, nullptr) << "not painted yet";

    // The top of the ring before any paint: hue 60, as after it.
    ring.on_left_down(80, 5, 0);
    EXPECT_EQ(ring.drag_mode, 1);
    EXPECT_EQ(mgr->get_hsv().h, 60);
    EXPECT_EQ(mgr->get_hsv().s, 100);
    ASSERT_NE(ring.ring, nullptr);
    EXPECT_EQ(ring.ring->width, 160);
    // A drag off the ring still follows the angle only.
    ring.on_left_drag(80, 150, 0);
    EXPECT_EQ(mgr->get_hsv().h, 240);
    ring.on_left_drag(-40, 80, 0);
    EXPECT_EQ(mgr->get_hsv().h, 330);
    ring.on_left_up(0, 0, 0);
    EXPECT_EQ(ring.drag_mode, 0);

    // Exactly on the outer circle: nothing.
    ring.on_left_down(80, 0, 0);
    EXPECT_EQ(ring.drag_mode, 0);
    EXPECT_EQ(mgr->get_hsv().h, 330);
    // Exactly on the inner circle: the triangle (at the hue corner).
    ring.on_left_down(140, 80, 0);
    EXPECT_EQ(ring.drag_mode, 2);
    EXPECT_EQ(mgr->get_hsv().s, 255);
    EXPECT_EQ(mgr->get_hsv().h, 330);
    ring.on_left_up(140, 80, 0);
    // In the hole left of the triangle: the left edge, saturation 0, about half value.
    ring.on_left_down(30, 80, 0);
    EXPECT_EQ(ring.drag_mode, 2);
    EXPECT_EQ(mgr->get_hsv().s, 0);
    EXPECT_NEAR(mgr->get_hsv().v, 127, 2);
    // A drag toward the hue corner raises saturation and value.
    ring.on_left_drag(120, 80, 0);
    EXPECT_GT(mgr->get_hsv().s, 150);
    EXPECT_GT(mgr->get_hsv().v, 150);
    ring.on_left_up(120, 80, 0);
}

TEST_F(HsvRing, TheRingTriangleAndMarkersAreDrawnByTheirFormulasAndARedrawFollowsAResize)
{
    mgr->set_hsv(paint::Hsv(200, 180, 90));
    v_hsv_ctrl2 ring;
    hosted h(ring, 0, 0, 150, 150);
    EXPECT_EQ(compare(h.image().copy(0, 0, 150, 150), expected_ring(150, mgr->get_hsv())), Mismatches());

    // A click at the top of the ring sets hue 60; the triangle and markers follow.
    press(h.widget(), QPoint(75, 3));
    release(h.widget(), QPoint(75, 3));
    EXPECT_EQ(mgr->get_hsv().h, 60);
    EXPECT_EQ(compare(h.image().copy(0, 0, 150, 150), expected_ring(150, mgr->get_hsv())), Mismatches());

    // A colour set elsewhere, then a resize: everything again at the new size.
    mgr->set_hsv(paint::Hsv(300, 30, 250));
    ring.set_size(121);
    h.widget()->update();
    EXPECT_EQ(compare(h.image().copy(0, 0, 121, 121), expected_ring(121, mgr->get_hsv())), Mismatches());
}
