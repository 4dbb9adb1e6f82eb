// The plain, hatching, flat, ring and seek placements.
#include "brush/bt_t.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "document/paper.h"
#include "document/picture.h"

#include <cmath>

namespace paint {

// ---- t2: plain dabs -----------------------------------------------------------------------------

void c_bt_t2::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    dab_symmetry(canvas, x, y, r, colour);
}

// ---- t3: hatching -------------------------------------------------------------------------------

c_bt_t3::~c_bt_t3()
{
    delete_all(points);
}

void c_bt_t3::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    // The opacity is stored with the dab because current_opacity can differ from dab to dab, and
    // end_paint_hook needs the value each one was drawn with.
    points.push_back(new c_bt_point(x, y, r, current_opacity));
    painted.take(engine->picture());
    last_color = colour;
    c_brush_type::place_dab(canvas, x, y, r, colour);
}

void c_bt_t3::begin_paint_hook()
{
    c_brush_type::begin_paint_hook();
    // Only a click leaves points behind, since the other ways out of end_paint_hook empty the
    // list.
    if (!points.empty() && !painted.is(engine->picture()))
        delete_all(points);
}

void c_bt_t3::end_paint_hook()
{
    if (points.empty())
        return;
    const c_bt_point* first = points[0];
    const c_bt_point* last = points[points.size() - 1];
    // Two equal ends give no direction to hatch across. A stroke that closes exactly on its
    // starting point also stops here.
    if (first->x == last->x && first->y == last->y)
        return;
    // The working canvas of the picture painted now: the canvas of the operation's own dabs,
    // and of a click's left-over points (begin_paint_hook dropped those of other pictures).
    CPicture* pic = engine->picture();
    c_paper* canvas = pic ? pic->get_paper() : nullptr;
    if (canvas && brush) {
        // A quarter turn from the stroke's overall direction, so the copies shift sideways. For a
        // stroke from (0, 0) to (10, 0) at size 10, a is a quarter turn, step is 7 and the copies
        // lie 7, 14 and 21 above and below.
        const double a = std::atan2(last->y - first->y, last->x - first->x) + M_PI / 2;
        const double step = HATCH_STEP * brush->size;
        for (int i = -HATCH_REACH; i <= HATCH_REACH; ++i) {
            if (i == 0)
                continue;
            const double dx = step * i * std::cos(a), dy = step * i * std::sin(a);
            for (int k = 0; k < points.size(); ++k) {
                const c_bt_point* p = points[k];
                current_opacity = p->opacity;
                // Calls the base placement, not this class's own: that one would append to points
                // while this loop walks it, and the loop would not end.
                c_brush_type::place_dab(canvas, p->x + dx, p->y + dy, p->radius, last_color);
            }
        }
    }
    // Reached without a canvas or brush too; the points are then dropped undrawn.
    delete_all(points);
}

// ---- t4: the flat brush -------------------------------------------------------------------------

void c_bt_t4::begin_paint_hook()
{
    skip_next = true;
    c_brush_type::begin_paint_hook();
}

void c_bt_t4::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (skip_next) {
        skip_next = false;
        // The first dab has no earlier position to take a direction from, so it only supplies one
        // for the second.
        last_position = c_dpoint(x, y);
        return;
    }
    // With no movement atan2 would return 0 and lay the row at an arbitrary angle.
    if (x == last_position.x && y == last_position.y)
        return;
    const double a = std::atan2(last_position.y - y, last_position.x - x) + M_PI / 2;
    // At r = 10 neighbouring dabs are 4 apart and the row reaches 24 to each side of the pen,
    // before the radius of the end dabs.
    const double e = 0.4 * r;
    const double ex = e * std::cos(a), ey = e * std::sin(a);
    for (int k = -6; k <= 6; ++k)
        c_brush_type::place_dab(canvas, x + ex * k, y + ey * k, r, colour);
    // The way back repeats the same 13 spots, so a moved pen costs 26 base dabs, with the far end
    // drawn twice running.
    for (int k = 6; k >= -6; --k)
        c_brush_type::place_dab(canvas, x + ex * k, y + ey * k, r, colour);
    last_position = c_dpoint(x, y);
}

// ---- t5: the ring -------------------------------------------------------------------------------

void c_bt_t5::begin_paint_hook()
{
    skip_next = true;
    c_brush_type::begin_paint_hook();
}

void c_bt_t5::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (skip_next) {
        skip_next = false;
        return;
    }
    const double a = std::atan2(last_position.y - y, last_position.x - x);
    const double s = brush ? brush->size : 0.0;
    for (int k = 0; k < RING_DABS; ++k) {
        const double t = a + k * M_PI / 6;
        // Both the circle and the dabs take the brush size; the r passed in is not used.
        c_brush_type::place_dab(canvas, x + s * std::cos(t), y + s * std::sin(t), s, colour);
    }
    last_position = c_dpoint(x, y);
}

// ---- t6: seek -----------------------------------------------------------------------------------

c_dpoint c_bt_t6::nearest_emptiest(const c_paper* canvas, double x, double y, double r)
{
    c_dpoint best(x, y);
    CPicture* pic = engine->picture();
    if (!pic || !canvas || !canvas->bitmap)
        return best;
    // At r = 35 the step is 3 and each axis has 24 stops, from -35 to 34, so at most 576 cells are
    // scored however large the dab; below r = 20 the step is 1.
    const int g = r / 10 < 1 ? 1 : static_cast<int>(r / 10);
    const int R = static_cast<int>(r);
    const double reach = std::trunc(r * r);
    double best_score = SEEK_WORST_SCORE;
    // The far edge R is left out. When r is below 1 the loops do not run and the caller's own
    // position is returned.
    for (int dy = -R; dy < R; dy += g) {
        const int v = static_cast<int>(y + dy);
        if (v < 0 || v >= pic->height)
            continue;
        for (int dx = -R; dx < R; dx += g) {
            const int u = static_cast<int>(x + dx);
            if (u < 0 || u >= pic->width)
                continue;
            const double w = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
            // Distance and coverage trade off: an empty cell 50 pixels away scores 2500 and beats
            // a cell under the pen with alpha 3000. Equal scores keep the cell met first, which is
            // the upper one, then the left one.
            const double score = w + canvas->bitmap->pixel(u, v)[PAPER_ALPHA];
            ++cells_scored;
            if (score < best_score && w < reach) {
                best = c_dpoint(u, v);
                best_score = score;
            }
        }
    }
    return best;
}

void c_bt_t6::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    // The cells scored are read from the working canvas: those beyond the piece the walker
    // prepared are brought in first.
    const int R = static_cast<int>(r);
    // The square is one cell wider than the scan on each side, to cover the rounding of x + dx. At
    // x = 50.5 and r = 10 it spans 39 to 61, while the scan reads 40 to 59.
    const int left = static_cast<int>(std::floor(x)) - R - 1, top = static_cast<int>(std::floor(y)) - R - 1;
    if (left < segment_box[0] || top < segment_box[1] || left + 2 * R + 3 > segment_box[2] ||
        top + 2 * R + 3 > segment_box[3])
        ensure_area(left, top, 2 * R + 3, 2 * R + 3);
    const c_dpoint at = nearest_emptiest(canvas, x, y, r);
    // At r = 14.9, R is 14 and the dab's radius 2; below r = 5 the division gives 0.
    c_brush_type::place_dab(canvas, at.x, at.y, (R * 2) / 10, colour);
}

} // namespace paint
