// The colour wheel: a square control showing a hue ring with a saturation and value triangle
// inside it, each with a small circular marker.  A drag on the ring changes the hue, a drag in
// the triangle saturation and value.  HsvCtrl shows a colour of its own; FHsvCtrl is bound to
// the colour model's active slot and BHsvCtrl to its other slot, and both follow every change
// of either slot.
//
// Geometry for a control of width W: centre and outer radius c = W / 2, inner radius 0.75 c.
// Angles are screen angles (y down, clockwise positive); the hue at a point is its angle in
// whole degrees plus 150, so hue 0 points up and to the left, 60 straight up, 240 straight
// down.  The triangle's corners lie on the inner circle: white (saturation 0, value 255) at
// 240 degrees, black at 120 and the pure hue at 0.
//
// The ring is painted once per size into the ring image; a map of the same size holds for
// every pixel inside the triangle its saturation, value and a mark, so that drawing the
// triangle for a new hue is one look-up and one fixed-point conversion a pixel, and the map
// also serves the hit test and the marker search.  A control too small for the map to mark
// any pixel shows no saturation marker and ignores drags in the triangle.
#pragma once

#include "ui/widgets/base/listeners.h"
#include "ui/widgets/base/widget.h"

#include <QImage>

#include <memory>

class HsvCtrl : public CWidget {
    Q_OBJECT
public:
    explicit HsvCtrl(QWidget* parent = nullptr);
    ~HsvCtrl() override;

    int height_for_width(int width) override { return width; }
    // After every resize: both images go and the triangle is rendered again at the next paint.
    void on_layout() override;
    void left_down(int x, int y) override;
    void left_drag(int x, int y) override;
    void left_up(int x, int y) override;

    // A colour notification: the triangle is rendered again.
    virtual void color_changed(const paint::RgbHsv& color, int index);
    // Resizes to n x n.
    virtual void set_size(int n);
    // The ring image for the current width.
    virtual void build_ring();
    // The colour shown and the colour a drag stores: the control's own here.
    virtual paint::Hsv get_hsv();
    virtual void set_hsv(const paint::Hsv& hsv);

    // The hue at a point of a control of width w, and the hue marker's position for a hue.
    static int hue_at(double w, int x, int y);
    static QPoint hue_marker_position(double w, int hue);
    // Saturation and value (0..255) under the pointer at (x, y) while dragging in the triangle,
    // clamped into it; false when the map marks no pixel.
    bool triangle_color_at(int x, int y, int& saturation, int& value);
    // Where the saturation and value marker is drawn for the colour; false when none is.
    bool sv_marker_position(const paint::Hsv& hsv, QPoint& at);

    const QImage* ring_image() const { return ring_.get(); }
    const QImage* triangle_map() const { return map_.get(); }
    bool dirty() const { return dirty_; }
    int drag_mode() const { return drag_mode_; }
    // Triangle renderings so far (tests read it).
    int renders = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct corners;
    corners triangle_corners() const;
    void build_map();
    void render_triangle();
    bool has_marked_pixel() const;
    void changed_by_mouse(const paint::Hsv& hsv);

    bool dirty_ = true;
    std::unique_ptr<QImage> ring_;
    std::unique_ptr<QImage> map_;
    double inner_ratio_ = 0.75;
    int drag_mode_ = 0;
    paint::Hsv own_hsv_;
};

// Bound to the active slot.  Made, it only shows the slot: the colour stays exactly as set
// (writing it back through HSV would round its RGB).
class FHsvCtrl : public HsvCtrl, public QColorListener {
    Q_OBJECT
public:
    explicit FHsvCtrl(QWidget* parent = nullptr);
    void color_changed(const paint::RgbHsv& color, int index) override;
    void on_color_changed(const paint::RgbHsv& color, int index) override { color_changed(color, index); }
    paint::Hsv get_hsv() override;
    void set_hsv(const paint::Hsv& hsv) override;
};

// Bound to the other slot, likewise.
class BHsvCtrl : public HsvCtrl, public QColorListener {
    Q_OBJECT
public:
    explicit BHsvCtrl(QWidget* parent = nullptr);
    void color_changed(const paint::RgbHsv& color, int index) override;
    void on_color_changed(const paint::RgbHsv& color, int index) override { color_changed(color, index); }
    paint::Hsv get_hsv() override;
    void set_hsv(const paint::Hsv& hsv) override;
};
