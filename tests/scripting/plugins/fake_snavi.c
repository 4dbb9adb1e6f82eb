/* A fake 3D-mouse driver: plain C against platform/snavi_driver.h only.
 *
 * Events are queued by the test (fake_snavi_push) or, for a whole program, read from a file:
 * while its queue is empty, each poll looks for the file QV_FAKE_SNAVI_FILE names, queues its
 * motion records (separated by ';' or line breaks, each seven comma-separated values) and
 * removes it.  Each poll (a WM_INPUT record) takes the next queued event; every other message
 * is answered 0. */
#include "platform/snavi_driver.h"

#include <stdio.h>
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

static void queue_text(const char* text)
{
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
        while (*text && *text != ';' && *text != '\n')
            ++text;
        while (*text == ';' || *text == '\n' || *text == '\r')
            ++text;
    }
}

static void queue_from_file(void)
{
    const char* path = getenv("QV_FAKE_SNAVI_FILE");
    char text[4096];
    if (!path || !*path)
        return;
    FILE* f = fopen(path, "r");
    if (!f)
        return;
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    remove(path);
    queue_text(text);
}

EXPORT void snavi_init(void* window)
{
    ++g_inits;
    g_window = window;
}

EXPORT int snavi_event_filter(MSG* message, long* result)
{
    (void)result;
    if (!message || message->message != WM_INPUT)
        return 0;
    if (g_head >= g_tail) {
        g_head = g_tail = 0;
        queue_from_file();
    }
    if (g_head >= g_tail)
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
