// The hue ring around a saturation and value triangle (v_hsv_ctrl2), the default style of the
// first-generation HSV colour control, and THSVControlBase, the base of both styles.
//
// Geometry, for a ring bitmap E pixels wide: A = E / 2, the centre (A, A), outer radius A,
// inner radius r = 0.75 A.  Angles turn from +x towards +y (clockwise on the screen).  The hue
// at a point is its angle + 150 degrees, so yellow (60) is straight up and blue (240) straight
// down.  The triangle's corners lie on the inner circle: the pure hue at 0 degrees, white at
// 240 and black at 120, so its left edge is vertical.  In coordinates turned by -30 degrees
// about the centre the white-to-hue edge is level: value grows from the black corner towards
// that edge, and saturation is constant on every line through the black corner.
#pragma once

#include "color/color_mgr.h"
#include "foundation/dib.h"
#include "toolkit/sgui/control.h"

#include <memory>

class THSVControlBase : public sgui::TWinControl2 {
public:
    // The style's edge: the ring's square, or the saturation square and the strip's length.
    virtual void set_size(int edge) {}
};

// The triangle of a ring E pixels wide, with the mappings between its points and saturation
// and value.
struct hsv_triangle {
    hsv_triangle(int edge, double inner_ratio);

    // Saturation and value fractions (0 to 1) of a point.
    double value_fraction(double x, double y) const;
    double saturation_fraction(double x, double y) const;
    // Turned by -30 degrees about the centre.
    double turned_x(double x, double y) const;
    double turned_y(double x, double y) const;

    int edge;
    double a;        // the centre and outer radius
    double r;        // the inner radius
    double hx, hy;   // the hue corner
    double wx, wy;   // the white corner
    double kx, ky;   // the black corner
    double x0, y0, y1, x2;
    // How far the top edge falls and the bottom edge rises per column.
    double f;
};

// The hue of a point of a ring whose centre is (a, a), 0..359.
int ring_hue_at(double x, double y, double a);

class v_hsv_ctrl2 : public THSVControlBase {
public:
    // 150 by 150, following the colour model while it lives.
    explicit v_hsv_ctrl2(void* owner = nullptr);
    ~v_hsv_ctrl2() override;

    void paint() override;
    // Drops both bitmaps; the next paint makes them at the new width.
    void on_resize() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override;
    // Edge by edge at the same place (at least 1).
    void set_size(int edge) override;
    // Every colour notification, whichever slot: the triangle and markers are drawn again.
    virtual void on_color_changed();
    // A new ring bitmap as wide as the control, rendered: the ring in the hue of each pixel,
    // its edges blended with the background in sixteenths, the background elsewhere.
    virtual void build_ring();

    // The triangle map, made when missing: per pixel blue 1 inside the triangle, red the
    // saturation and green the value there.
    paint::c_dib24* triangle_map();
    // Saturation and value at a point, by the clamping rules around the triangle.
    void pick_triangle(double x, double y, int* saturation, int* value);
    // The triangle pixel whose saturation and value lie nearest (s, v); the first found (rows
    // from the top, each from the left) among equals.  (-1, -1) when the map has none.
    void find_triangle_marker(int s, int v, int* mx, int* my);
    // The centre of the hue marker for a hue.
    void hue_marker(int hue, int* mx, int* my) const;
    // Width of the ring bitmap, building it first when there is none.
    int ring_edge();

    struct hsv_color_ui : paint::ColorListener {
        v_hsv_ctrl2* owner = nullptr;
        void on_color_changed(const paint::RgbHsv& color, int index) override;
    };

    uint8_t dirty = 1;
    std::unique_ptr<paint::c_dib24> ring;
    std::unique_ptr<paint::c_dib24> map;
    double inner_ratio = 0.75;
    int drag_mode = 0;
    hsv_color_ui listener;

private:
    // The triangle's colours in the current hue, into the ring bitmap.
    void draw_triangle();
    void set_hue_from(int x, int y);
};
