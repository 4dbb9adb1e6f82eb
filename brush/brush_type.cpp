// The brush type's stroke entry points, its paint-operation hooks and the placement of a dab
// (lattice snap and the single-pixel rule).
#include "brush/brush_type.h"

#include "brush/brush_engine.h"
#include "brush/brush_params_read.h"
#include "brush/ruler_snap.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "raster/pen_points.h"
#include "seams/tools/tool_modes.h"
#include "seams/tools/tool_seam.h"

#include <algorithm>
#include <cmath>

namespace paint {

// Adds the share of r that pressure controls to a fixed share of m percent: with r 10, m 20 and t
// 2048 that is 2 + 4 = 6.
double pressure_radius(double r, double t, double m, int aa)
{
    double v = r * m / 100 + r * (1 - m / 100) * t / 4096;
    if (v > r)
        v = r;
    // Applied after the cap, so it wins over r: without antialiasing a radius of 0.3 becomes 0.5,
    // which place_dab still treats as a single pixel.
    if (aa == 0 && v < 0.5)
        v = 0.5;
    return v;
}

c_brush_type::c_brush_type(int id) : type_id(id) {}

c_brush_type::~c_brush_type() = default;

Rgb c_brush_type::foreground_color()
{
    return get_select_color();
}

Rgb16 c_brush_type::foreground16()
{
    return color16(foreground_color());
}

void c_brush_type::init_paint_record(c_dab_row* row, const Rgb16& colour)
{
    engine->init_dab_row(row, colour);
}

std::uint16_t* c_brush_type::paint_color_ref()
{
    return engine->paint_color;
}

// ---- Paint operation ------------------------------------------------------------------------

void c_brush_type::begin_paint_hook()
{
    discard_backup_tiles();
    brush = engine->operation_brush();
    first_small = true;
    dab_kernel = engine->dab_kernel();
    first_mix = true;
    particle_steps = 0;
}

void c_brush_type::end_paint_hook()
{
    // first_small is true when nothing is held back: no small dab came, or a larger one followed
    // it.
    if (first_small || ::get_brush_draw_mode() == BRUSH_FREEHAND)
        return;
    CPicture* pic = engine->picture();
    if (!pic)
        return;
    // place_dab kept the pixel and the radius but not the colour, so the colour is fetched anew.
    dab_symmetry(pic->get_paper(), pending_small[0], pending_small[1], pending_radius, foreground16());
}

// ---- Strokes --------------------------------------------------------------------------------

void c_brush_type::stroke_begin(double x, double y, double p, double t)
{
    last_x = x;
    last_y = y;
    last_pressure = p;
    // The curve works from four points, so the one before the start is made up: a stroke from (10,
    // 20) gets (9, 19).
    p0x = x - 1;
    p0y = y - 1;
    p1x = x;
    p1y = y;
    curve_pressure = p;
    p1_time = t;
    curve_state = 1;
    const c_brush* b = brush ? brush : engine->operation_brush();
    // stroke_point and the stroke's end go by this stored flag, so a stroke begun as a curve is
    // also finished as one.
    curve_on = b && bp::i(b, BP_CURVE_INTERPOLATION) != 0;
    spray_on = b && bp::i(b, BP_SPRAY) != 0;
    next_spray_time = t;
    dab_kernel = engine->dab_kernel();
}

void c_brush_type::stroke_point(double x, double y, double p, double t)
{
    last_x = x;
    last_y = y;
    last_pressure = p;
    if (curve_on) {
        curve_segment(x, y, p, t);
        return;
    }
    // Without the curve, p1, curve_pressure and p1_time hold the previous packet, so they move on
    // only after the piece is drawn.
    straight_segment(p1x, p1y, curve_pressure, x, y, p, p1_time, t);
    p1x = x;
    p1y = y;
    curve_pressure = p;
    p1_time = t;
}

void c_brush_type::stroke_end(double x, double y, double p, double t)
{
    // The curve lags behind the packets: its last piece is still due and needs one more point,
    // which reflect_point derives from the three held ones. Straight strokes are already drawn up
    // to their last packet.
    if (!curve_on || curve_state != 3)
        return;
    const c_dpoint q = reflect_point(c_dpoint(p1x, p1y), c_dpoint(p2x, p2y), c_dpoint(p0x, p0y));
    curve_segment(q.x, q.y, 1, t);
    curve_state = 0;
    engine->refresh_view();
}

void c_brush_type::stroke_abort(double x, double y, double p, double t)
{
    if (!curve_on)
        return;
    if (curve_state > 2) {
        const c_dpoint q = reflect_point(c_dpoint(p1x, p1y), c_dpoint(p2x, p2y), c_dpoint(p0x, p0y));
        curve_segment(q.x, q.y, 1, t);
        engine->refresh_view();
    }
    curve_state = 0;
}

void c_brush_type::save_stroke_start(c_stroke_start& start) const
{
    // restore_stroke_start must cover the same five values, or a replay would start from another
    // spacing or rotation than the recorded stroke did.
    start.spacing = spacing_accumulator;
    start.sin_phase = sin_phase;
    start.cos_phase = cos_phase;
    start.rotation_step_sum = rot_step_sum;
    start.rotation_step_last = rot_step_last;
}

void c_brush_type::restore_stroke_start(const c_stroke_start& start)
{
    spacing_accumulator = start.spacing;
    sin_phase = start.sin_phase;
    cos_phase = start.cos_phase;
    rot_step_sum = start.rotation_step_sum;
    rot_step_last = start.rotation_step_last;
}

// ---- Placement --------------------------------------------------------------------------------

void c_brush_type::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    const c_brush* b = brush;
    if (!b)
        return;
    const int X = static_cast<int>(x);
    const int Y = static_cast<int>(y);

