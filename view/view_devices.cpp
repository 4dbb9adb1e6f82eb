// Moving a view with a gamepad and a 3D mouse: the canvas view's gamepad step (polled by its
// idle tick) and the 3D mouse's motion records.  While a device moves a view, the view renders
// on the fast path and the application idles every 16 ms; the first still step after a move
// renders the whole view again at full quality.
#include "view/canvas_view.h"

#include "platform/winbase.h"
#include "platform/xinput.h"
#include "seams/app/app_clients.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MIN_DEVICE_ZOOM = 0.001;
constexpr double MAX_DEVICE_ZOOM = 32.0;
constexpr double PAD_ZOOM_OUT = 0.9;
constexpr double PAD_ZOOM_IN = 1.1111111111111112;
constexpr double PAD_TURN = PI / 20;

// Whether the previous gamepad step / 3D-mouse record moved a view.
bool g_gamepad_moved = false;
bool g_mouse_3d_moved = false;

// A stick value inside its dead zone becomes 0; outside it is moved toward 0 by the zone, so
// that the output starts at 0 at the zone's edge.
double past_dead_zone(int v, int zone)
{
    if (v > -zone && v < zone)
        return 0;
    return v > 0 ? v - zone : v + zone;
}

// The common end of both devices: the pan, the angle and the zoom applied, the view's moving
// flag set, and a full redraw when a move just ended.  Answers whether the view moved.
bool apply_motion(PicView* view, double dx, double dy, double z, double a, bool moving, bool& moved_before)
{
    if (z != view->zoom) {
        z = std::clamp(z, MIN_DEVICE_ZOOM, MAX_DEVICE_ZOOM);
        moving = true;
    }
    if (a != view->angle)
        moving = true;
    if (dx != 0 || dy != 0) {
        moving = true;
        view->pan_clamped(dx, dy);
        view->full_blit = 1;
    }
    if (a != view->angle) {
        view->apply_angle(a, true);
        view->full_blit = 1;
    }
    if (z != view->zoom) {
        view->apply_zoom(z);
        view->full_blit = 1;
    }
    view->moving = moving ? 1 : 0;
    if (!moving && moved_before)
        view->mark_all_tiles_dirty();
    moved_before = moving;
    return moving;
}

} // namespace

void CanvasView::gamepad_step()
{
    XINPUT_STATE state{};
    if (XInputGetState(0, &state) != ERROR_SUCCESS) {
        // A gamepad unplugged in the middle of a move leaves the view still, at full quality.
        if (g_gamepad_moved) {
            moving = 0;
            mark_all_tiles_dirty();
            g_gamepad_moved = false;
            set_gamepad_moving(false);
        }
        return;
    }
    const XINPUT_GAMEPAD& g = state.Gamepad;
    const double lx = past_dead_zone(g.sThumbLX, 4000), ly = past_dead_zone(g.sThumbLY, 4000);
    const double rx = past_dead_zone(g.sThumbRX, 7000), ry = past_dead_zone(g.sThumbRY, 10000);
    const double dx = std::trunc(-lx / 300), dy = std::trunc(ly / 300);
    double z = zoom + zoom * ry / 120000;
    if (g.wButtons & XINPUT_GAMEPAD_DPAD_DOWN)
        z *= PAD_ZOOM_OUT;
    if (g.wButtons & XINPUT_GAMEPAD_DPAD_UP)
        z *= PAD_ZOOM_IN;
    double a = angle - rx / 65000;
    if (g.wButtons & XINPUT_GAMEPAD_DPAD_RIGHT)
        a -= PAD_TURN;
    if (g.wButtons & XINPUT_GAMEPAD_DPAD_LEFT)
        a += PAD_TURN;
    const bool pressed = (g.wButtons & (XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_DOWN | XINPUT_GAMEPAD_DPAD_LEFT |
                                        XINPUT_GAMEPAD_DPAD_RIGHT)) != 0;
    set_gamepad_moving(apply_motion(this, dx, dy, z, a, pressed, g_gamepad_moved));
}

bool PicView::apply_3d_mouse_motion(PicView* view, double tx, double ty, double tz, double r)
{
    if (!view)
        return false;
    const double px = std::trunc(tx / 16), py = std::trunc(ty / 16);
    double z = view->zoom;
    if (tz > 0)
        z *= 1 + tz / 5000;
    else if (tz < 0)
        z *= 1 + tz / 7000;
    const double a = r != 0 ? view->angle - r / 5000 : view->angle;
    const bool moving = apply_motion(view, px, py, z, a, false, g_mouse_3d_moved);
    set_3d_mouse_moving(moving);
    return moving;
}

void end_3d_mouse_motion()
{
    set_3d_mouse_moving(false);
}

} // namespace paint
