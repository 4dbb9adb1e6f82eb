/* The 3D-mouse driver shipped with the program, over spacenavd's client library in its socket
 * mode.  The program loads it from "plugin64/qv_snavi.so" and binds the entry points of
 * platform/snavi_driver.h by name.
 *
 * snavi_init opens the connection to the daemon; without a daemon the driver stays silent.
 * snavi_event_filter takes one pending event for each poll (a WM_INPUT record) and answers 0
 * to every other message.  A motion becomes the seven-value record: field 6 the left-right
 * translation, 4 forward-back, 2 up-down, 5 the twist, and 1, 3 and 7 the remaining axes.
 * The program negates what it reads, so the signs are chosen for "push the cap right, the
 * picture moves right": the program pans by minus field 6. */
#include "platform/snavi_driver.h"

#include <spnav.h>

#define EXPORT __attribute__((visibility("default")))

static int g_open = 0;
static int g_event_type = 0;
static int g_button = 0;
static snavi_motion g_motion;

EXPORT void snavi_init(void* window)
{
    (void)window;
    if (g_open)
        return;
    g_open = spnav_open() != -1;
}

/* spacenavd's axes: x right, y up, z toward the user; rx, ry, rz the turns about them. */
static void take_motion(const spnav_event* e)
{
    g_motion.m1 = e->motion.rx;
    /* Up-down: lifting the cap (y > 0) zooms out, pressing it zooms in. */
    g_motion.m2 = e->motion.y;
    g_motion.m3 = e->motion.rz;
    /* Forward-back: pushing away (z < 0) moves the picture up. */
    g_motion.m4 = -e->motion.z;
    /* Twist about the vertical axis. */
    g_motion.m5 = e->motion.ry;
    /* Left-right: pushing right (x > 0) moves the picture right. */
    g_motion.m6 = -e->motion.x;
    g_motion.m7 = 0;
}

EXPORT int snavi_event_filter(MSG* message, long* result)
{
    spnav_event e;
    (void)result;
    if (!g_open || !message || message->message != WM_INPUT)
        return 0;
    switch (spnav_poll_event(&e)) {
    case SPNAV_EVENT_MOTION:
        take_motion(&e);
        g_event_type = 2;
        return 1;
    case SPNAV_EVENT_BUTTON:
        g_button = e.button.bnum;
        g_event_type = 1;
        return 1;
    case 0:
        return 0;
    default:
        /* Device and configuration events are taken and have no meaning here. */
        g_event_type = 0;
        return 1;
    }
}

EXPORT int snavi_get_event_type(void)
{
    return g_event_type;
}

EXPORT snavi_motion snavi_get_motion_data(void)
{
    return g_motion;
}

EXPORT int snavi_get_button_number(void)
{
    return g_button;
}
