// Where the dabs of a stroke fall: the straight piece with its area, the distance walker, the
// spray walker, the curve through the last four points, cubic pieces, engine lines, and the
// snapshot of a corrected stroke's provisional tail.
#include "brush/brush_engine.h"
#include "brush/brush_params_read.h"
#include "brush/brush_type.h"
#include "brush/ruler_snap.h"
#include "brush/brush_options.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "foundation/geometry.h"
#include "raster/pen_points.h"
#include "raster/tile_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace paint {

namespace {

// Turns stroke points into dab positions and keeps a provisional tail reversible. curve_segment
// holds the latest points and emits a cubic, which bezier_piece halves into short chords for
// straight_segment; that prepares the canvas area and passes the chord to the distance or the
// spray walker. line_segment is a separate way in, with its own walker and widths in place of
// pressure. The spacing accumulator lives across pieces, so pieces must arrive in stroke order.
// While a backup is active, ensure_area copies a tile before its first change, and the tail can be
// taken back from those copies.
constexpr double TANGENT = 0.3889;
// A cubic is halved at most this often: a span of a million pixels is then below 0.5 px.
constexpr int MAX_BEZIER_DEPTH = 22;
// The side of a square tile in cells. One tile copy holds 64 * 64 * 6 values, 49152 bytes.
constexpr int TILE = 64;

// Maps a pressure to a table index from 0 to 4096. The negated test also sends a value that is not
// a number to 0.
int curve_index(double p)
{
    if (!(p > 0))
        return 0;
    if (p >= 4096)
        return 4096;
    return static_cast<int>(p);
}

// The setting is cut to a whole number first: radius 16 with 32.7 gives 16 * 32 / 128 = 4. A
// setting below 1 gives 0, which makes the distance walkers stop.
double spacing_of(const c_brush* b, double r)
{
    return r * static_cast<int>(bp::d(b, BP_SPACING)) / 128;
}

// A thirty-second of the spacing, so a dab lands close to its due distance: spacing 4 walks in
// steps of 0.125. The lower bound limits the number of steps for tiny spacings.
double walk_step(double s)
{
    const double w = s / 32;
    return w < 0.02 ? 0.02 : w;
}

struct vec2 {
    double x, y;
};

// A zero vector stays zero instead of dividing by zero; curve_segment then gets a tangent without
// length.
vec2 unit(double x, double y)
{
    const double l = std::sqrt(x * x + y * y);
    if (l == 0)
        return {0, 0};
    return {x / l, y / l};
}

// The corner factor of a tangent: full at a right angle or wider, shorter at sharper corners.
double corner(double ax, double ay, double bx, double by, double cx, double cy)
{
    double a = std::fabs(signed_angle(ax, ay, bx, by, cx, cy));
    if (a > M_PI)
        a = 2 * M_PI - a;
    // 45 degrees gives 0.5. An angle of exactly zero is left at the full factor, so it does not
    // wipe out the tangent.
    if (a > 0 && a < M_PI / 2)
        return a / (M_PI / 2);
    return 1;
}

// Pieces longer than this (a far point from a script or a stroke file) are walked only where
// they can reach the picture; shorter ones, every piece of a hand-drawn stroke, whole.
constexpr double LONG_PIECE = 1e6;

// The part t0 .. t1 (0 <= t0 <= t1 <= 1) of the piece inside the rectangle; false when none
// (Liang-Barsky).
bool clip_piece(double x0, double y0, double x1, double y1, double left, double top, double right,
                double bottom, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // The piece runs parallel to this edge: it is either wholly outside or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the piece is entering across this edge, a positive one leaving. From
        // x -10 to 10 with left 0, p is -20 and q is -10, so t0 becomes 0.5.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

// Shortens a very long piece to the part that can reach the picture (with the margin); false
// when no part can.
bool reachable_part(const CPicture* pic, double margin, double& x0, double& y0, double& v0, double& x1,
                    double& y1, double& v1)
{
    const double L = std::hypot(x1 - x0, y1 - y0);
    if (!(L > LONG_PIECE))
        return true;
    double a, b;
    if (!clip_piece(x0, y0, x1, y1, -margin, -margin, pic->width + margin, pic->height + margin, a, b))
        return false;
    // Both new ends are worked out before anything is assigned, since the parameters are
    // references and the second end still needs the old first one. The value runs along: 0 to 4096
    // cut at a quarter starts at 1024.
    const double nx0 = x0 + (x1 - x0) * a, ny0 = y0 + (y1 - y0) * a, nv0 = v0 + (v1 - v0) * a;
    const double nx1 = x0 + (x1 - x0) * b, ny1 = y0 + (y1 - y0) * b, nv1 = v0 + (v1 - v0) * b;
    x0 = nx0;
    y0 = ny0;
    v0 = nv0;
    x1 = nx1;
    y1 = ny1;
    v1 = nv1;
    return true;
}

// An int from a coordinate, bounded far outside any picture.
int bounded_int(double v)
{
    // Converting a double outside the int range is undefined, so it is bounded first; a value that
    // is not a number ends up at the lower bound.
    if (!(v > -1e9))
        return -1000000000;
    if (v > 1e9)
        return 1000000000;
    return static_cast<int>(v);
}

} // namespace

double c_brush_type::dab_radius(double p) const
{
    const c_brush* b = brush;
    if (b->pressure_flags & PRESSURE_SIZE_BIT)
        return pressure_radius(b->size / 2, engine->pressure_table(CURVE_SIZE)[curve_index(p)],
                               bp::d(b, BP_MIN_SIZE), b->antialias);
    return b->size / 2;
}

double c_brush_type::dab_opacity(double p) const
{
    const c_brush* b = brush;
    const int full = bp::u(b, BP_OPACITY);
    int o = full;
    if (b->pressure_flags & PRESSURE_OPACITY_BIT) {
        // The product is formed in 64 bits. With full 200 and a table value of 2048 this is 100; a
        // minimum of 60 percent then lifts the result to 120.
        const int v = static_cast<int>(static_cast<long long>(full) *
                                       engine->pressure_table(CURVE_OPACITY)[curve_index(p)] / 4095);
        o = std::min(o, v);
    }
    const double floor = full * bp::d(b, BP_MIN_OPACITY) / 100;
    return std::max(static_cast<double>(o), floor);
}

// Blends the foreground towards the background by g parts in 4096. With g 1024, a channel of 60000
// against a background of 0 becomes 45000. The table must not exceed 4096, as the unsigned
// subtraction would wrap.
Rgb16 c_brush_type::background_mix(double p)
{
    const unsigned g = engine->pressure_table(CURVE_SUPPLEMENT_BACK)[curve_index(p)];
    const Rgb16 f = foreground16();
    if (g == 0)
        return f;
    const Rgb16 k = color16(get_back_color());
    auto mix = [g](unsigned a, unsigned b) { return static_cast<int>((a * (4096u - g) + b * g) / 4096u); };
    return set_color16(mix(f.r, k.r), mix(f.g, k.g), mix(f.b, k.b));
}

// ---- Straight pieces --------------------------------------------------------------------------

bool c_brush_type::straight_segment(double x0, double y0, double p0, double x1, double y1, double p1,
                                    double t0, double t1)
{
    const c_brush* b = brush;
    if (!b || !engine->picture())
        return true;
    const bool by_size = (b->pressure_flags & PRESSURE_SIZE_BIT) != 0;
    const double m = bp::d(b, BP_MIN_SIZE);
    const double r0 = pressure_radius(b->size / 2, by_size ? p0 : 4096, m, b->antialias);
    const double r1 = pressure_radius(b->size / 2, by_size ? p1 : 4096, m, b->antialias);
    // Taken from the whole piece before it is shortened, so the direction is current even if
    // nothing is drawn. A piece without length gets 0.
    stroke_direction = (x1 == x0 && y1 == y0) ? 0.0 : -std::atan2(y1 - y0, x1 - x0);
    if (!reachable_part(engine->picture(), b->size + 4, x0, y0, p0, x1, y1, p1))
        return true;
    // The box covers both end dabs plus 3 pixels: from x 10 to 50 with radius 5 it spans 2 to 58.
    // It must be prepared before the walkers place dabs, and render_dab checks its squares against
    // the stored copy.
    const int left = bounded_int(std::min(x0 - r0, x1 - r1) - 3);
    const int top = bounded_int(std::min(y0 - r0, y1 - r1) - 3);
    const int right = bounded_int(std::max(x0 + r0, x1 + r1) + 3);
    const int bottom = bounded_int(std::max(y0 + r0, y1 + r1) + 3);
    ensure_area(left, top, right - left, bottom - top);
    segment_box[0] = left;
    segment_box[1] = top;
    segment_box[2] = right;
    segment_box[3] = bottom;
    // A piece that starts at time 0 is walked by distance even with spray on.
    if (spray_on && t0 != 0)
        timed_segment(x0, y0, p0, x1, y1, p1, t0, t1);
    else
        spaced_segment(x0, y0, p0, x1, y1, p1);
    return true;
}

// Walks the piece in small steps and places a dab once the distance since the last one reaches the
// spacing. That distance carries over from the previous piece, so short chords together space like
// one line.
void c_brush_type::spaced_segment(double x0, double y0, double p0, double x1, double y1, double p1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double L = std::sqrt(dx * dx + dy * dy);
    if (!(L > 0))
        return;
    const c_brush* b = brush;
    double S = spacing_of(b, dab_radius(p0));
    if (!(S > 0))
        return;
    double W = walk_step(S);
    double ix = dx * W / L, iy = dy * W / L, ip = (p1 - p0) * W / L;
    const bool by_pressure = bp::i(b, BP_SPACING_BY_PRESSURE) != 0;
    CPicture* pic = engine->picture();
    c_paper* canvas = pic->get_paper();

    double travelled = 0, x = x0, y = y0, p = p0;
    while (travelled < L) {
        // A stamp brush puts its first dab down at once, at the start of the piece but with the
        // pressure of its end.
        if (brush_stamp && engine->first_dab) {
            spacing_accumulator = S;
            engine->first_dab = 0;
            p = p1;
        }
        // Spacing by pressure: the lower the pressure, the shorter the distance to the next dab.
        if (spacing_accumulator >= (by_pressure ? S * p / 4096 : S)) {
            const double R = dab_radius(p);
            current_opacity = dab_opacity(p);
            current_pressure = p;
            place_dab(canvas, x, y, R, background_mix(p));
            // Any overshoot is dropped, and the next gap follows from the radius of the dab just
            // placed, so the step and its increments are derived again.
            spacing_accumulator = 0;
            S = spacing_of(b, R);
            if (!(S > 0))
                return;
            W = walk_step(S);
            ix = dx * W / L;
            iy = dy * W / L;
            ip = (p1 - p0) * W / L;
        }
        // The last step counts only what is left of the piece. With length 1 and step 0.3 the sum
        // grows by 0.3 three times and then 0.1, so the true length is carried on.
        spacing_accumulator += std::min(W, L - travelled);
        travelled += W;
        x += ix;
        y += iy;
        p += ip;
    }
}

// Walks by time, one unit a step, so a slow stroke collects more dabs than a fast one over the
// same distance. next_spray_time outlives the piece and keeps the rhythm across chords.
void c_brush_type::timed_segment(double x0, double y0, double p0, double x1, double y1, double p1,
                                 double t0, double t1)
{
    const c_brush* b = brush;
    // A time span beyond a million units (times from a script) keeps its last million.
    if (t1 - t0 > LONG_PIECE) {
        // From 1000000 to 3000000, a is 0.5: position and pressure start at the middle, matching
        // the new start time.
        const double a = (t1 - LONG_PIECE - t0) / (t1 - t0);
        x0 += (x1 - x0) * a;
        y0 += (y1 - y0) * a;
        p0 += (p1 - p0) * a;
        t0 = t1 - LONG_PIECE;
    }
    const int n = static_cast<int>(t1 - t0);
    double ix = 0, iy = 0, ip = 0;
    // A span shorter than one unit has no whole steps. The increments stay 0, and the loop still
    // runs once at the start point.
    if (n != 0) {
        ix = (x1 - x0) / n;
        iy = (y1 - y0) / n;
        ip = (p1 - p0) / n;
    }
    c_paper* canvas = engine->picture()->get_paper();
    const int spacing = static_cast<int>(bp::d(b, BP_SPACING));
    double x = x0, y = y0, p = p0;
    for (double t = t0; t < t1; t += 1) {
        if (t >= next_spray_time) {
            const double R = dab_radius(p);
            current_opacity = dab_opacity(p);
            current_pressure = p;
            place_dab(canvas, x, y, R, foreground16());
            // The wait grows with the radius: spacing 50 and radius 10 give 5 units. It is at
            // least one unit, so a spacing of 0 still advances.
            next_spray_time = t + std::max(spacing * R / 100, 1.0);
        }
        x += ix;
        y += iy;
        p += ip;
    }
}

// ---- Curves -----------------------------------------------------------------------------------

void c_brush_type::curve_segment(double x, double y, double p, double t)
{
    // The curve runs one point behind the input, because the tangent at p2 needs the point after
    // it. In state 1 the point is just stored; in state 2 a point before p1 is made up by
    // reflection, and the code goes on to draw the first piece.
    if (curve_state == 1) {
        p2x = x;
        p2y = y;
        p2_time = t;
        curve_state = 2;
        return;
    }
    if (curve_state == 2) {
        const c_dpoint q = reflect_point(c_dpoint(p1x, p1y), c_dpoint(p2x, p2y), c_dpoint(x, y));
        p0x = q.x;
        p0y = q.y;
        curve_state = 3;
    }
    if (curve_state != 3)
        return;
    const vec2 u01 = unit(p1x - p0x, p1y - p0y);
    const vec2 u12 = unit(p2x - p1x, p2y - p1y);
    const vec2 u23 = unit(x - p2x, y - p2y);
    // The tangent at a point halves the angle between the directions in and out. For a full
    // reversal they cancel, and the control point falls onto the point itself.
    const vec2 T1 = unit(u01.x + u12.x, u01.y + u12.y);
    const vec2 T2 = unit(u12.x + u23.x, u12.y + u23.y);
    const double d = std::hypot(p2x - p1x, p2y - p1y);
    // A handle is bounded by the shorter neighbouring chord, which keeps a short piece beside a
    // long one from looping. Chords of 10 and 4 give 4 * 0.3889, about 1.56, before the corner
    // factor.
    double g = std::min(d, std::hypot(p1x - p0x, p1y - p0y)) * TANGENT;
    double h = std::min(d, std::hypot(x - p2x, y - p2y)) * TANGENT;
    g *= corner(p0x, p0y, p2x, p2y, p1x, p1y);
    h *= corner(p1x, p1y, x, y, p2x, p2y);
    bezier_segment(p1x, p1y, p1x + T1.x * g, p1y + T1.y * g, p2x - T2.x * h, p2y - T2.y * h, p2x, p2y,
                   curve_pressure, p, p1_time, p2_time);
    // Moves the window on by one point. The oldest is overwritten first, so no point is lost, and
    // the kept pressure makes the next piece start where this one ended.
    p0x = p1x;
    p0y = p1y;
    p1x = p2x;
    p1y = p2y;
    p2x = x;
    p2y = y;
    p1_time = p2_time;
    p2_time = t;
    curve_pressure = p;
}

void c_brush_type::bezier_segment(double x0, double y0, double c1x, double c1y, double c2x, double c2y,
                                  double x3, double y3, double p0, double p3, double t0, double t3)
{
    // A point that is not finite can never be reached: nothing is drawn.
    const double v[] = {x0, y0, c1x, c1y, c2x, c2y, x3, y3, p0, p3, t0, t3};
    for (double d : v)
        if (!std::isfinite(d))
            return;
    bezier_piece(x0, y0, c1x, c1y, c2x, c2y, x3, y3, p0, p3, t0, t3, 0);
}

void c_brush_type::bezier_piece(double x0, double y0, double c1x, double c1y, double c2x, double c2y,
                                double x3, double y3, double p0, double p3, double t0, double t3, int depth)
{
    CPicture* pic = engine->picture();
    if (!pic || !brush)
        return;
    const double s = brush->size;
    const int lo = static_cast<int>(-s);
    const int right = static_cast<int>(pic->width + s);
    const int bottom = static_cast<int>(pic->height + s);
    // A cubic stays within the hull of its four points, so when they all lie beyond the same side
    // by more than the brush size, no dab can reach the picture.
    if ((x0 < lo && c1x < lo && c2x < lo && x3 < lo) || (y0 < lo && c1y < lo && c2y < lo && y3 < lo) ||
        (x0 > right && c1x > right && c2x > right && x3 > right) ||
        (y0 > bottom && c1y > bottom && c2y > bottom && y3 > bottom))
        return;
    // Huge control points (a degenerate reflection) take many halvings: the depth bound ends
    // them.
    if ((std::fabs(x3 - x0) < 0.5 && std::fabs(y3 - y0) < 0.5) || depth >= MAX_BEZIER_DEPTH) {
        c_pen_points* capture = engine->capture();
        // Records the flattened curve, adding a start point once it is more than 3 pixels from the
        // last one. An empty list is left alone, and provisional pieces are not recorded.
        if (capture && capture->points.size() > 0 && !backup_active) {
            const c_pen_point* last = capture->points.at(capture->points.size() - 1);
            const double ex = x0 - last->x, ey = y0 - last->y;
            if (ex * ex + ey * ey > 9)
                capture->add_point(x0, y0, p0, t0);
        }
        straight_segment(x0, y0, p0, x3, y3, p3, t0, t3);
        return;
    }
    // Splits the cubic at its middle by repeated averaging. Both halves share the point m, so
    // there is no gap, and the first half is drawn first because the walkers carry their distance
    // and spray time forward.
    const double ax = (x0 + c1x) / 2, ay = (y0 + c1y) / 2;
    const double bx = (c1x + c2x) / 2, by = (c1y + c2y) / 2;
    const double cx = (c2x + x3) / 2, cy = (c2y + y3) / 2;
    const double abx = (ax + bx) / 2, aby = (ay + by) / 2;
    const double bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
    const double mx = (abx + bcx) / 2, my = (aby + bcy) / 2;
    const double pm = (p0 + p3) / 2, tm = (t0 + t3) / 2;
    bezier_piece(x0, y0, ax, ay, abx, aby, mx, my, p0, pm, t0, tm, depth + 1);
    bezier_piece(mx, my, bcx, bcy, cx, cy, x3, y3, pm, p3, tm, t3, depth + 1);
}

// ---- Engine lines -----------------------------------------------------------------------------

bool c_brush_type::line_segment(double x0, double y0, double w0, double x1, double y1, double w1)
{
    if (!brush || !engine->picture())
        return true;
    // The inputs are widths, and the walker takes radii, so they are halved here and again in the
    // call below.
    const double g = std::max(w0, w1) / 2;
    if (!reachable_part(engine->picture(), g + 4, x0, y0, w0, x1, y1, w1))
        return true;
    const int left = bounded_int(std::trunc(std::min(x0, x1)) - g - 2);
    const int top = bounded_int(std::trunc(std::min(y0, y1)) - g - 2);
    const int right = bounded_int(std::trunc(std::max(x0, x1)) + 2 * g + 4);
    const int bottom = bounded_int(std::trunc(std::max(y0, y1)) + 2 * g + 4);
    ensure_area(left, top, right - left, bottom - top);
    line_walk(x0, y0, w0 / 2, x1, y1, w1 / 2);
    return true;
}

// Like spaced_segment, but the radius runs evenly between the ends and opacity is the brush's own
// setting without a pressure curve. Position and radius are computed from the distance travelled,
// so rounding does not build up: from radius 2 to 6, halfway gives 4.
void c_brush_type::line_walk(double x0, double y0, double r0, double x1, double y1, double r1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double L = std::sqrt(dx * dx + dy * dy);
    if (!(L > 0))
        return;
    const c_brush* b = brush;
    c_paper* canvas = engine->picture()->get_paper();
    double S = spacing_of(b, r0);
    if (!(S > 0))
        return;
    double W = walk_step(S);
    double travelled = 0, x = x0, y = y0, r = r0;
    while (travelled < L) {
        if (spacing_accumulator > S) {
            current_opacity = bp::u(b, BP_OPACITY);
            place_dab(canvas, x, y, r, foreground16());
            spacing_accumulator = 0;
            S = spacing_of(b, r);
            if (!(S > 0))
                return;
            W = walk_step(S);
        }
        spacing_accumulator += std::min(W, L - travelled);
        travelled += W;
        x = x0 + dx * travelled / L;
        y = y0 + dy * travelled / L;
        r = r0 + (r1 - r0) * travelled / L;
    }
}

// ---- The provisional tail ---------------------------------------------------------------------

void c_brush_type::snapshot_state()
{
    // A second call must not replace the saved state, which marks where the provisional tail
    // began.
    if (backup_active)
        return;
    backup_active = true;
    snapshot.curve_state = curve_state;
    snapshot.p0x = p0x;
    snapshot.p0y = p0y;
    snapshot.p1x = p1x;
    snapshot.p1y = p1y;
    snapshot.p2x = p2x;
    snapshot.p2y = p2y;
    snapshot.p1_time = p1_time;
    snapshot.p2_time = p2_time;
    snapshot.curve_pressure = curve_pressure;
    snapshot.spacing_accumulator = spacing_accumulator;
}

void c_brush_type::restore_state()
{
    if (!backup_active)
        return;
    // Repeating the last point supplies the look-ahead that the waiting piece needs, so the tail
    // is drawn to its end. The backup is still active here, so the tiles this touches are copied
    // first and the points are not captured.
    if (curve_on && !engine->stroke_finished)
        for (int i = 0; i < 3; ++i)
            curve_segment(p2x, p2y, curve_pressure, p2_time);
    curve_state = snapshot.curve_state;
    p0x = snapshot.p0x;
    p0y = snapshot.p0y;
    p1x = snapshot.p1x;
    p1y = snapshot.p1y;
    p2x = snapshot.p2x;
    p2y = snapshot.p2y;
    p1_time = snapshot.p1_time;
    p2_time = snapshot.p2_time;
    curve_pressure = snapshot.curve_pressure;
    spacing_accumulator = snapshot.spacing_accumulator;
    backup_active = false;
}

// Must run before the area is painted. A filled slot is skipped, so it keeps the tile as it was
// before the first provisional change, however many dabs follow.
bool c_brush_type::ensure_area(int x, int y, int w, int h)
{
    CPicture* pic = engine->picture();
    if (!pic)
        return true;
    pic->commit_area(x, y, w, h);
    if (!backup_active)
        return true;
    c_paper* paper = pic->get_paper();
    be_bitmap* bitmap = paper ? paper->bitmap : nullptr;
    if (!bitmap)
        return true;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, pic->width), y1 = std::min(y + h, pic->height);
    if (x1 <= x0 || y1 <= y0)
        return true;
    // The right and bottom edges are exclusive, hence the - 1: an x1 of 128 ends in tile 1, not
    // tile 2.
    const int tx1 = std::min((x1 - 1) / TILE, pic->tiles_across - 1);
    const int ty1 = std::min((y1 - 1) / TILE, pic->tiles_down - 1);
    for (int ty = y0 / TILE; ty <= ty1; ++ty)
        for (int tx = x0 / TILE; tx <= tx1; ++tx) {
            std::uint16_t** slot = paper->tile_snapshot(tx, ty);
            if (*slot)
                continue;
            const std::size_t row_bytes = TILE * CELL_VALUES * sizeof(std::uint16_t);
            auto* copy = static_cast<std::uint16_t*>(std::malloc(row_bytes * TILE));
            if (!copy)
                throw qv_bad_alloc();
            // Whole tiles are copied even where the picture ends inside one, so the bitmap's rows
            // have to extend to the tile edge. The slot is filled after the copy is complete.
            for (int j = 0; j < TILE; ++j)
                std::memcpy(copy + j * TILE * CELL_VALUES, bitmap->pixel(tx * TILE, ty * TILE + j), row_bytes);
            *slot = copy;
        }
    return true;
}