    // Half the lattice setting in whole pixels: 9 gives 4, and half pressure brings that down to
    // 2. At 0 the snap is skipped.
    int d = static_cast<int>(bp::d(b, BP_LATTICE) / 2);
    if (bp::i(b, BP_LATTICE_BY_PRESSURE) != 0)
        d = static_cast<int>(d * pressure_fraction());
    if (d > 0) {
        const double h = d / 2.0;
        const double s = bp::d(b, BP_LATTICE_SNAP);
        const double c = std::sqrt(0.5);
        const double ax = x + h, ay = y + h;
        // Rotated by +45 degrees, snapped down to the grid, rotated back.
        double rx = ax * c - ay * c, ry = ax * c + ay * c;
        // floor, unlike a cast, keeps the cells equal across zero: with d at 4, -1 goes to -4 and
        // not to 0.
        rx = std::floor(rx / d) * d;
        ry = std::floor(ry / d) * d;
        const double bx = rx * c + ry * c, by = -rx * c + ry * c;
        // s blends two positions: 1 takes the grid point, 0 the unsnapped point moved by h.
        x = bx * s + ax * (1 - s);
        y = by * s + ay * (1 - s);
    }

    // Single pixels are drawn one step late, so that corners can be left out. With (5, 5) drawn
    // and (6, 5) pending, a dab at (6, 6) replaces the pending one and the corner stays unpainted;
    // a dab at (7, 5) instead draws (6, 5) and becomes pending itself.
    if (b->antialias == 0 && r <= 0.5) {
        if (first_small) {
            dab_symmetry(canvas, X, Y, r, colour);
            first_small = false;
            drawn_small[0] = pending_small[0] = X;
            drawn_small[1] = pending_small[1] = Y;
            drawn_radius = pending_radius = r;
        } else if (pending_small[0] == X && pending_small[1] == Y) {
        } else if (std::abs(drawn_small[0] - X) == 1 && std::abs(drawn_small[1] - Y) == 1 &&
                   (pending_small[0] == X || pending_small[1] == Y)) {
            // The pending pixel would be the corner of an L between the last drawn pixel and
            // its diagonal neighbour.
            pending_small[0] = X;
            pending_small[1] = Y;
            pending_radius = r;
        } else {
            dab_symmetry(canvas, pending_small[0], pending_small[1], pending_radius, colour);
            drawn_small[0] = pending_small[0];
            drawn_small[1] = pending_small[1];
            drawn_radius = pending_radius;
            pending_small[0] = X;
            pending_small[1] = Y;
            pending_radius = r;
        }
        return;
    }
    dab_symmetry(canvas, x, y, r, colour);
    // A larger dab ends the run of single pixels, so the next small one is drawn at once.
    first_small = true;
}

} // namespace paint
