// How well a cubic follows the dark lines of a picture, for fitting the handles of the
// line-following polyline: the darkness of the picture at points along the cubic, each point
// scoring up to 100 over dark pixels (up to 50 over the reference layer's lines) and -51 over
// white paper (-1 over an empty reference), with extra losses for halves that run over paper.
//
// Darkness is 255 minus the luma of the composite display pixel (the grey level in the
// grayscale edition); with a reference layer it is that layer's alpha.
#pragma once

#include "foundation/points.h"

namespace paint {

class CPicture;

// The line strength at picture pixel (x, y): the reference layer's alpha when the picture has a
// reference layer, else 255 - luma of the display pixel.  The pixel must lie in the picture.
int line_darkness(CPicture* picture, int x, int y);

// The score of the cubic of the integer control points (x0, y0, .. x3, y3, in 1/256 pixel) at
// the depth: at depth 0 the sample at the first control point's pixel (0 outside the picture;
// the reference layer's alpha up to 50, -1 where it is 0; else the darkness up to 100, -51
// where it is 0); at depth d the halves' scores at depth d - 1 added, a sum below -200 losing
// another 200 and then a sum below -100 another 100.
int bezier_line_score(const int* points, CPicture* picture, int depth);

// One candidate cubic of the handle fit.
class m_bezier {
public:
    m_bezier(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3);

    // bezier_line_score of the integer points, kept in `value` and returned.
    int score(CPicture* picture, int depth);

    c_dpoint points[4];
    // The points times 256, truncated: x0, y0, .. x3, y3.
    int fixed[8];
    int value = 0;
};

} // namespace paint
