// The copies of a dab: rotational and mirror symmetry about the current view's centre or
// mirror line, the pattern tiling over the picture, and the inner dab of the border blend.
#include "brush/brush_options.h"
#include "brush/view_geometry.h"
#include "brush/brush_params_read.h"
#include "brush/brush_type.h"
#include "brush/paint_kernels.h"
#include "document/picture.h"
#include "brush/brush_engine.h"
#include "foundation/params.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

// Lowers v into (0, cell] by whole cells, answering the cells taken off; nothing for v <= cell.
int reduce_down(double& v, int cell)
{
    // The upper edge belongs to the cell: with a cell of 100, 250 becomes 50 and answers 2, while
    // 200 becomes 100 and answers 1, not 0 and 2.
    if (v <= cell)
        return 0;
    const int k = static_cast<int>(std::ceil(v / cell)) - 1;
    v -= static_cast<double>(k) * cell;
    return k;
}

// Raises a v <= 0 into (0, cell] by whole cells, answering the cells added.
int raise_up(double& v, int cell)
{
    if (v > 0)
        return 0;
    // The added 1 keeps the result above zero on exact multiples: with a cell of 100, 0 becomes
    // 100 (answer 1) and -100 becomes 100 (answer 2).
    const int k = static_cast<int>(std::floor(-v / cell)) + 1;
    v += static_cast<double>(k) * cell;
    return k;
}

} // namespace

// Each copy made here goes through dab_with_border, which tiles it again, so the counts multiply:
// 6 rotations with mirroring under a 4 by 4 tiling give 192 placements.
void c_brush_type::dab_symmetry(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    const c_view_geometry& view = current_view_geometry();
    const int n = prm::brush_rotation_count;
    const bool mirror = prm::brush_mirror;
    if (n > 1) {
        const double cx = view.center_x, cy = view.center_y;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            const double c = std::cos(a), s = std::sin(a);
            const double px = cx + (x - cx) * c - (y - cy) * s;
            const double py = cy + (x - cx) * s + (y - cy) * c;
            dab_with_border(canvas, px, py, r, colour);
            // With rotation on, the reflection is across the vertical line through the view
            // centre; mirror_angle and the mirror point serve only the path without rotation.
            if (mirror)
                dab_with_border(canvas, 2 * cx - px, py, r, colour);
        }
        return;
    }
    dab_with_border(canvas, x, y, r, colour);
    if (!mirror)
        return;
    const double t = view.mirror_angle;
    const double c = std::cos(t), s = std::sin(t);
    const double vx = x - view.mirror_x, vy = y - view.mirror_y;
    // Turns the offset by t, negates its x and turns it back below. At t = 0 with mirror_x = 100,
    // a dab at x = 130 gets its copy at 70.
    const double rx = -(vx * c - vy * s), ry = vx * s + vy * c;
    dab_with_border(canvas, rx * c + ry * s + view.mirror_x, -rx * s + ry * c + view.mirror_y, r, colour);
}

void c_brush_type::dab_with_border(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    CPicture* pic = engine->picture();
    if (!pic || !brush)
        return;
    double inner = -1;
    if (dab_kernel == kernel_border) {
        double w = bp::d(brush, BP_BORDER_WIDTH);
        if (bp::i(brush, BP_BORDER_BY_PRESSURE) != 0)
            w *= pressure_fraction();
        // The inner radius never drops below 0.4 r: for r = 10, a width of 3 gives 7 and a width
        // of 8 gives 4. The initial -1 means no inner dab.
        inner = std::max(0.4 * r, r - w);
    }
    auto dab = [&](double px, double py) {
        if (inner >= 0)
            render_dab(canvas, px, py, inner, colour, kernel_border_inner);
        render_dab(canvas, px, py, r, colour, nullptr);
    };

    const int W = pic->width, H = pic->height;
    const int mode = pattern_tiling_mode;
    const int div = mode == 1 ? 2 : 4;
    const int cw = W / div, ch = H / div;
    // A picture too small for a cell gets the dab once.
    if (mode < 1 || mode > 3 || cw <= 0 || ch <= 0) {
        dab(x, y);
        return;
    }
    if (mode == 1) {
        reduce_down(x, cw);
        if (y > 0)
            reduce_down(y, ch);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                double px = x + i * cw;
                if (px > W)
                    px -= W;
                dab(px, y + j * ch);
            }
        return;
    }
    if (mode == 2) {
        if (x > 0)
            reduce_down(x, cw);
        if (y > 0) {
            // Row j is drawn shifted right by j half cells, so the k rows taken off y are paid
            // back in x. With 100-pixel cells, (130, 150) reduces to (30, 50), then x goes to -20
            // and up to 80; row 1 puts it back at 80 + 50 = 130.
            const int k = reduce_down(y, ch);
            x -= static_cast<double>(k) * (cw / 2);
        }
        if (x < 0)
            x += std::ceil(-x / cw) * cw;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                double px = x + i * cw + (j * cw) / 2;
                if (px > W)
                    px -= W;
                dab(px, y + j * ch);
            }
        return;
    }
    // At most one of the two calls moves the value, so the sum is the distance in cells from the
    // first one, and its parity tells whether the dab lay in a mirrored cell.
    const int kx = reduce_down(x, cw) + raise_up(x, cw);
    const int ky = reduce_down(y, ch) + raise_up(y, ch);
    // Undoes the reflection applied in the loop, so that one copy lands on the original spot. With
    // cw = 100 and W = 400, x = 130 reduces to 30 and becomes 270; the copies end at 270, 330, 70
    // and 130.
    if (kx % 2 != 0)
        x = 3.0 * cw - x;
    if (ky % 2 != 0)
        y = 3.0 * ch - y;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            double px = x + i * cw, py = y + j * ch;
            if (px > W)
                px -= W;
            if (py > H)
                py -= H;
            // The second and fourth cells are reflected within themselves, 170 to 130 and 370 to
            // 330; the strict bounds leave copies on a cell edge in place.
            if (px > cw && px < 2 * cw)
                px = 3.0 * cw - px;
            else if (px > 3 * cw && px < 4 * cw)
                px = 7.0 * cw - px;
            if (py > ch && py < 2 * ch)
                py = 3.0 * ch - py;
            else if (py > 3 * ch && py < 4 * ch)
                py = 7.0 * ch - py;
            dab(px, py);
        }
}

} // namespace paint
