// The view navigation tools that need no pen: the hand (scroll, or zoom and turn with muhenkan
// or alt held), the zoom drag about the window middle, the zoom box, zoom out, centre view, the
// rotate tool (shift snaps to right angles, a quick click resets) and rotate2 (unrotates about
// the press point, or turns by the drag's direction).  They change how the view shows the
// picture through the canvas seam and never the picture; their state between the phases is the
// controller's `nav`.
#include "tools/ctools.h"

#include "foundation/geometry.h"
#include "foundation/params.h"
#include "platform/keyboard.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "seams/tools/canvas_seam.h"
#include "toolkit/sgui/canvas.h"
#include "tools/tool_family.h"

#include <cmath>

namespace paint {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 2 * PI;
// A drag message this much staler than the press's is dropped.
constexpr int STALE_MS = 100;
// A quick click: under this travel within this time.
constexpr double QUICK_TRAVEL = 5.0;
constexpr int QUICK_MS = 430;
// Shift-rotation takes the right angle within a quarter turn and a hair.
constexpr double SNAP_REACH = 0.7863981633974483;

bool key_held(int vk)
{
    return GetAsyncKeyState(vk) < 0;
}

double distance(c_dpoint a, c_dpoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

c_dpoint middle(const c_view_state& s)
{
    return c_dpoint(s.width / 2, s.height / 2);
}

// The rubber rectangle of the zoom box between two view points, drawn inverting so that a
// second drawing erases it.
void draw_rubber_box(TCanvas* canvas, c_dpoint a, c_dpoint b)
{
    if (!canvas)
        return;
    const int32_t mode = canvas->pen().mode();
    canvas->pen().set_mode(PEN_MODE_INVERT);
    const int x0 = static_cast<int>(a.x), y0 = static_cast<int>(a.y);
    const int x1 = static_cast<int>(b.x), y1 = static_cast<int>(b.y);
    canvas->move_to(x0, y0);
    canvas->line_to(x1, y0);
    canvas->line_to(x1, y1);
    canvas->line_to(x0, y1);
    canvas->line_to(x0, y0);
    canvas->pen().set_mode(mode);
}

void erase_rubber_box(c_ctools& t)
{
    if (!t.rubber_band)
        return;
    draw_rubber_box(t.canvas, t.to_view(t.nav.press_canvas_point.x, t.nav.press_canvas_point.y),
                    t.to_view(t.nav.current_canvas_point.x, t.nav.current_canvas_point.y));
    t.rubber_band = 0;
}

// ---- Hand ------------------------------------------------------------------------------------

enum class hand_kind { scroll, zoom, rotate };

hand_kind hand_drag_kind(const c_nav_state& nav)
{
    const bool space = key_held(VK_SPACE), alt = key_held(VK_MENU), muhenkan = key_held(VK_NONCONVERT);
    const auto zoom_rotate_scroll = [&] {
        return muhenkan ? hand_kind::zoom : alt ? hand_kind::rotate : hand_kind::scroll;
    };
    if (nav.space_at_press)
        return zoom_rotate_scroll();
    if (space)
        return hand_kind::scroll;
    if (nav.alt_at_press)
        return zoom_rotate_scroll();
    return alt ? hand_kind::rotate : muhenkan ? hand_kind::zoom : hand_kind::scroll;
}

class c_hand_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        t.nav.space_at_press = key_held(VK_SPACE);
        t.nav.alt_at_press = key_held(VK_MENU);
        t.hand_mode = 0;
        if (prm::hand_multi_touch) {
            t.hand_gesture_down(e.x, e.y, e.flags);
            return;
        }
        seam.set_nav_flag(t.view, view_nav_flag::moving, true);
        seam.set_nav_flag(t.view, view_nav_flag::panning, true);
        t.nav.last_point = c_dpoint(e.x, e.y);
        t.store_time_lag();
    }
    void drag(c_ctools& t, const c_tool_event& e) override
    {
        if (prm::hand_multi_touch) {
            t.hand_gesture_drag(e.x, e.y, e.flags);
            return;
        }
        step(t, e, true);
    }
    void up(c_ctools& t, const c_tool_event& e) override
    {
        if (prm::hand_multi_touch) {
            t.hand_gesture_up(e.x, e.y, e.flags);
            return;
        }
        // The release is where the drag ends, however many moves before it came too late.
        if (e.x != t.nav.last_point.x || e.y != t.nav.last_point.y)
            step(t, e, false);
        t.end_navigation();
    }

private:
    // One move of the drag to the event's point: a scroll, zoom or turn by the way from the last
    // point taken; with `guarded`, nothing for a stale message.
    static void step(c_ctools& t, const c_tool_event& e, bool guarded)
    {
        c_canvas_seam& seam = canvas_seam();
        const c_dpoint p(e.x, e.y);
        const double dx = p.x - t.nav.last_point.x, dy = p.y - t.nav.last_point.y;
        switch (hand_drag_kind(t.nav)) {
        case hand_kind::zoom:
            if (t.hand_mode != 2) {
                t.nav.zoom_anchor = p;
                t.hand_mode = 2;
                break;
            }
            if (guarded && t.is_stale_message())
                return;
            seam.zoom_at(t.view, t.zoom() * std::pow(1.1, (dx + dy) / 10), t.nav.zoom_anchor.x, t.nav.zoom_anchor.y);
            break;
        case hand_kind::rotate:
            if (t.hand_mode != 1) {
                t.nav.rotate_anchor = p;
                t.hand_mode = 1;
                break;
            }
            if (guarded && t.is_stale_message())
                return;
            seam.rotate_at(t.view, (dx + dy) / 200 * PI, t.nav.rotate_anchor.x, t.nav.rotate_anchor.y);
            break;
        case hand_kind::scroll:
            if (t.hand_mode != 0) {
                t.hand_mode = 0;
                break;
            }
            if (guarded && t.is_stale_message())
                return;
            seam.scroll_by(t.view, dx, dy);
            break;
        }
        t.nav.last_point = p;
    }
};

