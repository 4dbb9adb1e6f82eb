// The pen-tilt navigation tools: rotate3 turns the view with the pen's azimuth, zoom3 zooms with
// its altitude, rotate zoom does both; the pressure (clamped to 20 .. 300) scales how strongly.
// A tap (a release soon after the press) resets: rotate3 unrotates about the pointer, zoom3 and
// rotate zoom fit the picture at 80 % of the window.
#include "tools/ctools.h"

#include "document/picture.h"
#include "foundation/geometry.h"
#include "platform/mmsystem.h"
#include "seams/tools/canvas_seam.h"
#include "tablet/tablet_context.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_family.h"

#include <cmath>
#include <cstdlib>

namespace paint {

namespace {

constexpr double PI = 3.141592653589793;
constexpr int PRESSURE_MIN = 20;
constexpr int PRESSURE_MAX = 300;
// Pointer movements beyond this (|dx| + |dy|) re-base the tilt zoom.
constexpr int REBASE_TRAVEL = 10;
// A release this soon after the press is a tap.
constexpr int ROTATE3_TAP_MS = 219;
constexpr int ZOOM3_TAP_MS = 219;
constexpr int ROTATE_ZOOM_TAP_MS = 249;

// The pen as the stroke input read it at a view point.
struct pen_reading {
    // Without a tablet the defaults stand: the weakest pressure and both angles 0, so the azimuth
    // and altitude never change during a drag.
    double k = PRESSURE_MIN; // the clamped pressure
    int azimuth = 0;
    int altitude = 0;
};

pen_reading read_pen(c_ctools& t, int x, int y)
{
    pen_reading r;
    c_tablet* tablet = canvas_seam().tablet(t.view);
    if (!tablet)
        return r;
    tablet->read_packets(x, y);
    // The newest queued packet gives the pressure; the tablet's own field serves only when the
    // queue is empty. The packets are read first so that both are current for this point.
    const double pressure = tablet->packets.count() > 0 ? tablet->packets.last()->pressure : tablet->pressure;
    r.k = pressure < PRESSURE_MIN ? PRESSURE_MIN : pressure > PRESSURE_MAX ? PRESSURE_MAX : pressure;
    r.azimuth = tablet->azimuth;
    r.altitude = tablet->altitude;
    return r;
}

c_dpoint operator-(c_dpoint a, c_dpoint b)
{
    return c_dpoint(a.x - b.x, a.y - b.y);
}

c_dpoint operator+(c_dpoint a, c_dpoint b)
{
    return c_dpoint(a.x + b.x, a.y + b.y);
}

c_dpoint operator*(c_dpoint a, double s)
{
    return c_dpoint(a.x * s, a.y * s);
}

c_dpoint centre_of(const c_view_state& s)
{
    return c_dpoint(s.center_x, s.center_y);
}

int since_press(const c_ctools& t)
{
    return static_cast<int>(timeGetTime()) - t.press_time;
}

// The turn of an azimuth change, scaled by the pressure; mirrored left-right it runs the other
// way.
double azimuth_turn(int azimuth, int from, double k, bool hflip)
{
    // A change of 75 at pressure 300 gives 75 * 2 * PI / 750, about 0.63 radians; at pressure 20
    // it gives a fifteenth of that.
    const double d = (azimuth - from) * 2 * PI * k / 750 / PRESSURE_MAX;
    return hflip ? -d : d;
}

// The picture fitted at 80 % of the window with the given angle.
void fit_picture(c_ctools& t, double angle)
{
    c_canvas_seam& seam = canvas_seam();
    CPicture* pic = seam.picture(t.view);
    if (!pic || pic->width <= 0 || pic->height <= 0)
        return;
    const c_view_state s = seam.view_state(t.view);
    const double zh = static_cast<double>(s.height) / pic->height * 0.8;
    const double zw = static_cast<double>(s.width) / pic->width * 0.8;
    // The smaller ratio wins so that both sides fit. A 2000 x 1000 picture in a 1000 x 800 window
    // gives zh 0.64 and zw 0.4; at 0.4 it covers 800 x 400.
    seam.set_view(t.view, pic->width / 2, pic->height / 2, zh < zw ? zh : zw, angle);
}

// A tilt zoom re-based on a pointer movement: the zoom now becomes the base.
double tilt_zoom(c_ctools& t, const pen_reading& pen, int x, int y, double zoom_now, bool fixed)
{
    // The zoom is worked out afresh from the base on each drag, not multiplied onto the current
    // zoom, so an altitude held still does not keep zooming.
    double z = fixed ? zoom_now
                     : zoom_by_steps(t.nav.zoom_at_press, t.nav.altitude_at_press, pen.altitude, pen.k / PRESSURE_MAX);
    if (std::abs(x - static_cast<int>(t.nav.last_point.x)) + std::abs(y - static_cast<int>(t.nav.last_point.y)) >
        REBASE_TRAVEL) {
        // This drag keeps the present zoom, and later tilts count from the present altitude. The
        // travel is measured from the previous drag's point, so a slow movement of a few pixels
        // per event does not re-base.
        z = zoom_now;
        t.nav.zoom_at_press = z;
        t.nav.altitude_at_press = pen.altitude;
    }
    return z;
}

// The shared press of the three tools. It records the bases that the drags compare with and sets
// the moving flag, which each tool's up clears.
class c_pen_tilt_family : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override
    {
        t.press_time = static_cast<int>(timeGetTime());
        const pen_reading pen = read_pen(t, e.x, e.y);
        t.nav.azimuth_at_press = pen.azimuth;
        t.nav.altitude_at_press = pen.altitude;
        t.nav.zoom_at_press = t.zoom();
        canvas_seam().set_nav_flag(t.view, view_nav_flag::moving, true);
        t.nav.last_point = c_dpoint(e.x, e.y);
        t.nav.first_drag = true;
    }
};

class c_rotate3_family final : public c_pen_tilt_family {
public:
    void drag(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        const pen_reading pen = read_pen(t, e.x, e.y);
        // The first drag only takes the azimuth again, so the turn starts from the pen's angle at
        // this event and not at the press. last_point stays at the press, so the next drag
        // includes the movement made so far.
        if (t.nav.first_drag) {
            t.nav.first_drag = false;
            t.nav.azimuth_at_press = pen.azimuth;
            return;
        }
        const c_view_state s = seam.view_state(t.view);
        const double d = azimuth_turn(pen.azimuth, t.nav.azimuth_at_press, pen.k, s.hflip);
        const c_dpoint q0 = t.to_canvas(t.nav.last_point.x, t.nav.last_point.y);
        const c_dpoint q1 = t.to_canvas(e.x, e.y);
        // The view centre turns about the pointer, then shifts against the pointer's travel: by
        // all of it at pressure 300, by a fifteenth at 20. q0 and q1 are both mapped before
        // set_view, so they share one mapping.
        const c_dpoint c = c_dpoint_rotate(centre_of(s) - q1, -d) + q1 - (q1 - q0) * (pen.k / PRESSURE_MAX);
        seam.set_view(t.view, c.x, c.y, s.zoom, s.angle - d);
        // The base moves along with each drag, so d is only the change since the last event and a
        // new pressure does not rescale the turn already made.
        t.nav.azimuth_at_press = pen.azimuth;
        t.nav.last_point = c_dpoint(e.x, e.y);
    }
    void up(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        seam.set_nav_flag(t.view, view_nav_flag::moving, false);
        const c_view_state s = seam.view_state(t.view);
        if (since_press(t) > ROTATE3_TAP_MS) {
            t.set_angle(s.angle);
            return;
        }
        const c_dpoint q = t.to_canvas(e.x, e.y);
        // Turning the centre by the same angle that is taken off the view keeps the picture point
        // under the pointer in place.
        const c_dpoint c = c_dpoint_rotate(centre_of(s) - q, -s.angle) + q;
        seam.set_view(t.view, c.x, c.y, s.zoom, 0);
    }
};

class c_zoom3_family final : public c_pen_tilt_family {
public:
    void drag(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        const pen_reading pen = read_pen(t, e.x, e.y);
        const c_view_state s = seam.view_state(t.view);
        const double z = tilt_zoom(t, pen, e.x, e.y, s.zoom, false);
        const c_dpoint q1 = t.to_canvas(e.x, e.y);
        const c_dpoint q0 = t.to_canvas(t.nav.last_point.x, t.nav.last_point.y);
        // The centre's distance from the pointer shrinks as the zoom grows: from zoom 1 to 2, a
        // centre 100 away ends 50 away. The travel is taken off in full, whatever the pressure.
        const c_dpoint c = q1 + (centre_of(s) - q1) * (s.zoom / z) - (q1 - q0);
        seam.set_view(t.view, c.x, c.y, z, s.angle);
        t.nav.last_point = c_dpoint(e.x, e.y);
    }
    void up(c_ctools& t, const c_tool_event&) override
    {
        c_canvas_seam& seam = canvas_seam();
        seam.set_nav_flag(t.view, view_nav_flag::moving, false);
        const c_view_state s = seam.view_state(t.view);
        if (since_press(t) > ZOOM3_TAP_MS)
            t.set_angle(s.angle);
        else
            fit_picture(t, s.angle);
    }
};

class c_rotate_zoom_family final : public c_pen_tilt_family {
public:
    void drag(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        const pen_reading pen = read_pen(t, e.x, e.y);
        const c_view_state s = seam.view_state(t.view);
        // The exact comparison works because the clamp assigns PRESSURE_MIN itself. At pressure 20
        // or less, or without a tablet, the zoom holds while turning and panning go on.
        const double z = tilt_zoom(t, pen, e.x, e.y, s.zoom, pen.k == PRESSURE_MIN);
        const double h = azimuth_turn(pen.azimuth, t.nav.azimuth_at_press, pen.k, s.hflip);
        const double scale = s.zoom / z;
        const c_dpoint q1 = t.to_canvas(e.x, e.y);
        const c_dpoint q0 = t.to_canvas(t.nav.last_point.x, t.nav.last_point.y);
        // Combines the two other drags: the offset is scaled by the zoom change and turned about
        // the pointer, and the travel is weighted by the pressure and by the same scale.
        const c_dpoint c =
            c_dpoint_rotate((centre_of(s) - q1) * scale, -h) + q1 - (q1 - q0) * (pen.k / PRESSURE_MAX * scale);
        seam.set_view(t.view, c.x, c.y, z, s.angle - h);
        t.nav.azimuth_at_press = pen.azimuth;
        t.nav.last_point = c_dpoint(e.x, e.y);
    }
    void up(c_ctools& t, const c_tool_event&) override
    {
        c_canvas_seam& seam = canvas_seam();
        seam.set_nav_flag(t.view, view_nav_flag::moving, false);
        // A tap here also resets the angle to 0, whereas the zoom3 tap keeps it.
        if (since_press(t) > ROTATE_ZOOM_TAP_MS)
            t.set_angle(seam.view_state(t.view).angle);
        else
            fit_picture(t, 0);
    }
};

} // namespace

// Multiplies or divides by 1 + 0.01 * d once per unit of difference. With d = 1, a = 60 and b =
// 50, zoom 1 becomes about 1.105; with a and b swapped, about 0.905. Equal values leave it
// unchanged. tilt_zoom passes the base altitude as a, so a falling altitude zooms in.
double zoom_by_steps(double zoom, int a, int b, double d)
{
    const int n = a - b;
    const double e = 1 + 0.01 * d;
    for (int i = 0; i < std::abs(n); ++i)
        zoom = n > 0 ? zoom * e : zoom / e;
    return zoom;
}

c_tool_family& rotate3_family()
{
    // One shared object is enough, because the gesture's state lives in the c_ctools passed to
    // each call.
    static c_rotate3_family family;
    return family;
}

c_tool_family& zoom3_family()
{
    static c_zoom3_family family;
    return family;
}

c_tool_family& rotate_zoom_family()
{
    static c_rotate_zoom_family family;
    return family;
}

} // namespace paint
