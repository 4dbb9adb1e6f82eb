/* The interface between the program and its native plug-in: a plain C header for plug-in
 * authors, which includes nothing of the program.
 *
 * The plug-in is the shared object "qvplugin/qvplugin.so" under the program's folder.  The
 * program binds these exports by name; any of them may be missing:
 *
 *   void init_dll(plugin_handle* self, const plugin_app_table* app)
 *                                   once, right after loading: the plug-in's own handle (its
 *                                   table is the plugin_self_table) and the application table
 *   void init(void)                 once, right after init_dll
 *   void on_form_create(void)       after each main window is built
 *   bool on_cmd_exec(int32_t n)     before each enabled command, n = command id - 0x8000;
 *                                   the command runs whatever the answer
 *   void tool_lbdown(const char* tool, double x, double y, int32_t flags)
 *   void tool_lbdrag(...), void tool_lbup(...)
 *                                   the left button of the tools mapped to the plug-in
 *                                   ("hand", "rotate" and "zoom" while the plug-in has named
 *                                   itself "sample"): the tool's English name, the pointer in
 *                                   the view's window pixels, flags 0
 *   void cleanup(void), void cleanup_dll(void)
 *                                   at shutdown, in this order, while windows and pictures
 *                                   still exist
 *
 * Every table is an array of 8-byte function pointers in the x86-64 System V convention,
 * declared below as a structure of the same layout.  Handles are plain snapshots: a handle
 * whose object has gone gives the neutral results (empty text, 0, -1, empty handles), and
 * entries that take a handle take it by address.  Call the entries on the GUI thread only,
 * normally from inside the exports above. */
#ifndef QVPLUGIN_API_H
#define QVPLUGIN_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define QVPLUGIN_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define QVPLUGIN_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

/* A table and the object it applies to; a null object is an empty handle. */
typedef struct plugin_handle {
    const void* table;
    void* object;
} plugin_handle;

/* Red, green and blue; the colour table keeps only the low 8 bits of each when setting. */
typedef struct plugin_rgb {
    int32_t red;
    int32_t green;
    int32_t blue;
} plugin_rgb;

/* A view's centre in picture pixels, its zoom (1.0 = 100 %) and its rotation in radians. */
typedef struct plugin_view {
    double x;
    double y;
    double scale;
    double angle;
} plugin_view;

struct plugin_color_table;

/* Reached through the second argument of init_dll. */
typedef struct plugin_app_table {
    /* Runs command 0x8000 + n. */
    void (*exec_cmd)(int32_t n);
    /* The open command: the file dialog, then the chosen file opens. */
    void (*open_dialog)(void);
    /* A new picture of that size, resolution and name (a zero side is refused with a message). */
    void (*new_image)(int32_t width, int32_t height, double resolution, const char* name);
    /* Does nothing. */
    void (*reserved)(intptr_t a, intptr_t b, intptr_t c);
    const struct plugin_color_table* (*color_table)(void);
    /* The active view's picture (picture table) and canvas (canvas table); empty when none. */
    plugin_handle (*active_image)(void);
    plugin_handle (*active_canvas)(void);
} plugin_app_table;

/* The table of the plug-in's own handle. */
typedef struct plugin_self_table {
    /* The name by which tools are routed to the plug-in. */
    void (*set_name)(const plugin_handle* self, const char* name);
    /* A message box with the text and an OK button; returns when it is closed. */
    void (*message)(const plugin_handle* self, const char* text);
    /* Keeps a value under a name for the plug-in's life (value first, name second). */
    void (*set_value)(const plugin_handle* self, intptr_t value, const char* name);
} plugin_self_table;

/* The first argument of every colour entry is not used. */
typedef struct plugin_color_table {
    plugin_rgb (*get_color)(void* unused);
    plugin_rgb (*get_other_color)(void* unused);
    void (*set_color)(void* unused, plugin_rgb color);
    void (*set_other_color)(void* unused, plugin_rgb color);
} plugin_color_table;

/* Pictures.  Texts stay valid while the picture keeps them unchanged. */
typedef struct plugin_image_table {
    const char* (*name)(const plugin_handle* picture);
    plugin_handle (*current_layer)(const plugin_handle* picture);
    plugin_handle (*reference_layer)(const plugin_handle* picture);
    /* Entries of the layer list, folder headers and folder ends included. */
    int32_t (*layer_count)(const plugin_handle* picture);
    /* 0 is the bottom entry; an index outside the list gives an empty handle. */
    plugin_handle (*layer_at)(const plugin_handle* picture, int32_t index);
    int32_t (*width)(const plugin_handle* picture);
    int32_t (*height)(const plugin_handle* picture);
    /* -1 when the layer is not in the list. */
    int32_t (*index_of_layer)(const plugin_handle* picture, const plugin_handle* layer);
} plugin_image_table;

/* Layers.  Position 2 is empty (a null pointer). */
typedef struct plugin_layer_table {
    const char* (*name)(const plugin_handle* layer);
    int32_t (*opacity)(const plugin_handle* layer);
    void (*unused)(void);
    plugin_handle (*picture)(const plugin_handle* layer);
} plugin_layer_table;

/* Canvas views.  With an empty handle entries 3 to 8 do nothing and get_view gives centre
 * (0, 0), scale 1, angle 0. */