// ---- Zoom about the window middle, zoom box, zoom out, centre view ----------------------------

class c_zoom_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override
    {
        t.nav.distance_at_press = distance(c_dpoint(e.x, e.y), middle(canvas_seam().view_state(t.view)));
        t.nav.zoom_at_press = t.zoom();
        t.store_time_lag();
    }
    void drag(c_ctools& t, const c_tool_event& e) override
    {
        if (!t.is_stale_message())
            zoom_to(t, e);
    }
    // The release is where the drag ends, however many moves before it came too late.
    void up(c_ctools& t, const c_tool_event& e) override { zoom_to(t, e); }

private:
    // The zoom of the press scaled by the pointer's distance from the window middle against the
    // press's.
    static void zoom_to(c_ctools& t, const c_tool_event& e)
    {
        if (t.nav.distance_at_press == 0)
            return;
        c_canvas_seam& seam = canvas_seam();
        const double d = distance(c_dpoint(e.x, e.y), middle(seam.view_state(t.view)));
        double cx = 0, cy = 0;
        seam.cursor_pos(t.view, cx, cy);
        seam.zoom_at(t.view, t.nav.zoom_at_press * d / t.nav.distance_at_press, cx, cy);
    }
};

class c_zoom_box_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override
    {
        canvas_seam().set_nav_flag(t.view, view_nav_flag::ants_paused, true);
        t.nav.press_point = c_dpoint(e.x, e.y);
        t.nav.press_canvas_point = t.to_canvas(e.x, e.y);
        t.nav.current_canvas_point = t.nav.press_canvas_point;
        t.reset_travel(e.x, e.y);
    }
    void drag(c_ctools& t, const c_tool_event& e) override
    {
        erase_rubber_box(t);
        t.nav.current_canvas_point = t.to_canvas(e.x, e.y);
        draw_rubber_box(t.canvas, t.to_view(t.nav.press_canvas_point.x, t.nav.press_canvas_point.y),
                        t.to_view(t.nav.current_canvas_point.x, t.nav.current_canvas_point.y));
        t.rubber_band = 1;
        t.track_travel(e.x, e.y);
    }
    void up(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        erase_rubber_box(t);
        if (t.is_quick_click()) {
            seam.zoom_step_at(t.view, true, e.x, e.y);
        } else {
            const c_dpoint pc = t.nav.press_canvas_point, cc = t.nav.current_canvas_point;
            if (pc.x != cc.x && pc.y != cc.y) {
                const c_view_state s = seam.view_state(t.view);
                const c_dpoint a = t.to_view(pc.x, pc.y);
                const double ex = std::fabs((e.x - a.x) / s.zoom), ey = std::fabs((e.y - a.y) / s.zoom);
                const double m = ex > ey ? ex : ey;
                if (m > 0) {
                    const c_dpoint q = t.to_canvas(e.x, e.y), qa = t.to_canvas(a.x, a.y);
                    seam.set_view(t.view, (q.x + qa.x) / 2, (q.y + qa.y) / 2, (ex > ey ? s.width : s.height) / m,
                                  s.angle);
                }
            }
        }
        seam.set_nav_flag(t.view, view_nav_flag::ants_paused, false);
    }
};

class c_zoom_out_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override { canvas_seam().zoom_step_at(t.view, false, e.x, e.y); }
};

class c_center_view_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        const c_view_state s = seam.view_state(t.view);
        const c_dpoint q = t.to_canvas(e.x, e.y);
        seam.set_view(t.view, q.x, q.y, s.zoom, s.angle);
    }
};

// ---- Rotate, rotate2 --------------------------------------------------------------------------

