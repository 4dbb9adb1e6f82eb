// The first-generation curve control: edits one of its tone curves by mouse.  In spline mode a
// press picks the control point under the pointer (within 5 pixels) or inserts one on the
// segment below it, and the drag moves it (an inner point dragged past a neighbour is deleted;
// the end points move only vertically); in table mode a drag draws straight runs into the
// curve's lookup table.  The right button restores the straight curve.  Every change goes to
// the change event and `on_curve_changed`, which derived controls override to store the curve.
//
// The control draws nothing of its own.  The plot area lies inside margins of 10 pixels; spline
// coordinates run from 0 to 1 over it, y upwards.
#pragma once

#include "foundation/ptrvector.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <cstdint>
#include <string>

class c_tone_curve;

class TSplineCtrl : public sgui::TGraphicControl2 {
public:
    // One default curve, current; the height and font from "ui.cfg" ("curve_control_height",
    // "curve_control_font_size", "curve_control_font_name").
    explicit TSplineCtrl(void* owner = nullptr);
    // Deletes every curve.
    ~TSplineCtrl() override;

    void paint() override {}
    // The plot area: the control less its margins.
    void on_resize() override;
    // Table mode: the stroke starts here; spline mode: `press_point`.
    void on_left_down(int x, int y, int keys) override;
    // Table mode: one straight run from the last position, reported once; spline mode:
    // `drag_point`.
    void on_left_drag(int x, int y, int keys) override;
    void on_right_down(int x, int y, int keys) override { reset_curve(); }
    virtual void press_point(int px, int py);
    virtual void drag_point(int px, int py);
    // Fires the change event.
    virtual void on_curve_changed();

    // The straight curve through (0, 0) and (1, 1), reported as a change.
    void reset_curve();
    // Appends a default curve; the current one stays.
    void add_curve();
    // Ignores an index outside the list.
    void set_current_curve(int index);
    // The current curve's spline from its text form ("" the straight curve); the table stays.
    // Text that is no curve throws (foundation/spline.h) and leaves the spline as it was.
    void set_curve_string(const std::string& text);
    c_tone_curve* current_curve() const { return current; }

    // ---- The mapping between pixels of the control and the curve. ----
    double x_to_pixel(double x) const;
    // 0 without a plot area.
    double pixel_to_x(double px) const;
    double y_to_pixel(double y) const;
    double pixel_to_y(double py) const;
    // Table index and output value under a pixel (integer division), in table mode.
    int pixel_to_index(int px) const;
    int pixel_to_table_value(int py) const;
    double table_value_to_pixel(int v) const;
    // The pixel column of point i, -1 for an index outside the points.
    int point_pixel_x(int i) const;
    // Whether there is a plot area of at least one pixel each way.
    bool has_plot_area() const { return plot_width >= 1 && plot_height >= 1; }

    // ---- Queries on the current curve's points. ----
    // The first point within 5 pixels each way, -1 for none.
    int hit_test(int px, int py) const;
    // The segment under the column: 0 left of the first point, the last index right of the last.
    int segment_at(int px) const;
    // The nearer end of that segment (the later one on a tie).
    int nearest_end(int px, int py) const;

    c_tone_curve* current;
    ptrvector<c_tone_curve> curves;
    std::string name;
    int32_t plot_width = 0;
    int32_t plot_height = 0;
    int32_t margin_left = 10;
    int32_t margin_top = 10;
    int32_t margin_right = 10;
    int32_t margin_bottom = 10;
    int32_t last_x = 0;
    int32_t last_y = 0;
    uint8_t flag = 0;
    int32_t selected = -1;
    double min_gap = 0.02;
    int32_t font_size;
    std::string font_name;
    TEvent on_change;
};
