// Rubber bands: outlines drawn on a view's window canvas in the inverting pen mode (6), so that
// drawing the same outline a second time restores the window exactly.  The bands draw with the
// black pen (mode 6 with it is the plain inversion) and give the canvas back its pen record and
// selected pen.  Every function does nothing for a null canvas.  GUI thread only.
#pragma once

#include "platform/windef.h"

class TCanvas;

namespace paint {

// Sets the canvas pen mode for its scope and restores the previous one at the end.
class pen_mode_scope {
public:
    pen_mode_scope(TCanvas* canvas, int mode);
    ~pen_mode_scope();
    pen_mode_scope(const pen_mode_scope&) = delete;
    pen_mode_scope& operator=(const pen_mode_scope&) = delete;

private:
    TCanvas* canvas_;
    int previous_ = 0;
};

// The pen mode of rubber bands.
constexpr int RUBBER_BAND_PEN_MODE = 6;

// The four sides of the rectangle: from the corner (left, top) down, across, up and back.
void draw_rect_band(TCanvas* canvas, const RECT& rect);
// The ellipse inscribed in the rectangle, with a hollow brush.
void draw_ellipse_band(TCanvas* canvas, const RECT& rect);
// One segment.
void draw_line_band(TCanvas* canvas, int x1, int y1, int x2, int y2);

} // namespace paint
