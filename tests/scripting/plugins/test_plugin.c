/* The test plug-in: plain C against scripting/qvplugin_api.h only.
 *
 * Every export appends one line to its log, kept in memory (test_plugin_log) and, when the
 * environment names a file in QV_PLUGIN_LOG, appended to that file.  Its init names it
 * QV_PLUGIN_NAME ("sample" by default); on_cmd_exec answers QV_PLUGIN_CMD_ANSWER (0 by
 * default) and logs the active picture's layer count read through the picture table; with
 * QV_PLUGIN_ZOOM_FILL set, a zoom-tool click sets the colour to red through the colour table
 * and runs select all (0x601) and fill (0x30A) when the button is released (the canvas
 * commands are disabled while the button is held on the canvas).  Built once more without init_dll
 * (QV_TEST_PLUGIN_NO_INIT_DLL). */
#include "scripting/qvplugin_api.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char g_log[1 << 16];
static size_t g_log_size = 0;
static const plugin_app_table* g_app = NULL;
static plugin_handle g_self;
static plugin_handle* g_self_address = NULL;

static void log_line(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    size_t n = strlen(line);
    if (g_log_size + n + 2 < sizeof g_log) {
        memcpy(g_log + g_log_size, line, n);
        g_log_size += n;
        g_log[g_log_size++] = '\n';
        g_log[g_log_size] = 0;
    }
    const char* path = getenv("QV_PLUGIN_LOG");
    if (path && *path) {
        FILE* f = fopen(path, "a");
        if (f) {
            fprintf(f, "%s\n", line);
            fclose(f);
        }
    }
}

static int env_flag(const char* name)
{
    const char* v = getenv(name);
    return v && atoi(v) != 0;
}

EXPORT const char* test_plugin_log(void)
{
    return g_log;
}

EXPORT void test_plugin_reset(void)
{
    g_log_size = 0;
    g_log[0] = 0;
    g_app = NULL;
    g_self_address = NULL;
}

/* The active picture and canvas as the tables give them, with the neutral answers for empty
 * handles. */
static void probe(const char* stage)
{
    if (!g_app) {
        log_line("%s", stage);
        return;
    }
    plugin_handle image = g_app->active_image();
    plugin_handle canvas = g_app->active_canvas();
    const plugin_image_table* it = (const plugin_image_table*)image.table;
    const plugin_canvas_table* ct = (const plugin_canvas_table*)canvas.table;
    plugin_handle current = it->current_layer(&image);
    plugin_handle reference = it->reference_layer(&image);
    plugin_handle bottom = it->layer_at(&image, 0);
    plugin_handle shown = ct->picture(&canvas);
    log_line("%s image=%s name='%s' layers=%d size=%dx%d current=%s reference=%s bottom=%s index=%d "
             "canvas=%s canvas_size=%dx%d canvas_picture=%s",
             stage, image.object ? "set" : "empty", it->name(&image), it->layer_count(&image), it->width(&image),
             it->height(&image), current.object ? "set" : "empty", reference.object ? "set" : "empty",
             bottom.object ? "set" : "empty", it->index_of_layer(&image, &current), canvas.object ? "set" : "empty",
             ct->width(&canvas), ct->height(&canvas), shown.object ? "set" : "empty");
}

#ifndef QV_TEST_PLUGIN_NO_INIT_DLL
EXPORT void init_dll(plugin_handle* self, const plugin_app_table* app)
{
    g_self = *self;
    g_self_address = self;
    g_app = app;
    probe("init_dll");
}
#endif

EXPORT void init(void)
{
    probe("init");
    if (g_app) {
        const char* name = getenv("QV_PLUGIN_NAME");
        const plugin_self_table* st = (const plugin_self_table*)g_self.table;
        st->set_name(&g_self, name ? name : "sample");
        st->set_value(g_self_address, 42, "answer");
    }
}

EXPORT void on_form_create(void)
{
    log_line("on_form_create");
}

EXPORT bool on_cmd_exec(int32_t n)
{
    int layers = 0;
    if (g_app) {
        plugin_handle image = g_app->active_image();
        layers = ((const plugin_image_table*)image.table)->layer_count(&image);
    }
    log_line("on_cmd_exec 0x%x layers=%d", (unsigned)n, layers);
    return env_flag("QV_PLUGIN_CMD_ANSWER");
}

EXPORT void tool_lbdown(const char* tool, double x, double y, int32_t flags)
{
    log_line("tool_lbdown %s %.0f %.0f %d", tool, x, y, (int)flags);
}

EXPORT void tool_lbdrag(const char* tool, double x, double y, int32_t flags)
{
    log_line("tool_lbdrag %s %.0f %.0f %d", tool, x, y, (int)flags);
}

EXPORT void tool_lbup(const char* tool, double x, double y, int32_t flags)
{
    log_line("tool_lbup %s %.0f %.0f %d", tool, x, y, (int)flags);
    if (g_app && env_flag("QV_PLUGIN_ZOOM_FILL") && strcmp(tool, "zoom") == 0) {
        plugin_rgb red = {255, 0, 0};
        g_app->color_table()->set_color(NULL, red);
        g_app->exec_cmd(0x601);
        g_app->exec_cmd(0x30A);
    }
}

EXPORT void cleanup(void)
{
    probe("cleanup");
}

EXPORT void cleanup_dll(void)
{
    log_line("cleanup_dll");
}
