// The host tables a plug-in reaches the program through (their C form is
// scripting/qvplugin_api.h): the application, plug-in, colour, picture, layer and canvas
// tables, filled once before the plug-in loads and only read afterwards.
//
// Every picture, layer and canvas entry first checks that the handle's object is still a live
// object of its registry and otherwise gives its neutral result ("", 0, -1, an empty handle;
// for a canvas: nothing done, and the view (0, 0) at scale 1 and angle 0).  No exception leaves
// an entry: the plug-in's C frames cannot unwind; a failure is one debug line and the neutral
// result.
#pragma once

#include "foundation/rgb.h"
#include "scripting/qvplugin_api.h"

#include <string>

namespace paint {

class CPicture;
class Layer;

extern plugin_app_table g_app_table;
extern plugin_self_table g_self_table;
extern plugin_color_table g_color_table;
extern plugin_image_table g_image_table;
extern plugin_layer_table g_layer_table;
extern plugin_canvas_table g_canvas_table;

// The application table's entries, then the five other tables.
void init_plugin_api();
void fill_self_table();
void fill_image_table();
void fill_layer_table();
void fill_color_table();
void fill_canvas_table();

// Each byte widened to an int; the low byte of each int.
plugin_rgb rgb_to_plugin_rgb(const Rgb& rgb);
Rgb plugin_rgb_to_rgb(const plugin_rgb& rgb);
// A handle of the picture or the layer table around the object (null gives an empty handle).
plugin_handle make_image_handle(CPicture* picture);
plugin_handle make_layer_handle(Layer* layer);

// What the tables reach of the application above them: the new-picture operation with its
// checks and messages.  The application installs its answer once at start-up; without one
// new_image does nothing.
class c_plugin_app {
public:
    virtual void new_picture(int width, int height, double resolution, const std::string& name) = 0;

protected:
    ~c_plugin_app() = default;
};
void install_plugin_app(c_plugin_app* app);

} // namespace paint
