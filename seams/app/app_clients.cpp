/*
 * Connects idle and timer clients to the installed client registry and picks the idle timer's
 * interval from two motion flags. The flags are plain globals without locking, which relies on
 * these calls staying on the GUI thread.
 */
#include "seams/app/app_clients.h"
#include "seams/app/idle_interval.h"

namespace paint {

namespace {
// Both flags start false, so the interval is the slow one until a device reports motion.
bool g_gamepad_moving = false;
bool g_3d_mouse_moving = false;
} // namespace

// Runs before the derived part exists, so registering must not lead to a call of tick() on this
// object.
c_timer_ui::c_timer_ui()
{
    client_registry().add_timer_ui(this);
}

// The registry must still be installed at this point, because client_registry() throws without
// one.
c_timer_ui::~c_timer_ui()
{
    client_registry().remove_timer_ui(this);
}

void set_gamepad_moving(bool moving)
{
    g_gamepad_moving = moving;
}

void set_3d_mouse_moving(bool moving)
{
    g_3d_mouse_moving = moving;
}

bool gamepad_moving()
{
    return g_gamepad_moving;
}

bool mouse_3d_moving()
{
    return g_3d_mouse_moving;
}

// Either flag is enough for the short interval: 16 ms gives about 60 passes a second, 100 ms gives
// 10.
int idle_interval_ms()
{
    // The || binds tighter than the ?:, so the whole condition chooses between the two numbers.
    return g_gamepad_moving || g_3d_mouse_moving ? 16 : 100;
}

} // namespace paint

void app_add_idle_handler(paint::c_idle_handler* handler, int kind)
{
    if (!handler)
        return;
    // Stored before the handler is added, so adding a listed handler again still changes its kind.
    handler->kind = kind;
    paint::client_registry().add_idle_handler(handler);
}
