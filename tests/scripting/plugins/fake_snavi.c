/* A fake 3D-mouse driver: plain C against platform/snavi_driver.h only.
 *
 * Events are queued by the test (fake_snavi_push) or, for a whole program, read from the
 * environment at snavi_init: QV_FAKE_SNAVI_MOTION holds motion records separated by ';', each
 * seven comma-separated values.  Each poll (a WM_INPUT record) takes the next queued event;
 * every other message is answered 0. */
#include "platform/snavi_driver.h"

#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

#define QUEUE_SIZE 256

static int g_types[QUEUE_SIZE];
static snavi_motion g_motions[QUEUE_SIZE];
static int g_head = 0;
static int g_tail = 0;
static int g_type = 0;
static snavi_motion g_motion;
static int g_inits = 0;
static void* g_window = NULL;

EXPORT void fake_snavi_push(int type, const int32_t* values)
{
    if (g_tail >= QUEUE_SIZE)
        return;
    g_types[g_tail] = type;
    memset(&g_motions[g_tail], 0, sizeof g_motions[g_tail]);
    if (values)
        memcpy(&g_motions[g_tail], values, sizeof g_motions[g_tail]);
    ++g_tail;
}

EXPORT int fake_snavi_pending(void)
{
    return g_tail - g_head;
}

EXPORT int fake_snavi_inits(void)
{
    return g_inits;
}

EXPORT void* fake_snavi_window(void)
{
    return g_window;
}

EXPORT void fake_snavi_reset(void)
{
    g_head = g_tail = 0;
    g_inits = 0;
    g_window = NULL;
}

static void queue_from_environment(void)
{
    const char* text = getenv("QV_FAKE_SNAVI_MOTION");
    while (text && *text) {
        int32_t values[7] = {0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 7; ++i) {
            char* end = NULL;
            values[i] = (int32_t)strtol(text, &end, 10);
            text = end;
            if (*text == ',')
                ++text;
        }
        fake_snavi_push(2, values);
        while (*text && *text != ';')
            ++text;
        if (*text == ';')
            ++text;
    }
}

EXPORT void snavi_init(void* window)
{
    ++g_inits;
    g_window = window;
    queue_from_environment();
}

EXPORT int snavi_event_filter(MSG* message, long* result)
{
    (void)result;
    if (!message || message->message != WM_INPUT || g_head >= g_tail)
        return 0;
    g_type = g_types[g_head];
    g_motion = g_motions[g_head];
    ++g_head;
    return 1;
}

EXPORT int snavi_get_event_type(void)
{
    return g_type;
}

EXPORT snavi_motion snavi_get_motion_data(void)
{
    return g_motion;
}

EXPORT int snavi_get_button_number(void)
{
    return 0;
}
