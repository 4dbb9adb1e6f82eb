// The two-point gesture (rotate4, and the hand while option 30550 is on, with space for alt):
// with alt held the view turns and scales about an anchor as
// two fingers would, keeping the canvas point under the anchor in place; without alt it pans.
// The anchor is the window middle for the first gesture and afterwards the release point of the
// last one, shared by every view.
#include "tools/ctools.h"

#include "foundation/strings.h"
#include "platform/keyboard.h"
#include "seams/tools/canvas_seam.h"
#include "tools/tool_family.h"

#include <cmath>

namespace paint {

namespace {

// An anchor x beyond this means none.
constexpr double NO_ANCHOR_LIMIT = 10000;
constexpr double NO_ANCHOR = 1000000;

struct gesture_state {
    c_dpoint anchor{NO_ANCHOR, NO_ANCHOR};
    bool anchor_is_centre = true;
    bool active = false;
};

gesture_state& gesture()
{
    static gesture_state state;
    return state;
}

double direction(c_dpoint from, c_dpoint to)
{
    return vector_angle(to.x - from.x, to.y - from.y);
}

double distance(c_dpoint a, c_dpoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool key_held(int vk)
{
    return GetAsyncKeyState(vk) < 0;
}

// The gesture's own tool turns while alt is held; the hand (with option 30550) while space is,
// and only about an anchor of its own.
bool turns(bool hand)
{
    return hand ? key_held(VK_SPACE) && !gesture().anchor_is_centre : key_held(VK_MENU);
}

bool turn_key_held(bool hand)
{
    return key_held(hand ? VK_SPACE : VK_MENU);
}

// The view turned by the pointer's direction about the anchor and scaled by its distance; the
// canvas point under the anchor stays put.
void turn_and_scale(c_ctools& t, c_dpoint p)
{
    c_canvas_seam& seam = canvas_seam();
    const gesture_state& g = gesture();
    const double d = distance(g.anchor, p);
    if (!(t.nav.distance_at_press > 0 && d > 0))
        return;
    const c_view_state s = seam.view_state(t.view);
    const double turn = t.nav.current_vector_angle - t.nav.press_vector_angle;
    const double a = s.hflip != s.vflip ? t.nav.angle_at_press + turn : t.nav.angle_at_press - turn;
    const double z = t.nav.zoom_at_press * d / t.nav.distance_at_press;
    double ux = 0, uy = 0;
    seam.to_canvas_about_center(t.view, g.anchor.x, g.anchor.y, z, a, ux, uy);
    seam.set_view(t.view, s.center_x - ux + t.nav.anchor_canvas_point.x, s.center_y - uy + t.nav.anchor_canvas_point.y,
                  z, a);
}

// The picture follows the pointer from the last point; the anchor and the press point move
// with it.
void pan(c_ctools& t, c_dpoint p)
{
    c_canvas_seam& seam = canvas_seam();
    const c_view_state s = seam.view_state(t.view);
    const c_dpoint o = t.to_view(0, 0);
    const c_dpoint q = t.to_canvas(p.x, p.y), q0 = t.to_canvas(t.nav.last_point.x, t.nav.last_point.y);
    seam.set_view(t.view, s.center_x - q.x + q0.x, s.center_y - q.y + q0.y, s.zoom, s.angle);
    const c_dpoint o2 = t.to_view(0, 0);
    gesture_state& g = gesture();
    g.anchor = c_dpoint(g.anchor.x + o2.x - o.x, g.anchor.y + o2.y - o.y);
    t.nav.press_point = c_dpoint(t.nav.press_point.x + o2.x - o.x, t.nav.press_point.y + o2.y - o.y);
}

void apply(c_ctools& t, c_dpoint p, bool hand)
{
    if (turns(hand))
        turn_and_scale(t, p);
    else
        pan(t, p);
}

void gesture_down(c_ctools& t, c_dpoint p)
{
    c_canvas_seam& seam = canvas_seam();
    gesture_state& g = gesture();
    g.active = true;
    t.nav.last_point = p;
    seam.set_nav_flag(t.view, view_nav_flag::moving, true);
    const c_view_state s = seam.view_state(t.view);
    g.anchor_is_centre = g.anchor.x > NO_ANCHOR_LIMIT;
    if (g.anchor_is_centre)
        g.anchor = c_dpoint(s.width / 2, s.height / 2);
    t.nav.press_point = p;
    t.nav.anchor_canvas_point = t.to_canvas(g.anchor.x, g.anchor.y);
    t.nav.angle_at_press = s.angle;
    t.nav.press_vector_angle = direction(g.anchor, p);
    t.nav.zoom_at_press = s.zoom;
    t.nav.distance_at_press = distance(g.anchor, p);
    t.nav.current_vector_angle = t.nav.press_vector_angle;
}

void gesture_drag(c_ctools& t, c_dpoint p, bool hand)
{
    const gesture_state& g = gesture();
    if (turn_key_held(hand))
        t.nav.current_vector_angle = direction(g.anchor, p);
    if (!g.anchor_is_centre) {
        const c_dpoint a = t.to_canvas(g.anchor.x, g.anchor.y), b = t.to_canvas(p.x, p.y);
        canvas_seam().show_guide_line(t.view, a.x, a.y, b.x, b.y);
    }
    apply(t, p, hand);
    t.nav.last_point = p;
}

class c_rotate4_family final : public c_tool_family {
public:
    void down(c_ctools& t, const c_tool_event& e) override { gesture_down(t, c_dpoint(e.x, e.y)); }
    void drag(c_ctools& t, const c_tool_event& e) override { gesture_drag(t, c_dpoint(e.x, e.y), false); }
    void up(c_ctools& t, const c_tool_event& e) override
    {
        c_canvas_seam& seam = canvas_seam();
        gesture_state& g = gesture();
        const c_dpoint p(e.x, e.y);
        seam.set_nav_flag(t.view, view_nav_flag::moving, false);
        seam.clear_guide_line(t.view);
        t.nav.current_vector_angle = direction(g.anchor, p);
        apply(t, p, false);
        seam.mark_all_cells_dirty(t.view);
        g.active = false;
        g.anchor = p;
    }
};

} // namespace

void reset_two_point_anchor()
{
    gesture() = gesture_state();
}

void c_ctools::hand_gesture_down(int x, int y, int)
{
    gesture_down(*this, c_dpoint(x, y));
}

void c_ctools::hand_gesture_drag(int x, int y, int)
{
    gesture_drag(*this, c_dpoint(x, y), true);
}

void c_ctools::hand_gesture_apply(int x, int y, int)
{
    apply(*this, c_dpoint(x, y), true);
}

// The hand's release keeps the anchor for the next gesture only while space is held.
void c_ctools::hand_gesture_up(int x, int y, int)
{
    c_canvas_seam& seam = canvas_seam();
    gesture_state& g = gesture();
    seam.set_nav_flag(view, view_nav_flag::moving, false);
    seam.clear_guide_line(view);
    seam.mark_all_cells_dirty(view);
    g.active = false;
    g.anchor = c_dpoint(x, y);
    if (!key_held(VK_SPACE))
        g.anchor.x = NO_ANCHOR;
}

c_tool_family& rotate4_family()
{
    static c_rotate4_family family;
    return family;
}

} // namespace paint