// The right angle (a multiple of pi / 2 from -2 pi) the angle l snaps to, l first brought into
// [-2 pi, 2 pi]; l itself when none is within reach.
double snap_to_right_angle(double l)
{
    while (l < -TWO_PI)
        l += TWO_PI;
    while (l > TWO_PI)
        l -= TWO_PI;
    for (double m = -TWO_PI; m < 2 * TWO_PI; m += PI / 2)
        if (std::fabs(m - l) <= SNAP_REACH)
            return m;
    return l;
}

class c_rotate_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override
    {
        canvas_seam().set_nav_flag(t.view, view_nav_flag::moving, true);
        t.nav.last_point = c_dpoint(e.x, e.y);
        t.reset_travel(e.x, e.y);
        t.store_time_lag();
    }
    void drag(c_ctools& t, const c_tool_event& e) override
    {
        t.track_travel(e.x, e.y);
        if (!t.is_stale_message())
            turn_to(t, e);
    }
    void up(c_ctools& t, const c_tool_event& e) override
    {
        if (t.is_quick_click())
            t.set_angle(0);
        else if (e.x != t.nav.last_point.x || e.y != t.nav.last_point.y)
            // The release is where the drag ends, however many moves before it came too late.
            turn_to(t, e);
        t.end_navigation();
    }

private:
    // The turn about the window middle from the last point taken to the event's point, snapped
    // to right angles with shift.
    static void turn_to(c_ctools& t, const c_tool_event& e)
    {
        const c_view_state s = canvas_seam().view_state(t.view);
        const c_dpoint mid = middle(s);
        double h = signed_angle(e.x, e.y, t.nav.last_point.x, t.nav.last_point.y, mid.x, mid.y);
        if (s.hflip != s.vflip)
            h = -h;
        if (!key_held(VK_SHIFT)) {
            t.set_angle(s.angle + h);
            t.nav.last_point = c_dpoint(e.x, e.y);
            return;
        }
        const double l = snap_to_right_angle(s.angle + h);
        if (l == s.angle)
            return;
        t.set_angle(l);
        t.nav.last_point = c_dpoint(e.x, e.y);
    }
};

class c_rotate2_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override
    {
        t.nav.last_point = c_dpoint(e.x, e.y);
        t.reset_travel(e.x, e.y);
        t.store_time_lag();
    }
    void up(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        const c_view_state s = seam.view_state(t.view);
        const c_dpoint p0 = t.nav.last_point;
        const double dx = e.x - p0.x, dy = e.y - p0.y;
        const c_dpoint q = t.to_canvas(p0.x, p0.y);
        const c_dpoint from_q(s.center_x - q.x, s.center_y - q.y);
        // Unrotated about the press point, or turned by the direction of the drag from straight up.
        const double f = dx * dx + dy * dy < 25 ? s.angle : signed_angle(p0.x, p0.y, e.x, 0, e.x, e.y);
        const c_dpoint c = c_dpoint_rotate(from_q, -f);
        seam.set_view(t.view, c.x + q.x, c.y + q.y, s.zoom, s.angle - f);
        t.end_navigation();
    }
};

} // namespace

// ---- The shared steps ----------------------------------------------------------------------------

void c_ctools::reset_travel(int x, int y)
{
    nav.travel = 0;
    nav.travel_anchor = c_dpoint(x, y);
    press_time = static_cast<int>(timeGetTime());
}

void c_ctools::track_travel(int x, int y)
{
    const c_dpoint p(x, y);
    nav.travel += distance(p, nav.travel_anchor);
    nav.travel_anchor = p;
}

bool c_ctools::is_quick_click() const
{
    if (nav.travel == 0)
        return true;
    const int since = static_cast<int>(timeGetTime()) - press_time;
    return since < QUICK_MS && nav.travel < QUICK_TRAVEL;
}

void c_ctools::end_navigation()
{
    c_canvas_seam& seam = canvas_seam();
    seam.set_nav_flag(view, view_nav_flag::moving, false);
    seam.set_nav_flag(view, view_nav_flag::panning, false);
    seam.mark_all_cells_dirty(view);
    seam.repaint_and_notify(view);
}

void c_ctools::store_time_lag()
{
    time_lag = static_cast<int>(timeGetTime() - static_cast<DWORD>(GetMessageTime()));
}

bool c_ctools::is_stale_message() const
{
    const int waited = time_lag + static_cast<int>(static_cast<DWORD>(GetMessageTime()) - timeGetTime());
    return waited >= STALE_MS || waited <= -STALE_MS;
}

c_tool_family& hand_family()
{
    static c_hand_family family;
    return family;
}

c_tool_family& zoom_family()
{
    static c_zoom_family family;
    return family;
}

c_tool_family& zoom_box_family()
{
    static c_zoom_box_family family;
    return family;
}

c_tool_family& zoom_out_family()
{
    static c_zoom_out_family family;
    return family;
}

c_tool_family& center_view_family()
{
    static c_center_view_family family;
    return family;
}

c_tool_family& rotate_family()
{
    static c_rotate_family family;
    return family;
}

c_tool_family& rotate2_family()
{
    static c_rotate2_family family;
    return family;
}

} // namespace paint
