// What the line, box and guide tools share: the press point and the line band of the drags, and
// at the release painting straight or curved cubics with the current brush as one undoable
// edit, at the shape pressure, and ending the gesture.
#pragma once

#include "foundation/points.h"

namespace paint {

class c_ctools;

// The press at view point (x, y): the view's outline paused, the point kept in view and canvas
// pixels, and the current point starting there.
void start_band_gesture(c_ctools& tools, int x, int y);

// A drag of a line gesture to view point (x, y): the band drawn so far removed, the point's
// canvas point made current, and the band drawn from the press point to it.
void move_line_band(c_ctools& tools, int x, int y);

// The shape pressure: setting 10501 percent of the maximum pressure 4096, in whole units.
double shape_pressure();

// One brush operation of the press tool over the cubics (each from [0] along [1] and [2] to
// [3]) at pressure p at both ends, then the view refreshed.  Nothing without a picture or an
// engine.
void paint_cubics(c_ctools& tools, const c_dpoint (*cubics)[4], int count, double p);

// Ends a line or box gesture when it goes, however the drawing went: the view's outline
// pause cleared and the picture's command set to 0.
class end_shape_gesture {
public:
    explicit end_shape_gesture(c_ctools& tools) : tools_(tools) {}
    ~end_shape_gesture();
    end_shape_gesture(const end_shape_gesture&) = delete;
    end_shape_gesture& operator=(const end_shape_gesture&) = delete;

private:
    c_ctools& tools_;
};

} // namespace paint