// Accepts the provisional tail: the canvas stays as painted and the copies are freed. Empty slots
// are harmless, since free takes null.
void c_brush_type::discard_backup_tiles()
{
    backup_active = false;
    CPicture* pic = engine->picture();
    c_paper* paper = pic ? pic->get_paper() : nullptr;
    if (!paper)
        return;
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx) {
            std::uint16_t** slot = paper->tile_snapshot(tx, ty);
            std::free(*slot);
            *slot = nullptr;
        }
}

// Puts the copied tiles back on the canvas. This handles pixels alone; the curve and spacing
// values come back through restore_state, which also ends the backup.
void c_brush_type::restore_backup_tiles()
{
    CPicture* pic = engine->picture();
    if (!pic)
        return;
    c_paper* paper = pic->get_paper();
    if (!paper)
        return;
    be_bitmap* bitmap = paper->bitmap;
    const std::size_t row_bytes = TILE * CELL_VALUES * sizeof(std::uint16_t);
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx) {
            std::uint16_t** slot = paper->tile_snapshot(tx, ty);
            if (!*slot)
                continue;
            if (bitmap) {
                pic->commit_area(tx * TILE, ty * TILE, TILE, TILE);
                for (int j = 0; j < TILE; ++j)
                    std::memcpy(bitmap->pixel(tx * TILE, ty * TILE + j), *slot + j * TILE * CELL_VALUES,
                                row_bytes);
            }
            // Emptying the slot lets ensure_area take a new copy the next time this tile changes
            // during a backup.
            std::free(*slot);
            *slot = nullptr;
        }
}

} // namespace paint