typedef struct plugin_canvas_table {
    int32_t (*width)(const plugin_handle* canvas);
    int32_t (*height)(const plugin_handle* canvas);
    plugin_handle (*picture)(const plugin_handle* canvas);
    /* The view draws with its fast kernels and without the brush outline until the end. */
    void (*begin_view_change)(const plugin_handle* canvas);
    /* Scrolls by window pixels. */
    void (*scroll)(const plugin_handle* canvas, double dx, double dy);
    /* Full quality again, the whole view redrawn and the application told (a mirrored
     * partner view follows). */
    void (*end_view_change)(const plugin_handle* canvas);
    void (*begin_fast_redraw)(const plugin_handle* canvas);
    void (*end_fast_redraw)(const plugin_handle* canvas);
    /* The zoom is held within 1/16 to 16. */
    void (*set_view)(const plugin_handle* canvas, const plugin_view* view);
    plugin_view (*get_view)(const plugin_handle* canvas);
} plugin_canvas_table;

/* The plug-in's exports, as the program calls them. */
typedef void (*plugin_init_dll_fn)(plugin_handle* self, const plugin_app_table* app);
typedef void (*plugin_void_fn)(void);
typedef bool (*plugin_cmd_fn)(int32_t n);
typedef void (*plugin_tool_fn)(const char* tool, double x, double y, int32_t flags);

/* The layout both sides rely on. */
QVPLUGIN_STATIC_ASSERT(sizeof(void (*)(void)) == 8, "function pointers are 8 bytes");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_handle) == 16, "plugin_handle is 16 bytes");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_handle, object) == 8, "plugin_handle: table, then object");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_rgb) == 12, "plugin_rgb is 12 bytes");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_rgb, green) == 4 && offsetof(plugin_rgb, blue) == 8,
                       "plugin_rgb: red, green, blue");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_view) == 32, "plugin_view is 32 bytes");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_view, y) == 8 && offsetof(plugin_view, scale) == 16 &&
                           offsetof(plugin_view, angle) == 24,
                       "plugin_view: x, y, scale, angle");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_app_table) == 7 * 8, "the application table has 7 entries");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_app_table, exec_cmd) == 0 * 8 && offsetof(plugin_app_table, open_dialog) == 1 * 8 &&
                           offsetof(plugin_app_table, new_image) == 2 * 8 &&
                           offsetof(plugin_app_table, reserved) == 3 * 8 &&
                           offsetof(plugin_app_table, color_table) == 4 * 8 &&
                           offsetof(plugin_app_table, active_image) == 5 * 8 &&
                           offsetof(plugin_app_table, active_canvas) == 6 * 8,
                       "application table positions");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_self_table) == 3 * 8, "the plug-in table has 3 entries");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_self_table, set_name) == 0 && offsetof(plugin_self_table, message) == 8 &&
                           offsetof(plugin_self_table, set_value) == 16,
                       "plug-in table positions");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_color_table) == 4 * 8, "the colour table has 4 entries");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_color_table, get_color) == 0 && offsetof(plugin_color_table, get_other_color) == 8 &&
                           offsetof(plugin_color_table, set_color) == 16 &&
                           offsetof(plugin_color_table, set_other_color) == 24,
                       "colour table positions");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_image_table) == 8 * 8, "the picture table has 8 entries");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_image_table, name) == 0 * 8 && offsetof(plugin_image_table, current_layer) == 1 * 8 &&
                           offsetof(plugin_image_table, reference_layer) == 2 * 8 &&
                           offsetof(plugin_image_table, layer_count) == 3 * 8 &&
                           offsetof(plugin_image_table, layer_at) == 4 * 8 &&
                           offsetof(plugin_image_table, width) == 5 * 8 &&
                           offsetof(plugin_image_table, height) == 6 * 8 &&
                           offsetof(plugin_image_table, index_of_layer) == 7 * 8,
                       "picture table positions");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_layer_table) == 4 * 8, "the layer table has 4 entries");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_layer_table, name) == 0 && offsetof(plugin_layer_table, opacity) == 8 &&
                           offsetof(plugin_layer_table, unused) == 16 && offsetof(plugin_layer_table, picture) == 24,
                       "layer table positions");
QVPLUGIN_STATIC_ASSERT(sizeof(plugin_canvas_table) == 10 * 8, "the canvas table has 10 entries");
QVPLUGIN_STATIC_ASSERT(offsetof(plugin_canvas_table, width) == 0 * 8 && offsetof(plugin_canvas_table, height) == 1 * 8 &&
                           offsetof(plugin_canvas_table, picture) == 2 * 8 &&
                           offsetof(plugin_canvas_table, begin_view_change) == 3 * 8 &&
                           offsetof(plugin_canvas_table, scroll) == 4 * 8 &&
                           offsetof(plugin_canvas_table, end_view_change) == 5 * 8 &&
                           offsetof(plugin_canvas_table, begin_fast_redraw) == 6 * 8 &&
                           offsetof(plugin_canvas_table, end_fast_redraw) == 7 * 8 &&
                           offsetof(plugin_canvas_table, set_view) == 8 * 8 &&
                           offsetof(plugin_canvas_table, get_view) == 9 * 8,
                       "canvas table positions");

#ifdef __cplusplus
}
#endif

#endif
