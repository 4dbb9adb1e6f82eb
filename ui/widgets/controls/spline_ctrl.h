// The curve editor: a painted widget showing one of its curves (inputs 0..1 across, outputs 0..1
// up) on a light grid inside margins of 10 pixels, shaped with the mouse.
//
// Spline mode: a left press picks the control point within 5 pixels, or inserts one in the
// segment under the pointer when the segment is wider than twice the least gap (0.02); the drag
// moves the picked point (the ends only vertically, an inner point never nearer than the gap to
// a neighbour, y clamped into the plot) and deletes an inner point dragged past a neighbour's
// pixel column.  Table mode: a drag draws the table freehand from the previous pointer
// position.  A right press gives the current curve the identity spline (a table-mode curve
// keeps its table).  Every change made with the mouse ends with `curve_changed`, after a
// synchronous repaint, so that a subclass sees the new state at once.
//
// Subclasses set the caption and override `curve_changed`; they must not delete curves.
#pragma once

#include "foundation/ptrvector.h"
#include "ui/widgets/base/widget.h"
#include "foundation/tone_curve.h"

#include <string>

class CPainter;

class CSplineCtrl : public CWidget {
    Q_OBJECT
public:
    // One curve, current; 200 x 100; no parent, no focus.
    CSplineCtrl();
    ~CSplineCtrl() override;

    void on_layout() override;
    void left_down(int x, int y) override;
    void left_drag(int x, int y) override;
    void right_down(int x, int y) override;

    // Left press and drag in spline mode.
    virtual void press_point(int x, int y);
    virtual void drag_point(int x, int y);
    // After every change of the current curve made with the mouse.
    virtual void curve_changed() {}

    // Appends an identity curve of 256 entries; the current curve stays.
    void add_curve();
    // Makes curve i current and schedules a repaint; an index out of range is ignored.
    void set_current_curve(int i);
    // Gives the current curve the spline of the text (pairs of integers, x and y times 4096;
    // the empty text is the identity) and schedules a repaint, without `curve_changed`.  A text
    // that is no curve (a token that is not a number, points not in increasing x or outside
    // 0..4096) gives the identity instead, and the answer is false.
    bool set_curve_string(const std::string& text);

    // Plot mapping, both ways (see the .cpp for the rules).
    double pixel_to_curve_x(int px) const;
    double pixel_to_curve_y(int py) const;
    int curve_to_pixel_x(double x) const;
    int curve_to_pixel_y(double y) const;

    ptrvector<c_tone_curve> curves; // owned
    c_tone_curve* current_curve = nullptr;
    std::string caption;
    int margin_left = 10;
    int margin_top = 10;
    int margin_right = 10;
    int margin_bottom = 10;
    int plot_width = 0;
    int plot_height = 0;
    int last_x = 0;
    int last_y = 0;
    int selected_point = -1;
    double min_gap = 0.02;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Table-mode mapping; false for an empty plot area.
    bool pixel_to_table(int px, int py, int& index, int& value) const;
    void paint_curve(CPainter& painter, bool enabled);

    bool painting_ = false;
};
