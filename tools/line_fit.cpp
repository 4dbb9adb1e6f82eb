// Scoring cubics against the dark lines of a picture.
#include "tools/line_fit.h"

#include "color/color_mgr.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "raster/tiles.h"

#include <algorithm>

namespace paint {

namespace {

// Scores how well a cubic runs along dark pixels, by sampling it at points and adding the samples
// up. An m_bezier turns its control points into 1/256 pixel integers, and bezier_line_score halves
// the curve until depth 0, where sample reads one pixel. A reference layer, when present, replaces
// the display pixels as the source.
constexpr int FIXED = 256;
constexpr int DISPLAY_CAP = 100;
constexpr int DISPLAY_PAPER = -51;
constexpr int REFERENCE_CAP = 50;
constexpr int REFERENCE_EMPTY = -1;

int reference_alpha(const Layer* layer, int x, int y)
{
    c_tile_reader r(layer->find_raster_tile(x / TILE_SIZE, y / TILE_SIZE));
    // A reader without pixels counts as alpha 0, so it scores like an empty spot.
    return r.pixels ? r.pixel(x % TILE_SIZE, y % TILE_SIZE)[PIXEL_BYTES - 1] : 0;
}

int sample(CPicture* picture, int x, int y)
{
    // This must precede both reads, which take the coordinates as they are.
    if (x < 0 || y < 0 || x >= picture->width || y >= picture->height)
        return 0;
    if (const Layer* reference = picture->get_reference_layer()) {
        const int s = std::min(reference_alpha(reference, x, y), REFERENCE_CAP);
        return s == 0 ? REFERENCE_EMPTY : s;
    }
    const int s = std::min(255 - luma(picture->get_display_pixel(x, y)), DISPLAY_CAP);
    return s == 0 ? DISPLAY_PAPER : s;
}

} // namespace

int line_darkness(CPicture* picture, int x, int y)
{
    if (const Layer* reference = picture->get_reference_layer())
        return reference_alpha(reference, x, y);
    return 255 - luma(picture->get_display_pixel(x, y));
}

int bezier_line_score(const int* p, CPicture* picture, int depth)
{
    // Depth d takes 2^d samples, each at a piece's first point, so the cubic's own end point is
    // never read.
    if (depth <= 0)
        return sample(picture, p[0] / FIXED, p[1] / FIXED);
    int left[8], right[8];
    for (int c = 0; c < 2; ++c) {
        const int ab = (p[c] + p[2 + c]) / 2, bc = (p[2 + c] + p[4 + c]) / 2, cd = (p[4 + c] + p[6 + c]) / 2;
        const int abc = (ab + bc) / 2, bcd = (bc + cd) / 2;
        const int mid = (abc + bcd) / 2;
        left[c] = p[c];
        left[2 + c] = ab;
        left[4 + c] = abc;
        left[6 + c] = mid;
        right[c] = mid;
        right[2 + c] = bcd;
        right[4 + c] = cd;
        right[6 + c] = p[6 + c];
    }
    int s = bezier_line_score(left, picture, depth - 1) + bezier_line_score(right, picture, depth - 1);
    // Two paper samples give -102, which becomes -202; two such halves give -404, then -604, then
    // -704.
    if (s < -200)
        s -= 200;
    if (s < -100)
        s -= 100;
    return s;
}

m_bezier::m_bezier(const c_dpoint& p0, const c_dpoint& p1, const c_dpoint& p2, const c_dpoint& p3)
    : points{p0, p1, p2, p3}
{
    // Converted only here: later changes to points do not reach score.
    for (int i = 0; i < 4; ++i) {
        fixed[2 * i] = static_cast<int>(points[i].x * FIXED);
        fixed[2 * i + 1] = static_cast<int>(points[i].y * FIXED);
    }
}

int m_bezier::score(CPicture* picture, int depth)
{
    value = bezier_line_score(fixed, picture, depth);
    return value;
}

} // namespace paint
