// The vector-pressure panel: the pen pressures along one vector stroke of the current layer,
// four dots for each item of the stroke's path (its anchor's pressure and the three inside the
// segment that leaves it; the last item shows only the first), at heights proportional to the
// pressure, full scale (4096) at the top.  Pressing or dragging sets the pressure under the
// pointer to its height; the release paints the stroke again with the new pressures.
//
// The stroke is handed over with the canvas view it was picked in (set_vec_prs_target) and is
// used only while it is a stroke of the active picture's current layer.  The view is forgotten
// when it closes (forget_view); a release then paints through the active canvas view, and
// without one paints nothing.  A pressure edit keeps no undo record but leaves the picture
// modified.
#pragma once

#include "ui/widgets/base/widget.h"

namespace paint {
class c_pen_points;
class CanvasView;
} // namespace paint

class QVecPrs : public CWidget {
    Q_OBJECT
public:
    // The full-scale pressure, the left margin before the first dot and the distance between
    // dots (four to an item).
    static constexpr int FULL_PRESSURE = 4096;
    static constexpr int LEFT_MARGIN = 5;
    static constexpr int PITCH = 12;

    QVecPrs();
    ~QVecPrs() override;

    // Takes the view and the stroke (neither owned) and schedules a repaint.
    void set_target(paint::CanvasView* view, paint::c_pen_points* stroke);
    // Every panel that holds the view lets it go.
    static void forget_view(paint::CanvasView* view);

    // The height of a pressure and the pressure of a height in a panel h pixels high.
    static int height_of(double pressure, int h);
    static double pressure_of(int y, int h);

    // The width the stroke's dots take (the left margin and a pitch for each dot); 0 without a
    // stroke.  The panel keeps it as its minimum width, so that a dock narrower than the
    // stroke scrolls to its last dots.
    static int dots_width(const paint::c_pen_points* stroke);

    paint::c_pen_points* stroke() const { return stroke_; }
    paint::CanvasView* view() const { return view_; }

    void left_down(int x, int y) override;
    void left_drag(int x, int y) override;
    void left_up(int x, int y) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The minimum width for the stroke shown.
    void fit_width();
    // The stroke while it is a stroke with a path on the active picture's current layer; the
    // stroke is forgotten when it is no longer on that layer.
    paint::c_pen_points* checked_stroke();

    paint::c_pen_points* stroke_ = nullptr;
    paint::CanvasView* view_ = nullptr;
};
