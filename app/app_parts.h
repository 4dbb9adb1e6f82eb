// How the application object makes its singletons and where it reports its steps.
//
// The application object (app/app_object.h) builds and takes down every singleton in a fixed
// order.  It asks this object for the program folder and for each singleton it makes, and
// reports each construction and destruction step by name before running it; the default
// makes the real singletons and reports nowhere.  Tests derive from it to record the order,
// to place the settings in a folder of their own and to make a step fail.
#pragma once

#include <string>

namespace paint {

class c_config;
class TileMgr;
class ScTileMgr;
class c_ui_mgr;
class c_app_impl;
class c_tool_data;
class ColorMgr;
class c_brush_mgr;
class BrushEngine;
class c_plugin_mgr;

class c_app_parts {
public:
    virtual ~c_app_parts() = default;

    // The folder that holds "config" and the resources, in program form: the executable's.
    virtual std::string program_dir();
    // Called before each step of construction and destruction, with the step's name; a throw
    // from a construction step unwinds what was built.
    virtual void step(const char* name) {}

    // Settings under the folder, loaded (settings files, parameters, command table).
    virtual c_config* create_config(const std::string& dir);
    // The tool state with its default key bindings.
    virtual c_tool_data* create_tool_data();
    // The colour model, read from the main settings file.
    virtual ColorMgr* create_color_mgr();
    // The brush manager with the brush library loaded (tips, textures, tool brushes).
    virtual c_brush_mgr* create_brush_mgr();
    // The brush engine, with buffers for the maximum brush size in force.
    virtual BrushEngine* create_brush_engine();
    virtual TileMgr* create_tile_mgr();
    virtual ScTileMgr* create_sc_tile_mgr();
    virtual c_ui_mgr* create_ui_mgr();
    // The plug-in manager, which loads the plug-in of the folder.
    virtual c_plugin_mgr* create_plugin_mgr(const std::string& dir);
    // The application's listener joins the colour model's listeners (construction step 21)
    // and leaves them before it is deleted (destruction step 4), so that no colour change
    // reaches it once it is gone.  Nothing while there is no colour model.
    virtual void attach_color_listener(c_app_impl* listener);
    virtual void detach_color_listener(c_app_impl* listener);
};

// The parts the program runs with.
c_app_parts& default_app_parts();

} // namespace paint
